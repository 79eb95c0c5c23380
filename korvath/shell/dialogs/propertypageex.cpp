/*
 * Gives a page its window and its changed mark, and reports each change of the mark to the sheet
 * it finds through the window tree.
 */
#include "propertypageex.h"

#include "propertysheetex.h"

CPropertyPageEx::CPropertyPageEx(wxWindow* book, const wxString& caption)
    : wxPanel(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption),
      m_strCaption(caption) {}

bool CPropertyPageEx::Create(wxWindow* book, const wxString& caption, wxWindowID id) {
    m_strCaption = caption;
    // Makes Activated skip OnInitDialog for a two-step page and lets Apply include it from the
    // start.
    m_bInitialized = true;
    return wxPanel::Create(book, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption);
}

void CPropertyPageEx::SetModified(bool changed) {
    m_bModified = changed;
    if (CPropertySheetEx* sheet = Sheet())
        sheet->UpdateApplyButton();
}

CPropertySheetEx* CPropertyPageEx::Sheet() const {
    return dynamic_cast<CPropertySheetEx*>(wxGetTopLevelParent(const_cast<CPropertyPageEx*>(this)));
}
