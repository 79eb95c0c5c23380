#pragma once
// CPSOption: the Preferences sheet, with the pages "General" (CPPOptionGeneral), "Code Editor"
// (CPPOptionCode) and "Key Mapping" (CPPOptKeyMap) over the running application's preferences.
// Apply and OK store each shown page's values in the application at once, and what shows in the
// open map follows; the settings file gets them when the main window closes. Lives on the caller's
// stack for one DoModal; UI thread only, while the application object runs.

#include "propertysheetex.h"

class CPPOptionCode;
class CPPOptionGeneral;
class CPPOptKeyMap;

class CPSOption : public CPropertySheetEx {
public:
    enum { PAGE_GENERAL = 0, PAGE_CODE = 1, PAGE_KEYMAP = 2 };

    // The caption as text or as an id of the shell's string table; `firstPage` is shown first.
    CPSOption(const wxString& caption, wxWindow* parent, int firstPage = PAGE_GENERAL);
    CPSOption(int captionId, wxWindow* parent, int firstPage = PAGE_GENERAL);

    CPPOptionGeneral* m_pageGeneral = nullptr;
    CPPOptionCode* m_pageCode = nullptr;
    CPPOptKeyMap* m_pageKeyMap = nullptr;
};
