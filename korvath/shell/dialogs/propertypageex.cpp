#include "propertypageex.h"

#include "propertysheetex.h"

CPropertyPageEx::CPropertyPageEx(wxWindow* book, const wxString& caption)
    : wxPanel(book, wxID_ANY), m_strCaption(caption) {}

void CPropertyPageEx::SetModified(bool changed) {
    m_bModified = changed;
    if (CPropertySheetEx* sheet = Sheet())
        sheet->UpdateApplyButton();
}

CPropertySheetEx* CPropertyPageEx::Sheet() const {
    return dynamic_cast<CPropertySheetEx*>(wxGetTopLevelParent(const_cast<CPropertyPageEx*>(this)));
}
