// CRepository: relationship definitions (their participants, participant attributes and storage
// settings) and the global default database settings of relationships.
#include "repository.h"

#include <locale>
#include <map>
#include <stdexcept>
#include <string>

#include <sqlite3.h>

#include "jdobj.h"
#include "notices.h"
#include "repositorystmt.h"
#include "repositorytransaction.h"

namespace {

// Longest name of a relationship or participant, in characters.
constexpr size_t kMaxRelationNameLength = 128;

// The wide-character case table of a UTF-8 locale; the classic one (ASCII letters only) when the
// system has none.
const std::ctype<wchar_t>& CaseTable() {
    // Built on the first call and kept for the life of the program. The facet returned below
    // belongs to this locale, so the reference stays good only because the locale is never
    // destroyed.
    static const std::locale locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            try {
                // The constructor throws for a name the system does not know; the empty handler
                // moves on to the next name.
                return std::locale(name);
            } catch (const std::runtime_error&) {
            }
        }
        return std::locale::classic();
    }();
    return std::use_facet<std::ctype<wchar_t>>(locale);
}

}  // namespace

// Folds a name to lower case, one character for one, so that names differing only in case share a
// key: \"Customer\" and \"CUSTOMER\" both give \"customer\". The keys are stored in
// rel_defs.name_key and looked up by equality, so after a change to the folding a stored
// definition may no longer be found under its own name.
wxString CRepository::NameKey(const wxString& name) {
    std::wstring folded = name.ToStdWstring();
    const std::ctype<wchar_t>& table = CaseTable();
    table.tolower(folded.data(), folded.data() + folded.size());
    return wxString(folded);
}

// Accepts a name of 1 to 128 characters without control characters that is more than spaces and
// tabs. Spaces around or inside a name are allowed and are not trimmed. `why` may be null; for a
// valid name it is set to empty.
bool CRepository::IsValidRelationName(const wxString& name, wxString* why) {
    wxString reason;
    if (name.empty())
        reason = "a name cannot be empty";
    else if (name.length() > kMaxRelationNameLength)
        reason = wxString::Format("a name cannot be longer than %d characters",
                                  int(kMaxRelationNameLength));
    else if (name.find_first_not_of(" \t") == wxString::npos)
        reason = "a name cannot be blank";
    else
        for (wxUniChar c : name)
            if (c < 0x20 || c == 0x7f) {
                // A tab inside a name ends up here, being below 0x20; a name of nothing but tabs
                // was already refused as blank.
                reason = "a name cannot hold control characters";
                break;
            }
    if (why)
        *why = reason;
    return reason.empty();
}

// Relationships and the global settings number the database types differently: here Oracle is 0
// and SQL Server 1, in DbTypeFromGlobalIndex they are 1 and 2. An index from one list must not go
// to the other's function, where 1 would turn Oracle into SQL Server or the reverse.
RepoDbType CRepository::DbTypeFromRelationIndex(int index) {
    switch (index) {
    case 0: return RepoDbType::Oracle;
    case 1: return RepoDbType::SqlServer;
    default: return RepoDbType::Default;
    }
}

// The reverse of DbTypeFromRelationIndex. Default has no place in that list and gives -1, which
// the other function turns back into Default.
int CRepository::RelationIndexOf(RepoDbType type) {
    switch (type) {
    case RepoDbType::Oracle: return 0;
    case RepoDbType::SqlServer: return 1;
    default: return -1;
    }
}

// Index 0 and any number outside the list give Default.
RepoDbType CRepository::DbTypeFromGlobalIndex(int index) {
    switch (index) {
    case 1: return RepoDbType::Oracle;
    case 2: return RepoDbType::SqlServer;
    default: return RepoDbType::Default;
    }
}

// Uses the enumerator's own number, so DbTypeFromGlobalIndex undoes it only while Oracle is 1 and
// SqlServer is 2.
int CRepository::GlobalIndexOf(RepoDbType type) { return static_cast<int>(type); }

namespace {

// Reads what the save methods wrote by casting the enumerator to int. The numbers of RepoDbType
// are therefore part of the stored format; renumbering them changes the meaning of existing rows.
// An unknown number reads as Default.
RepoDbType DbTypeFromColumn(std::int64_t v) {
    return v == 1 ? RepoDbType::Oracle : v == 2 ? RepoDbType::SqlServer : RepoDbType::Default;
}

// The same arrangement for a participant's kind: SaveRelationship stores the enumerator's number,
// and any number but 1 and 2 reads as None.
RepoRoleKind KindFromColumn(std::int64_t v) {
    return v == 1 ? RepoRoleKind::BusinessObject : v == 2 ? RepoRoleKind::Data
                                                          : RepoRoleKind::None;
}

}  // namespace

// Sorting by the key instead of the name keeps upper and lower case together.
bool CRepository::ListRelationshipNames(wxArrayString& names) {
    names.clear();
    Stmt s(m_db, "SELECT name FROM rel_defs ORDER BY name_key");
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW)
        names.push_back(s.Text(0));
    return rc == SQLITE_DONE || Fail("reading the relationship definitions");
}

// Compares keys, so any spelling of the name finds the definition; `stored`, if given, receives
// the spelling on the server and is left alone when there is none. `exists` is false after a
// failed read too, so the result has to be checked first.
bool CRepository::RelationshipExists(const wxString& name, bool& exists, wxString* stored) {
    Stmt s(m_db, "SELECT name FROM rel_defs WHERE name_key = ?");
    s.Bind(1, NameKey(name));
    int rc = s.Step();
    exists = rc == SQLITE_ROW;
    if (exists && stored)
        *stored = s.Text(0);
    return rc == SQLITE_ROW || rc == SQLITE_DONE || Fail("reading the relationship definitions");
}

namespace {

// The columns of the three tables, in the order the readers take them.
const char* const kDefColumns =
    "id, name, version, identity, is_static, cached, url, login, password, db_type, state, "
    "revision";
const char* const kRoleColumns =
    "rel_id, name, kind, bo_path, bo_version, bo_managed, table_name, table_owner, id_column, "
    "status_column, proc_name, proc_owner, managed";
const char* const kAttrColumns =
    "rel_id, role_pos, path, is_key, column_name, column_type, column_size";

}  // namespace

// Reads definitions, then participants, then attributes, and joins them in memory. `where` becomes
// part of the SQL text of all three statements, so it holds a fixed clause only, with its value
// left to the ? that `arg` fills. On false, `locked` tells a password that could not be unsealed,
// whose reason is already recorded, from an SQLite failure, which the caller has to report. With
// `lockedNames`, locked definitions are left out and named there, and the read goes on.
bool CRepository::ReadRelations(const char* where, const wxString* arg,
                                std::vector<CRepoRelDef>& defs, bool& locked,
                                wxArrayString* lockedNames) {
    locked = false;
    wxString lockedWhy;
    sqlite3* db = m_db;
    defs.clear();
    std::map<std::int64_t, size_t> byId;
    // The column numbers used below count along kDefColumns, so a column added there anywhere but
    // at the end shifts them.
    wxString defSql = wxString::Format("SELECT %s FROM rel_defs %s ORDER BY name_key",
                                       kDefColumns, where);
    Stmt d(db, defSql.utf8_str());
    if (arg)
        d.Bind(1, *arg);
    int rc;
    while ((rc = d.Step()) == SQLITE_ROW) {
        CRepoRelDef def;
        def.name = d.Text(1);
        def.version = d.Text(2);
        def.identity = d.Int(3) != 0;
        def.isStatic = d.Int(4) != 0;
        def.cached = d.Int(5) != 0;
        def.url = d.Text(6);
        def.login = d.Text(7);
        if (!UnsealPassword(d.Bytes(8), def.password)) {
            locked = true;
            if (!lockedNames) {
                // Without a list for the names, one locked definition refuses the whole read, and
                // those already collected are dropped.
                defs.clear();
                return false;
            }
            lockedNames->push_back(def.name);
            // Kept aside because later calls may record another error before the loop is done.
            lockedWhy = m_error;
            continue;
        }
        def.dbType = DbTypeFromColumn(d.Int(9));
        def.state = static_cast<int>(d.Int(10));
        def.revision = d.Int(11);
        // Taken before the push, so the size is the position the definition is about to get.
        byId[d.Int(0)] = defs.size();
        defs.push_back(std::move(def));
    }
    if (rc != SQLITE_DONE)
        return false;
    // The refusal stays the text of the read, as the last failure.
    if (locked)
        m_error = lockedWhy;
    // With no definitions, the other two queries would have nothing to attach their rows to.
    if (defs.empty())
        return true;
    // Participants and attributes of the chosen definitions only: the same condition through
    // the definition's row.
    wxString sub = wxString::Format("rel_id IN (SELECT id FROM rel_defs %s)", where);
    // Sorting by pos makes a participant's index in `roles` equal its stored position, since
    // SaveRelationship numbers them from 0 without gaps. The attributes below depend on that.
    Stmt r(db, wxString::Format("SELECT %s FROM rel_roles WHERE %s ORDER BY rel_id, "
                                             "pos", kRoleColumns, sub).utf8_str());
    if (arg)
        r.Bind(1, *arg);
    while ((rc = r.Step()) == SQLITE_ROW) {
        // The subquery also picks the definitions left out above as locked; their rows have no
        // entry in `byId` and are passed over.
        auto it = byId.find(r.Int(0));
        if (it == byId.end())
            continue;
        CRepoRole role;
        role.name = r.Text(1);
        role.kind = KindFromColumn(r.Int(2));
        role.boPath = r.Text(3);
        role.boVersion = r.Text(4);
        role.boManaged = r.Int(5) != 0;
        role.tableName = r.Text(6);
        role.tableOwner = r.Text(7);
        role.idColumn = r.Text(8);
        role.statusColumn = r.Text(9);
        role.procName = r.Text(10);
        role.procOwner = r.Text(11);
        role.managed = r.Int(12) != 0;
        defs[it->second].roles.push_back(std::move(role));
    }
    if (rc != SQLITE_DONE)
        return false;
    Stmt a(db, wxString::Format("SELECT %s FROM rel_role_attrs WHERE %s ORDER BY "
                                             "rel_id, role_pos, pos", kAttrColumns, sub)
                                .utf8_str());
    if (arg)
        a.Bind(1, *arg);
    while ((rc = a.Step()) == SQLITE_ROW) {
        auto it = byId.find(a.Int(0));
        if (it == byId.end())
            continue;
        std::vector<CRepoRole>& roles = defs[it->second].roles;
        // role_pos serves as an index into the participants just read. With two of them, 0 and 1
        // are accepted and a row with 2 is skipped, which keeps the access below within the
        // vector.
        std::int64_t rolePos = a.Int(1);
        if (rolePos < 0 || rolePos >= static_cast<std::int64_t>(roles.size()))
            continue;
        CRepoRoleAttr attr;
        attr.path = a.Text(2);
        attr.isKey = a.Int(3) != 0;
        attr.column = a.Text(4);
        attr.columnType = a.Text(5);
        attr.columnSize = static_cast<int>(a.Int(6));
        roles[rolePos].attrs.push_back(std::move(attr));
    }
    return rc == SQLITE_DONE;
}

// A name without a definition gives true with `found` false and an empty `def`, as the map reads
// do. A password that cannot be unsealed gives false, and the reason UnsealPassword recorded is
// kept; Fail is called only for an SQLite error.
bool CRepository::ReadRelationship(const wxString& name, CRepoRelDef& def, bool& found) {
    found = false;
    def = CRepoRelDef();
    std::vector<CRepoRelDef> defs;
    wxString key = NameKey(name);
    bool locked = false;
    if (!ReadRelations("WHERE name_key = ?", &key, defs, locked))
        return locked ? false : Fail("reading a relationship definition");
    if (defs.empty()) {
        Refuse(wxString::Format("The server has no relationship definition '%s'.", name));
        return true;
    }
    def = std::move(defs.front());
    found = true;
    return true;
}

// `locked` decides what a password that cannot be unsealed does. Given, it collects the names of
// those definitions, the others are returned and the result is true; null, the first one makes the
// read fail with no definitions.
bool CRepository::ReadAllRelationships(std::vector<CRepoRelDef>& defs, wxArrayString* locked) {
    if (locked)
        locked->clear();
    // One read transaction, so that the three statements see the same definitions.
    if (!Exec("BEGIN"))
        return Fail("reading the relationship definitions");
    bool anyLocked = false;
    bool ok = ReadRelations("", nullptr, defs, anyLocked, locked);
    // A false result has its reason recorded only if a locked password stopped the read, which
    // happens only without a `locked` list. In the other cases SQLite failed, and the names
    // gathered so far are dropped because the list is incomplete.
    if (!ok && (!anyLocked || locked)) {
        Fail("reading the relationship definitions");
        if (locked)
            locked->clear();
    }
    // Runs after a failed read too: SQLite does not nest transactions, so one left open would make
    // the next BEGIN fail.
    Exec("COMMIT");
    return ok;
}

// Stores a definition with its participants and attributes. `storedAs` is the name it was read
// under, empty for a new one; if its row is gone, the definition is inserted. `duplicate` is set
// when two participants share a name or when another definition has the new name, which tells
// these refusals from the rest. On success `def` carries its new revision.
bool CRepository::SaveRelationship(CRepoRelDef& def, const wxString& storedAs,
                                   bool& duplicate, std::vector<CRepoChange>& changes) {
    duplicate = false;
    wxString why;
    if (!IsValidRelationName(def.name, &why))
        return Refuse(wxString::Format("'%s' cannot name a relationship definition: %s.",
                                       def.name, why));
    std::map<wxString, int> roleNames;
    for (const CRepoRole& r : def.roles) {
        if (!IsValidRelationName(r.name, &why))
            return Refuse(wxString::Format("Relationship '%s': '%s' cannot name a participant: "
                                           "%s.", def.name, r.name, why));
        // The count is 0 for a key's first use and 1 for its second, so \"Buyer\" followed by
        // \"BUYER\" is refused at the second.
        if (roleNames[NameKey(r.name)]++) {
            duplicate = true;
            return Refuse(wxString::Format("Relationship '%s' has two participants named '%s'.",
                                           def.name, r.name));
        }
    }
    Transaction tx(*this);
    if (!tx.Begin())
        return false;
    // The row this definition replaces: the one it was read from, when it is still there.
    std::int64_t id = 0, revision = 0;
    Stmt find(m_db, "SELECT id, name, revision FROM rel_defs WHERE name_key = ?");
    // Besides `found` and `spelling`, a hit overwrites the outer `revision`. The revision check
    // below therefore has to come before the second lookup, which may find another definition's
    // row. Without a hit, `found` is 0 and the other two keep their values.
    auto lookUp = [&](const wxString& name, std::int64_t& found, wxString& spelling) {
        find.Reset();
        find.Bind(1, NameKey(name));
        int rc = find.Step();
        found = rc == SQLITE_ROW ? find.Int(0) : 0;
        if (rc == SQLITE_ROW) {
            spelling = find.Text(1);
            revision = find.Int(2);
        }
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    wxString spelling;
    if (!storedAs.empty() && !lookUp(storedAs, id, spelling))
        return Fail("reading the relationship definitions");
    // Revision 0 in `def` skips the comparison. A definition read at 12 while the server now has
    // 14 is refused.
    if (id != 0 && def.revision != 0 && def.revision != revision)
        return Refuse(wxString::Format(
            "Relationship definition '%s' was changed on the server by another session since it "
            "was read; nothing was stored.",
            spelling));
    std::int64_t stored = 0;
    if (!NextRevision(stored, "saving the relationship definition"))
        return false;
    std::string password;
    // Sealing may need the key file and can be refused, so it comes before the first statement
    // that changes the definition's rows.
    if (!SealPassword(def.password, password))
        return false;
    // Under an unchanged key the row found above is the definition itself, so a change of case
    // such as \"Cust\" to \"CUST\" needs no second lookup. A new key, or a definition without a
    // row, must not meet a name already taken.
    if (NameKey(storedAs) != NameKey(def.name) || id == 0) {
        std::int64_t other = 0;
        if (!lookUp(def.name, other, spelling))
            return Fail("reading the relationship definitions");
        if (other != 0 && other != id) {
            duplicate = true;
            return Refuse(wxString::Format(
                "A relationship definition named '%s' already exists on the server.", spelling));
        }
    }
    // Chosen while `id` still tells the cases apart; the insert below gives a new definition a
    // nonzero id as well.
    int message = id ? WM_JD_OBJECT_CHANGED : WM_JD_OBJECT_CREATED;
    if (id) {
        // Participants and attributes are deleted and written again instead of compared, so their
        // positions start at 0 and those removed from the definition leave no rows behind.
        Stmt clearRoles(m_db, "DELETE FROM rel_roles WHERE rel_id = ?");
        Stmt clearAttrs(m_db, "DELETE FROM rel_role_attrs WHERE rel_id = ?");
        Stmt update(m_db,
                    "UPDATE rel_defs SET name = ?, name_key = ?, version = ?, identity = ?, "
                    "is_static = ?, cached = ?, url = ?, login = ?, password = ?, db_type = ?, "
                    "state = ?, revision = ? WHERE id = ?");
        clearRoles.Bind(1, id);
        clearAttrs.Bind(1, id);
        update.Bind(1, def.name).Bind(2, NameKey(def.name)).Bind(3, def.version)
            .Bind(4, def.identity).Bind(5, def.isStatic).Bind(6, def.cached).Bind(7, def.url)
            .Bind(8, def.login).Bind(9, password).Bind(10, static_cast<int>(def.dbType))
            .Bind(11, def.state).Bind(12, stored).Bind(13, id);
        if (!clearRoles.Run() || !clearAttrs.Run() || !update.Run())
            return Fail("saving the relationship definition");
    } else {
        Stmt insert(m_db,
                    "INSERT INTO rel_defs(name, name_key, version, identity, is_static, cached, "
                    "url, login, password, db_type, state, revision) VALUES(?, ?, ?, ?, ?, ?, ?, "
                    "?, ?, ?, ?, ?)");
        insert.Bind(1, def.name).Bind(2, NameKey(def.name)).Bind(3, def.version)
            .Bind(4, def.identity).Bind(5, def.isStatic).Bind(6, def.cached).Bind(7, def.url)
            .Bind(8, def.login).Bind(9, password).Bind(10, static_cast<int>(def.dbType))
            .Bind(11, def.state).Bind(12, stored);
        if (!insert.Run())
            return Fail("saving the relationship definition");
        // Has to be read before the participants are inserted, since each insert moves the
        // connection's last row id.
        id = sqlite3_last_insert_rowid(m_db);
    }
    Stmt putRole(m_db,
                 "INSERT INTO rel_roles(rel_id, pos, name, kind, bo_path, bo_version, bo_managed, "
                 "table_name, table_owner, id_column, status_column, proc_name, proc_owner, "
                 "managed) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Stmt putAttr(m_db,
                 "INSERT INTO rel_role_attrs(rel_id, role_pos, pos, path, is_key, column_name, "
                 "column_type, column_size) VALUES(?, ?, ?, ?, ?, ?, ?, ?)");
    // Written as pos in rel_roles and as role_pos in rel_role_attrs; this number is all that ties
    // an attribute to its participant within a definition.
    int rolePos = 0;
    for (const CRepoRole& r : def.roles) {
        putRole.Reset();
        putRole.Bind(1, id).Bind(2, rolePos).Bind(3, r.name).Bind(4, static_cast<int>(r.kind))
            .Bind(5, r.boPath).Bind(6, r.boVersion).Bind(7, r.boManaged).Bind(8, r.tableName)
            .Bind(9, r.tableOwner).Bind(10, r.idColumn).Bind(11, r.statusColumn)
            .Bind(12, r.procName).Bind(13, r.procOwner).Bind(14, r.managed);
        if (!putRole.Run())
            return Fail("saving the relationship definition");
        // Starts again for each participant and keeps its attributes in order when they are read
        // back.
        int pos = 0;
        for (const CRepoRoleAttr& a : r.attrs) {
            putAttr.Reset();
            putAttr.Bind(1, id).Bind(2, rolePos).Bind(3, pos++).Bind(4, a.path).Bind(5, a.isKey)
                .Bind(6, a.column).Bind(7, a.columnType).Bind(8, a.columnSize);
            if (!putAttr.Run())
                return Fail("saving the relationship definition");
        }
        ++rolePos;
    }
    // After a rename from \"Cust\" to \"Client\", `spelling` still holds \"Cust\", because the
    // second lookup found no row. The notices are then the deletion of \"Cust\" followed by the
    // change of \"Client\".
    std::vector<CRepoChange> made;
    // A definition stored under another spelling of its name: its old name disappears.
    if (!spelling.empty() && spelling != def.name && message == WM_JD_OBJECT_CHANGED)
        made.push_back({WM_JD_OBJECT_DELETED, JDOBJ_RELATIONDEF, spelling, 0});
    made.push_back({message, JDOBJ_RELATIONDEF, def.name, def.state});
    if (!CommitLogged(tx, made, changes))
        return false;
    // Lets the caller save the same object again without reading it first. After a failed commit
    // the old revision stays.
    def.revision = stored;
    return true;
}

// A missing definition gives true with `found` false. One changed since `revision` was read gives
// false with `found` true, and a `revision` of 0 deletes without comparing.
bool CRepository::DeleteRelationship(const wxString& name, bool& found,
                                     std::vector<CRepoChange>& changes, std::int64_t revision) {
    found = false;
    Transaction tx(*this);
    if (!tx.Begin())
        return false;
    Stmt find(m_db, "SELECT name, revision FROM rel_defs WHERE name_key = ?");
    find.Bind(1, NameKey(name));
    int rc = find.Step();
    if (rc == SQLITE_DONE) {
        Refuse(wxString::Format("The server has no relationship definition '%s'.", name));
        return true;
    }
    if (rc != SQLITE_ROW)
        return Fail("deleting a relationship definition");
    // The server's spelling, which may differ in case from `name`, goes into the refusal and the
    // notice. It is copied out before the reset below, after which the row can no longer be read.
    wxString stored = find.Text(0);
    if (revision != 0 && find.Int(1) != revision) {
        found = true;
        return Refuse(wxString::Format(
            "Relationship definition '%s' was changed on the server by another session since it "
            "was read; nothing was deleted.",
            stored));
    }
    // Ends the read of the row before that row is deleted.
    find.Reset();
    Stmt del(m_db, "DELETE FROM rel_defs WHERE name_key = ?");
    del.Bind(1, NameKey(name));
    if (!del.Run())
        return Fail("deleting a relationship definition");
    found = true;
    return CommitLogged(tx, {{WM_JD_OBJECT_DELETED, JDOBJ_RELATIONDEF, stored, 0}}, changes);
}

// The settings are a single row with id 1. If it has not been saved yet, the result is true with
// the default values.
bool CRepository::ReadRelGlobals(CRepoRelGlobals& globals) {
    globals = CRepoRelGlobals();
    Stmt s(m_db, "SELECT url, login, password, db_type FROM rel_globals WHERE id = 1");
    int rc = s.Step();
    if (rc == SQLITE_ROW) {
        globals.url = s.Text(0);
        globals.login = s.Text(1);
        globals.dbType = DbTypeFromColumn(s.Int(3));
        if (!UnsealPassword(s.Bytes(2), globals.password)) {
            // Clears the url, login and type already copied, so that a refused password does not
            // leave half a record. UnsealPassword has recorded the reason, so Fail is not called.
            globals = CRepoRelGlobals();
            return false;
        }
    }
    return rc == SQLITE_ROW || rc == SQLITE_DONE ||
           Fail("reading the global default database settings");
}

// Replaces the settings. `read` is the record the caller started from, or null to store without
// comparing.
bool CRepository::SaveRelGlobals(const CRepoRelGlobals& globals,
                                 std::vector<CRepoChange>& changes, const CRepoRelGlobals* read) {
    Transaction tx(*this);
    if (!tx.Begin())
        return false;
    if (read) {
        // These settings carry no revision, so the whole record is read again inside the
        // transaction and compared. The password is compared unsealed or not at all: sealing takes
        // a new random nonce each time, so the same password is stored as different bytes. If the
        // stored password cannot be unsealed, the save stops here.
        CRepoRelGlobals stored;
        if (!ReadRelGlobals(stored))
            return false;
        if (!(stored == *read))
            return Refuse(
                "The global default database settings were changed on the server by another "
                "session since they were read; nothing was stored.");
    }
    std::string password;
    if (!SealPassword(globals.password, password))
        return false;
    // The fixed id 1 is the one ReadRelGlobals asks for; the same statement creates the row the
    // first time and replaces it afterwards.
    Stmt put(m_db,
             "INSERT OR REPLACE INTO rel_globals(id, url, login, password, db_type) "
             "VALUES(1, ?, ?, ?, ?)");
    put.Bind(1, globals.url).Bind(2, globals.login).Bind(3, password)
        .Bind(4, static_cast<int>(globals.dbType));
    if (!put.Run())
        return Fail("saving the global default database settings");
    // The settings have no name of their own, so the notice carries this fixed text.
    return CommitLogged(tx, {{WM_JD_OBJECT_CHANGED, JDOBJ_RELGLOBALDEFS, "Global Defaults", 0}},
                        changes);
}
