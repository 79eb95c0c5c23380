/*
 * Decides when each edit command is available on a text pane and carries it out. IsEnabled asks
 * the pane and the clipboard afresh at each call and stores nothing. Run goes through
 * IsEditCommand and then IsEnabled before touching the pane, so its result means "handled here",
 * not "something changed".
 */
#include "texteditcommands.h"

#include <wx/clipbrd.h>

#include "korvathcmds.h"

namespace texteditcommands {

namespace {

bool HasSelection(const wxTextEntryBase& pane) {
    long from = 0, to = 0;
    pane.GetSelection(&from, &to);
    // With nothing selected both ends equal the insertion point.
    return from != to;
}

bool ClipboardHoldsText() {
    return wxTheClipboard->IsSupported(wxDF_UNICODETEXT) ||
           wxTheClipboard->IsSupported(wxDF_TEXT);
}

}  // namespace

bool IsEditCommand(int command) {
    switch (command) {
    case ID_EDIT_UNDO_CMD:
    case ID_EDIT_CUT_CMD:
    case ID_EDIT_COPY_CMD:
    case ID_EDIT_PASTE_CMD:
    case ID_EDIT_SELECT_ALL_CMD:
    case ID_EDIT_FIND_CMD:
    case ID_EDIT_REPLACE_CMD:
        return true;
    default:
        return false;
    }
}

bool IsEnabled(const wxTextEntryBase& pane, int command) {
    switch (command) {
    case ID_EDIT_UNDO_CMD: return pane.CanUndo();
    case ID_EDIT_CUT_CMD: return pane.IsEditable() && HasSelection(pane);
    // Copy leaves the text alone, so unlike Cut it also works in a read-only pane.
    case ID_EDIT_COPY_CMD: return HasSelection(pane);
    case ID_EDIT_PASTE_CMD: return pane.IsEditable() && ClipboardHoldsText();
    case ID_EDIT_SELECT_ALL_CMD:
    case ID_EDIT_FIND_CMD:
    case ID_EDIT_REPLACE_CMD: return !pane.IsEmpty();
    default: return false;
    }
}

bool Run(wxTextEntryBase& pane, int command) {
    if (!IsEditCommand(command) || command == ID_EDIT_FIND_CMD || command == ID_EDIT_REPLACE_CMD)
        return false;
    // A disabled command still counts as handled: Cut without a selection returns true and leaves
    // the pane unchanged.
    if (!IsEnabled(pane, command))
        return true;
    switch (command) {
    case ID_EDIT_UNDO_CMD: pane.Undo(); break;
    case ID_EDIT_CUT_CMD: pane.Cut(); break;
    case ID_EDIT_COPY_CMD: pane.Copy(); break;
    case ID_EDIT_PASTE_CMD: pane.Paste(); break;
    case ID_EDIT_SELECT_ALL_CMD: pane.SelectAll(); break;
    default: break;
    }
    return true;
}

}  // namespace texteditcommands
