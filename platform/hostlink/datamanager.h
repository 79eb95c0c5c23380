#pragma once
// CDataManager: the one connection of a program to its server. The server is an embedded
// repository, one SQLite file per server name (see repository.h). The manager logs on, hands out
// the server's objects (it owns them; they stay valid until Disconnect), keeps the lists it was
// asked for, and delivers server notices to registered event handlers, usually windows
// (notices.h).
//
// It runs on the user-interface thread. Failures come back as null, false or 0; the text of the
// last failure is kept for GetLastError. A password is never logged, shown or kept.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>
#include <wx/event.h>
#include <wx/weakref.h>

#include "jdbusobjdef.h"
#include "jdmap.h"
#include "jdobj.h"
#include "jdrelationdef.h"
#include "jdrelglobaldefaults.h"
#include "jdserver.h"

class CRepository;
class CJDMapCompiler;
class CJDMapRuntime;
class CJDNoticeEvent;
class wxTimer;
class wxTimerEvent;

// One map as the server lists it: name, version and storage format (CJDMap::IsPreXMLMap takes it).
struct CJDMapIdentity {
    wxString m_strName;
    wxString m_strVersion;
    wxString m_strFormat;
};
using CJDMapIdentities = std::vector<CJDMapIdentity>;

// A node of FindDependantKids' answer: an object and the nodes below it. A tree of any depth is
// freed level by level, without recursion.
struct CJDObjTree {
    CJDObjTree() = default;
    CJDObjTree(const CJDObjTree&) = delete;
    CJDObjTree& operator=(const CJDObjTree&) = delete;
    ~CJDObjTree();
    CJDObj* m_pObject = nullptr;
    std::vector<std::unique_ptr<CJDObjTree>> m_children;
};
using CJDObjTreeList = std::vector<std::unique_ptr<CJDObjTree>>;

using CJDBusObjDefMap = std::map<wxString, CJDBusObjDef*>;
// Relationship definitions by name (exact; names are unique case-blind).
using CJDRelationDefMap = std::map<wxString, CJDRelationDef*>;

// Kinds of a map's business objects (CJDMapBusObj).
enum { JDMAPBO_SOURCE = 0, JDMAPBO_DESTINATION = 1, JDMAPBO_TEMPORARY = 2 };

// A business object of a map as its compiled class holds it: instance name, type, kind and its
// index among the business objects of its kind (the position of a source's test data).
struct CJDMapBusObj {
    wxString m_strName;
    wxString m_strType;
    int m_nKind = JDMAPBO_SOURCE;
    int m_nIndex = 0;
};

// A piece of a map's code with its code-position number: a rule (named by its destination path;
// `m_strSubmap` is the map a Submap rule calls) or a destination's verb-code entry (named by its
// key).
struct CJDMapCode {
    int m_nNumber = 0;
    wxString m_strName;
    wxString m_strCode;
    wxString m_strSubmap;
};

// What the server learns of a map from its text: when the map is stored, the business-object
// types of its sources and destinations and the maps it calls; when it is compiled, also its
// declarations, business objects, rules (in execution order) and verb code. Supplied by whoever
// knows the map format (CDataManager::SetMapContentReader); without a reader a stored map has
// none of them and cannot be compiled.
struct CJDMapContent {
    wxArrayString m_sourceTypes;
    wxArrayString m_destinationTypes;
    wxArrayString m_submaps;

    wxString m_strFileDeclaration;   // Java before the class: imports
    wxString m_strLocalDeclaration;  // Java inside the class: members
    // The map's data-validation settings: level 0 ignores invalid data, 1 and above logs it, and
    // with fail-on-invalid-data it also fails the map.
    int m_nDataValidationLevel = 0;
    bool m_bFailOnInvalidData = false;
    std::vector<CJDMapBusObj> m_busObjs;
    std::vector<CJDMapCode> m_rules;
    std::vector<CJDMapCode> m_verbCodes;
};
// Reads `text` (the packed form when `packed` is set); false when it cannot.
using CJDMapContentReader =
    std::function<bool(const wxString& text, bool packed, CJDMapContent& content)>;

class CDataManager {
public:
    // The process's one manager, made on first use.
    static CDataManager* InitInstance();
    // Logs off and destroys the manager; call before the wx library shuts down.
    static void ExitInstance();

    ~CDataManager();
    CDataManager(const CDataManager&) = delete;
    CDataManager& operator=(const CDataManager&) = delete;

    // The object of a type and name: JDOBJ_SERVER gives the server object of that server name
    // (also before logging on, when `create` is set); JDOBJ_BUSOBJ and JDOBJ_MAP (version "2.0.0")
    // need a logged-on server. Null when there is none.
    CJDObj* GetObjectA(int type, const wxString& name, int create);

    // Logs on to `server` as `user`. 1 on success; 0 for an unknown or refused server name, a
    // repository that cannot be read or is of a newer schema, and for an unknown user or a wrong
    // password (one answer for both). Logs off from an earlier server first.
    int LogToServer(const wxString& server, const wxString& user, const wxString& password);
    // Whether a log-on also reads the relationship definitions, while the password is checked,
    // for a program that shows them at once. Off until set.
    void SetReadRelationshipsAtLogon(bool on) { m_relAtLogon = on; }
    // Logs off: the objects handed out and the notice registrations are released.
    void Disconnect();
    bool IsLoggedOn() const;
    const wxString& GetServerName() const { return m_strServer; }
    const wxString& GetUserName() const { return m_strUser; }
    // The text of the last failure.
    const wxString& GetLastError() const { return m_strError; }

    // Forgets the cached name lists and rereads every object handed out. 1 on success.
    int Refresh();

    // Registers `handler` (a window, usually) for the notices about `obj`, or for every notice
    // when `obj` is null. A handler that is destroyed drops out by itself.
    void UniteObject(CJDObj* obj, wxEvtHandler* handler);
    // Withdraws that registration.
    void DisbandObject(CJDObj* obj, wxEvtHandler* handler);

    // 0 when an object of that type and name exists on the server, 1 when it does not (also when
    // not logged on).
    int IsUnique(int type, const wxString& name);

    // The names of the business-object definitions in server order, reread when `refresh` is set
    // or never read; null when not logged on or on failure.
    wxArrayString* RefreshBONames(int refresh);
    // The definition of that name (exact), read again when `refresh` is set; null when there is
    // none, or CJDException when `bThrow` is set.
    CJDBusObjDef* GetBO(const wxString& name, int bThrow, int refresh);
    // Every definition by name; null (or CJDException with `bThrow`) on failure.
    CJDBusObjDefMap* GetBODefs(int bThrow);

    // Every map of the server, in server order; null when not logged on or on failure. The array
    // stays the manager's and is refilled by the next call; callers may reorder it.
    CJDMapIdentities* GetAllNativeMapNames();
    // The maps related to map `mapName`: with `direction` 0 the maps whose destination types feed
    // its source types, otherwise the maps whose source types take its destination types. Null
    // when the map does not exist or on failure.
    wxArrayString* GetSomeNativeMapNames(const wxString& mapName, int direction);
    // The names (into `out`) and versions (into `out2`) of the maps whose source types and
    // destination types are exactly the given ones (as sets, case-blind). 0 on failure.
    int GetMapsBySignature(const wxArrayString& sourceTypes, const wxArrayString& destTypes,
                           wxArrayString& out, wxArrayString& out2);
    // For a map (JDOBJ_MAP): one node with the map, below it the maps it calls (all levels when
    // `recursive` is set, a map already on the path is not entered again). Null for other types,
    // unknown maps and failures. However long the chains of calls, the tree is built without
    // recursion.
    CJDObjTreeList* FindDependantKids(int type, const wxString& name, bool recursive);

    // The map of that name and version, or null when there is none.
    CJDMap* GetJDMap(const wxString& name, const wxString& version);
    CJDMap* GetMap(const wxString& name, const wxString& version = "2.0.0") {
        return GetJDMap(name, version);
    }
    // A map object to store a new map under that name: the existing map when there is one (the
    // caller replaces it), else a new object that reaches the server with its first SaveMap.
    // Null when not logged on or the name is empty.
    CJDMap* NewJDMap(const wxString& name, const wxString& version);
    // Deletes the map on the server. Non-zero on success; 0 when it is missing or still running.
    int DeleteMap(const wxString& name, const wxString& version, int flag);
    // Drops the object from the manager's lists (the server reported it deleted); with `onServer`
    // set, deletes it on the server first. Non-zero on success.
    int DeleteObject(int type, const wxString& name, int onServer);

    // Relationship definitions. A definition changed and not saved (or new) stays as it is in
    // the manager whatever the server holds, until it is saved or deleted; the others follow the
    // server.
    //
    // Every definition by name: the server's, read again when never read, when another program
    // changed definitions since, or when `refresh` is set and the repository holds anything
    // stored since the last read; together with the new ones of this program. Null when not
    // logged on or on failure (text in GetLastError).
    CJDRelationDefMap* GetRelationshipDefs(int refresh);
    // Reads the server's definitions again as GetRelationshipDefs(1) does. 1 on success.
    int RefreshRelationshipDefinitions();
    // Why the stored definitions that the last read of GetRelationshipDefs left out cannot be
    // read (their stored database password cannot be unlocked: the key file is missing, foreign
    // or unreadable); empty when it left none out. The others, those without a password among
    // them, are in the map.
    const wxString& GetUnreadableRelationshipsError() const { return m_strRelUnreadable; }
    // Whether the stored definition of that name (exact) is one of those left out.
    bool IsRelationshipUnreadable(const wxString& name) const;
    // The definition of that name (exact), or null (CJDException with `bThrow`).
    CJDRelationDef* GetRelationshipDef(const wxString& name, int bThrow = 0);
    // The definitions' names, sorted; null when not logged on or on failure.
    wxArrayString* GetRelationshipNames(int refresh);
    // A new definition of that name, stored by its first Save; with `source`, a copy of that
    // definition's participants and settings. Throws CJDDuplicateEntityException when a
    // definition of that name (case-blind) is on the server or in this program, CJDException for
    // a name that cannot be used or when not logged on.
    CJDRelationDef* AddRelationshipDef(const wxString& name);
    CJDRelationDef* AddRelationshipDef(CJDRelationDef* source, const wxString& name);
    // Drops the definition; with `onServer` non-zero, deletes its stored copy first (a definition
    // never stored is just dropped). 1 on success; throws CJDException (nothing changed) when
    // there is no such definition, the server cannot be written, or another session saved the
    // definition (or stored one anew under its name) since it was read here. The object stays
    // valid.
    int DeleteRelationshipDef(const wxString& name, int onServer);
    // The global default database settings. Throws CJDException when not logged on.
    CJDRelGlobalDefaults* GetRelGlobalDefs(int refresh);
    // The stored state of a definition (REPO_REL_STORED, REPO_REL_SCHEMA), 0 when it is not on
    // the server in that version or cannot be read.
    int IgetRelationshipState(const wxString& name, const wxString& version);

    // Non-zero while calls to the server are outstanding; the embedded server has none.
    int IsOrbBusy() const { return 0; }

    // Reads the content of maps as they are stored (see CJDMapContent).
    void SetMapContentReader(CJDMapContentReader reader) { m_contentReader = std::move(reader); }
    // The command that starts the map compiler's helper (CJDMapCompiler::DefaultCommand when
    // never set); a running helper is ended, the next compile starts the new one.
    void SetMapCompilerCommand(const std::vector<wxString>& argv);
    // The map compiler, started on first use and ended by Disconnect. Null when not logged on.
    CJDMapCompiler* MapCompiler();
    // The map runtime (the map compiler's command running the runtime's class), made on first
    // use while logged on; its helper starts with the first debug session. Disconnect drops the
    // manager's share; sessions still running keep theirs until they end. Null when not logged on.
    std::shared_ptr<CJDMapRuntime> MapRuntime();
    // How other threads (a test run's) hand the manager work: the poster runs `work` later on
    // the user-interface thread with the manager, while it stays logged on. Work still queued
    // when it logs off is destroyed unrun (on the user-interface thread), and so is work posted
    // after (on the poster's thread). Any thread may call the poster. Null when not logged on or
    // without an application object.
    using Poster = std::function<void(std::function<void(CDataManager& manager)> work)>;
    Poster UiPoster();
    // How often registered handlers learn of other processes' changes (milliseconds, default
    // 1000). The check runs on a wxTimer of the manager while logged on with handlers registered.
    void SetNoticeInterval(int ms);
    // How long a write waits for another process's write to finish (milliseconds, default 5000).
    void SetBusyTimeout(int ms);
    // Looks for changes made by other processes now and queues their notices; also notices that
    // the repository became unreachable (WM_JD_SERVER_DOWN). False when unreachable.
    bool CheckForChanges();

    // Used by the objects the manager hands out.
    CRepository* Repository();
    void SetError(const wxString& text) { m_strError = text; }
    // Queues a notice to the handlers registered for it.
    void PostNotice(int message, int objectType, const wxString& name, int state = 0);
    // Handles a failed repository call: keeps its text and reports an unreachable server.
    void RepositoryFailed();
    bool ReadMapContent(const wxString& text, bool packed, CJDMapContent& content) const;
    CJDObj* FindObject(int type, const wxString& name) const;
    // Throws unless `name` may name a new relationship definition: valid and not taken
    // (case-blind) on the server or by another definition of this program than `except`.
    void CheckNewRelationshipName(const wxString& name, const CJDRelationDef* except);
    // Files a new definition renamed from `oldName` under its name.
    void RelationshipRenamed(CJDRelationDef* def, const wxString& oldName);

private:
    CDataManager();
    void OnTimer(wxTimerEvent& event);
    void UpdateTimer();
    void ServerDown();
    void Retire(std::unique_ptr<CJDObj> obj);
    // Makes the map of definitions from the manager's objects again, in place.
    void RebuildRelationshipMap();
    // Reads the server's definitions and merges them with the manager's objects.
    bool LoadRelationships();
    // Merges definitions read from the server, as they were when the mark was read before them;
    // `unreadable` names those stored that could not be read, with the reason: the manager's
    // copies of them stay as they are.
    void MergeRelationships(std::vector<CRepoRelDef>& stored,
                            const std::pair<std::int64_t, std::int64_t>& mark,
                            const wxArrayString& unreadable = {},
                            const wxString& unreadableWhy = {});
    // True when the repository holds nothing stored since the definitions were last read.
    bool RelationshipsUnchanged();

    // The way of the posters' work to the manager, cut when it logs off.
    struct CPostLink;

    struct CRegistration {
        int m_type = 0;           // 0: every notice
        wxString m_name;
        wxWeakRef<wxEvtHandler> m_handler;
    };

    std::unique_ptr<CRepository> m_repo;
    wxString m_strServer, m_strUser, m_strError;
    bool m_bDown = false;
    int m_busyTimeout = 5000;
    int m_noticeInterval = 1000;

    std::map<wxString, std::unique_ptr<CJDServer>> m_servers;
    std::map<wxString, std::unique_ptr<CJDBusObjDef>> m_defs;
    std::map<wxString, std::unique_ptr<CJDMap>> m_maps;     // key: version + "\n" + name
    std::vector<std::unique_ptr<CJDObj>> m_retired;         // dropped, still referenced maybe
    std::unique_ptr<wxArrayString> m_boNames;
    std::unique_ptr<CJDBusObjDefMap> m_defMap;
    std::unique_ptr<CJDMapIdentities> m_mapIds;
    std::unique_ptr<wxArrayString> m_someMaps;
    std::unique_ptr<CJDObjTreeList> m_kids;
    std::map<wxString, std::unique_ptr<CJDRelationDef>> m_relDefs;  // by exact name
    std::unique_ptr<CJDRelationDefMap> m_relDefMap;
    std::unique_ptr<wxArrayString> m_relNames;
    bool m_relStale = true;           // the server's definitions must be read again
    bool m_relAtLogon = false;        // a log-on reads them too
    std::set<wxString> m_relUnreadable;  // names of those the last read left out
    wxString m_strRelUnreadable;         // and why
    std::pair<std::int64_t, std::int64_t> m_relMark{-1, -1};  // the repository at the last read
    std::unique_ptr<CJDRelGlobalDefaults> m_relGlobals;
    std::vector<CRegistration> m_registrations;
    CJDMapContentReader m_contentReader;
    std::vector<wxString> m_compilerCommand;
    std::unique_ptr<CJDMapCompiler> m_compiler;
    std::shared_ptr<CJDMapRuntime> m_runtime;
    std::unique_ptr<wxEvtHandler> m_timerOwner;
    std::unique_ptr<wxTimer> m_timer;
    std::shared_ptr<CPostLink> m_postLink;
    std::unique_ptr<wxEvtHandler> m_postHandler;  // the posters' work is queued on it
};
