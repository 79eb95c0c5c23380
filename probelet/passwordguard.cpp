/*
 * Turns a password into text that can be stored and back again, using libsodium's secretbox with a
 * random key kept in a file in the configuration folder. Protect makes that key when there is
 * none, while Reveal only reads it, since a new key could not open an old text. The stored form is
 * the prefix, then lower-case hex of the nonce followed by the authenticated ciphertext. Text not
 * in that form passes through Reveal unchanged.
 */
#include "passwordguard.h"

#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

#include "kitbag.h"

namespace ProbeletPassword {
namespace {

const char kPrefix[] = "pw1:";

wxString KeyPath() { return CZMUtilWinRegistry::ConfigDir() + "/probelet.key"; }

// Reads the user's key; when `create` is set and there is none, makes one.
bool LoadKey(std::vector<unsigned char>& key, bool create) {
    if (sodium_init() < 0)
        return false;
    const std::string path = KeyPath().utf8_string();
    key.assign(crypto_secretbox_KEYBYTES, 0);
    int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        // A key file of the wrong, too short length fails here and is not replaced, even with
        // `create` set.
        bool ok = read(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
        close(fd);
        return ok;
    }
    if (!create)
        return false;
    wxFileName::Mkdir(CZMUtilWinRegistry::ConfigDir(), 0700, wxPATH_MKDIR_FULL);
    randombytes_buf(key.data(), key.size());
    // The key is written in full under another name and then linked into place, so a reader does
    // not meet a half-written key at `path`.
    const std::string temp = path + ".tmp";
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    bool ok = write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    // The close comes first in the test so that it happens even after a failed write.
    ok = close(fd) == 0 && ok;
    // link() refuses to replace a key that another process made meanwhile; then that one is used.
    if (ok && link(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        // Passing false keeps this to a single further attempt.
        return LoadKey(key, false);
    }
    std::remove(temp.c_str());
    return ok;
}

// Takes lower-case digits only, which is what Protect writes; -1 for anything else.
int HexValue(wxUniChar c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

bool IsProtected(const wxString& word) {
    if (!word.StartsWith(kPrefix))
        return false;
    const wxString hex = word.Mid(sizeof(kPrefix) - 1);
    // The shortest valid text is an empty password: 24 nonce bytes and 16 MAC bytes, so 80 hex
    // digits after the prefix.
    if (hex.length() % 2 != 0 ||
        hex.length() < 2 * (crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return false;
    for (wxUniChar c : hex)
        if (HexValue(c) < 0)
            return false;
    return true;
}

// Empty only when no key can be had, since a success carries at least the prefix. A three-letter
// ASCII password gives 24 + 16 + 3 = 43 bytes, or 86 digits.
wxString Protect(const wxString& clear) {
    std::vector<unsigned char> key;
    if (!LoadKey(key, true))
        return {};
    const std::string plain = clear.utf8_string();
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                   plain.size());
    unsigned char* nonce = box.data();
    // A fresh nonce each time makes equal passwords give different texts; it is stored in front
    // because opening needs it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                          nonce, key.data());
    sodium_memzero(key.data(), key.size());
    wxString out = kPrefix;
    for (unsigned char b : box)
        out += wxString::Format("%02x", b);
    return out;
}

wxString Reveal(const wxString& word) {
    if (!IsProtected(word))
        return word;
    std::vector<unsigned char> key;
    if (!LoadKey(key, false))
        return {};
    const wxString hex = word.Mid(sizeof(kPrefix) - 1);
    std::vector<unsigned char> box(hex.length() / 2);
    for (size_t i = 0; i < box.size(); ++i)
        box[i] = static_cast<unsigned char>(HexValue(hex[2 * i]) * 16 + HexValue(hex[2 * i + 1]));
    // IsProtected has checked the length, so neither subtraction can wrap below zero.
    const size_t cipherLen = box.size() - crypto_secretbox_NONCEBYTES;
    std::string plain(cipherLen - crypto_secretbox_MACBYTES, '\0');
    const bool ok =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   box.data() + crypto_secretbox_NONCEBYTES, cipherLen,
                                   box.data(), key.data()) == 0;
    sodium_memzero(key.data(), key.size());
    // A different key or an altered text fails authentication and gives an empty string, not
    // garbled characters.
    return ok ? wxString::FromUTF8(plain) : wxString();
}

}  // namespace ProbeletPassword
