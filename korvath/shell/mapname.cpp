/*
 * Tests a typed map name and stops at the first failure, whose reason the reporting variant shows
 * in a message box.
 */
#include "mapname.h"

#include <wx/window.h>

#include <messageservice.h>

#include "mapdom.h"

bool ValidateMapName(const wxString& name, wxString& why) {
    if (name.empty()) {
        why = "The map name is empty.";
        return false;
    }
    // A name of 128 characters passes and one of 129 fails.
    if (name.length() > 128) {
        why = "The map name is longer than 128 characters.";
        return false;
    }
    // Runs last, so that empty and overlong names get their own reasons.
    if (!IsValidMapName(name)) {
        why = wxString::Format("'%s' cannot name a map.", name);
        return false;
    }
    return true;
}

bool ValidateMapNameReport(const wxString& name, wxWindow* owner) {
    wxString why;
    if (ValidateMapName(name, why))
        return true;
    CMessageService::Get().MessageBox(
        why + " A map name uses letters, digits, blanks, \"_\", \"-\" and \".\", and does not "
              "begin with a blank, \"-\" or \".\".",
        "Korvath", wxOK | wxICON_EXCLAMATION, owner);
    return false;
}
