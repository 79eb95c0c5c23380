// CRepository: the stored database passwords of relationships, sealed (libsodium's secretbox)
// under a key kept beside the repository in a file of the user's own, never in the repository.
#include "repository.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <sodium.h>
#include <sqlite3.h>

#include <wx/base64.h>

#include <userfile.h>

#include "repositoryinternal.h"
#include "repositorystmt.h"
#include "repositorytransaction.h"

using repo::RandomToken;
using repo::Utf8;

static_assert(crypto_secretbox_KEYBYTES == 32, "the key's size in repository.h");

namespace {

// What a sealed value starts with; the rest is the base64 of nonce and sealed bytes.
const char kSealed[] = "sealed:";
constexpr size_t kSealedLength = sizeof kSealed - 1;

bool IsSealed(const std::string& stored) { return stored.compare(0, kSealedLength, kSealed) == 0; }

// Opens a sealed value with `key`; false when it was sealed with another key or is damaged.
bool OpenSealed(const std::string& stored, const unsigned char* key, std::string& plain) {
    const wxMemoryBuffer box = wxBase64Decode(wxString::FromUTF8(stored.substr(kSealedLength)));
    const size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (box.GetDataLen() < overhead)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(box.GetData());
    plain.assign(box.GetDataLen() - overhead, '\0');
    return crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                      bytes + crypto_secretbox_NONCEBYTES,
                                      box.GetDataLen() - crypto_secretbox_NONCEBYTES, bytes,
                                      key) == 0;
}

// Reads exactly `size` bytes of the key file at `path`: a regular file of this user that nobody
// else may read, and no link. It is opened as every outside file is, never blocking (a named pipe
// in its place is refused as one). False with the reason.
bool ReadKeyFile(const wxString& path, unsigned char* key, size_t size, wxString& why) {
    CUserFile file(path, CUserFile::REFUSE_LINKS);
    if (!file.IsOpen()) {
        why = file.Reason();
        return false;
    }
    if (file.Owner() != geteuid() || (file.Permissions() & 077) != 0) {
        why = "it is not a file of yours that only you can read";
        return false;
    }
    if (file.Size() != size || file.Read(reinterpret_cast<char*>(key), size) != long(size)) {
        why = "it does not hold a key";
        return false;
    }
    return true;
}

}  // namespace

wxString CRepository::KeyPathFor(const wxString& server) {
    return RepositoryDir() + "/" + server + ".key";
}

bool CRepository::HasSealedPasswords(bool& sealed) {
    Stmt s(m_db,
           "SELECT EXISTS(SELECT 1 FROM rel_defs WHERE password LIKE 'sealed:%') OR "
           "EXISTS(SELECT 1 FROM rel_globals WHERE password LIKE 'sealed:%')");
    if (s.Step() != SQLITE_ROW)
        return Fail("reading the stored passwords");
    sealed = s.Int(0) != 0;
    return true;
}

bool CRepository::LoadKey(bool create) {
    if (m_keyLoaded)
        return true;
    const wxString path = KeyPathFor(m_server);
    const std::string file = Utf8(path);
    auto refuse = [&](const wxString& why) {
        return Refuse(wxString::Format(
            "The key file '%s' that unlocks the stored database passwords of server '%s' is "
            "missing or cannot be read (%s). Nothing was read or changed; put the key file back "
            "beside the repository.",
            path, m_server, why));
    };
    wxString why;
    if (ReadKeyFile(path, m_key.data(), m_key.size(), why)) {
        // The key must open what is sealed already, or values sealed with it would be lost.
        Stmt s(m_db,
               "SELECT password FROM rel_defs WHERE password LIKE 'sealed:%' UNION ALL "
               "SELECT password FROM rel_globals WHERE password LIKE 'sealed:%' LIMIT 1");
        const int rc = s.Step();
        std::string plain;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return Fail("reading the stored passwords");
        if (rc == SQLITE_ROW && !OpenSealed(s.Bytes(0), m_key.data(), plain))
            return refuse("it is not the key the passwords were sealed with");
        m_keyLoaded = true;
        return true;
    }
    // A key file that is there but unreadable is never replaced.
    if (!create || access(file.c_str(), F_OK) == 0)
        return refuse(why);
    // Sealed values whose key is gone: a new key would not open them.
    bool sealed = false;
    if (!HasSealedPasswords(sealed))
        return false;
    if (sealed)
        return refuse(why);
    // No key yet and nothing sealed: a new key, written whole under a temporary name and linked
    // into place, so that a program racing this one reads either no key or the whole one.
    unsigned char key[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(key);
    const std::string temp = file + ".new-" + Utf8(RandomToken());
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && write(fd, key, sizeof key) == ssize_t(sizeof key) && fsync(fd) == 0;
    why = strerror(errno);
    if (fd >= 0)
        close(fd);
    if (ok && link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST)
        ok = false, why = strerror(errno);
    unlink(temp.c_str());
    sodium_memzero(key, sizeof key);
    if (!ok)
        return refuse(why);
    if (!ReadKeyFile(path, m_key.data(), m_key.size(), why))
        return refuse(why);
    m_keyLoaded = true;
    return true;
}

bool CRepository::SealPassword(const wxString& clear, std::string& stored) {
    stored.clear();
    if (clear.empty())
        return true;
    if (!LoadKey(true))
        return false;
    const std::string plain = Utf8(clear);
    std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(bytes, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(bytes + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), bytes,
                          m_key.data());
    stored = kSealed + Utf8(wxBase64Encode(box.data(), box.size()));
    return true;
}

bool CRepository::UnsealPassword(const std::string& stored, wxString& clear) {
    clear.clear();
    if (!IsSealed(stored)) {
        clear = wxString::FromUTF8(stored);  // a value of an older file, sealed when it opens
        return true;
    }
    if (!LoadKey(false))
        return false;
    std::string plain;
    if (!OpenSealed(stored, m_key.data(), plain))
        return Refuse(wxString::Format(
            "A stored database password of server '%s' cannot be unlocked with the key file "
            "'%s': it was sealed with another key or is damaged. Nothing was read or changed.",
            m_server, KeyPathFor(m_server)));
    clear = wxString::FromUTF8(plain);
    return true;
}

bool CRepository::SealStoredPasswords() {
    Stmt find(m_db,
              "SELECT EXISTS(SELECT 1 FROM rel_defs WHERE password <> '' AND password NOT LIKE "
              "'sealed:%') OR EXISTS(SELECT 1 FROM rel_globals WHERE password <> '' AND password "
              "NOT LIKE 'sealed:%')");
    if (find.Step() != SQLITE_ROW)
        return Fail("reading the stored passwords");
    if (find.Int(0) == 0)
        return true;
    find.Reset();
    Transaction tx(*this);
    if (!tx.Begin())
        return false;
    for (const char* table : {"rel_defs", "rel_globals"}) {
        Stmt read(m_db, (std::string("SELECT id, password FROM ") + table +
                         " WHERE password <> '' AND password NOT LIKE 'sealed:%'")
                            .c_str());
        Stmt put(m_db, (std::string("UPDATE ") + table + " SET password = ? WHERE id = ?").c_str());
        int rc;
        while ((rc = read.Step()) == SQLITE_ROW) {
            std::string sealed;
            if (!SealPassword(read.Text(1), sealed))
                return false;
            put.Reset();
            put.Bind(1, sealed).Bind(2, read.Int(0));
            if (!put.Run())
                return Fail("sealing the stored passwords");
        }
        if (rc != SQLITE_DONE)
            return Fail("sealing the stored passwords");
    }
    if (!tx.Commit())
        return false;
    // The clear values are gone from the file too, not only from its rows.
    Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return true;
}
