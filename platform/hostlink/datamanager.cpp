/*
 * Gives the program one manager through which it logs on to a repository and gets servers,
 * definitions and maps as objects. The manager owns these objects and hands out plain pointers; an
 * object that is replaced or deleted moves to a retired list, so pointers to it hold until
 * Disconnect. While handlers are registered, a timer polls the repository for changes, brings
 * cached objects up to date and then queues events to the handlers. Once the repository is found
 * unreachable, Repository() gives null, polling stops and calls that need the repository fail
 * until a new log-on.
 */
#include "datamanager.h"

#include <algorithm>
#include <mutex>
#include <set>

#include <wx/app.h>
#include <wx/timer.h>

#include "jdexception.h"
#include "jdmapcompiler.h"
#include "jdmaprelcalls.h"
#include "jdmapruntime.h"
#include "notices.h"
#include "repository.h"

namespace {

// Without a call of ExitInstance the manager is destroyed with the other statics, possibly after
// the toolkit has shut down. The destructor allows for that.
std::unique_ptr<CDataManager>& Instance() {
    static std::unique_ptr<CDataManager> instance;
    return instance;
}

// The version meant wherever a caller or a change notice gives just a map's name. Maps of other
// versions are reached through the methods that take a version.
const wxString kMapVersion = "2.0.0";

// The newline keeps the two parts apart in the key, as in "2.0.0\nOrders", so one name can be
// cached in several versions.
wxString MapKey(const wxString& name, const wxString& version) { return version + "\n" + name; }

// Drops case, order and repetition: {"Order", "order", "Item"} becomes {"item", "order"}.
// Comparisons of map types rest on this.
std::set<wxString> LowerSet(const wxArrayString& list) {
    std::set<wxString> out;
    for (const wxString& s : list)
        out.insert(s.Lower());
    return out;
}

bool Overlap(const wxArrayString& a, const wxArrayString& b) {
    std::set<wxString> lb = LowerSet(b);
    for (const wxString& s : a)
        if (lb.count(s.Lower()))
            return true;
    return false;
}

}  // namespace

// Shared by the manager and the functions UiPoster hands out, which may outlive the log-on. Both
// pointers are set and cut together, and the mutex keeps a post from running while Disconnect cuts
// them.
struct CDataManager::CPostLink {
    std::mutex m_mutex;
    CDataManager* m_manager = nullptr;  // null once cut
    wxEvtHandler* m_handler = nullptr;
};

CDataManager* CDataManager::InitInstance() {
    auto& instance = Instance();
    if (!instance)
        instance.reset(new CDataManager());
    return instance.get();
}

// Pointers to servers, definitions and maps obtained from the manager are invalid after this. A
// later InitInstance starts with a new manager that is not logged on.
void CDataManager::ExitInstance() { Instance().reset(); }

CDataManager::CDataManager() = default;

CDataManager::~CDataManager() {
    if (!wxTheApp) {
        // The toolkit is gone (a program that never called ExitInstance): its timer cannot be
        // taken down any more.
        (void)m_timer.release();
        (void)m_timerOwner.release();
        (void)m_postHandler.release();
    }
    // Must follow the releases above: with the pointers emptied, Disconnect neither stops the
    // timer nor destroys the handler without a toolkit.
    Disconnect();
}

CRepository* CDataManager::Repository() { return m_repo && !m_bDown ? m_repo.get() : nullptr; }

// Stays true when the server is lost, because the repository object is kept until Disconnect. Use
// Repository() to learn whether it can be worked with.
bool CDataManager::IsLoggedOn() const { return m_repo != nullptr; }

// `create` matters for servers alone; the other types are looked up on the server. Server objects
// stay in m_servers across a Disconnect, so their pointers last as long as the manager.
CJDObj* CDataManager::GetObjectA(int type, const wxString& name, int create) {
    switch (type) {
    case JDOBJ_SERVER: {
        auto it = m_servers.find(name);
        if (it != m_servers.end())
            return it->second.get();
        if (!create) {
            m_strError = wxString::Format("Unknown server '%s'.", name);
            return nullptr;
        }
        auto& slot = m_servers[name];
        slot = std::make_unique<CJDServer>(this, name);
        return slot.get();
    }
    case JDOBJ_BUSOBJ:
        return GetBO(name, 0, 0);
    case JDOBJ_MAP:
        return GetJDMap(name, kMapVersion);
    case JDOBJ_RELATIONDEF:
        return GetRelationshipDef(name, 0);
    default:
        m_strError = wxString::Format("Unknown object type %d.", type);
        return nullptr;
    }
}

int CDataManager::LogToServer(const wxString& server, const wxString& user,
                              const wxString& password) {
    // The old session ends before the new one is tried, so a refused log-on leaves the manager
    // logged off.
    if (m_repo)
        Disconnect();
    // Kept local until the password is accepted; on failure it is destroyed here and m_repo stays
    // null.
    auto repo = std::make_unique<CRepository>();
    repo->SetBusyTimeout(m_busyTimeout);
    // Read while the password is checked; dropped unread when the log-on is refused.
    std::vector<CRepoRelDef> relations;
    wxArrayString unreadable;
    wxString unreadableWhy;
    CRepository::StorageMark mark;
    bool relationsRead = false;
    auto readRelations = [&] {
        // The mark is read ahead of the definitions, so a change stored in between can leave it
        // behind the data but not ahead of them.
        relationsRead = repo->ReadStorageMark(mark) &&
                        repo->ReadAllRelationships(relations, &unreadable);
        // The read can succeed and still list definitions it could not read. Their reason is
        // copied at once, before another repository call can replace the text.
        if (relationsRead && !unreadable.empty())
            unreadableWhy = repo->Error();
    };
    if (!repo->Open(server) ||
        !repo->CheckLogon(user, password, m_relAtLogon ? readRelations : std::function<void()>())) {
        m_strError = repo->Error();
        return 0;
    }
    m_repo = std::move(repo);
    m_bDown = false;
    m_strServer = server;
    m_strUser = user;
    // Set before the merge. If the definitions were not read during the log-on, they remain stale
    // and are read when first needed; the log-on itself still succeeds.
    m_relStale = true;
    if (relationsRead)
        MergeRelationships(relations, mark, unreadable, unreadableWhy);
    // The server object may be left from an earlier session, so it is found or made, and marked as
    // bound again.
    if (auto* srv = static_cast<CJDServer*>(GetObjectA(JDOBJ_SERVER, server, 1)))
        srv->m_bBound = 1;
    return 1;
}

// Ends the session and frees what belongs to it, while the server objects stay, unbound. It can
// run without a log-on, as it does from the destructor. Registrations are dropped too, so handlers
// must register again after the next log-on.
void CDataManager::Disconnect() {
    if (m_timer)
        m_timer->Stop();
    if (m_postLink) {
        // A post in progress finishes before the cut, and a later one finds no handler. The block
        // ends before the link is released, so the mutex is unlocked by the time it may be
        // destroyed.
        std::lock_guard<std::mutex> lock(m_postLink->m_mutex);
        m_postLink->m_manager = nullptr;
        m_postLink->m_handler = nullptr;
    }
    m_postLink.reset();
    m_postHandler.reset();  // its queued work goes with it
    m_registrations.clear();
    m_boNames.reset();
    m_defMap.reset();
    m_mapIds.reset();
    m_someMaps.reset();
    m_kids.reset();
    m_relDefMap.reset();
    m_relNames.reset();
    // The services are obtained for relationship definitions, so they go before m_relDefs is
    // emptied.
    for (auto& [name, server] : m_servers)
        server->DropRelServices();
    m_relDefs.clear();
    m_relGlobals.reset();
    m_relStale = true;
    m_relUnreadable.clear();
    m_strRelUnreadable.clear();
    for (auto& [name, server] : m_servers)
        server->m_bBound = 0;
    m_defs.clear();
    m_maps.clear();
    // Here the retired objects are finally destroyed; pointers to them held until now become
    // invalid.
    m_retired.clear();
    m_compiler.reset();
    m_runtime.reset();
    m_repo.reset();
    m_bDown = false;
}

void CDataManager::SetMapCompilerCommand(const std::vector<wxString>& argv) {
    m_compilerCommand = argv;
    // Both are built again with the new command when next asked for. A compiler pointer obtained
    // earlier is invalid from here on, while a runtime still held by a caller lives on with the
    // old command.
    m_compiler.reset();
    m_runtime.reset();
}

// Made on first use and kept until Disconnect or a new compiler command. Shared ownership lets a
// caller finish with the runtime after the manager has let go of it.
std::shared_ptr<CJDMapRuntime> CDataManager::MapRuntime() {
    if (!m_repo)
        return nullptr;
    if (!m_runtime)
    {
        m_runtime = std::make_shared<CJDMapRuntime>(CJDMapRuntime::CommandFrom(
            m_compilerCommand.empty() ? CJDMapCompiler::DefaultCommand() : m_compilerCommand));
        // Map code's relationship calls work on this server's instances, through a connection
        // of the runtime's own.
        auto calls = std::make_shared<CJDMapRelCalls>(m_strServer);
        // The function holds the call object and not the manager, so it does not depend on the
        // manager's lifetime when the runtime outlives it.
        m_runtime->SetRelationshipCalls(
            [calls](const std::vector<wxString>& request, std::vector<wxString>& answer,
                    wxString& why) { return calls->Call(request, answer, why); });
    }
    return m_runtime;
}

// Returns a function that queues work for the event loop, or null without a log-on or an
// application. After a Disconnect it silently drops its work, even when a new log-on follows,
// since that one gets a link of its own.
CDataManager::Poster CDataManager::UiPoster() {
    if (!m_repo || !wxTheApp)
        return nullptr;
    if (!m_postLink) {
        m_postHandler = std::make_unique<wxEvtHandler>();
        m_postLink = std::make_shared<CPostLink>();
        m_postLink->m_manager = this;
        m_postLink->m_handler = m_postHandler.get();
    }
    return [link = m_postLink](std::function<void(CDataManager&)> work) {
        std::lock_guard<std::mutex> lock(link->m_mutex);
        if (!link->m_handler)
            return;
        // The handler lives until the link is cut, under this lock; its queued calls die with it.
        CDataManager* manager = link->m_manager;
        // Sharing the work lets the queued call copy a pointer instead of everything the work has
        // captured.
        auto call = std::make_shared<std::function<void(CDataManager&)>>(std::move(work));
        link->m_handler->CallAfter([manager, call] { (*call)(*manager); });
    };
}

// The manager keeps ownership; the pointer holds until Disconnect or SetMapCompilerCommand.
CJDMapCompiler* CDataManager::MapCompiler() {
    if (!m_repo)
        return nullptr;
    if (!m_compiler)
        m_compiler = std::make_unique<CJDMapCompiler>(
            m_compilerCommand.empty() ? CJDMapCompiler::DefaultCommand() : m_compilerCommand);
    return m_compiler.get();
}

void CDataManager::Retire(std::unique_ptr<CJDObj> obj) {
    // NewJDMap passes an empty slot when nothing was cached, so null is accepted.
    if (obj)
        m_retired.push_back(std::move(obj));
}

int CDataManager::Refresh() {
    if (!Repository()) {
        m_strError = "Not logged on to a server.";
        return 0;
    }
    m_boNames.reset();
    m_defMap.reset();
    for (auto& [name, def] : m_defs)
        def->Refresh(0);
    for (auto& [key, map] : m_maps)
        if (!map->IsNew())
            map->Refresh(0);
    // The results of the single refreshes are not looked at; 0 here means that the server was lost
    // on the way.
    return m_bDown ? 0 : 1;
}

// Remembers type and name instead of the object, so a registration survives the object's
// replacement. Without an object the type stays 0, which PostNotice takes as interest in
// everything. A repeated registration is ignored, so one DisbandObject undoes it.
void CDataManager::UniteObject(CJDObj* obj, wxEvtHandler* handler) {
    if (!handler)
        return;
    CRegistration r;
    if (obj) {
        r.m_type = obj->GetObjectType();
        r.m_name = obj->name();
    }
    r.m_handler = handler;
    for (const CRegistration& e : m_registrations)
        if (e.m_handler == handler && e.m_type == r.m_type && e.m_name == r.m_name)
            return;
    m_registrations.push_back(r);
    UpdateTimer();
}

void CDataManager::DisbandObject(CJDObj* obj, wxEvtHandler* handler) {
    int type = obj ? obj->GetObjectType() : 0;
    wxString name = obj ? obj->name() : wxString();
    // The object must have the type and name it was registered with. A null object removes just
    // the handler's general registration and leaves those for single objects. Entries whose
    // handler is null are swept out as well.
    std::erase_if(m_registrations, [&](const CRegistration& r) {
        return !r.m_handler || (r.m_handler == handler && r.m_type == type && r.m_name == name);
    });
    UpdateTimer();
}

void CDataManager::SetNoticeInterval(int ms) {
    // Intervals below 10 ms are raised to 10. Starting a running timer again makes the new
    // interval count at once.
    m_noticeInterval = std::max(10, ms);
    if (m_timer && m_timer->IsRunning())
        m_timer->Start(m_noticeInterval);
}

void CDataManager::SetBusyTimeout(int ms) {
    // Negative values become 0. The value is kept for later log-ons, where LogToServer sets it
    // before opening the repository.
    m_busyTimeout = std::max(0, ms);
    if (m_repo)
        m_repo->SetBusyTimeout(m_busyTimeout);
}

// Run after a change in the registrations, so that polling takes place just while somebody listens
// on a reachable server. The timer object is made once and reused; stopping does not destroy it.
void CDataManager::UpdateTimer() {
    bool anyone = std::any_of(m_registrations.begin(), m_registrations.end(),
                              [](const CRegistration& r) { return r.m_handler != nullptr; });
    bool wanted = m_repo && !m_bDown && anyone && wxTheApp;
    if (!wanted) {
        if (m_timer)
            m_timer->Stop();
        return;
    }
    if (!m_timer) {
        m_timerOwner = std::make_unique<wxEvtHandler>();
        m_timerOwner->Bind(wxEVT_TIMER, &CDataManager::OnTimer, this);
        m_timer = std::make_unique<wxTimer>(m_timerOwner.get());
    }
    if (!m_timer->IsRunning())
        m_timer->Start(m_noticeInterval);
}

void CDataManager::OnTimer(wxTimerEvent&) { CheckForChanges(); }

// False means that there is no usable server, while a failure that will be retried still gives
// true. The timer calls this, and it can also be called directly.
bool CDataManager::CheckForChanges() {
    if (!m_repo || m_bDown)
        return false;
    std::vector<CRepoChange> changes;
    bool lost = false;
    if (!m_repo->PollChanges(changes, lost)) {
        // A passing failure (another program busy) is tried again at the next tick and does not
        // replace the text of the caller's last failure.
        if (m_repo->LastFailureUnreachable())
            RepositoryFailed();
        return !m_bDown;
    }
    // The single changes can't be relied on here, so the name lists are dropped, cached
    // definitions are read again and every registered handler is told to reload.
    if (lost) {
        m_boNames.reset();
        m_defMap.reset();
        m_relStale = true;
        for (auto& [name, def] : m_defs)
            def->Refresh(0);
        PostNotice(WM_JD_OBJECTS_RELOADED, JDOBJ_SERVER, m_strServer);
    }
    for (const CRepoChange& c : changes) {
        // Keep the objects handed out in step with the server before the windows hear of it.
        if (c.type == JDOBJ_BUSOBJ) {
            m_boNames.reset();
            m_defMap.reset();
            auto it = m_defs.find(c.name);
            // A created or deleted definition affects the name lists cleared above; a cached
            // object is read again just for a change of its content.
            if (it != m_defs.end() && c.message == WM_JD_OBJECT_CHANGED)
                it->second->Refresh(0);
        } else if (c.type == JDOBJ_RELATIONDEF) {
            // Read again when next asked for; a definition changed here keeps its changes.
            m_relStale = true;
        } else if (c.type == JDOBJ_MAP) {
            auto it = m_maps.find(MapKey(c.name, kMapVersion));
            // A map still new in this program keeps its content, and a deleted one has nothing
            // left to read.
            if (it != m_maps.end() && !it->second->IsNew() && c.message != WM_JD_OBJECT_DELETED)
                it->second->Refresh(0);
        }
        PostNotice(c.message, c.type, c.name, c.state);
    }
    return true;
}

void CDataManager::ServerDown() {
    // Further failures after the first end here, so the handlers get one notice per loss.
    if (m_bDown)
        return;
    m_bDown = true;
    for (auto& [name, server] : m_servers)
        server->m_bBound = 0;
    if (m_timer)
        m_timer->Stop();
    PostNotice(WM_JD_SERVER_DOWN, JDOBJ_SERVER, m_strServer);
}

void CDataManager::RepositoryFailed() {
    if (!m_repo)
        return;
    // Call this directly after the failing repository call, while Error() still holds its text. A
    // failure such as a busy repository sets the text alone; an unreachable one also takes the
    // server down.
    m_strError = m_repo->Error();
    if (m_repo->LastFailureUnreachable())
        ServerDown();
}

// Queues the event and returns, so handlers run later from the event loop. Clears the name lists
// that the notice makes outdated; a message without an event type is dropped before that.
void CDataManager::PostNotice(int message, int objectType, const wxString& name, int state) {
    wxEventType type = JDNoticeEventType(message);
    if (type == wxEVT_NULL)
        return;
    if (objectType == JDOBJ_BUSOBJ &&
        (message == WM_JD_OBJECT_CREATED || message == WM_JD_OBJECT_DELETED)) {
        m_boNames.reset();
        m_defMap.reset();
    }
    if (objectType == JDOBJ_RELATIONDEF)
        m_relNames.reset();
    bool everyone = objectType == JDOBJ_SERVER || objectType == 0;
    // A handler with several matching registrations, say a general one and one for a single map,
    // gets one event.
    std::vector<wxEvtHandler*> told;
    for (const CRegistration& r : m_registrations) {
        wxEvtHandler* w = r.m_handler;
        if (!w || std::find(told.begin(), told.end(), w) != told.end())
            continue;
        // Server notices go to everyone; others go to general registrations (type 0) and to those
        // with exactly this type and name.
        if (!everyone && r.m_type != 0 && (r.m_type != objectType || r.m_name != name))
            continue;
        told.push_back(w);
        // The queue takes ownership of the event, hence a new one for each handler.
        wxQueueEvent(w, new CJDNoticeEvent(type, objectType, name, state));
    }
}

bool CDataManager::ReadMapContent(const wxString& text, bool packed,
                                  CJDMapContent& content) const {
    // The first test keeps an unset reader from being called; the result is then false, as for a
    // text it can't read.
    return m_contentReader && m_contentReader(text, packed, content);
}

// Looks at objects already in memory and does not ask the server, so null does not mean that the
// server lacks the object. The error text is left alone.
CJDObj* CDataManager::FindObject(int type, const wxString& name) const {
    if (type == JDOBJ_SERVER) {
        auto it = m_servers.find(name);
        return it != m_servers.end() ? it->second.get() : nullptr;
    }
    if (type == JDOBJ_BUSOBJ) {
        auto it = m_defs.find(name);
        return it != m_defs.end() ? it->second.get() : nullptr;
    }
    if (type == JDOBJ_MAP) {
        auto it = m_maps.find(MapKey(name, kMapVersion));
        return it != m_maps.end() ? it->second.get() : nullptr;
    }
    if (type == JDOBJ_RELATIONDEF) {
        auto it = m_relDefs.find(name);
        return it != m_relDefs.end() ? it->second.get() : nullptr;
    }
    return nullptr;
}

// Gives 0 when the name is known to be taken. A missing log-on or a failed read also gives 1, with
// the reason in m_strError, so 1 alone does not prove that the name is free.
int CDataManager::IsUnique(int type, const wxString& name) {
    CRepository* repo = Repository();
    if (!repo) {
        m_strError = "Not logged on to a server.";
        return 1;
    }
    if (type == JDOBJ_SERVER)
        return name == m_strServer ? 0 : 1;
    if (type == JDOBJ_BUSOBJ) {
        bool exists = false;
        if (!repo->DefinitionExists(name, exists))
            RepositoryFailed();
        return exists ? 0 : 1;
    }
    if (type == JDOBJ_MAP) {
        CRepoMapInfo info;
        bool found = false;
        if (!repo->ReadMapInfo(name, kMapVersion, info, found))
            RepositoryFailed();
        return found ? 0 : 1;
    }
    if (type == JDOBJ_RELATIONDEF) {
        // Taken when a definition of this program or of the server bears it (case-blind).
        try {
            // The answer comes as an exception: a duplicate gives 0, while another failure counts
            // as not taken.
            CheckNewRelationshipName(name, nullptr);
        } catch (const CJDDuplicateEntityException&) {
            return 0;
        } catch (const CJDException&) {
        }
        return 1;
    }
    return 1;
}

wxArrayString* CDataManager::RefreshBONames(int refresh) {
    CRepository* repo = Repository();
    if (!repo) {
        m_strError = "Not logged on to a server.";
        return nullptr;
    }
    if (m_boNames && !refresh)
        return m_boNames.get();
    auto names = std::make_unique<wxArrayString>();
    if (!repo->ListDefinitionNames(*names)) {
        RepositoryFailed();
        return nullptr;
    }
    // The old list is replaced after a successful read, so a failed refresh keeps it. The manager
    // owns the list, and a later refresh or a notice about definitions invalidates the pointer.
    m_boNames = std::move(names);
    return m_boNames.get();
}

// A cached definition is returned without asking the server unless `refresh` is set. With `bThrow`
// a failure raises m_strError as an exception, so that text has to be set before fail() is called.
CJDBusObjDef* CDataManager::GetBO(const wxString& name, int bThrow, int refresh) {
    CRepository* repo = Repository();
    auto fail = [&]() -> CJDBusObjDef* {
        if (bThrow)
            throw CJDException(m_strError);
        return nullptr;
    };
    if (!repo) {
        m_strError = "Not logged on to a server.";
        return fail();
    }
    auto it = m_defs.find(name);
    if (it != m_defs.end()) {
        if (refresh && !it->second->Refresh(0))
            return fail();
        return it->second.get();
    }
    bool exists = false;
    if (!repo->DefinitionExists(name, exists)) {
        RepositoryFailed();
        return fail();
    }
    if (!exists) {
        m_strError = wxString::Format("The server has no business-object definition '%s'.", name);
        return fail();
    }
    auto& slot = m_defs[name];
    slot = std::make_unique<CJDBusObjDef>(this, name);
    return slot.get();
}

CJDBusObjDefMap* CDataManager::GetBODefs(int bThrow) {
    wxArrayString* names = RefreshBONames(1);
    if (!names) {
        if (bThrow)
            throw CJDException(m_strError);
        return nullptr;
    }
    auto defs = std::make_unique<CJDBusObjDefMap>();
    // Objects already cached are reused, so earlier pointers to them stay good. The map borrows
    // its pointers from m_defs, which is why it is dropped when a definition is removed.
    for (const wxString& n : *names) {
        auto it = m_defs.find(n);
        if (it == m_defs.end()) {
            auto& slot = m_defs[n];
            slot = std::make_unique<CJDBusObjDef>(this, n);
            it = m_defs.find(n);
        }
        (*defs)[n] = it->second.get();
    }
    m_defMap = std::move(defs);
    return m_defMap.get();
}

CJDMapIdentities* CDataManager::GetAllNativeMapNames() {
    CRepository* repo = Repository();
    if (!repo) {
        m_strError = "Not logged on to a server.";
        return nullptr;
    }
    std::vector<CRepoMapInfo> maps;
    if (!repo->ListMaps(maps)) {
        RepositoryFailed();
        return nullptr;
    }
    auto ids = std::make_unique<CJDMapIdentities>();
    ids->reserve(maps.size());
    for (const CRepoMapInfo& m : maps)
        ids->push_back(CJDMapIdentity{m.name, m.version, m.format});
    // The previous list is freed just here, so it survives a failed read.
    m_mapIds = std::move(ids);
    return m_mapIds.get();
}

namespace {
// What every stored map says of its types and submaps; false (with the manager's error set) when
// not logged on or the repository can't be read.
bool ReadMapContents(CDataManager& manager, std::vector<CRepository::MapContent>& maps) {
    CRepository* repo = manager.Repository();
    if (!repo) {
        manager.SetError("Not logged on to a server.");
        return false;
    }
    if (!repo->ReadMapContents(maps)) {
        manager.RepositoryFailed();
        return false;
    }
    return true;
}
}  // namespace

wxArrayString* CDataManager::GetSomeNativeMapNames(const wxString& mapName, int direction) {
    std::vector<CRepository::MapContent> maps;
    if (!ReadMapContents(*this, maps))
        return nullptr;
    auto self = std::find_if(maps.begin(), maps.end(), [&](const CRepository::MapContent& m) {
        return m.name == mapName && m.version == kMapVersion;
    });
    if (self == maps.end()) {
        m_strError = wxString::Format("The server has no map '%s'.", mapName);
        return nullptr;
    }
    auto out = std::make_unique<wxArrayString>();
    for (const CRepository::MapContent& m : maps) {
        // Leaves out this one entry; the same name in another version can still be listed.
        if (&m == &*self)
            continue;
        // Direction 0 finds the maps that produce something this map takes, other values those
        // that take what it produces. For a map from B to C, 0 lists one from A to B, and 1 lists
        // one from C to D.
        bool related = direction == 0 ? Overlap(m.destinations, self->sources)
                                      : Overlap(m.sources, self->destinations);
        if (related)
            out->push_back(m.name);
    }
    m_someMaps = std::move(out);
    return m_someMaps.get();
}

int CDataManager::GetMapsBySignature(const wxArrayString& sourceTypes,
                                     const wxArrayString& destTypes, wxArrayString& out,
                                     wxArrayString& out2) {
    out.clear();
    out2.clear();
    std::vector<CRepository::MapContent> maps;
    if (!ReadMapContents(*this, maps))
        return 0;
    std::set<wxString> src = LowerSet(sourceTypes), dst = LowerSet(destTypes);
    // The type sets must be equal, not just overlap, apart from case and order. `out` and `out2`
    // run in parallel, and finding nothing still returns 1.
    for (const CRepository::MapContent& m : maps)
        if (LowerSet(m.sources) == src && LowerSet(m.destinations) == dst) {
            out.push_back(m.name);
            out2.push_back(m.version);
        }
    return 1;
}

// Builds the tree of called maps depth-first with a stack of its own instead of recursion. If A
// calls B and C, and B calls A, the tree is A with B and C, where the A below B has no children.
// The manager owns the result until the next successful call or Disconnect.
CJDObjTreeList* CDataManager::FindDependantKids(int type, const wxString& name, bool recursive) {
    if (type != JDOBJ_MAP) {
        m_strError = "Only maps have dependants.";
        return nullptr;
    }
    std::vector<CRepository::MapContent> maps;
    if (!ReadMapContents(*this, maps))
        return nullptr;
    // Points into `maps`, which must therefore stay unchanged while the tree is built.
    std::map<wxString, const CRepository::MapContent*> byName;
    for (const CRepository::MapContent& m : maps)
        if (m.version == kMapVersion)
            byName[m.name] = &m;
    if (!byName.count(name)) {
        m_strError = wxString::Format("The server has no map '%s'.", name);
        return nullptr;
    }
    // The maps being expanded, outermost first, with the next call of each to add; the names on
    // that path are not entered again.
    struct SExpanding {
        CJDObjTree* node;
        const CRepository::MapContent* content;
        size_t nextCall;
    };
    std::vector<SExpanding> path;
    std::set<wxString> onPath;
    // A node for the map `n`, which is expanded next when `expand` is set and it is not on the
    // path; a called map that is not on the server gets a node without object.
    auto makeNode = [&](const wxString& n, bool expand) {
        auto node = std::make_unique<CJDObjTree>();
        auto it = byName.find(n);
        if (it == byName.end())
            return node;
        // The node borrows the object from the manager. It can be null when the map has
        // disappeared since the contents were read.
        node->m_pObject = GetJDMap(n, kMapVersion);
        if (expand && onPath.insert(n).second)
            path.push_back({node.get(), it->second, 0});
        return node;
    };
    auto list = std::make_unique<CJDObjTreeList>();
    list->push_back(makeNode(name, true));
    while (!path.empty()) {
        SExpanding& top = path.back();
        if (top.nextCall == top.content->submaps.size()) {
            // Leaving the path lets the same map be expanded again on another branch; just a call
            // back to a map still being expanded is cut short.
            onPath.erase(top.content->name);
            path.pop_back();
            continue;
        }
        // makeNode can grow `path` and so invalidate `top`. The node pointer is therefore copied
        // and the call counter advanced before it runs; `kid` refers to the map's content and
        // stays valid.
        CJDObjTree* parent = top.node;
        const wxString& kid = top.content->submaps[top.nextCall++];
        // Without `recursive` the children are never put on the path, so the tree ends after one
        // level.
        parent->m_children.push_back(makeNode(kid, recursive));
    }
    m_kids = std::move(list);
    return m_kids.get();
}

CJDObjTree::~CJDObjTree() {
    // Moves the descendants into a flat list, so each node dies without children and a long chain
    // of calls does not nest destructors as deeply.
    std::vector<std::unique_ptr<CJDObjTree>> pending = std::move(m_children);
    while (!pending.empty()) {
        std::unique_ptr<CJDObjTree> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

// Reads the map's data on each call and assigns it to the cached object if there is one, so
// pointers handed out earlier show the new state too.
CJDMap* CDataManager::GetJDMap(const wxString& name, const wxString& version) {
    CRepository* repo = Repository();
    if (!repo) {
        m_strError = "Not logged on to a server.";
        return nullptr;
    }
    CRepoMapInfo info;
    bool found = false;
    if (!repo->ReadMapInfo(name, version, info, found)) {
        RepositoryFailed();
        return nullptr;
    }
    // A missing map is no repository failure, so the server is not marked as down.
    if (!found) {
        m_strError = repo->Error();
        return nullptr;
    }
    auto& slot = m_maps[MapKey(name, version)];
    if (!slot)
        slot = std::make_unique<CJDMap>(this, name, version);
    slot->Assign(info);
    return slot.get();
}

// If the server already has the map, this opens it as GetJDMap does. Otherwise the caller gets a
// fresh object that is not on the server yet.
CJDMap* CDataManager::NewJDMap(const wxString& name, const wxString& version) {
    CRepository* repo = Repository();
    if (!repo) {
        m_strError = "Not logged on to a server.";
        return nullptr;
    }
    if (name.empty() || version.empty()) {
        m_strError = "A map needs a name and a version.";
        return nullptr;
    }
    CRepoMapInfo info;
    bool found = false;
    if (!repo->ReadMapInfo(name, version, info, found)) {
        RepositoryFailed();
        return nullptr;
    }
    auto& slot = m_maps[MapKey(name, version)];
    if (found) {
        if (!slot)
            slot = std::make_unique<CJDMap>(this, name, version);
        slot->Assign(info);
    } else {
        // An object can be cached although the server has no such map, for instance after
        // DeleteMap or an earlier NewJDMap without a save. It is retired because callers may still
        // point at it.
        Retire(std::move(slot));
        slot = std::make_unique<CJDMap>(this, name, version);
    }
    return slot.get();
}

// Deletes on the server and sends the notices at once instead of waiting for the next poll. The
// cached object stays in m_maps; DeleteObject is what removes it.
int CDataManager::DeleteMap(const wxString& name, const wxString& version, int) {
    CRepository* repo = Repository();
    if (!repo) {
        m_strError = "Not logged on to a server.";
        return 0;
    }
    std::vector<CRepoChange> changes;
    bool found = false;
    if (!repo->DeleteMap(name, version, found, changes)) {
        RepositoryFailed();
        return 0;
    }
    for (const CRepoChange& c : changes)
        PostNotice(c.message, c.type, c.name, c.state);
    return 1;
}

int CDataManager::DeleteObject(int type, const wxString& name, int onServer) {
    // The server comes first, and a failure there returns with the local object untouched. With
    // `onServer` 0 just the local object is dropped.
    if (onServer) {
        if (type == JDOBJ_MAP) {
            if (!DeleteMap(name, kMapVersion, 1))
                return 0;
        } else if (type == JDOBJ_BUSOBJ) {
            CRepository* repo = Repository();
            std::vector<CRepoChange> changes;
            if (!repo) {
                m_strError = "Not logged on to a server.";
                return 0;
            }
            if (!repo->DeleteDefinition(name, changes)) {
                RepositoryFailed();
                return 0;
            }
            for (const CRepoChange& c : changes)
                PostNotice(c.message, c.type, c.name, c.state);
        } else {
            m_strError = wxString::Format("Objects of type %d cannot be deleted.", type);
            return 0;
        }
    }
    if (type == JDOBJ_BUSOBJ) {
        auto it = m_defs.find(name);
        if (it != m_defs.end()) {
            // Retired instead of destroyed, since callers may hold the pointer. The emptied entry
            // is erased at once, because lookups expect an object behind each entry of m_defs.
            Retire(std::move(it->second));
            m_defs.erase(it);
        }
        m_boNames.reset();
        m_defMap.reset();
    } else if (type == JDOBJ_MAP) {
        auto it = m_maps.find(MapKey(name, kMapVersion));
        if (it != m_maps.end()) {
            Retire(std::move(it->second));
            m_maps.erase(it);
        }
    }
    return 1;
}
