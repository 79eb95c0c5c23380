// The whole open of a large tagged log, from the program's start to every row in its grid, beside
// a log viewer people use loading the same file headless (`lnav -n -c ':goto 100%' FILE`, when
// lnav is installed: it is no dependency of the suite, install it for this benchmark only; without
// it its line is skipped). Scrollmere is started on the log with an agent of the benchmark's own
// that reports the moment the grid holds every row and has painted them; on every processor
// thread, then kept to one. It needs a display (xvfb-run on a headless machine). The log is
// SCROLLMERE_BENCH_FILE, or SCROLLMERE_BENCH_OPEN_MB (default 500) generated in
// SCROLLMERE_BENCH_DIR (default the temporary folder) and removed at the end unless
// SCROLLMERE_BENCH_KEEP is set. The machine's load average is printed with the figures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <wx/init.h>

#include "loggen.h"
#include "logreader.h"
#include "taskteam.h"

extern char** environ;

namespace {

struct SLog {
    std::string path;
    bool generated = false;
    long long rows = 0;
    double mb = 0;
};

SLog* g_log = nullptr;

// The log, made (and its rows counted) at its first use.
const SLog& Log() {
    static SLog log = [] {
        SLog l;
        const char* given = std::getenv("SCROLLMERE_BENCH_FILE");
        if (given && *given) {
            l.path = given;
        } else {
            const char* dir = std::getenv("SCROLLMERE_BENCH_DIR");
            const char* mbText = std::getenv("SCROLLMERE_BENCH_OPEN_MB");
            const unsigned long long mb = mbText && *mbText ? std::strtoull(mbText, nullptr, 10) : 500;
            l.path = std::string(dir && *dir ? dir : "/tmp") + "/scrollmere-open-" + std::to_string(getpid()) + ".log";
            std::fprintf(stderr, "generating %llu MB of tagged log in %s ...\n", mb, l.path.c_str());
            if (GenerateLog(l.path, 3, mb << 20) < 0) {
                std::fprintf(stderr, "can't write %s\n", l.path.c_str());
                std::exit(1);
            }
            l.generated = true;
        }
        CRecordStore store;
        CParseContext ctx;
        const SReadResult res = CLogReader::Read(wxString::FromUTF8(l.path), store, ctx);
        l.rows = res.count;
        l.mb = double(res.size) / (1 << 20);
        return l;
    }();
    g_log = &log;
    return log;
}

double Monotonic() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A folder for the started programs' settings, removed when it goes.
struct SHome {
    std::string path;
    SHome() {
        char name[] = "/tmp/scrollmere-open-home-XXXXXX";
        if (::mkdtemp(name))
            path = name;
    }
    ~SHome() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Starts `argv` with the environment of this process and `extra` (NAME=value) on top, its output
// thrown away; on one processor thread when `oneThread`. Returns the child, or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extra, bool oneThread) {
    std::vector<char*> args, env;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : extra)
        env.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e; ++e) {
        const std::string name = std::string(*e).substr(0, std::string(*e).find('=') + 1);
        bool replaced = false;
        for (const std::string& x : extra)
            replaced = replaced || x.rfind(name, 0) == 0;
        if (!replaced)
            env.push_back(*e);
    }
    env.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (oneThread) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(::sched_getcpu(), &one);
            ::sched_setaffinity(0, sizeof one, &one);
        }
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        ::execve(args[0], args.data(), env.data());
        ::_exit(127);
    }
    return pid;
}

// The whole open: seconds from the start of the program to the agent's report (-1 when none
// came), and the peak memory of the program (MB).
double OpenSeconds(bool oneThread, double& peakMB) {
    const SLog& log = Log();
    SHome home;
    int report[2];
    if (::pipe(report) != 0)
        return -1;
    ::fcntl(report[0], F_SETFD, FD_CLOEXEC);
    const double start = Monotonic();
    const pid_t pid = Spawn({SCROLLMERE_PROGRAM, log.path},
                            {"VOSTREL_TEST_AGENT=" SCROLLMERE_OPEN_AGENT,
                             "SCROLLMERE_BENCH_ROWS=" + std::to_string(log.rows),
                             "SCROLLMERE_BENCH_REPORT_FD=" + std::to_string(report[1]), "HOME=" + home.path,
                             "XDG_CONFIG_HOME=" + home.path + "/config", "XDG_DATA_HOME=" + home.path + "/data"},
                            oneThread);
    ::close(report[1]);
    char line[64] = {};
    const ssize_t n = pid > 0 ? ::read(report[0], line, sizeof line - 1) : -1;
    const double end = n > 0 ? std::strtod(line, nullptr) : -1;
    ::close(report[0]);
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        peakMB = double(usage.ru_maxrss) / 1024;
    }
    return end > 0 ? end - start : -1;
}

// The peer's headless load of the same file, in seconds; -1 when lnav is not installed.
double LnavSeconds() {
    std::string lnav;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t colon = std::min(dirs.find(':', at), dirs.size());
        const std::string candidate = dirs.substr(at, colon - at) + "/lnav";
        if (::access(candidate.c_str(), X_OK) == 0) {
            lnav = candidate;
            break;
        }
        at = colon + 1;
    }
    if (lnav.empty())
        return -1;
    SHome home;
    const double start = Monotonic();
    const pid_t pid = Spawn({lnav, "-n", "-c", ":goto 100%", Log().path}, {"HOME=" + home.path}, false);
    int status = 0;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return Monotonic() - start;
}

struct SFigures {
    double open[2] = {};  // best seconds: every processor thread, one thread
    double peakPerFile[2] = {};
    double lnav = 0;
    static SFigures& Get() {
        static SFigures figures;
        return figures;
    }
};

// Arg: 1 keeps the program on one processor thread, 0 lets it use all.
void BM_WholeOpen(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("Scrollmere needs a display (run this under xvfb-run)");
        return;
    }
    const int at = state.range(0) == 1 ? 1 : 0;
    double best = 0, peak = 0;
    for (auto _ : state) {
        const double s = OpenSeconds(at == 1, peak);
        if (s < 0) {
            state.SkipWithError("Scrollmere did not show the log");
            return;
        }
        state.SetIterationTime(s);
        best = best > 0 ? std::min(best, s) : s;
    }
    SFigures::Get().open[at] = best;
    SFigures::Get().peakPerFile[at] = peak / Log().mb;
    state.counters["rows"] = double(Log().rows);
    state.counters["file_MB"] = Log().mb;
    state.counters["peak_per_file"] = peak / Log().mb;
}

void BM_LnavHeadless(benchmark::State& state) {
    double best = 0;
    for (auto _ : state) {
        const double s = LnavSeconds();
        if (s < 0) {
            state.SkipWithError("lnav is not installed (apt-get install lnav): its line is skipped");
            return;
        }
        state.SetIterationTime(s);
        best = best > 0 ? std::min(best, s) : s;
    }
    SFigures::Get().lnav = best;
    state.counters["file_MB"] = Log().mb;
}

void PrintFigures() {
    const SFigures& f = SFigures::Get();
    std::printf("\nThe whole open of a %.0f MB tagged log (%lld rows), from the start to every row in the grid,\n"
                "on %u processor threads (%s):\n",
                Log().mb, Log().rows, CTaskTeam::ProcessorThreads(), LoadAverage().c_str());
    std::printf("  all threads %.2f s, one thread %.2f s (the best runs); peak memory of the program %.2f x the file\n"
                "  (one thread %.2f x)\n",
                f.open[0], f.open[1], f.peakPerFile[0], f.peakPerFile[1]);
    if (f.lnav > 0)
        std::printf("  goal: at most half of lnav's headless load, %.2f s (lnav %.2f s)\n", f.lnav / 2, f.lnav);
    else
        std::printf("  goal: at most half of lnav's headless load (lnav is not installed: no figure)\n");
}

}  // namespace

BENCHMARK(BM_LnavHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WholeOpen)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    wxInitializer wx;
    if (!wx.IsOk())
        return 2;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_log)
        return 0;
    PrintFigures();
    if (g_log->generated && !std::getenv("SCROLLMERE_BENCH_KEEP"))
        std::remove(g_log->path.c_str());
    return 0;
}
