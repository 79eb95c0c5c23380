// CBusObjWnd's rule cells: what the destination and temporary windows share of showing, choosing,
// editing and deleting each attribute's rule and typing its comment.
#include "busobjwnd.h"

#include <algorithm>

#include "diagview.h"
#include "hbxserver.h"
#include "korvathdoc.h"
#include "maputils.h"
#include "rulechoicetree.h"
#include "treecombo.h"
#include "treecomboctrl.h"

namespace {

bool IsConnected() {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    return server && server->IsConnected();
}

}  // namespace

// Connects the drop-down's events to the rule methods: the fill event builds the tree, a selection
// applies the chosen item and a click on the bitmap edits the rule. The methods' results are
// dropped here, so a refused choice has no further effect.
void CBusObjWnd::BindRuleCells() {
    Bind(WM_TREECOMBO_FILL, [this](CTreeComboEvent& e) { FillRulePicker(e.GetRow(), e.GetTree()); });
    Bind(WM_TREECOMBO_SELECTED, [this](CTreeComboEvent& e) {
        ApplyRuleChoice(e.GetRow(), e.GetTree());
    });
    Bind(WM_TREECOMBO_BITMAPCLICK, [this](CTreeComboEvent& e) { EditRuleAt(e.GetRow(), e.GetCol()); });
}

void CBusObjWnd::BlankRuleCells(int row) {
    // The unary plus makes both values plain ints, so the braced list is a list of int. Control,
    // text, colours and style are all reset, since the row may still carry what FillRuleCells set
    // for its former content.
    for (int col : {+COL_RULE, +COL_COMMENT}) {
        SetCellControl(row, col, 0);
        SetCellText(row, col, wxString());
        SetCellReadOnlyStyle(row, col, true);
        SetCellInterior(row, col, ReadOnlyGrey);
        SetCellTextStyle(row, col, wxNullColour, false, false);
    }
}

void CBusObjWnd::FillRuleCells(int row, const wxString& path, bool submapText) {
    CKorvathDoc* doc = OpenDoc();
    const COperationBase* rule = doc ? doc->Indexes().FindOperation(path) : nullptr;
    // Done before the rule is looked at, because BlankRuleCells may have left the cells grey and
    // read-only.
    for (int col : {+COL_RULE, +COL_COMMENT}) {
        SetCellReadOnlyStyle(row, col, false);
        SetCellInterior(row, col, wxNullColour);
    }
    // No open document and no rule for the path end up the same way: a drop-down without the rule
    // bitmap and two empty texts, so a rule can still be chosen.
    if (!rule) {
        SetCellControl(row, COL_RULE, CTreeCombo::kIdNoBitmap);
        SetCellText(row, COL_RULE, wxString());
        SetCellTextStyle(row, COL_RULE, wxNullColour, false, false);
        SetCellText(row, COL_COMMENT, wxString());
        return;
    }
    const wxString text = RuleCellText(rule, submapText);
    // Generated rules and custom rules keep the normal colour; a rule of another type whose
    // generated mark is off gets HandCodedBlue. A rule was found, so doc cannot be null from here
    // on.
    const bool standardLook = rule->m_bGenerated || dynamic_cast<const COperationCustom*>(rule);
    SetCellControl(row, COL_RULE, CTreeCombo::kIdRuleBitmap);
    SetCellText(row, COL_RULE, text);
    SetCellTextStyle(row, COL_RULE, standardLook ? wxNullColour : HandCodedBlue, !standardLook,
                     doc->HasBreakpoint(path));
    SetCellText(row, COL_COMMENT, rule->m_strComment);
}

// Returns -1 when there is no tree, open document or connection, 0 when the row or its path does
// not resolve, and 1 once the tree is filled. The row may have no rule yet; EnabledRuleItems then
// gets a null rule.
int CBusObjWnd::FillRulePicker(int row, CTreeComboCtrl* tree) {
    CKorvathDoc* doc = OpenDoc();
    if (!tree || !doc || !IsConnected())
        return -1;
    const wxString path = GetRowLabel(row);
    COperationBase::BOAttrPath resolved;
    if (!IsValidRow(row) || !doc->ResolveAttrPath(path, resolved))
        return 0;
    const std::set<int> enabled = EnabledRuleItems(path, doc->Indexes().FindOperation(path));
    FillRuleChoiceTree(*tree, enabled, OffersSubmap());
    return 1;
}

// Returns -1 when there is nothing to work with or no item is selected, 0 when the choice is
// refused or fails, and 1 when it is handled. The three branches below create a rule, change its
// type, or edit it again when the same type is chosen.
int CBusObjWnd::ApplyRuleChoice(int row, CTreeComboCtrl* tree) {
    CKorvathDoc* doc = OpenDoc();
    if (!tree || !doc || !IsConnected())
        return -1;
    const wxTreeItemId item = tree->GetSelection();
    if (!item.IsOk())
        return -1;
    const int data = static_cast<int>(tree->GetItemNumber(item));
    if (tree->ItemHasChildren(item) || data == RULE_CHOICE_SEPARATOR ||
        !tree->IsSelectable(item) || !IsValidRow(row))
        return 0;
    const wxString path = GetRowLabel(row);
    COperationBase* rule = doc->Indexes().FindOperation(path);
    // Choosing no rule returns 1 even when the row had none or the user declined the deletion; the
    // row is refreshed only after a real deletion.
    if (data == RULE_CHOICE_NONE) {
        if (rule && m_view->DeleteRule(path))
            UpdateRow(row);
        return 1;
    }
    const COperationKind* kind = CKorvathDoc::OperationTypeFromMenuId(data);
    if (!kind || (*kind == typeid(COperationSubMap) && !OffersSubmap()))
        return 0;
    bool openCode = false, done = false;
    if (!rule) {
        done = doc->CreateSourcelessOperation(path, *kind, openCode);
        if (done)
            Announce(NOTIFY_OPERATION, HINT_ADDED, path);
    } else if (typeid(*rule) != *kind) {
        // Asked before anything is altered, so a refusal leaves the rule as it was.
        if (!doc->ConfirmCustomCodeLoss(path)) {
            OnCustomCodeKept(row);
            return 0;
        }
        done = doc->ChangeOperationType(path, *kind, openCode);
        if (done) {
            // A change of type is announced as a removal followed by an addition under the same
            // path. CDiagView answers those two hints by dropping the old flows and then building
            // the new ones.
            Announce(NOTIFY_OPERATION, HINT_REMOVED, path);
            Announce(NOTIFY_OPERATION, HINT_ADDED, path);
        }
    } else {
        if (!doc->ConfirmCustomCodeLoss(path)) {
            OnCustomCodeKept(row);
            return 0;
        }
        // Choosing the current type again gives a custom or hand-edited rule a fresh start before
        // editing: a copy rule is regenerated by the document, others lose their code and are
        // marked generated. The old code is kept aside in case the edit does not go through.
        if (dynamic_cast<COperationCustom*>(rule) || !rule->m_bGenerated) {
            const wxString kept = rule->m_strCode;
            if (dynamic_cast<COperationCopy*>(rule)) {
                doc->RegenerateOperationWithPrompt(rule, true, false, false, false);
            } else {
                rule->m_strCode.clear();
                rule->m_bGenerated = true;
            }
            done = doc->EditOperation(path, openCode);
            if (!done) {
                // The rule is looked up again instead of relying on the pointer taken before
                // EditOperation. The kept code goes back with the generated mark off.
                if (COperationBase* same = doc->Indexes().FindOperation(path)) {
                    same->m_strCode = kept;
                    same->m_bGenerated = false;
                }
            }
        } else {
            done = doc->EditOperation(path, openCode);
        }
        if (done)
            Announce(NOTIFY_OPERATION, HINT_CHANGED, path);
    }
    if (done) {
        UpdateRow(row);
        if (openCode)
            doc->OpenOperationCodeFrameByPath(path);
    }
    return done ? 1 : 0;
}

bool CBusObjWnd::EditRuleAt(int row, int col) {
    CKorvathDoc* doc = OpenDoc();
    if (!doc || col != COL_RULE || !IsValidRow(row))
        return false;
    const wxString path = GetRowLabel(row);
    if (path.empty() || !doc->Indexes().HasOperation(path))
        return false;
    bool openCode = false;
    if (!doc->EditOperation(path, openCode))
        return false;
    Announce(NOTIFY_OPERATION, HINT_CHANGED, path);
    UpdateRow(row);
    if (openCode)
        doc->OpenOperationCodeFrameByPath(path);
    return true;
}

// Makes sure that the row has a rule: an existing one of whatever type is left as it is and
// reported as success. A new one passes to the document with the move into AddOperation; on a
// return before that, the unique_ptr frees it.
bool CBusObjWnd::MakeCustomRule(int row) {
    CKorvathDoc* doc = OpenDoc();
    const wxString path = GetRowLabel(row);
    if (!doc || path.empty())
        return false;
    if (doc->Indexes().HasOperation(path))
        return true;
    auto rule = std::make_unique<COperationCustom>();
    doc->InitNewOperation(rule.get());
    if (!doc->ResolveAttrPath(path, rule->m_dest))
        return false;
    if (!doc->AddOperation(std::move(rule)))
        return false;
    Announce(NOTIFY_OPERATION, HINT_ADDED, path);
    UpdateRow(row);
    return true;
}

// The comment is stored in the rule itself, so text typed in a row without a rule is not kept.
void CBusObjWnd::StoreComment(int row) {
    CKorvathDoc* doc = OpenDoc();
    const wxString path = GetRowLabel(row);
    COperationBase* rule = doc && !path.empty() ? doc->Indexes().FindOperation(path) : nullptr;
    if (!rule)
        return;
    rule->m_strComment = GetCellText(row, COL_COMMENT);
    Announce(NOTIFY_OPERATION, HINT_CHANGED, rule->m_dest.m_strPath);
}

bool CBusObjWnd::DeleteFromRuleCells(int row, int col, std::initializer_list<int> textColumns) {
    if (!IsValidRow(row))
        return false;
    if (col != COL_RULE) {
        const bool text = std::find(textColumns.begin(), textColumns.end(), col) != textColumns.end();
        return text && DeleteInEditedCell(row, col);
    }
    CKorvathDoc* doc = OpenDoc();
    const wxString path = GetRowLabel(row);
    // The tests run from left to right, so DeleteRule, which asks the user, is reached only for a
    // row that has a rule.
    if (!doc || path.empty() || !doc->Indexes().HasOperation(path) || !m_view->DeleteRule(path))
        return false;
    UpdateRow(row);
    return true;
}
