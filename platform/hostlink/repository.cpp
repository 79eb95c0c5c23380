// CRepository: opening a server's file, its schema and its migrations, making a new repository,
// the busy timeout, and the texts of failures.
#include "repository.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include <sodium.h>
#include <sqlite3.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include "repositoryinternal.h"
#include "repositorystmt.h"
#include "repositorytransaction.h"

using repo::RandomToken;
using repo::Utf8;

namespace {

// 'VSTR': marks a SQLite file as one of our repositories.
constexpr int kApplicationId = 0x56535452;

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
    R"sql(
CREATE TABLE rel_defs(id INTEGER PRIMARY KEY, name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE,
  version TEXT NOT NULL, identity INTEGER NOT NULL, is_static INTEGER NOT NULL,
  cached INTEGER NOT NULL, url TEXT NOT NULL, login TEXT NOT NULL, password TEXT NOT NULL,
  db_type INTEGER NOT NULL, state INTEGER NOT NULL);
CREATE TABLE rel_roles(rel_id INTEGER NOT NULL REFERENCES rel_defs(id) ON DELETE CASCADE,
  pos INTEGER NOT NULL, name TEXT NOT NULL, kind INTEGER NOT NULL, bo_path TEXT NOT NULL,
  bo_version TEXT NOT NULL, bo_managed INTEGER NOT NULL, table_name TEXT NOT NULL,
  table_owner TEXT NOT NULL, id_column TEXT NOT NULL, status_column TEXT NOT NULL,
  proc_name TEXT NOT NULL, proc_owner TEXT NOT NULL, managed INTEGER NOT NULL,
  PRIMARY KEY(rel_id, pos)) WITHOUT ROWID;
CREATE TABLE rel_role_attrs(rel_id INTEGER NOT NULL REFERENCES rel_defs(id) ON DELETE CASCADE,
  role_pos INTEGER NOT NULL, pos INTEGER NOT NULL, path TEXT NOT NULL, is_key INTEGER NOT NULL,
  column_name TEXT NOT NULL, column_type TEXT NOT NULL, column_size INTEGER NOT NULL,
  PRIMARY KEY(rel_id, role_pos, pos)) WITHOUT ROWID;
CREATE TABLE rel_globals(id INTEGER PRIMARY KEY CHECK(id = 1), url TEXT NOT NULL,
  login TEXT NOT NULL, password TEXT NOT NULL, db_type INTEGER NOT NULL);
INSERT INTO rel_globals(id, url, login, password, db_type) VALUES(1, '', '', '', 0);
)sql",
    // The compiled class of a map: its class files, one line each (binary name, blank, base64).
    R"sql(
ALTER TABLE maps ADD COLUMN compiled_class TEXT;
)sql",
    // Relationship instances, their participants and the participants' history. Times are
    // milliseconds since the epoch; `created` lets a participant's creation go unrecorded in the
    // history, which holds the later changes with what they replaced.
    R"sql(
CREATE TABLE rel_insts(id INTEGER PRIMARY KEY AUTOINCREMENT,
  rel_id INTEGER NOT NULL REFERENCES rel_defs(id) ON DELETE CASCADE);
CREATE INDEX rel_insts_rel ON rel_insts(rel_id);
CREATE TABLE rel_parts(id INTEGER PRIMARY KEY AUTOINCREMENT,
  inst_id INTEGER NOT NULL REFERENCES rel_insts(id) ON DELETE CASCADE, role TEXT NOT NULL,
  active INTEGER NOT NULL, created INTEGER NOT NULL, modified INTEGER NOT NULL,
  action INTEGER NOT NULL, value TEXT NOT NULL);
CREATE INDEX rel_parts_inst ON rel_parts(inst_id);
CREATE TABLE rel_part_history(seq INTEGER PRIMARY KEY AUTOINCREMENT,
  rel_id INTEGER NOT NULL REFERENCES rel_defs(id) ON DELETE CASCADE, part_id INTEGER NOT NULL,
  inst_id INTEGER NOT NULL, role TEXT NOT NULL, at INTEGER NOT NULL, action INTEGER NOT NULL,
  old_value TEXT, old_active INTEGER NOT NULL, created INTEGER NOT NULL);
CREATE INDEX rel_part_history_role ON rel_part_history(rel_id, role, at);
)sql",
    // The revision of each thing a user edits: every save that changes it counts it up, and a
    // save of what a session read is refused once another session's save counted it past that.
    // Rows of older files start at 1.
    R"sql(
ALTER TABLE maps ADD COLUMN revision INTEGER NOT NULL DEFAULT 1;
ALTER TABLE rel_defs ADD COLUMN revision INTEGER NOT NULL DEFAULT 1;
ALTER TABLE rel_parts ADD COLUMN revision INTEGER NOT NULL DEFAULT 1;
)sql",
    // Maps and relationship definitions take their revisions from one counter of the file, so
    // that a row deleted and stored anew never gets a revision a session may still hold for the
    // row it read. It starts past every revision stored so far.
    R"sql(
CREATE TABLE revision_seq(id INTEGER PRIMARY KEY CHECK(id = 1), last INTEGER NOT NULL);
INSERT INTO revision_seq(id, last) VALUES(1, max(
  (SELECT coalesce(max(revision), 0) FROM maps),
  (SELECT coalesce(max(revision), 0) FROM rel_defs)));
)sql",
    // The highest revision stored, which the counter is checked against at every use, read
    // without reading the rows.
    R"sql(
CREATE INDEX maps_revision ON maps(revision);
CREATE INDEX rel_defs_revision ON rel_defs(revision);
)sql",
};

bool EnsureSodium() { return sodium_init() >= 0; }

// True when the file at `path` is one of our repositories whose header says that it keeps no
// write-ahead log (it is written through a rollback journal).
bool KeepsNoLog(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char header[100];
    const bool read = ::read(fd, header, sizeof header) == static_cast<ssize_t>(sizeof header);
    close(fd);
    if (!read || std::memcmp(header, "SQLite format 3", 16) != 0)
        return false;
    const std::uint32_t appId = std::uint32_t(header[68]) << 24 | std::uint32_t(header[69]) << 16 |
                                std::uint32_t(header[70]) << 8 | header[71];
    return appId == kApplicationId && header[18] == 1 && header[19] == 1;
}

}  // namespace

namespace repo {

wxString RandomToken() {
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return wxString(hex);
}

}  // namespace repo

int CRepository::SchemaVersion() { return static_cast<int>(std::size(kMigrations)); }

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
    m_inode = m_device = 0;
    m_newestSeq = 0;
    sodium_memzero(m_key.data(), m_key.size());
    m_keyLoaded = false;
    m_instBatch.reset();
    m_instBatchDepth = 0;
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

bool CRepository::Refuse(const wxString& why) {
    m_unreachable = false;
    m_error = why;
    return false;
}

bool CRepository::NextRevision(std::int64_t& revision, const wxString& what) {
    // The counter as found (null when its row is missing or holds no number) is trusted no
    // further than the revisions it gave: the next one lies past both.
    Stmt read(m_db,
              "SELECT (SELECT last FROM revision_seq WHERE id = 1 AND typeof(last) = 'integer'), "
              "max(coalesce((SELECT max(revision) FROM maps), 0), "
              "coalesce((SELECT max(revision) FROM rel_defs), 0))");
    if (read.Step() != SQLITE_ROW)
        return Fail(what);
    const std::int64_t last = std::max(read.IsNull(0) ? 0 : read.Int(0), read.Int(1));
    if (last >= std::numeric_limits<std::int64_t>::max())
        return Refuse(wxString::Format(
            "The revision counter of the repository of server '%s' is at its highest value; %s "
            "was refused and nothing was stored.",
            m_server, what));
    Stmt put(m_db, "INSERT OR REPLACE INTO revision_seq(id, last) VALUES(1, ?)");
    put.Bind(1, last + 1);
    if (!put.Run())
        return Fail(what);
    revision = last + 1;
    return true;
}

bool CRepository::Exec(const char* sql) {
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool CRepository::OpenFile(const wxString& path, bool create) {
    Close();
    m_path = path;
    m_unreachable = false;
    // SQLite reads a write-ahead log found beside a file, whatever the file's header says. Beside
    // a file that keeps none, one is left over from a file that was there before (a backup put
    // back over it): it must not be read over this one, nor written into it.
    if (!create && KeepsNoLog(Utf8(path))) {
        for (const char* suffix : {"-wal", "-shm"}) {
            const std::string log = Utf8(path) + suffix;
            if (unlink(log.c_str()) != 0 && errno != ENOENT)
                return Refuse(wxString::Format(
                    "The repository file '%s' has a log beside it that belongs to another file, "
                    "and it cannot be removed (%s): %s.",
                    path, wxString::FromUTF8(log), wxString(strerror(errno))));
        }
    }
    int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOFOLLOW;
    if (sqlite3_open_v2(Utf8(path).c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        Fail("opening");
        Close();
        return false;
    }
    // The file now at the path is the one opened: the writes check that it still is.
    struct stat st {};
    if (stat(Utf8(path).c_str(), &st) == 0) {
        m_inode = st.st_ino;
        m_device = st.st_dev;
    }
    sqlite3_extended_result_codes(m_db, 0);
    sqlite3_busy_timeout(m_db, m_busyTimeout);
    Exec("PRAGMA foreign_keys = ON");
    // What a write replaces leaves no trace in the file (passwords of older files).
    Exec("PRAGMA secure_delete = ON");
    return true;
}

bool CRepository::Open(const wxString& server) {
    Close();
    m_server = server;
    m_path.clear();
    wxString why;
    if (!IsValidServerName(server, &why))
        return Refuse(wxString::Format("'%s' is not a valid server name: %s.", server, why));
    if (!EnsureSodium())
        return Refuse("The password library could not be started.");
    wxString path = PathFor(server);
    struct stat st {};
    if (stat(Utf8(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        m_path = path;
        return Refuse(
            wxString::Format("Unknown server '%s': there is no repository %s.", server, path));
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
        Close();
        return Refuse(wxString::Format("The file '%s' is not a Vostrel repository.", path));
    }
    if (version > SchemaVersion()) {
        Close();
        return Refuse(wxString::Format(
            "The repository of server '%s' was made by a newer version of the programs (schema "
            "%d; this program knows up to %d). Nothing was changed.",
            server, static_cast<int>(version), SchemaVersion()));
    }
    // A file that still keeps a write-ahead log (made by earlier programs) takes in what its log
    // holds and is written through a rollback journal from now on. While another program still
    // has it open through its log, it stays as it is until a later open.
    Exec("PRAGMA journal_mode = DELETE");
    if (version < SchemaVersion() && !Migrate()) {
        Close();
        return false;
    }
    // Clear-text passwords of older files are sealed now; when that cannot be done (no key file
    // can be made) they stay as they were and the next open tries again.
    if (!SealStoredPasswords())
        m_error.clear();
    m_writer = RandomToken();
    if (!ReadCurrentSeq(m_lastSeq) || !readInt("PRAGMA data_version", m_dataVersion)) {
        Fail("reading the repository");
        Close();
        return false;
    }
    m_newestSeq = m_lastSeq;
    return true;
}

bool CRepository::Migrate() {
    Transaction tx(*this);
    if (!tx.Begin())
        return false;
    Stmt s(m_db, "PRAGMA user_version");
    std::int64_t version = (s.Ok() && s.Step() == SQLITE_ROW) ? s.Int(0) : -1;
    s.Reset();
    if (version < 0 || version > SchemaVersion())
        return Refuse(
            wxString::Format("The repository of server '%s' has an unknown schema.", m_server));
    for (auto v = version; v < SchemaVersion(); ++v) {
        if (!Exec(kMigrations[v]))
            return Fail(wxString::Format("the update of the repository to schema %d", int(v + 1)));
    }
    std::string pragmas = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                          "; PRAGMA user_version = " + std::to_string(SchemaVersion());
    if (!Exec(pragmas.c_str()))
        return Fail("the update of the repository");
    return tx.Commit();
}

bool CRepository::Create(const wxString& server) {
    Close();
    m_server = server;
    wxString why;
    if (!IsValidServerName(server, &why))
        return Refuse(wxString::Format("'%s' is not a valid server name: %s.", server, why));
    if (!EnsureSodium())
        return Refuse("The password library could not be started.");
    wxString dir = RepositoryDir();
    if (!wxFileName::DirExists(dir) && !wxFileName::Mkdir(dir, 0700, wxPATH_MKDIR_FULL))
        return Refuse(wxString::Format("The folder '%s' cannot be created.", dir));
    wxString path = PathFor(server);
    if (wxFileName::Exists(path)) {
        m_path = path;
        return Refuse(
            wxString::Format("A repository for server '%s' already exists: %s.", server, path));
    }
    // Built under a temporary name and linked into place, so that a failure leaves no half-made
    // repository and an existing one is never replaced.
    wxString temp = path + ".new-" + RandomToken();
    bool ok = OpenFile(temp, true) && Migrate();
    if (m_db && !ok && m_error.empty())
        Fail("creating the repository");
    Close();
    // The file holds password hashes: only its owner reads it.
    if (ok && chmod(Utf8(temp).c_str(), 0600) != 0)
        ok = Refuse(wxString::Format("The repository '%s' cannot be created: %s.", path,
                                     wxString(strerror(errno))));
    if (ok && link(Utf8(temp).c_str(), Utf8(path).c_str()) != 0)
        ok = Refuse(errno == EEXIST
                        ? wxString::Format("A repository for server '%s' already exists: %s.",
                                           server, path)
                        : wxString::Format("The repository '%s' cannot be created: %s.", path,
                                           wxString(strerror(errno))));
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        unlink(Utf8(temp + suffix).c_str());
    if (!ok)
        return false;
    return Open(server);
}
