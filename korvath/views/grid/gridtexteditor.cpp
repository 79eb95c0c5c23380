#include "gridtexteditor.h"

bool CGridTextEditor::IsAcceptedKey(wxKeyEvent& event) {
    // wxGrid takes Ctrl+Alt for a character (AltGr on some keyboards); here it is a command.
    if (event.ControlDown() || event.AltDown())
        return false;
    return wxGridCellTextEditor::IsAcceptedKey(event);
}

wxGridCellEditor* CGridTextEditor::Clone() const {
    return new CGridTextEditor(*this);
}
