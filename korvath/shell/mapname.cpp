#include "mapname.h"

#include <wx/window.h>

#include <messageservice.h>

namespace {
bool IsAsciiLetter(wxUniChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
}  // namespace

bool ValidateMapName(const wxString& name, wxString& why) {
    if (name.empty()) {
        why = "The map name is empty.";
        return false;
    }
    if (name.length() > 80) {
        why = "The map name is longer than 80 characters.";
        return false;
    }
    if (!IsAsciiLetter(name[0])) {
        why = "The map name must begin with a letter.";
        return false;
    }
    for (wxUniChar c : name) {
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '-') {
            why = wxString::Format("The map name may not contain the character '%s'.", wxString(c));
            return false;
        }
    }
    return true;
}

bool ValidateMapNameReport(const wxString& name, wxWindow* owner) {
    wxString why;
    if (ValidateMapName(name, why))
        return true;
    CMessageService::Get().MessageBox(
        why + " Use letters, digits, \"_\" and \"-\", beginning with a letter.", "Korvath",
        wxOK | wxICON_EXCLAMATION, owner);
    return false;
}
