#pragma once
// The fixture of the window tests that work in one of the program's map tabs: the application
// logged on to the demo repository, a demo map opened from the File menu, and the tab chosen as
// the user chooses it.

#include <wx/notebook.h>

#include "korvathdoc.h"
#include "mainframe.h"
#include "shelltest.h"

class CDemoTabTest : public CShellTest {
protected:
    // Opens the map through File > Open > From Server and its map picker, then clicks the tab
    // (TAB_TABLE ...).
    void OpenMapInTab(const wxString& map, int tab) {
        StartOnDemo();
        AnswerPicker(map);
        Choose("File/Open/From Server...");
        doc = app->GetDocument();
        ASSERT_TRUE(doc->m_bMapOpen) << map;
        vostrel::test::ClickTab(*app->GetMainFrame()->GetTabWindow(), tab);
    }

    CKorvathDoc* doc = nullptr;
};
