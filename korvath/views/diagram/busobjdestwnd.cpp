/*
 * Fills and edits the rows of a window whose attributes can each carry a rule. The base lays out
 * the rows and calls UpdateRow for them; a row's label is its attribute path, which also serves as
 * the key to the rule, its comment and its breakpoint. An edit passes OnStartEditing before the
 * editor opens and OnEndEditing once the cell has changed.
 */
#include "busobjdestwnd.h"

#include "korvathdoc.h"
#include "maputils.h"
#include "rulechoices.h"

void CBusObjDestWnd::Initialize() {
    CBusObjWnd::Initialize();
    SetColumns({"Attribute", "Type", "Rule", "Comment"});
    ResetColumnWidths();
}

bool CBusObjDestWnd::UpdateRow(int row) {
    if (!IsValidRow(row))
        return false;
    const wxString path = GetRowLabel(row);
    if (!IsMappableAttr(path)) {
        BlankRuleCells(row);
        return true;
    }
    FillRuleCells(row, path, true);
    return true;
}

std::set<int> CBusObjDestWnd::EnabledRuleItems(const wxString& path, const COperationBase* rule) {
    CKorvathDoc* doc = OpenDoc();
    COperationBase::BOAttrPath dest;
    const bool destTyped = doc && doc->ResolveAttrPath(path, dest) && dest.m_bIsBO;
    // A destination that does not resolve, or no open map, counts as untyped and so is offered 508
    // as well as 506.
    if (!rule)
        return destTyped ? std::set<int>{506} : std::set<int>{508, 506};
    std::vector<bool> sourcesTyped;
    for (const auto& source : rule->m_sources) {
        COperationBase::BOAttrPath resolved;
        // An unresolved source still gets an entry, as false, so the list stays in step with
        // m_sources.
        sourcesTyped.push_back(doc && doc->ResolveAttrPath(source.m_strPath, resolved) &&
                               resolved.m_bIsBO);
    }
    return EnabledRuleChoices(true, destTyped, sourcesTyped);
}

bool CBusObjDestWnd::AcceptsDropOn(int row) const {
    return CBusObjWnd::AcceptsDropOn(row) && IsMappableAttr(GetRowLabel(row));
}

bool CBusObjDestWnd::OnStartEditing(int row, int col) {
    if (!IsValidRow(row) || col == COL_ATTRIBUTE || col == COL_TYPE)
        return false;
    // The comment is stored in a rule, so one must exist before the editor opens; if none can be
    // made, the edit is refused.
    if (col == COL_COMMENT && !MakeCustomRule(row))
        return false;
    return !IsCellReadOnlyStyle(row, col);
}

void CBusObjDestWnd::OnEndEditing(int row, int col) {
    if (IsValidRow(row) && col == COL_COMMENT)
        StoreComment(row);
}

bool CBusObjDestWnd::DeleteRule(int row, int col) {
    return DeleteFromRuleCells(row, col, {COL_COMMENT});
}

void CBusObjDestWnd::ToggleBreakpoint(int row) {
    CKorvathDoc* doc = OpenDoc();
    const wxString path = IsValidRow(row) ? GetRowLabel(row) : wxString();
    if (!doc || path.empty() || !doc->Indexes().HasOperation(path))
        return;
    // The other views are told only when the document accepted the change; the row is refreshed
    // either way.
    if (doc->HasBreakpoint(path)) {
        if (doc->ClearBreakpointAt(path))
            Announce(NOTIFY_BREAKPOINT, HINT_BREAKPOINT_CLEARED, path);
    } else if (doc->SetBreakpointAt(path)) {
        Announce(NOTIFY_BREAKPOINT, HINT_BREAKPOINT_SET, path);
    }
    UpdateRow(row);
}

void CBusObjDestWnd::OnDebugToggleBreakpoint() {
    int row, col;
    if (GetCurrentCell(row, col))
        ToggleBreakpoint(row);
}

bool CBusObjDestWnd::CanToggleBreakpointHere() const {
    CKorvathDoc* doc = OpenDoc();
    int row, col;
    return doc && GetCurrentCell(row, col) && doc->Indexes().HasOperation(GetRowLabel(row));
}
