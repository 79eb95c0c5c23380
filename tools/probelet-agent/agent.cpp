/*
 * Runs command strings in a safe Tcl interpreter and keeps business objects as text behind
 * handles. Callers on other threads hand their work to RunJob, which queues it and waits; the one
 * thread inside RunJobs carries it out. The interpreter, the handles and the pending text
 * therefore have no lock, while the job queue and the callback, which several threads touch, have
 * a mutex each. A text checked by SetString stays pending for later bo commands, and answers
 * travel back through Report. LoadDefinitions has to run before the commands that look up
 * collaborations or definitions.
 */
#include "agent.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <set>
#include <sstream>

#include "orb.h"

#ifdef PROBELET_AGENT_HAS_BODKIT
#include "bodkit.h"
#endif

namespace {

IdlProbeletStubs::ITclException TclError(const std::string& text) {
    return IdlProbeletStubs::ITclException(text.c_str(), TCL_ERROR);
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    // A non-blank character exists here, so the second search cannot fail. For "  ab " the first
    // is at 2 and the last at 3, which gives a length of 2.
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Returns a copy, because the string from Tcl_GetString belongs to the Tcl object and may go away
// with it.
std::string Arg(Tcl_Obj* obj) { return Tcl_GetString(obj); }

// The usage text in ResponseCmd repeats these words, so change both together.
const std::set<std::string> kStatuses = {"succeed",  "fail",     "multiple",
                                         "retrievecontentfail", "notfound", "noneed"};

}  // namespace

CAgent::CAgent() {
    // Tcl ties an interpreter to the thread that creates it, so the agent must be built on the
    // thread that later calls RunJobs.
    m_interp = Tcl_CreateInterp();
    // Only the agent's own commands and Tcl's safe core: no files, sockets or processes.
    Tcl_MakeSafe(m_interp);
    // The handlers are static and get the agent back from this pointer, so it has to stay at one
    // address while the interpreter lives.
    Tcl_CreateObjCommand(m_interp, "bo", BoCmd, this, nullptr);
    Tcl_CreateObjCommand(m_interp, "event", EventCmd, this, nullptr);
    Tcl_CreateObjCommand(m_interp, "collab", CollabCmd, this, nullptr);
    Tcl_CreateObjCommand(m_interp, "response", ResponseCmd, this, nullptr);
    Tcl_CreateObjCommand(m_interp, "request", RequestCmd, this, nullptr);
    Tcl_CreateObjCommand(m_interp, "mode", ModeCmd, this, nullptr);
    // Tcl_MakeSafe hides Tcl's own exit by name. Created before that call, this command would be
    // hidden as well.
    Tcl_CreateObjCommand(m_interp, "exit", ExitCmd, this, nullptr);
    // This only switches time checking on; Execute sets the moment before each command.
    Tcl_LimitTypeSet(m_interp, TCL_LIMIT_TIME);
}

CAgent::~CAgent() { Tcl_DeleteInterp(m_interp); }

// Earlier definitions and collaborations stay stored when a later line fails, so after false the
// agent holds a partial set and should not be put to work.
bool CAgent::LoadDefinitions(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the definitions file " + path;
        return false;
    }
    std::string line, block, blockName;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string t = Trim(line);
        // An empty blockName means that the reader is between blocks. Inside a block, blank lines
        // and lines starting with '#' are part of the specification and are kept untrimmed.
        if (blockName.empty()) {
            if (t.empty() || t[0] == '#')
                continue;
            if (t.rfind("Collaborations:", 0) == 0) {
                std::istringstream words(t.substr(15));
                for (std::string w; words >> w;)
                    m_collabs.push_back(w);
            } else if (t.rfind("StartBusObjSpec:", 0) == 0 && t.back() == '>') {
                // The prefix has 16 characters and the closing '>' is one more, so the subtraction
                // cannot wrap. "StartBusObjSpec:Customer>" has 25 characters, leaving 8 for the
                // name.
                blockName = t.substr(16, t.size() - 17);
                block = line + "\n";
            } else {
                error = path + ":" + std::to_string(lineNo) + ": unexpected line";
                return false;
            }
            continue;
        }
        block += line + "\n";
        // The name must match the opening line; an end line with another name is taken as content.
        if (t == "EndBusObjSpec:" + blockName + ">") {
#ifdef PROBELET_AGENT_HAS_BODKIT
            StringMessage message(wxString::FromUTF8(block));
            auto spec = std::make_unique<BusObjSpec>(message);
            // A failed parse shows itself as a specification without a name.
            if (spec->getName().empty()) {
                error = path + ": definition " + blockName + ": " +
                        spec->getParseError().utf8_string();
                return false;
            }
            // The create branch of BoCmd finds definitions in this directory, not in
            // m_definitions.
            getTheBusObjSpecDirectory().insert(std::move(spec));
#endif
            m_definitions.push_back({blockName, block});
            blockName.clear();
        }
    }
    if (!blockName.empty()) {
        error = path + ": definition " + blockName + " is not closed";
        return false;
    }
    return true;
}

std::string CAgent::CollabNames() const {
    std::string out;
    for (const auto& c : m_collabs)
        out += (out.empty() ? "" : " ") + c;
    return out;
}

void CAgent::SetCallback(IdlProbeletStubs::IResponseCallback_ptr callback) {
    std::lock_guard lock(m_cbMutex);
    // The duplicate gives the agent its own reference, and the assignment releases the previous
    // one.
    m_callback = IdlProbeletStubs::IResponseCallback::_duplicate(callback);
}

std::string CAgent::Report(
    const std::function<void(IdlProbeletStubs::IResponseCallback_ptr)>& call) {
    IdlProbeletStubs::IResponseCallback_var cb;
    {
        std::lock_guard lock(m_cbMutex);
        // Takes a reference of its own under the lock and makes the call after releasing it, so a
        // slow answer does not block SetCallback.
        cb = IdlProbeletStubs::IResponseCallback::_duplicate(m_callback);
    }
    if (CORBA::is_nil(cb))
        return "Probelet cannot be reached";
    try {
        call(cb);
        return {};
    } catch (const CORBA::SystemException& e) {
        // An oversized message also arrives as a system exception, so it is picked out before the
        // general case, which would wrongly report Probelet as gone.
        if (probelet::IsMessageTooLarge(e))
            return "the answer is larger than the message limit of " +
                   std::to_string(probelet::GetOrbSettings().maxMessageBytes) +
                   " bytes and was not sent";
        return "Probelet cannot be reached";
    } catch (const CORBA::Exception&) {
        return "Probelet cannot be reached";
    }
}

int CAgent::ReportError(const std::string& why) { return why.empty() ? TCL_OK : Error(why); }

// Jobs ----------------------------------------------------------------------------------------

void CAgent::RunJob(const std::function<void()>& job) {
    // std::function needs a copyable closure and a promise can only be moved, hence the shared
    // pointer. Never call this from the Tcl thread: it would wait for a job that only it can run.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> result = done->get_future();
    {
        std::lock_guard lock(m_jobMutex);
        // Once stopped, no loop may be left to run a new job and the wait would not end.
        // COMPLETED_NO tells the remote caller that nothing was done.
        if (m_stop)
            throw CORBA::TRANSIENT(0, CORBA::COMPLETED_NO);
        m_jobs.push_back([job, done] {
            try {
                job();
                done->set_value();
            } catch (...) {
                done->set_exception(std::current_exception());
            }
        });
    }
    m_jobReady.notify_one();
    // Holds the caller until the job has ended, which keeps alive the locals its lambda captured
    // by reference, and rethrows the job's exception here.
    result.get();
}

void CAgent::RunJobs() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_jobMutex);
            m_jobReady.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            // The queue can be empty here only after Stop, so jobs queued before Stop still run
            // and their callers get an answer.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Runs without the lock, so others can queue meanwhile. The wrapper from RunJob catches
        // what the job throws, so the loop goes on.
        job();
    }
}

void CAgent::Stop() {
    {
        std::lock_guard lock(m_jobMutex);
        // Set under the mutex, so that RunJobs cannot miss the change between testing its
        // condition and going to sleep.
        m_stop = true;
    }
    m_jobReady.notify_all();
}

// Objects -------------------------------------------------------------------------------------

std::string CAgent::CheckObject(const std::string& text, const char* what) {
#ifdef PROBELET_AGENT_HAS_BODKIT
    wxString why;
    std::unique_ptr<BusinessObject> object = BusinessObject::fromUtf8(text, &why);
    std::string out;
    // Writing the parsed object out again yields the normalised text, and an object that cannot be
    // written is refused like one that cannot be read.
    if (!object || !object->toUtf8(out, &why))
        throw TclError(std::string("The ") + what + " is not a business object: " +
                       why.utf8_string());
    return out;
#else
    // Without the object library this is only a search for the marker, and the text is returned as
    // it came.
    if (text.find("StartBO:") == std::string::npos)
        throw TclError(std::string("The ") + what + " is not a business object");
    return text;
#endif
}

void CAgent::SetString(const std::string& text) {
    // CheckObject throws before anything is assigned, so a refused text leaves the previous
    // pending one in place.
    m_pendingText = CheckObject(text, "text");
    m_hasPending = true;
}

std::string CAgent::BOFromFile(const std::string& fileText) { return CheckObject(fileText, "file"); }

std::string CAgent::FileFromBO(const std::string& objectText) {
    return CheckObject(objectText, "object");
}

std::string CAgent::NewHandle(std::string text) {
    // The first handle is "bo1", and the counter only rises, so new objects do not take over older
    // handles.
    const std::string handle = "bo" + std::to_string(m_nextHandle++);
    m_objects[handle] = std::move(text);
    return handle;
}

const std::string* CAgent::Object(Tcl_Obj* handle) {
    auto it = m_objects.find(Arg(handle));
    if (it == m_objects.end()) {
        Error("\"" + Arg(handle) + "\" is not a business object");
        return nullptr;
    }
    // Later insertions into a std::map do not move its entries, so they leave this pointer valid.
    return &it->second;
}

// Returns TCL_ERROR so that a handler can set the message and leave in one statement.
int CAgent::Error(const std::string& text) {
    Tcl_SetObjResult(m_interp, Tcl_NewStringObj(text.c_str(), -1));
    return TCL_ERROR;
}

// Commands ------------------------------------------------------------------------------------

void CAgent::Execute(const std::string& command) {
    // The limit runs from now; setting it also lifts a limit that an earlier command reached.
    Tcl_Time until;
    Tcl_GetTime(&until);
    const long long ms = m_timeLimit.count();
    // Tcl takes an absolute end time, so the limit is added to the current time.
    until.sec += static_cast<long>(ms / 1000);
    until.usec += static_cast<long>(ms % 1000) * 1000;
    // Both parts are below one second, so one carry is enough. With 1500 ms from 10 s and 700000
    // us, the sum is 11 s and 1200000 us, which becomes 12 s and 200000 us.
    if (until.usec >= 1000000) {
        until.sec += 1;
        until.usec -= 1000000;
    }
    Tcl_LimitSetTime(m_interp, &until);
    // Evaluated at global level, so a handle that one command string stores in a variable can be
    // used by the next.
    if (Tcl_EvalEx(m_interp, command.c_str(), -1, TCL_EVAL_GLOBAL) == TCL_OK)
        return;
    if (Tcl_LimitExceeded(m_interp)) {
        char seconds[32];
        // "%g" drops needless zeros: 20000 ms reads "20" and 1500 ms reads "1.5".
        std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(ms) / 1000);
        throw TclError(std::string("Tcl ERROR: the command ran longer than ") + seconds +
                       " seconds and was stopped");
    }
    throw TclError(std::string("Tcl ERROR: ") + Tcl_GetStringResult(m_interp));
}

int CAgent::BoCmd(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
    auto* a = static_cast<CAgent*>(cd);
    const std::string sub = objc > 1 ? Arg(objv[1]) : "";
    if (sub == "createBO" && objc == 2) {
        if (!a->m_hasPending)
            return a->Error("no business object was handed over");
        // The pending text is not used up, so a second createBO makes another object from it under
        // a new handle.
        Tcl_SetObjResult(a->m_interp, Tcl_NewStringObj(a->NewHandle(a->m_pendingText).c_str(), -1));
        return TCL_OK;
    }
    if (sub == "setResponse" && objc == 2) {
        if (!a->m_hasPending)
            return a->Error("no business object was handed over");
        a->m_responseText = a->m_pendingText;
        return TCL_OK;
    }
    if (sub == "text" && objc == 3) {
        const std::string* text = a->Object(objv[2]);
        if (!text)
            return TCL_ERROR;
        Tcl_SetObjResult(a->m_interp, Tcl_NewStringObj(text->c_str(), -1));
        return TCL_OK;
    }
    // Attribute and value come as a pair; five words fall through to the usage message.
    if (sub == "create" && (objc == 4 || objc == 6)) {
#ifdef PROBELET_AGENT_HAS_BODKIT
        const wxString type = wxString::FromUTF8(Arg(objv[2]));
        BusObjSpecDirectory& directory = getTheBusObjSpecDirectory();
        BusObjSpec* spec = directory.find(type);
        if (!spec)
            return a->Error("no definition " + Arg(objv[2]));
        BusinessObject object(directory.share(spec));
        // Defaults go in first, so that the attribute given on the command line replaces its
        // default.
        object.setDefaultAttrValues();
        object.setVerb(wxString::FromUTF8(Arg(objv[3])));
        if (objc == 6 && !object.setAttrValue(wxString::FromUTF8(Arg(objv[4])),
                                              wxString::FromUTF8(Arg(objv[5]))))
            return a->Error(Arg(objv[2]) + " has no simple attribute " + Arg(objv[4]));
        wxString text, why;
        if (!object.toText(text, &why))
            return a->Error(why.utf8_string());
        Tcl_SetObjResult(a->m_interp,
                         Tcl_NewStringObj(a->NewHandle(text.utf8_string()).c_str(), -1));
        return TCL_OK;
#else
        return a->Error("bo create needs the business-object definitions");
#endif
    }
    return a->Error("usage: bo createBO | bo setResponse | bo text handle | "
                    "bo create definition verb ?attribute value?");
}

int CAgent::EventCmd(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
    auto* a = static_cast<CAgent*>(cd);
    if (objc != 3 || Arg(objv[1]) != "trigger")
        return a->Error("usage: event trigger object");
    if (!a->Object(objv[2]))
        return TCL_ERROR;
    ++a->m_eventsSent;
    // The result is the running count, 2 after the second event; only the handle is checked, and
    // nothing goes to the callback.
    Tcl_SetObjResult(a->m_interp, Tcl_NewIntObj(static_cast<int>(a->m_eventsSent)));
    return TCL_OK;
}

int CAgent::CollabCmd(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
    auto* a = static_cast<CAgent*>(cd);
    if (objc != 4 || Arg(objv[1]) != "call")
        return a->Error("usage: collab call collaboration object");
    const std::string name = Arg(objv[2]);
    if (std::find(a->m_collabs.begin(), a->m_collabs.end(), name) == a->m_collabs.end())
        return a->Error("no collaboration \"" + name + "\"");
    const std::string* text = a->Object(objv[3]);
    if (!text)
        return TCL_ERROR;
    // The stand-in collaboration answers with the object it was given.
    const std::string answer = *text;
    // The answer is delivered before the command returns, and a failed delivery becomes the
    // command's Tcl error.
    return a->ReportError(a->Report([&](auto cb) { cb->IResponseRecvd(answer.c_str()); }));
}

int CAgent::ResponseCmd(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
    auto* a = static_cast<CAgent*>(cd);
    if (objc != 2 || !kStatuses.count(Arg(objv[1])))
        return a->Error("usage: response succeed|fail|multiple|retrievecontentfail|notfound|noneed");
    if (!a->m_requestPending)
        return a->Error("no request is waiting for a response");
    a->m_requestPending = false;
    // The status word is checked but not passed on; Probelet only gets the state 0. A failed
    // report does not fail the command, unlike in CollabCmd.
    a->Report([](auto cb) { cb->ISetState(0); });
    return TCL_OK;
}

int CAgent::RequestCmd(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
    auto* a = static_cast<CAgent*>(cd);
    const std::string sub = objc > 1 ? Arg(objv[1]) : "";
    if (sub == "accept" && objc == 2) {
        // Accepting leaves the flag set, because ResponseCmd needs it and clears it.
        if (!a->m_requestPending)
            return a->Error("no request is waiting");
        return TCL_OK;
    }
    // The stand-in's server: "request send object" delivers a request from the server, "request
    // error text" an error report.
    if (sub == "send" && objc == 3) {
        const std::string* text = a->Object(objv[2]);
        if (!text)
            return TCL_ERROR;
        const std::string request = *text;
        a->m_requestPending = true;
        // The Tcl thread stays in these calls until Probelet returns, so a command that Probelet
        // sends meanwhile waits in the queue.
        return a->ReportError(a->Report([&](auto cb) {
            cb->ISetState(1);
            cb->IResponseRecvd(request.c_str());
        }));
    }
    if (sub == "error" && objc == 3) {
        const std::string report = "#" + Arg(objv[2]);
        return a->ReportError(a->Report([&](auto cb) { cb->IResponseRecvd(report.c_str()); }));
    }
    return a->Error("usage: request accept | request send object | request error text");
}

int CAgent::ModeCmd(ClientData cd, Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
    auto* a = static_cast<CAgent*>(cd);
    int mode = 0;
    // The null interpreter keeps Tcl's own conversion message out, so the usage text is the one
    // reported.
    if (objc != 3 || Arg(objv[1]) != "sync" ||
        Tcl_GetIntFromObj(nullptr, objv[2], &mode) != TCL_OK)
        return a->Error("usage: mode sync 0|1");
    a->m_syncMode = mode;
    return TCL_OK;
}

int CAgent::ExitCmd(ClientData cd, Tcl_Interp*, int, Tcl_Obj* const[]) {
    auto* a = static_cast<CAgent*>(cd);
    // Ends without answering: the caller sees the connection close.
    if (a->m_onExit)
        a->m_onExit();
    // _Exit runs no destructors and need not flush streams, so buffered output is written here,
    // and other cleanup has to happen in m_onExit.
    std::fflush(nullptr);
    std::_Exit(0);
}
