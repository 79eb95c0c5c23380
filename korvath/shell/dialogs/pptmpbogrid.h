#pragma once
// CPPTmpBoGrid: the attribute grid of the temporary-object page. One row per attribute (name in
// the "Attribute" column, type in the "Type" column, chosen from float, int and String or typed
// and completed from them), then a trailing new-attribute row marked "*": the first change of that
// row appends a fresh trailing row. Each row remembers the stored position it was loaded from (-1
// for a row added here). A name that another row already has (case-blind, message 862) or that no
// attribute may carry is refused and the cell stays in editing; so is a typed type that is none of
// the choices. Owned by its page; UI thread only.

#include <vector>

#include <wx/grid.h>

#include "tmpattredit.h"

class CBusObjTmp;

class CPPTmpBoGrid : public wxGrid {
public:
    enum { COL_NAME = 0, COL_TYPE = 1 };
    enum { IDR_ATTR_MENU = 126, ID_DELETE_ATTRIBUTE = 40015 };

    CPPTmpBoGrid(wxWindow* parent, int id);

    // Shows the attributes of `tmp` (none for null) ordered by position, then the trailing row.
    void Load(const CBusObjTmp* tmp);
    // The attribute rows, the trailing row left out.
    int GetAttrRowCount() const { return GetNumberRows() - 1; }
    std::vector<CTmpAttrRow> GetRows() const;
    // The check before the rows are written: a row without a name asks 761, one without a type
    // 762; OK removes the row, Cancel fails the check (the other rows are still asked about).
    bool ValidateRows();
    // Removes the first selected attribute row (never the trailing row); false when no attribute
    // row is selected.
    bool DeleteFirstSelectedRow();

private:
    void OnCellChanging(wxGridEvent& event);
    void OnCellChanged(wxGridEvent& event);
    void OnLabelRightClick(wxGridEvent& event);
    // Refuses an edit with a message and opens the cell's editor again with the refused text.
    void Refuse(int row, int col, const wxString& text, const wxString& why, long icon);
    void AppendTrailingRow();
    void RemoveRow(int row);
    // Row headers: the row number, "*" on the trailing row.
    void NumberRows();
    void SizeColumns();

    std::vector<int> m_positions;  // per row, the trailing row included
    // The cell whose editor was reopened with a refused text, and that text.
    int m_nRefusedRow = -1;
    int m_nRefusedCol = -1;
    wxString m_strRefused;
};
