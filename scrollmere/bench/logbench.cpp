// Benchmarks of the log engine on generated logs, each goal printed beside its peer at the end:
//  - reading a tagged log (SCROLLMERE_BENCH_MB, default 1024 MB) into records on every processor
//    thread and on one: warm (in this process, again and again) and the first read of a fresh
//    process (this program started again to read the file once), beside `wc -l` on the same file;
//  - the peak memory of that fresh process beside the file's length;
//  - opening it as the document does (record indexes and the filter test included);
//  - reading format 2 and format 1 logs of a quarter of that size;
//  - filtering and sorting 5 million records by three keys, and turning the direction of a sort.
// The machine's load average is printed with the figures: on a busy machine they are low. The
// logs are written to SCROLLMERE_BENCH_DIR (default the temporary folder) and removed at the end
// unless SCROLLMERE_BENCH_KEEP is set; SCROLLMERE_BENCH_FILE names an existing tagged log to use
// instead of generating one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

#include <wx/init.h>

#include "benchmemory.h"
#include "filter.h"
#include "loggen.h"
#include "logpiece.h"
#include "logreader.h"
#include "sorter.h"
#include "taskteam.h"

namespace {

std::uint64_t EnvMB(const char* name, std::uint64_t def) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : def;
}

std::string Dir() {
    const char* v = std::getenv("SCROLLMERE_BENCH_DIR");
    return v && *v ? v : "/tmp";
}

std::vector<std::string>& Created() {
    static std::vector<std::string> files;
    return files;
}

std::string& ProgramPath() {
    static std::string path;
    return path;
}

// The log of a format, generated once per run.
const std::string& LogFile(int format) {
    static std::string paths[4];
    std::string& path = paths[format];
    const char* given = std::getenv("SCROLLMERE_BENCH_FILE");
    if (path.empty() && format == 3 && given && *given)
        path = given;  // an existing tagged log
    if (path.empty()) {
        const std::uint64_t mb = EnvMB("SCROLLMERE_BENCH_MB", 1024) / (format == 3 ? 1 : 4);
        path = Dir() + "/scrollmere-bench-" + std::to_string(getpid()) + "-f" + std::to_string(format) + ".log";
        std::fprintf(stderr, "generating %llu MB of format %d in %s ...\n", (unsigned long long)mb, format, path.c_str());
        if (GenerateLog(path, format, mb << 20) < 0) {
            std::fprintf(stderr, "can't write %s\n", path.c_str());
            std::exit(1);
        }
        Created().push_back(path);
    }
    return path;
}

std::uint64_t FileSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return static_cast<std::uint64_t>(in.tellg());
}

double MB(std::uint64_t bytes) { return double(bytes) / (1 << 20); }

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double WcSeconds(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    const std::string cmd = "wc -l '" + path + "' > /dev/null";
    if (std::system(cmd.c_str()) != 0)
        return -1;
    return Seconds(start);
}

// The figures of the run, printed at its end beside their goals and peers. Index 0: every
// processor thread, 1: one thread.
struct SFigures {
    double fileMB = 0;
    double wcMBps = 0;
    double warmMBps[2] = {};
    double firstMBps[2] = {};
    double peakPerFile[2] = {};
    double filterMs[2] = {};
    double sortMs[2] = {};
    std::size_t records = 0;
    static SFigures& Get() {
        static SFigures figures;
        return figures;
    }
};

// "--first-read FILE THREADS": this program started again to read a file once, as a fresh process
// does; prints the seconds and the peak memory the reading added (kB).
int FirstReadChild(const char* path, unsigned threads) {
    const long long base = vostrel::bench::ResidentKb("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    CRecordStore store;
    CParseContext ctx;
    CLogReader::Read(wxString::FromUTF8(path), store, ctx, {}, nullptr, SReadPlan{threads, 0});
    const double s = Seconds(start);
    std::printf("%.6f %lld\n", s, vostrel::bench::ResidentKb("VmHWM:") - base);
    return 0;
}

// Reads the file once in a fresh process on `threads` threads (0: all); false when that failed.
bool FirstRead(const std::string& path, unsigned threads, double& seconds, long& peakKb) {
    const std::string cmd = "'" + ProgramPath() + "' --first-read '" + path + "' " + std::to_string(threads);
    FILE* child = ::popen(cmd.c_str(), "r");
    if (!child)
        return false;
    const bool ok = std::fscanf(child, "%lf %ld", &seconds, &peakKb) == 2;
    return ::pclose(child) == 0 && ok;
}

// Keeps the process on one processor thread while it lives (the sorter then uses one thread).
class COneThread {
public:
    explicit COneThread(bool on) : m_on(on) {
        if (!m_on || ::sched_getaffinity(0, sizeof m_old, &m_old) != 0) {
            m_on = false;
            return;
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(::sched_getcpu(), &one);
        ::sched_setaffinity(0, sizeof one, &one);
    }
    ~COneThread() {
        if (m_on)
            ::sched_setaffinity(0, sizeof m_old, &m_old);
    }

private:
    bool m_on;
    cpu_set_t m_old;
};

void BM_WcL(benchmark::State& state) {
    const std::string& path = LogFile(3);
    const std::uint64_t size = FileSize(path);
    for (auto _ : state) {
        const double s = WcSeconds(path);
        state.SetIterationTime(s);
        SFigures::Get().wcMBps = std::max(SFigures::Get().wcMBps, MB(size) / s);
        SFigures::Get().fileMB = MB(size);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(size * state.iterations()));
}

// Arg: threads (0: every processor thread). The first read in a fresh process, then warm reads.
void BM_ReadTagged(benchmark::State& state) {
    const std::string& path = LogFile(3);
    const std::uint64_t size = FileSize(path);
    const unsigned threads = static_cast<unsigned>(state.range(0));
    const int at = threads == 1 ? 1 : 0;
    SFigures& fig = SFigures::Get();
    double first = 0;
    long peakKb = 0;
    if (FirstRead(path, threads, first, peakKb)) {
        fig.firstMBps[at] = MB(size) / first;
        fig.peakPerFile[at] = double(peakKb) / 1024 / MB(size);
        state.counters["first_MBps"] = fig.firstMBps[at];
        state.counters["peak_per_file"] = fig.peakPerFile[at];
    }
    std::size_t records = 0;
    double best = 0;
    for (auto _ : state) {
        CRecordStore store;
        CParseContext ctx;
        const auto start = std::chrono::steady_clock::now();
        SReadResult res = CLogReader::Read(wxString::FromUTF8(path), store, ctx, {}, nullptr, SReadPlan{threads, 0});
        best = std::max(best, MB(size) / Seconds(start));
        records = store.Size();
        benchmark::DoNotOptimize(res);
    }
    fig.warmMBps[at] = best;
    state.SetBytesProcessed(static_cast<std::int64_t>(size * state.iterations()));
    state.counters["records"] = double(records);
    state.counters["threads"] = threads ? threads : CTaskTeam::ProcessorThreads();
}

void BM_OpenDocumentTagged(benchmark::State& state) {
    const std::string& path = LogFile(3);
    const std::uint64_t size = FileSize(path);
    for (auto _ : state) {
        CRecordStore store;
        CParseContext ctx;
        const CFilter filter;
        std::vector<std::uint32_t> all, filtered;
        SLogPiece piece = SLogPiece::Read(wxString::FromUTF8(path));
        piece.TakeInto(store, ctx, filter, all, filtered);
        state.counters["records"] = double(all.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(size * state.iterations()));
}

void ReadOld(benchmark::State& state, int format) {
    const std::string& path = LogFile(format);
    const std::uint64_t size = FileSize(path);
    for (auto _ : state) {
        CRecordStore store;
        CParseContext ctx;
        CLogReader::Read(wxString::FromUTF8(path), store, ctx);
        state.counters["records"] = store.Size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(size * state.iterations()));
}
void BM_ReadFormat2(benchmark::State& state) { ReadOld(state, 2); }
void BM_ReadFormat1(benchmark::State& state) { ReadOld(state, 1); }

// Five million records: the tagged log read as many times as it takes.
struct SFiveMillion {
    CRecordStore store;
    std::vector<std::uint32_t> rows;
    SFiveMillion() {
        CParseContext ctx;
        while (store.Size() < 5000000) {
            CRecordStore more;
            if (CLogReader::Read(wxString::FromUTF8(LogFile(3)), more, ctx).count <= 0)
                break;
            store.Append(std::move(more));
        }
        const std::uint32_t n = std::min<std::uint32_t>(store.Size(), 5000000);
        rows.resize(n);
        for (std::uint32_t i = 0; i < n; ++i)
            rows[i] = i;
        SFigures::Get().records = n;
    }
    static SFiveMillion& Get() {
        static SFiveMillion data;
        return data;
    }
};

// Arg: 1 to filter on one processor thread, 0 on all.
void BM_Filter3Keys(benchmark::State& state) {
    SFiveMillion& data = SFiveMillion::Get();
    CFilter f;
    f.SetActive(FIELD_TYPE, true);
    f.SetValues(FIELD_TYPE, {"Error", "Warning", "Info"});
    f.SetActive(FIELD_SYSTEM, true);
    f.SetValues(FIELD_SYSTEM, {"srv1", "gateway", "connector-db"});
    f.SetActive(FIELD_MESG, true);
    f.SetMessageText("TIME-OUT", true);
    const COneThread one(state.range(0) == 1);
    std::size_t passed = 0;
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::uint32_t> out;
        f.Select(data.store, data.rows.data(), data.rows.size(), out);
        passed = out.size();
        benchmark::DoNotOptimize(out.data());
        best = std::min(best, Seconds(start) * 1000);
    }
    SFigures::Get().filterMs[state.range(0) == 1 ? 1 : 0] = best;
    state.counters["records"] = double(data.rows.size());
    state.counters["passed"] = double(passed);
}

// Arg: 1 to sort on one processor thread, 0 on all.
void BM_Sort3Keys(benchmark::State& state) {
    SFiveMillion& data = SFiveMillion::Get();
    CSortKeys keys;
    keys.count = 3;
    keys.fields[0] = FIELD_TYPE;
    keys.fields[1] = FIELD_SYSTEM;
    keys.ascending[1] = false;
    keys.fields[2] = FIELD_TIME;
    const COneThread one(state.range(0) == 1);
    double best = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint32_t> rows = data.rows;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        SortRows(data.store, rows, keys);
        best = std::min(best, Seconds(start) * 1000);
        benchmark::DoNotOptimize(rows.data());
    }
    SFigures::Get().sortMs[state.range(0) == 1 ? 1 : 0] = best;
    state.counters["records"] = double(data.rows.size());
}

void BM_Sort3KeysLongTexts(benchmark::State& state) {
    SFiveMillion& data = SFiveMillion::Get();
    CSortKeys keys;
    keys.count = 3;
    keys.fields[0] = FIELD_SS;
    keys.fields[1] = FIELD_MESG;
    keys.fields[2] = FIELD_MSGID;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint32_t> rows = data.rows;
        state.ResumeTiming();
        SortRows(data.store, rows, keys);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["records"] = double(data.rows.size());
}

// A second click on the header of the column the rows are sorted by: the direction turns.
void BM_SortTurn(benchmark::State& state) {
    SFiveMillion& data = SFiveMillion::Get();
    const int field = static_cast<int>(state.range(0));
    std::vector<std::uint32_t> rows = data.rows;
    CSortKeys keys;
    keys.SetSingle(field, true);
    SortRows(data.store, rows, keys);
    for (auto _ : state) {
        keys.ascending[0] = !keys.ascending[0];
        SortRows(data.store, rows, keys);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["records"] = double(data.rows.size());
    state.SetLabel(CRecord::FieldInfo(field).header);
}

// The goals beside what was measured on every thread, on one, and the peer.
void PrintFigures() {
    const SFigures& f = SFigures::Get();
    std::printf("\nGoals (the best run of each), on %u processor threads (%s), %.0f MB tagged log:\n",
                CTaskTeam::ProcessorThreads(), LoadAverage().c_str(), f.fileMB);
    std::printf("  %-34s %12s %12s %14s  %s\n", "", "all threads", "one thread", "goal", "peer");
    std::printf("  %-34s %7.0f MB/s %7.0f MB/s %9s MB/s  wc -l %.0f MB/s\n", "read, warm", f.warmMBps[0],
                f.warmMBps[1], ">= 2048", f.wcMBps);
    std::printf("  %-34s %7.0f MB/s %7.0f MB/s %9s MB/s  wc -l %.0f MB/s\n", "read, first in a fresh process",
                f.firstMBps[0], f.firstMBps[1], ">= 1024", f.wcMBps);
    std::printf("  %-34s %7.2f x    %7.2f x    %9s x     the file\n", "peak memory of that process", f.peakPerFile[0],
                f.peakPerFile[1], "<= 1.3");
    std::printf("  %-34s %7.0f ms   %7.0f ms   %9s ms    %zu records\n", "filter by type, system, message",
                f.filterMs[0], f.filterMs[1], "< 500", f.records);
    std::printf("  %-34s %7.0f ms   %7.0f ms   %9s ms    %zu records\n", "sort by three columns", f.sortMs[0],
                f.sortMs[1], "< 500", f.records);
}

}  // namespace

BENCHMARK(BM_WcL)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadTagged)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenDocumentTagged)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadFormat2)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadFormat1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Filter3Keys)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sort3Keys)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sort3KeysLongTexts)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SortTurn)->Arg(FIELD_TYPE)->Arg(FIELD_MESG)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(4);

int main(int argc, char** argv) {
    wxInitializer wx;
    if (!wx.IsOk())
        return 2;
    if (argc == 4 && std::string(argv[1]) == "--first-read")
        return FirstReadChild(argv[2], static_cast<unsigned>(std::atoi(argv[3])));
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ProgramPath() = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv[0]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (SFigures::Get().fileMB > 0)
        PrintFigures();
    if (!std::getenv("SCROLLMERE_BENCH_KEEP"))
        for (const std::string& f : Created())
            std::remove(f.c_str());
    return 0;
}
