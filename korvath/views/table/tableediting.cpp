// CTableView: editing rules inside the cells: typed execution orders and comments, the new-rule
// row, the drop-downs of the Source, Destination and Transformation Rule cells, the rule dialogs
// and the Delete key.
#include "tableview.h"

#include <wx/textentry.h>

#include <jdbusobjdef.h>

#include "execorders.h"
#include "hbxserver.h"
#include "korvathdoc.h"
#include "maputils.h"
#include "rulechoices.h"
#include "rulechoicetree.h"
#include "tablegrid.h"
#include "treecombo.h"
#include "treecomboctrl.h"

namespace {

// Item data of the drop-down trees: a business object of the map or a business-object attribute
// of a server definition (413), a temporary business object (412), "Multiple attributes..." (507).
constexpr long ItemBusObj = 413, ItemTmpBusObj = 412, ItemMultipleAttrs = 507;
// The item columns beyond the shown text: the type name, the full path (the instance name for a
// business object) and "1" for an attribute of multiple cardinality.
constexpr int ColType = 1, ColPath = 2, ColMultiple = 3;

bool IsConnected() {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    return server && server->IsConnected();
}

// An incomplete rule is an object of exactly COperationBase, hence the comparison of typeid: a
// dynamic_cast would accept the derived kinds as well. A null rule counts as not incomplete.
bool IsIncomplete(const COperationBase* rule) {
    return rule && typeid(*rule) == typeid(COperationBase);
}

}  // namespace

// --- typing

bool CTableView::OnStartEditing(int row, int col) {
    // The attribute and rule cells change through their drop-downs only.
    if (m_grid->IsCellReadOnlyStyle(row, col) || col == TABLE_COL_SOURCE || col == TABLE_COL_DEST ||
        col == TABLE_COL_RULE)
        return false;
    // The remaining cells can be typed into, but opening the comment of an incomplete rule first
    // replaces that rule by a Custom one. This happens when editing starts, so the rule stays
    // Custom even if nothing is typed.
    COperationBase* rule = RuleAtRow(row);
    CKorvathDoc* doc = OpenDoc();
    if (col != TABLE_COL_COMMENT || !IsIncomplete(rule) || !doc)
        return true;
    if (IsKnownRule(rule)) {
        // Copied because the old rule must not be read once DeleteOperation has run.
        const wxString path = rule->m_dest.m_strPath;
        std::unique_ptr<COperationBase> custom =
            CKorvathDoc::CloneOperation(rule, typeid(COperationCustom));
        COperationBase* clone = custom.get();
        // The row is pointed at the clone before the old rule is deleted, so that its data does
        // not refer to a removed object. The plain pointer is needed because custom is empty after
        // the move into the document.
        SetRowRule(row, clone);
        doc->DeleteOperation(path);
        NotifyRuleChange(HINT_REMOVED, path);
        doc->AddOperation(std::move(custom));
        NotifyRuleChange(HINT_ADDED, clone->m_dest.m_strPath);
    }
    FillRuleGroup(row);
    return true;
}

// Judges a typed execution order; false refuses it. The edited rule itself is not changed here:
// OnLeaveCell stores the number later. Other rules, however, may already have been raised when
// this returns.
bool CTableView::OnEndEditing(int row, int col, const wxString& text) {
    const COperationBase* rule = RuleAtRow(row);
    if (col != TABLE_COL_EXEC_ORDER || !rule || row > GetLastRuleRow())
        return true;
    int order = 0;
    if (!ParseExecOrder(text, order) || order > kMaxExecOrder)
        return false;
    CKorvathShell* shell = CKorvathShell::Get();
    // With automatic adjustment off, or with an unchanged number, the other rules are not looked
    // at, so two rules may share an order.
    if (!shell || !shell->GetPreferences().m_bAutoAdjustExecOrder || order == rule->m_nExecOrder)
        return true;
    std::vector<int> others;
    std::vector<COperationBase*> otherRules;
    // A rule with several sources spans several rows, so the loop jumps from group to group and
    // meets each rule once: a group in rows 1 to 3 is followed by r = 4. The edited rule is left
    // out, as its old number must not compete with the new one.
    const int own = GroupFirstRow(row);
    for (int r = 1; r <= GetLastRuleRow(); r = GroupLastRow(r) + 1) {
        COperationBase* other = RuleAtRow(r, false);
        if (r != own && other) {
            others.push_back(other->m_nExecOrder);
            otherRules.push_back(other);
        }
    }
    const SExecOrderAdjust adjust = AdjustExecOrders(others, order);
    wxGridUpdateLocker lock(m_grid);
    // The raised indexes refer to others and fit otherRules only because both lists are filled in
    // step. Each step adds one, for example 4 becomes 5, and rewrites the cell, which would
    // otherwise still show the old number.
    for (int i : adjust.raised) {
        COperationBase* other = otherRules[i];
        ++other->m_nExecOrder;
        m_grid->SetCellText(FindRuleRow(other), TABLE_COL_EXEC_ORDER,
                            IntToString(other->m_nExecOrder));
        if (!other->m_dest.IsEmpty())
            NotifyRuleChange(HINT_CHANGED, other->m_dest.m_strPath);
    }
    return adjust.accepted;
}

void CTableView::OnExecOrderRefused(int row, int col, const wxString& text) {
    // Reopening the editor waits until the current event has been handled. The values are captured
    // by copy because the caller's text may be gone by then, and the row is checked again because
    // it may have been removed meanwhile.
    m_grid->CallAfter([this, row, col, text] {
        if (!m_grid->Rows().IsRow(row))
            return;
        m_grid->SetCurrentCell(row, col);
        m_grid->EnableCellEditControl();
        if (!m_grid->IsCellEditControlEnabled())
            return;
        // The wxGrid call counts rows and columns from 0, this class from 1. The smart pointer
        // releases the reference that GetCellEditor hands out, and ChangeValue puts the refused
        // text back without sending a text event.
        wxGridCellEditorPtr editor(m_grid->GetCellEditor(row - 1, col - 1));
        if (auto* entry = editor ? dynamic_cast<wxTextEntry*>(editor->GetWindow()) : nullptr)
            entry->ChangeValue(text);
    });
}

// Moves the text of the cell being left into the rule. Only a real difference is stored and
// announced, so merely walking through cells does not report changes. The header row and label
// column give false.
bool CTableView::OnLeaveCell(int row, int col) {
    if (row < 1 || col < 1)
        return false;
    COperationBase* rule = RuleAtRow(row);
    if (!rule)
        return true;
    // The text is read from the first row of the group, whichever of its rows the cursor leaves.
    const wxString text = m_grid->GetCellText(GroupFirstRow(row), col);
    if (col == TABLE_COL_EXEC_ORDER) {
        int order = 0;
        if (ParseExecOrder(text, order) && order != rule->m_nExecOrder) {
            rule->m_nExecOrder = order;
            // The counter only moves up: if it holds 9, typing 12 makes it 12, while typing 3
            // leaves it at 9.
            m_nNextExecOrder = std::max(m_nNextExecOrder, order);
            if (!rule->m_dest.IsEmpty())
                NotifyRuleChange(HINT_CHANGED, rule->m_dest.m_strPath);
        }
    } else if (col == TABLE_COL_COMMENT && text != rule->m_strComment) {
        rule->m_strComment = text;
        if (IsKnownRule(rule))
            NotifyRuleChange(HINT_CHANGED, rule->m_dest.m_strPath);
    }
    return true;
}

// Turns the empty row at the bottom into a rule. The row must be a new-rule row and a group of its
// own; otherwise nothing changes and the result is false.
bool CTableView::CreateRuleFromNewRow(int row) {
    CKorvathDoc* doc = OpenDoc();
    if (!doc || !IsNewRuleRow(row) || GroupFirstRow(row) != GroupLastRow(row))
        return false;
    wxGridUpdateLocker lock(m_grid);
    // This row stops being the new-rule row below, so its successor is appended first.
    AppendNewRuleRow();
    auto rule = std::make_unique<COperationBase>();
    doc->InitNewOperation(rule.get());
    rule->m_nExecOrder = TakeNewExecOrder();
    // The number continues from the label of the group above, read at that group's first row:
    // below "4" the new rule gets 5, and in row 1 it gets 1.
    long above = 0;
    if (row > 1)
        m_grid->Rows().Get(GroupFirstRow(row - 1)).label.ToLong(&above);
    rule->m_nDisplayOrder = static_cast<int>(above) + 1;
    m_grid->Rows().Edit(row)->label = IntToString(rule->m_nDisplayOrder);
    // The rule has no place among the document's operations yet. The view holds it until
    // ChooseDestination adds a copy with a destination to the map.
    m_grid->Rows().Edit(row)->data = Hold(std::move(rule));
    FillRuleGroup(row);
    doc->SetModifiedFlag();
    return true;
}

// --- the drop-downs

void CTableView::OnTreeCombo(CTreeComboEvent& event) {
    const int row = event.GetRow(), col = event.GetCol();
    CTreeComboCtrl* tree = event.GetTree();
    const wxEventType type = event.GetEventType();
    // The button in the cell is served before the checks below, so this handler asks for neither a
    // tree nor a server connection to open the rule dialog.
    if (type == WM_TREECOMBO_BITMAPCLICK) {
        EditRuleAtRow(row, col);
        return;
    }
    // Filling and choosing need a connected server, because attributes are read from its
    // definitions, and a row that already has a rule.
    if (!tree || !IsConnected() || !RuleAtRow(row))
        return;
    if (type == WM_TREECOMBO_FILL) {
        if (col == TABLE_COL_SOURCE)
            FillSourceChoices(row, *tree);
        else if (col == TABLE_COL_DEST)
            FillDestinationChoices(row, *tree);
        else if (col == TABLE_COL_RULE)
            FillRuleChoices(row, *tree);
    } else if (type == WM_TREECOMBO_FILLCHILDREN) {
        FillAttributeChildren(row, col, *tree, event.GetItem());
    } else if (type == WM_TREECOMBO_SELECTED) {
        const wxTreeItemId item = tree->GetSelection();
        if (!item.IsOk() || !tree->IsSelectable(item))
            return;
        if (col == TABLE_COL_SOURCE)
            ChooseSource(row, *tree, item);
        else if (col == TABLE_COL_DEST)
            ChooseDestination(row, *tree, item);
        else if (col == TABLE_COL_RULE)
            ChooseRule(row, *tree, item);
    }
}

namespace {

// The business objects of the map as top-level items: all of them, or only the temporary and
// destination ones; each enabled one is filled and expanded.
void AddBusObjItems(CTableView& view, int row, int col, CTreeComboCtrl& tree, bool sources) {
    // The document is used unchecked: both callers have made sure that one is open.
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    CZMHBXServer* server = CKorvathDoc::GetServer();
    std::vector<wxTreeItemId> open;
    for (const auto& obj : doc->m_busObjs) {
        const bool temporary = dynamic_cast<const CBusObjTmp*>(obj.get()) != nullptr;
        // Input objects can be read but not written, so they are missing from the Destination
        // tree.
        if (!sources && dynamic_cast<const CBusObjIn*>(obj.get()))
            continue;
        // Temporary objects are described in the map itself. Others need their type on the server;
        // without it the item is still listed, but disabled and not expanded.
        const bool known = temporary || (server && server->IsBusObjOnServer(obj->m_strBOType, false));
        const wxTreeItemId item = tree.AddItem(
            wxTreeItemId(), wxString::Format("%s (%s)", obj->m_strBOType, obj->m_strVarName),
            temporary ? ItemTmpBusObj : ItemBusObj, known, true);
        tree.SetItemColumnText(item, ColType, obj->m_strBOType);
        tree.SetItemColumnText(item, ColPath, obj->m_strVarName);
        if (known)
            open.push_back(item);
    }
    // Filling starts once the top level is complete. Only this first level of attributes is loaded
    // here; deeper ones come with WM_TREECOMBO_FILLCHILDREN.
    for (const wxTreeItemId& item : open) {
        view.FillAttributeChildren(row, col, tree, item);
        if (tree.ItemHasChildren(item))
            tree.Expand(item);
    }
}

}  // namespace

void CTableView::FillSourceChoices(int row, CTreeComboCtrl& tree) {
    CKorvathDoc* doc = OpenDoc();
    if (!doc || doc->m_busObjs.IsEmpty())
        return;
    tree.SetImageList(doc->GetImageList());
    // The number 507 serves both as the text resource and as the item data by which ChooseSource
    // recognises this entry.
    tree.AddItem(wxTreeItemId(), LoadResString(507), ItemMultipleAttrs);
    tree.AddItem(wxTreeItemId(), RULE_CHOICE_SEPARATOR_TEXT, 0, false);
    AddBusObjItems(*this, row, TABLE_COL_SOURCE, tree, true);
}

void CTableView::FillDestinationChoices(int row, CTreeComboCtrl& tree) {
    CKorvathDoc* doc = OpenDoc();
    if (!doc)
        return;
    tree.SetImageList(doc->GetImageList());
    AddBusObjItems(*this, row, TABLE_COL_DEST, tree, false);
}

// Loads one level of attributes below an item. The path of each child is built from the parent's
// path column, so the column texts set here are what the next level and the Choose methods rely
// on. Simple attributes carry the number 0 and are therefore ignored as parents.
void CTableView::FillAttributeChildren(int row, int col, CTreeComboCtrl& tree,
                                       const wxTreeItemId& item) {
    CKorvathDoc* doc = OpenDoc();
    const COperationBase* rule = RuleAtRow(row);
    const long kind = item.IsOk() ? tree.GetItemNumber(item) : 0;
    if (!doc || !rule || (kind != ItemBusObj && kind != ItemTmpBusObj))
        return;
    // An item may be filled more than once; without this its attributes would be listed twice.
    tree.DeleteChildren(item);
    const wxString parentPath = tree.GetItemColumnText(item, ColPath);
    // Below a multiple attribute the path addresses the first element: parent "Obj.Lines" and
    // child "Code" give "Obj.Lines[0].Code", while a single one gives "Obj.Lines.Code".
    const wxString joint = tree.GetItemColumnText(item, ColMultiple) == "1" ? "[0]." : ".";
    const bool temporary = kind == ItemTmpBusObj;
    // Whether an attribute may be chosen in this cell.
    auto selectable = [&](const wxString& path, const wxString& name) {
        // A source may not be the rule's own destination. A destination may not be one of the
        // rule's sources, nor belong to another rule, nor be an ObjectEventId outside temporary
        // objects. Paths in temporary objects are compared without regard to case, the others
        // exactly.
        if (col == TABLE_COL_SOURCE)
            return !rule->m_dest.m_strPath.IsSameAs(path, !temporary);
        for (const auto& source : rule->m_sources)
            if (source.m_strPath.IsSameAs(path, !temporary))
                return false;
        // The rule's own destination also has an operation, so it is exempted and stays
        // selectable.
        if (doc->Indexes().HasOperation(path) && !rule->m_dest.m_strPath.IsSameAs(path, !temporary))
            return false;
        return temporary || !name.IsSameAs("ObjectEventId", false);
    };
    if (temporary) {
        auto* tmp = dynamic_cast<CBusObjTmp*>(doc->Indexes().FindBusObj(parentPath));
        if (!tmp)
            return;
        for (const CTmpAttr& attr : tmp->m_attrs) {
            const wxString path = parentPath + "." + attr.m_strName;
            const wxTreeItemId child =
                tree.AddItem(item, attr.m_strName, 0, selectable(path, attr.m_strName));
            tree.SetItemColumnText(child, ColType, attr.m_strType);
            tree.SetItemColumnText(child, ColPath, path);
        }
        return;
    }
    CZMHBXServer* server = CKorvathDoc::GetServer();
    const wxString type = tree.GetItemColumnText(item, ColType);
    CJDBusObjDef* def = nullptr;
    const CBODefAttrArray* attrs = nullptr;
    if (server && server->IsBusObjOnServer(type, false) && server->GetBusObjDef(type, def) && def)
        attrs = def->GetAttrs(0);
    // Without a definition the item becomes a dead end: it can be neither chosen nor expanded.
    if (!attrs) {
        tree.SetSelectable(item, false);
        tree.SetItemHasChildren(item, false);
        return;
    }
    for (const CBODefAttr* attr : *attrs) {
        const wxString name = attr->name(0);
        const wxString path = parentPath + joint + name;
        // A nested business object gets the item number that lets it be filled later and is marked
        // as having children, although none are loaded yet.
        const bool busObj = !attr->IsSimple();
        const wxTreeItemId child =
            tree.AddItem(item, name, busObj ? ItemBusObj : 0, selectable(path, name), busObj);
        tree.SetItemColumnText(child, ColType, attr->GetTypeName());
        tree.SetItemColumnText(child, ColPath, path);
        tree.SetItemColumnText(child, ColMultiple, busObj && attr->IsMultiple() ? "1" : "");
    }
}

void CTableView::FillRuleChoices(int row, CTreeComboCtrl& tree) {
    CKorvathDoc* doc = OpenDoc();
    const COperationBase* rule = RuleAtRow(row);
    if (!doc || !rule)
        return;
    tree.SetImageList(doc->GetImageList());
    // Which rules are offered depends on whether a destination exists and on which ends are
    // business objects, so one flag per source is passed along.
    std::vector<bool> sources;
    for (const auto& source : rule->m_sources)
        sources.push_back(source.m_bIsBO);
    FillRuleChoiceTree(
        tree, EnabledRuleChoices(!rule->m_dest.IsEmpty(), rule->m_dest.m_bIsBO, sources), true);
}

// --- choosing

int CTableView::RegenerateKnownRule(int row) {
    // Brings the code of a rule in the map up to date after its sources changed. The result is the
    // row where the rule now stands; callers must go on with that row and fetch the rule anew,
    // since it may have been replaced. A rule not in the map is left alone.
    CKorvathDoc* doc = OpenDoc();
    COperationBase* rule = RuleAtRow(row);
    if (!doc || !IsKnownRule(rule))
        return row;
    const wxString path = rule->m_dest.m_strPath;
    // The document announces the code it generates anew; a rule whose code it keeps (hand-made
    // code, a Custom or an incomplete rule) has changed all the same: the map is modified and the
    // other views must show the new sources.
    const bool generated = rule->m_bGenerated && !IsIncomplete(rule) &&
                           !dynamic_cast<COperationCustom*>(rule);
    if (doc->RegenerateOperationWithPrompt(rule, false, false, false, false)) {
        if (!generated)
            NotifyRuleChange(HINT_CHANGED, path);
        return row;
    }
    // The rule stays in the map as an incomplete rule with its ends.
    doc->SetModifiedFlag();
    // The copy is taken while the original still exists; after DeleteOperation only path and copy
    // may be used.
    std::unique_ptr<COperationBase> copy = CKorvathDoc::CloneOperation(rule, typeid(COperationBase));
    doc->DeleteOperation(path);
    doc->NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, path);
    doc->AddOperation(std::move(copy));
    doc->NotifyViews(NOTIFY_OPERATION, HINT_ADDED, path);
    // Removing and adding the rule can move it, so its row is looked up by destination.
    return FindDestRow(path);
}

// Fits the grid rows to a new list of sources by shrinking the group to its first row and then
// inserting the missing ones: three sources add two rows, while none or one leaves a single row.
void CTableView::ApplyMultipleSources(int row) {
    const int first = GroupFirstRow(row);
    const COperationBase* rule = RuleAtRow(first, false);
    if (!rule)
        return;
    wxGridUpdateLocker lock(m_grid);
    if (GroupLastRow(first) > first)
        RemoveGridRows(first + 1, GroupLastRow(first));
    CoverRuleGroup(first, first);
    const int sources = static_cast<int>(rule->m_sources.size());
    if (sources > 1)
        m_grid->InsertNodeRows(first + 1, sources - 1);
    FillRuleGroup(first);
}

void CTableView::ChooseSource(int row, CTreeComboCtrl& tree, const wxTreeItemId& item) {
    CKorvathDoc* doc = OpenDoc();
    COperationBase* rule = RuleAtRow(row);
    if (!doc || !rule)
        return;
    if (tree.GetItemNumber(item) == ItemMultipleAttrs) {
        CKorvathShell* shell = CKorvathShell::Get();
        if (!shell || shell->RunMultiAttrDialog(*rule, m_grid) != RULEDLG_OK)
            return;
        // The rows are fitted before the code is regenerated, and the row returned by that step is
        // the one to fill.
        ApplyMultipleSources(row);
        FillRuleGroup(RegenerateKnownRule(GroupFirstRow(row)));
        return;
    }
    // Top-level items stand for whole objects of the map; only something below them can be a
    // source.
    if (tree.GetItemParent(item) == tree.GetTopParent())
        return;
    const wxString newPath = tree.GetItemColumnText(item, ColPath);
    // The tooltip holds the full path of the source shown in this row, which tells the sources of
    // one rule apart.
    const wxString oldPath = m_grid->GetCellToolTip(row, TABLE_COL_SOURCE);
    COperationBase::BOAttrPath resolved;
    if (!doc->ResolveAttrPath(newPath, resolved))
        return;
    // With several sources only the one in this row is exchanged: for A.x and A.y, choosing A.z in
    // the second row gives A.x and A.z. Otherwise the chosen attribute becomes the sole source.
    if (!oldPath.empty() && rule->m_sources.size() >= 2) {
        const int index = CKorvathDoc::FindSourceIndex(oldPath, rule);
        if (index < 0)
            return;
        rule->m_sources[index] = resolved;
    } else {
        rule->m_sources.assign(1, resolved);
    }
    wxGridUpdateLocker lock(m_grid);
    const int at = RegenerateKnownRule(GroupFirstRow(row));
    ResizeRuleGroup(at);
    FillRuleGroup(at);
}

// Moves a rule to another destination by replacing it with a copy, since operations are found by
// their destination path. For a rule that was only held by the view, this is the step that brings
// it into the map.
void CTableView::ChooseDestination(int row, CTreeComboCtrl& tree, const wxTreeItemId& item) {
    CKorvathDoc* doc = OpenDoc();
    COperationBase* rule = RuleAtRow(row);
    if (!doc || !rule || tree.GetItemParent(item) == tree.GetTopParent())
        return;
    const wxString newPath = tree.GetItemColumnText(item, ColPath);
    if (newPath.IsSameAs(rule->m_dest.m_strPath, false))
        return;
    if (doc->Indexes().HasOperation(newPath)) {
        AppMessageBoxFormat(m_grid, 760, newPath, wxOK | wxICON_STOP);
        return;
    }
    // Copy and new path are both settled before the old rule is touched, so a failure here leaves
    // everything as it was.
    std::unique_ptr<COperationBase> copy = CKorvathDoc::CloneOperation(rule, typeid(*rule));
    if (!copy || !doc->ResolveAttrPath(newPath, copy->m_dest))
        return;
    wxGridUpdateLocker lock(m_grid);
    // A rule in the map is deleted there and the views are told; one that exists only in the table
    // has its rows removed and the rest renumbered. After either branch the old rule must not be
    // used.
    if (IsKnownRule(rule)) {
        const wxString oldPath = rule->m_dest.m_strPath;
        doc->DeleteOperation(oldPath);
        doc->NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, oldPath);
    } else {
        const int first = GroupFirstRow(row);
        RemoveRows(first, GroupLastRow(first));
        NumberRuleRows();
    }
    // An incomplete rule has no code to generate. For the other kinds a false result downgrades
    // the copy to an incomplete rule, so the chosen destination is still kept.
    if (!IsIncomplete(copy.get()) &&
        !doc->RegenerateOperationWithPrompt(copy.get(), false, false, false, false))
        copy = CKorvathDoc::CloneOperation(copy.get(), typeid(COperationBase));
    doc->AddOperation(std::move(copy));
    doc->NotifyViews(NOTIFY_OPERATION, HINT_ADDED, newPath);
    doc->SetModifiedFlag();
    const int at = FindDestRow(newPath);
    if (at > 0)
        FillRuleGroup(at);
}

void CTableView::ChooseRule(int row, CTreeComboCtrl& tree, const wxTreeItemId& item) {
    CKorvathDoc* doc = OpenDoc();
    COperationBase* rule = RuleAtRow(row);
    const long data = tree.GetItemNumber(item);
    if (!doc || !rule || data == RULE_CHOICE_SEPARATOR)
        return;
    if (data == RULE_CHOICE_NONE) {
        ClearRuleCell(row, TABLE_COL_RULE);
        return;
    }
    const COperationKind* kind = CKorvathDoc::OperationTypeFromMenuId(static_cast<int>(data));
    const wxString path = rule->m_dest.m_strPath;
    // Operations are addressed by destination, so a rule without one cannot be given a kind. The
    // question about losing custom code comes before the first change.
    if (!kind || path.empty() || !doc->ConfirmCustomCodeLoss(path))
        return;
    bool openCode = false;
    if (typeid(*rule) != *kind) {
        if (!doc->ChangeOperationType(path, *kind, openCode))
            return;
        // Changing the kind puts another object in the map, so the row must be pointed at it; the
        // old rule pointer is no longer used from here on.
        SetRowRule(row, doc->Indexes().FindOperation(path));
        NotifyRuleChange(HINT_REMOVED, path);
        NotifyRuleChange(HINT_ADDED, path);
        FillRuleGroup(row);
        if (openCode)
            doc->OpenOperationCodeFrameByPath(path);
        return;
    }
    // Choosing the present kind again while its code is generated has nothing to reset and simply
    // opens the dialog.
    if (!dynamic_cast<COperationCustom*>(rule) && rule->m_bGenerated) {
        EditRuleAtRow(row, TABLE_COL_RULE);
        return;
    }
    // A Custom rule or hand-made code: the kind starts again from its generated code, and
    // cancelling keeps the code that was there.
    const wxString kept = rule->m_strCode;
    const bool move = dynamic_cast<COperationCopy*>(rule) != nullptr;
    if (move) {
        doc->RegenerateOperationWithPrompt(rule, true, false, false, false);
    } else {
        rule->m_strCode.clear();
        rule->m_bGenerated = true;
    }
    if (EditRuleAtRow(row, TABLE_COL_RULE) || move)
        return;
    // The rule is fetched again by path rather than through the old pointer, then gets back its
    // code and its mark as hand-made.
    if (COperationBase* same = doc->Indexes().FindOperation(path)) {
        same->m_strCode = kept;
        same->m_bGenerated = false;
    }
    NotifyRuleChange(HINT_CHANGED, path);
    FillRuleGroup(row);
}

// Opens the dialog of a rule in the map. True means the edit was accepted and the row, the other
// views and, if asked for, the code window were updated; false leaves the row as it is, which
// ChooseRule uses to detect a cancel.
bool CTableView::EditRuleAtRow(int row, int col) {
    CKorvathDoc* doc = OpenDoc();
    const COperationBase* rule = RuleAtRow(row);
    if (!doc || col != TABLE_COL_RULE || row < 1 || !IsKnownRule(rule))
        return false;
    const wxString path = rule->m_dest.m_strPath;
    bool openCode = false;
    if (!doc->EditOperation(path, openCode))
        return false;
    // The edit may leave a different object under this path, so the row's pointer is renewed
    // before the cells are filled.
    SetRowRule(row, doc->Indexes().FindOperation(path));
    FillRuleGroup(row);
    NotifyRuleChange(HINT_CHANGED, path);
    if (openCode)
        doc->OpenOperationCodeFrameByPath(path);
    return true;
}

// Handles deletion for one cell. The result says whether the request was dealt with, not whether
// something changed: declining the question about custom code also returns true.
bool CTableView::ClearRuleCell(int row, int col) {
    CKorvathDoc* doc = OpenDoc();
    COperationBase* rule = RuleAtRow(row);
    if (!doc || row < 1 || row > m_grid->GetRowCount() || !rule)
        return false;
    const wxString path = rule->m_dest.m_strPath;
    switch (col) {
    case TABLE_COL_EXEC_ORDER:
    case TABLE_COL_COMMENT:
        return m_grid->DeleteInEditedCell(row, col);
    case TABLE_COL_SOURCE: {
        const wxString source = m_grid->GetCellToolTip(row, col);
        if (rule->m_sources.empty())
            return false;
        if (source.empty() || !CKorvathDoc::RemoveOperationSource(source, rule))
            return true;
        wxGridUpdateLocker lock(m_grid);
        // Regeneration may replace the rule and move it, so the group is resized and filled at the
        // returned row.
        const int at = RegenerateKnownRule(GroupFirstRow(row));
        ResizeRuleGroup(at);
        FillRuleGroup(at);
        return true;
    }
    case TABLE_COL_DEST: {
        if (!IsKnownRule(rule))
            return false;
        std::unique_ptr<COperationBase> copy =
            CKorvathDoc::CloneOperation(rule, typeid(COperationBase));
        if (!doc->ConfirmCustomCodeLoss(path))
            return true;
        copy->m_dest.Empty();
        copy->m_strCode.clear();
        copy->m_strComment.clear();
        // Without a destination the rule cannot stay in the map. The view takes over a copy with
        // its sources, and the row refers to it before the original is deleted.
        SetRowRule(row, Hold(std::move(copy)));
        doc->DeleteOperation(path);
        NotifyRuleChange(HINT_REMOVED, path);
        FillRuleGroup(row);
        return true;
    }
    case TABLE_COL_RULE: {
        if (!IsKnownRule(rule))
            return false;
        if (!doc->ConfirmCustomCodeLoss(path))
            return true;
        rule->m_strCode.clear();
        bool openCode = false;
        // The rule stays in the map under the same path but becomes an incomplete one, so its row
        // needs the new object.
        if (doc->ChangeOperationType(path, typeid(COperationBase), openCode)) {
            SetRowRule(row, doc->Indexes().FindOperation(path));
            NotifyRuleChange(HINT_REMOVED, path);
            NotifyRuleChange(HINT_ADDED, path);
            FillRuleGroup(row);
        }
        return true;
    }
    default:
        return false;
    }
}
