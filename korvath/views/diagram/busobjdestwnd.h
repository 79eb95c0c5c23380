#pragma once
// CBusObjDestWnd: the business-object window of a destination business object (CBusObjOut).
// Beside each attribute it shows the attribute's rule: its kind in the Rule cell (a tree combo
// whose drop-down picks or changes the kind; the rule bitmap or a double-click opens its dialog),
// its comment in the Comment cell, its breakpoint as an underline. Typing a comment on an
// attribute without a rule makes a Custom rule. Attributes that cannot be mapped (ObjectEventId)
// are grey and read-only. Every change goes through the document and is announced to the other
// views through the diagram view. Owned as every CBusObjWnd; UI thread only.

#include "busobjwnd.h"

class CBusObjDestWnd : public CBusObjWnd {
public:
    CBusObjDestWnd(CBusObjBase* obj, CDiagView* view) : CBusObjWnd(obj, view, BADGE_DEST) {}

    // The base's set-up, then the Attribute, Type, Rule and Comment columns.
    void Initialize() override;
    // Refreshes the row's Rule and Comment cells from its rule.
    bool UpdateRow(int row) override;
    // Rule column: deletes the rule after its question. Comment column: Delete in the edited
    // text. False otherwise or when nothing was deleted.
    bool DeleteRule(int row, int col) override;
    // Sets or clears the breakpoint of the row's rule and announces it; nothing without a rule.
    void ToggleBreakpoint(int row) override;
    void OnDebugToggleBreakpoint() override;
    bool CanToggleBreakpointHere() const override;
    bool IsDropTarget() const override { return true; }
    bool AcceptsDropOn(int row) const override;

protected:
    void ResetColumnWidths() override { SetColumnWidths({30, 20, 30, 20}); }
    std::set<int> EnabledRuleItems(const wxString& path, const COperationBase* rule) override;
    bool OffersSubmap() const override { return true; }
    bool OnStartEditing(int row, int col) override;
    void OnEndEditing(int row, int col) override;
};
