/*
 * Keeps settings in one wxFileConfig text file per profile, with the section as the current group,
 * so that keys are relative to it. Reads are answered from the loaded configuration and fall back
 * to a default. Each setter passes the same chain, Writable, then Write, then Flush, and a change
 * reaches the disk before the setter reports success. A profile name that cannot be a file name
 * leaves the object usable for reading defaults only.
 */
#include "registry.h"

#include <wx/filename.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace {
// Refusing separators, "." and ".." keeps the profile's file directly inside ConfigDir.
bool IsPlainName(const wxString& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == wxString::npos;
}

wxString Hex(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    wxString out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Gives -1 for anything but a hex digit. Lower case is accepted too, although Hex writes upper
// case.
int HexDigit(wxUniChar c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

wxString CZMUtilWinRegistry::ConfigDir() {
    wxString base;
    // An empty XDG_CONFIG_HOME counts as unset; otherwise the directory would become "/Vostrel" at
    // the root.
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || base.empty())
        base = wxGetHomeDir() + "/.config";
    return base + "/Vostrel";
}

wxString CZMUtilWinRegistry::ProfilePath(const wxString& profile) {
    if (!IsPlainName(profile))
        return wxString();
    return ConfigDir() + "/" + profile + ".conf";
}

// The section also names the profile: section "Main" is group "/Main" in Main.conf.
CZMUtilWinRegistry::CZMUtilWinRegistry(const wxString& section)
    : CZMUtilWinRegistry(section, section) {}

CZMUtilWinRegistry::CZMUtilWinRegistry(const wxString& profile, const wxString& section)
    : m_profile(profile), m_section(section) {
    wxString path = ProfilePath(profile);
    wxLogNull quiet;  // a malformed file reads as defaults, without a message box
    if (path.empty()) {
        // No file behind it: every read gives the default and nothing is written.
        m_config = std::make_unique<wxFileConfig>(wxString(), wxString(), wxString(), wxString(),
                                                  0);
    } else {
        m_config = std::make_unique<wxFileConfig>(wxString(), wxString(), path, wxString(),
                                                  wxCONFIG_USE_LOCAL_FILE);
    }
    m_config->SetPath("/" + section);
}

CZMUtilWinRegistry::~CZMUtilWinRegistry() {
    wxLogNull quiet;
    // wxFileConfig would otherwise save pending changes when destroyed. This way only an explicit
    // Flush writes the file, and a change whose Flush failed is dropped with the object.
    m_config->DisableAutoSave();
}

bool CZMUtilWinRegistry::Writable() const { return !ProfilePath(m_profile).empty(); }

bool CZMUtilWinRegistry::Flush() {
    wxLogNull quiet;
    // The directory is made only when saving, so reading settings creates nothing on disk. The
    // result of Mkdir is not needed, because the Flush below fails if the file cannot be written.
    wxFileName::Mkdir(ConfigDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return m_config->Flush();
}

int CZMUtilWinRegistry::GetInt(const wxString& key, int def) const {
    long value = def;
    // Read also fails for text that is not a number, so such an entry gives the default as well.
    if (!m_config->Read(key, &value))
        return def;
    return static_cast<int>(value);
}

bool CZMUtilWinRegistry::SetInt(const wxString& key, int value) {
    // Testing Writable first means that without a file the value is not even taken into memory,
    // and the caller gets false.
    return Writable() && m_config->Write(key, static_cast<long>(value)) && Flush();
}

wxString CZMUtilWinRegistry::GetString(const wxString& key, const wxString& def) const {
    wxString value;
    if (!m_config->Read(key, &value))
        return def;
    return value;
}

bool CZMUtilWinRegistry::SetString(const wxString& key, const wxString& value) {
    return Writable() && m_config->Write(key, value) && Flush();
}

bool CZMUtilWinRegistry::GetBinary(const wxString& key, std::vector<std::uint8_t>& out) const {
    wxString text;
    // Each byte takes two digits, so an odd length cannot be valid. An empty entry is valid and
    // gives an empty vector.
    if (!m_config->Read(key, &text) || text.length() % 2 != 0)
        return false;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.length() / 2);
    for (size_t i = 0; i < text.length(); i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        // The high digit comes first: "1F" gives 1 * 16 + 15 = 31.
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    // `out` is assigned only after the whole text was decoded, so on failure the caller's vector
    // is unchanged.
    out = std::move(bytes);
    return true;
}

bool CZMUtilWinRegistry::SetBinary(const wxString& key, const std::vector<std::uint8_t>& value) {
    return Writable() && m_config->Write(key, Hex(value)) && Flush();
}

bool CZMUtilWinRegistry::HasKey(const wxString& key) const { return m_config->HasEntry(key); }

bool CZMUtilWinRegistry::DeleteKey(const wxString& key) {
    // The `false` keeps the group even when its last entry goes. A key that does not exist gives
    // false without a Flush.
    return Writable() && m_config->DeleteEntry(key, false) && Flush();
}

bool CZMUtilWinRegistry::GetXMLCompressionEnabled() const {
    // Compression is on when nothing is stored, and any number but 0 counts as on.
    return GetInt("XMLCompression", 1) != 0;
}

void CZMUtilWinRegistry::SetXMLCompressionEnabled(bool enabled) {
    SetInt("XMLCompression", enabled ? 1 : 0);
}

CZMUtilWinRegistry::CUserInfo CZMUtilWinRegistry::GetUserInfo(const wxString& which) const {
    const wxString prefix = "UserInfo/" + which + "/";
    // The values fill CUserInfo by position, so their order must match its declaration. The
    // slashes in the prefix make subgroups below the section, one for each `which`.
    return {GetString(prefix + "Organization", ""), GetString(prefix + "Title", ""),
            GetString(prefix + "UserName", "")};
}

bool CZMUtilWinRegistry::SetUserInfo(const wxString& which, const CUserInfo& info) {
    const wxString prefix = "UserInfo/" + which + "/";
    // One Flush at the end saves the three values together; the first Write that fails ends the
    // chain before it.
    return Writable() && m_config->Write(prefix + "Organization", info.m_strOrganization) &&
           m_config->Write(prefix + "Title", info.m_strTitle) &&
           m_config->Write(prefix + "UserName", info.m_strUserName) && Flush();
}
