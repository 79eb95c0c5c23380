// The server's map runtime under the debugger, driven as the editor drives it: the session on a
// thread of its own, the attach on this thread, the run on another thread whose stops and end come
// here as events. A run gives the destinations in the text form; it stops at breakpoints and
// after Step Over before the next rule, with the business objects readable at the stop; it can be
// stopped, also right after its start and in rule code that never returns, and a run started
// right after a stop is never ended by it; a run that throws, a helper JVM killed mid-run and a
// map that is not compiled end with a clear text, and the next session starts a new helper. A map
// that rule code calls through a name held in a variable is found when the call happens.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>

#include "bodkit.h"
#include "jdserver.h"
#include "jdmapruntime.h"
#include "jdtranslator.h"
#include "mapcompilerfixture.h"

using vostrel::test::WaitUntil;

namespace {

wxDEFINE_EVENT(EVT_TEST_STOP, wxThreadEvent);
wxDEFINE_EVENT(EVT_TEST_DONE, wxThreadEvent);

const char* const kJoe =
    "StartBO:Party>\nBusinessObject: Party\nVerb: Create\nName = joe\nEndBO:Party>\n";

// GoodMap with a third rule after the destination's, so that Step Over has a next rule.
CJDMapContent SteppedMap() {
    CJDMapContent c = GoodMap();
    c.m_rules.push_back({15, "Work.Seen", "Work.setWithCreate(\"Seen\", \"yes\");\n", {}});
    return c;
}

// One debug session of a map: the session thread starts with the driver, the run thread with
// Start; both end with the driver.
class CDebugDriver {
public:
    explicit CDebugDriver(CJDMap* map)
        : m_map(map), m_callback(CJDRTEDebuggerCallback::Create("test")) {
        m_handler.Bind(EVT_TEST_STOP, [this](wxThreadEvent& e) {
            m_stops.push_back(CJDRTEDebugContextInfo::Of(e));
        });
        m_handler.Bind(EVT_TEST_DONE, [this](wxThreadEvent& e) {
            m_done = true;
            m_ok = e.GetInt() != 0;
            m_failure = e.GetString();
            m_results = e.GetPayload<wxArrayString>();
        });
        m_callback->SetNotify(&m_handler, EVT_TEST_STOP);
        m_session = std::thread([map, cb = m_callback] { map->DebugInitSession(cb); });
    }
    ~CDebugDriver() {
        m_map->DebugDetach();
        m_callback->EndSession();
        if (m_run.joinable())
            m_run.join();
        m_session.join();
        m_callback->SetNotify(nullptr, wxEVT_NULL);
    }

    bool Attach() { return m_map->DebugAttach(m_callback); }
    void Start(const wxString& source, const wxString& generic = "",
               const wxString& initiator = "") {
        m_run = std::thread([session = m_map->DebugSession(), cb = m_callback, source, generic,
                             initiator] {
            wxArrayString sources, results;
            sources.push_back(source);
            wxString failure;
            const bool ok = session->StartTestRun(sources, generic, initiator, results, failure,
                                                  cb->GetSession());
            auto* done = new wxThreadEvent(EVT_TEST_DONE);
            done->SetInt(ok);
            done->SetString(failure);
            done->SetPayload(results);
            cb->Queue(done);
        });
    }
    // The `n`th stop (from 1); fails the test when the run ends first.
    CJDRTEDebugContextInfo WaitStop(size_t n) {
        WaitUntil([&] { return m_stops.size() >= n || m_done; });
        EXPECT_GE(m_stops.size(), n) << "the run ended: " << m_failure;
        return m_stops.size() >= n ? m_stops[n - 1] : CJDRTEDebugContextInfo();
    }
    void WaitDone() {
        WaitUntil([&] { return m_done; });
    }

    CJDMap* m_map;
    std::shared_ptr<CJDRTEDebuggerCallback> m_callback;
    wxEvtHandler m_handler;
    std::thread m_session, m_run;
    std::vector<CJDRTEDebugContextInfo> m_stops;
    bool m_done = false, m_ok = false;
    wxString m_failure;
    wxArrayString m_results;
};

class MapRun : public MapCompiler {
protected:
    CJDMap* Compiled(const wxString& name, const CJDMapContent& content) {
        CJDMap* map = Store(name, content);
        wxArrayString report;
        EXPECT_TRUE(map && map->CompileMap(report)) << wxJoin(report, '\n');
        return map;
    }
    // `content` compiled as `name`, with the code of its second rule (the destination's) replaced
    // by `code`.
    CJDMap* CompiledWithCode(const wxString& name, const wxString& code,
                             CJDMapContent content = GoodMap()) {
        content.m_rules[1].m_strCode = code;
        return Compiled(name, content);
    }
    // What a business object's text says of one attribute ("Name = x"), "" when it has none.
    static wxString Line(const wxString& text, const wxString& attr) {
        for (const wxString& line : wxSplit(text, '\n', '\0'))  // no escapes: values keep theirs
            if (line.StartsWith(attr + " ="))
                return line;
        return "";
    }
};

// A whole business object of a map, as the translator takes a Submap's source or destination.
CJDBusObjAttr WholeObject(const wxString& name) {
    CJDBusObjAttr attr;
    attr.SetBOName(name);
    attr.SetBODefName("Party");
    attr.SetType("Party");
    return attr;
}

// GoodMap whose destination comes from the submap `callee` (the translator's code).
CJDMapContent Calling(const wxString& callee, int number = 12) {
    CJDMapContent c = GoodMap();
    CJDTranslator translator;
    wxString code;
    EXPECT_TRUE(translator.CallSubMap({WholeObject("Src")}, {WholeObject("Dst")}, callee,
                                      "ZmMap", "", code))
        << translator.GetLastError();
    c.m_rules[1] = {number, "Dst", code, callee};
    c.m_rules.push_back({15, "Work.Seen", "Work.setWithCreate(\"Seen\", \"yes\");\n", {}});
    return c;
}

// Calling(callee) made Custom, its code calling the map through a name held in a variable: no
// name that the compile or the run's plan can read.
CJDMapContent CallingByVariable(const wxString& callee) {
    CJDMapContent c = Calling(callee);
    CJDMapCode& rule = c.m_rules[1];
    rule.m_strSubmap.clear();
    const wxString literal = "runSubmap(" + CJDTranslator::JavaStringLiteral(callee);
    EXPECT_EQ(rule.m_strCode.Replace(literal, "runSubmap(map"), 1u) << rule.m_strCode;
    rule.m_strCode = "String map = " + CJDTranslator::JavaStringLiteral(callee) + ";\n" +
                     rule.m_strCode;
    return c;
}

}  // namespace

TEST_F(MapRun, ARunGivesTheDestinationsInTheTextForm) {
    CJDMap* map = Compiled("Good", GoodMap());
    CDebugDriver run(map);
    ASSERT_TRUE(run.Attach()) << dm->GetLastError();
    run.Start(kJoe);
    run.WaitDone();
    ASSERT_TRUE(run.m_ok) << run.m_failure;
    ASSERT_EQ(run.m_results.size(), 1u);
    EXPECT_EQ(run.m_results[0],
              "StartBO:Party>\nBusinessObject: Party\nVerb: Create\nName = P-JOE\nEndBO:Party>\n");
    EXPECT_TRUE(run.m_stops.empty());
}

TEST_F(MapRun, StopsAtBreakpointsAndBeforeTheNextRuleAfterStepOver) {
    CJDMap* map = Compiled("Stepped", SteppedMap());
    CDebugDriver run(map);
    ASSERT_TRUE(run.Attach()) << dm->GetLastError();
    ASSERT_TRUE(map->SetBreakpoint(7));
    EXPECT_FALSE(map->SetBreakpoint(99)) << "no rule has that number";
    run.Start(kJoe);

    const CJDRTEDebugContextInfo first = run.WaitStop(1);
    EXPECT_EQ(first.m_nNumber, 7);
    EXPECT_EQ(first.m_nSession, run.m_callback->GetSession());
    wxString src, work;
    ASSERT_TRUE(map->DebugGetVariable(first.m_strContext, "Src", src));
    EXPECT_EQ(Line(src, "Name"), "Name = joe");
    ASSERT_TRUE(map->DebugGetVariable(first.m_strContext, "Work", work));
    EXPECT_EQ(Line(work, "Name"), "") << "rule 7 has not run yet";
    ASSERT_TRUE(map->DebugStepOver(first.m_strContext));

    const CJDRTEDebugContextInfo second = run.WaitStop(2);
    EXPECT_EQ(second.m_nNumber, 12);
    EXPECT_NE(second.m_strContext, first.m_strContext);
    EXPECT_FALSE(map->DebugGo(first.m_strContext)) << "a stop that is over";
    ASSERT_TRUE(map->DebugGetVariable(second.m_strContext, "Work", work));
    EXPECT_EQ(Line(work, "Name"), "Name = joe");
    wxString dst;
    ASSERT_TRUE(map->DebugGetVariable(second.m_strContext, "Dst", dst));
    EXPECT_EQ(Line(dst, "Name"), "");
    // A breakpoint set during the run stops it there after Continue.
    ASSERT_TRUE(map->SetBreakpoint(15));
    ASSERT_TRUE(map->DebugGo(second.m_strContext));

    const CJDRTEDebugContextInfo third = run.WaitStop(3);
    EXPECT_EQ(third.m_nNumber, 15);
    ASSERT_TRUE(map->DebugGetVariable(third.m_strContext, "Dst", dst));
    EXPECT_EQ(Line(dst, "Name"), "Name = P-JOE");
    // Step Over after the last rule runs the verb code to the end without stopping.
    ASSERT_TRUE(map->DebugStepOver(third.m_strContext));
    run.WaitDone();
    EXPECT_TRUE(run.m_ok) << run.m_failure;
    EXPECT_EQ(run.m_stops.size(), 3u);
    EXPECT_FALSE(map->DebugGetVariable(third.m_strContext, "Dst", dst)) << "the run is over";
}

TEST_F(MapRun, DetachStopsARunAtItsStop) {
    CJDMap* map = Compiled("Stepped", SteppedMap());
    CDebugDriver run(map);
    ASSERT_TRUE(run.Attach()) << dm->GetLastError();
    ASSERT_TRUE(map->SetBreakpoint(12));
    run.Start(kJoe);
    run.WaitStop(1);
    ASSERT_TRUE(map->DebugDetach());
    run.WaitDone();
    EXPECT_FALSE(run.m_ok);
    EXPECT_EQ(run.m_failure, "The test run was stopped.");
    EXPECT_TRUE(run.m_results.empty());
}

// A text longer than a piece of the helper's answers comes whole: at a stop and as the result,
// with escapes, letters beyond ASCII and, at the pieces' edges, characters of two UTF-16 units.
// The value's halves put those characters at both parities, so one of the edges falls inside one.
TEST_F(MapRun, ALongTextComesWholeAtAStopAndAsTheResult) {
    CJDMap* map = CompiledWithCode(
        "Long",
        "StringBuilder b = new StringBuilder(\"a\");\n"
        "for (int i = 0; i < 40000; ++i) b.append(\"\\uD834\\uDD1E\");\n"
        "b.append(\"\\\\\\n\\r\\u00e9\\u20ac\");\n"
        "for (int i = 0; i < 40000; ++i) b.append(\"\\uD834\\uDD1E\");\n"
        "Dst.setWithCreate(\"Name\", b.toString());\n",
        SteppedMap());
    wxString clef;
    for (int i = 0; i < 40000; ++i)
        clef += wxString::FromUTF8("\xF0\x9D\x84\x9E");
    const wxString name = "Name = a" + clef + "\\\\\\n\\r" + wxString::FromUTF8("\xC3\xA9\xE2\x82\xAC") + clef;
    CDebugDriver run(map);
    ASSERT_TRUE(run.Attach()) << dm->GetLastError();
    ASSERT_TRUE(map->SetBreakpoint(15));
    run.Start(kJoe);
    const CJDRTEDebugContextInfo stop = run.WaitStop(1);
    wxString atStop;
    ASSERT_TRUE(map->DebugGetVariable(stop.m_strContext, "Dst", atStop));
    EXPECT_TRUE(Line(atStop, "Name") == name) << "at the stop";
    ASSERT_TRUE(map->DebugGo(stop.m_strContext));
    run.WaitDone();
    ASSERT_TRUE(run.m_ok) << run.m_failure;
    ASSERT_EQ(run.m_results.size(), 1u);
    EXPECT_TRUE(Line(run.m_results[0], "Name") == name) << "the result";
}

// A stop asked while a result comes ends the run as stopped there and then, whatever the helper
// answers after: the rest of the result and a successful end, as a helper does whose results
// were already on their way. Nothing of it reaches the next run. The stand-in helper tells
// through a named pipe that it has written the result's first piece.
TEST(MapRuntime, AStopDuringAResultEndsTheRunStoppedWhateverTheHelperAnswersAfter) {
    const char* const helper =
        "echo 'READY 1'\n"
        "while read -r kind id rest; do\n"
        "  [ \"$kind\" = START ] || continue\n"
        "  if [ \"$id\" = 1 ]; then\n"
        "    printf 'RESULTS 1\\nRESULT 1 Dst 60\\nPIECE 1 StartBO:Party>\\\\nBusinessObject: Party\\\\n\\n'\n"
        "    echo written > \"$0\"\n"
        "    read -r kind id rest\n"  // the stop, when the editor sends one, or the next run
        "    printf 'PIECE 1 Verb: Create\\\\nName = late\\\\nEndBO:Party>\\\\n\\nTEXTEND 1\\nDONE 1 OK\\n'\n"
        "  else\n"
        "    printf 'RESULTS %s\\nRESULT %s Dst 10\\nPIECE %s Name = next\\nTEXTEND %s\\nDONE %s OK\\n' "
        "\"$id\" \"$id\" \"$id\" \"$id\" \"$id\"\n"
        "  fi\n"
        "done\n";
    vostrel::test::TempDir dir;
    const wxString written = dir.Pipe("written");
    CJDMapRuntime runtime(hostlinktest::ShellHelper(helper, written));
    CJDRunPlan plan;
    plan.m_strClassName = "MapStandIn";
    plan.m_destinations = {"Dst"};
    const long first = runtime.NewRunId();
    std::future<CJDRunOutcome> running = std::async(std::launch::async, [&] {
        return runtime.Run(first, plan, {}, "", "", {}, {});
    });
    EXPECT_EQ(vostrel::test::ReadFile(written), "written\n");
    ASSERT_TRUE(runtime.Stop(first));
    const CJDRunOutcome stopped = running.get();
    EXPECT_FALSE(stopped.m_bOk);
    EXPECT_TRUE(stopped.m_bStopped);
    EXPECT_EQ(stopped.m_strFailure, "The test run was stopped.");
    EXPECT_TRUE(stopped.m_results.empty());
    EXPECT_FALSE(runtime.Stop(first)) << "a run stops once";

    const CJDRunOutcome next = runtime.Run(runtime.NewRunId(), plan, {}, "", "", {}, {});
    ASSERT_TRUE(next.m_bOk) << next.m_strFailure;
    EXPECT_EQ(next.m_results, std::vector<wxString>{"Name = next"});
}

// A stop asked between a run's id and its start (the session has the id, the run's thread is not
// yet in Run) ends the run stopped: Run returns at once and nothing of the run reaches the helper,
// whose rule for it would never end. The helper serves the next run. The stand-in helper writes
// down each line it is sent.
TEST(MapRuntime, AStopBeforeTheRunStartsEndsItStoppedWithNothingOfItSent) {
    const char* const helper =
        "echo 'READY 1'\n"
        "while read -r kind id rest; do\n"
        "  echo \"$kind $id\" >> \"$0\"\n"
        "  [ \"$kind\" = START ] || continue\n"
        "  [ \"$id\" = 1 ] && continue\n"  // the first run's rule never ends
        "  printf 'RESULTS %s\\nRESULT %s Dst 10\\nPIECE %s Name = next\\nTEXTEND %s\\nDONE %s OK\\n' "
        "\"$id\" \"$id\" \"$id\" \"$id\" \"$id\"\n"
        "done\n";
    vostrel::test::TempDir dir;
    const wxString sent = dir.Path() + "/sent";
    CJDMapRuntime runtime(hostlinktest::ShellHelper(helper, sent));
    CJDRunPlan plan;
    plan.m_strClassName = "MapStandIn";
    plan.m_destinations = {"Dst"};
    const long first = runtime.NewRunId();
    ASSERT_EQ(first, 1) << "the run whose rule never ends";
    ASSERT_TRUE(runtime.Stop(first)) << "the run is known from its id on";
    const CJDRunOutcome stopped = runtime.Run(first, plan, {}, "", "", {}, {});
    EXPECT_FALSE(stopped.m_bOk);
    EXPECT_TRUE(stopped.m_bStopped);
    EXPECT_EQ(stopped.m_strFailure, "The test run was stopped.");
    EXPECT_EQ(runtime.HelperPid(), -1) << "no helper was started for it";
    EXPECT_FALSE(runtime.Stop(first)) << "a run stops once";

    const long second = runtime.NewRunId();
    const CJDRunOutcome next = runtime.Run(second, plan, {}, "", "", {}, {});
    ASSERT_TRUE(next.m_bOk) << next.m_strFailure;
    EXPECT_EQ(next.m_results, std::vector<wxString>{"Name = next"});
    const std::string id = std::to_string(second);
    EXPECT_EQ(vostrel::test::ReadFile(sent),
              "RUN " + id + "\nMAP " + id + "\nDEST " + id + "\nSTART " + id + "\n");
}

// A run started right after a stop is never ended by it. The stopped run's rule neither ends nor
// yields to the stop, so its helper is killed after the grace time; the next run, started at
// once, stops at its breakpoint only in the next helper, and its object is read and it goes on
// to its end there. The stand-in helper tells through a named pipe that it runs the first run.
TEST(MapRuntime, ARunStartedRightAfterAStopIsNotEndedByIt) {
    const char* const helper =
        "echo 'READY 1'\n"
        "while read -r kind id rest; do\n"
        "  case \"$kind $id\" in\n"
        "  'START 1') echo running > \"$0\" ;;\n"  // deaf to its STOP
        "  START*) printf 'STOPPED %s 7\\nVAR %s Dst 8\\nPIECE %s Name = a\\nTEXTEND %s\\n"
        "STOPEND %s\\n' \"$id\" \"$id\" \"$id\" \"$id\" \"$id\" ;;\n"
        "  CONTINUE*) printf 'RESULTS %s\\nRESULT %s Dst 10\\nPIECE %s Name = next\\n"
        "TEXTEND %s\\nDONE %s OK\\n' \"$id\" \"$id\" \"$id\" \"$id\" \"$id\" ;;\n"
        "  esac\n"
        "done\n";
    vostrel::test::TempDir dir;
    const wxString running = dir.Pipe("running");
    CJDMapRuntime runtime(hostlinktest::ShellHelper(helper, running));
    CJDRunPlan plan;
    plan.m_strClassName = "MapStandIn";
    plan.m_destinations = {"Dst"};
    plan.m_rules = {{"Dst.Name", 7}};
    const long first = runtime.NewRunId();
    std::future<CJDRunOutcome> stopped = std::async(std::launch::async, [&] {
        return runtime.Run(first, plan, {}, "", "", {}, {});
    });
    EXPECT_EQ(vostrel::test::ReadFile(running), "running\n");
    const pid_t firstHelper = runtime.HelperPid();
    ASSERT_TRUE(runtime.Stop(first));

    std::mutex mutex;
    std::vector<CJDRunStop> stops;
    const long second = runtime.NewRunId();
    std::future<CJDRunOutcome> next = std::async(std::launch::async, [&] {
        return runtime.Run(second, plan, {}, "", "", {7}, [&](const CJDRunStop& stop) {
            std::lock_guard<std::mutex> lock(mutex);
            stops.push_back(stop);
        });
    });
    EXPECT_TRUE(stopped.get().m_bStopped) << "it returns once its helper has ended";
    auto stopCount = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return stops.size();
    };
    while (stopCount() == 0 && next.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        std::this_thread::yield();
    ASSERT_EQ(stopCount(), 1u) << next.get().m_strFailure;
    const CJDRunStop stop = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return stops[0];
    }();
    EXPECT_NE(runtime.HelperPid(), firstHelper);
    wxString dst;
    EXPECT_TRUE(runtime.GetVariable(stop.m_strContext, "Dst", dst));
    EXPECT_EQ(dst, "Name = a");
    EXPECT_TRUE(runtime.Continue(second, stop.m_strContext, false));
    const CJDRunOutcome outcome = next.get();
    ASSERT_TRUE(outcome.m_bOk) << outcome.m_strFailure;
    EXPECT_EQ(outcome.m_results, std::vector<wxString>{"Name = next"});
}

TEST_F(MapRun, FailuresEndTheRunWithAClearText) {
    CJDMap* map = CompiledWithCode(
        "Throwing",
        "throw new MapFailureException(\"no name for \" + Src.getString(\"Name\"));\n");
    {
        CDebugDriver run(map);
        ASSERT_TRUE(run.Attach()) << dm->GetLastError();
        run.Start(kJoe);
        run.WaitDone();
        EXPECT_FALSE(run.m_ok);
        EXPECT_EQ(run.m_failure, "The map failed at destination attribute <Dst.Name>: "
                                 "MapFailureException: no name for joe");
    }
    {
        // A source text that is no business object fails the run, not the helper.
        CDebugDriver run(map);
        ASSERT_TRUE(run.Attach()) << dm->GetLastError();
        run.Start("StartBO:Party>\nName = joe\n");
        run.WaitDone();
        EXPECT_FALSE(run.m_ok);
        EXPECT_TRUE(run.m_failure.Contains("MapFailureException")) << run.m_failure;
    }
    Store("Uncompiled", GoodMap());
    CJDMap* uncompiled = dm->GetJDMap("Uncompiled", "2.0.0");
    CDebugDriver run(uncompiled);
    EXPECT_FALSE(run.Attach());
    EXPECT_EQ(dm->GetLastError(), "Map 'Uncompiled' is not compiled.");
}

TEST_F(MapRun, AHelperKilledMidRunFailsTheRunAndTheNextSessionStartsANewOne) {
    CJDMap* map = Compiled("Good", GoodMap());
    {
        CDebugDriver run(map);
        ASSERT_TRUE(run.Attach()) << dm->GetLastError();
        ASSERT_TRUE(map->SetBreakpoint(12));
        run.Start(kJoe);
        run.WaitStop(1);
        const pid_t pid = dm->MapRuntime()->HelperPid();
        ASSERT_GT(pid, 0);
        ::kill(pid, SIGKILL);
        run.WaitDone();
        EXPECT_FALSE(run.m_ok);
        EXPECT_EQ(run.m_failure,
                  "The map runtime ended during the test run (the helper JVM is gone).");
    }
    CDebugDriver run(map);
    ASSERT_TRUE(run.Attach()) << dm->GetLastError();
    run.Start(kJoe);
    run.WaitDone();
    EXPECT_TRUE(run.m_ok) << run.m_failure;
}

// A rule that never returns is stopped within a second: code that yields to the interruption ends
// in the helper, code that does not ends with the helper, and the next run has a new one. The
// runaway rule tells that it runs through a property of the helper JVM that a probe map reads.
TEST_F(MapRun, DetachStopsARuleThatNeverReturnsWithinASecond) {
    struct Case {
        const char* tag;
        const char* loop;
        bool helperEnds;
    };
    CJDMap* prober = CompiledWithCode(
        "Probe",
        "Dst.setWithCreate(\"Name\", String.valueOf(System.getProperty(\"runaway\")));\n");
    for (const Case& c : {Case{"yields", "while (!Thread.currentThread().isInterrupted()) { }\n", false},
                          Case{"spins", "while (true) { }\n", true}}) {
        SCOPED_TRACE(c.tag);
        CJDMap* map = CompiledWithCode(
            "Runaway",
            wxString::Format("System.setProperty(\"runaway\", \"%s\");\n%s", c.tag, c.loop));
        pid_t pid = 0;
        {
            CDebugDriver run(map);
            ASSERT_TRUE(run.Attach()) << dm->GetLastError();
            run.Start(kJoe);
            for (wxString seen; seen != wxString("Name = ") + c.tag;) {
                CDebugDriver look(prober);
                ASSERT_TRUE(look.Attach()) << dm->GetLastError();
                look.Start(kJoe);
                look.WaitDone();
                ASSERT_TRUE(look.m_ok) << look.m_failure;
                seen = Line(look.m_results[0], "Name");
            }
            pid = dm->MapRuntime()->HelperPid();
            const auto asked = std::chrono::steady_clock::now();
            ASSERT_TRUE(map->DebugDetach());
            EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
            run.WaitDone();
            EXPECT_FALSE(run.m_ok);
            EXPECT_EQ(run.m_failure, "The test run was stopped.");
        }
        CDebugDriver next(prober);
        ASSERT_TRUE(next.Attach()) << dm->GetLastError();
        next.Start(kJoe);
        next.WaitDone();
        EXPECT_TRUE(next.m_ok) << next.m_failure;
        EXPECT_EQ(dm->MapRuntime()->HelperPid() != pid, c.helperEnds);
        if (c.helperEnds) {
            EXPECT_TRUE(::kill(pid, 0) == -1 && errno == ESRCH) << "the old helper is gone";
        }
    }
}

// A stop asked right after a run's start ends the run stopped wherever the run's thread is then:
// not yet at the session (it comes after the stop, also after the next session attached), or
// racing the stop, as the editor's run does. The rule would loop until interrupted; a probe map
// reads (and clears) what it leaves in the helper JVM: that it runs, that it ended. Nothing of the
// stopped run reaches the next session, and the same helper serves the next runs.
TEST_F(MapRun, AStopRightAfterTheStartEndsTheRunStopped) {
    CJDMap* map = CompiledWithCode(
        "Runaway",
        "System.setProperty(\"runaway\", \"running\");\n"
        "try {\n"
        "    while (!Thread.currentThread().isInterrupted()) { }\n"
        "} finally {\n"
        "    System.setProperty(\"runaway\", \"ended\");\n"
        "}\n");
    CJDMap* prober = CompiledWithCode(
        "Probe",
        "Dst.setWithCreate(\"Name\", String.valueOf(System.clearProperty(\"runaway\")));\n");
    auto probed = [&] {
        CDebugDriver look(prober);
        EXPECT_TRUE(look.Attach()) << dm->GetLastError();
        look.Start(kJoe);
        look.WaitDone();
        EXPECT_TRUE(look.m_ok) << look.m_failure;
        return look.m_ok ? Line(look.m_results[0], "Name") : wxString();
    };
    enum When { kThreadAfterStop, kThreadAfterNextSession, kStopRacingThread };
    struct Case {
        const char* tag;
        When when;
        std::vector<wxString> left;  // what the probe may find
    };
    const Case cases[] = {
        {"thread after the stop", kThreadAfterStop, {"Name = null"}},
        {"thread after the next session", kThreadAfterNextSession, {"Name = null"}},
        {"stop racing the thread", kStopRacingThread, {"Name = null", "Name = ended"}},
    };
    pid_t helper = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        CDebugDriver run(map);
        ASSERT_TRUE(run.Attach()) << dm->GetLastError();
        if (!helper)
            helper = dm->MapRuntime()->HelperPid();
        std::unique_ptr<CDebugDriver> next;
        if (c.when == kStopRacingThread) {
            run.Start(kJoe);
            ASSERT_TRUE(map->DebugDetach());
        } else {
            ASSERT_TRUE(map->DebugDetach());
            if (c.when == kThreadAfterNextSession) {
                next = std::make_unique<CDebugDriver>(map);
                ASSERT_TRUE(next->Attach()) << dm->GetLastError();
            }
            run.Start(kJoe);
        }
        run.WaitDone();
        EXPECT_FALSE(run.m_ok);
        EXPECT_EQ(run.m_failure, "The test run was stopped.");
        const wxString left = probed();
        EXPECT_NE(std::find(c.left.begin(), c.left.end(), left), c.left.end()) << left;
        if (next) {
            EXPECT_TRUE(next->m_stops.empty() && !next->m_done);
            EXPECT_TRUE(map->DebugSession()->IsAttached()) << "the next session stays";
        }
        EXPECT_EQ(dm->MapRuntime()->HelperPid(), helper);
    }
}

// The run's context reaches map code: the generic business object as zmGenericBO and the calling
// context as strInitiator; without them zmGenericBO is null and strInitiator empty.
TEST_F(MapRun, TheGenericObjectAndTheCallingContextReachMapCode) {
    CJDMap* map = CompiledWithCode(
        "Context",
        "Dst.setWithCreate(\"Name\", (zmGenericBO == null ? \"none\" : "
        "zmGenericBO.getString(\"Name\")) + \"/\" + strInitiator);\n");
    struct Case {
        const char* generic;
        const char* initiator;
        const char* name;
    };
    for (const Case& c : {Case{kJoe, "Order entry", "Name = joe/Order entry"},
                          Case{"", "", "Name = none/"}}) {
        CDebugDriver run(map);
        ASSERT_TRUE(run.Attach()) << dm->GetLastError();
        run.Start(kJoe, c.generic, c.initiator);
        run.WaitDone();
        ASSERT_TRUE(run.m_ok) << run.m_failure;
        EXPECT_EQ(Line(run.m_results[0], "Name"), c.name);
    }
}

// The map's data-validation settings reach its class: invalid data met by the translator's code
// is ignored at level 0, logged from level 1, and fails the run with fail-on-invalid-data, the
// failure naming the rule by its destination attribute and the value.
TEST_F(MapRun, TheMapsDataValidationSettingsRuleItsRuns) {
    CJDTranslator translator;
    auto attr = [](const wxString& bo, const wxString& path, const wxString& type) {
        CJDBusObjAttr a = WholeObject(bo);
        a.SetAttrName(path);
        a.SetType(type);
        return a;
    };
    struct Case {
        const char* label;
        CJDBusObjAttr source;
        int level;
        bool fail;
        const char* failure;  // "" when the run succeeds
    };
    const Case cases[] = {
        {"null, level 0", attr("Src", "Nickname", "String"), 0, true, ""},
        {"null, logged only", attr("Src", "Nickname", "String"), 1, false, ""},
        {"null, failing", attr("Src", "Nickname", "String"), 1, true,
         "The map failed at destination attribute <Dst.Count>: MapFailureException: Invalid data "
         "encountered when attempting to set 'Count' attribute of business object 'Dst': the "
         "source value of 'Src.Nickname' was 'null'. (map 'Valid')"},
        {"unconvertible, failing", attr("Src", "Name", "String"), 2, true,
         "The map failed at destination attribute <Dst.Count>: MapFailureException: Invalid data "
         "encountered when attempting to set 'Count' attribute of business object 'Dst': the "
         "value 'joe' could not be converted to Integer. (map 'Valid')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CJDMapContent valid = GoodMap();
        wxString code;
        ASSERT_TRUE(translator.Icopy({c.source}, {attr("Dst", "Count", "Integer")}, code))
            << translator.GetLastError();
        valid.m_rules[1] = {12, "Dst.Count", code, {}};
        valid.m_nDataValidationLevel = c.level;
        valid.m_bFailOnInvalidData = c.fail;
        CDebugDriver run(Compiled("Valid", valid));
        ASSERT_TRUE(run.Attach()) << dm->GetLastError();
        run.Start(kJoe);
        run.WaitDone();
        EXPECT_EQ(run.m_ok, wxString(c.failure).empty()) << run.m_failure;
        EXPECT_EQ(run.m_failure, c.failure);
    }
}

// A Submap rule runs the called map's class to its end as part of the rule: the stops are the
// open map's rules only, the called map sees the run's context, and its destination becomes the
// rule's.
TEST_F(MapRun, ASubmapRunsAsPartOfItsRuleAndStopsOnlyAtTheOpenMapsRules) {
    CJDMapContent callee = GoodMap();
    callee.m_rules[1] = {12, "Dst.Name",
                         "Dst.setWithCreate(\"Name\", \"called:\" + Src.getString(\"Name\") + "
                         "\"@\" + strInitiator);\n",
                         {}};
    Compiled("Callee", callee);
    CJDMap* map = Compiled("Caller", Calling("Callee", 13));
    CDebugDriver run(map);
    ASSERT_TRUE(run.Attach()) << dm->GetLastError();
    ASSERT_TRUE(map->SetBreakpoint(13));
    run.Start(kJoe, "", "desk");
    const CJDRTEDebugContextInfo first = run.WaitStop(1);
    EXPECT_EQ(first.m_nNumber, 13);
    ASSERT_TRUE(map->DebugStepOver(first.m_strContext));
    const CJDRTEDebugContextInfo second = run.WaitStop(2);
    EXPECT_EQ(second.m_nNumber, 15) << "the called map's rules are no stops";
    wxString dst;
    ASSERT_TRUE(map->DebugGetVariable(second.m_strContext, "Dst", dst));
    EXPECT_EQ(Line(dst, "Name"), "Name = called:joe@desk");
    ASSERT_TRUE(map->DebugGo(second.m_strContext));
    run.WaitDone();
    ASSERT_TRUE(run.m_ok) << run.m_failure;
    EXPECT_EQ(Line(run.m_results[0], "Name"), "Name = called:joe@desk");
}

// A map that rule code calls by name (a Submap rule made Custom, the Expression Builder's call)
// runs as a Submap rule's does: compiled first with its caller and found by the run.
TEST_F(MapRun, AMapCalledFromRuleCodeRunsAsASubmapRulesDoes) {
    CJDMapContent callee = GoodMap();
    callee.m_rules[1] = {12, "Dst.Name",
                         "Dst.setWithCreate(\"Name\", \"called:\" + Src.getString(\"Name\"));\n", {}};
    Store("Callee", callee);
    CJDMapContent caller = Calling("Callee");
    caller.m_rules[1].m_strSubmap.clear();
    CJDMap* map = Compiled("Caller", caller);
    CDebugDriver run(map);
    ASSERT_TRUE(run.Attach()) << dm->GetLastError();
    run.Start(kJoe);
    run.WaitDone();
    ASSERT_TRUE(run.m_ok) << run.m_failure;
    EXPECT_EQ(Line(run.m_results[0], "Name"), "Name = called:joe");
}

// A called map that cannot run fails the run with its name: saved again since the caller was
// compiled, or deleted; calls that never end are bounded.
TEST_F(MapRun, SubmapsThatCannotRunFailTheRunWithTheirName) {
    struct Case {
        const char* label;
        std::function<void()> change;
        const char* callee;
        const char* failure;
    };
    const Case cases[] = {
        {"saved again", [&] { Store("Callee", GoodMap()); }, "Callee",
         "Submap 'Callee' is not compiled; compile it first."},
        {"deleted", [&] { EXPECT_NE(dm->DeleteMap("Callee", "2.0.0", 0), 0); }, "Callee",
         "Submap 'Callee' does not exist on the server."},
        {"calls itself", [] {}, "Caller",
         "Submap calls nest deeper than 16 maps (map 'Caller' is called again and again)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Compiled("Callee", GoodMap());
        CJDMap* map = Compiled("Caller", Calling(c.callee));
        c.change();
        CDebugDriver run(map);
        ASSERT_TRUE(run.Attach()) << dm->GetLastError();
        run.Start(kJoe);
        run.WaitDone();
        EXPECT_FALSE(run.m_ok);
        EXPECT_EQ(run.m_failure, "The map failed at destination attribute <Dst>: "
                                 "MapFailureException: " + wxString(c.failure));
    }
}

// A map called through a name held in a variable is found when the call happens: compiled first
// when it is not, through any number of such calls; one that does not exist or does not compile
// fails the run with its name. Each run finds the map as the server holds it then, although the
// helper JVM that runs them stays the same.
TEST_F(MapRun, AMapNamedInAVariableIsFoundWhenTheCallHappens) {
    CJDMapContent callee = GoodMap();
    callee.m_rules[1] = {12, "Dst.Name",
                         "Dst.setWithCreate(\"Name\", \"called:\" + Src.getString(\"Name\"));\n", {}};
    CJDMapContent broken = GoodMap();
    broken.m_rules[1].m_strCode = "nothing();\n";
    struct Case {
        const char* label;
        std::function<void()> store;  // the maps the caller calls
        const char* callee;
        const char* name;     // the destination's Name, "" when the run fails
        const char* failure;
    };
    const Case cases[] = {
        {"compiled", [&] { Compiled("Callee", callee); }, "Callee", "Name = called:joe", ""},
        {"not compiled", [&] { Store("Callee", callee); }, "Callee", "Name = called:joe", ""},
        {"through a map that calls it the same way",
         [&] {
             Store("Callee", callee);
             Store("Between", CallingByVariable("Callee"));
         },
         "Between", "Name = called:joe", ""},
        {"missing", [] {}, "Nowhere", "",
         "The map failed at destination attribute <Dst>: MapFailureException: Submap 'Nowhere' "
         "does not exist on the server."},
        {"not compiling", [&] { Store("Broken", broken); }, "Broken", "",
         "The map failed at destination attribute <Dst>: MapFailureException: Submap 'Broken' "
         "is not compiled and does not compile; compile it to see its errors."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.store();
        CDebugDriver run(Compiled("Caller", CallingByVariable(c.callee)));
        ASSERT_TRUE(run.Attach()) << dm->GetLastError();
        run.Start(kJoe);
        run.WaitDone();
        EXPECT_EQ(run.m_failure, c.failure);
        if (run.m_ok) {
            EXPECT_EQ(Line(run.m_results[0], "Name"), c.name);
            EXPECT_TRUE(dm->GetJDMap("Callee", "2.0.0")->IsMapCompiled());
        }
        EXPECT_EQ(run.m_ok, wxString(c.failure).empty()) << run.m_failure;
    }

    CJDMap* caller = Compiled("Caller", CallingByVariable("Callee"));
    const pid_t helper = dm->MapRuntime()->HelperPid();
    for (const char* version : {"first", "second"}) {
        SCOPED_TRACE(version);
        callee.m_rules[1].m_strCode =
            wxString::Format("Dst.setWithCreate(\"Name\", \"%s\");\n", version);
        Compiled("Callee", callee);
        CDebugDriver run(caller);
        ASSERT_TRUE(run.Attach()) << dm->GetLastError();
        run.Start(kJoe);
        run.WaitDone();
        ASSERT_TRUE(run.m_ok) << run.m_failure;
        EXPECT_EQ(Line(run.m_results[0], "Name"), wxString("Name = ") + version);
    }
    EXPECT_EQ(dm->MapRuntime()->HelperPid(), helper);
}

// A stop while such a call waits for its map ends the run stopped there: the wait yields to the
// stop, so the helper JVM goes on serving the next run. The map is found on this thread, which
// takes the work only once the run is stopped.
TEST_F(MapRun, AStopWhileACallWaitsForItsMapEndsTheRunStopped) {
    Compiled("Callee", GoodMap());
    CJDMap* map = Compiled("Caller", CallingByVariable("Callee"));
    {
        CDebugDriver run(map);
        ASSERT_TRUE(run.Attach()) << dm->GetLastError();
        ASSERT_FALSE(wxTheApp->HasPendingEvents());
        run.Start(kJoe);
        // The call asks for its map: the work comes to this thread (or, when the run ended
        // instead, its end).
        while (!wxTheApp->HasPendingEvents())
            std::this_thread::yield();
        ASSERT_TRUE(map->DebugDetach());
        run.WaitDone();
        EXPECT_FALSE(run.m_ok);
        EXPECT_EQ(run.m_failure, "The test run was stopped.");
    }
    const pid_t helper = dm->MapRuntime()->HelperPid();
    CDebugDriver next(map);
    ASSERT_TRUE(next.Attach()) << dm->GetLastError();
    next.Start(kJoe);
    next.WaitDone();
    ASSERT_TRUE(next.m_ok) << next.m_failure;
    EXPECT_EQ(Line(next.m_results[0], "Name"), "Name = P-JOE");
    EXPECT_EQ(dm->MapRuntime()->HelperPid(), helper);
}

namespace {

// A relationship of the test repository: a Party participant keyed by its name and a data one.
void StorePairRelationship() {
    CRepoRelDef def;
    def.name = "Pair";
    CRepoRole left;
    left.name = "Left";
    left.kind = RepoRoleKind::BusinessObject;
    left.boPath = "Party";
    left.attrs.push_back({"Name", true, "", "", 0});
    CRepoRole code;
    code.name = "Code";
    code.kind = RepoRoleKind::Data;
    def.roles = {left, code};
    CRepository repo;
    ASSERT_TRUE(repo.Open("comp"));
    bool duplicate = false;
    std::vector<CRepoChange> changes;
    ASSERT_TRUE(repo.SaveRelationship(def, "", duplicate, changes)) << repo.Error();
}

// The instances of Pair as "id: role=value(, inactive)..." lines, business objects by their Name.
std::vector<wxString> PairInstances() {
    CRepository repo;
    EXPECT_TRUE(repo.Open("comp"));
    std::vector<wxString> lines;
    CRepoInstQuery all;
    all.mode = CRepoInstQuery::IdRange;
    all.from = 1;
    all.to = 1000;
    std::vector<CRepoInst> insts;
    EXPECT_TRUE(repo.ReadInstances("Pair", all, insts)) << repo.Error();
    for (const CRepoInst& inst : insts) {
        wxString line = wxString::Format("%lld:", static_cast<long long>(inst.id));
        for (const CRepoPart& part : inst.parts) {
            wxString value = wxString::FromUTF8(part.value);
            if (part.role == "Left") {
                wxString why;
                std::unique_ptr<BusinessObject> obj = BusinessObject::fromText(value, &why);
                EXPECT_TRUE(obj) << why << "\n" << value;
                value = obj ? obj->getAttrValue("Name").getText() : wxString("?");
            }
            line += " " + part.role + "=" + value;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

// Map code's relationship calls work on the server's relationship instances and keep what they
// store: a lookup that finds nothing makes the instance, the next run finds it, and participants
// are read, updated and deactivated; a call the server cannot answer fails the run.
TEST_F(MapRun, RelationshipCallsWorkOnTheServersInstances) {
    StorePairRelationship();
    CRepoDef party;
    bool found = false;
    {
        CRepository repo;
        ASSERT_TRUE(repo.Open("comp"));
        ASSERT_TRUE(repo.ReadDefinition("Party", party, found) && found);
    }
    if (!getTheBusObjSpecDirectory().find("Party"))
        getTheBusObjSpecDirectory().insert(CJDServer::MakeSpec(party));
    struct Case {
        const char* label;
        wxString code;         // the destination rule's code
        const char* name;      // what it sets as the destination's Name, "" when the run fails
        std::vector<wxString> instances;
        const char* failure;
    };
    const char* const kLookUp =
        "BusObj key = new BusObj(\"Party\");\n"
        "key.set(\"Name\", Src.getString(\"Name\"));\n"
        "int id = relRetrieveInstance(\"Pair\", \"Left\", key);\n";
    const Case cases[] = {
        {"made when missing",
         "int id = relRetrieveInstance(\"Pair\", \"Left\", Src);\n"
         "if (id == 0) {\n"
         "    id = relCreateInstance(\"Pair\", \"Left\", Src);\n"
         "    relAddParticipant(\"Pair\", \"Code\", id, \"C-\" + Src.getString(\"Name\"));\n"
         "}\n"
         "Object[] codes = relRetrieveParticipants(\"Pair\", \"Code\", id);\n"
         "Dst.setWithCreate(\"Name\", id + \":\" + codes.length + \":\" + codes[0]);\n",
         "Name = 1:1:C-joe", {"1: Left=joe Code=C-joe"}, ""},
        {"found by a key object, data found by its text",
         "BusObj key = new BusObj(\"Party\");\n"
         "key.set(\"Name\", \"joe\");\n"
         "int[] byText = relRetrieveInstances(\"Pair\", \"Code\", \"C-joe\");\n"
         "Dst.setWithCreate(\"Name\", relRetrieveInstance(\"Pair\", \"Left\", key) + \"/\" + "
         "byText.length + \"/\" + relRetrieveInstance(\"Pair\", \"Code\", \"none\"));\n",
         "Name = 1/1/0", {"1: Left=joe Code=C-joe"}, ""},
        {"updated and deactivated",
         wxString(kLookUp) +
             "relUpdateParticipant(\"Pair\", \"Code\", id, \"D-joe\");\n"
             "BusObj renamed = Src.duplicate();\n"
             "relAddParticipant(\"Pair\", \"Left\", id, key.duplicate());\n"
             "renamed.set(\"Name\", \"ann\");\n"
             "relAddParticipant(\"Pair\", \"Left\", id, renamed);\n"
             "relDeactivateParticipant(\"Pair\", \"Left\", id, key);\n"
             "Dst.setWithCreate(\"Name\", \"\" + relRetrieveParticipants(\"Pair\", \"Left\", id).length);\n",
         "Name = 1", {"1: Code=D-joe Left=ann"}, ""},
        {"an unknown relationship", "relCreateInstance(\"Nope\", \"Left\", Src);\n", "",
         {"1: Code=D-joe Left=ann"},
         "The map failed at destination attribute <Dst.Name>: MapFailureException: The server "
         "has no relationship 'Nope'."},
        {"a value of another kind", "relCreateInstance(\"Pair\", \"Code\", Src);\n", "",
         {"1: Code=D-joe Left=ann"},
         "The map failed at destination attribute <Dst.Name>: MapFailureException: The "
         "participant 'Code' of relationship 'Pair' takes a text, not a business object."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CDebugDriver run(CompiledWithCode("Related", c.code));
        ASSERT_TRUE(run.Attach()) << dm->GetLastError();
        run.Start(kJoe);
        run.WaitDone();
        EXPECT_EQ(run.m_ok, wxString(c.failure).empty()) << run.m_failure;
        EXPECT_EQ(run.m_failure, c.failure);
        if (run.m_ok) {
            EXPECT_EQ(Line(run.m_results[0], "Name"), c.name);
        }
        EXPECT_EQ(PairInstances(), c.instances);
    }
}
