#pragma once
// The Edit commands of a text pane (the code and comment panes of the code windows, the Messages
// view) as the framework's edit views offer them: when each is enabled and running it. Undo needs
// a step to undo; Cut a selection in an editable pane, Copy a selection; Paste text on the
// clipboard and an editable pane; Select All, Find and Replace some text. Find and Replace open
// their dialog, which is the caller's. UI thread only.

#include <wx/textctrl.h>

namespace texteditcommands {

// Whether `command` is one of Undo, Cut, Copy, Paste, Select All, Find and Replace.
bool IsEditCommand(int command);
// Whether `command` is enabled on `pane` now; false for another command.
bool IsEnabled(const wxTextEntryBase& pane, int command);
// Runs Undo, Cut, Copy, Paste or Select All on `pane` when it is enabled there; false for another
// command.
bool Run(wxTextEntryBase& pane, int command);

}  // namespace texteditcommands
