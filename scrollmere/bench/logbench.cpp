// Benchmarks of the log engine on generated logs:
//  - reading a tagged log (SCROLLMERE_BENCH_MB, default 1024 MB) into records, with the peak
//    memory of the process beside the file size, and the time of `wc -l` on the same file;
//  - opening it as the document does (record indexes and the filter test included);
//  - reading format 2 and format 1 logs of a quarter of that size;
//  - filtering and sorting 5 million records by three keys, and turning the direction of a sort.
// The logs are written to SCROLLMERE_BENCH_DIR (default the temporary folder) and removed at
// the end unless SCROLLMERE_BENCH_KEEP is set; SCROLLMERE_BENCH_FILE names an existing tagged log
// to use instead of generating one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/init.h>

#include "filter.h"
#include "loggen.h"
#include "logpiece.h"
#include "logreader.h"
#include "sorter.h"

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

// Peak resident memory of the process (kB), and resetting it.
long PeakRssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}
long RssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}
void ResetPeakRss() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

double WcSeconds(const std::string& path) {
    const auto start = std::chrono::steady_clock::now();
    const std::string cmd = "wc -l '" + path + "' > /dev/null";
    if (std::system(cmd.c_str()) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ReportMemory(benchmark::State& state, std::uint64_t fileBytes, long baseKb) {
    const double peakMB = double(PeakRssKb() - baseKb) / 1024.0;
    state.counters["file_MB"] = double(fileBytes) / (1 << 20);
    state.counters["peak_MB"] = peakMB;
    state.counters["peak_per_file"] = peakMB / (double(fileBytes) / (1 << 20));
}

void BM_WcL(benchmark::State& state) {
    const std::string& path = LogFile(3);
    const std::uint64_t size = FileSize(path);
    for (auto _ : state) {
        const double s = WcSeconds(path);
        state.SetIterationTime(s);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(size * state.iterations()));
}

void BM_ReadTagged(benchmark::State& state) {
    const std::string& path = LogFile(3);
    const std::uint64_t size = FileSize(path);
    const double wc = WcSeconds(path);
    std::size_t records = 0;
    // The peak is taken from before the first read: blocks that a finished read gives back are
    // kept for the next one, so they count once, as the memory that reading needs.
    CBuffer::ReleaseKept();
    const long base = RssKb();
    ResetPeakRss();
    // One untimed read first, timed as "cold_MBps": the first large allocation of a fresh process
    // (on a virtual machine, the host backing fresh memory) is not what reading a file costs later.
    {
        const auto start = std::chrono::steady_clock::now();
        CRecordStore store;
        CParseContext ctx;
        CLogReader::Read(wxString::FromUTF8(path), store, ctx);
        state.counters["cold_MBps"] =
            double(size) / (1 << 20) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    for (auto _ : state) {
        CRecordStore store;
        CParseContext ctx;
        SReadResult res = CLogReader::Read(wxString::FromUTF8(path), store, ctx);
        records = store.Size();
        benchmark::DoNotOptimize(res);
    }
    ReportMemory(state, size, base);
    state.SetBytesProcessed(static_cast<std::int64_t>(size * state.iterations()));
    state.counters["records"] = double(records);
    state.counters["wc_l_s"] = wc;
    state.counters["wc_l_MBps"] = double(size) / (1 << 20) / wc;
}

void BM_OpenDocumentTagged(benchmark::State& state) {
    const std::string& path = LogFile(3);
    const std::uint64_t size = FileSize(path);
    CBuffer::ReleaseKept();
    const long base = RssKb();
    ResetPeakRss();
    for (auto _ : state) {
        CRecordStore store;
        CParseContext ctx;
        const CFilter filter;
        std::vector<std::uint32_t> all, filtered;
        SLogPiece piece = SLogPiece::Read(wxString::FromUTF8(path));
        piece.TakeInto(store, ctx, filter, all, filtered);
        state.counters["records"] = double(all.size());
    }
    ReportMemory(state, size, base);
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

// Five million records (or as many as the tagged log holds), read once.
struct SFiveMillion {
    CRecordStore store;
    std::vector<std::uint32_t> rows;
    SFiveMillion() {
        CParseContext ctx;
        CLogReader::Read(wxString::FromUTF8(LogFile(3)), store, ctx);
        const std::uint32_t n = std::min<std::uint32_t>(store.Size(), 5000000);
        rows.resize(n);
        for (std::uint32_t i = 0; i < n; ++i)
            rows[i] = i;
    }
    static SFiveMillion& Get() {
        static SFiveMillion data;
        return data;
    }
};

void BM_Filter3Keys(benchmark::State& state) {
    SFiveMillion& data = SFiveMillion::Get();
    CFilter f;
    f.SetActive(FIELD_TYPE, true);
    f.SetValues(FIELD_TYPE, {"Error", "Warning", "Info"});
    f.SetActive(FIELD_SYSTEM, true);
    f.SetValues(FIELD_SYSTEM, {"srv1", "gateway", "connector-db"});
    f.SetActive(FIELD_MESG, true);
    f.SetMessageText("TIME-OUT", true);
    std::size_t passed = 0;
    for (auto _ : state) {
        std::vector<std::uint32_t> out;
        for (std::uint32_t row : data.rows)
            if (f.Match(data.store[row]))
                out.push_back(row);
        passed = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["records"] = double(data.rows.size());
    state.counters["passed"] = double(passed);
}

void BM_Sort3Keys(benchmark::State& state) {
    SFiveMillion& data = SFiveMillion::Get();
    CSortKeys keys;
    keys.count = 3;
    keys.fields[0] = FIELD_TYPE;
    keys.fields[1] = FIELD_SYSTEM;
    keys.ascending[1] = false;
    keys.fields[2] = FIELD_TIME;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint32_t> rows = data.rows;
        state.ResumeTiming();
        SortRows(data.store, rows, keys);
        benchmark::DoNotOptimize(rows.data());
    }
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

}  // namespace

BENCHMARK(BM_WcL)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadTagged)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenDocumentTagged)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadFormat2)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadFormat1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Filter3Keys)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sort3Keys)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sort3KeysLongTexts)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SortTurn)->Arg(FIELD_TYPE)->Arg(FIELD_MESG)->Unit(benchmark::kMillisecond)->Iterations(4);

int main(int argc, char** argv) {
    wxInitializer wx;
    if (!wx.IsOk())
        return 2;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!std::getenv("SCROLLMERE_BENCH_KEEP"))
        for (const std::string& f : Created())
            std::remove(f.c_str());
    return 0;
}
