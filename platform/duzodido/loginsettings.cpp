/*
 * Keeps the login names through CZMUtilWinRegistry, created anew in each call, and holds the one
 * rule for what counts as a filled-in name.
 */
#include "loginsettings.h"

#include "registry.h"

namespace {
const char* const kProfile = "Common";
const char* const kSection = "Login";
const char* const kServerKey = "Server";
const char* const kUserKey = "User";
}  // namespace

wxString CLoginSettings::GetServer() {
    return CZMUtilWinRegistry(kProfile, kSection).GetString(kServerKey, "");
}

// Stores the text as given; CLogin::OnOK cleans it first.
void CLoginSettings::SetServer(const wxString& server) {
    CZMUtilWinRegistry(kProfile, kSection).SetString(kServerKey, server);
}

wxString CLoginSettings::GetUser() {
    return CZMUtilWinRegistry(kProfile, kSection).GetString(kUserKey, "");
}

void CLoginSettings::SetUser(const wxString& user) {
    CZMUtilWinRegistry(kProfile, kSection).SetString(kUserKey, user);
}

wxString CLoginSettings::Clean(const wxString& text) {
    wxString out = text;
    out.Trim(true).Trim(false);
    return out;
}

bool CLoginSettings::CanLogin(const wxString& server, const wxString& user) {
    // A server of three blanks cleans to nothing and counts as missing.
    return !Clean(server).empty() && !Clean(user).empty();
}
