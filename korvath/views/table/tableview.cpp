// CTableView: the grid's set-up, the row groups and their filling, the update hints, sorting and
// selecting attribute cells.
#include "tableview.h"

#include "korvathcmds.h"

#include <algorithm>
#include <utility>

#include <wx/cmndata.h>

#include "gridtexteditor.h"
#include "headerbtncontrol.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "maputils.h"
#include "tablegrid.h"
#include "treecombo.h"

wxIMPLEMENT_DYNAMIC_CLASS(CTableView, wxView);

// Gives "#BMP(108)". IsNewRuleRow looks for the "#BMP" prefix, so a change of the format has to
// keep it.
const wxString CTableView::NewRuleMarker = wxString::Format("#BMP(%d)", CTableView::NewRuleBitmap);
const wxColour CTableView::ReadOnlyGrey(231, 231, 231);
const wxColour CTableView::HandCodedBlue(0, 0, 255);

namespace {

// Column header texts and width shares of the client width less the row headers.
struct SColumn {
    const char* header;
    double share;
};
// Indexed by column number less one, so the entries must stay in the order of the TABLE_COL
// values. The shares add up to 1.
const SColumn Columns[TABLE_COL_COUNT] = {
    {"Exec. Order", 0.08}, {"Source Attribute", 0.18}, {"Source Type", 0.09},
    {"Destination Attribute", 0.18}, {"Dest. Type", 0.09}, {"Transformation Rule", 0.18},
    {"Comment", 0.2}};

// The columns one cell of a group covers.
constexpr int CoveredColumns[] = {TABLE_COL_EXEC_ORDER, TABLE_COL_DEST, TABLE_COL_DEST_TYPE,
                                  TABLE_COL_RULE, TABLE_COL_COMMENT};

// An attribute's type as the table shows it: " [N]" after a business object of multiple
// cardinality.
wxString TypeText(const COperationBase::BOAttrPath& path) {
    return path.m_strAttrType + (path.m_bIsBO && path.m_bMultiCard ? " [N]" : "");
}

}  // namespace

CTableView::CTableView() = default;

CTableView::~CTableView() {
    // The parent window owns the grid, which may outlive the view; detached, it no longer calls
    // into a destroyed object. When the grid goes first, OnGridDestroyed has already cleared the
    // pointer.
    if (m_grid)
        m_grid->DetachView();
}

CKorvathDoc* CTableView::OpenDoc() {
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    return doc && doc->m_bMapOpen ? doc : nullptr;
}

CTableGrid* CTableView::Create(wxWindow* parent, CKorvathDoc* doc) {
    m_grid = new CTableGrid(parent, this);
    SetUpGrid();
    BindGridEvents();
    BindCommands();
    m_grid->SetDeleteKeyCommand(this, ID_EDIT_DELETE_SELECTION);
    SetDocument(doc);
    // Loading comes last because filling the rows needs the columns and the registered cell
    // controls.
    if (OpenDoc())
        ReloadRules();
    return m_grid;
}

void CTableView::OnDraw(wxDC* /*dc*/) {}

void CTableView::SetUpGrid() {
    m_grid->Initialize();
    // Cells name their controls by id, so the controls are registered before FillRuleGroup assigns
    // those ids.
    m_grid->RegisterControl(std::make_unique<CHeaderBtnControl>(m_grid));
    m_grid->RegisterControl(std::make_unique<CTreeCombo>(m_grid, CTreeCombo::kIdNoBitmap));
    m_grid->RegisterControl(std::make_unique<CTreeCombo>(m_grid, CTreeCombo::kIdRuleBitmap, 267, 267));
    m_grid->SetHeaderControl(CHeaderBtnControl::kId);
    wxFont font(wxFontInfo(8).FaceName("MS Sans Serif"));
    if (font.IsOk()) {
        m_grid->SetDefaultCellFont(font);
        m_grid->SetLabelFont(font);
    }
    m_grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    m_grid->SetDefaultCellOverflow(false);
    m_grid->SetDefaultCellBackgroundColour(*wxWHITE);
    m_grid->SetRowLabelSize(RowHeaderWidth);
    m_grid->SetRowLabelAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    m_grid->SetColCount(TABLE_COL_COUNT);
    for (int col = 1; col <= TABLE_COL_COUNT; ++col)
        m_grid->SetColHeaderText(col, Columns[col - 1].header);
    // The column takes over the attribute and the attribute its editor, so neither is deleted
    // here.
    auto centred = new wxGridCellAttr;
    centred->SetAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
    centred->SetEditor(new CGridTextEditor(10));
    m_grid->SetColAttr(TABLE_COL_EXEC_ORDER - 1, centred);
    m_grid->SetDefaultRowSize(RowHeight, true);
    m_grid->SetSelectionMode(wxGrid::wxGridSelectCells);
    m_grid->EnableCellToolTips(true);
    m_grid->DisableDragRowSize();
}

// --- update hints

void CTableView::OnUpdate(wxView* sender, wxObject* hint) {
    // NotifyRuleChange passes this view as the sender, so the table does not process its own
    // announcements again. Without a grid there is nothing to update.
    if (sender == this || !m_grid)
        return;
    CMapHint* mapHint = CUpdateHint::MapHintOf(hint);
    switch (CUpdateHint::HintOf(hint)) {
    case HINT_MAP_LOADED:
    case HINT_BUSOBJS_RENAMED:
        ReloadRules();
        break;
    case HINT_COMMIT_EDITS: {
        if (m_grid->IsCellEditControlEnabled())
            m_grid->SaveEditControlValue();
        m_grid->DisableCellEditControl();
        // The reload rebuilds the table from the document's list, so rules held by the table alone
        // disappear: two document rules and one held rule come back as two groups.
        if (!m_heldRules.empty() || CheckIncompleteRules(false))
            ReloadRules();
        break;
    }
    case HINT_MAP_CLOSING:
        RemoveAllRows();
        break;
    case HINT_OPERATION:
        if (mapHint)
            OnHint7(mapHint->m_nAction, mapHint->m_strKey);
        break;
    case HINT_BREAKPOINT:
        if (mapHint) {
            // The breakpoint shows in the style of the rule's text, so refilling the group is
            // enough; a destination that is not in the table gives -1 and is passed over.
            const int row = FindDestRow(mapHint->m_strKey);
            if (row > 0)
                FillRuleGroup(row);
        }
        break;
    default:
        break;
    }
}

void CTableView::OnHint7(int action, const wxString& key) {
    CKorvathDoc* doc = OpenDoc();
    if (!doc)
        return;
    if (action == HINT_ADDED) {
        COperationBase* rule = doc->Indexes().FindOperation(key);
        // A rule that already has a group is not inserted a second time when the hint is repeated.
        if (!rule || FindRuleRow(rule) > 0)
            return;
        // The new group goes in front of the group that now has its number. With groups starting
        // at rows 1 and 4, display order 2 inserts at row 4; an order beyond the last group keeps
        // this default, which is the place of the new-rule row and leaves that row at the bottom.
        int at = GetLastRuleRow() + 1;
        for (int row = 1, number = 0; row <= GetLastRuleRow(); row = GroupLastRow(row) + 1) {
            if (++number == rule->m_nDisplayOrder) {
                at = row;
                break;
            }
        }
        wxGridUpdateLocker lock(m_grid);
        InsertRuleGroup(rule, at);
        // Numbering comes first, because TakeDisplayOrders reads the numbers back from the row
        // headers.
        NumberRuleRows();
        TakeDisplayOrders();
        RecomputeNextExecOrder();
        return;
    }
    // The search uses the destination kept in the grid's tool tips, so a removal needs no entry in
    // the document's index.
    const int row = FindDestRow(key);
    if (row < 0)
        return;
    if (action == HINT_REMOVED) {
        wxGridUpdateLocker lock(m_grid);
        RemoveRows(row, GroupLastRow(row));
        NumberRuleRows();
        TakeDisplayOrders();
        RecomputeNextExecOrder();
    } else if (action == HINT_CHANGED && doc->Indexes().HasOperation(key)) {
        // Resizing comes before filling: FillRuleGroup writes one source per row without inserting
        // rows, so a group grown from one source to three would otherwise overwrite the rows of
        // the next group.
        ResizeRuleGroup(row);
        FillRuleGroup(row);
        RecomputeNextExecOrder();
    }
}

// --- rows

void CTableView::RemoveAllRows() {
    if (m_grid->IsCellEditControlEnabled())
        m_grid->DisableCellEditControl();
    if (m_grid->GetRowCount() > 0)
        RemoveGridRows(1, m_grid->GetRowCount());
    // Cleared after the rows are gone, because their item data points at these rules.
    m_heldRules.clear();
}

void CTableView::RemoveRows(int first, int last) {
    // The rules are collected while the rows still hold them and dropped after the rows are gone,
    // so that no row is left pointing at a deleted rule. The pointers are merely compared in Drop,
    // which leaves the document's rules alone.
    std::vector<COperationBase*> leaving;
    for (int row = first; row <= last; ++row)
        if (COperationBase* rule = RuleAtRow(row, false))
            leaving.push_back(rule);
    RemoveGridRows(first, last);
    for (COperationBase* rule : leaving)
        Drop(rule);
}

void CTableView::RemoveGridRows(int first, int last) {
    // The earlier value is restored at the end, so a nested removal does not clear the flag while
    // an outer one is still at work.
    const bool removing = std::exchange(m_bRemovingRows, true);
    m_grid->RemoveNodeRows(first, last);
    // The grid keeps its current cell's place, so a removal above it may leave it on the new-rule
    // row, where no rule was asked for: it goes to the last rule instead (with no rule left, the
    // table has no current cell), so that the keys act on a rule and the user's own move onto
    // the new-rule row makes a rule there, as a move onto it always does.
    if (IsNewRuleRow(m_grid->GetGridCursorRow() + 1)) {
        const int lastRule = GetLastRuleRow();
        const int col = m_grid->GetGridCursorCol() + 1;
        // The grid counts its cursor from 0, the view its rows from 1. If the last group covers
        // rows 4 to 6, a cursor in the Comment column goes to row 4, the cell that covers the
        // others.
        if (lastRule >= 1)
            m_grid->SetGridCursor(m_grid->GetCoveringRow(lastRule, col) - 1, col - 1);
        else
            m_grid->ClearCurrentCell();
    }
    m_bRemovingRows = removing;
}

void CTableView::ReloadRules() {
    wxGridUpdateLocker lock(m_grid);
    RemoveAllRows();
    CKorvathDoc* doc = OpenDoc();
    m_nNextExecOrder = 0;
    if (doc && !doc->m_operations.IsEmpty()) {
        // This first sort serves to read the highest execution order from the last rule; the
        // second puts the list in the order in which the groups are built.
        doc->m_operations.SortByExecOrder();
        m_nNextExecOrder = doc->m_operations.GetAt(doc->m_operations.GetCount() - 1)->m_nExecOrder;
        doc->m_operations.SortByDisplayOrder();
        // All rows are inserted at once: rules with 0, 1 and 3 sources need 1 + 1 + 3 = 5 rows.
        // The groups then start at rows 1, 2 and 3, and the new-rule row becomes row 6.
        int rows = 0;
        for (const auto& rule : doc->m_operations)
            rows += std::max<int>(1, static_cast<int>(rule->m_sources.size()));
        m_grid->InsertNodeRows(1, rows);
        int row = 1;
        for (const auto& rule : doc->m_operations) {
            // The rule has to be in the row before the fill, which does nothing for a row without
            // one. The fill also covers the group, and only then does GroupLastRow lead to the
            // next group.
            m_grid->Rows().Edit(row)->data = rule.get();
            FillRuleGroup(row);
            row = GroupLastRow(row) + 1;
        }
    }
    if (doc)
        AppendNewRuleRow();
    // Numbering and taking the numbers back closes gaps in the display orders: 2, 5 and 9 become
    // 1, 2 and 3.
    NumberRuleRows();
    TakeDisplayOrders();
    ResetColumnWidths();
}

int CTableView::InsertRuleGroup(COperationBase* rule, int row) {
    // A row outside the grid means the end: with 6 rows, both 0 and 9 insert at row 7.
    const int at = row >= 1 && row <= m_grid->GetRowCount() ? row : m_grid->GetRowCount() + 1;
    const int count = std::max<int>(1, static_cast<int>(rule->m_sources.size()));
    m_grid->InsertNodeRows(at, count);
    m_grid->Rows().Edit(at)->data = rule;
    FillRuleGroup(at);
    return at;
}

void CTableView::FillAttributeCell(int row, int col, const COperationBase::BOAttrPath* path) {
    const wxString full = path ? path->m_strPath : wxString();
    m_grid->SetCellControl(row, col, CTreeCombo::kIdNoBitmap);
    m_grid->SetCellText(row, col, AttrDisplayText(full, true));
    // The tool tip keeps the full path, while the cell shows a display text. FindDestRow and
    // SelectAttributeCells compare against the tool tip, so it must be set whenever the attribute
    // changes.
    m_grid->SetCellToolTip(row, col, full);
    // The type column stands directly right of its attribute column, for sources and destinations
    // alike. A null path empties both cells and the tool tip.
    m_grid->SetCellText(row, col + 1, path ? TypeText(*path) : wxString());
    m_grid->SetCellReadOnlyStyle(row, col + 1, true);
    m_grid->SetCellInterior(row, col + 1, ReadOnlyGrey);
}

// Works from the group's first row, whichever of its rows is given: first the cells that cover the
// group, then one source per row, then the control, colours and locks that follow from the rule's
// kind. Apart from shrinking a group without sources to one row, it expects the row count to fit
// already.
void CTableView::FillRuleGroup(int row) {
    const int first = GroupFirstRow(row);
    COperationBase* rule = RuleAtRow(first, false);
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    if (!rule)
        return;
    m_grid->SetCellText(first, TABLE_COL_EXEC_ORDER, IntToString(rule->m_nExecOrder));
    m_grid->SetCellText(first, TABLE_COL_COMMENT, rule->m_strComment);
    FillAttributeCell(first, TABLE_COL_DEST, rule->m_dest.IsEmpty() ? nullptr : &rule->m_dest);
    const int sources = static_cast<int>(rule->m_sources.size());
    const int last = GroupLastRow(first);
    if (sources == 0) {
        FillAttributeCell(first, TABLE_COL_SOURCE, nullptr);
        if (last > first)
            RemoveGridRows(first + 1, last);
        CoverRuleGroup(first, first);
    } else {
        for (int i = 0; i < sources && first + i <= m_grid->GetRowCount(); ++i)
            FillAttributeCell(first + i, TABLE_COL_SOURCE, &rule->m_sources[i]);
        CoverRuleGroup(first, first + sources - 1);
    }

    // An object of exactly the base class is a rule without a kind; the kinds are derived classes,
    // which a dynamic_cast could not tell apart from it.
    const bool incomplete = typeid(*rule) == typeid(COperationBase);
    const wxString text = RuleCellText(rule, true);
    m_grid->SetCellText(first, TABLE_COL_RULE, text);
    m_grid->SetCellControl(first, TABLE_COL_RULE,
                           text.empty() ? CTreeCombo::kIdNoBitmap : CTreeCombo::kIdRuleBitmap);
    // A Set Value rule has its source cell locked. A rule without a kind gets the cell opened
    // again, since the row may have shown a Set Value rule before.
    if (dynamic_cast<COperationSetValue*>(rule)) {
        m_grid->SetCellReadOnlyStyle(first, TABLE_COL_SOURCE, true);
        m_grid->SetCellInterior(first, TABLE_COL_SOURCE, ReadOnlyGrey);
    } else if (incomplete) {
        m_grid->SetCellReadOnlyStyle(first, TABLE_COL_SOURCE, false);
        m_grid->SetCellInterior(first, TABLE_COL_SOURCE, *wxWHITE);
    }
    // Rule and comment stay locked until the rule has a destination.
    const bool noDest = rule->m_dest.IsEmpty();
    for (int col : {+TABLE_COL_RULE, +TABLE_COL_COMMENT}) {
        m_grid->SetCellReadOnlyStyle(first, col, noDest);
        m_grid->SetCellInterior(first, col, noDest ? ReadOnlyGrey : *wxWHITE);
    }
    // Custom rules are left out, so the blue marks other kinds whose code is no longer the
    // generated one.
    const bool handMade = !rule->m_bGenerated && !dynamic_cast<COperationCustom*>(rule);
    // Breakpoints are looked up by destination path, so a rule without a destination shows none.
    const bool breakpoint = doc && !noDest && doc->HasBreakpoint(rule->m_dest.m_strPath);
    m_grid->SetCellTextStyle(first, TABLE_COL_RULE, handMade ? HandCodedBlue : wxNullColour,
                             handMade, breakpoint);
}

void CTableView::ResizeRuleGroup(int row) {
    const int first = GroupFirstRow(row);
    const COperationBase* rule = RuleAtRow(first, false);
    if (!rule)
        return;
    const int want = std::max<int>(1, static_cast<int>(rule->m_sources.size()));
    const int have = GroupLastRow(first) - first + 1;
    // Rows leave or join at the end, so the first row keeps the rule. A group of 4 starting at row
    // 5 that needs 2 loses rows 7 and 8; a group of 1 there that needs 3 gets two rows inserted at
    // row 6.
    if (have > want)
        RemoveGridRows(first + want, first + have - 1);
    else if (have < want)
        m_grid->InsertNodeRows(first + have, want - have);
    // Also needed after an insertion, since the new rows are not yet covered and would count as
    // groups of their own.
    CoverRuleGroup(first, first + want - 1);
}

void CTableView::CoverRuleGroup(int first, int last) {
    for (int col : CoveredColumns)
        m_grid->SetCellRowSpan(first, last, col);
}

bool CTableView::AppendNewRuleRow() {
    const int row = m_grid->GetRowCount() + 1;
    if (!m_grid->InsertNodeRows(row, 1))
        return false;
    m_grid->Rows().Edit(row)->label = NewRuleMarker;
    return true;
}

void CTableView::NumberRuleRows() {
    int number = 0;
    for (int row = 1; row <= GetLastRuleRow(); ++row) {
        // Every row of a group gets the group's number: groups of 3 and 1 rows are labelled 1, 1,
        // 1, 2.
        if (GroupFirstRow(row) == row)
            ++number;
        m_grid->Rows().Edit(row)->label = IntToString(number);
    }
    // Inside a batch the repaint is left to the end of the batch.
    if (m_grid->GetRowCount() > 0 && !m_grid->GetBatchCount())
        m_grid->GetGridRowLabelWindow()->Refresh();
}

void CTableView::TakeDisplayOrders(int row) {
    const int from = row ? GroupFirstRow(row) : 1;
    // With a row given, both ends are the group's first row and the loop runs once.
    const int to = row ? from : GetLastRuleRow();
    for (int r = from; r <= to; r = GroupLastRow(r) + 1) {
        long number = 0;
        COperationBase* rule = RuleAtRow(r, false);
        // A header that is not a number leaves the rule's order as it was.
        if (rule && m_grid->Rows().Get(r).label.ToLong(&number))
            rule->m_nDisplayOrder = static_cast<int>(number);
    }
}

int CTableView::TakeNewExecOrder() {
    if (m_nNextExecOrder < kMaxExecOrder)
        return ++m_nNextExecOrder;
    // At the limit the orders in use are gathered from the table, which includes the rules not yet
    // in the document.
    std::vector<int> orders;
    for (int row = 1; row <= GetLastRuleRow(); row = GroupLastRow(row) + 1)
        if (const COperationBase* rule = RuleAtRow(row, false))
            orders.push_back(rule->m_nExecOrder);
    return NextExecOrder(std::move(orders));
}

void CTableView::RecomputeNextExecOrder() {
    m_nNextExecOrder = 0;
    bool any = false;
    for (int row = 1; row <= GetLastRuleRow(); row = GroupLastRow(row) + 1) {
        if (const COperationBase* rule = RuleAtRow(row, false)) {
            // The first rule's order is taken as it is instead of being compared with the starting
            // 0, so orders -5 and -2 give -2.
            m_nNextExecOrder = any ? std::max(m_nNextExecOrder, rule->m_nExecOrder)
                                   : rule->m_nExecOrder;
            any = true;
        }
    }
}

void CTableView::ResetColumnWidths(int commentLess) {
    const int width = m_grid->GetClientSize().x - RowHeaderWidth;
    for (int col = 1; col <= TABLE_COL_COUNT; ++col) {
        // At a client width of 825 the shares apply to 800 pixels, and Exec. Order gets 0.08 * 800
        // = 64.
        int pixels = static_cast<int>(Columns[col - 1].share * width);
        if (col == TABLE_COL_COMMENT)
            pixels -= commentLess;
        // A window narrower than the row headers, or a large commentLess, would make the width
        // negative.
        m_grid->SetColSize(col - 1, std::max(pixels, 0));
    }
}

COperationBase* CTableView::RuleAtRow(int row, bool mapCovered) const {
    if (!m_grid || !m_grid->Rows().IsRow(row))
        return nullptr;
    // The rule sits in the group's first row alone; with mapCovered off, an inner row therefore
    // answers null, which lets a caller visit each rule once while going row by row.
    const int at = mapCovered ? GroupFirstRow(row) : row;
    return static_cast<COperationBase*>(m_grid->Rows().Get(at).data);
}

int CTableView::GroupFirstRow(int row) const {
    // The Exec. Order cell covers the whole group, so its span defines where a group starts and
    // ends.
    return m_grid->GetCoveringRow(row, TABLE_COL_EXEC_ORDER);
}

int CTableView::GroupLastRow(int row) const {
    const int first = GroupFirstRow(row);
    // A group starting at row 3 with a span of 4 ends at row 6.
    return first + m_grid->GetCellRowSpan(first, TABLE_COL_EXEC_ORDER) - 1;
}

int CTableView::GetLastRuleRow() const {
    // Without a grid the answer is 0, so loops up to the last rule row do not start.
    const int rows = m_grid ? m_grid->GetRowCount() : 0;
    return rows > 0 && IsNewRuleRow(rows) ? rows - 1 : rows;
}

bool CTableView::IsNewRuleRow(int row) const {
    // The marker alone is not enough: a row that has been given a rule may still carry it until
    // the rows are numbered again.
    return m_grid->Rows().IsRow(row) && m_grid->Rows().Get(row).label.Upper().StartsWith("#BMP") &&
           !RuleAtRow(row, false);
}

int CTableView::FindRuleRow(const COperationBase* rule) const {
    for (int row = 1; row <= GetLastRuleRow(); row = GroupLastRow(row) + 1)
        if (RuleAtRow(row, false) == rule)
            return row;
    return -1;
}

int CTableView::FindDestRow(const wxString& path) const {
    for (int row = 1; row <= GetLastRuleRow(); row = GroupLastRow(row) + 1)
        if (m_grid->GetCellToolTip(row, TABLE_COL_DEST).IsSameAs(path, false))
            return row;
    return -1;
}

void CTableView::NotifyRuleChange(int action, const wxString& destPath) {
    CKorvathDoc* doc = OpenDoc();
    if (!doc)
        return;
    // The hint lives on the stack and is valid during the call alone, so a receiver must not keep
    // it.
    CMapHint mapHint(action, destPath);
    doc->UpdateViews(this, HINT_OPERATION, &mapHint);
    if (action == HINT_CHANGED)
        doc->SetModifiedFlag();
}

// --- sorting, selecting

void CTableView::SortRulesByColumn(int col) {
    CKorvathDoc* doc = OpenDoc();
    if (!doc || col < 1)
        return;
    // Clicking one column repeatedly from the initial state sorts ascending, descending,
    // ascending: the toggle starts false and flips after each sort.
    m_sort = {col, col == m_nLastSortCol && m_bSortToggle};
    m_nLastSortCol = col;
    {
        wxGridUpdateLocker lock(m_grid);
        const SRuleSort sort = m_sort;
        // The sort is stable, so rules that compare equal keep their order from the list.
        doc->m_operations.StableSort([sort](const COperationBase& a, const COperationBase& b) {
            return CompareRules(a, b, sort) < 0;
        });
        // The new positions have to be stored before the reload, which sorts the list by display
        // order and would otherwise undo this sort.
        int position = 0;
        for (const auto& rule : doc->m_operations)
            rule->m_nDisplayOrder = ++position;
        ReloadRules();
    }
    m_bSortToggle = !m_bSortToggle;
    m_grid->SetSortState(col, m_sort.descending);
}

bool CTableView::SelectAttributeCells(const wxString& path) {
    if (path.empty() || !m_grid)
        return false;
    m_grid->ClearSelection();
    bool found = false;
    // Goes row by row, not group by group, since each row of a group can show a different source.
    // The comparison minds case, unlike the one in FindDestRow.
    for (int row = 1; row <= GetLastRuleRow(); ++row) {
        for (int col : {+TABLE_COL_SOURCE, +TABLE_COL_DEST}) {
            if (m_grid->GetCellToolTip(row, col) == path) {
                m_grid->SelectBlock(row - 1, col - 1, row - 1, col - 1, true);
                found = true;
            }
        }
    }
    return found;
}

bool CTableView::CheckIncompleteRules(bool report) {
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    bool found = false;
    for (int row = 1; row <= GetLastRuleRow(); row = GroupLastRow(row) + 1) {
        const COperationBase* rule = RuleAtRow(row, false);
        if (!rule || typeid(*rule) != typeid(COperationBase))
            continue;
        found = true;
        // Without a report the first hit settles the answer; with one, the scan goes on to list
        // them all.
        if (!report)
            return true;
        // The line names the rule's display order, not its grid row: a third rule whose group
        // starts at row 6 is reported as 3.
        if (doc)
            doc->AddOutput(wxString::Format("Table tab: Incomplete transformation rule at row %d.",
                                            rule->m_nDisplayOrder));
    }
    if (report && doc)
        doc->AddOutput(wxString());
    return found;
}

// --- the rules the table holds

COperationBase* CTableView::Hold(std::unique_ptr<COperationBase> rule) {
    m_heldRules.push_back(std::move(rule));
    // The returned pointer stays valid when the vector grows, because the vector moves the owning
    // pointers and not the rules.
    return m_heldRules.back().get();
}

void CTableView::Drop(COperationBase* rule) {
    // Compares addresses without reading the rule, so null or a rule owned by the document simply
    // finds no match.
    auto it = std::find_if(m_heldRules.begin(), m_heldRules.end(),
                           [rule](const auto& held) { return held.get() == rule; });
    if (it != m_heldRules.end())
        m_heldRules.erase(it);
}

bool CTableView::IsHeld(const COperationBase* rule) const {
    return std::any_of(m_heldRules.begin(), m_heldRules.end(),
                       [rule](const auto& held) { return held.get() == rule; });
}

void CTableView::SetRowRule(int row, COperationBase* rule) {
    const int first = GroupFirstRow(row);
    COperationBase* old = RuleAtRow(first, false);
    // The row gets its new rule before the old one is dropped, so it does not point at a deleted
    // rule. The check below keeps a rule alive when it is set again on its own row.
    m_grid->Rows().Edit(first)->data = rule;
    if (old != rule)
        Drop(old);
}

bool CTableView::IsKnownRule(const COperationBase* rule) const {
    CKorvathDoc* doc = OpenDoc();
    // Goes by the destination path and not by the object: what counts is that the index has an
    // operation for that path.
    return doc && rule && !rule->m_dest.IsEmpty() &&
           doc->Indexes().HasOperation(rule->m_dest.m_strPath);
}
