#pragma once
// The stand-in connector agent: what Probelet needs of a connector agent and no more. It holds
// the supported business-object definitions and collaborations of a definitions file, runs the
// command strings that Probelet sends in a safe Tcl interpreter (no files, no processes), keeps
// business objects as Tcl handles, and reports responses and requests back to Probelet.
//
// Commands besides Tcl's safe core:
//   bo createBO                      a new object from the text last given by I_setString
//   bo create <definition> <verb> ?<attribute> <value>?   a new object with default values
//   bo setResponse                   the text last given becomes the response object
//   bo text <object>                 the object's text
//   event trigger <object>           sends the object as an event (counted)
//   collab call <collaboration> <object>   the collaboration answers with the object
//                                    (IResponseRecvd)
//   request send <object>            the stand-in server sends a request: ISetState(1), then
//                                    IResponseRecvd with the object
//   request error <text>             the server reports an error: IResponseRecvd("#" + text)
//   request accept                   accepts the waiting request
//   response <status>                answers the waiting request (succeed, fail, multiple,
//                                    retrievecontentfail, notfound, noneed): ISetState(0)
//   mode sync <0|1>
//   exit                             ends the agent without answering
// A refused command raises ITclException with "Tcl ERROR: " and Tcl's message. Each command
// string may run for a limited time (20 seconds unless set otherwise, less than Probelet waits
// for an answer); past it the command is stopped and refused with a message saying so, and the
// interpreter goes on with the next command.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <tcl.h>

#include "IdlProbeletStubs.hh"

class CAgent {
public:
    struct Definition {
        std::string name, specText;
    };

    static constexpr std::chrono::milliseconds DefaultTimeLimit{20000};

    CAgent();
    ~CAgent();
    CAgent(const CAgent&) = delete;
    CAgent& operator=(const CAgent&) = delete;

    // Reads the definitions file: "Collaborations:" lines with blank-separated names, and
    // specification blocks "StartBusObjSpec:<name>>" ... "EndBusObjSpec:<name>>". False, with the
    // reason, for a file that cannot be read or holds a broken block.
    bool LoadDefinitions(const std::string& path, std::string& error);
    const std::vector<Definition>& Definitions() const { return m_definitions; }
    std::string CollabNames() const;

    // Where responses and requests go.
    void SetCallback(IdlProbeletStubs::IResponseCallback_ptr callback);

    // How long one command string may run (positive).
    void SetTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

    // Work of the upcalls, run one at a time on the thread that runs RunJobs (the Tcl thread).
    void Execute(const std::string& command);      // ITclException on a Tcl error or past the limit
    void SetString(const std::string& text);       // ITclException for a text that is no object
    std::string BOFromFile(const std::string& fileText);
    std::string FileFromBO(const std::string& objectText);

    // Hands `job` to the Tcl thread and waits for it; its exception comes back to the caller.
    void RunJob(const std::function<void()>& job);
    // The Tcl thread's loop; returns when Stop is called.
    void RunJobs();
    void Stop();

    // Called before the process ends on "exit".
    std::function<void()> m_onExit;

private:
    static int BoCmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
    static int EventCmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
    static int CollabCmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
    static int ResponseCmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
    static int RequestCmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
    static int ModeCmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);
    static int ExitCmd(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]);

    int Error(const std::string& text);
    // The object text behind a handle; nullptr (and a Tcl error set) for an unknown handle.
    const std::string* Object(Tcl_Obj* handle);
    std::string NewHandle(std::string text);
    // Checks and normalises an object's text; throws ITclException for a text that is no object.
    std::string CheckObject(const std::string& text, const char* what);
    // Makes `call` on Probelet's callback; "" when it went, else why not (no Probelet to reach,
    // or a message over the message limit).
    std::string Report(const std::function<void(IdlProbeletStubs::IResponseCallback_ptr)>& call);
    // The Tcl error of a report that did not go; TCL_OK when it went.
    int ReportError(const std::string& why);

    Tcl_Interp* m_interp = nullptr;
    std::chrono::milliseconds m_timeLimit = DefaultTimeLimit;
    std::vector<Definition> m_definitions;
    std::vector<std::string> m_collabs;
    std::map<std::string, std::string> m_objects;  // handle -> object text
    unsigned m_nextHandle = 1;
    std::string m_pendingText;
    bool m_hasPending = false;
    bool m_requestPending = false;
    std::string m_responseText;
    int m_syncMode = 0;
    unsigned m_eventsSent = 0;

    std::mutex m_cbMutex;
    IdlProbeletStubs::IResponseCallback_var m_callback;

    std::mutex m_jobMutex;
    std::condition_variable m_jobReady;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
};
