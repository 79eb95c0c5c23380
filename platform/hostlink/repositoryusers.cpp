// CRepository: users (adding, the logon check, the list) and the repository's own values.
#include "repository.h"

#include <future>
#include <string>

#include <sodium.h>
#include <sqlite3.h>

#include "repositoryinternal.h"
#include "repositorystmt.h"
#include "repositorytransaction.h"

using repo::RandomToken;
using repo::Utf8;

namespace {

// A hash of a random password, checked against for unknown users so that their refusal takes as
// long as a wrong password.
const std::string& DummyHash() {
    // Built on the first call and kept until the process ends. C++ makes the initialization of a
    // local static thread-safe, so two simultaneous first calls still produce one hash.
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
    // sodium_memzero instead of memset, because a compiler may drop a memset on memory that is
    // about to be freed.
    ~SecretBytes() { sodium_memzero(m_bytes.data(), m_bytes.size()); }
    const char* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

}  // namespace

bool CRepository::AddUser(const wxString& user, const wxString& password, bool replace) {
    // Trim() cuts white space on the right and Trim(false) on the left, so a name that differs
    // from its trimmed copy, such as " ann", is refused rather than silently changed.
    bool okName = !user.empty() && user.length() <= 64 && user == wxString(user).Trim().Trim(false);
    for (wxUniChar c : user)
        if (c < 0x20 || c == 0x7f)
            okName = false;
    if (!okName)
        return Refuse(wxString::Format("'%s' is not a valid user name.", user));
    if (password.empty())
        return Refuse("The password is empty.");
    char hash[crypto_pwhash_STRBYTES] = {};
    {
        // Hashing is slow on purpose, so it happens before the transaction begins and other
        // processes don't wait for the write lock meanwhile.
        SecretBytes pw(password);
        if (crypto_pwhash_str(hash, pw.Data(), pw.Size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
            return Refuse("The password could not be hashed (out of memory).");
    }
    Transaction tx(*this);
    if (!tx.Begin())
        return false;
    Stmt find(m_db, "SELECT 1 FROM users WHERE name = ?");
    find.Bind(1, user);
    int rc = find.Step();
    // A row means the name is taken and SQLITE_DONE means it is free; other codes are errors. The
    // early returns from here on leave tx uncommitted, and its destructor rolls back after the
    // statements, declared later, are finalized.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return Fail("reading the users");
    if (rc == SQLITE_ROW && !replace)
        return Refuse(wxString::Format("User '%s' already exists.", user));
    Stmt put(m_db, "INSERT OR REPLACE INTO users(name, hash) VALUES(?, ?)");
    put.Bind(1, user).Bind(2, wxString(hash));
    if (!put.Run())
        return Fail("saving the user");
    return tx.Commit();
}

bool CRepository::CheckLogon(const wxString& user, const wxString& password,
                             const std::function<void()>& meanwhile) {
    int rc;
    std::string hash;
    {
        // The inner block finalizes the statement before the slow check, so no read stays open on
        // the connection while the hash is computed or meanwhile() runs.
        Stmt s(m_db, "SELECT hash FROM users WHERE name = ?");
        s.Bind(1, user);
        rc = s.Step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return Fail("logging on");
        hash = rc == SQLITE_ROW ? Utf8(s.Text(0)) : DummyHash();
    }
    const SecretBytes pw(password);
    auto verify = [&hash, &pw] {
        return crypto_pwhash_str_verify(hash.c_str(), pw.Data(), pw.Size()) == 0;
    };
    bool match;
    if (meanwhile) {
        // The worker reads only the hash and the password copied above.
        std::future<bool> checked = std::async(std::launch::async, verify);
        // Runs on the calling thread, once, and the result is collected after it returns. Should
        // it throw, the future from std::async waits for the worker in its destructor, so hash and
        // pw outlive their use.
        meanwhile();
        match = checked.get();
    } else {
        match = verify();
    }
    // The row test refuses an unknown user whatever the check against the dummy hash gave, and the
    // shared message doesn't tell which of the two was wrong.
    if (rc != SQLITE_ROW || !match)
        return Refuse("Logon refused: unknown user or wrong password.");
    return true;
}

bool CRepository::ListUsers(wxArrayString& users) {
    users.clear();
    Stmt s(m_db, "SELECT name FROM users ORDER BY name");
    int rc;
    // A step that fails midway leaves the names read so far in users, so the list counts as
    // complete only when true is returned.
    while ((rc = s.Step()) == SQLITE_ROW)
        users.push_back(s.Text(0));
    return rc == SQLITE_DONE || Fail("reading the users");
}

bool CRepository::ReadStorageMark(StorageMark& mark) {
    Stmt dv(m_db, "PRAGMA data_version");
    if (!dv.Ok() || dv.Step() != SQLITE_ROW)
        return Fail("reading the repository");
    // The two numbers complement each other: data_version moves when another connection commits to
    // the file, total_changes64 when this connection changes rows.
    mark = {dv.Int(0), sqlite3_total_changes64(m_db)};
    return true;
}

// A missing key is refused with its own message, apart from a failed read; in both cases value
// keeps what the caller had in it.
bool CRepository::GetMeta(const wxString& key, wxString& value) {
    Stmt s(m_db, "SELECT value FROM meta WHERE key = ?");
    s.Bind(1, key);
    int rc = s.Step();
    if (rc == SQLITE_ROW) {
        value = s.Text(0);
        return true;
    }
    if (rc == SQLITE_DONE)
        return Refuse(wxString::Format("The repository holds no value '%s'.", key));
    return Fail("reading the repository");
}
