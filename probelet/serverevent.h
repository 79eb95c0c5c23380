#pragma once
// The connection to the connector agent: the connection settings, the start of the agent through
// its start file, the binding of the agent's two objects by name, the supported definitions and
// collaborations, and the Tcl commands with their uniform error handling.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include <sys/types.h>

#include <string>

#include <wx/string.h>

#include "IdlProbeletStubs.hh"

class CProbeletDoc;
class CResponseCallback;

class CServerEvent {
public:
    explicit CServerEvent(CProbeletDoc* doc);
    virtual ~CServerEvent();
    CServerEvent(const CServerEvent&) = delete;
    CServerEvent& operator=(const CServerEvent&) = delete;

    struct Profile {
        wxString m_server, m_password, m_connector, m_configPath;
    };

    void SetDocument(CProbeletDoc* doc) { m_doc = doc; }
    void SetProfile(const wxString& server, const wxString& password, const wxString& connector,
                    const wxString& configPath);
    Profile GetProfile() const;

    wxString GetServer() const;
    wxString GetConnector() const;
    wxString GetProductFolder() const { return m_productFolder; }
    // product folder + "/profile.prf"; "" when there is no product folder.
    wxString GetProfilePath() const;
    // Where the agent and Probelet publish their objects: product folder + "/run".
    wxString GetRunFolder() const;

    // Creates a new callback servant named server + connector and makes it the current one. A
    // server or connector name that cannot name an object (a path separator, "..") or a run
    // folder that others could take over (CNameDirectory::CheckFolder) is refused with a message,
    // and no servant is made.
    bool CreateCallback();
    CResponseCallback* GetServant() const { return m_servant; }

    // Empties the log, logs "\nBinding to the Agent.....", starts the agent.
    void ConnectAgent();
    // Runs the start file with an argument vector (no shell), the password in VOSTREL_PASSWORD.
    // False, with a message and an emptied log, when it cannot be started.
    bool StartAgent();
    // The process id of the agent started last (0 when none).
    pid_t GetAgentPid() const { return m_agentPid; }

    // Binds the agent's objects and loads what it supports (an ORB thread, inside
    // IConnectorStarted). A CORBA failure after both binds is passed to the caller.
    void BindAgent();

    // Sends one Tcl command; true when the agent accepted it. Refusals and a lost agent are
    // reported with a message box.
    bool Execute(const wxString& command);
    bool LastCommandOk() const { return m_lastCommandOk.load() != 0; }

    // The agent's list service calls that other commands use, with the same reports: an
    // ITclException shows its text (error icon), a lost agent "The connector has gone down".
    bool SetString(const wxString& text);
    bool GetBOFromFile(const wxString& fileText, wxString& objectText);
    // The same in UTF-8, for objects of many MB: no wide copy of the text is made on the way.
    bool SetStringUtf8(const std::string& text);
    bool GetBOFromFileUtf8(const std::string& fileText, std::string& objectText);
    bool GetFileFromBO(const wxString& objectText, wxString& fileText);

    // True when a text of `bytes` bytes fits in one message to the agent (the ORB's limit,
    // OrbSettings::maxMessageBytes). Otherwise tells the user what `what` is, its size and the
    // limit, and returns false: nothing is sent.
    bool FitsOneMessage(const wxString& what, std::uint64_t bytes);
    // "2.5 MB (2621440 bytes)": a size as the messages give it.
    static wxString SizeText(std::uint64_t bytes);

    // The disconnect sequence (only while the connector has started).
    void Disconnect();

    // The product folder: `vostrelEnv` when not empty, else the program file's path with its last
    // three components removed, else "".
    static wxString ProductFolderFrom(const wxString& vostrelEnv, const wxString& programPath);

    // How long the agent may take to report itself after its start (default 60 s).
    void SetStartTimeout(unsigned ms) { m_startTimeoutMs = ms; }
    // The timeout of every call into the agent (default: the ORB's call timeout).
    static void SetCallTimeout(unsigned ms);

    // The process-wide references to the agent's objects (duplicated; nil before the first bind).
    static IdlProbeletStubs::TclImpl_ptr GetTclImpl();
    static IdlProbeletStubs::TclListImpl_ptr GetTclListImpl();

private:
    void Report(const wxString& text, long icon);
    void Log(const wxString& text);
    bool ConnectorStarted() const;
    void WatchAgent(pid_t pid);
    template <class Call> bool CallList(Call&& call);
    // Tells the user of a call that failed with `e`, once the connector has started: a message
    // over Probelet's size limit as such; a lost connection (COMM_FAILURE, TRANSIENT) after which
    // the agent still answers as the agent refusing the call, as it does for a message over its
    // own limit; an agent that is gone, does not answer in time (TIMEOUT) or has lost its object
    // as "The connector has gone down"; any other failure by its name.
    void ReportCallFailure(const CORBA::SystemException& e);
    // True when the agent's Tcl object answers (a call off the UI thread, as every call).
    bool AgentAnswers();

    CProbeletDoc* m_doc;
    mutable std::mutex m_mutex;  // the four profile values
    wxString m_server, m_password, m_connector, m_configPath;
    wxString m_productFolder;
    CResponseCallback* m_servant = nullptr;
    std::atomic<int> m_lastCommandOk{1};
    pid_t m_agentPid = 0;
    unsigned m_startTimeoutMs = 60000;
};
