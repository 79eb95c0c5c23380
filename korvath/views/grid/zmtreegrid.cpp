/*
 * Keeps the grid's tree as data: a row's level, parent, label and tree control id sit in its row
 * state, and the open or collapsed look is read back from the control in column 1, with no
 * separate flag. Levels must therefore be written before a tree control is chosen, because the
 * control id is worked out from the stored level. Row numbers count from 1 here and are lowered by
 * one for wxGrid's own calls. Removing rows shifts the numbers below, so parent links are rebuilt
 * afterwards.
 */
#include "zmtreegrid.h"

#include "bitmapbtnedit.h"
#include "indentedit.h"

// Draws the header cell's border itself and leaves out the base drawing, which would print a
// label. A hidden row or header column has no area, so nothing is drawn.
void CZMTreeGrid::DrawRowLabel(wxDC& dc, int row) {
    if (GetRowHeight(row) <= 0 || GetRowLabelSize() <= 0)
        return;
    wxRect rect(0, GetRowTop(row), GetRowLabelSize(), GetRowHeight(row));
    wxGridRowHeaderRendererDefault().DrawBorder(*this, dc, rect);
}

void CZMTreeGrid::Initialize() {
    CZMGrid::Initialize();
    // Each level has its own control of each family, with the id family + level and an indent of
    // level * kIndentStep: a row of level 2 shows kOpenControl + 2, indented by two steps.
    // IsExpanded later reads the collapsed flag given here.
    for (int level = 0; level < kLevelCount; ++level)
        RegisterControl(std::make_unique<CBitmapBtnEdit>(
            this, CTreeRows::kOpenControl + level, false, level * kIndentStep));
    for (int level = 0; level < kLevelCount; ++level)
        RegisterControl(std::make_unique<CBitmapBtnEdit>(
            this, CTreeRows::kCloseControl + level, true, level * kIndentStep));
    for (int level = 0; level < kLevelCount; ++level)
        RegisterControl(std::make_unique<CIndentEdit>(this, CTreeRows::kIndentControl + level,
                                                      level * kIndentStep));
}

bool CZMTreeGrid::SetRowLabel(int row, const wxString& label) {
    SRowState* state = EditRow(row);
    if (state)
        state->label = label;
    return state != nullptr;
}

wxString CZMTreeGrid::GetRowLabel(int row) const {
    return Rows().Get(row).label;
}

bool CZMTreeGrid::SetRowValue(int row, std::uint32_t value) {
    SRowState* state = EditRow(row);
    if (state)
        state->value = value;
    return state != nullptr;
}

std::uint32_t CZMTreeGrid::GetRowValue(int row) const {
    return Rows().Get(row).value;
}

bool CZMTreeGrid::IsExpandable(int row) const {
    // The range is checked before the cell is asked for its control. The cast matches both boxes,
    // while a leaf or a marker control fails it and makes the row not expandable.
    return row >= 1 && row <= GetRowCount() && GetColCount() >= 1 &&
           dynamic_cast<const CBitmapBtnEdit*>(GetCellControlObject(row, 1)) != nullptr;
}

bool CZMTreeGrid::IsExpanded(int row) const {
    auto* box = IsExpandable(row)
                    ? dynamic_cast<const CBitmapBtnEdit*>(GetCellControlObject(row, 1))
                    : nullptr;
    return box && !box->IsCollapsed();
}

void CZMTreeGrid::SetRowLevel(int row, int level) {
    SetState(row, &SRowState::level, level);
}

void CZMTreeGrid::SetParentRow(int row, int parent) {
    SetState(row, &SRowState::parent, parent);
}

void CZMTreeGrid::SetMultipleCard(int row, bool multiple) {
    SetState(row, &SRowState::multiple, multiple);
}

void CZMTreeGrid::SetRowType(int row, const wxString& type) {
    SetState(row, &SRowState::type, type);
}

void CZMTreeGrid::SetClassData(int row, int classData) {
    SetState(row, &SRowState::classData, classData);
}

void CZMTreeGrid::SetTypeNum(int row, int typeNum) {
    SetState(row, &SRowState::typeNum, typeNum);
}

// Label and value go through virtual setters, so a derived grid's overrides take part. The tree
// control, class data and type number stay as they were.
void CZMTreeGrid::SetRowInfo(int row, const wxString& label, const wxString& type, int parent,
                             int level, bool multiple, std::uint32_t value) {
    SetRowLabel(row, label);
    SetRowType(row, type);
    SetParentRow(row, parent);
    SetRowLevel(row, level);
    SetMultipleCard(row, multiple);
    SetRowValue(row, value);
}

void CZMTreeGrid::GetRowInfo(int row, wxString& label, wxString& type, int& parent, int& level,
                             bool& multiple, std::uint32_t& value) const {
    label = GetRowLabel(row);
    type = GetRowType(row);
    parent = GetParentRow(row);
    level = GetRowLevel(row);
    multiple = IsMultipleCard(row);
    value = GetRowValue(row);
}

bool CZMTreeGrid::UpdateParentRows() {
    return Table().Rows().UpdateParentRows();
}

// For an expanded row 3 with descendants in rows 4 to 6 this gives first = 4 and last = 6.
bool CZMTreeGrid::GetSubRows(int row, int& first, int& last) const {
    if (!IsExpanded(row)) {
        first = last = row;
        return false;
    }
    Rows().GetDescendantRows(row, first, last);
    return true;
}

bool CZMTreeGrid::SetTreeControl(int row, int family) {
    SRowState* state = EditRow(row);
    // An invalid row and a level without a control both end as id 0, so the state is used below
    // only when it exists.
    const int id = state ? CTreeRows::TreeControl(family, state->level) : 0;
    if (!id)
        return false;
    state->treeControl = id;
    // wxGrid remembers the cell attribute it looked up last; it is dropped before the repaint so
    // that the cell is not drawn from the old one.
    ClearAttrCache();
    RefreshCell(row, 1);
    return true;
}

bool CZMTreeGrid::SetTreeCellControl(int row, int controlId) {
    SRowState* state = EditRow(row);
    if (!state)
        return false;
    // The id is stored as given, without regard to the row's level.
    state->treeControl = controlId;
    ClearAttrCache();
    RefreshCell(row, 1);
    return true;
}

bool CZMTreeGrid::SetOpenControl(int row) {
    return SetTreeControl(row, CTreeRows::kOpenControl);
}

bool CZMTreeGrid::SetCloseControl(int row) {
    return SetTreeControl(row, CTreeRows::kCloseControl);
}

bool CZMTreeGrid::SetIndentControl(int row) {
    return SetTreeControl(row, CTreeRows::kIndentControl);
}

bool CZMTreeGrid::CollapseRow(int row) {
    int first = 0, last = 0;
    // The sub-rows must be found before the close control is set, since GetSubRows answers only
    // for a row that still shows the expanded box.
    if (!GetSubRows(row, first, last))
        return false;
    BeginBatch();
    // An expanded row may have no descendants, and then last is below first and there is nothing
    // to remove.
    if (last >= first)
        RemoveNodeRows(first, last);
    SetCloseControl(row);
    UpdateParentRows();
    EndBatch();
    return true;
}

bool CZMTreeGrid::SelectRow(int row, bool select, bool keep, bool scroll) {
    if (row < 1 || row > GetRowCount() || GetColCount() < 1)
        return false;
    if (!keep)
        ClearSelection();
    if (scroll)
        MakeCellVisible(row - 1, 0);
    // The block is added to the selection, so rows kept by `keep` stay selected.
    if (select)
        SelectBlock(row - 1, 0, row - 1, GetColCount() - 1, true);
    else
        DeselectRow(row - 1);
    return true;
}

bool CZMTreeGrid::SelectRowByPath(const wxString& path, bool select, bool keep) {
    const int row = FindRowByPath(path);
    return row > 0 && SelectRow(row, select, keep);
}
