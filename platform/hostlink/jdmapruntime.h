#pragma once
// CJDMapRuntime: the server's map runtime, a long-lived helper JVM (vostrel.runtime.MapRunHelper
// in the jar beside the programs, started like the map compiler's helper) that runs compiled map
// classes over business objects in Bodkit's text form under a debugger, with the calling context
// (generic business object and initiator), the maps they call as submaps (also by names made
// while they run, found then through the plan), and relationship calls answered through
// RelationshipFn. A reader thread of this object takes the helper's answers: stops go to the
// run's stop function on that thread, relationship calls are answered there, the end of a run
// and the maps found for it wake the thread waiting in Run.
//
// Shared (std::shared_ptr) by the data manager, its maps and the debug sessions' threads; every
// member may be called from any thread. A helper that cannot be started fails the start with a
// clear text; one that ends during runs fails each of them with a clear text, and the next start
// starts a new helper.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include <wx/string.h>

class CPipedProgram;

// A map that a run may call as a submap: its class name, its sources' field names by index ("" for
// a gap) and its destinations' in result order; or, when it cannot be called, why.
struct CJDSubmapPlan {
    wxString m_strName;
    wxString m_strClassName;
    std::vector<wxString> m_sources;
    std::vector<wxString> m_destinations;
    wxString m_strFailure;  // not empty: the map cannot be called
};

// What a run needs besides its sources: the class files ("name base64" lines as the server
// stores them) of the map and of the compiled maps it calls, its class name, the business
// objects, its rules (destination attribute and code-position number, in execution order), the
// keys of its verb code and the maps it may call (directly or through others). A map found while
// the run goes on comes as a plan of its own with only its class files, child types and entry.
struct CJDRunPlan {
    wxString m_strClassText;
    wxString m_strClassName;
    std::vector<wxString> m_sources;       // field names, by source index ("" for a gap)
    std::vector<wxString> m_destinations;  // field names, in result order
    std::vector<std::pair<wxString, int>> m_rules;
    std::vector<wxString> m_verbCodes;
    // Types of child attributes: {business-object type, attribute, child type}.
    std::vector<std::vector<wxString>> m_childTypes;
    std::vector<CJDSubmapPlan> m_submaps;
    // Finds a map that the run's code calls by a name that no entry of m_submaps holds (a name
    // made while the run goes on) and hands `found` a plan holding its entry (with the reason
    // when it cannot be called), its class files and child types: once, from any thread, maybe
    // later. Unset: such a call fails as a call of a map that does not exist.
    using FoundFn = std::function<void(CJDRunPlan found)>;
    using FindMapFn = std::function<void(const wxString& name, const FoundFn& found)>;
    FindMapFn m_findMap;

    // Whether `number` is the code-position number of one of the rules.
    bool HasRule(int number) const;
};

// One stop of a run: its context text (names the run and the stop), the code-position number of
// the rule it stopped before, and the text of each business object of the map at that moment.
struct CJDRunStop {
    wxString m_strContext;
    int m_nNumber = 0;
    std::map<wxString, wxString> m_variables;
};

// How a run ended: true with one text per destination (in the plan's order), or false with the
// reason (`m_bStopped` when it was told to stop).
struct CJDRunOutcome {
    bool m_bOk = false;
    bool m_bStopped = false;
    wxString m_strFailure;
    std::vector<wxString> m_results;
};

class CJDMapRuntime : public std::enable_shared_from_this<CJDMapRuntime> {
public:
    using StopFn = std::function<void(const CJDRunStop& stop)>;

    // `argv` starts the helper; it must speak the helper's protocol.
    explicit CJDMapRuntime(std::vector<wxString> argv);
    // Ends the helper and the reader thread; runs still waiting fail.
    ~CJDMapRuntime();
    CJDMapRuntime(const CJDMapRuntime&) = delete;
    CJDMapRuntime& operator=(const CJDMapRuntime&) = delete;

    // The map compiler's command with the runtime's class in place of the compiler's.
    static std::vector<wxString> CommandFrom(std::vector<wxString> compilerCommand);

    // Starts the helper when it is not running. False with the reason.
    bool EnsureStarted(wxString& failure);
    // A new run's id (never 0). The run is known from here on, before Run is called with it: a
    // Stop in between ends it, and Run then returns it as stopped at once, having sent nothing of
    // it to the helper. Each id is to be given to Run once, which forgets it at its end.
    long NewRunId();
    // Runs the plan over `sources` (texts by source index; an empty text leaves that source
    // empty) with the breakpoints, the calling context's generic business object (a text, empty
    // for none) and initiator, and returns at its end. Stops call `onStop` on the reader
    // thread. A helper that ended is started again first; fails at once when it cannot be or
    // the plan cannot be sent. A run stopped before its plan was sent is never sent. While a run
    // stopped before this one still runs in the helper (see Stop), this one waits to be sent
    // until it has ended there, so that the stop never ends this run. A map that the run's code
    // calls by a name the plan does not hold is found through the plan's m_findMap (a runtime
    // not held by a std::shared_ptr finds none) and sent to the helper from this thread. The
    // results (and the objects at a stop) take time and memory in proportion to their size:
    // each text is taken in piece by piece as it comes and held once.
    CJDRunOutcome Run(long id, const CJDRunPlan& plan, const std::vector<wxString>& sources,
                      const wxString& generic, const wxString& initiator,
                      const std::set<int>& breakpoints, const StopFn& onStop);

    // At the stop named `context` of run `id`: go on (to the next rule when `step`). False when
    // the run is not stopped there or the helper is gone.
    bool Continue(long id, const wxString& context, bool step);
    // Ends run `id` at once: Run returns it as stopped, whatever the helper answers after, and
    // what comes of it (a large result being read included) is dropped. Waits for nothing: the
    // thread in Run then tells the helper to stop it. Rule code that waits ends in the helper
    // (its thread is interrupted); rule code that does not yield within the stop's grace time
    // ends with the helper, which is killed (the runs sent to it before the stop fail) and
    // started again by the next run; Run returns once the helper has ended it, either way. Runs
    // started after the stop are sent once that is settled. False when the run does not run (it
    // ended, or its id was never given).
    bool Stop(long id);
    // How long the rule code of a stopped run may take to end in the helper before the helper is
    // killed (default 300 ms).
    void SetStopGrace(std::chrono::milliseconds grace);
    // Sets or clears a breakpoint of a running run. False when it does not run, also while its
    // plan is not yet sent (Run sends the breakpoints it is given).
    bool SetBreakpoint(long id, int number, bool set);
    // The text of a business object at the stop named `context`, while that stop lasts.
    bool GetVariable(const wxString& context, const wxString& name, wxString& value) const;

    // The helper's process id, -1 when it does not run (for tests that end it).
    pid_t HelperPid() const;

    // Answers the relationship calls of map code (see CJDMapRelCalls): the request's words, the
    // answer's words, or false with the reason. Called on the reader thread, one call at a time.
    using RelationshipFn = std::function<bool(const std::vector<wxString>& request,
                                              std::vector<wxString>& answer, wxString& why)>;
    void SetRelationshipCalls(RelationshipFn calls);

private:
    struct CRunState {
        bool m_bDone = false;   // ended: m_outcome holds how
        CJDRunOutcome m_outcome;
        std::vector<std::pair<wxString, wxString>> m_results;  // destination field and text
        StopFn m_onStop;
        CJDRunStop m_stop;      // the stop being read, then the current one
        bool m_bStopped = false;
        bool m_bStopAsked = false;  // ended by Stop
        bool m_bHelperDone = false;  // the helper runs no more code of it (or has ended)
        bool m_bSent = false;   // its plan goes to the helper: the helper's end fails it
        int m_nStops = 0;
        CJDRunPlan::FindMapFn m_findMap;
        // Maps found for FINDMAP questions of the run (by the question's number), not yet sent.
        std::vector<std::pair<std::string, CJDRunPlan>> m_found;
    };
    bool Send(const std::vector<std::string>& lines);
    void ReadAnswers();
    // Takes one answer of the helper; may unescape the line in place.
    void Handle(std::string& line);
    // A business object's text being taken in, piece by piece (the reader thread's own).
    struct CTextIn {
        bool m_bResult = false;  // a destination's result, else a variable at a stop
        wxString m_strField;
        wxString m_strText;
        bool m_bBroken = false;  // not UTF-8: the text is ""
    };
    // On the thread of a run that Stop ended: tells the helper, and kills it when the run's
    // code does not end within the grace time; returns once the helper runs no more of it.
    void EndInHelper(const std::string& sid, CRunState& state);
    // Answers a relationship call of map code ("REL run seq words...").
    void HandleRelationshipCall(const std::string& line);
    // Asks the run's plan for the map named in FINDMAP (`rest` is "seq word"); the answer comes
    // to Found.
    void HandleFindMap(long id, CRunState& run, const std::string& rest);
    // Keeps the map found for question `seq` of run `id` for the run's thread to send.
    void Found(long id, const std::string& seq, CJDRunPlan found);
    // Whether a run that Stop ended still runs in the helper. Under m_mutex.
    bool StopUnsettled() const;
    void HelperEnded();
    void Shutdown();

    std::vector<wxString> m_argv;
    mutable std::mutex m_mutex;        // the fields below
    std::condition_variable m_changed;
    std::mutex m_writeMutex;           // one writer of lines at a time
    std::unique_ptr<CPipedProgram> m_helper;
    std::thread m_reader;
    bool m_bRunning = false;           // the helper answered READY and its output is open
    unsigned long m_nHelperEnds = 0;   // how many helpers have ended
    long m_nextId = 0;
    std::chrono::milliseconds m_stopGrace{300};
    RelationshipFn m_relCalls;
    std::map<long, std::shared_ptr<CRunState>> m_runs;
    std::map<long, CTextIn> m_textsIn;  // by run; the reader thread's only
};
