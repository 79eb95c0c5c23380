#pragma once
// CBusObjSrcWnd: the business-object window of a source business object (CBusObjIn): its
// attributes and their types, read-only, as a tree. Drags of source attributes start here; it
// takes no drops, deletes nothing and has no breakpoints. Owned as every CBusObjWnd; UI thread
// only.

#include "busobjwnd.h"

class CBusObjSrcWnd : public CBusObjWnd {
public:
    CBusObjSrcWnd(CBusObjBase* obj, CDiagView* view) : CBusObjWnd(obj, view, BADGE_SOURCE) {}

    // The base's set-up, then the Attribute and Type columns.
    void Initialize() override;

protected:
    void ResetColumnWidths() override { SetColumnWidths({70, 30}); }
    std::set<int> EnabledRuleItems(const wxString&, const COperationBase*) override { return {}; }
    bool OffersSubmap() const override { return false; }
};
