/*
 * Defines the private event types and packs a message's parameters into one wxCommandEvent, which
 * SendToDescendants delivers to the window tree.
 */
#include "korvathmsgs.h"

#include <descendants.h>

wxDEFINE_EVENT(WM_TESTRUN_DONE, wxCommandEvent);
wxDEFINE_EVENT(WM_DEBUG_BREAK, wxCommandEvent);
wxDEFINE_EVENT(WM_SELECT_ATTRIBUTE, wxCommandEvent);
wxDEFINE_EVENT(WM_OPTIONS_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(WM_RESET_COLUMN_WIDTHS, wxCommandEvent);
wxDEFINE_EVENT(WM_PANES_SHOWN, wxCommandEvent);

bool SendKorvathMessage(wxWindow* root, wxEventType type, long param1, long param2,
                        const wxString& text) {
    if (!root)
        return false;
    wxCommandEvent event(type);
    // The event's integer field is an int, so param1 must fit one even where long is wider.
    event.SetInt(static_cast<int>(param1));
    event.SetExtraLong(param2);
    event.SetString(text);
    return SendToDescendants(root, event);
}
