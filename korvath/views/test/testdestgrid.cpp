/*
 * Shows the output business objects of the open document as a tree, one root row for each, with
 * attributes below, their rules beside them and breakpoint and stop marks in the name column. A
 * row's label is its path, and that path is the key to the document's rules and breakpoints.
 * Expanding a row takes its children from its object or container if it has one, otherwise from
 * the server's definition of its type; RefreshRow makes the same choice, so the two must stay in
 * step. Row and column numbers here start at 1, those of wxGrid at 0, hence the many shifts by
 * one.
 */
#include "testdestgrid.h"

#include <wx/clipbrd.h>
#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include <duzodido.h>

#include <bodkit.h>
#include <hostlink.h>

#include "bitmapindentedit.h"
#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "maputils.h"
#include "menutable.h"
#include "shellservices.h"

namespace {

const wxColour HandCodedBlue(0, 0, 255);
// Given to definition rows that are not objects; the code here only compares type numbers with
// BOTYPE_OBJECT.
const int kSimpleTypeNum = 5;

CZMHBXServer* ConnectedServerOrNull() {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    return server && server->IsConnected() ? server : nullptr;
}

// Without a connection this is false for every type, so FillRows then leaves the grid empty and
// RefreshRootRow keeps a row's cells as they are.
bool IsOnServer(const wxString& type) {
    CZMHBXServer* server = ConnectedServerOrNull();
    return server && server->IsBusObjOnServer(type, false);
}

// The attributes of the server's definition of a type; null while not connected or when the type
// or its definition is missing.
const CBODefAttrArray* DefinitionAttrs(const wxString& type) {
    CZMHBXServer* server = ConnectedServerOrNull();
    CJDBusObjDef* def = nullptr;
    // def starts null and is tested after the call too, so a call that succeeds without setting it
    // also gives null.
    if (!server || !server->IsBusObjOnServer(type, false) || !server->GetBusObjDef(type, def) ||
        !def)
        return nullptr;
    return def->GetAttrs(0);
}

}  // namespace

void CTestDestGrid::Initialize() {
    CTestObjGrid::Initialize();
    SetValuesEditable(false);
    SetTextLook(8);
    SetColCount(6);
    const char* headers[] = {"Name", "Type", "Value", "Rule", "Source Attribute", "Comment"};
    const int widths[] = {200, 80, 100, 100, 150, 100};
    for (int col = 1; col <= 6; ++col) {
        // The header call takes the column from 1, SetColSize from 0: col 1 gets "Name" and sets
        // the width of wxGrid's column 0 to 200.
        SetColHeaderText(col, headers[col - 1]);
        SetColSize(col - 1, widths[col - 1]);
    }
    SetUpValueColumn();
    SetDefaultRowSize(20);
    SetColLabelSize(22);
    DisableDragColMove();
    EnableEditing(false);
    // The indent is fixed in each control, so every mark needs one control per level. The id is
    // the base plus the level: level 2 uses ID_BREAKPOINT_CONTROL + 2 with an indent of 2 *
    // kIndentStep. SetMark computes the same ids, so the three ranges must not overlap within
    // kLevelCount.
    for (int level = 0; level < kLevelCount; ++level) {
        const int indent = level * kIndentStep;
        RegisterControl(
            std::make_unique<CBitmapIndentEdit>(this, ID_BREAKPOINT_CONTROL + level, 269, indent));
        RegisterControl(std::make_unique<CBitmapIndentEdit>(
            this, ID_BREAKPOINT_HERE_CONTROL + level, 272, indent));
        RegisterControl(
            std::make_unique<CBitmapIndentEdit>(this, ID_HERE_CONTROL + level, 271, indent));
    }
    RegisterControl(std::make_unique<CBitmapIndentEdit>(this, ID_RULE_CONTROL, 267, 0));
    BindColumnWidthReset();
    // A veto here keeps wxGrid from opening a cell editor.
    Bind(wxEVT_GRID_EDITOR_SHOWN, [](wxGridEvent& e) { e.Veto(); });
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &CTestDestGrid::OnRightClick, this);
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CTestDestGrid::OnDoubleClick, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Copy(); }, ID_EDIT_COPY_CMD);
    // The unary plus makes each id a plain int, so the list has one element type. The current row
    // is read when the command arrives, not when it is bound.
    for (int id : {+ID_TESTDEST_SET_BREAKPOINT, +ID_TESTDEST_CLEAR_BREAKPOINT, +ID_TESTDEST_SAVE_TO,
                   +ID_BUSOBJ_EXPAND, +ID_BUSOBJ_COLLAPSE})
        Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { RunCommand(id, GetCurrentRow()); }, id);
}

// Notify hands the view on with each change. The button may be null; EnableSaveButton tests for
// that.
void CTestDestGrid::SetOwnerView(wxView* view, wxWindow* saveButton) {
    m_view = view;
    m_saveButton = saveButton;
}

void CTestDestGrid::Notify(int kind, int action, const wxString& key) {
    if (CKorvathDoc* doc = CKorvathDoc::GetOpenDoc())
        doc->NotifyViews(kind, action, key, m_view);
}

void CTestDestGrid::EnableSaveButton(bool enable) {
    if (m_saveButton)
        m_saveButton->Enable(enable);
}

// --- filling

int CTestDestGrid::AppendDestRow(const wxString& name, const wxString& type) {
    // The document is used without a test, so callers must have found one open, as FillRows and
    // AddDestRow do.
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    BusinessObject* result = doc->TestData().FindTestResultObj(name);
    const int row = GetRowCount() + 1;
    InsertNodeRows(row, 1);
    // A root row names itself as its parent and has level 0; RefreshRow, the breakpoint methods
    // and SaveTestObj recognise it by that level.
    SetRowInfo(row, name, type, row, 0, false, 0);
    SetRowData(row, result);
    SetTypeNum(row, BOTYPE_OBJECT);
    SetCell(row, COL_NAME, name, true);
    SetCloseControl(row);
    EnableSaveButton(result != nullptr);
    return row;
}

void CTestDestGrid::FillRows() {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    // The old rows go before the document is tested, so a refill with no document open leaves an
    // empty grid.
    if (GetRowCount() > 0)
        RemoveNodeRows(1, GetRowCount());
    if (!doc)
        return;
    for (const auto& busObj : doc->m_busObjs)
        if (dynamic_cast<const CBusObjOut*>(busObj.get()) && IsOnServer(busObj->m_strBOType))
            AppendDestRow(busObj->m_strVarName, busObj->m_strBOType);
    UpdateParentRows();
    for (int row = 1; row <= GetRowCount(); ++row)
        RefreshRow(row);
}

void CTestDestGrid::Refill() {
    BeginBatch();
    FillRows();
    EndBatch();
    ForceRefresh();
}

bool CTestDestGrid::AddDestRow(const wxString& name) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    CBusObjBase* busObj = doc ? doc->Indexes().FindBusObj(name) : nullptr;
    // The cast of a null pointer gives null, so this one test covers a missing document, an
    // unknown name and an object that is not an output.
    if (!dynamic_cast<CBusObjOut*>(busObj) || !IsOnServer(busObj->m_strBOType))
        return false;
    BeginBatch();
    // Removing a row of the same name first keeps a repeated call from adding a duplicate; the new
    // row goes to the end.
    RemoveDestRow(name);
    const int row = AppendDestRow(name, busObj->m_strBOType);
    UpdateParentRows();
    RefreshRow(row);
    EndBatch();
    return true;
}

bool CTestDestGrid::RemoveDestRow(const wxString& name) {
    return RemoveRootRow(name);
}

// --- refreshing

void CTestDestGrid::RefreshRootRow(int row) {
    if (!IsOnServer(GetRowType(row)))
        return;
    SetCell(row, COL_TYPE, GetRowType(row), true);
    const BusinessObject* obj = GetRowObject(row);
    // No result object gives a blank cell, an object with an empty verb gives "NULL", and
    // otherwise the verb itself is shown.
    SetCell(row, COL_VALUE,
            !obj ? wxString() : obj->getVerb().empty() ? wxString("NULL") : obj->getVerb(), true);
    SetNameControl(row);
    SetRuleCells(row);
}

// Builds a child row from the definition of its parent's type. The attribute is found by the index
// that InsertDefinitionRows left in the class data. The definition is looked up afresh each time,
// so an index that no longer fits leaves the row unchanged.
void CTestDestGrid::RefreshDefinitionRow(int row) {
    const int parent = GetParentRow(row);
    const CBODefAttrArray* attrs = DefinitionAttrs(GetRowType(parent));
    const int index = GetClassData(row);
    if (!attrs || index < 0 || index >= static_cast<int>(attrs->size()))
        return;
    const CBODefAttr* attr = (*attrs)[index];
    const wxString name = attr->name(0);
    const bool object = !attr->IsSimple();
    // Only an object attribute can be multiple, and any cardinality other than "1" makes it so.
    const bool multiple = object && attr->GetCardinality() != "1";
    // The path grows from the parent's label: InvoiceId under "Inv" becomes "Inv.InvoiceId", while
    // Qty under a multiple "Inv.Lines" becomes "Inv.Lines[0].Qty", the first element standing in
    // for all.
    SetRowInfo(row, GetRowLabel(parent) + (IsMultipleCard(parent) ? "[0]." : ".") + name,
               attr->GetTypeName(), parent, GetRowLevel(parent) + 1, multiple, 0);
    SetClassData(row, index);
    SetTypeNum(row, object ? BOTYPE_OBJECT : kSimpleTypeNum);
    SetCell(row, COL_NAME, name, true);
    SetCell(row, COL_TYPE,
            multiple ? attr->GetTypeName() + " [" + attr->GetCardinality() + "]"
                     : attr->GetTypeName(),
            true);
    SetCell(row, COL_VALUE, wxString(), true);
    // Comes after SetRowInfo because SetMark looks up breakpoints by the label set there.
    SetTreeCell(row, object);
}

void CTestDestGrid::RefreshRow(int row) {
    if (!CKorvathDoc::GetOpenDoc() || !Rows().IsRow(row))
        return;
    if (GetRowLevel(row) == 0) {
        RefreshRootRow(row);
        return;
    }
    const int parent = GetParentRow(row);
    if (GetRowObject(parent) || GetRowContainer(parent)) {
        // RefreshChildRow may remove the row. If it was row 6 of 6, row 6 no longer exists
        // afterwards, so the rule cells must not be written; the drop in the count shows this.
        const int count = GetRowCount();
        RefreshChildRow(row);
        if (GetRowCount() < count)
            return;  // an element whose entry is gone lost its row
    } else {
        RefreshDefinitionRow(row);
    }
    SetRuleCells(row);
}

void CTestDestGrid::RefreshPath(const wxString& path) {
    if (path.empty())
        return;
    const int row = FindRowByPath(path);
    if (row > 0)
        RefreshRow(row);
}

void CTestDestGrid::SetTreeCell(int row, bool expandable) {
    // The base sets its control first and the mark then replaces it; in the other order the mark
    // would be lost.
    CTestObjGrid::SetTreeCell(row, expandable);
    SetMark(row);
}

// Puts the breakpoint or stop mark in the name cell and returns true, or returns false so that
// SetNameControl picks an ordinary control. Levels from kLevelCount on have no registered mark
// control and get none.
bool CTestDestGrid::SetMark(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    const int level = GetRowLevel(row);
    if (!doc || !Rows().IsRow(row) || level >= kLevelCount)
        return false;
    const wxString path = GetRowLabel(row);
    const bool breakpoint = !path.empty() && doc->HasBreakpoint(path);
    const bool here = !path.empty() && path == doc->TestData().m_strStopPath;
    if (!breakpoint && !here)
        return false;
    // A row with both marks uses the combined control: at level 1 that is
    // ID_BREAKPOINT_HERE_CONTROL + 1.
    SetTreeCellControl(row, (breakpoint && here ? ID_BREAKPOINT_HERE_CONTROL
                             : breakpoint       ? ID_BREAKPOINT_CONTROL
                                                : ID_HERE_CONTROL) +
                                level);
    return true;
}

void CTestDestGrid::SetNameControl(int row) {
    // SetMark does the work itself for a marked row; the box or indent below is only for rows
    // without a mark.
    if (!Rows().IsRow(row) || SetMark(row))
        return;
    // A row is open when the next row lies deeper: levels 1, 2 mean open, levels 1, 1 closed, and
    // the last row always counts as closed.
    const bool deeper = row < GetRowCount() && GetRowLevel(row + 1) > GetRowLevel(row);
    if (GetTypeNum(row) != BOTYPE_OBJECT)
        SetIndentControl(row);
    else if (deeper)
        SetOpenControl(row);
    else
        SetCloseControl(row);
}

void CTestDestGrid::SetRuleCells(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    const wxString path = GetRowLabel(row);
    const COperationBase* rule =
        doc && !path.empty() ? doc->Indexes().FindOperation(path) : nullptr;
    if (!rule) {
        for (int col : {+COL_RULE, +COL_SOURCE, +COL_COMMENT})
            SetCell(row, col, wxString(), true);
        // The control and text style are reset as well as the texts, so a row whose rule was
        // deleted keeps no icon or blue lettering.
        SetCellControl(row, COL_RULE, 0);
        SetCellTextStyle(row, COL_RULE, wxNullColour, false, false);
        return;
    }
    SetCell(row, COL_RULE, GetOperationTypeName(rule), true);
    SetCellControl(row, COL_RULE, ID_RULE_CONTROL);
    // Blue and bold mark a rule that is neither generated nor a COperationCustom.
    const bool handCoded = !rule->m_bGenerated && !dynamic_cast<const COperationCustom*>(rule);
    SetCellTextStyle(row, COL_RULE, handCoded ? HandCodedBlue : wxNullColour, handCoded, false);
    CKorvathShell* shell = CKorvathShell::Get();
    const bool fullPaths = shell && shell->GetPreferences().m_bShowFullAttrPath;
    wxString sources;
    // The separator goes before each source but the first, so two full paths read "Order.OrderId,
    // Order.CustomerId". Without a shell the attribute names are used instead of the paths.
    for (const auto& source : rule->m_sources)
        sources += (sources.empty() ? "" : ", ") +
                   (fullPaths ? source.m_strPath : source.GetAttrName());
    SetCell(row, COL_SOURCE, sources, true);
    SetCell(row, COL_COMMENT, rule->m_strComment, true);
}

// --- expanding

bool CTestDestGrid::IsExpandable(int row) const {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    // A breakpoint mark takes the place of the tree box in the cell, so an object row that has one
    // is judged by its type number instead of by the base class.
    if (doc && Rows().IsRow(row) && GetTypeNum(row) == BOTYPE_OBJECT &&
        doc->HasBreakpoint(GetRowLabel(row)))
        return true;
    return CTestObjGrid::IsExpandable(row);
}

bool CTestDestGrid::IsExpanded(int row) const {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    // The breakpoint control looks the same open or closed, so the levels decide here, as in
    // SetNameControl.
    if (doc && Rows().IsRow(row) && GetTypeNum(row) == BOTYPE_OBJECT &&
        doc->HasBreakpoint(GetRowLabel(row)))
        return row < GetRowCount() && GetRowLevel(row + 1) > GetRowLevel(row);
    return CTestObjGrid::IsExpanded(row);
}

// Returns the number of rows inserted. Without a connection it gives 0 silently; with one, a
// missing definition is reported to the user first.
int CTestDestGrid::InsertDefinitionRows(int row) {
    const wxString type = GetRowType(row);
    if (!ConnectedServerOrNull())
        return 0;
    const CBODefAttrArray* attrs = DefinitionAttrs(type);
    if (!attrs) {
        AppMessageBoxFormat(CKorvathShell::MainWindowOrNull(), 858, type, wxOK | wxICON_STOP);
        return 0;
    }
    const int count = static_cast<int>(attrs->size());
    if (count > 0)
        InsertNodeRows(row + 1, count);
    for (int i = 0; i < count; ++i) {
        // Name and type stay empty until ExpandRow refreshes the rows; parent, level and index are
        // all that RefreshDefinitionRow needs. Three attributes under row 1 give rows 2 to 4 with
        // indexes 0 to 2.
        SetRowInfo(row + 1 + i, wxString(), wxString(), row, GetRowLevel(row) + 1, false, 0);
        SetClassData(row + 1 + i, i);
    }
    return count;
}

bool CTestDestGrid::ExpandRow(int row) {
    if (!Rows().IsRow(row) || IsExpanded(row))
        return false;
    BeginBatch();
    const int added = GetRowObject(row) || GetRowContainer(row) ? InsertChildRows(row)
                                                                 : InsertDefinitionRows(row);
    // The insertion has moved the rows below, and RefreshRow reads each child's parent, so the
    // parents are updated before the loop.
    UpdateParentRows();
    for (int child = row + 1; child <= row + added; ++child)
        RefreshRow(child);
    // Must follow the insertion, since the open or closed box depends on the level of the next
    // row.
    SetNameControl(row);
    EndBatch();
    ForceRefresh();
    // False also when the row has no children to show, although nothing went wrong.
    return added > 0;
}

bool CTestDestGrid::CollapseRow(int row) {
    if (!CZMTreeGrid::CollapseRow(row))
        return false;
    // The closed row shows its breakpoint or stop mark where it has one.
    SetNameControl(row);
    ForceRefresh();
    return true;
}

void CTestDestGrid::OnButtonClicked(int row, int col) {
    if (col != COL_NAME || !IsExpandable(row))
        return;
    if (IsExpanded(row))
        CollapseRow(row);
    else
        ExpandRow(row);
}

bool CTestDestGrid::SelectPath(const wxString& path, bool select, bool keep) {
    if (path.empty())
        return false;
    // Expand every row whose label begins the path, from the top down.
    for (int row = 1; row <= GetRowCount(); ++row) {
        // The loop reads the row count on each pass, so children that ExpandRow inserts below this
        // row are visited next.
        const wxString label = GetRowLabel(row);
        if (label == path)
            return SelectRow(row, select, keep);
        // The character after the label must be '.' or '[', or "Inv" would match "Invoice.Id".
        // Reading it is in range because an equal path has already returned. For
        // "Inv.Lines[0].Qty" this opens "Inv", then "Inv.Lines".
        if (!label.empty() && path.StartsWith(label) &&
            (path[label.length()] == '.' || path[label.length()] == '[') && IsExpandable(row) &&
            !IsExpanded(row))
            ExpandRow(row);
    }
    return false;
}

// --- breakpoints

bool CTestDestGrid::SetBreakpoint(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc || !Rows().IsRow(row) || GetRowLevel(row) == 0)
        return false;
    const wxString path = GetRowLabel(row);
    // A breakpoint needs a rule at its path. If the document refuses it, the row and the other
    // views stay untouched.
    if (!doc->Indexes().FindOperation(path) || !doc->SetBreakpointAt(path))
        return false;
    Notify(NOTIFY_BREAKPOINT, HINT_BREAKPOINT_SET, path);
    // SetMark asks the document for the breakpoint, so the control is chosen only after the
    // document has changed.
    SetNameControl(row);
    return true;
}

bool CTestDestGrid::ClearBreakpoint(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc || !Rows().IsRow(row) || GetRowLevel(row) == 0)
        return false;
    const wxString path = GetRowLabel(row);
    // Clearing does not ask for a rule, unlike setting, so a breakpoint can outlive its rule and
    // still be cleared here.
    if (!doc->ClearBreakpointAt(path))
        return false;
    Notify(NOTIFY_BREAKPOINT, HINT_BREAKPOINT_CLEARED, path);
    SetNameControl(row);
    return true;
}

bool CTestDestGrid::CanToggleBreakpoint() const {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    const int row = GetCurrentRow();
    return doc && row > 0 && GetRowLevel(row) > 0 && !GetRowLabel(row).empty() &&
           doc->Indexes().FindOperation(GetRowLabel(row));
}

void CTestDestGrid::ToggleBreakpoint() {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    const int row = GetCurrentRow();
    if (!doc || row < 1 || GetRowLevel(row) == 0)
        return;
    if (doc->HasBreakpoint(GetRowLabel(row)))
        ClearBreakpoint(row);
    else
        SetBreakpoint(row);
}

// --- saving and copying

void CTestDestGrid::SaveTestObj(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    // Only a root row with a result object can be saved; any other row ends the command without a
    // message.
    BusinessObject* obj = Rows().IsRow(row) && GetRowLevel(row) == 0 ? GetRowObject(row) : nullptr;
    if (!doc || !obj)
        return;
    const std::vector<wxString> chosen = CMessageService::Get().FileDialog(
        "Save TestData", wxString(), GetRowType(row) + ".bo",
        "Business object file (*.BO)|*.BO;*.bo|All Files  (*.*)|*",
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (chosen.empty() || chosen[0].empty())
        return;
    // A name without an extension gets one: "run1" becomes "run1.bo", while "run1.txt" stays.
    wxString path = chosen[0];
    if (wxFileName(path).GetExt().empty())
        path += ".bo";
    // The dialog's overwrite prompt applies to the name as chosen, so the completed path needs a
    // confirmation of its own before it is written.
    if (!ConfirmCompletedSavePath(chosen[0], path, KORVATH_APP_NAME, this))
        return;
    doc->SaveTestData(path, obj);
}

int CTestDestGrid::GetCurrentRow() const {
    // wxGrid gives -1 when no cell is current, which becomes 0 here, the value callers take as no
    // row.
    const int row = GetGridCursorRow() + 1;
    return row >= 1 && row <= GetRowCount() ? row : 0;
}

bool CTestDestGrid::Copy() {
    const int row = GetCurrentRow();
    if (row < 1)
        return false;
    wxString text;
    // The cells are joined by tabs, five for the six columns; the value comes from GetValueText,
    // not from its cell.
    for (int col = 1; col <= GetColCount(); ++col)
        text += (col > 1 ? "\t" : "") +
                (col == COL_VALUE ? GetValueText(row) : GetCellText(row, col));
    wxClipboardLocker lock;
    // The data object is created only once the clipboard is open, and the clipboard then owns it.
    // The locker closes the clipboard on return.
    return !!lock && wxTheClipboard->SetData(new wxTextDataObject(text));
}

// --- commands and menus

std::vector<CTestDestGrid::SMenuItem> CTestDestGrid::ContextMenuItems(int row) const {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    std::vector<SMenuItem> items;
    if (!doc || !Rows().IsRow(row))
        return items;
    const bool expandable = GetTypeNum(row) == BOTYPE_OBJECT && IsExpandable(row);
    const bool expanded = IsExpanded(row);
    if (GetRowLevel(row) > 0) {
        const wxString path = GetRowLabel(row);
        const bool rule = !path.empty() && doc->Indexes().FindOperation(path);
        const bool breakpoint = rule && doc->HasBreakpoint(path);
        // Both breakpoint entries are listed for every row below a root, but at most one is
        // enabled, and neither without a rule.
        items.push_back({ID_TESTDEST_SET_BREAKPOINT, "Set Breakpoint", rule && !breakpoint});
        items.push_back({ID_TESTDEST_CLEAR_BREAKPOINT, "Clear Breakpoint", rule && breakpoint});
        if (!expandable)
            return items;
        // Command 0 is also what OnRightClick takes as no choice, so this entry can never run
        // anything.
        items.push_back({0, nullptr, true});
    } else if (GetRowObject(row)) {
        items.push_back({ID_TESTDEST_SAVE_TO, "&Save To...", true});
        items.push_back({0, nullptr, true});
    }
    items.push_back({ID_BUSOBJ_EXPAND, "&Expand", !expanded});
    items.push_back({ID_BUSOBJ_COLLAPSE, "&Collapse", expanded});
    return items;
}

void CTestDestGrid::RunCommand(int command, int row) {
    // Popup choices and bound menu commands both arrive here, the latter with row 0 when no cell
    // is current, so the row is checked before use.
    if (!Rows().IsRow(row))
        return;
    switch (command) {
    case ID_TESTDEST_SET_BREAKPOINT: SetBreakpoint(row); break;
    case ID_TESTDEST_CLEAR_BREAKPOINT: ClearBreakpoint(row); break;
    case ID_TESTDEST_SAVE_TO: SaveTestObj(row); break;
    case ID_BUSOBJ_EXPAND: ExpandRow(row); break;
    case ID_BUSOBJ_COLLAPSE: CollapseRow(row); break;
    default: break;
    }
}

void CTestDestGrid::OnRightClick(wxGridEvent& event) {
    const int row = event.GetRow() + 1;
    if (Rows().IsRow(row)) {
        // The clicked row becomes the current one before its menu opens. The column is kept from
        // going below 0, as SetGridCursor needs a real cell.
        SetGridCursor(row - 1, std::max(event.GetCol(), 0));
        const std::vector<SMenuItem> items = ContextMenuItems(row);
        std::vector<CMenuTable::SPopupItem> popup;
        for (const SMenuItem& item : items)
            popup.push_back({item.command, item.label, item.enabled});
        if (const int command = CMenuTable::PopupCommand(*this, popup, event.GetPosition()))
            RunCommand(command, row);
    }
    event.Skip();
}

void CTestDestGrid::OnDoubleClick(wxGridEvent& event) {
    const int row = event.GetRow() + 1;
    // Only a double click in the rule column is handled here; the others are passed on to wxGrid.
    if (event.GetCol() + 1 != COL_RULE || !Rows().IsRow(row)) {
        event.Skip();
        return;
    }
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    const wxString path = GetRowLabel(row);
    bool openCode = false;
    // If EditOperation returns false, the row is not refreshed and no view is notified.
    if (!doc || path.empty() || !doc->Indexes().FindOperation(path) ||
        !doc->EditOperation(path, openCode))
        return;
    // The row and the other views are brought up to date before the code frame opens; openCode,
    // filled in by EditOperation, decides whether it does.
    RefreshRow(row);
    Notify(NOTIFY_OPERATION, HINT_CHANGED, path);
    if (openCode)
        doc->OpenOperationCodeFrameByPath(path);
}

void CTestDestGrid::ResetColumnWidths() {
    // The shares follow the column order and add up to 1: Name gets 0.3, Source Attribute 0.2. A
    // new column needs a share here as well as a header and width in Initialize.
    CTestObjGrid::ResetColumnWidths({0.3, 0.1, 0.15, 0.15, 0.2, 0.1});
}
