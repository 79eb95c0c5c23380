/*
 * Edits the order and the delimiters of a join rule in a two-column grid, with an example of the
 * joined text below it. Row 0 holds only the leading delimiter; each later row r holds source r -
 * 1 and the delimiter that follows it. m_sources is a working copy that must stay parallel to the
 * rows, whether they are moved by button or by dragging. The rule itself is changed only in Apply.
 */
#include "dlgjoin.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The attribute name an example shows: the text after the path's last ".", the whole path
// without one.
wxString ShortName(const wxString& path) {
    // "Order.Lines.Qty" gives "Qty".
    return path.AfterLast('.');
}

}  // namespace

CDlgJoin::CDlgJoin(COperationJoin* rule, wxWindow* parent)
    : CRuleDialog(parent, IDD, "Join"), m_rule(rule) {
    m_grid = new wxGrid(this, IDC_GRID, wxDefaultPosition, wxSize(420, 180),
                        wxWANTS_CHARS | wxBORDER_SUNKEN, "Join Delimiters");
    m_grid->CreateGrid(0, 2);
    m_grid->SetColLabelValue(COL_ATTRIBUTE, "Attribute");
    m_grid->SetColLabelValue(COL_DELIMITER, "Delimiter");
    m_grid->SetRowLabelSize(18);
    m_grid->SetTabBehaviour(wxGrid::Tab_Leave);
    m_grid->DisableDragRowSize();
    m_grid->EnableDragRowMove();
    m_up = new wxButton(this, IDC_MOVE_UP, "Move &Up");
    m_down = new wxButton(this, IDC_MOVE_DOWN, "Move &Down");
    wxSizer* exampleBox = nullptr;
    m_example = CreateExampleText(IDC_EXAMPLE, exampleBox);

    auto* moves = new wxBoxSizer(wxHORIZONTAL);
    moves->Add(m_up, 0, wxRIGHT, 6);
    moves->Add(m_down);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND | wxALL, 8);
    sizer->Add(moves, 0, wxLEFT | wxRIGHT, 8);
    sizer->Add(exampleBox, 0, wxEXPAND | wxALL, 8);
    sizer->Add(CreateRuleButtons(), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);

    FillRows();
    SizeColumns();
    m_grid->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) { e.Skip(); SizeColumns(); });
    m_up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveUp(); });
    m_down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveDown(); });
    // The state is polled through update events, so the buttons follow the selection without a
    // handler for each way it can change.
    m_up->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanMoveUp()); });
    m_down->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanMoveDown()); });
    // A press on a row's header selects the row, whose header a drag may then move: the grid
    // selects nothing itself while its rows can be dragged.
    m_grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [this](wxGridEvent& e) {
        e.Skip();
        // Only a row header has a row but no column; column headers and the corner are left to the
        // grid.
        if (e.GetRow() < 0 || e.GetCol() >= 0)
            return;
        m_grid->SaveEditControlValue();
        m_grid->HideCellEditControl();
        m_grid->SelectRow(e.GetRow(), e.ControlDown());
    });
    m_grid->Bind(wxEVT_GRID_ROW_MOVE, [this](wxGridEvent& e) {
        // The grid names the dragged row as the event's column.
        if ((e.GetRow() >= 0 ? e.GetRow() : e.GetCol()) == 0) {
            e.Veto();
            return;
        }
        e.Skip();
        // The grid sends this event before it moves the row, so the new order can be read only
        // afterwards.
        CallAfter([this] { ApplyDraggedOrder(); });
    });
    m_grid->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) { e.Skip(); UpdateExample(); });
    // The delimiter editor reports each keystroke, before its cell holds the text.
    m_grid->Bind(wxEVT_GRID_EDITOR_CREATED, [this](wxGridEditorCreatedEvent& e) {
        e.Skip();
        // One editor control can serve many cells, so the row is taken from the grid's cursor at
        // each keystroke instead of being fixed here.
        e.GetControl()->Bind(wxEVT_TEXT, [this](wxCommandEvent& text) {
            text.Skip();
            if (m_grid->GetGridCursorCol() == COL_DELIMITER)
                UpdateExample(m_grid->GetGridCursorRow(), text.GetString());
        });
    });
    CentreOnParent();
}

void CDlgJoin::FillRows() {
    // Without a rule the grid keeps no rows, and Apply then returns false.
    if (!m_rule)
        return;
    m_sources = m_rule->m_sources;
    // One row more than sources: "A.Id" and "A.Name" with delimiters "<", "-" and ">" take three
    // rows and show "<Id-Name>".
    const int rows = static_cast<int>(m_sources.size()) + 1;
    m_grid->AppendRows(rows);
    const wxColour grey(231, 231, 231);
    for (int row = 0; row < rows; ++row) {
        m_grid->SetRowLabelValue(row, wxString());
        m_grid->SetReadOnly(row, COL_ATTRIBUTE);
        m_grid->SetCellBackgroundColour(row, COL_ATTRIBUTE, grey);
        if (row > 0)
            m_grid->SetCellValue(row, COL_ATTRIBUTE, m_sources[row - 1].m_strPath);
        // Missing delimiters stay empty; extra ones are not shown and OK drops them.
        if (row < static_cast<int>(m_rule->m_delimiters.size()))
            m_grid->SetCellValue(row, COL_DELIMITER, m_rule->m_delimiters[row]);
    }
    UpdateExample();
}

void CDlgJoin::SizeColumns() {
    // Sets aside room for the row headers: a client width of 419 leaves 400, split into 240 and
    // 160. The floor of 100 keeps both columns visible in a very narrow grid.
    const int width = std::max(m_grid->GetClientSize().x - 19, 100);
    m_grid->SetColSize(COL_ATTRIBUTE, static_cast<int>(width * 0.6));
    m_grid->SetColSize(COL_DELIMITER, static_cast<int>(width * 0.4));
}

wxString CDlgJoin::GetExample() const {
    return m_example->GetLabelText();
}

void CDlgJoin::UpdateExample(int editRow, const wxString& editText) {
    auto delimiter = [&](int row) {
        // While a cell is being edited it still holds the old text, so that row takes the typed
        // text instead.
        return row == editRow ? editText : m_grid->GetCellValue(row, COL_DELIMITER);
    };
    wxString text;
    const int rows = m_grid->GetNumberRows();
    if (rows > 0)
        text = delimiter(0);
    for (int row = 1; row < rows; ++row)
        text += ShortName(m_sources[row - 1].m_strPath) + delimiter(row);
    // SetLabelText escapes "&", so a delimiter containing it appears as typed; GetLabelText in
    // GetExample undoes the escape.
    m_example->SetLabelText(text);
}

int CDlgJoin::SelectedRow() const {
    const wxArrayInt rows = m_grid->GetSelectedRows();
    // With several rows selected the topmost counts, whatever order they were selected in.
    return rows.empty() ? -1 : *std::min_element(rows.begin(), rows.end());
}

bool CDlgJoin::CanMoveUp() const {
    // Row 1 cannot go up, since row 0 has no source to swap with.
    return SelectedRow() >= 2;
}

bool CDlgJoin::CanMoveDown() const {
    const int row = SelectedRow();
    return row >= 1 && row < m_grid->GetNumberRows() - 1;
}

// Both rows must be 1 or higher, because each is used as an index into m_sources after subtracting
// one. A source takes its following delimiter along.
void CDlgJoin::SwapRows(int row, int other) {
    // An open edit is stored first; otherwise its text could end up in the cell after the swap and
    // overwrite the value moved there.
    m_grid->SaveEditControlValue();
    m_grid->HideCellEditControl();
    std::swap(m_sources[row - 1], m_sources[other - 1]);
    for (int col : {COL_ATTRIBUTE, COL_DELIMITER}) {
        const wxString value = m_grid->GetCellValue(row, col);
        m_grid->SetCellValue(row, col, m_grid->GetCellValue(other, col));
        m_grid->SetCellValue(other, col, value);
    }
    m_grid->SetGridCursor(other, COL_DELIMITER);
    // The selection follows the moved row, so pressing the same button again carries it further.
    m_grid->SelectRow(other);
    m_grid->MakeCellVisible(other, COL_DELIMITER);
    UpdateExample();
}

void CDlgJoin::ApplyDraggedOrder() {
    m_grid->SaveEditControlValue();
    m_grid->HideCellEditControl();
    // A row was dropped above the leading delimiter: the drag is undone and the sources and
    // delimiters stay as they were.
    if (m_grid->GetRowAt(0) != 0) {
        m_grid->ResetRowPos();
        return;
    }
    const int rows = m_grid->GetNumberRows();
    std::vector<COperationBase::BOAttrPath> sources;
    std::vector<wxString> delimiters;
    // Dragging changes only where rows are shown, not their numbers. Positions showing rows 0, 2,
    // 1 give the second source before the first, each with its delimiter.
    for (int pos = 0; pos < rows; ++pos) {
        const int row = m_grid->GetRowAt(pos);
        delimiters.push_back(m_grid->GetCellValue(row, COL_DELIMITER));
        if (row > 0)
            sources.push_back(m_sources[row - 1]);
    }
    // Only after everything is copied out in the shown order may the positions be reset, as
    // GetRowAt depends on them. The contents are then written back so that row numbers and
    // positions agree again.
    m_grid->ResetRowPos();
    m_sources = sources;
    for (int row = 0; row < rows; ++row) {
        m_grid->SetCellValue(row, COL_ATTRIBUTE, row > 0 ? m_sources[row - 1].m_strPath : "");
        m_grid->SetCellValue(row, COL_DELIMITER, delimiters[row]);
    }
    UpdateExample();
}

bool CDlgJoin::MoveUp() {
    if (!CanMoveUp())
        return false;
    const int row = SelectedRow();
    SwapRows(row, row - 1);
    return true;
}

bool CDlgJoin::MoveDown() {
    if (!CanMoveDown())
        return false;
    const int row = SelectedRow();
    SwapRows(row, row + 1);
    return true;
}

bool CDlgJoin::Apply() {
    // Text still in an open editor would otherwise be missing from the rule.
    m_grid->SaveEditControlValue();
    const int rows = m_grid->GetNumberRows();
    // Fewer than two rows means no source, and the rule is left untouched.
    if (!m_rule || rows < 2)
        return false;
    m_rule->m_sources = m_sources;
    m_rule->m_delimiters.clear();
    // The rule always gets one delimiter more than it has sources; those it lacked before are
    // stored as empty strings.
    for (int row = 0; row < rows; ++row)
        m_rule->m_delimiters.push_back(m_grid->GetCellValue(row, COL_DELIMITER));
    return true;
}
