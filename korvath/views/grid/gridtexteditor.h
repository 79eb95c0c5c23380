#pragma once
// CGridTextEditor: the text editor of the map views' grids. It is wxGrid's text editor except
// that a key pressed with Ctrl or Alt never starts editing a cell: such a key is a command of the
// frame (Ctrl+Alt+F is File > Save As > To File), which then runs as its menu item would, and no
// control character reaches the cell. UI thread only.

#include <wx/grid.h>

class CGridTextEditor : public wxGridCellTextEditor {
public:
    // At most `maxChars` characters (0: no limit).
    explicit CGridTextEditor(size_t maxChars = 0) : wxGridCellTextEditor(maxChars) {}

    bool IsAcceptedKey(wxKeyEvent& event) override;
    wxGridCellEditor* Clone() const override;
};
