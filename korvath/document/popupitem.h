#pragma once
// The items of Korvath's pop-up menus show their commands' state as the frame's menus do: an item
// is greyed when the update handler that its handler (a view or a window) finds for the command
// disables it. UI thread only.

#include <wx/event.h>

#include <menutable.h>

// The pop-up item of `command` with `label`, enabled as the update handler that `handler` finds
// for it says; enabled when no handler sets it.
CMenuTable::SPopupItem UpdatedPopupItem(wxEvtHandler& handler, int command, const char* label);
