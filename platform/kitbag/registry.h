#pragma once
// Settings kept per user under "Vostrel": one file per profile,
// $XDG_CONFIG_HOME/Vostrel/<profile>.conf (~/.config when XDG_CONFIG_HOME is unset), one group per
// section. A missing, unreadable or malformed file reads as defaults and is left alone until a
// value is written; every write is flushed at once through a temporary file and a rename.

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

class wxFileConfig;

class CZMUtilWinRegistry {
public:
    // The user information that every program reads from the "Common" profile.
    struct CUserInfo {
        wxString m_strOrganization;
        wxString m_strTitle;
        wxString m_strUserName;
    };

    // Section `section` of the profile of the same name ("Common" -> Common.conf, group Common).
    explicit CZMUtilWinRegistry(const wxString& section);
    // Section `section` of profile `profile` (a program's own settings).
    CZMUtilWinRegistry(const wxString& profile, const wxString& section);
    ~CZMUtilWinRegistry();
    CZMUtilWinRegistry(const CZMUtilWinRegistry&) = delete;
    CZMUtilWinRegistry& operator=(const CZMUtilWinRegistry&) = delete;

    int GetInt(const wxString& key, int def) const;
    bool SetInt(const wxString& key, int value);
    wxString GetString(const wxString& key, const wxString& def) const;
    bool SetString(const wxString& key, const wxString& value);
    // Raw byte values, stored as hex text. False (and `out` untouched) when missing or malformed.
    bool GetBinary(const wxString& key, std::vector<std::uint8_t>& out) const;
    bool SetBinary(const wxString& key, const std::vector<std::uint8_t>& value);
    bool HasKey(const wxString& key) const;
    bool DeleteKey(const wxString& key);

    // The packing of the server copy of maps ("Common" section); on by default.
    bool GetXMLCompressionEnabled() const;
    void SetXMLCompressionEnabled(bool enabled);

    // User information stored under `which` ("admin"); empty strings when none is stored.
    CUserInfo GetUserInfo(const wxString& which) const;
    bool SetUserInfo(const wxString& which, const CUserInfo& info);

    const wxString& Profile() const { return m_profile; }
    const wxString& Section() const { return m_section; }

    // The folder holding every profile file.
    static wxString ConfigDir();
    // The file of one profile; "" for a profile name that is not a plain file name.
    static wxString ProfilePath(const wxString& profile);

private:
    bool Writable() const;
    bool Flush();
    wxString m_profile, m_section;
    std::unique_ptr<wxFileConfig> m_config;
};
