#include "responsecallback.h"

#include <atomic>
#include <condition_variable>
#include <vector>

#include <wx/msgdlg.h>

#include "doclink.h"
#include "namedirectory.h"
#include "orb.h"
#include "probeletdoc.h"

namespace {

std::mutex g_poaMutex;
PortableServer::POA_var g_rootPoa;
PortableServer::POA_var g_namedPoa;
std::atomic<bool> g_callbackRunning{false};

std::mutex g_servantsMutex;
std::vector<CResponseCallback*>* g_servants = nullptr;  // owned; freed at ORB shutdown

PortableServer::POA_ptr RootPoa() {
    std::lock_guard lock(g_poaMutex);
    if (CORBA::is_nil(g_rootPoa)) {
        CORBA::Object_var obj = probelet::GetOrb()->resolve_initial_references("RootPOA");
        g_rootPoa = PortableServer::POA::_narrow(obj);
    }
    return PortableServer::POA::_duplicate(g_rootPoa);
}

PortableServer::POA_ptr NamedPoa() {
    PortableServer::POA_var root = RootPoa();
    std::lock_guard lock(g_poaMutex);
    if (CORBA::is_nil(g_namedPoa)) {
        // Persistent objects with the ids we give them; finding them by name is the name
        // directory's work.
        CORBA::PolicyList policies;
        policies.length(2);
        policies[0] = root->create_lifespan_policy(PortableServer::PERSISTENT);
        policies[1] = root->create_id_assignment_policy(PortableServer::USER_ID);
        PortableServer::POAManager_var manager = root->the_POAManager();
        g_namedPoa = root->create_POA("Qv1_named_poa", manager, policies);
        for (CORBA::ULong i = 0; i < policies.length(); ++i)
            policies[i]->destroy();
    }
    return PortableServer::POA::_duplicate(g_namedPoa);
}

void ShutdownServants() {
    std::vector<CResponseCallback*>* servants;
    {
        std::lock_guard lock(g_servantsMutex);
        servants = g_servants;
        g_servants = nullptr;
    }
    if (servants) {
        for (CResponseCallback* s : *servants)
            delete s;  // joins its thread, whose event loop has returned
        delete servants;
    }
    std::lock_guard lock(g_poaMutex);
    g_namedPoa = PortableServer::POA::_nil();
    g_rootPoa = PortableServer::POA::_nil();
    g_callbackRunning = false;
}

}  // namespace

wxString ResponseErrorText(const wxString& response) {
    const int colon = response.Find(':', true);
    return colon == wxNOT_FOUND ? response : response.Mid(colon + 1);
}

CResponseCallback* CResponseCallback::Create(const wxString& objectName,
                                             const wxString& runFolder) {
    auto* servant = new CResponseCallback(objectName, runFolder);
    std::lock_guard lock(g_servantsMutex);
    if (!g_servants) {
        g_servants = new std::vector<CResponseCallback*>;
        probelet::AtOrbShutdown(ShutdownServants);
    }
    g_servants->push_back(servant);
    return servant;
}

CResponseCallback::CResponseCallback(const wxString& objectName, const wxString& runFolder)
    : m_objectName(objectName), m_runFolder(runFolder.utf8_string()) {
    m_thread = std::thread([this] { Run(); });
}

CResponseCallback::~CResponseCallback() {
    if (m_thread.joinable())
        m_thread.join();
    // Only a file entry: the ORB that a naming service would need is gone by now.
    if (m_publishedInFolder)
        probelet::CNameDirectory(m_runFolder, std::string()).Remove(m_objectName.utf8_string());
}

void CResponseCallback::SetDocument(CProbeletDoc* doc) {
    std::lock_guard lock(m_mutex);
    m_link = doc ? doc->Link() : nullptr;
}

std::shared_ptr<CDocLink> CResponseCallback::GetLink() {
    std::lock_guard lock(m_mutex);
    return m_link;
}

bool CResponseCallback::IsCallbackRunning() { return g_callbackRunning.load(); }

bool CResponseCallback::WaitActive(unsigned timeoutMs) {
    std::unique_lock lock(m_mutex);
    m_stateChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [this] { return m_state != State::Starting; });
    return m_state == State::Active;
}

void CResponseCallback::Run() {
    auto setState = [this](State s) {
        std::lock_guard lock(m_mutex);
        m_state = s;
        m_stateChanged.notify_all();
    };
    try {
        CORBA::ORB_ptr orb = probelet::GetOrb();
        PortableServer::POA_var root = RootPoa();
        PortableServer::POA_var named = NamedPoa();
        const std::string name = m_objectName.utf8_string();
        PortableServer::ObjectId_var id = PortableServer::string_to_ObjectId(name.c_str());
        // Fails when a servant of the same name is active: that one keeps answering the agent.
        named->activate_object_with_id(id, this);
        PortableServer::POAManager_var manager = root->the_POAManager();
        manager->activate();
        CORBA::Object_var obj = named->id_to_reference(id);
        const probelet::CNameDirectory directory(m_runFolder);
        if (!directory.Publish(name, obj, orb))
            throw CORBA::INTERNAL(0, CORBA::COMPLETED_NO);
        m_publishedInFolder = directory.NameService().empty();
        setState(State::Active);
        g_callbackRunning = true;
        orb->run();
    } catch (const CORBA::Exception&) {
    }
    setState(State::Ended);
}

void CResponseCallback::IResponseRecvd(const char* response) {
    // The agent waits for this call to return: the text is taken as the ORB hands it over (one
    // copy out of its buffer, still UTF-8) and everything else is done on the user-interface
    // thread.
    auto link = GetLink();
    if (!link)
        return;
    std::string text(response ? response : "");
    link->Post([text = std::move(text)](CProbeletDoc& doc) mutable {
        if (!text.empty() && text[0] == '#')
            doc.ShowMessage(ResponseErrorText(wxString::FromUTF8(text)), wxICON_EXCLAMATION);
        else
            doc.SetResponseUtf8(std::move(text));
    });
}

void CResponseCallback::IConnectorStarted() {
    auto link = GetLink();
    if (!link)
        return;
    ++link->m_reports;
    // The binding calls the agent back before this call answers; a CORBA failure while loading
    // the definitions goes back to the agent as the result of this call.
    bool held = false;
    link->Hold([&](CProbeletDoc* doc) {
        if (!doc)
            return;
        held = true;
        doc->Connection().BindAgent();
    });
    if (held)
        link->Post([](CProbeletDoc& doc) { doc.SetConnectorStarted(true); });
}

void CResponseCallback::ISetState(CORBA::Long state) {
    if (auto link = GetLink())
        link->Post([state](CProbeletDoc& doc) { doc.SetSendAllowed(state == 0); });
}
