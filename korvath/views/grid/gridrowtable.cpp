/*
 * Stores the grid's rows as two parallel lists, the row states in m_rows and the cell styles in
 * m_cells, and builds wxGrid's attributes from them on request. Every insert, append, delete or
 * move has to change both lists alike, or styles would end up on the wrong rows. Changes in size
 * run in a fixed order: check, change the data, then tell the view through Notify. The wxGrid
 * overrides count from 0 and add 1 before they call Cell or m_rows, which count from 1.
 */
#include "gridrowtable.h"

#include "zmgrid.h"

SCellStyle* CGridRowTable::Cell(int row, int col) {
    // This check guards the indexing below, and the callers rely on the null: reads outside the
    // table give empty text and writes there are dropped.
    if (!m_rows.IsRow(row) || col < 1 || col > m_cols)
        return nullptr;
    return &m_cells[row - 1][col - 1];
}

const SCellStyle* CGridRowTable::Cell(int row, int col) const {
    return const_cast<CGridRowTable*>(this)->Cell(row, col);
}

int CGridRowTable::ControlOf(int row, int col) const {
    // A tree control on the row wins over the control in the cell's own style, but only in column
    // 1; with none set, column 1 is treated like the others.
    if (col == 1 && m_rows.Get(row).treeControl)
        return m_rows.Get(row).treeControl;
    const SCellStyle* cell = Cell(row, col);
    return cell ? cell->control : 0;
}

bool CGridRowTable::MoveRow(int from, int to) {
    // m_rows checks both positions, so a refused move leaves the cells untouched as well. The view
    // gets no message from here, so repainting is up to the caller.
    if (!m_rows.Move(from, to))
        return false;
    MoveElement(m_cells, from - 1, to - 1);
    return true;
}

wxString CGridRowTable::GetValue(int row, int col) {
    const SCellStyle* cell = Cell(row + 1, col + 1);
    return cell ? cell->value : wxString();
}

void CGridRowTable::SetValue(int row, int col, const wxString& value) {
    if (SCellStyle* cell = Cell(row + 1, col + 1))
        cell->value = value;
}

bool CGridRowTable::IsEmptyCell(int row, int col) {
    const SCellStyle* cell = Cell(row + 1, col + 1);
    return !cell || cell->value.empty();
}

void CGridRowTable::Notify(int message, int pos, int count) {
    // A table not yet attached to a grid has no view to tell; its data still changes.
    if (!GetView())
        return;
    wxGridTableMessage msg(this, message, pos, count);
    GetView()->ProcessTableMessage(msg);
}

bool CGridRowTable::InsertRows(size_t pos, size_t numRows) {
    // Row states go first because Insert can refuse the position; the cells are touched only after
    // it accepts. With pos 0 and numRows 2, the new rows become node rows 1 and 2.
    if (!m_rows.Insert(static_cast<int>(pos) + 1, static_cast<int>(numRows)))
        return false;
    m_cells.insert(m_cells.begin() + pos, numRows, std::vector<SCellStyle>(m_cols));
    // Told last, so that anything the view asks while it handles the message already sees the new
    // rows.
    Notify(wxGRIDTABLE_NOTIFY_ROWS_INSERTED, static_cast<int>(pos), static_cast<int>(numRows));
    return true;
}

bool CGridRowTable::AppendRows(size_t numRows) {
    m_rows.Insert(m_rows.Count() + 1, static_cast<int>(numRows));
    m_cells.insert(m_cells.end(), numRows, std::vector<SCellStyle>(m_cols));
    // The append messages carry the count as their first number and no position, unlike the insert
    // and delete messages.
    Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, static_cast<int>(numRows), 0);
    return true;
}

bool CGridRowTable::DeleteRows(size_t pos, size_t numRows) {
    if (!m_rows.Remove(static_cast<int>(pos) + 1, static_cast<int>(numRows)))
        return false;
    m_cells.erase(m_cells.begin() + pos, m_cells.begin() + pos + numRows);
    Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, static_cast<int>(pos), static_cast<int>(numRows));
    return true;
}

bool CGridRowTable::InsertCols(size_t pos, size_t numCols) {
    // A pos equal to m_cols is allowed and adds the columns at the right end.
    if (pos > static_cast<size_t>(m_cols))
        return false;
    for (auto& row : m_cells)
        row.insert(row.begin() + pos, numCols, SCellStyle());
    // Gives the labels one entry per column first, so that begin() + pos is valid for every
    // accepted pos.
    m_colLabels.resize(m_cols);
    m_colLabels.insert(m_colLabels.begin() + pos, numCols, wxString());
    m_cols += static_cast<int>(numCols);
    Notify(wxGRIDTABLE_NOTIFY_COLS_INSERTED, static_cast<int>(pos), static_cast<int>(numCols));
    return true;
}

bool CGridRowTable::AppendCols(size_t numCols) {
    for (auto& row : m_cells)
        row.resize(row.size() + numCols);
    m_cols += static_cast<int>(numCols);
    m_colLabels.resize(m_cols);
    Notify(wxGRIDTABLE_NOTIFY_COLS_APPENDED, static_cast<int>(numCols), 0);
    return true;
}

bool CGridRowTable::DeleteCols(size_t pos, size_t numCols) {
    // The range must lie fully inside the table: with 5 columns, pos 3 and numCols 2 pass, while
    // pos 4 and numCols 2 are refused and nothing is removed.
    if (pos + numCols > static_cast<size_t>(m_cols))
        return false;
    for (auto& row : m_cells)
        row.erase(row.begin() + pos, row.begin() + pos + numCols);
    m_colLabels.resize(m_cols);
    m_colLabels.erase(m_colLabels.begin() + pos, m_colLabels.begin() + pos + numCols);
    m_cols -= static_cast<int>(numCols);
    Notify(wxGRIDTABLE_NOTIFY_COLS_DELETED, static_cast<int>(pos), static_cast<int>(numCols));
    return true;
}

wxString CGridRowTable::GetRowLabelValue(int row) {
    return m_rows.Get(row + 1).label;
}

wxString CGridRowTable::GetColLabelValue(int col) {
    return col >= 0 && col < static_cast<int>(m_colLabels.size()) ? m_colLabels[col] : wxString();
}

void CGridRowTable::SetColLabelValue(int col, const wxString& label) {
    if (col >= 0 && col < m_cols) {
        m_colLabels.resize(m_cols);
        m_colLabels[col] = label;
    }
}

wxGridCellAttr* CGridRowTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) {
    // The base returns the attribute set for the column, if there is one, with a reference that
    // this method must pass on or drop.
    wxGridCellAttr* stored = wxGridTableBase::GetAttr(row, col, kind);
    const SCellStyle* cell = Cell(row + 1, col + 1);
    const int control = ControlOf(row + 1, col + 1);
    CGridCellControl* object = control ? m_grid.GetRegisteredControl(control) : nullptr;
    const bool textStyled = cell && (cell->textColour.IsOk() || cell->italic || cell->underlined);
    // A cell with nothing special takes this short way out and gets the column's attribute, or
    // null, with no new object made. A control id that is not registered counts as no control
    // here.
    if (!cell || (!object && !cell->readOnly && !cell->interior.IsOk() && !textStyled &&
                  cell->rowSpan == 1))
        return stored;
    // The stored attribute is shared by the whole column, so the changes below go into a copy;
    // otherwise one cell's colour would spread to the others.
    wxGridCellAttr* attr = stored ? stored->Clone() : new wxGridCellAttr;
    if (stored)
        stored->DecRef();
    if (object) {
        // The attribute takes over the reference that GetRenderer and GetEditor add for their
        // caller, so no DecRef follows.
        attr->SetRenderer(object->GetRenderer());
        attr->SetEditor(object->GetEditor());
    }
    if (cell->readOnly || (object && !object->IsEditCell()))
        attr->SetReadOnly();
    if (cell->rowSpan != 1)
        attr->SetSize(cell->rowSpan, cell->rowSpan > 1 ? 1 : 0);
    if (cell->interior.IsOk())
        attr->SetBackgroundColour(cell->interior);
    if (cell->textColour.IsOk())
        attr->SetTextColour(cell->textColour);
    if (cell->italic || cell->underlined) {
        // Starts from the grid's default font, so an italic or underlined cell does not keep a
        // font set on its column.
        wxFont font = m_grid.GetDefaultCellFont();
        font.SetStyle(cell->italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
        font.SetUnderlined(cell->underlined);
        attr->SetFont(font);
    }
    return attr;
}
