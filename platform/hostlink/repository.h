#pragma once
// CRepository: one server's storage, a SQLite file per server name,
// $VOSTREL/repository/<server>.db, or $XDG_DATA_HOME/Vostrel/repository/<server>.db
// (~/.local/share when XDG_DATA_HOME is unset) when VOSTREL is not set.
//
// The file carries a schema version; an older file is migrated when opened, a newer one is
// refused. Several programs share the file; every write is one transaction that also records what
// changed (the change log), so that other processes can tell their windows. A write that waits
// longer than the busy timeout for another process fails and stores nothing. Methods return false
// on failure and keep the text for Error().
//
// Writes go through a rollback journal, which lies beside the file only while a write runs, or
// after a crash in one, when the next open takes the write back. A write-ahead log beside such a
// file belongs to another file (one that a backup was put back over) and is removed unread. A
// file of earlier programs that still keeps a write-ahead log takes its log in when opened and is
// converted; while it keeps one, a log beside it is taken as its own.
//
// Maps, relationship definitions and participants carry a revision that each save changes. A
// save names the revision its session read; when another session saved meanwhile, the save is
// refused inside its transaction, stores nothing, and Error() says that another session changed
// it since it was read. Revision 0 (or no revision given) means the caller read nothing and
// stores unconditionally, as the repository tool does. Maps and definitions take their revisions
// from one counter of the file, so that one deleted and stored anew under its name never gets a
// revision that a session may still hold; a participant's counts up from 1 (participants are
// never stored anew under their number).
//
// The implementation is spread by concern: repository.cpp (opening, schema, creating, failure
// texts), repositoryusers.cpp, repositorydefinitions.cpp, repositorymaps.cpp,
// repositoryrelations.cpp (relationship definitions), repositoryinstances.cpp (relationship
// instances), repositorysecrets.cpp (the sealed database passwords) and repositorychanges.cpp
// (the change log); repositorystmt.h, repositorytransaction.h and repositoryinternal.h are theirs.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

struct sqlite3;

struct CRepoAttr {
    wxString name, typeName;
    bool isKey = false, isForeignKey = false, isRequired = false;
    wxString appText, maxLength = "0", defaultValue, relationType, cardinality = "1", comment;
    bool isSimple = true;
};

struct CRepoVerb {
    wxString name, appText;
};

struct CRepoDef {
    wxString name, version = "1.0.0", appText;
    std::vector<CRepoAttr> attrs;
    std::vector<CRepoVerb> verbs;
};

struct CRepoMapInfo {
    wxString name, version, format;
    bool packed = false, compiled = false;
    int state = 0;
    std::int64_t textLength = 0;
    std::int64_t revision = 0;
};

// The database types that relationship storage settings name. The programs' lists are mapped
// onto it: the relationship page's (0 Oracle, 1 SQL Server) and the global defaults' (0 Default,
// 1 Oracle, 2 SQL Server).
enum class RepoDbType { Default = 0, Oracle = 1, SqlServer = 2 };

// One attribute of a participant's business-object type: its path in the business object, whether
// it identifies the participant's instance, and the column that stores it.
struct CRepoRoleAttr {
    wxString path;
    bool isKey = false;
    wxString column, columnType;
    int columnSize = 0;
    bool operator==(const CRepoRoleAttr&) const = default;
};

// What a participant's instances are: nothing yet, a business object or plain data.
enum class RepoRoleKind { None = 0, BusinessObject = 1, Data = 2 };

struct CRepoRole {
    wxString name;
    RepoRoleKind kind = RepoRoleKind::None;
    wxString boPath, boVersion;       // business-object participants
    bool boManaged = true;            // the business-object type's managed flag
    std::vector<CRepoRoleAttr> attrs; // in display order
    wxString tableName, tableOwner, idColumn, statusColumn, procName, procOwner;
    bool managed = false;
    bool operator==(const CRepoRole&) const = default;
};

// States of a stored relationship definition.
enum { REPO_REL_STORED = 1, REPO_REL_SCHEMA = 2 };

struct CRepoRelDef {
    wxString name, version = "1.0.0";
    bool identity = false, isStatic = false, cached = false;
    wxString url, login, password;    // the password is never logged or put in a message
    RepoDbType dbType = RepoDbType::Default;
    int state = REPO_REL_STORED;      // REPO_REL_SCHEMA once the runtime schema was created
    std::vector<CRepoRole> roles;     // in creation order
    std::int64_t revision = 0;        // as read (0: never read)
    // The same settings and participants; the revision is not compared.
    bool operator==(const CRepoRelDef& o) const {
        return std::tie(name, version, identity, isStatic, cached, url, login, password, dbType,
                        state, roles) == std::tie(o.name, o.version, o.identity, o.isStatic,
                                                  o.cached, o.url, o.login, o.password, o.dbType,
                                                  o.state, o.roles);
    }
};

// The global default database settings of relationships.
struct CRepoRelGlobals {
    wxString url, login, password;
    RepoDbType dbType = RepoDbType::Default;
    bool operator==(const CRepoRelGlobals&) const = default;
};

// What the last change of a participant instance was (its history records each).
enum {
    REPO_ACT_CREATE = 1,
    REPO_ACT_UPDATE = 2,
    REPO_ACT_DEACTIVATE = 3,
    REPO_ACT_ACTIVATE = 4,
    REPO_ACT_DELETE = 5,
};

// One participant instance of a relationship instance. Times are milliseconds since the epoch.
struct CRepoPart {
    std::int64_t id = 0;        // 0 while not stored
    std::int64_t instId = 0;    // 0 while the instance is not stored
    wxString role;              // the participant's (role's) name as the definition spells it
    std::string value;          // a business object's text form, or the data text, in UTF-8
    bool active = true;
    std::int64_t modified = 0;  // the time of the last change (the creation's at first)
    int action = REPO_ACT_CREATE;
    std::int64_t revision = 0;  // as read (0: never read)
};

// A participant row as a read hands it to its visitor: the texts are UTF-8 and last only until the
// visitor returns.
struct CRepoPartRow {
    std::int64_t id = 0;
    std::int64_t instId = 0;
    std::string_view role;
    std::string_view value;
    bool active = true;
    std::int64_t modified = 0;
    int action = 0;
    std::int64_t revision = 0;
};

// A relationship instance with (some of) its participants, in the order they were stored.
struct CRepoInst {
    std::int64_t id = 0;
    std::vector<CRepoPart> parts;
};

// Which instances of a relationship a read chooses: every instance with an active participant,
// those of them whose IDs lie in [from, to], or those with an active participant of `role` whose
// value equals `value` (exact) or passes `accept` (any other value test; `hint`, when not empty,
// is a text every accepted value holds, which lets the store skip the others cheaply).
struct CRepoInstQuery {
    enum Mode { All, IdRange, PartValue } mode = All;
    std::int64_t from = 0, to = 0;
    wxString role, value;
    std::function<bool(const std::string& value)> accept;
    std::vector<wxString> hints;
};

// One row of the change log: a notice (WM_JD_*) about an object.
struct CRepoChange {
    int message = 0;
    int type = 0;
    wxString name;
    int state = 0;
};

class CRepository {
public:
    // The latest schema this program knows.
    static int SchemaVersion();
    // The simple types of attributes; any other type name is a business-object definition.
    static bool IsSimpleType(const wxString& typeName);
    // Checks one definition on its own: names (letters, digits, '_' and '-', starting with a
    // letter or '_'), unique attribute and verb names, a simple flag that matches the type,
    // cardinality "1" or "n" ("n" only for business-object types), a numeric maximum length.
    static bool ValidateDefinition(const CRepoDef& def, wxString& why);

    // True when `server` is a plain file name fit to name a repository; else false with the reason.
    static bool IsValidServerName(const wxString& server, wxString* why = nullptr);
    static wxString RepositoryDir();
    static wxString PathFor(const wxString& server);
    // The key file that seals the stored database passwords of `server`, beside its repository:
    // made (mode 0600) when a password is first stored, never kept in the repository itself.
    static wxString KeyPathFor(const wxString& server);

    CRepository();
    ~CRepository();
    CRepository(const CRepository&) = delete;
    CRepository& operator=(const CRepository&) = delete;

    // Opens the repository of an existing server; migrates an older schema.
    bool Open(const wxString& server);
    // Makes a new, empty repository (the folder too); refuses an existing one.
    bool Create(const wxString& server);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    const wxString& Error() const { return m_error; }
    // True when the last failure means the file can no longer be read (gone, damaged, I/O).
    bool LastFailureUnreachable() const { return m_unreachable; }
    const wxString& Server() const { return m_server; }
    const wxString& Path() const { return m_path; }
    void SetBusyTimeout(int ms);

    // Users. A password is hashed (libsodium) and never stored or reported.
    bool AddUser(const wxString& user, const wxString& password, bool replace);
    // True when the user exists and the password matches; the same refusal text otherwise.
    // `meanwhile`, when given, runs on the calling thread while the password's hash (the slow
    // part, never made cheaper) is checked on a worker thread; it may use this repository, and
    // what it reads must be dropped by the caller when the check fails.
    bool CheckLogon(const wxString& user, const wxString& password,
                    const std::function<void()>& meanwhile = {});
    bool ListUsers(wxArrayString& users);

    bool GetMeta(const wxString& key, wxString& value);
    // A mark of what the file holds as this connection sees it: two equal marks mean that
    // nothing was stored in between, by this connection or by another.
    using StorageMark = std::pair<std::int64_t, std::int64_t>;
    bool ReadStorageMark(StorageMark& mark);

    // Business-object definitions.
    bool ListDefinitionNames(wxArrayString& names);
    // The read* methods answer false on failure only; a missing object gives `found` false (and
    // its text in Error()).
    bool ReadDefinition(const wxString& name, CRepoDef& def, bool& found);
    bool ReadAllDefinitions(std::vector<CRepoDef>& defs);
    bool DefinitionExists(const wxString& name, bool& exists);
    // Stores the definitions (replacing those of the same names) in one transaction; child types
    // must be simple, among `defs` or already stored. Appends the notices to `changes`.
    bool ImportDefinitions(const std::vector<CRepoDef>& defs, std::vector<CRepoChange>& changes);
    bool DeleteDefinition(const wxString& name, std::vector<CRepoChange>& changes);

    // Maps.
    bool ListMaps(std::vector<CRepoMapInfo>& maps);
    bool ReadMapInfo(const wxString& name, const wxString& version, CRepoMapInfo& info,
                     bool& found);
    // `revision`, when given, gets the revision of the text read.
    bool ReadMapText(const wxString& name, const wxString& version, wxString& text, bool& packed,
                     bool& found, std::int64_t* revision = nullptr);
    // Stores a map's text (creating the map when new) and its content lists; the map is no longer
    // compiled afterwards. `revision`, when given, is the revision the caller read (0: it expects
    // no stored map; -1: it read none and stores over what is there): the save is refused when
    // another session stored the map since; on success it gets the new revision. A map deleted
    // meanwhile is made again.
    bool SaveMap(const wxString& name, const wxString& version, const wxString& text, bool packed,
                 const wxArrayString* sourceTypes, const wxArrayString* destTypes,
                 const wxArrayString* submaps, std::vector<CRepoChange>& changes,
                 std::int64_t* revision = nullptr);
    // Keeps the compiled class of a map and marks it compiled, only while its stored text is
    // still `text` (the one compiled): else `stored` is false with the reason in Error().
    bool StoreCompiledClass(const wxString& name, const wxString& version, const wxString& text,
                            const wxString& classText, bool& stored);
    // The compiled class kept with the map; empty when it is not compiled.
    bool ReadCompiledClass(const wxString& name, const wxString& version, wxString& classText,
                           bool& found);
    // False with `found` false when the map is missing; refuses a running map.
    bool DeleteMap(const wxString& name, const wxString& version, bool& found,
                   std::vector<CRepoChange>& changes);
    bool SetMapState(const wxString& name, const wxString& version, int state, bool& found,
                     std::vector<CRepoChange>& changes);
    // Maps by content: all maps with their source and destination types and called maps.
    struct MapContent {
        wxString name, version;
        wxArrayString sources, destinations, submaps;
    };
    bool ReadMapContents(std::vector<MapContent>& maps);

    // Relationship definitions. Names are unique compared case-blind (any letters, not only
    // ASCII); the stored spelling is kept.
    // The key under which names are compared case-blind: every letter folded to lower case,
    // whatever the program's locale.
    static wxString NameKey(const wxString& name);
    // True when `name` may name a relationship or participant; else false with the reason.
    static bool IsValidRelationName(const wxString& name, wxString* why = nullptr);
    // The database-type lists of the programs onto the repository's enumeration and back. An
    // index out of range gives Default; Default on the relationship list gives -1 (no entry).
    static RepoDbType DbTypeFromRelationIndex(int index);
    static int RelationIndexOf(RepoDbType type);
    static RepoDbType DbTypeFromGlobalIndex(int index);
    static int GlobalIndexOf(RepoDbType type);

    bool ListRelationshipNames(wxArrayString& names);
    // Whether a definition of that name exists (case-blind); `stored` gets its stored spelling.
    bool RelationshipExists(const wxString& name, bool& exists, wxString* stored = nullptr);
    bool ReadRelationship(const wxString& name, CRepoRelDef& def, bool& found);
    // Every definition, ordered by name; a few statements however many there are. A definition
    // whose stored password cannot be unlocked (the key file missing, foreign or unreadable)
    // fails the read; with `locked`, it is left out instead and its name put there, the
    // refusal's text kept in Error(), while the others (those without a password among them)
    // are read.
    bool ReadAllRelationships(std::vector<CRepoRelDef>& defs, wxArrayString* locked = nullptr);
    // Stores `def` in one transaction. `storedAs` is the name it was read under (empty for a new
    // definition): a new one whose name is taken is refused (`duplicate` set); a stored one
    // replaces that row unless another session saved it since def.revision was read, and is made
    // again when another program deleted it meanwhile. def.revision gets the stored revision.
    bool SaveRelationship(CRepoRelDef& def, const wxString& storedAs, bool& duplicate,
                          std::vector<CRepoChange>& changes);
    // True with `found` false (and its text in Error()) when there is no such definition
    // (case-blind); nothing is logged then. `revision`, when not 0, is the revision the caller
    // read: the delete is refused, deleting nothing, when another session saved the definition,
    // or stored one anew under its name, since.
    bool DeleteRelationship(const wxString& name, bool& found, std::vector<CRepoChange>& changes,
                            std::int64_t revision = 0);
    bool ReadRelGlobals(CRepoRelGlobals& globals);
    // Stores the global defaults. `read`, when given, holds the values the caller read: the save
    // is refused, storing nothing, when the stored values are no longer those.
    bool SaveRelGlobals(const CRepoRelGlobals& globals, std::vector<CRepoChange>& changes,
                        const CRepoRelGlobals* read = nullptr);

    // Relationship instances (repositoryinstances.cpp), of the definition named `rel`
    // (case-blind). Every call fails with a text fit to show when the definition is no longer
    // stored. A write is one transaction noted in the change log (WM_JD_OBJECT_CHANGED,
    // JDOBJ_RELINST, the definition's name), unless a batch is open: then it is a savepoint of the
    // batch's transaction, taken back alone when it fails, and the batch notes one change.
    //
    // The instances `query` chooses, by ID, each with its active participants.
    bool ReadInstances(const wxString& rel, const CRepoInstQuery& query,
                       std::vector<CRepoInst>& insts);
    // The same read row by row, without copying: the participants of each instance one after the
    // other, instances by ID (an instance's rows are those with its instId in a row).
    bool ReadInstanceRows(const wxString& rel, const CRepoInstQuery& query,
                          const std::function<void(const CRepoPartRow& row)>& visit);
    // The read of ReadInstanceRows for all instances or an ID range, cut into `pieces`
    // consecutive ID ranges that are read side by side, each but the first on a read-only
    // connection and a thread of its own: `visit` is called on as many threads at once, each
    // time with the piece's number (0 first) and its rows in the order ReadInstanceRows gives
    // them, so that the pieces one after the other give the whole read. An instance lies in one
    // piece. A query by value, or a read inside an open transaction, is read in one piece.
    bool ReadInstanceRowsInPieces(
        const wxString& rel, const CRepoInstQuery& query, int pieces,
        const std::function<void(int piece, const CRepoPartRow& row)>& visit);
    bool CountInstances(const wxString& rel, const CRepoInstQuery& query, std::int64_t& count);
    // Stores a new instance with `part` as its first participant; fills in its IDs and time.
    bool CreateInstance(const wxString& rel, CRepoPart& part);
    // Stores `part` as a new participant of the stored instance part.instId.
    bool AddParticipant(const wxString& rel, CRepoPart& part);
    // Stores the value of the stored participant part.id; refused when it is gone, or when another
    // session changed it since part.revision was read. The three writes of a stored participant
    // give `part` its new revision.
    bool UpdateParticipant(const wxString& rel, CRepoPart& part);
    // Deletes the participant (the instance too when it was the last), or deactivates it;
    // deactivating an inactive participant succeeds and changes nothing. Refused as an update is.
    bool DeleteParticipant(const wxString& rel, CRepoPart& part, bool deactivate);
    // Makes the participant active; an active one stays so. Refused as an update is.
    bool ActivateParticipant(const wxString& rel, CRepoPart& part);
    // The participants of `role` created or changed in [from, to] (in either order), each once
    // with its last action in that time and its value after it; deleted ones too.
    bool ReadParticipantActivity(const wxString& rel, const wxString& role, std::int64_t from,
                                 std::int64_t to, std::vector<CRepoPart>& parts);
    // Undoes the changes made to participants of `role` after `at` (created ones are
    // deactivated); what it changes is recorded as changes of now.
    bool ReverseParticipantActivity(const wxString& rel, const wxString& role, std::int64_t at);
    // The instances holding inactive participants of `role`, by ID, each with just those.
    bool ReadDeactivatedParticipants(const wxString& rel, const wxString& role,
                                     std::vector<CRepoInst>& insts);
    // The clock of instance writes, milliseconds since the epoch (the system's when never set or
    // set to null); process-wide, for tests that need changes at chosen times.
    static void SetInstanceClock(std::function<std::int64_t()> clock);
    // Opens a batch of instance writes (they nest; only the outermost end counts) and ends it:
    // with `commit`, stores what its writes stored; else takes everything back.
    bool BeginInstanceBatch();
    bool EndInstanceBatch(bool commit);

    // Changes made by other processes since the last call: true with `changes` filled (possibly
    // empty); `lost` when the log no longer holds all of them. Cheap when nothing changed.
    bool PollChanges(std::vector<CRepoChange>& changes, bool& lost);
    // True while the file opened is still the one at Path(), and has not gone back to an older
    // state under this connection (its change log ends before a change it saw or wrote).
    bool StillReachable();

private:
    class Stmt;
    class Transaction;

    bool OpenFile(const wxString& path, bool create);
    bool Migrate();
    // Keeps the text of the SQLite failure that `what` ran into; always false. Call it before
    // anything else runs on the connection.
    bool Fail(const wxString& what);
    // Keeps `why` as the error of a request turned down, with the file still reachable; always
    // false. The read methods also keep a missing object's text this way.
    bool Refuse(const wxString& why);
    bool Exec(const char* sql);
    // The next revision of the file's counter, inside the caller's transaction: past every
    // revision stored, whatever the counter holds (a missing or damaged counter is made again).
    // False, with the failure of `what` kept, on a SQLite failure or when no revision is left.
    bool NextRevision(std::int64_t& revision, const wxString& what);
    bool LogChanges(const std::vector<CRepoChange>& changes);
    // Records `made` in the change log and commits `tx`; only then appends `made` to `changes`.
    bool CommitLogged(Transaction& tx, const std::vector<CRepoChange>& made,
                      std::vector<CRepoChange>& changes);
    bool ReadCurrentSeq(std::int64_t& seq);
    // Reads the relationship definitions that `where` selects (fixed SQL text: a condition on
    // rel_defs with at most one parameter, bound to `arg`) with their participants; false on a
    // SQLite failure, before anything else runs on the connection, or with `locked` set and the
    // refusal kept when a password cannot be unsealed. With `lockedNames`, such a definition is
    // left out and named there instead (`locked` set, the refusal kept in Error()).
    bool ReadRelations(const char* where, const wxString* arg, std::vector<CRepoRelDef>& defs,
                       bool& locked, wxArrayString* lockedNames = nullptr);

    // Runs `body` as one instance write of `rel` (see ReadInstances): finds the definition's
    // number, then a transaction or a savepoint of the open batch.
    bool InstanceWrite(const wxString& rel, const wxString& what,
                       const std::function<bool(std::int64_t relId)>& body);
    // The number and stored name of the definition `rel`; false with the refusal when it is gone.
    bool FindRelationId(const wxString& rel, std::int64_t& relId, wxString* stored = nullptr);
    // Runs `body` as an instance write of `rel` on the stored participant part.id (refused when
    // it is gone): `made` starts as `part` with its stored instance and role, `old` is what is
    // stored. `part` takes `made` when the write succeeded.
    bool StoredPartWrite(
        const wxString& rel, CRepoPart& part, const wxString& what,
        const std::function<bool(std::int64_t relId, CRepoPart& made, const CRepoPart& old,
                                 std::int64_t created)>& body);
    // Stores `part` as a new active participant of instance part.instId, created now; fills in
    // its ID, time and action.
    bool InsertPart(CRepoPart& part, const wxString& what);
    // Records one history row of a participant.
    bool AddPartHistory(std::int64_t relId, const CRepoPart& part, int action, std::int64_t at,
                        const std::string* oldValue, bool oldActive, std::int64_t created);

    // The participant of a row whose first columns are those of the participant reads.
    static CRepoPart ReadPartRow(Stmt& s);
    // Reads the instances whose numbers `ids` gives, in that order, with their active (or, with
    // `inactive`, inactive) participants of `role` (every role when empty).
    bool ReadInstanceParts(const std::vector<std::int64_t>& ids, bool inactive,
                           const wxString& role, std::vector<CRepoInst>& insts);

    // Reads the stored participant `id` of definition `relId` into `part` (its value, activity,
    // instance and role) and its creation time: true when found; false with the refusal when it
    // is gone (`gone` set) or with the failure.
    bool FindStoredPart(std::int64_t id, std::int64_t relId, CRepoPart& part,
                        std::int64_t& created, bool& gone);

    // Stored database passwords (repositorysecrets.cpp). Seal gives the stored form of a
    // password (empty stays empty), making the key file at first need; Unseal reads either form
    // (clear text of older files too). Both refuse with a text fit to show when the key file is
    // missing or unreadable, and never make a new key while sealed values need the old one.
    bool SealPassword(const wxString& clear, std::string& stored);
    bool UnsealPassword(const std::string& stored, wxString& clear);
    bool LoadKey(bool create);
    bool HasSealedPasswords(bool& sealed);
    // Seals the clear-text passwords that older files hold, in one transaction.
    bool SealStoredPasswords();

    std::array<unsigned char, 32> m_key{};
    bool m_keyLoaded = false;
    std::unique_ptr<Transaction> m_instBatch;  // the open batch of instance writes
    int m_instBatchDepth = 0;
    wxString m_instBatchRel;                   // the definition a write of the batch changed
    sqlite3* m_db = nullptr;
    wxString m_server, m_path, m_error;
    bool m_unreachable = false;
    int m_busyTimeout = 5000;
    wxString m_writer;                 // this connection's mark in the change log
    std::int64_t m_lastSeq = 0;        // change log position already seen
    std::int64_t m_newestSeq = 0;      // the newest change-log row seen or written
    std::int64_t m_dataVersion = -1;
    std::uint64_t m_inode = 0, m_device = 0;
};
