#pragma once
// CGridCompileAll: the grid of the Compile All Maps dialog: one row per server map with its
// Compile box, its Convert box (maps in the old format only, in a column shown when there is
// one) and its name, under a grey "Set All" row whose boxes set or clear a whole column. What the
// boxes hold and how they follow each other is CCompileAllChoice's; the grid shows it and passes
// the user's clicks on. It works on the caller's arrays, which stay alive while the dialog is
// open, and writes the choice back into them only in GetSelection. A child of its dialog; UI
// thread only.

#include "compileallchoice.h"
#include "zmgrid.h"

class CGridCompileAll : public CZMGrid {
public:
    // Control ids: the map rows' check box and the "Set All" check box with its label.
    enum { IDC_CHECKBOX = 20130, IDC_SETALL = 20131 };
    // Columns (1 Compile, 2 Convert when shown) and the rows of the grid.
    enum { COL_COMPILE = 1, COL_CONVERT = 2, ROW_SETALL = 1, ROW_FIRST_MAP = 2 };

    explicit CGridCompileAll(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Keeps the arrays (the maps are as many as the shortest of them). Before SetupGrid.
    void SetMaps(const wxArrayString* names, std::vector<int>* compile, std::vector<int>* convert);
    // Builds the columns and rows from the arrays: no rows at all without a map.
    void SetupGrid();
    // Writes the boxes back into the arrays and counts the maps to convert and to compile.
    void GetSelection(int& convertCount, int& compileCount);

    // The column of the map names: 2, or 3 with the Convert column.
    int GetNameCol() const;
    const CCompileAllChoice& Choice() const { return m_choice; }

    void OnCellModified(int row, int col) override;

private:
    // The width of a box column: 60 pixels, or more where its header in the header font or the
    // "Set All" box with its label in the cells' font needs more to be drawn whole.
    int BoxColWidth(int col) const;
    // Puts the choice's box values into the cells.
    void ShowChoice();

    CCompileAllChoice m_choice;
};
