// The menu walk: Korvath on the demo repository as a user touches it. In each state the walk
// opens every menu of the menu bar and the context menus of the views on each tab, and of a code
// window opened as a user opens one, through the display's input; it reads every item as shown
// and compares it with what the commands' update rules allow. A toolkit assertion on the way
// fails the walk (the window-test main).
#include <wx/clipbrd.h>
#include <wx/grid.h>
#include <wx/treectrl.h>

#include "busobjtreeview.h"
#include "diagbusobjwnd.h"
#include "diagview.h"
#include "frmcode.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "shelltest.h"
#include "tableboview.h"
#include "tablegrid.h"
#include "tableview.h"
#include "testdestgrid.h"
#include "testdestview.h"
#include "testsrcgrid.h"
#include "testsrcview.h"
#include "verbview.h"
#include "vwcode.h"
#include "vwcomment.h"

using namespace vostrel::test;

namespace {

// What an item shows in each state of a walk, one character per state in the walk's order: '1'
// enabled, '0' disabled (a check mark of a disabled item is not looked at), 'c' a check item
// enabled and checked, 'u' a check item enabled and not checked. The path is the menu's title
// and the labels down to the item ("File/Open/From Server...").
struct SRow {
    const char* path;
    const char* shown;
};

// The code of an item as shown.
char ShownCode(const SShownItem& item) {
    if (!item.enabled)
        return '0';
    if (!item.checkable)
        return '1';
    return item.checked ? 'c' : 'u';
}

// The items of `menu` that carry a command (not separators, not submenus) under their paths.
void Flatten(const ShownMenu& menu, const wxString& prefix,
             std::vector<std::pair<wxString, char>>& items) {
    for (const SShownItem& item : menu) {
        if (item.separator)
            continue;
        const wxString path = prefix.empty() ? item.label : prefix + "/" + item.label;
        if (item.submenu)
            Flatten(item.items, path, items);
        else
            items.emplace_back(path, ShownCode(item));
    }
}

// Compares what was shown with column `state` of `table`: every item shown is in the table with
// the state it shows there, and every item of the table was shown.
void ExpectShown(const std::vector<std::pair<wxString, char>>& shown,
                 const std::vector<SRow>& table, size_t state, const wxString& where) {
    for (const auto& [path, code] : shown) {
        auto row = std::find_if(table.begin(), table.end(),
                                [&](const SRow& r) { return path == r.path; });
        if (row == table.end()) {
            ADD_FAILURE() << where << ": \"" << path << "\" is shown but not in the table";
            continue;
        }
        EXPECT_EQ(code, row->shown[state]) << where << ": " << path;
    }
    for (const SRow& row : table)
        if (std::none_of(shown.begin(), shown.end(), [&](const auto& s) { return s.first == row.path; }))
            ADD_FAILURE() << where << ": \"" << row.path << "\" is not shown";
}

void ExpectMenuBar(wxFrame& frame, const std::vector<SRow>& table, size_t state,
                   const wxString& where) {
    std::vector<std::pair<wxString, char>> shown;
    for (const auto& [title, menu] : ReadMenuBar(frame))
        Flatten(menu, title, shown);
    ExpectShown(shown, table, state, where);
}

// Right-clicks `at` of `window` and compares the menu that opens with `table`'s one column.
void ExpectContextMenu(wxWindow& window, const wxPoint& at, const std::vector<SRow>& table,
                       const wxString& where) {
    const ShownMenu menu = ReadContextMenu(window, at);
    ASSERT_FALSE(menu.empty()) << where << ": the right click opened no menu";
    std::vector<std::pair<wxString, char>> shown;
    Flatten(menu, wxString(), shown);
    ExpectShown(shown, table, 0, where);
}

// The middle of a cell of a grid (0-based row and column) in its grid window's coordinates.
wxPoint CellMiddle(wxGrid& grid, int row, int col) {
    const wxRect cell = grid.CellToRect(row, col);
    return grid.CalcScrolledPosition(cell.GetPosition() + cell.GetSize() / 2);
}

// A demo map with a source (Cust) and a destination business object (Label) and four rules.
const char kDemoMap[] = "CustomerAddressLabel";

class CMenuWalk : public CShellTest {
protected:
    // Starts on the demo repository and opens the demo map from the File menu.
    void StartWithDemoMap() {
        StartOnDemo();
        frame = app->GetMainFrame();
        AnswerPicker(kDemoMap);
        ChooseMenuItem(*frame, "File/Open/From Server...");
        ASSERT_TRUE(app->GetDocument()->m_bMapOpen);
    }
    void ChooseTab(int tab) {
        ClickTab(*frame->GetTabWindow(), tab);
        ASSERT_EQ(frame->GetActiveTab(), tab);
    }

    CMainFrame* frame = nullptr;
};

}  // namespace

TEST_F(CMenuWalk, TheMainWindowsMenusFollowTheMapTheTabAndTheConnection) {
    // The states in the order the walk reaches them: connected without a map; the demo map on
    // each tab, chosen by a click on the tab; on the Table tab after Server > Disconnect.
    const char* const states[] = {"no map", "Table", "Diagram", "Verbs", "Messages", "Test",
                                  "disconnected"};
    const std::vector<SRow> table = {
        {"File/New...", "1111111"},
        {"File/Open/From Server...", "1111110"},
        {"File/Open/From File...", "1111111"},
        {"File/Close", "0111111"},
        {"File/Save/To Server", "0111110"},
        {"File/Save/To File", "0111111"},
        {"File/Save As/To Server...", "0111110"},
        {"File/Save As/To File...", "0111111"},
        {"File/Delete...", "1111110"},
        {"File/Validate Map", "0111110"},
        {"File/Compile", "0111110"},
        {"File/Compile with Submap(s)", "0111110"},
        {"File/Compile All...", "1111110"},
        {"File/Regenerate Code", "0111110"},
        {"File/Create Map Document...", "1111110"},
        {"File/View Map Document...", "1111111"},
        {"File/Print Setup...", "0111111"},
        {"File/Print Preview", "0111111"},
        {"File/Print...", "0111111"},
        {"File/Exit", "1111111"},
        // The rule table's Cut and Paste in its Exec. Order column, where its cursor starts; the
        // diagram's Select All and Delete; the Messages editor's Delete; the test source pane's
        // Copy of its current row.
        {"Edit/Cut", "0100001"},
        {"Edit/Copy", "0000010"},
        {"Edit/Paste", "0100001"},
        {"Edit/Paste As Input Object", "0000000"},
        {"Edit/Paste As Output Object", "0000000"},
        {"Edit/Delete Current Selection", "0110101"},
        {"Edit/Select All", "0010000"},
        {"Edit/Insert Row", "0100001"},
        {"Edit/Add Business Object...", "0111111"},
        {"Edit/Delete Business Object...", "0111111"},
        {"Edit/Find...", "uuuuuuu"},
        {"Edit/Map Properties...", "0111111"},
        {"View/Business Objects Pane", "ccccccc"},
        // The diagram's filters on its tab, All Attributes chosen.
        {"View/Diagram/All Attributes", "00c0000"},
        {"View/Diagram/Linked Attributes", "00u0000"},
        {"View/Diagram/Unlinked Attributes", "00u0000"},
        {"View/Server Pane", "ccccccc"},
        {"View/Clear Output", "1111111"},
        {"View/Output Window", "ucccccc"},
        {"View/Toolbars/Standard", "ccccccc"},
        {"View/Toolbars/Designer", "ccccccc"},
        {"View/Toolbars/Programs", "ccccccc"},
        {"View/Toolbars/Customize...", "1111111"},
        {"View/Status Bar", "ccccccc"},
        {"View/Preferences...", "1111111"},
        {"Server/Connect...", "0000001"},
        {"Server/Disconnect", "1111110"},
        {"Server/Refresh", "1111110"},
        // Run Test on the Test tab only; no run, so no Continue and Step Over; the rule table's
        // current rule takes a breakpoint; no breakpoint to clear.
        {"Debug/Run Test", "0000010"},
        {"Debug/Continue", "0000000"},
        {"Debug/Step Over", "0000000"},
        {"Debug/Toggle Breakpoint", "0100001"},
        {"Debug/Breakpoints...", "0111111"},
        {"Debug/Clear All Breakpoints", "0000000"},
        {"Tools/Vostrel Helmdeck", "1111111"},
        {"Tools/Flowloom", "1111111"},
        {"Tools/Korvath", "1111111"},
        {"Tools/Shapeforge", "1111111"},
        {"Tools/Tesselin", "1111111"},
        {"Help/Help Topics", "1111111"},
        {"Help/Documentation", "0000000"},
        {"Help/About Korvath...", "1111111"},
    };

    StartOnDemo();
    frame = app->GetMainFrame();
    ExpectMenuBar(*frame, table, 0, states[0]);
    AnswerPicker(kDemoMap);
    ChooseMenuItem(*frame, "File/Open/From Server...");
    ASSERT_TRUE(app->GetDocument()->m_bMapOpen);
    for (int tab : {TAB_TABLE, TAB_DIAGRAM, TAB_VERBS, TAB_MESSAGES, TAB_TEST}) {
        ChooseTab(tab);
        ExpectMenuBar(*frame, table, 1 + tab, states[1 + tab]);
    }
    ChooseTab(TAB_TABLE);
    ChooseMenuItem(*frame, "Server/Disconnect");
    ASSERT_FALSE(app->IsConnected());
    ExpectMenuBar(*frame, table, 6, states[6]);
}

TEST_F(CMenuWalk, TheViewsContextMenusOnEveryTab) {
    StartWithDemoMap();
    CKorvathDoc* doc = app->GetDocument();

    // Table: a rule row, a business object of the lower table and its empty part.
    ChooseTab(TAB_TABLE);
    wxGrid* rules = frame->GetTableView()->GetGrid();
    ExpectContextMenu(*rules->GetGridWindow(), CellMiddle(*rules, 0, 1), {{"Insert Row", "1"}},
                      "a rule row");
    wxGrid* busObjs = frame->GetTableBoView()->GetGrid();
    ExpectContextMenu(*busObjs->GetGridWindow(), CellMiddle(*busObjs, 0, 0),
                      {{"Delete Cust", "1"}}, "a business object of the table");
    const wxSize tableSize = busObjs->GetGridWindow()->GetClientSize();
    ExpectContextMenu(*busObjs->GetGridWindow(), wxPoint(tableSize.x - 5, tableSize.y - 5),
                      {{"Add Business Object...", "1"}, {"Delete Business Object...", "1"}},
                      "the business-object table below its rows");

    // Diagram: a business-object window's caption, the empty canvas below the windows (nothing on
    // the clipboard to paste), the Server Pane's business objects and its server item.
    ChooseTab(TAB_DIAGRAM);
    CDiagView* diagram = frame->GetDiagView();
    ASSERT_NE(diagram, nullptr);
    CDiagBusObjWnd* cust = diagram->FindBusObjWnd("Cust");
    ASSERT_NE(cust, nullptr);
    ExpectContextMenu(*cust->GetWindow(), wxPoint(30, 8), {{"Delete", "1"}, {"Properties...", "1"}},
                      "a business-object window's caption");
    wxWindow* canvas = diagram->GetCanvas();
    ExpectContextMenu(*canvas, wxPoint(20, canvas->GetClientSize().y * 2 / 3),
                      {{"Add Business Object...", "1"},
                       {"Delete", "1"},
                       {"Select All", "1"},
                       {"Paste As Input Object", "0"},
                       {"Paste As Output Object", "0"},
                       {"Map Properties...", "1"}},
                      "the empty diagram");
    wxTreeCtrl* tree = frame->GetBusObjTreeView()->GetTree();
    wxTreeItemIdValue cookie;
    const wxTreeItemId busObj = tree->GetFirstChild(tree->GetRootItem(), cookie);
    ASSERT_TRUE(busObj.IsOk());
    for (const auto& [item, copy] : {std::pair{busObj, "1"}, std::pair{tree->GetRootItem(), "0"}}) {
        wxRect rect;
        ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
        ExpectContextMenu(*tree, rect.GetPosition() + rect.GetSize() / 2,
                          {{"Copy", copy}, {"Refresh All", "1"}},
                          "the Server Pane's " + tree->GetItemText(item));
    }

    // Verbs: the row of a destination business object, which expands.
    ChooseTab(TAB_VERBS);
    wxGrid* verbs = frame->GetVerbView()->GetGrid();
    ExpectContextMenu(*verbs->GetGridWindow(), CellMiddle(*verbs, 0, 0),
                      {{"Expand", "1"}, {"Collapse", "0"}}, "a row of the verb grid");

    // Test: the source and the destination business object of each pane.
    ChooseTab(TAB_TEST);
    wxGrid* source = frame->GetTestSrcView()->GetGrid();
    ExpectContextMenu(*source->GetGridWindow(), CellMiddle(*source, 0, 0),
                      {{"Reset", "1"},
                       {"Load From...", "1"},
                       {"Save To...", "1"},
                       {"Expand", "1"},
                       {"Collapse", "0"}},
                      "the test's source business object");
    wxGrid* dest = frame->GetTestDestView()->GetGrid();
    ExpectContextMenu(*dest->GetGridWindow(), CellMiddle(*dest, 0, 0),
                      {{"Expand", "1"}, {"Collapse", "0"}},
                      "the test's destination business object before a run");
    EXPECT_FALSE(doc->IsModified()) << "reading menus changes nothing";
}

TEST_F(CMenuWalk, ACodeWindowsMenusFollowItsPanesAndTheClipboard) {
    StartWithDemoMap();
    // Nothing that a pane can paste is on the clipboard.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxCustomDataObject(wxDataFormat("application/x-korvath-none")));
    wxTheClipboard->Close();

    // The verb code of the destination opens by a double click on its Verb cell.
    ChooseTab(TAB_VERBS);
    wxGrid* verbs = frame->GetVerbView()->GetGrid();
    DoubleClick(*verbs->GetGridWindow(), CellMiddle(*verbs, 0, CVerbView::COL_VERB - 1));
    auto* code = dynamic_cast<CFrmCode*>(app->GetDocument()->CodeFrames().FindBusObjFrame("Label"));
    ASSERT_NE(code, nullptr);
    WaitUntil([&] { return code->IsShownOnScreen() && code->GetCodeView()->HasFocus(); });

    // The states in the walk's order: just opened on the entry's code; code typed; Edit > Select
    // All; Edit > Copy; the comment pane made active by a right click.
    const char* const states[] = {"opened", "typed", "selected", "copied", "comment"};
    const std::vector<SRow> table = {
        {"File/Save", "01111"},
        {"File/Print Setup...", "11111"},
        {"File/Print Preview", "11111"},
        {"File/Print...", "11111"},
        {"File/Close", "11111"},
        {"Edit/Undo", "01110"},
        {"Edit/Cut", "00110"},
        {"Edit/Copy", "00110"},
        {"Edit/Paste", "00011"},
        {"Edit/Select All", "11111"},
        {"Edit/Find...", "11111"},
        {"Edit/Replace...", "11111"},
        {"Edit/Goto Line ...", "11111"},
        {"Format/Font...", "11111"},
        {"Format/Tab Size...", "11111"},
        {"Format/Refresh", "11111"},
    };
    ExpectMenuBar(*code, table, 0, states[0]);
    TypeText("x = 1;");
    ExpectMenuBar(*code, table, 1, states[1]);
    ChooseMenuItem(*code, "Edit/Select All");
    ExpectMenuBar(*code, table, 2, states[2]);
    ChooseMenuItem(*code, "Edit/Copy");
    ExpectMenuBar(*code, table, 3, states[3]);
    wxString copied;
    if (wxTheClipboard->Open()) {
        wxTextDataObject text;
        wxTheClipboard->GetData(text);
        copied = text.GetText();
        wxTheClipboard->Close();
    }
    EXPECT_TRUE(copied.StartsWith("x = 1;")) << copied;
    EXPECT_EQ(copied, code->GetCodeView()->GetText());

    // The code pane's context menu, over its selected text.
    ExpectContextMenu(*code->GetCodeView(), wxPoint(5, 8),
                      {{"Cut", "1"},
                       {"Copy", "1"},
                       {"Paste", "1"},
                       {"Select All", "1"},
                       {"Expression Builder...", "1"},
                       {"Check for Unmatched Delimiters", "1"},
                       {"Compile Node", "1"},
                       {"Goto Line ...", "1"},
                       {"Refresh (F5)", "1"}},
                      "the code pane");
    // The comment pane's, which leaves it the active pane.
    ExpectContextMenu(*code->GetCommentView(), wxPoint(10, 8),
                      {{"Cut", "0"}, {"Copy", "0"}, {"Paste", "1"}, {"Select All", "1"}},
                      "the comment pane");
    ExpectMenuBar(*code, table, 4, states[4]);
}
