#pragma once
// CBusObjTmpWnd: the business-object window of a temporary business object (CBusObjTmp), the
// map's variables: one row per attribute record, sorted by id, whose name and type (float, int or
// String) the user edits in place, and each attribute's rule and comment as in the destination
// window (without submaps). Renaming or retyping an attribute that rules use asks first (strings
// 795, 861, 863) and deletes or fixes those rules; a duplicate name (862) or an invalid one is
// refused and the row shows the record again. Drags start on the row-header cell. Owned as every
// CBusObjWnd; UI thread only.

#include "busobjwnd.h"

class CBusObjTmp;
struct CTmpAttr;

class CBusObjTmpWnd : public CBusObjWnd {
public:
    // The width of the row-header column.
    static constexpr int RowHeaderWidth = 25;

    CBusObjTmpWnd(CBusObjBase* obj, CDiagView* view) : CBusObjWnd(obj, view, BADGE_TEMP) {}

    // The base's set-up, then the Attribute, Type, Rule and Comment columns and the row headers.
    void Initialize() override;
    // Refreshes the row from its attribute record and the rule of its path; nothing for a row
    // without a record.
    bool UpdateRow(int row) override;
    // Rule column: deletes the rule after its question; Attribute, Type and Comment: Delete in
    // the edited text.
    bool DeleteRule(int row, int col) override;
    // No attribute of the object has the name, compared case-blind (the row's own counts too).
    bool IsAttrNameFree(const wxString& name) const;
    // A name an attribute may carry (CTmpAttrEdit::ValidateName).
    static bool IsValidAttrName(const wxString& name);
    bool IsDragHit(int row, int col) const override;
    bool IsDropTarget() const override { return true; }

protected:
    void ResetColumnWidths() override { SetColumnWidths({30, 20, 30, 20}); }
    std::set<int> EnabledRuleItems(const wxString& path, const COperationBase* rule) override;
    bool OffersSubmap() const override { return false; }
    void OnCustomCodeKept(int row) override { UpdateRow(row); }
    bool OnStartEditing(int row, int col) override;
    void OnEndEditing(int row, int col) override;

private:
    CBusObjTmp* Tmp() const;
    // The attribute record of a row; null when none.
    CTmpAttr* AttrOf(int row) const;
    // The new name typed into a row: refused (the row refreshed) or stored.
    void Rename(int row, CTmpAttr& attr, const wxString& name);
    void Retype(int row, CTmpAttr& attr, const wxString& type);
};
