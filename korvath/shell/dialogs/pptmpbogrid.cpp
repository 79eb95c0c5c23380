/*
 * Keeps the grid and m_positions in step: entry i belongs to row i, and the last row is the
 * trailing one, so rows are added and removed only together with their entries. An edit first
 * reaches OnCellChanging, which can veto it and have Refuse reopen the cell; an accepted one goes
 * on to OnCellChanged, which completes the type and adds a new trailing row when needed. GetRows
 * sees only what the cells hold, so ValidateRows, which closes an open editor, goes before it when
 * rows are to be stored.
 */
#include "pptmpbogrid.h"

#include <algorithm>

#include <wx/menu.h>
#include <wx/textentry.h>

#include "busobjs.h"
#include "maputils.h"

namespace {

enum { IDS_NAME_EXISTS = 862, IDS_EMPTY_NAME = 761, IDS_EMPTY_TYPE = 762 };

}  // namespace

CPPTmpBoGrid::CPPTmpBoGrid(wxWindow* parent, int id)
    : wxGrid(parent, id, wxDefaultPosition, wxSize(360, 220), wxWANTS_CHARS | wxBORDER_SUNKEN) {
    CreateGrid(0, 2, wxGridSelectRows);
    SetColLabelValue(COL_NAME, "Attribute");
    SetColLabelValue(COL_TYPE, "Type");
    SetRowLabelSize(FromDIP(28));
    SetColLabelSize(FromDIP(22));
    auto* typeAttr = new wxGridCellAttr;
    // The true allows typed text outside the list, which OnCellChanging then checks. The grid
    // takes over the attribute and the attribute its editor, so neither is freed here.
    typeAttr->SetEditor(new wxGridCellChoiceEditor(CTmpAttrEdit::TypeChoices(), true));
    SetColAttr(COL_TYPE, typeAttr);
    AppendTrailingRow();

    Bind(wxEVT_GRID_CELL_CHANGING, &CPPTmpBoGrid::OnCellChanging, this);
    Bind(wxEVT_GRID_CELL_CHANGED, &CPPTmpBoGrid::OnCellChanged, this);
    Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &CPPTmpBoGrid::OnLabelRightClick, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { DeleteFirstSelectedRow(); }, ID_DELETE_ATTRIBUTE);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        SizeColumns();
    });
}

void CPPTmpBoGrid::SizeColumns() {
    // With a client width of 360 and labels of 28, width is 312 and the columns get 187 and 124.
    // The floor of 100 keeps both widths positive in a narrow window.
    const int width = std::max(GetClientSize().x - GetRowLabelSize() - 20, 100);
    SetColSize(COL_NAME, width * 6 / 10);
    SetColSize(COL_TYPE, width * 4 / 10);
}

void CPPTmpBoGrid::Load(const CBusObjTmp* tmp) {
    // Closing the editor saves its text and can run the cell handlers, so it comes while the row
    // still exists and before the rows are counted.
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    if (GetNumberRows() > 0)
        DeleteRows(0, GetNumberRows());
    m_positions.clear();
    for (const CTmpAttrRow& row : CTmpAttrEdit::Rows(tmp)) {
        AppendRows(1);
        const int r = GetNumberRows() - 1;
        SetCellValue(r, COL_NAME, row.m_strName);
        SetCellValue(r, COL_TYPE, row.m_strType);
        m_positions.push_back(row.m_nPos);
    }
    AppendTrailingRow();
}

void CPPTmpBoGrid::AppendTrailingRow() {
    AppendRows(1);
    m_positions.push_back(-1);
    NumberRows();
}

// The row must be an attribute row: GetAttrRowCount takes the last row for the trailing one.
void CPPTmpBoGrid::RemoveRow(int row) {
    DeleteRows(row);
    m_positions.erase(m_positions.begin() + row);
    NumberRows();
}

void CPPTmpBoGrid::NumberRows() {
    for (int row = 0; row < GetNumberRows(); ++row)
        SetRowLabelValue(row, row == GetAttrRowCount() ? wxString("*") : IntToString(row + 1));
}

std::vector<CTmpAttrRow> CPPTmpBoGrid::GetRows() const {
    std::vector<CTmpAttrRow> rows;
    for (int row = 0; row < GetAttrRowCount(); ++row)
        rows.push_back({m_positions[row], GetCellValue(row, COL_NAME).Strip(wxString::both),
                        GetCellValue(row, COL_TYPE).Strip(wxString::both)});
    return rows;
}

bool CPPTmpBoGrid::ValidateRows() {
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    bool passed = true;
    // The index advances only past rows that stay. If row 1 is removed, the next row moves to
    // index 1 and is checked in its turn.
    for (int row = 0; row < GetAttrRowCount();) {
        int question = 0;
        if (GetCellValue(row, COL_NAME).Strip(wxString::both).empty())
            question = IDS_EMPTY_NAME;
        else if (GetCellValue(row, COL_TYPE).Strip(wxString::both).empty())
            question = IDS_EMPTY_TYPE;
        if (!question) {
            ++row;
        } else if (AppMessageBoxFormat(GetParent(), question, IntToString(row + 1),
                                       wxOK | wxCANCEL | wxICON_EXCLAMATION) == wxOK) {
            RemoveRow(row);
        } else {
            passed = false;
            ++row;
        }
    }
    return passed;
}

bool CPPTmpBoGrid::DeleteFirstSelectedRow() {
    wxArrayInt selected = GetSelectedRows();
    int first = -1;
    // Seeks the smallest index, so the order of the selection list does not matter.
    for (int row : selected)
        if (row < GetAttrRowCount() && (first < 0 || row < first))
            first = row;
    if (first < 0)
        return false;
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    RemoveRow(first);
    return true;
}

void CPPTmpBoGrid::OnCellChanging(wxGridEvent& event) {
    const int row = event.GetRow();
    const int col = event.GetCol();
    const wxString text = event.GetString().Strip(wxString::both);
    // The reopened editor ends with the refused text still in it (the user leaves the cell):
    // the cell keeps its value without the message again.
    if (row == m_nRefusedRow && col == m_nRefusedCol && text == m_strRefused) {
        m_nRefusedRow = m_nRefusedCol = -1;
        event.Veto();
        return;
    }
    m_nRefusedRow = m_nRefusedCol = -1;
    // Empty text passes here; ValidateRows asks about it later.
    if (col == COL_NAME && !text.empty()) {
        wxString why;
        // The cell still has its old value during this event, so GetRows returns the old name and
        // the new one is passed separately.
        if (CTmpAttrEdit::FindDuplicate(GetRows(), row, text) >= 0) {
            event.Veto();
            Refuse(row, col, text, FormatResString(IDS_NAME_EXISTS, text), wxICON_STOP);
        } else if (!CTmpAttrEdit::ValidateName(text, why)) {
            event.Veto();
            Refuse(row, col, text, why, wxICON_EXCLAMATION);
        }
    } else if (col == COL_TYPE && !text.empty() &&
               !CTmpAttrEdit::IsKnownType(CTmpAttrEdit::CompleteType(text))) {
        event.Veto();
        Refuse(row, col, text,
               wxString::Format("Attribute type \"%s\" is not known. Choose float, int or String.",
                                text),
               wxICON_EXCLAMATION);
    }
}

void CPPTmpBoGrid::Refuse(int row, int col, const wxString& text, const wxString& why,
                          long icon) {
    AppMessageBoxText(GetParent(), why, wxOK | icon);
    // Waits until the current event is done, since the editor is still closing while
    // OnCellChanging runs. The row may be gone or another editor open by then, hence the test.
    CallAfter([this, row, col, text] {
        if (row >= GetNumberRows() || IsCellEditControlEnabled())
            return;
        SetGridCursor(row, col);
        EnableCellEditControl();
        wxGridCellEditor* editor = GetCellEditor(row, col);
        if (auto* entry = dynamic_cast<wxTextEntry*>(editor->GetControl())) {
            entry->SetValue(text);
            entry->SelectAll();
        }
        // GetCellEditor hands out a counted reference, which is given back here.
        editor->DecRef();
        m_nRefusedRow = row;
        m_nRefusedCol = col;
        m_strRefused = text;
    });
}

void CPPTmpBoGrid::OnCellChanged(wxGridEvent& event) {
    const int row = event.GetRow();
    if (event.GetCol() == COL_TYPE) {
        const wxString typed = GetCellValue(row, COL_TYPE).Strip(wxString::both);
        const wxString type = CTmpAttrEdit::CompleteType(typed);
        // SetCellValue raises no cell events, so this does not call the handlers again.
        if (type != GetCellValue(row, COL_TYPE))
            SetCellValue(row, COL_TYPE, type);
    }
    // A vetoed change does not get here, so a refused edit in the trailing row adds no row.
    if (row == GetAttrRowCount())
        AppendTrailingRow();
}

void CPPTmpBoGrid::OnLabelRightClick(wxGridEvent& event) {
    const int row = event.GetRow();
    // The menu deletes the first selected row, whichever label was clicked, so it needs a
    // selection. Column labels report row -1.
    if (row < 0 || row >= GetAttrRowCount() || GetSelectedRows().empty())
        return;
    wxMenu menu;
    menu.Append(ID_DELETE_ATTRIBUTE, "&Delete Attribute");
    PopupMenu(&menu, event.GetPosition());
}
