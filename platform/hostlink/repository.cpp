#include "repository.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include <sodium.h>
#include <sqlite3.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include "notices.h"
#include "jdobj.h"

namespace {

// 'VSTR': marks a SQLite file as one of our repositories.
constexpr int kApplicationId = 0x56535452;
// Change-log rows kept for other processes to read.
constexpr int kChangesKept = 20000;

// Each entry moves the schema from its index to its index + 1.
const char* const kMigrations[] = {
    R"sql(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE users(name TEXT PRIMARY KEY, hash TEXT NOT NULL);
CREATE TABLE bo_defs(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, version TEXT NOT NULL,
  app_text TEXT NOT NULL);
CREATE TABLE bo_attrs(def_id INTEGER NOT NULL REFERENCES bo_defs(id) ON DELETE CASCADE,
  pos INTEGER NOT NULL, name TEXT NOT NULL, type_name TEXT NOT NULL, is_key INTEGER NOT NULL,
  is_foreign_key INTEGER NOT NULL, is_required INTEGER NOT NULL, app_text TEXT NOT NULL,
  max_length TEXT NOT NULL, default_value TEXT NOT NULL, relation_type TEXT NOT NULL,
  cardinality TEXT NOT NULL, comment TEXT NOT NULL, is_simple INTEGER NOT NULL,
  PRIMARY KEY(def_id, pos)) WITHOUT ROWID;
CREATE TABLE bo_verbs(def_id INTEGER NOT NULL REFERENCES bo_defs(id) ON DELETE CASCADE,
  pos INTEGER NOT NULL, name TEXT NOT NULL, app_text TEXT NOT NULL,
  PRIMARY KEY(def_id, pos)) WITHOUT ROWID;
CREATE TABLE maps(id INTEGER PRIMARY KEY, name TEXT NOT NULL, version TEXT NOT NULL,
  packed INTEGER NOT NULL, format TEXT NOT NULL, state INTEGER NOT NULL,
  compiled INTEGER NOT NULL, modified TEXT NOT NULL, text TEXT NOT NULL,
  UNIQUE(name, version));
CREATE TABLE map_types(map_id INTEGER NOT NULL REFERENCES maps(id) ON DELETE CASCADE,
  role INTEGER NOT NULL, type_name TEXT NOT NULL);
CREATE INDEX map_types_map ON map_types(map_id);
CREATE TABLE map_calls(map_id INTEGER NOT NULL REFERENCES maps(id) ON DELETE CASCADE,
  submap TEXT NOT NULL);
CREATE INDEX map_calls_map ON map_calls(map_id);
CREATE TABLE changes(seq INTEGER PRIMARY KEY AUTOINCREMENT, writer TEXT NOT NULL,
  message INTEGER NOT NULL, type INTEGER NOT NULL, name TEXT NOT NULL, state INTEGER NOT NULL);
INSERT INTO meta(key, value) VALUES('diagram_model_version', '4.0.0');
)sql",
};

std::string Utf8(const wxString& s) { return s.utf8_string(); }

// A prepared statement, finalized on destruction.
class Stmt {
public:
    Stmt(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Stmt() { sqlite3_finalize(m_stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    bool Ok() const { return m_rc == SQLITE_OK; }
    Stmt& Bind(int i, const wxString& v) {
        std::string u = Utf8(v);
        sqlite3_bind_text(m_stmt, i, u.data(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& Bind(int i, std::int64_t v) {
        sqlite3_bind_int64(m_stmt, i, v);
        return *this;
    }
    Stmt& Bind(int i, int v) { return Bind(i, static_cast<std::int64_t>(v)); }
    Stmt& Bind(int i, bool v) { return Bind(i, static_cast<std::int64_t>(v ? 1 : 0)); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(m_stmt); }
    // Runs a statement that returns no rows; true on success.
    bool Run() {
        int rc = Step();
        sqlite3_reset(m_stmt);
        return rc == SQLITE_DONE;
    }
    void Reset() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    wxString Text(int col) {
        const unsigned char* p = sqlite3_column_text(m_stmt, col);
        int n = sqlite3_column_bytes(m_stmt, col);
        return p ? wxString::FromUTF8(reinterpret_cast<const char*>(p), n) : wxString();
    }
    std::int64_t Int(int col) { return sqlite3_column_int64(m_stmt, col); }
    bool IsNull(int col) { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc;
};

bool ValidName(const wxString& name) {
    if (name.empty() || name.length() > 128)
        return false;
    for (size_t i = 0; i < name.length(); ++i) {
        wxUniChar c = name[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        bool digit = c >= '0' && c <= '9';
        if (!(letter || (i > 0 && (digit || c == '-'))))
            return false;
    }
    return true;
}

wxString RandomToken() {
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return wxString(hex);
}

bool EnsureSodium() { return sodium_init() >= 0; }

// A hash of a random password, checked against for unknown users so that their refusal takes as
// long as a wrong password.
const std::string& DummyHash() {
    static const std::string hash = [] {
        char out[crypto_pwhash_STRBYTES] = {};
        std::string pw = Utf8(RandomToken());
        if (crypto_pwhash_str(out, pw.data(), pw.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
            return std::string();  // out of memory: every check then fails
        return std::string(out);
    }();
    return hash;
}

// The password as UTF-8 bytes, wiped when done.
class SecretBytes {
public:
    explicit SecretBytes(const wxString& s) : m_bytes(s.utf8_string()) {}
    ~SecretBytes() { sodium_memzero(m_bytes.data(), m_bytes.size()); }
    const char* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

}  // namespace

int CRepository::SchemaVersion() { return static_cast<int>(std::size(kMigrations)); }

bool CRepository::IsSimpleType(const wxString& t) {
    static const wxString simple[] = {"Boolean", "Integer", "Float", "Double",
                                      "String",  "Date",    "LongText"};
    for (const wxString& s : simple)
        if (t == s)
            return true;
    return false;
}

bool CRepository::ValidateDefinition(const CRepoDef& def, wxString& why) {
    if (!ValidName(def.name)) {
        why = wxString::Format("'%s' is not a valid business-object name.", def.name);
        return false;
    }
    if (def.version.empty() || def.version.find_first_of(" \t\r\n") != wxString::npos) {
        why = wxString::Format("Business object '%s': '%s' is not a valid version.", def.name,
                               def.version);
        return false;
    }
    if (def.attrs.empty()) {
        why = wxString::Format("Business object '%s' has no attributes.", def.name);
        return false;
    }
    std::set<wxString> names;
    for (const CRepoAttr& a : def.attrs) {
        wxString where = wxString::Format("Business object '%s', attribute '%s'", def.name, a.name);
        if (!ValidName(a.name))
            why = wxString::Format("Business object '%s': '%s' is not a valid attribute name.",
                                   def.name, a.name);
        else if (!names.insert(a.name).second)
            why = where + ": the name is used twice.";
        else if (!ValidName(a.typeName))
            why = where + wxString::Format(": '%s' is not a valid type name.", a.typeName);
        else if (a.isSimple != IsSimpleType(a.typeName))
            why = where + ": the simple-type flag does not match the type.";
        else if (a.cardinality != "1" && a.cardinality != "n")
            why = where + wxString::Format(": the cardinality '%s' is neither 1 nor n.",
                                           a.cardinality);
        else if (a.cardinality == "n" && a.isSimple)
            why = where + ": only business-object attributes can have cardinality n.";
        else if (a.maxLength.empty() ||
                 a.maxLength.find_first_not_of("0123456789") != wxString::npos)
            why = where + wxString::Format(": the maximum length '%s' is not a number.",
                                           a.maxLength);
        if (!why.empty())
            return false;
    }
    std::set<wxString> verbs;
    for (const CRepoVerb& v : def.verbs) {
        if (!ValidName(v.name))
            why = wxString::Format("Business object '%s': '%s' is not a valid verb name.",
                                   def.name, v.name);
        else if (!verbs.insert(v.name).second)
            why = wxString::Format("Business object '%s': verb '%s' is listed twice.", def.name,
                                   v.name);
        if (!why.empty())
            return false;
    }
    return true;
}

bool CRepository::IsValidServerName(const wxString& server, wxString* why) {
    wxString reason;
    if (server.empty())
        reason = "the name is empty";
    else if (server.length() > 100)
        reason = "the name is longer than 100 characters";
    else if (server.find_first_of("/\\") != wxString::npos)
        reason = "a server name cannot hold a path separator";
    else if (server[0] == '.')
        reason = "a server name cannot start with a dot";
    else if (server[0] == '-')
        reason = "a server name cannot start with a minus sign";
    else
        for (wxUniChar c : server)
            if (c < 0x20 || c == 0x7f) {
                reason = "a server name cannot hold control characters";
                break;
            }
    if (why)
        *why = reason;
    return reason.empty();
}

wxString CRepository::RepositoryDir() {
    wxString base;
    if (wxGetEnv("VOSTREL", &base) && !base.empty())
        return base + "/repository";
    if (!wxGetEnv("XDG_DATA_HOME", &base) || base.empty() || !wxIsAbsolutePath(base))
        base = wxGetHomeDir() + "/.local/share";
    return base + "/Vostrel/repository";
}

wxString CRepository::PathFor(const wxString& server) {
    return RepositoryDir() + "/" + server + ".db";
}

CRepository::CRepository() = default;
CRepository::~CRepository() { Close(); }

void CRepository::Close() {
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void CRepository::SetBusyTimeout(int ms) {
    m_busyTimeout = ms;
    if (m_db)
        sqlite3_busy_timeout(m_db, ms);
}

bool CRepository::Fail(const wxString& what) {
    int code = m_db ? (sqlite3_errcode(m_db) & 0xff) : SQLITE_CANTOPEN;
    wxString detail = m_db ? wxString::FromUTF8(sqlite3_errmsg(m_db)) : wxString("cannot open");
    m_unreachable = false;
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        m_error = wxString::Format(
            "The repository of server '%s' is locked by another program; %s failed. Try again "
            "later.",
            m_server, what);
        break;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        m_unreachable = true;
        m_error = wxString::Format(
            "The repository file '%s' is damaged or is not a repository (%s).", m_path, detail);
        break;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        m_unreachable = true;
        m_error = wxString::Format("The repository file '%s' cannot be read or written (%s).",
                                   m_path, detail);
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        m_error = wxString::Format("The repository file '%s' cannot be written (%s).", m_path,
                                   detail);
        break;
    case SQLITE_FULL:
        m_error = wxString::Format("The disk holding '%s' is full; %s failed.", m_path, what);
        break;
    default:
        m_error = wxString::Format("Repository error of server '%s' during %s: %s", m_server,
                                   what, detail);
        break;
    }
    return false;
}

bool CRepository::Exec(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool CRepository::Begin() {
    if (!Exec("BEGIN IMMEDIATE"))
        return Fail("saving");
    return true;
}

bool CRepository::Commit() {
    if (!Exec("COMMIT")) {
        Fail("saving");
        Rollback();
        return false;
    }
    return true;
}

void CRepository::Rollback() {
    if (m_db && !sqlite3_get_autocommit(m_db))
        Exec("ROLLBACK");
}

bool CRepository::OpenFile(const wxString& path, bool create) {
    Close();
    m_path = path;
    m_unreachable = false;
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(Utf8(path).c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        Fail("opening");
        Close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 0);
    sqlite3_busy_timeout(m_db, m_busyTimeout);
    Exec("PRAGMA foreign_keys = ON");
    return true;
}

bool CRepository::Open(const wxString& server) {
    Close();
    m_server = server;
    m_path.clear();
    wxString why;
    if (!IsValidServerName(server, &why)) {
        m_unreachable = false;
        m_error = wxString::Format("'%s' is not a valid server name: %s.", server, why);
        return false;
    }
    if (!EnsureSodium()) {
        m_unreachable = false;
        m_error = "The password library could not be started.";
        return false;
    }
    wxString path = PathFor(server);
    struct stat st {};
    if (stat(Utf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        m_path = path;
        m_unreachable = false;
        m_error = wxString::Format("Unknown server '%s': there is no repository %s.", server, path);
        return false;
    }
    if (!OpenFile(path, false))
        return false;

    auto readInt = [&](const char* sql, std::int64_t& out) {
        Stmt s(m_db, sql);
        if (!s.Ok() || s.Step() != SQLITE_ROW)
            return false;
        out = s.Int(0);
        return true;
    };
    std::int64_t appId = 0, version = 0;
    if (!readInt("PRAGMA application_id", appId) || !readInt("PRAGMA user_version", version)) {
        Fail("reading the repository");
        Close();
        return false;
    }
    if (appId != kApplicationId) {
        m_unreachable = false;
        m_error = wxString::Format("The file '%s' is not a Vostrel repository.", path);
        Close();
        return false;
    }
    if (version > SchemaVersion()) {
        m_unreachable = false;
        m_error = wxString::Format(
            "The repository of server '%s' was made by a newer version of the programs (schema "
            "%d; this program knows up to %d). Nothing was changed.",
            server, static_cast<int>(version), SchemaVersion());
        Close();
        return false;
    }
    if (version < SchemaVersion() && !Migrate()) {
        Close();
        return false;
    }
    if (stat(Utf8(path).c_str(), &st) == 0) {
        m_inode = st.st_ino;
        m_device = st.st_dev;
    }
    m_writer = RandomToken();
    if (!ReadCurrentSeq(m_lastSeq) || !readInt("PRAGMA data_version", m_dataVersion)) {
        Fail("reading the repository");
        Close();
        return false;
    }
    return true;
}

bool CRepository::Migrate() {
    if (!Begin())
        return false;
    Stmt s(m_db, "PRAGMA user_version");
    std::int64_t version = (s.Ok() && s.Step() == SQLITE_ROW) ? s.Int(0) : -1;
    s.Reset();
    if (version < 0 || version > SchemaVersion()) {
        Rollback();
        m_unreachable = false;
        m_error = wxString::Format("The repository of server '%s' has an unknown schema.", m_server);
        return false;
    }
    for (auto v = version; v < SchemaVersion(); ++v) {
        if (!Exec(kMigrations[v])) {
            Fail(wxString::Format("the update of the repository to schema %d", int(v + 1)));
            Rollback();
            return false;
        }
    }
    std::string pragmas = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                          "; PRAGMA user_version = " + std::to_string(SchemaVersion());
    if (!Exec(pragmas.c_str())) {
        Fail("the update of the repository");
        Rollback();
        return false;
    }
    return Commit();
}

bool CRepository::Create(const wxString& server) {
    Close();
    m_server = server;
    wxString why;
    if (!IsValidServerName(server, &why)) {
        m_unreachable = false;
        m_error = wxString::Format("'%s' is not a valid server name: %s.", server, why);
        return false;
    }
    if (!EnsureSodium()) {
        m_unreachable = false;
        m_error = "The password library could not be started.";
        return false;
    }
    wxString dir = RepositoryDir();
    if (!wxFileName::DirExists(dir) && !wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL)) {
        m_unreachable = false;
        m_error = wxString::Format("The folder '%s' cannot be created.", dir);
        return false;
    }
    wxString path = PathFor(server);
    if (wxFileName::Exists(path)) {
        m_path = path;
        m_unreachable = false;
        m_error = wxString::Format("A repository for server '%s' already exists: %s.", server, path);
        return false;
    }
    // Built under a temporary name and linked into place, so that a failure leaves no half-made
    // repository and an existing one is never replaced.
    wxString temp = path + ".new-" + RandomToken();
    bool ok = OpenFile(temp, true) && Migrate() && Exec("PRAGMA journal_mode = WAL");
    if (m_db && !ok && m_error.empty())
        Fail("creating the repository");
    Close();
    // The file holds password hashes: only its owner reads it.
    if (ok && chmod(Utf8(temp).c_str(), 0600) != 0) {
        ok = false;
        m_unreachable = false;
        m_error = wxString::Format("The repository '%s' cannot be created: %s.", path,
                                   wxString(strerror(errno)));
    }
    if (ok && link(Utf8(temp).c_str(), Utf8(path).c_str()) != 0) {
        ok = false;
        m_unreachable = false;
        m_error = errno == EEXIST
                      ? wxString::Format("A repository for server '%s' already exists: %s.",
                                         server, path)
                      : wxString::Format("The repository '%s' cannot be created: %s.", path,
                                         wxString(strerror(errno)));
    }
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        unlink(Utf8(temp + suffix).c_str());
    if (!ok)
        return false;
    return Open(server);
}

bool CRepository::AddUser(const wxString& user, const wxString& password, bool replace) {
    bool okName = !user.empty() && user.length() <= 64 && user == wxString(user).Trim().Trim(false);
    for (wxUniChar c : user)
        if (c < 0x20 || c == 0x7f)
            okName = false;
    if (!okName) {
        m_unreachable = false;
        m_error = wxString::Format("'%s' is not a valid user name.", user);
        return false;
    }
    if (password.empty()) {
        m_unreachable = false;
        m_error = "The password is empty.";
        return false;
    }
    char hash[crypto_pwhash_STRBYTES] = {};
    {
        SecretBytes pw(password);
        if (crypto_pwhash_str(hash, pw.Data(), pw.Size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
            m_unreachable = false;
            m_error = "The password could not be hashed (out of memory).";
            return false;
        }
    }
    if (!Begin())
        return false;
    Stmt find(m_db, "SELECT 1 FROM users WHERE name = ?");
    find.Bind(1, user);
    int rc = find.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Fail("reading the users");
        Rollback();
        return false;
    }
    if (rc == SQLITE_ROW && !replace) {
        Rollback();
        m_unreachable = false;
        m_error = wxString::Format("User '%s' already exists.", user);
        return false;
    }
    Stmt put(m_db, "INSERT OR REPLACE INTO users(name, hash) VALUES(?, ?)");
    put.Bind(1, user).Bind(2, wxString(hash));
    if (!put.Run()) {
        Fail("saving the user");
        Rollback();
        return false;
    }
    return Commit();
}

bool CRepository::CheckLogon(const wxString& user, const wxString& password) {
    Stmt s(m_db, "SELECT hash FROM users WHERE name = ?");
    s.Bind(1, user);
    int rc = s.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return Fail("logging on");
    std::string hash = rc == SQLITE_ROW ? Utf8(s.Text(0)) : DummyHash();
    SecretBytes pw(password);
    bool match = crypto_pwhash_str_verify(hash.c_str(), pw.Data(), pw.Size()) == 0;
    if (rc != SQLITE_ROW || !match) {
        m_unreachable = false;
        m_error = "Logon refused: unknown user or wrong password.";
        return false;
    }
    return true;
}

bool CRepository::ListUsers(wxArrayString& users) {
    users.clear();
    Stmt s(m_db, "SELECT name FROM users ORDER BY name");
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW)
        users.push_back(s.Text(0));
    return rc == SQLITE_DONE || Fail("reading the users");
}

bool CRepository::GetMeta(const wxString& key, wxString& value) {
    Stmt s(m_db, "SELECT value FROM meta WHERE key = ?");
    s.Bind(1, key);
    int rc = s.Step();
    if (rc == SQLITE_ROW) {
        value = s.Text(0);
        return true;
    }
    if (rc == SQLITE_DONE) {
        m_unreachable = false;
        m_error = wxString::Format("The repository holds no value '%s'.", key);
        return false;
    }
    return Fail("reading the repository");
}

bool CRepository::ListDefinitionNames(wxArrayString& names) {
    names.clear();
    Stmt s(m_db, "SELECT name FROM bo_defs ORDER BY id");
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW)
        names.push_back(s.Text(0));
    return rc == SQLITE_DONE || Fail("reading the business-object definitions");
}

bool CRepository::DefinitionExists(const wxString& name, bool& exists) {
    Stmt s(m_db, "SELECT 1 FROM bo_defs WHERE name = ?");
    s.Bind(1, name);
    int rc = s.Step();
    exists = rc == SQLITE_ROW;
    return rc == SQLITE_ROW || rc == SQLITE_DONE || Fail("reading the business-object definitions");
}

bool CRepository::ReadDefinition(const wxString& name, CRepoDef& def, bool& found) {
    found = false;
    def = CRepoDef();
    Stmt d(m_db, "SELECT id, version, app_text FROM bo_defs WHERE name = ?");
    d.Bind(1, name);
    int rc = d.Step();
    if (rc == SQLITE_DONE) {
        m_unreachable = false;
        m_error = wxString::Format("The server has no business-object definition '%s'.", name);
        return true;
    }
    if (rc != SQLITE_ROW)
        return Fail("reading a business-object definition");
    std::int64_t id = d.Int(0);
    def.name = name;
    def.version = d.Text(1);
    def.appText = d.Text(2);
    Stmt a(m_db,
           "SELECT name, type_name, is_key, is_foreign_key, is_required, app_text, max_length, "
           "default_value, relation_type, cardinality, comment, is_simple FROM bo_attrs "
           "WHERE def_id = ? ORDER BY pos");
    a.Bind(1, id);
    while ((rc = a.Step()) == SQLITE_ROW) {
        CRepoAttr at;
        at.name = a.Text(0);
        at.typeName = a.Text(1);
        at.isKey = a.Int(2) != 0;
        at.isForeignKey = a.Int(3) != 0;
        at.isRequired = a.Int(4) != 0;
        at.appText = a.Text(5);
        at.maxLength = a.Text(6);
        at.defaultValue = a.Text(7);
        at.relationType = a.Text(8);
        at.cardinality = a.Text(9);
        at.comment = a.Text(10);
        at.isSimple = a.Int(11) != 0;
        def.attrs.push_back(std::move(at));
    }
    if (rc != SQLITE_DONE)
        return Fail("reading a business-object definition");
    Stmt v(m_db, "SELECT name, app_text FROM bo_verbs WHERE def_id = ? ORDER BY pos");
    v.Bind(1, id);
    while ((rc = v.Step()) == SQLITE_ROW)
        def.verbs.push_back(CRepoVerb{v.Text(0), v.Text(1)});
    if (rc != SQLITE_DONE)
        return Fail("reading a business-object definition");
    found = true;
    return true;
}

bool CRepository::ReadAllDefinitions(std::vector<CRepoDef>& defs) {
    defs.clear();
    wxArrayString names;
    if (!ListDefinitionNames(names))
        return false;
    for (const wxString& n : names) {
        CRepoDef d;
        bool found = false;
        if (!ReadDefinition(n, d, found))
            return false;
        if (!found)
            continue;  // removed meanwhile
        defs.push_back(std::move(d));
    }
    return true;
}

bool CRepository::ImportDefinitions(const std::vector<CRepoDef>& defs,
                                    std::vector<CRepoChange>& changes) {
    std::set<wxString> inFile;
    for (const CRepoDef& d : defs) {
        wxString why;
        if (!ValidateDefinition(d, why)) {
            m_unreachable = false;
            m_error = why;
            return false;
        }
        if (!inFile.insert(d.name).second) {
            m_unreachable = false;
            m_error = wxString::Format("Business object '%s' is defined twice.", d.name);
            return false;
        }
    }
    if (!Begin())
        return false;
    auto fail = [&](const wxString& what) {
        Fail(what);
        Rollback();
        return false;
    };
    for (const CRepoDef& d : defs)
        for (const CRepoAttr& a : d.attrs) {
            if (a.isSimple || inFile.count(a.typeName))
                continue;
            bool exists = false;
            if (!DefinitionExists(a.typeName, exists))
                return fail("reading the business-object definitions");
            if (!exists) {
                Rollback();
                m_unreachable = false;
                m_error = wxString::Format(
                    "Business object '%s', attribute '%s': the type '%s' is neither a simple "
                    "type nor a business-object definition.",
                    d.name, a.name, a.typeName);
                return false;
            }
        }
    Stmt find(m_db, "SELECT id FROM bo_defs WHERE name = ?");
    Stmt update(m_db, "UPDATE bo_defs SET version = ?, app_text = ? WHERE id = ?");
    Stmt insert(m_db, "INSERT INTO bo_defs(name, version, app_text) VALUES(?, ?, ?)");
    Stmt clearAttrs(m_db, "DELETE FROM bo_attrs WHERE def_id = ?");
    Stmt clearVerbs(m_db, "DELETE FROM bo_verbs WHERE def_id = ?");
    Stmt putAttr(m_db,
                 "INSERT INTO bo_attrs(def_id, pos, name, type_name, is_key, is_foreign_key, "
                 "is_required, app_text, max_length, default_value, relation_type, cardinality, "
                 "comment, is_simple) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Stmt putVerb(m_db, "INSERT INTO bo_verbs(def_id, pos, name, app_text) VALUES(?, ?, ?, ?)");
    std::vector<CRepoChange> made;
    for (const CRepoDef& d : defs) {
        find.Reset();
        find.Bind(1, d.name);
        int rc = find.Step();
        std::int64_t id = 0;
        if (rc == SQLITE_ROW) {
            id = find.Int(0);
            update.Reset();
            update.Bind(1, d.version).Bind(2, d.appText).Bind(3, id);
            clearAttrs.Reset();
            clearAttrs.Bind(1, id);
            clearVerbs.Reset();
            clearVerbs.Bind(1, id);
            if (!update.Run() || !clearAttrs.Run() || !clearVerbs.Run())
                return fail("saving the business-object definitions");
            made.push_back({WM_JD_OBJECT_CHANGED, JDOBJ_BUSOBJ, d.name, 0});
        } else if (rc == SQLITE_DONE) {
            insert.Reset();
            insert.Bind(1, d.name).Bind(2, d.version).Bind(3, d.appText);
            if (!insert.Run())
                return fail("saving the business-object definitions");
            id = sqlite3_last_insert_rowid(m_db);
            made.push_back({WM_JD_OBJECT_CREATED, JDOBJ_BUSOBJ, d.name, 0});
        } else {
            return fail("reading the business-object definitions");
        }
        int pos = 0;
        for (const CRepoAttr& a : d.attrs) {
            putAttr.Reset();
            putAttr.Bind(1, id).Bind(2, pos++).Bind(3, a.name).Bind(4, a.typeName)
                .Bind(5, a.isKey).Bind(6, a.isForeignKey).Bind(7, a.isRequired)
                .Bind(8, a.appText).Bind(9, a.maxLength).Bind(10, a.defaultValue)
                .Bind(11, a.relationType).Bind(12, a.cardinality).Bind(13, a.comment)
                .Bind(14, a.isSimple);
            if (!putAttr.Run())
                return fail("saving the business-object definitions");
        }
        pos = 0;
        for (const CRepoVerb& v : d.verbs) {
            putVerb.Reset();
            putVerb.Bind(1, id).Bind(2, pos++).Bind(3, v.name).Bind(4, v.appText);
            if (!putVerb.Run())
                return fail("saving the business-object definitions");
        }
    }
    if (!LogChanges(made)) {
        Rollback();
        return false;
    }
    if (!Commit())
        return false;
    changes.insert(changes.end(), made.begin(), made.end());
    return true;
}

bool CRepository::DeleteDefinition(const wxString& name, std::vector<CRepoChange>& changes) {
    if (!Begin())
        return false;
    Stmt del(m_db, "DELETE FROM bo_defs WHERE name = ?");
    del.Bind(1, name);
    if (!del.Run()) {
        Fail("deleting a business-object definition");
        Rollback();
        return false;
    }
    if (sqlite3_changes(m_db) == 0) {
        Rollback();
        m_unreachable = false;
        m_error = wxString::Format("The server has no business-object definition '%s'.", name);
        return false;
    }
    std::vector<CRepoChange> made{{WM_JD_OBJECT_DELETED, JDOBJ_BUSOBJ, name, 0}};
    if (!LogChanges(made)) {
        Rollback();
        return false;
    }
    if (!Commit())
        return false;
    changes.insert(changes.end(), made.begin(), made.end());
    return true;
}

bool CRepository::ListMaps(std::vector<CRepoMapInfo>& maps) {
    maps.clear();
    Stmt s(m_db, "SELECT name, version, format, packed, compiled, state FROM maps ORDER BY id");
    int rc;
    while ((rc = s.Step()) == SQLITE_ROW) {
        CRepoMapInfo m;
        m.name = s.Text(0);
        m.version = s.Text(1);
        m.format = s.Text(2);
        m.packed = s.Int(3) != 0;
        m.compiled = s.Int(4) != 0;
        m.state = static_cast<int>(s.Int(5));
        maps.push_back(std::move(m));
    }
    return rc == SQLITE_DONE || Fail("reading the maps");
}

bool CRepository::ReadMapInfo(const wxString& name, const wxString& version, CRepoMapInfo& info,
                              bool& found) {
    found = false;
    Stmt s(m_db,
           "SELECT format, packed, compiled, state FROM maps WHERE name = ? AND version = ?");
    s.Bind(1, name).Bind(2, version);
    int rc = s.Step();
    if (rc == SQLITE_DONE) {
        m_unreachable = false;
        m_error = wxString::Format("The server has no map '%s'.", name);
        return true;
    }
    if (rc != SQLITE_ROW)
        return Fail("reading a map");
    info.name = name;
    info.version = version;
    info.format = s.Text(0);
    info.packed = s.Int(1) != 0;
    info.compiled = s.Int(2) != 0;
    info.state = static_cast<int>(s.Int(3));
    found = true;
    return true;
}

bool CRepository::ReadMapText(const wxString& name, const wxString& version, wxString& text,
                              bool& packed, bool& found) {
    found = false;
    Stmt s(m_db, "SELECT packed, text FROM maps WHERE name = ? AND version = ?");
    s.Bind(1, name).Bind(2, version);
    int rc = s.Step();
    if (rc == SQLITE_DONE) {
        m_unreachable = false;
        m_error = wxString::Format("The server has no map '%s'.", name);
        return true;
    }
    if (rc != SQLITE_ROW)
        return Fail("reading a map");
    packed = s.Int(0) != 0;
    text = s.Text(1);
    found = true;
    return true;
}

bool CRepository::SaveMap(const wxString& name, const wxString& version, const wxString& text,
                          bool packed, const wxArrayString* sourceTypes,
                          const wxArrayString* destTypes, const wxArrayString* submaps,
                          std::vector<CRepoChange>& changes) {
    if (name.empty()) {
        m_unreachable = false;
        m_error = "A map needs a name.";
        return false;
    }
    if (!Begin())
        return false;
    auto fail = [&]() {
        Fail("saving the map");
        Rollback();
        return false;
    };
    Stmt find(m_db, "SELECT id FROM maps WHERE name = ? AND version = ?");
    find.Bind(1, name).Bind(2, version);
    int rc = find.Step();
    std::int64_t id = 0;
    std::vector<CRepoChange> made;
    if (rc == SQLITE_ROW) {
        id = find.Int(0);
        Stmt up(m_db,
                "UPDATE maps SET text = ?, packed = ?, format = ?, compiled = 0, "
                "modified = strftime('%Y-%m-%dT%H:%M:%SZ', 'now') WHERE id = ?");
        up.Bind(1, text).Bind(2, packed).Bind(3, wxString("XML")).Bind(4, id);
        if (!up.Run())
            return fail();
        made.push_back({WM_JD_OBJECT_CHANGED, JDOBJ_MAP, name, 0});
    } else if (rc == SQLITE_DONE) {
        Stmt ins(m_db,
                 "INSERT INTO maps(name, version, packed, format, state, compiled, modified, "
                 "text) VALUES(?, ?, ?, ?, 0, 0, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'), ?)");
        ins.Bind(1, name).Bind(2, version).Bind(3, packed).Bind(4, wxString("XML")).Bind(5, text);
        if (!ins.Run())
            return fail();
        id = sqlite3_last_insert_rowid(m_db);
        made.push_back({WM_JD_OBJECT_CREATED, JDOBJ_MAP, name, 0});
    } else {
        return fail();
    }
    Stmt clearTypes(m_db, "DELETE FROM map_types WHERE map_id = ?");
    Stmt clearCalls(m_db, "DELETE FROM map_calls WHERE map_id = ?");
    clearTypes.Bind(1, id);
    clearCalls.Bind(1, id);
    if (!clearTypes.Run() || !clearCalls.Run())
        return fail();
    Stmt putType(m_db, "INSERT INTO map_types(map_id, role, type_name) VALUES(?, ?, ?)");
    for (int role = 0; role < 2; ++role) {
        const wxArrayString* list = role == 0 ? sourceTypes : destTypes;
        if (!list)
            continue;
        for (const wxString& t : *list) {
            putType.Reset();
            putType.Bind(1, id).Bind(2, role).Bind(3, t);
            if (!putType.Run())
                return fail();
        }
    }
    if (submaps) {
        Stmt putCall(m_db, "INSERT INTO map_calls(map_id, submap) VALUES(?, ?)");
        for (const wxString& m : *submaps) {
            putCall.Reset();
            putCall.Bind(1, id).Bind(2, m);
            if (!putCall.Run())
                return fail();
        }
    }
    if (!LogChanges(made)) {
        Rollback();
        return false;
    }
    if (!Commit())
        return false;
    changes.insert(changes.end(), made.begin(), made.end());
    return true;
}

bool CRepository::DeleteMap(const wxString& name, const wxString& version, bool& found,
                            std::vector<CRepoChange>& changes) {
    found = false;
    if (!Begin())
        return false;
    Stmt find(m_db, "SELECT id, state FROM maps WHERE name = ? AND version = ?");
    find.Bind(1, name).Bind(2, version);
    int rc = find.Step();
    if (rc == SQLITE_DONE) {
        Rollback();
        m_unreachable = false;
        m_error = wxString::Format("The server has no map '%s'.", name);
        return false;
    }
    if (rc != SQLITE_ROW) {
        Fail("deleting the map");
        Rollback();
        return false;
    }
    found = true;
    std::int64_t id = find.Int(0);
    int state = static_cast<int>(find.Int(1));
    if (state != JDSTATE_INACTIVE && state != JDSTATE_STOPPED) {
        Rollback();
        m_unreachable = false;
        m_error = wxString::Format("Map '%s' is running; stop it before deleting it.", name);
        return false;
    }
    Stmt del(m_db, "DELETE FROM maps WHERE id = ?");
    del.Bind(1, id);
    std::vector<CRepoChange> made{{WM_JD_OBJECT_DELETED, JDOBJ_MAP, name, 0}};
    if (!del.Run()) {
        Fail("deleting the map");
        Rollback();
        return false;
    }
    if (!LogChanges(made)) {
        Rollback();
        return false;
    }
    if (!Commit())
        return false;
    changes.insert(changes.end(), made.begin(), made.end());
    return true;
}

bool CRepository::SetMapState(const wxString& name, const wxString& version, int state,
                              bool& found, std::vector<CRepoChange>& changes) {
    found = false;
    if (!Begin())
        return false;
    Stmt up(m_db, "UPDATE maps SET state = ? WHERE name = ? AND version = ?");
    up.Bind(1, state).Bind(2, name).Bind(3, version);
    if (!up.Run()) {
        Fail("changing the map's state");
        Rollback();
        return false;
    }
    if (sqlite3_changes(m_db) == 0) {
        Rollback();
        m_unreachable = false;
        m_error = wxString::Format("The server has no map '%s'.", name);
        return false;
    }
    found = true;
    std::vector<CRepoChange> made{{WM_JD_OBJECT_STATE_CHANGED, JDOBJ_MAP, name, state}};
    if (!LogChanges(made)) {
        Rollback();
        return false;
    }
    if (!Commit())
        return false;
    changes.insert(changes.end(), made.begin(), made.end());
    return true;
}

bool CRepository::ReadMapContents(std::vector<MapContent>& maps) {
    maps.clear();
    std::map<std::int64_t, size_t> index;
    Stmt m(m_db, "SELECT id, name, version FROM maps ORDER BY id");
    int rc;
    while ((rc = m.Step()) == SQLITE_ROW) {
        index[m.Int(0)] = maps.size();
        maps.push_back(MapContent{m.Text(1), m.Text(2), {}, {}, {}});
    }
    if (rc != SQLITE_DONE)
        return Fail("reading the maps");
    Stmt t(m_db, "SELECT map_id, role, type_name FROM map_types ORDER BY rowid");
    while ((rc = t.Step()) == SQLITE_ROW) {
        auto it = index.find(t.Int(0));
        if (it != index.end())
            (t.Int(1) == 0 ? maps[it->second].sources : maps[it->second].destinations)
                .push_back(t.Text(2));
    }
    if (rc != SQLITE_DONE)
        return Fail("reading the maps");
    Stmt c(m_db, "SELECT map_id, submap FROM map_calls ORDER BY rowid");
    while ((rc = c.Step()) == SQLITE_ROW) {
        auto it = index.find(c.Int(0));
        if (it != index.end())
            maps[it->second].submaps.push_back(c.Text(1));
    }
    return rc == SQLITE_DONE || Fail("reading the maps");
}

bool CRepository::LogChanges(const std::vector<CRepoChange>& changes) {
    Stmt put(m_db,
             "INSERT INTO changes(writer, message, type, name, state) VALUES(?, ?, ?, ?, ?)");
    for (const CRepoChange& c : changes) {
        put.Reset();
        put.Bind(1, m_writer).Bind(2, c.message).Bind(3, c.type).Bind(4, c.name).Bind(5, c.state);
        if (!put.Run())
            return Fail("recording the change");
    }
    std::string prune = "DELETE FROM changes WHERE seq <= (SELECT max(seq) FROM changes) - " +
                        std::to_string(kChangesKept);
    return Exec(prune.c_str()) || Fail("recording the change");
}

bool CRepository::ReadCurrentSeq(std::int64_t& seq) {
    Stmt s(m_db, "SELECT coalesce(max(seq), 0) FROM changes");
    if (!s.Ok() || s.Step() != SQLITE_ROW)
        return false;
    seq = s.Int(0);
    return true;
}

bool CRepository::StillReachable() {
    if (!m_db)
        return false;
    struct stat st {};
    if (stat(Utf8(m_path).c_str(), &st) != 0 || st.st_ino != m_inode || st.st_dev != m_device) {
        m_unreachable = true;
        m_error = wxString::Format("The repository file '%s' is gone or was replaced.", m_path);
        return false;
    }
    return true;
}

bool CRepository::PollChanges(std::vector<CRepoChange>& changes, bool& lost) {
    changes.clear();
    lost = false;
    if (!StillReachable())
        return false;
    Stmt dv(m_db, "PRAGMA data_version");
    if (!dv.Ok() || dv.Step() != SQLITE_ROW)
        return Fail("reading the repository");
    std::int64_t version = dv.Int(0);
    dv.Reset();
    if (version == m_dataVersion)
        return true;
    Stmt range(m_db, "SELECT min(seq), coalesce(max(seq), 0) FROM changes");
    if (!range.Ok() || range.Step() != SQLITE_ROW) {
        if ((sqlite3_errcode(m_db) & 0xff) == SQLITE_BUSY)
            return true;  // another process is busy; look again next time
        return Fail("reading the repository");
    }
    std::int64_t minSeq = range.IsNull(0) ? 0 : range.Int(0);
    std::int64_t maxSeq = range.Int(1);
    if (maxSeq > m_lastSeq && minSeq > m_lastSeq + 1)
        lost = true;
    Stmt s(m_db,
           "SELECT seq, writer, message, type, name, state FROM changes WHERE seq > ? "
           "ORDER BY seq");
    s.Bind(1, m_lastSeq);
    int rc;
    std::int64_t last = m_lastSeq;
    while ((rc = s.Step()) == SQLITE_ROW) {
        last = s.Int(0);
        if (s.Text(1) == m_writer)
            continue;
        changes.push_back({static_cast<int>(s.Int(2)), static_cast<int>(s.Int(3)), s.Text(4),
                           static_cast<int>(s.Int(5))});
    }
    if (rc != SQLITE_DONE) {
        changes.clear();
        lost = false;
        if ((sqlite3_errcode(m_db) & 0xff) == SQLITE_BUSY)
            return true;
        return Fail("reading the repository");
    }
    m_lastSeq = last;
    m_dataVersion = version;
    return true;
}
