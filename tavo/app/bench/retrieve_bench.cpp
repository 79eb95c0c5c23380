// Tavo's Retrieve as a user meets it, in a fresh process: the real program started on a display
// of the benchmark's own, as Tesselin's Show Tavo starts it (relationship, server and user on the
// command line, the password in the environment), on the generated relationship of 1,000,000
// instances of three participants (relinstgen.h). At start-up Tavo shows its Retrieve dialog; the
// benchmark clicks "Retrieve by ID", clicks From and types 400001, clicks To and types 500000,
// clicks "Get Relationships", and presses Ctrl+End as soon as the first rows are painted. It
// reports, each over the runs (median, least, most) beside its goal:
//   - the first rows painted, from the click on Get Relationships;
//   - the last of the 100,000 rows painted after Ctrl+End, from the same click;
//   - Tavo's peak resident memory (the most of the runs);
// and beside them the repository's read of the same participants in this process (the fetch
// alone), and the fetch as Tavo ran it, with the machine's load average (on a busy machine the
// times are longer). Tavo tells when it painted through its trace lines
// (VOSTREL_TAVO_TRACE=1, tracelines.h), stamped with the system's monotonic clock.
//
// Options: --repository=DIR keeps the generated repository in DIR (made when missing, reused
// later; also read from the environment variable VOSTREL_BENCH_REPOSITORY); without it the
// repository is made in a temporary folder and removed at the end. --instances=N generates N
// instances instead (at least 500,000). --runs=N starts Tavo N times (3).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <benchwindows.h>
#include <privatedisplay.h>
#include <repository.h>
#include <userinput.h>

#include "relinstgen.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kFirst = 400001;
constexpr long kLast = 500000;
constexpr int kGiveUpMs = 120000;  // a step that takes longer has failed

// Control ids of the Retrieve dialog (dlgretrieverel.h) and its OK button (wxID_OK).
constexpr int kById = 1029, kFrom = 1015, kTo = 1016, kGetRelationships = 5100;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Tavo started with its standard output on a pipe that the benchmark reads line by line.
class CTavoProcess {
public:
    CTavoProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        std::vector<char*> args, vars;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (char** e = environ; *e; ++e)
            vars.push_back(*e);
        for (const std::string& e : env)
            vars.push_back(const_cast<char*>(e.c_str()));
        vars.push_back(nullptr);
        if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), vars.data()) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        m_out = pipeFds[0];
    }
    ~CTavoProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        if (m_out >= 0)
            close(m_out);
    }

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // The next trace line whose text (after the time) starts with `what`, with its time; false
    // when the program ended or said nothing more within kGiveUpMs.
    bool WaitFor(const char* what, Clock::time_point& at, std::string& text) {
        const auto giveUp = Clock::now() + std::chrono::milliseconds(kGiveUpMs);
        for (;;) {
            std::string line;
            if (!NextLine(line, giveUp))
                return false;
            const size_t space = line.find(' ');
            if (space == std::string::npos)
                continue;
            text = line.substr(space + 1);
            if (text.compare(0, std::strlen(what), what) != 0)
                continue;
            at = Clock::time_point(std::chrono::microseconds(std::atoll(line.c_str())));
            return true;
        }
    }

    // The peak resident memory of the process in MB (VmHWM), 0 when it cannot be read.
    double PeakResidentMb() const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string key;
        while (status >> key) {
            if (key == "VmHWM:") {
                double kb = 0;
                status >> kb;
                return kb / 1024;
            }
            status.ignore(1 << 16, '\n');
        }
        return 0;
    }

private:
    bool NextLine(std::string& line, Clock::time_point giveUp) {
        for (;;) {
            const size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                giveUp - Clock::now());
            pollfd p{m_out, POLLIN, 0};
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char chunk[4096];
            const ssize_t n = read(m_out, chunk, sizeof chunk);
            if (n <= 0)
                return false;
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    pid_t m_pid = 0;
    int m_out = -1;
    std::string m_buffer;
};

// The screen rectangles of the dialog's controls from Tavo's "controls" line, by id.
std::map<int, wxRect> ControlsOf(const std::string& text) {
    std::map<int, wxRect> controls;
    size_t at = text.find(' ');
    while (at != std::string::npos) {
        int id = 0, x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(text.c_str() + at + 1, "%d:%d,%d,%d,%d", &id, &x, &y, &w, &h) == 5)
            controls[id] = wxRect(x, y, w, h);
        at = text.find(' ', at + 1);
    }
    return controls;
}

wxPoint Centre(const wxRect& r) { return r.GetPosition() + r.GetSize() / 2; }

struct SRun {
    double firstRowsMs = 0;
    double lastRowMs = 0;
    double peakMb = 0;
    double okMs = 0;        // the click reached the dialog, from the click
    double fetchingMs = 0;  // the fetch began, from the click
    double fetchMs = 0;     // Tavo's fetch, from its trace
    double fillingMs = 0;   // the tree began to be filled, from the click
    double filledMs = 0;    // the tree filled, from the click
};

// One fresh Tavo, driven through the display's input; false with what went wrong printed.
bool RunTavo(const wxString& folder, SRun& run) {
    CTavoProcess tavo({VOSTREL_BINARY_DIR "/bin/tavo", std::string("-r") + relinstgen::kRelation,
                       std::string("-s") + relinstgen::kServer,
                       std::string("-u") + relinstgen::kUser},
                      {std::string("VOSTREL_PASSWORD=") + relinstgen::kPassword,
                       "VOSTREL=" + folder.utf8_string(),
                       "XDG_CONFIG_HOME=" + folder.utf8_string() + "/config",
                       "VOSTREL_TAVO_TRACE=1"});
    if (!tavo.Started()) {
        std::fprintf(stderr, "Tavo could not be started.\n");
        return false;
    }
    Clock::time_point at;
    std::string text;
    if (!tavo.WaitFor("controls", at, text)) {
        std::fprintf(stderr, "Tavo showed no Retrieve dialog.\n");
        return false;
    }
    const std::map<int, wxRect> controls = ControlsOf(text);
    for (int id : {kById, kFrom, kTo, kGetRelationships})
        if (!controls.count(id)) {
            std::fprintf(stderr, "The Retrieve dialog lacks control %d.\n", id);
            return false;
        }
    bool ended = false;
    if (!vostrel::test::WaitForWindowTitled("Retrieve Relationships", [&] {
            ended = waitpid(tavo.Pid(), nullptr, WNOHANG) != 0;
            return ended;
        })) {
        std::fprintf(stderr, "The Retrieve dialog was not shown.\n");
        return false;
    }
    vostrel::test::ClickScreenPoint(Centre(controls.at(kById)));
    vostrel::test::ClickScreenPoint(Centre(controls.at(kFrom)));
    vostrel::test::TypeText(wxString::Format("%ld", kFirst));
    vostrel::test::ClickScreenPoint(Centre(controls.at(kTo)));
    vostrel::test::TypeText(wxString::Format("%ld", kLast));
    const Clock::time_point click = Clock::now();
    vostrel::test::ClickScreenPoint(Centre(controls.at(kGetRelationships)));

    Clock::time_point ok, fetching, fetched, filling, filled, painted;
    if (!tavo.WaitFor("ok", ok, text) || !tavo.WaitFor("fetching", fetching, text) || !tavo.WaitFor("fetched", fetched, text)) {
        std::fprintf(stderr, "Tavo did not fetch.\n");
        return false;
    }
    if (text != "fetched " + std::to_string(kLast - kFirst + 1)) {
        std::fprintf(stderr, "Tavo fetched the wrong instances: %s\n", text.c_str());
        return false;
    }
    if (!tavo.WaitFor("filling", filling, text) || !tavo.WaitFor("filled", filled, text) ||
        !tavo.WaitFor("painted", painted, text)) {
        std::fprintf(stderr, "Tavo did not paint its tree.\n");
        return false;
    }
    run.firstRowsMs = Ms(painted - click);
    run.okMs = Ms(ok - click);
    run.fetchingMs = Ms(fetching - click);
    run.fetchMs = Ms(fetched - fetching);
    run.fillingMs = Ms(filling - click);
    run.filledMs = Ms(filled - click);
    vostrel::test::PressKey(WXK_END, wxMOD_CONTROL);
    const std::string last = wxString::Format("[%ld]", kLast).utf8_string();
    do {
        if (!tavo.WaitFor("painted", painted, text)) {
            std::fprintf(stderr, "Tavo did not paint its last row after Ctrl+End.\n");
            return false;
        }
    } while (text.size() < last.size() || text.compare(text.size() - last.size(), last.size(),
                                                       last) != 0);
    run.lastRowMs = Ms(painted - click);
    run.peakMb = tavo.PeakResidentMb();
    return true;
}

// The repository's read of the participants of the range alone, in this process: its time and
// the rows read.
double FetchAloneMs(long& rows) {
    CRepository repo;
    if (!repo.Open(relinstgen::kServer)) {
        std::fprintf(stderr, "%s\n", repo.Error().utf8_string().c_str());
        return 0;
    }
    CRepoInstQuery query;
    query.mode = CRepoInstQuery::IdRange;
    query.from = kFirst;
    query.to = kLast;
    rows = 0;
    std::size_t bytes = 0;
    const double ms = vostrel::bench::TimeMs([&] {
        repo.ReadInstanceRows(relinstgen::kRelation, query, [&](const CRepoPartRow& row) {
            ++rows;
            bytes += row.value.size();
        });
    });
    return bytes > 0 ? ms : 0;
}

struct SSpread {
    double median, least, most;
};

// A line of the table: the figure (memory: its most) beside its goal, when it has one.
void PrintFigure(const char* what, const SSpread& value, double goal, const char* unit) {
    std::printf("%-50s %8.1f %8.1f %8.1f %8.0f %-2s %s\n", what, value.median, value.least,
                value.most, goal, unit, goal <= 0 ? "" : value.median <= goal ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    long instances = 1000000;
    std::string keep;
    if (const char* env = std::getenv("VOSTREL_BENCH_REPOSITORY"))
        keep = env;
    relinstgen::TakeOptions(argc, argv, instances, keep);
    int runs = 3;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (instances < kLast) {
        std::fprintf(stderr, "At least %ld instances are needed.\n", kLast);
        return 2;
    }
    vostrel::test::CPrivateDisplay display;
    if (!display.Ready()) {
        std::fprintf(stderr, "No display: %s\n", display.Error().c_str());
        return 2;
    }
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "The toolkit did not start on the display.\n");
        return 2;
    }
    wxString folder;
    if (keep.empty()) {
        folder = wxString::FromUTF8(vostrel::bench::MakeBenchFolder("tavo-retrieve-bench"));
    } else {
        folder = wxString::FromUTF8(keep);
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    }
    wxSetEnv("VOSTREL", folder);
    int status = 0;
    if (!wxFileName::FileExists(CRepository::PathFor(relinstgen::kServer))) {
        std::fprintf(stderr, "Generating %ld instances of 3 participants in %s ...\n", instances,
                     folder.utf8_string().c_str());
        double valueBytes = 0;
        std::int64_t partBytes = 0;
        wxString error;
        if (!relinstgen::Generate(VOSTREL_DEMO_DEFINITIONS, instances, valueBytes, partBytes,
                                  error)) {
            std::fprintf(stderr, "%s\n", error.utf8_string().c_str());
            status = 1;
        }
    }
    std::vector<double> fetchAlone;
    long rows = 0;
    for (int i = 0; status == 0 && i < 3; ++i)
        fetchAlone.push_back(FetchAloneMs(rows));
    std::vector<SRun> done;
    for (int i = 0; status == 0 && i < runs; ++i) {
        SRun run;
        if (!RunTavo(folder, run)) {
            status = 1;
            break;
        }
        done.push_back(run);
        std::printf("run %d: from the click (ms): OK %.0f, fetch %.0f to %.0f, tree filled %.0f "
                    "to %.0f, first rows %.0f, last row %.0f; peak %.0f MB\n",
                    i + 1, run.okMs, run.fetchingMs, run.fetchingMs + run.fetchMs, run.fillingMs,
                    run.filledMs, run.firstRowsMs, run.lastRowMs, run.peakMb);
    }
    if (!done.empty()) {
        // A figure over the runs: its median, then its least and most (a busy machine shows in
        // the spread).
        const auto over = [&](double SRun::*field) {
            std::vector<double> values;
            for (const SRun& run : done)
                values.push_back(run.*field);
            std::sort(values.begin(), values.end());
            return SSpread{values[values.size() / 2], values.front(), values.back()};
        };
        double load[3] = {};
        ::getloadavg(load, 3);
        std::printf("\nRetrieve by ID %ld to %ld in a fresh Tavo, %zu runs (load average %.1f "
                    "%.1f %.1f)\n",
                    kFirst, kLast, done.size(), load[0], load[1], load[2]);
        std::printf("%-50s %8s %8s %8s %8s\n", "figure", "median", "least", "most", "goal");
        PrintFigure("first rows painted after Get Relationships", over(&SRun::firstRowsMs), 800,
                    "ms");
        PrintFigure("last row painted after Ctrl+End, from the click", over(&SRun::lastRowMs),
                    1000, "ms");
        const SSpread memory = over(&SRun::peakMb);
        PrintFigure("Tavo's peak resident memory (its most)",
                    {memory.most, memory.least, memory.most}, 226, "MB");
        PrintFigure("  the tree filled, from the click", over(&SRun::filledMs), 0, "ms");
        PrintFigure("  Tavo's fetch", over(&SRun::fetchMs), 0, "ms");
        std::sort(fetchAlone.begin(), fetchAlone.end());
        PrintFigure(wxString::Format("  the repository's read of the %ld rows alone", rows)
                        .utf8_string()
                        .c_str(),
                    {fetchAlone[fetchAlone.size() / 2], fetchAlone.front(), fetchAlone.back()}, 0,
                    "ms");
    }
    if (keep.empty())
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    wxEntryCleanup();
    return status;
}
