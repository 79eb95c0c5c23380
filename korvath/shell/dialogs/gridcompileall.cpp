/*
 * Lays out a check-box grid and keeps its cells equal to a separate choice object. SetMaps hands
 * that object the arrays, and SetupGrid then reads the column and map counts from it, which is why
 * SetMaps has to come first. A click arrives in OnCellModified, goes into the choice as cell text,
 * and comes back through ShowChoice, which rewrites every box. GetSelection also ends in
 * ShowChoice, after the choice has been written out.
 */
#include "gridcompileall.h"

#include <algorithm>
#include <memory>

#include "cellgeometry.h"
#include "checkboxcontrol.h"

namespace {

const wxColour kSetAllInterior(231, 231, 231);
const wxColour kSetAllText(0, 0, 255);
constexpr int kRowHeaderWidth = 30;
constexpr int kBoxWidth = 60;
// Room beside a text in a cell or a header: the two pixels on each side inside which both are
// drawn, and some air.
constexpr int kTextRoom = 8;
// Room left for the vertical scroll bar once the maps no longer fit.
constexpr int kScrollAllowance = 21;
constexpr int kMapsWithoutScrollBar = 20;
const char* const kSetAllLabel = "Set All";

}  // namespace

CGridCompileAll::CGridCompileAll(wxWindow* parent, wxWindowID id) : CZMGrid(parent, id) {}

void CGridCompileAll::SetMaps(const wxArrayString* names, std::vector<int>* compile,
                              std::vector<int>* convert) {
    m_choice.SetMaps(names, compile, convert);
}

int CGridCompileAll::GetNameCol() const {
    return m_choice.ShowsConvertColumn() ? 3 : 2;
}

void CGridCompileAll::SetupGrid() {
    Initialize();
    RegisterControl(std::make_unique<CCheckBoxControl>(this, IDC_CHECKBOX));
    RegisterControl(std::make_unique<CCheckBoxControl>(this, IDC_SETALL, kSetAllLabel));
    EnableEditing(false);
    EnableGridLines(true);
    DisableDragColSize();
    SetCellHighlightPenWidth(0);
    SetCellHighlightROPenWidth(0);
    wxFont labelFont = GetLabelFont();
    labelFont.SetWeight(wxFONTWEIGHT_NORMAL);
    SetLabelFont(labelFont);
    SetColLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    SetRowLabelSize(kRowHeaderWidth);

    const bool convertColumn = m_choice.ShowsConvertColumn();
    const int nameCol = GetNameCol();
    const int maps = m_choice.GetMapCount();
    SetColCount(nameCol);
    SetColHeaderText(COL_COMPILE, "Compile");
    if (convertColumn)
        SetColHeaderText(COL_CONVERT, "Convert");
    SetColHeaderText(nameCol, "Map Name");
    int boxes = 0;
    // Column numbers start at 1 for the cell and header calls but at 0 for SetColSize and
    // GetColSize, hence col - 1. With the Convert column nameCol is 3 and the loop sizes columns 1
    // and 2.
    for (int col = 1; col < nameCol; ++col) {
        SetColSize(col - 1, BoxColWidth(col));
        boxes += GetColSize(col - 1);
    }
    // The name column takes the width that is left. In a grid 400 wide with two 60-pixel boxes and
    // 25 maps that is 400 - 30 - 120 - 21 = 229; a narrow grid still gives it 60.
    const int allowance = maps > kMapsWithoutScrollBar ? kScrollAllowance : 0;
    SetColSize(nameCol - 1,
               std::max(kBoxWidth, GetSize().x - kRowHeaderWidth - boxes - allowance));
    if (maps == 0)
        return;

    BeginBatch();
    // One row more than there are maps: 3 maps give rows 1 to 4, with the maps in rows 2 to 4.
    InsertNodeRows(ROW_SETALL, maps + 1);
    for (int col = 1; col < nameCol; ++col) {
        SetCellControl(ROW_SETALL, col, IDC_SETALL);
        SetCellTextStyle(ROW_SETALL, col, kSetAllText, false, false);
    }
    for (int col = 1; col <= nameCol; ++col)
        SetCellInterior(ROW_SETALL, col, kSetAllInterior);
    SetCellReadOnlyStyle(ROW_SETALL, nameCol, true);
    for (int map = 0; map < maps; ++map) {
        const int row = ROW_FIRST_MAP + map;
        Table().Rows().Edit(row)->label = wxString::Format("%d", map + 1);
        SetCellControl(row, COL_COMPILE, IDC_CHECKBOX);
        if (m_choice.HasConvertBox(map))
            SetCellControl(row, COL_CONVERT, IDC_CHECKBOX);
        else if (convertColumn)
            SetCellReadOnlyStyle(row, COL_CONVERT, true);
        SetCellText(row, nameCol, m_choice.GetMapName(map));
        SetCellReadOnlyStyle(row, nameCol, true);
    }
    ShowChoice();
    EndBatch();
}

int CGridCompileAll::BoxColWidth(int col) const {
    int header = 0, label = 0;
    const wxFont labelFont = GetLabelFont(), cellFont = GetDefaultCellFont();
    GetTextExtent(GetColHeaderText(col), &header, nullptr, nullptr, nullptr, &labelFont);
    GetTextExtent(kSetAllLabel, &label, nullptr, nullptr, nullptr, &cellFont);
    // The label starts to the right of its check box, so its left edge counts toward the width.
    // With a left edge of 20 and a label 40 wide the sum is 20 + 40 + 8 = 68, which wins over 60.
    const int labelLeft = CCellGeometry::CheckLabel(SCellRect{0, 0, kBoxWidth, 1}).x;
    return std::max({kBoxWidth, header + kTextRoom, labelLeft + label + kTextRoom});
}

// Rewrites all boxes, not just the clicked one, because a change to one box can alter others, as
// with Set All. Without maps SetupGrid made no rows, so there is no cell to write.
void CGridCompileAll::ShowChoice() {
    const int maps = m_choice.GetMapCount();
    if (maps == 0)
        return;
    SetCellText(ROW_SETALL, COL_COMPILE, m_choice.GetSetAllCompile());
    if (m_choice.ShowsConvertColumn())
        SetCellText(ROW_SETALL, COL_CONVERT, m_choice.GetSetAllConvert());
    for (int map = 0; map < maps; ++map) {
        SetCellText(ROW_FIRST_MAP + map, COL_COMPILE, m_choice.GetCompileBox(map));
        if (m_choice.HasConvertBox(map))
            SetCellText(ROW_FIRST_MAP + map, COL_CONVERT, m_choice.GetConvertBox(map));
    }
    ForceRefresh();
}

void CGridCompileAll::OnCellModified(int row, int col) {
    const int control = GetCellControl(row, col);
    if (control != IDC_CHECKBOX && control != IDC_SETALL)
        return;
    const wxString value = GetCellText(row, col);
    // Row 4 is map 2. On the Set All row this gives -1, which is not used there.
    const int map = row - ROW_FIRST_MAP;
    if (row == ROW_SETALL)
        col == COL_COMPILE ? m_choice.SetAllCompile(value) : m_choice.SetAllConvert(value);
    else
        col == COL_COMPILE ? m_choice.SetCompileBox(map, value)
                           : m_choice.SetConvertBox(map, value);
    ShowChoice();
}

void CGridCompileAll::GetSelection(int& convertCount, int& compileCount) {
    m_choice.GetSelection(convertCount, compileCount);
    ShowChoice();
}
