/*
 * Builds the Preferences sheet from three pages that are filled when first shown.
 */
#include "psoption.h"

#include <wx/bookctrl.h>

#include "ppoptioncode.h"
#include "ppoptiongeneral.h"
#include "ppoptkeymap.h"
#include "shellstrings.h"

CPSOption::CPSOption(const wxString& caption, wxWindow* parent, int firstPage)
    : CPropertySheetEx(parent, caption, firstPage, BUTTONS_APPLY) {
    m_pageGeneral = new CPPOptionGeneral(GetBookCtrl());
    m_pageCode = new CPPOptionCode(GetBookCtrl());
    m_pageKeyMap = new CPPOptKeyMap(GetBookCtrl());
    // The order of these calls gives the pages the indexes 0, 1 and 2 that PAGE_GENERAL, PAGE_CODE
    // and PAGE_KEYMAP name.
    AddPage(m_pageGeneral);
    AddPage(m_pageCode);
    AddPage(m_pageKeyMap);
}

CPSOption::CPSOption(int captionId, wxWindow* parent, int firstPage)
    : CPSOption(ShellString(captionId), parent, firstPage) {}
