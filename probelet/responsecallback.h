#pragma once
// Probelet's servant of IResponseCallback: the agent reports through it that it is up, that a
// response arrived (or the server sent an error) and whether Probelet may send. Each servant has
// a thread that activates it under its name (server + connector) in the POA "Qv1_named_poa",
// publishes it in the name directory and runs the ORB's event loop; its entry goes when the
// servant does, at ORB shutdown (or when the process ends on a signal, see namedirectory.h). The
// upcalls arrive on ORB threads and reach the document only as functions handed to the
// user-interface thread.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <wx/string.h>

#include "IdlProbeletStubs.hh"

class CDocLink;
class CProbeletDoc;

class CResponseCallback : public POA_IdlProbeletStubs::IResponseCallback {
public:
    // A new servant, kept (and its thread running) until ShutdownOrb; the returned pointer stays
    // valid until then. `runFolder` is the name directory it publishes itself in.
    static CResponseCallback* Create(const wxString& objectName, const wxString& runFolder);

    ~CResponseCallback() override;
    CResponseCallback(const CResponseCallback&) = delete;
    CResponseCallback& operator=(const CResponseCallback&) = delete;

    void SetDocument(CProbeletDoc* doc);
    const wxString& GetObjectName() const { return m_objectName; }

    // Waits until the servant's thread has activated it (true) or ended (false).
    bool WaitActive(unsigned timeoutMs);

    // True once the thread of any servant runs the ORB's event loop.
    static bool IsCallbackRunning();

    void IResponseRecvd(const char* response) override;
    void IConnectorStarted() override;
    void ISetState(CORBA::Long state) override;

private:
    CResponseCallback(const wxString& objectName, const wxString& runFolder);
    void Run();
    std::shared_ptr<CDocLink> GetLink();

    wxString m_objectName;
    std::string m_runFolder;
    // Whether the servant's thread published a file entry (set before it reports Active).
    bool m_publishedInFolder = false;
    std::mutex m_mutex;
    std::shared_ptr<CDocLink> m_link;
    enum class State { Starting, Active, Ended } m_state = State::Starting;
    std::condition_variable m_stateChanged;
    std::thread m_thread;
};

// The text shown for an error report from the server (a response that begins with "#"): what
// follows its last ":", or the whole text when it holds none.
wxString ResponseErrorText(const wxString& response);
