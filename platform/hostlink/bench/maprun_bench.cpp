// Test runs of a map whose result is large, with the map runtime's helper JVM warm: a run whose
// destination's text form holds 32 and 128 MB, from its start to the result in hand, with the
// peak memory of this process beside the value's size; and Stop asked while a result of 128 MB is
// being read (when the helper has written 16 MB of it, 112 MB, and all of it), timed from the
// call to its return and to the run's end.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "benchmemory.h"
#include "benchwindows.h"
#include "hostlink.h"
#include "mapbenchserver.h"
#include "repository.h"

namespace {

const char* const kServer = "runs";
const double kMB = 1024.0 * 1024.0;
// The goal of the memory the run takes at its peak, in times the result's text (UTF-8): the
// result is held as a wide string, 4 bytes a character, and little beside it.
const double kMemoryGoal = 5;

vostrel::bench::CBenchFigures g_figures({
    {"read 32", "Run with a 32 MB result, start to the result in hand", 1000},
    {"read 128", "Run with a 128 MB result, start to the result in hand", 3000},
    {"stop call 16", "Stop at 16 MB of a 128 MB result read: the call returns", 1000},
    {"stop end 16", "Stop at 16 MB of a 128 MB result read: the run has ended", 1000},
    {"stop call 112", "Stop at 112 MB of a 128 MB result read: the call returns", 1000},
    {"stop end 112", "Stop at 112 MB of a 128 MB result read: the run has ended", 1000},
    {"stop call all", "Stop with a 128 MB result all written: the call returns", 1000},
    {"stop end all", "Stop with a 128 MB result all written: the run has ended", 1000},
});
std::map<std::string, double> g_peaks;  // figure key -> peak memory in times the result
std::map<wxString, CJDMapContent> g_contents;
long long g_written128 = 0;  // what the helper writes for a run with a 128 MB result

// The map "Large": its one rule gives the destination's Name a text of as many MB as the
// source's Name says, in lines with a backslash and a letter beyond ASCII.
CJDMapContent LargeMap() {
    CJDMapContent c;
    c.m_busObjs = {{"Src", "Party", JDMAPBO_SOURCE}, {"Dst", "Party", JDMAPBO_DESTINATION}};
    c.m_rules = {{1, "Dst.Name",
                  "int size = Integer.parseInt(Src.getString(\"Name\")) * 1048576;\n"
                  "StringBuilder text = new StringBuilder(size + 64);\n"
                  "while (text.length() < size)\n"
                  "    text.append(\"a line of the result with a \\\\ and a caf\\u00e9 \")"
                  ".append(text.length()).append('\\n');\n"
                  "Dst.setWithCreate(\"Name\", text.toString());\n",
                  {}}};
    c.m_verbCodes = {{2, "Dst", "Dst.setVerb(\"Create\");\n", {}}};
    return c;
}

wxString Source(int mb) {
    return wxString::Format(
        "StartBO:Party>\nBusinessObject: Party\nVerb: Create\nName = %d\nEndBO:Party>\n", mb);
}

CJDMap* Map() {
    return CDataManager::InitInstance()->GetJDMap("Large", "2.0.0");
}

// The bytes the helper JVM has written so far, -1 when they cannot be read.
long long HelperWritten() {
    std::ifstream io("/proc/" + std::to_string(CDataManager::InitInstance()->MapRuntime()->HelperPid()) +
                     "/io");
    for (std::string line; std::getline(io, line);)
        if (line.rfind("wchar:", 0) == 0)
            return std::stoll(line.substr(6));
    return -1;
}

// One debug session of the map, attached; it ends with the object.
class CSession {
public:
    CSession() : m_callback(CJDRTEDebuggerCallback::Create("bench")) {
        m_thread = std::thread([cb = m_callback] { Map()->DebugInitSession(cb); });
        m_attached = Map()->DebugAttach(m_callback);
    }
    ~CSession() {
        Map()->DebugDetach();
        m_callback->EndSession();
        m_thread.join();
    }
    bool Attached() const { return m_attached; }

    // Runs the map over a source asking for `mb` MB; true with the result's text.
    bool Run(int mb, wxString& result, wxString& failure) {
        wxArrayString sources, results;
        sources.push_back(Source(mb));
        if (!Map()->DebugSession()->StartTestRun(sources, "", "", results, failure))
            return false;
        if (results.size() != 1) {
            failure = "not one result";
            return false;
        }
        result.swap(results[0]);
        return true;
    }

private:
    std::shared_ptr<CJDRTEDebuggerCallback> m_callback;
    std::thread m_thread;
    bool m_attached = false;
};

void BM_LargeResult(benchmark::State& state) {
    const int mb = static_cast<int>(state.range(0));
    const std::string key = "read " + std::to_string(mb);
    for (auto _ : state) {
        CSession session;
        if (!session.Attached()) {
            state.SkipWithError("the session did not attach");
            break;
        }
        wxString result, failure;
        bool ok = false;
        vostrel::bench::TrimAndResetPeak();
        const long long base = vostrel::bench::ResidentBytes("VmRSS:");
        g_figures.Record(state, key.c_str(),
                         vostrel::bench::TimeMs([&] { ok = session.Run(mb, result, failure); }));
        const double peak = static_cast<double>(vostrel::bench::ResidentBytes("VmHWM:") - base);
        const double bytes = static_cast<double>(result.utf8_string().size());
        if (!ok || bytes < mb * kMB) {
            state.SkipWithError(("the run failed: " + failure).utf8_string().c_str());
            break;
        }
        g_peaks[key] = peak / bytes;
        state.counters["peak_x_value"] = g_peaks[key];
    }
}
BENCHMARK(BM_LargeResult)->Arg(32)->Arg(128)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StopDuringLargeResult(benchmark::State& state) {
    // Where the stop comes: when the helper has written `at` MB, or (0) all of the result.
    const int at = static_cast<int>(state.range(0));
    const std::string where = at ? std::to_string(at) : std::string("all");
    const std::string call = "stop call " + where, end = "stop end " + where;
    const long long written = at ? static_cast<long long>(at * kMB) : g_written128;
    for (auto _ : state) {
        CSession session;
        wxString result, failure;
        // A run of an empty result first: the helper answers it only once it has written what
        // an earlier stopped run had left to write.
        if (!session.Attached() || !session.Run(0, result, failure)) {
            state.SkipWithError("the session did not attach");
            break;
        }
        const long long before = HelperWritten();
        auto run = std::async(std::launch::async, [&] {
            wxString result, failure;
            const bool ok = session.Run(128, result, failure);
            return std::make_pair(ok, failure);
        });
        // The result is being read once the helper has written a part of it.
        while (HelperWritten() - before < written &&
               run.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        }
        if (run.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            state.SkipWithError("the run ended before it was stopped");
            break;
        }
        const auto asked = std::chrono::steady_clock::now();
        Map()->DebugDetach();
        const auto returned = std::chrono::steady_clock::now();
        const auto outcome = run.get();
        const auto ended = std::chrono::steady_clock::now();
        using Ms = std::chrono::duration<double, std::milli>;
        g_figures.Record(state, call.c_str(), Ms(returned - asked).count());
        g_figures.Record(state, end.c_str(), Ms(ended - asked).count());
        if (outcome.first || outcome.second != "The test run was stopped.") {
            state.SkipWithError(("not stopped: " + outcome.second).utf8_string().c_str());
            break;
        }
    }
}
BENCHMARK(BM_StopDuringLargeResult)->Arg(16)->Arg(112)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

bool Prepare(wxString& error) {
    std::vector<CRepoDef> defs(1);
    defs[0].name = "Party";
    defs[0].attrs.resize(1);
    defs[0].attrs[0].name = "Name";
    defs[0].attrs[0].typeName = "String";
    if (!mapbench::OpenMapServer(kServer, defs, g_contents, error))
        return false;
    CDataManager* dm = CDataManager::InitInstance();
    g_contents["Large"] = LargeMap();
    wxArrayString report;
    CJDMap* map = dm->NewJDMap("Large", "2.0.0");
    if (!map || !map->SaveMap("Large", false) || !map->CompileMap(report)) {
        error = dm->GetLastError() + wxJoin(report, '\n');
        return false;
    }
    // The helper is warm once it has run the map; the second run tells what it writes for a
    // 128 MB result.
    CSession session;
    wxString result;
    long long before = 0;
    for (int mb : {1, 128}) {
        before = HelperWritten();
        if (!session.Attached() || !session.Run(mb, result, error)) {
            error = "the first runs failed: " + error + dm->GetLastError();
            return false;
        }
    }
    g_written128 = HelperWritten() - before;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer wx;
    char folder[] = "/tmp/vostrel-runbench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    wxSetEnv("VOSTREL", folder);
    wxString error;
    int status = 0;
    if (!Prepare(error)) {
        std::fprintf(stderr, "%s\n", error.utf8_string().c_str());
        status = 1;
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_figures.Print();
        std::printf("\nPeak memory of the run in times the result's text (goal: at most %.0fx)\n",
                    kMemoryGoal);
        for (const auto& peak : g_peaks)
            std::printf("  %-10s %6.1fx  %s\n", peak.first.c_str(), peak.second,
                        peak.second <= kMemoryGoal ? "met" : "MISSED");
    }
    CDataManager::ExitInstance();
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return status;
}
