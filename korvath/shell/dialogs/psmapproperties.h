#pragma once
// CPSMapProperties: the Map Properties sheet over the open map: the General page always, the
// Business Objects page when asked for (shown first when a business object is named). OK first
// lets each page refuse what it cannot take (levels out of range, unusable instance names), the
// refusing page staying in front, then lets the General page and the Business Objects page apply
// their changes to the document in that order. There is no Apply button; Cancel changes nothing.
// Lives on the caller's stack for one DoModal; UI thread only.

#include "propertysheetex.h"

class CPPBusObjProp;
class CPPGeneralProp;

class CPSMapProperties : public CPropertySheetEx {
public:
    // `selectName` non-empty selects that business object and shows its page first.
    CPSMapProperties(wxWindow* parent, bool busObjPage, const wxString& selectName);

    CPPGeneralProp* General() const { return m_general; }
    // Null without the Business Objects page.
    CPPBusObjProp* BusObjs() const { return m_busObjs; }

private:
    CPPGeneralProp* m_general = nullptr;
    CPPBusObjProp* m_busObjs = nullptr;
};
