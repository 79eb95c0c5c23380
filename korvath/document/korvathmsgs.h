#pragma once
// Korvath's private window messages: custom events delivered to a window tree with
// SendToDescendants. A wxCommandEvent carries the message's parameters: GetInt() the first,
// GetExtraLong() the second, GetString() a text parameter. A handler that answers "non-zero"
// processes the event without Skip().

#include <wx/event.h>

// Test run ended (both parameters 0 when the map was changed during the run).
wxDECLARE_EVENT(WM_TESTRUN_DONE, wxCommandEvent);
// The test run stopped at a breakpoint.
wxDECLARE_EVENT(WM_DEBUG_BREAK, wxCommandEvent);
// Select the attribute path in GetString(); answered by a view that found it.
wxDECLARE_EVENT(WM_SELECT_ATTRIBUTE, wxCommandEvent);
// Display preferences changed.
wxDECLARE_EVENT(WM_OPTIONS_CHANGED, wxCommandEvent);
// The test grids recompute their column widths.
wxDECLARE_EVENT(WM_RESET_COLUMN_WIDTHS, wxCommandEvent);
// The map tabs were shown; only the diagram view answers.
wxDECLARE_EVENT(WM_PANES_SHOWN, wxCommandEvent);

// Sends the message to `root` and every window below it; true when one window answered.
bool SendKorvathMessage(wxWindow* root, wxEventType type, long param1 = 0, long param2 = 0,
                        const wxString& text = wxString());
