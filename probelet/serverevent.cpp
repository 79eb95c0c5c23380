/*
 * Starts the connector agent, binds to it over CORBA and carries the program's calls to it.
 * CreateCallback puts up the servant through which the agent reports itself; ConnectAgent then
 * launches the start file, and a detached thread watches for that report. The report leads to
 * BindAgent, which looks up the agent's two objects, loads the definitions and sets the send mode.
 * Later calls take their own reference to one of these objects, run through CallAgent and turn
 * CORBA exceptions into messages. Several threads come through here, so the profile is guarded by
 * m_mutex and the two references by g_refsMutex.
 */
#include "serverevent.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/msgdlg.h>
#include <wx/stdpaths.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include "kitbag.h"
#include "namedirectory.h"
#include "orb.h"
#include "passwordguard.h"
#include "probeletdoc.h"
#include "responsecallback.h"
#include "tclcommand.h"
#include "workerwait.h"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace {

// Guards the two references below, which are shared by the whole program. It is held just long
// enough to copy or replace them, not during a remote call, so a slow agent does not block a
// thread that wants a reference.
std::mutex g_refsMutex;
IdlProbeletStubs::TclImpl_var g_tcl;
IdlProbeletStubs::TclListImpl_var g_list;
// Zero means that no limit was set here and the ORB settings decide.
std::atomic<unsigned> g_callTimeoutMs{0};

unsigned CallTimeout() {
    unsigned ms = g_callTimeoutMs.load();
    return ms ? ms : probelet::GetOrbSettings().callTimeoutMs;
}

std::string Utf8(const wxString& s) { return s.utf8_string(); }

// Makes a call to the agent off the UI thread; while it waits the windows paint, size themselves
// and take the user's input, whose handlers refuse what would reach the document or the agent
// (CWorkerWait::IsTakingInput). The agent's upcalls reach the document once the call has ended.
// What the call throws is thrown here. Called from another thread (the binding answers the
// agent's report on an ORB thread, Accept Request and Batch Send run on workers) it calls there.
void CallAgent(const std::function<void()>& call) {
    if (!wxIsMainThread()) {
        call();
        return;
    }
    // The callers' lambdas hold references to local variables, so this must not return before the
    // call has ended.
    CWorkerWait::RunSilent(call, std::chrono::milliseconds(25), CWorkerWait::Input::Taken);
}

// The text of an ITclException that the user sees: what follows "ERROR" and the character after
// it, when "ERROR" comes after other text; otherwise the whole text.
wxString TclErrorText(const IdlProbeletStubs::ITclException& e) {
    wxString text = wxString::FromUTF8(e.errorText.in());
    const int p = text.Find("ERROR");
    // Six is the length of "ERROR" plus one character. For "Tcl ERROR: bad" the length is 14 and p
    // is 4, which leaves 4 characters, " bad". When nothing follows, rest is 0 or less and the
    // whole text is kept.
    const long rest = static_cast<long>(text.length()) - p - 6;
    // Find gives -1 when there is no "ERROR" and 0 when the text begins with it; both keep the
    // whole text.
    if (p > 0 && rest > 0)
        return text.Right(rest);
    return text;
}

}  // namespace

// Fills in a usable profile from the settings before the profile file is read; ReadProfiles
// replaces it through SetProfile. The document is still being built here, so its pointer is stored
// and not used.
CServerEvent::CServerEvent(CProbeletDoc* doc) : m_doc(doc) {
    CZMUtilWinRegistry settings("Probelet", "Settings");
    m_server = settings.GetString("DefaultServer", "Vostrel");
    // The default password setting ships empty; it may hold the protected form.
    m_password = ProbeletPassword::Reveal(settings.GetString("DefaultPassword", ""));
    m_connector = "Pgavqteg7Fclthoieu";
    wxString env;
    // An unset variable leaves env empty, and the folder is then derived from the program's own
    // path.
    wxGetEnv("VOSTREL", &env);
    m_productFolder = ProductFolderFrom(env, wxStandardPaths::Get().GetExecutablePath());
    m_configPath = m_productFolder.empty() ? wxString() : m_productFolder + "/MeshportSystem.cfg";
}

CServerEvent::~CServerEvent() = default;

wxString CServerEvent::ProductFolderFrom(const wxString& vostrelEnv, const wxString& programPath) {
    if (!vostrelEnv.empty())
        return vostrelEnv;
    wxString path = programPath.Left(500);
    // Takes off the program name and two folders: "/opt/a/b/c/prog" becomes "/opt/a/b/c",
    // "/opt/a/b" and at last "/opt/a". A path with fewer than three slashes gives an empty folder,
    // as "/bin/prog" does.
    for (int i = 0; i < 3; ++i) {
        const int slash = path.Find('/', true);
        if (slash == wxNOT_FOUND)
            return {};
        path.Truncate(slash);
    }
    return path;
}

void CServerEvent::SetProfile(const wxString& server, const wxString& password,
                              const wxString& connector, const wxString& configPath) {
    // The four values change under one lock, so GetProfile on another thread can't return the
    // server of one profile with the password of another.
    std::lock_guard lock(m_mutex);
    m_server = server;
    m_password = password;
    m_connector = connector;
    m_configPath = configPath;
}

CServerEvent::Profile CServerEvent::GetProfile() const {
    // Code that needs several fields should take one such copy instead of calling the single
    // getters in turn, between which the profile may change.
    std::lock_guard lock(m_mutex);
    return {m_server, m_password, m_connector, m_configPath};
}

wxString CServerEvent::GetServer() const {
    std::lock_guard lock(m_mutex);
    return m_server;
}

wxString CServerEvent::GetConnector() const {
    std::lock_guard lock(m_mutex);
    return m_connector;
}

wxString CServerEvent::GetProfilePath() const {
    // An empty path stands for an unknown product folder. ReadProfiles then loads nothing and
    // WriteProfiles reports a failure.
    return m_productFolder.empty() ? wxString() : m_productFolder + "/profile.prf";
}

wxString CServerEvent::GetRunFolder() const {
    return m_productFolder.empty() ? wxString() : m_productFolder + "/run";
}

// BindAgent puts the limit on the references it obtains, so a new value counts from the next bind;
// references already bound keep theirs. Zero goes back to the ORB settings.
void CServerEvent::SetCallTimeout(unsigned ms) { g_callTimeoutMs = ms; }

// The caller owns the returned reference and should hold it in a _var. It stays usable when
// another thread binds again, and it is nil before the first bind.
IdlProbeletStubs::TclImpl_ptr CServerEvent::GetTclImpl() {
    std::lock_guard lock(g_refsMutex);
    return IdlProbeletStubs::TclImpl::_duplicate(g_tcl.in());
}

IdlProbeletStubs::TclListImpl_ptr CServerEvent::GetTclListImpl() {
    std::lock_guard lock(g_refsMutex);
    return IdlProbeletStubs::TclListImpl::_duplicate(g_list.in());
}

// Without a document the message is dropped. May be called on a worker or ORB thread, since
// ShowMessage passes the text on.
void CServerEvent::Report(const wxString& text, long icon) {
    if (m_doc)
        m_doc->ShowMessage(text, icon);
}

void CServerEvent::Log(const wxString& text) {
    if (m_doc)
        m_doc->AddLogText(text);
}

// False without a document, so code that has seen true may use m_doc unchecked, as Disconnect
// does.
bool CServerEvent::ConnectorStarted() const { return m_doc && m_doc->IsConnectorStarted(); }

// Must succeed before the agent is started, or the agent finds no object to report to. True means
// that the servant was created; it is activated and published on its own thread, which WaitActive
// waits for.
bool CServerEvent::CreateCallback() {
    const Profile p = GetProfile();
    // Joined without a separator: server "Vostrel" and connector "Abc" give "VostrelAbc". The name
    // must be a plain one because it can become a file entry in the run folder.
    const wxString name = p.m_server + p.m_connector;
    if (!probelet::IsPlainName(Utf8(name)) || GetRunFolder().empty()) {
        Report("The server and connector names cannot name the connector: they must not be empty "
               "or hold \"/\", \"\\\" or \"..\"",
               wxICON_EXCLAMATION);
        return false;
    }
    std::string why;
    // Checked before the servant exists, because its thread ends without a message when publishing
    // fails.
    if (!probelet::CNameDirectory(Utf8(GetRunFolder())).CheckFolder(&why)) {
        Report(wxString::FromUTF8(why), wxICON_ERROR);
        return false;
    }
    // The servant belongs to the list in responsecallback.cpp, which deletes it at ORB shutdown;
    // m_servant must not be deleted here. Until SetDocument has run, its upcalls find no link and
    // do nothing.
    m_servant = CResponseCallback::Create(name, GetRunFolder());
    if (m_doc)
        m_servant->SetDocument(m_doc);
    return true;
}

// The empty text clears the log of the last connection. This returns once the start file has been
// launched; binding follows when the agent reports itself.
void CServerEvent::ConnectAgent() {
    Log("");
    Log("\nBinding to the Agent.....");
    StartAgent();
}

// True means that the process was launched, not that the agent is up. The checks go from folder to
// file to permission so that the user is told the first thing that is missing.
bool CServerEvent::StartAgent() {
    const Profile p = GetProfile();
    const wxString binFolder = m_productFolder + "/bin";
    const wxString startFile = binFolder + "/ProbeletCmd.bat";
    auto fail = [&](const wxString& text) {
        Report(text, wxICON_ERROR);
        // Clears the log so that the "Binding" line does not remain after a failed start.
        Log("");
        return false;
    };
    struct stat st {};
    if (m_productFolder.empty() || stat(Utf8(binFolder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail("The agent bat file path was not found\n cannot start the agent");
    if (stat(Utf8(startFile).c_str(), &st) != 0)
        return fail("The agent bat file was not found\n cannot start the agent");
    if (!S_ISREG(st.st_mode) || access(Utf8(startFile).c_str(), X_OK) != 0)
        return fail("The agent bat file is not executable\n cannot start the agent");

    // The arguments in the start file's order; the password travels in the environment and its
    // place holds an empty argument.
    std::vector<std::string> args = {Utf8(startFile), Utf8(p.m_server), Utf8(p.m_connector),
                                     Utf8(m_productFolder), "", Utf8(p.m_configPath)};
    // The pointers lead into the strings of args, which must not be changed or destroyed before
    // posix_spawn has returned.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    // Leaves out an inherited password so that the child finds one value for the name. The 17
    // characters include the "=", so a variable such as VOSTREL_PASSWORD2 is still passed on.
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "VOSTREL_PASSWORD=", 17) != 0)
            envStore.emplace_back(*e);
    // Must stay the last entry, because the wipe after the launch goes by envStore.back().
    envStore.push_back("VOSTREL_PASSWORD=" + Utf8(p.m_password));
    std::vector<char*> envp;
    // The pointers are taken after the last entry was added; a growing vector would move the
    // strings and leave earlier pointers dangling.
    for (auto& e : envStore)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // no ORB socket reaches the agent
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child the leader of a new process group, so a Ctrl+C typed in the terminal
    // for Probelet's group does not end the agent as well.
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    // Returns the error number itself, so the cases below look at rc and not at errno.
    const int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy of the environment by now, so the password in this one is
    // overwritten before its memory is freed.
    std::fill(envStore.back().begin(), envStore.back().end(), '\0');
    if (rc != 0) {
        switch (rc) {
        case ENOMEM:
        case EAGAIN:
            return fail("Memory or Resources not available\n cannot start the agent");
        case ENOENT:
            return fail("The agent bat file was not found\n cannot start the agent");
        // A script without a "#!" line is one way to get here.
        case ENOEXEC:
            return fail("The agent bat file has a bad format\n cannot start the agent");
        case EACCES:
            return fail("The agent bat file is not executable\n cannot start the agent");
        default:
            return fail(wxString::Format("The agent bat file could not be run (%s)\n cannot start "
                                         "the agent",
                                         wxString::FromUTF8(std::strerror(rc))));
        }
    }
    m_agentPid = pid;
    WatchAgent(pid);
    return true;
}

// Waits for the agent to report itself: a start file or agent that fails before it reports, or
// that does not report in time, is told to the user. Reaps the agent's process when it ends.
void CServerEvent::WatchAgent(pid_t pid) {
    // The watcher speaks to the user through the document's link, so without a document there is
    // none.
    if (!m_doc)
        return;
    // The thread is detached and may outlive this object and the document. It therefore gets
    // copies and a share of the link, and must not capture this.
    std::shared_ptr<CDocLink> link = m_doc->Link();
    // IConnectorStarted raises this counter. Comparing it with its value at the start keeps
    // reports of earlier connections from counting: with 2 at the start, a 3 means that this agent
    // has reported.
    const unsigned reportsAtStart = link->m_reports.load();
    const unsigned timeoutMs = m_startTimeoutMs;
    std::thread([link, pid, reportsAtStart, timeoutMs] {
        using Clock = std::chrono::steady_clock;
        // The steady clock is not moved by changes to the system time.
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        auto reported = [&] { return link->m_reports.load() != reportsAtStart; };
        auto report = [&](const wxString& text) {
            link->Post([text](CProbeletDoc& doc) {
                doc.ShowMessage(text, wxICON_ERROR);
                doc.AddLogText("\nCan't Locate Connector");
            });
        };
        int status = 0;
        while (!reported()) {
            // With WNOHANG the result is 0 while the process runs, which lets the loop also watch
            // the counter and the deadline.
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                // Looks at the counter again because the report may have come in after the loop's
                // own test.
                if (!reported() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
                    report("The agent ended before it reported itself\n cannot start the agent");
                return;
            }
            // There is no such child to wait for any more.
            if (done < 0)
                return;
            if (Clock::now() >= deadline) {
                // Rounds up to whole seconds: 1500 ms gives 2499 / 1000, shown as 2.
                report(wxString::Format("The agent did not report itself within %u seconds\n "
                                        "cannot start the agent",
                                        (timeoutMs + 999) / 1000));
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // After a report or a timeout the thread blocks here until the process ends, so that it
        // does not remain a zombie. A timeout does not stop the process.
        waitpid(pid, &status, 0);
    }).detach();
}

// Runs on an ORB thread inside the agent's own report, while the agent waits for the answer. What
// concerns the document is therefore posted instead of done here.
void CServerEvent::BindAgent() {
    const Profile p = GetProfile();
    const wxString connector = p.m_connector;
    probelet::CNameDirectory directory(Utf8(GetRunFolder()));
    IdlProbeletStubs::TclImpl_var tcl;
    IdlProbeletStubs::TclListImpl_var list;
    try {
        CORBA::ORB_ptr orb = probelet::GetOrb();
        // With server "Vostrel" and connector "Abc" the two names are "TclVostrelAbcAgent" and
        // "SubVostrelAbcAgent".
        CORBA::Object_var obj =
            directory.Resolve(Utf8("Tcl" + p.m_server + connector + "Agent"), orb, CallTimeout());
        tcl = IdlProbeletStubs::TclImpl::_narrow(obj);
        // _narrow gives nil when the object has another interface. Throwing here sends that case
        // through the same message as a failed lookup.
        if (CORBA::is_nil(tcl))
            throw CORBA::INV_OBJREF(0, CORBA::COMPLETED_NO);
        obj = directory.Resolve(Utf8("Sub" + p.m_server + connector + "Agent"), orb, CallTimeout());
        list = IdlProbeletStubs::TclListImpl::_narrow(obj);
        if (CORBA::is_nil(list))
            throw CORBA::INV_OBJREF(0, CORBA::COMPLETED_NO);
        // The limit belongs to the reference, so it also holds for the duplicates that later calls
        // take.
        omniORB::setClientCallTimeout(tcl, CallTimeout());
        omniORB::setClientCallTimeout(list, CallTimeout());
    } catch (const CORBA::SystemException& e) {
        Report(wxString::FromUTF8(e._name()) + "Can't locate the connector " + connector +
                   "'.\r\n\r\n",
               wxICON_ERROR);
        Log("\nCan't Locate Connector");
        return;
    }
    {
        // The shared references are replaced after both lookups have succeeded; a failed bind
        // leaves the former ones in place.
        std::lock_guard lock(g_refsMutex);
        // The static initializer registers the shutdown function once, however often the agent is
        // bound. That function takes g_refsMutex, which is held here, so AtOrbShutdown must store
        // it and not run it at once.
        static const bool releaseAtShutdown = [] {
            probelet::AtOrbShutdown([] {
                std::lock_guard lock(g_refsMutex);
                g_tcl = IdlProbeletStubs::TclImpl::_nil();
                g_list = IdlProbeletStubs::TclListImpl::_nil();
            });
            return true;
        }();
        (void)releaseAtShutdown;
        // Duplicated because the local variables release their own references when this function
        // ends.
        g_tcl = IdlProbeletStubs::TclImpl::_duplicate(tcl);
        g_list = IdlProbeletStubs::TclListImpl::_duplicate(list);
    }
    Log("\nGetting the supported BOs....");
    if (!CORBA::is_nil(list)) {
        std::vector<CDefinition> definitions;
        // From here on the calls stand outside the try block: a CORBA failure leaves this function
        // and becomes the agent's answer to its report.
        const CORBA::Long count = list->I_getCount();
        // The list holds pairs, a name at each even index and its specification after it. A count
        // of 5 gives two pairs, items 0 to 3, and the unpaired last item is not read.
        for (CORBA::Long k = 0; k < count / 2; ++k) {
            CORBA::String_var name = list->I_getItem(2 * k);
            CORBA::String_var spec = list->I_getItem(2 * k + 1);
            definitions.push_back({wxString::FromUTF8(name.in()), wxString::FromUTF8(spec.in())});
        }
        CORBA::String_var collabs = list->I_getCollabNames();
        const wxString collabNames = wxString::FromUTF8(collabs.in());
        if (m_doc)
            m_doc->Link()->Post([definitions = std::move(definitions),
                                 collabNames](CProbeletDoc& doc) mutable {
                // Runs on the user-interface thread, since it changes the directory and updates
                // the views. The lambda is mutable so that the vector can be moved on instead of
                // copied.
                doc.SetDefinitions(std::move(definitions), collabNames);
            });
    }
    Log("\nConnector is Ready");
    // Execute fetches the shared reference, so this must come after it has been stored.
    Execute(ProbeletTcl::ModeSync(0));
}

bool CServerEvent::Execute(const wxString& command) {
    // Cleared first and set again once the call has returned, so a command that ends in an
    // exception leaves it at 0.
    m_lastCommandOk = 0;
    IdlProbeletStubs::TclImpl_var tcl = GetTclImpl();
    try {
        // A missing reference is treated like an agent that no longer exists and goes through the
        // same handler.
        if (CORBA::is_nil(tcl))
            throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
        CallAgent([&] { tcl->IExecute(Utf8(command).c_str()); });
        m_lastCommandOk = 1;
        return true;
    } catch (const IdlProbeletStubs::ITclException& e) {
        // The agent was reached and the command itself failed, so the connection is not in
        // question.
        Report(TclErrorText(e), wxICON_EXCLAMATION);
    } catch (const CORBA::SystemException& e) {
        ReportCallFailure(e);
    }
    return false;
}

// The list object's counterpart of Execute: the same handling of a nil reference and of failures,
// but the agent's error text is shown whole and m_lastCommandOk is not touched. Results come back
// through what the lambda captured, and count when this returns true.
template <class Call>
bool CServerEvent::CallList(Call&& call) {
    IdlProbeletStubs::TclListImpl_var list = GetTclListImpl();
    try {
        if (CORBA::is_nil(list))
            throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
        CallAgent([&] { call(list.in()); });
        return true;
    } catch (const IdlProbeletStubs::ITclException& e) {
        Report(wxString::FromUTF8(e.errorText.in()), wxICON_ERROR);
    } catch (const CORBA::SystemException& e) {
        ReportCallFailure(e);
    }
    return false;
}

void CServerEvent::ReportCallFailure(const CORBA::SystemException& e) {
    // Before the agent is up, and after a disconnect, failed calls are not shown.
    if (!ConnectorStarted())
        return;
    // Tested first so that an oversized message is not taken for a lost connection further down.
    if (probelet::IsMessageTooLarge(e)) {
        Report("The call did not complete: a message to or from the connector was larger than "
               "the message limit (Probelet's is " +
                   SizeText(probelet::GetOrbSettings().maxMessageBytes) +
                   "). The connector is still up.",
               wxICON_ERROR);
        return;
    }
    // omniORB can report an expired limit as TRANSIENT with a minor code of its own, so both forms
    // are tested. A timed-out call skips the probe below, which could wait for the full limit once
    // more.
    const bool timedOut =
        CORBA::TIMEOUT::_downcast(&e) ||
        (CORBA::TRANSIENT::_downcast(&e) && e.minor() == omni::TRANSIENT_CallTimedout);
    if (!timedOut && (CORBA::COMM_FAILURE::_downcast(&e) || CORBA::TRANSIENT::_downcast(&e))) {
        // The connection failed: the agent has ended, or it closed the connection on a call it
        // would not take (a message over its own size limit) and still answers.
        if (AgentAnswers()) {
            Report("The call did not complete: the connector closed the connection, as it does "
                   "for a message over its size limit. The connector is still up.",
                   wxICON_ERROR);
            return;
        }
    }
    if (timedOut || CORBA::COMM_FAILURE::_downcast(&e) || CORBA::TRANSIENT::_downcast(&e) ||
        CORBA::OBJECT_NOT_EXIST::_downcast(&e)) {
        // Shows the message and leaves the started flag as it is; Disconnect is what resets it.
        Report("The connector has gone down", wxICON_INFORMATION);
        return;
    }
    // What remains are failures of a single call, such as a marshalling error, which don't show
    // that the agent is gone.
    Report(wxString::Format("The call did not complete (%s). The connector is still up.",
                            wxString::FromUTF8(e._name())),
           wxICON_ERROR);
}

bool CServerEvent::AgentAnswers() {
    IdlProbeletStubs::TclImpl_var tcl = GetTclImpl();
    bool answers = false;
    try {
        if (!CORBA::is_nil(tcl))
            CallAgent([&] { answers = !tcl->_non_existent(); });
    } catch (const CORBA::SystemException&) {
    }
    return answers;
}

wxString CServerEvent::SizeText(std::uint64_t bytes) {
    // 1572864 bytes are shown as "1.5 MB (1572864 bytes)". The cast makes the argument match %llu
    // where uint64_t is another type.
    return wxString::Format("%.1f MB (%llu bytes)", static_cast<double>(bytes) / (1024 * 1024),
                            static_cast<unsigned long long>(bytes));
}

bool CServerEvent::FitsOneMessage(const wxString& what, std::uint64_t bytes) {
    const std::uint64_t limit = probelet::GetOrbSettings().maxMessageBytes;
    // A size equal to the limit still passes. Callers ask before sending, so a refusal leaves the
    // agent untouched.
    if (bytes <= limit)
        return true;
    Report(what + " holds " + SizeText(bytes) + ", more than the " + SizeText(limit) +
               " that can be sent to the connector in one message. Nothing was sent.",
           wxICON_ERROR);
    return false;
}

bool CServerEvent::SetString(const wxString& text) {
    return SetStringUtf8(Utf8(text));
}

bool CServerEvent::SetStringUtf8(const std::string& text) {
    // Goes out as a C string, so the text ends at its first NUL byte.
    return CallList([&](IdlProbeletStubs::TclListImpl_ptr list) { list->I_setString(text.c_str()); });
}

bool CServerEvent::GetBOFromFile(const wxString& fileText, wxString& objectText) {
    std::string out;
    // On failure objectText keeps its former value; the user has already been told.
    if (!GetBOFromFileUtf8(Utf8(fileText), out))
        return false;
    objectText = wxString::FromUTF8(out.data(), out.size());
    return true;
}

bool CServerEvent::GetBOFromFileUtf8(const std::string& fileText, std::string& objectText) {
    return CallList([&](IdlProbeletStubs::TclListImpl_ptr list) {
        CORBA::String_var out = list->I_getBOFromFile(fileText.c_str());
        // Written on the thread that makes the call. The caller reads it after CallList has
        // returned, when that thread is done with it.
        objectText = out.in();
    });
}

bool CServerEvent::GetFileFromBO(const wxString& objectText, wxString& fileText) {
    return CallList([&](IdlProbeletStubs::TclListImpl_ptr list) {
        // The temporary UTF-8 string lives until the end of this statement, so its pointer holds
        // for the whole call.
        CORBA::String_var out = list->I_getFileFromBO(Utf8(objectText).c_str());
        fileText = wxString::FromUTF8(out.in());
    });
}

void CServerEvent::Disconnect() {
    if (!ConnectorStarted())
        return;
    // The definitions, instances and response go before the exit command is sent, so the windows
    // are emptied even if the agent then refuses to end.
    m_doc->ClearDefinitions();
    m_doc->DeleteInstances();
    m_doc->RemoveResponse();
    Log("\nDisconnecting ......");
    IdlProbeletStubs::TclImpl_var tcl = GetTclImpl();
    try {
        if (CORBA::is_nil(tcl))
            throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
        // An agent that obeys ends before it can answer, so the expected outcome is a system
        // exception and the handler below does the rest of the disconnect. A nil reference takes
        // the same path.
        CallAgent([&] { tcl->IExecute(Utf8(ProbeletTcl::Exit()).c_str()); });
    } catch (const CORBA::SystemException&) {
        // The agent has ended.
        Log("");
        Log("Disconnected");
        m_doc->SetConnectorStarted(false);
        // Just forgets the servant, which lives on until ORB shutdown.
        m_servant = nullptr;
    } catch (const IdlProbeletStubs::ITclException&) {
        // The agent refused to end: it is still up.
    }
}
