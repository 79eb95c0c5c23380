#pragma once
// CPSAddBusObj: the business-object sheet. The add form ("Add business object") holds the
// business-object list page, then the temporary-object page; their buttons act on the open map at
// once, so the sheet has no OK, only "&Done". While not connected only the temporary-object page is
// there. The edit form ("Edit Business Object") holds the temporary-object page loaded with one
// temporary object and writes it back on OK. DoModal's result means nothing to callers. Lives on
// its caller's stack for one DoModal; UI thread only.

#include "propertysheetex.h"

class CBusObjTmp;
class CPPBusObj;
class CPPTmpBo;

class CPSAddBusObj : public CPropertySheetEx {
public:
    // `add` true for the add form; `tmp` the object of the edit form (null in the add form).
    CPSAddBusObj(wxWindow* parent, bool add, CBusObjTmp* tmp);

    // The list page: null in the edit form and while not connected.
    CPPBusObj* BusObjPage() const { return m_pBusObjPage; }
    CPPTmpBo* TmpPage() const { return m_pTmpPage; }

private:
    CPPBusObj* m_pBusObjPage = nullptr;
    CPPTmpBo* m_pTmpPage = nullptr;
};
