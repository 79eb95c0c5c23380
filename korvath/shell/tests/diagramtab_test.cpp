// The Diagram tab of the real main frame: a demo map opened from the File menu puts the diagram
// view in the tab's pane, among the document's views, and closing the map takes it out again; the
// menus' and the toolbar's commands reach the view once its tab is chosen, and what the Server
// Pane's drag carries is taken by the diagram's drop target, the dragged item shown at the
// pointer meanwhile; rules deleted there leave the rule table without a rule of its own making.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <kitbag.h>

#include "busobjtreeview.h"
#include "busobjwnd.h"
#include "busobjwndframe.h"
#include "diagbusobjwnd.h"
#include "diagview.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathstrings.h"
#include "mainframe.h"
#include "picturelook.h"
#include "ppbusobjprop.h"
#include "pptmpbo.h"
#include "psaddbusobj.h"
#include "psmapproperties.h"
#include "maputils.h"
#include "shelltest.h"
#include "tablegrid.h"
#include "tableview.h"
#include "waitpainted.h"
#include "zmsplitter.h"

using namespace vostrel::test;

namespace {

// A demo map with two business objects and four rules, one of them with two sources.
const char kDemoMap[] = "CustomerAddressLabel";

int DiagViewCount(CKorvathDoc* doc) {
    const wxList& views = doc->GetViews();
    return static_cast<int>(std::count_if(views.begin(), views.end(), [](wxObject* v) {
        return dynamic_cast<CDiagView*>(v) != nullptr;
    }));
}

class CDiagramTabTest : public CShellTest {
protected:
    // Opens the demo map through File > Open > From Server and its map picker.
    void OpenFromMenu() {
        AnswerPicker(kDemoMap);
        Choose("File/Open/From Server...");
    }
    void ChooseTab(int tab) { ClickTab(*app->GetMainFrame()->GetTabWindow(), tab); }
};

}  // namespace

TEST_F(CDiagramTabTest, HoldsTheViewWhileAMapIsOpen) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    CZmSplitter* splitter = frame->GetDiagramSplitter();
    wxWindow* empty = splitter->GetPane(1);
    EXPECT_EQ(frame->GetDiagView(), nullptr);
    EXPECT_EQ(DiagViewCount(doc), 0);

    // Twice, so that a second map gets a view of its own as the first did.
    for (int round = 0; round < 2; ++round) {
        OpenFromMenu();
        ASSERT_TRUE(doc->m_bMapOpen) << round;
        CDiagView* view = frame->GetDiagView();
        ASSERT_NE(view, nullptr) << round;
        EXPECT_EQ(splitter->GetPane(1), view->GetCanvas());
        EXPECT_EQ(splitter->GetWindow2(), view->GetCanvas());
        EXPECT_FALSE(empty->IsShown());
        EXPECT_TRUE(IsViewOf(doc, view));
        EXPECT_EQ(DiagViewCount(doc), 1);
        // The map-loaded hint reached it: destinations start in the middle of the view.
        EXPECT_GT(view->GetNextPosition(CDiagView::KIND_DEST).x, 0);
        EXPECT_EQ(view->GetNextPosition(CDiagView::KIND_SOURCE), wxPoint(0, 0));
        // Every window the view made is one of the map's business objects, in its index.
        for (const auto& obj : doc->m_busObjs) {
            if (CDiagBusObjWnd* wnd = view->FindBusObjWnd(obj->m_strVarName)) {
                EXPECT_EQ(wnd->GetBusObj(), obj.get());
            }
        }

        ChooseTab(TAB_DIAGRAM);
        EXPECT_TRUE(view->GetCanvas()->IsShownOnScreen());
        EXPECT_EQ(app->GetDocManager()->GetCurrentView(), view);

        Choose("File/Close");
        EXPECT_FALSE(doc->m_bMapOpen);
        EXPECT_EQ(frame->GetDiagView(), nullptr);
        EXPECT_EQ(DiagViewCount(doc), 0);
        EXPECT_NE(app->GetDocManager()->GetCurrentView(), view);
        EXPECT_EQ(splitter->GetPane(1), empty);
        EXPECT_EQ(splitter->GetWindow2(), empty);
    }
}

TEST_F(CDiagramTabTest, KeepsTheServerPaneHiddenAcrossMaps) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    OpenFromMenu();
    CZmSplitter* splitter = frame->GetDiagramSplitter();
    Choose("View/Server Pane");
    ASSERT_EQ(splitter->GetColumnCount(), 1);
    Choose("File/Close");
    EXPECT_EQ(splitter->GetWindow1(), splitter->GetPane(1)) << "the empty pane in the one place";
    OpenFromMenu();
    ASSERT_NE(frame->GetDiagView(), nullptr);
    EXPECT_EQ(splitter->GetColumnCount(), 1);
    EXPECT_EQ(splitter->GetWindow1(), frame->GetDiagView()->GetCanvas());
    Choose("View/Server Pane");
    EXPECT_EQ(splitter->GetColumnCount(), 2);
    EXPECT_EQ(splitter->GetWindow1(), frame->GetBusObjTreeView()->GetTree());
    EXPECT_EQ(splitter->GetWindow2(), frame->GetDiagView()->GetCanvas());
}

TEST_F(CDiagramTabTest, TheMenusAndTheToolbarReachTheViewOnceItsTabIsChosen) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    OpenFromMenu();
    CDiagView* view = frame->GetDiagView();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(doc->m_operations.GetCount(), 4);
    wxAuiToolBar* designer = frame->GetToolBar(1);
    const int filterTools[] = {ID_VIEW_ALL_ATTRIBUTES, ID_VIEW_LINKED_ATTRIBUTES,
                               ID_VIEW_UNLINKED_ATTRIBUTES};

    // Off its tab the view takes none of its commands. Right after a click on its tab, before
    // any click on the diagram, it takes them: its Edit items, and its filters in the View menu
    // and on the toolbar, the chosen one checked. Off the tab is the Verbs tab, whose view
    // handles none of them on the cell it starts on.
    struct Case { const char* item; bool offTab, onTab; };
    const Case cases[] = {{"Edit/Select All", false, true},
                          {"Edit/Delete Current Selection", false, true},
                          {"Debug/Toggle Breakpoint", false, false},
                          {"View/Diagram/All Attributes", false, true},
                          {"View/Diagram/Linked Attributes", false, true},
                          {"View/Diagram/Unlinked Attributes", false, true}};
    ChooseTab(TAB_VERBS);
    for (const Case& c : cases)
        EXPECT_EQ(Shown(c.item).enabled, c.offTab) << c.item;
    for (int tool : filterTools)
        EXPECT_FALSE(IsToolShownEnabled(*designer, tool)) << tool;
    ChooseTab(TAB_DIAGRAM);
    for (const Case& c : cases)
        EXPECT_EQ(Shown(c.item).enabled, c.onTab) << c.item;
    for (int tool : filterTools)
        EXPECT_TRUE(IsToolShownEnabled(*designer, tool)) << tool;

    // The filter chosen from the View menu is the one checked there and pressed on the toolbar.
    struct Filter { const char* item; int tool; int filter; };
    const Filter filters[] = {{"Linked Attributes", ID_VIEW_LINKED_ATTRIBUTES, 1},
                              {"Unlinked Attributes", ID_VIEW_UNLINKED_ATTRIBUTES, 2},
                              {"All Attributes", ID_VIEW_ALL_ATTRIBUTES, 0}};
    for (const Filter& chosen : filters) {
        Choose(wxString("View/Diagram/") + chosen.item);
        EXPECT_EQ(view->GetAttrFilter(), chosen.filter) << chosen.item;
        const ShownMenu menu = ReadMenuBarMenu(*frame, "View");
        for (const Filter& other : filters) {
            const SShownItem* shown = FindShown(menu, wxString("Diagram/") + other.item);
            ASSERT_NE(shown, nullptr) << other.item;
            EXPECT_TRUE(shown->checkable) << other.item;
            EXPECT_EQ(shown->checked, &other == &chosen) << chosen.item << " " << other.item;
        }
        PumpEvents();  // the toolbar shows its commands' state when idle
        EXPECT_TRUE(designer->GetToolToggled(chosen.tool)) << chosen.item;
    }
    // A click on a filter's button chooses it.
    ClickTool(*designer, ID_VIEW_UNLINKED_ATTRIBUTES);
    EXPECT_EQ(view->GetAttrFilter(), 2);
    Choose("View/Diagram/All Attributes");

    // Select All selects every flow and every business-object window of the map; Delete asks,
    // and No keeps them.
    Choose("Edit/Select All");
    const int flows = view->GetSelectedFlowCount();
    const int objects = doc->m_busObjs.GetCount();
    EXPECT_GT(flows, 4);
    EXPECT_EQ(view->GetSelectedWindowCount(), objects);
    messages->answers = {wxNO};
    Choose("Edit/Delete Current Selection");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text,
              FormatResString(791, IntToString(flows), IntToString(objects)));
    EXPECT_EQ(doc->m_operations.GetCount(), 4);
    EXPECT_EQ(doc->m_busObjs.GetCount(), objects);
    EXPECT_FALSE(doc->IsModified());

    // Yes to the Del key: the business objects go, and their rules with them, after that one
    // question.
    messages->shown.clear();
    messages->answers = {wxYES};
    PressKey(WXK_DELETE);
    EXPECT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(doc->m_operations.GetCount(), 0);
    EXPECT_EQ(doc->m_busObjs.GetCount(), 0);
    EXPECT_TRUE(doc->IsModified());
}

// The caption menu of a business-object window, chosen as the user chooses it: Delete deletes
// that window's business object after the question, Properties... opens Map Properties on the
// Business Objects page with its row chosen, and the temporary window's Edit opens the sheet
// that edits its object.
TEST_F(CDiagramTabTest, TheCaptionMenusCommandsActOnTheirWindow) {
    StartOnDemo();
    CKorvathDoc* doc = app->GetDocument();
    AnswerPicker("SalesOrderToInvoice");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(doc->m_bMapOpen);
    ChooseTab(TAB_DIAGRAM);
    CDiagView* view = app->GetMainFrame()->GetDiagView();
    ASSERT_NE(view, nullptr);
    struct Case { const char* wnd; const char* item; const char* sheet; const char* shows; };
    for (const Case& c : {Case{"Work", "Edit Work", "Edit Business Object", "Work"},
                          Case{"Inv", "Properties...", "Map Properties", "Inv"},
                          Case{"Order", "Delete", "", ""}}) {
        SCOPED_TRACE(wxString(c.wnd) + " " + c.item);
        CDiagBusObjWnd* wnd = view->FindBusObjWnd(c.wnd);
        ASSERT_NE(wnd, nullptr);
        wxWindow* frame = wnd->GetWindow();
        WaitUntilPainted(*frame);
        wxString title, shows;
        if (*c.sheet)
            OnNextModal([&](wxDialog& sheet) {
                title = sheet.GetTitle();
                if (auto* props = dynamic_cast<CPSMapProperties*>(&sheet)) {
                    if (props->BusObjs() && props->GetActiveIndex() == 1) {
                        wxListCtrl* list = props->BusObjs()->List();
                        const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL,
                                                           wxLIST_STATE_SELECTED);
                        shows = row >= 0 ? list->GetItemText(row) : wxString();
                    }
                } else if (auto* edit = dynamic_cast<CPSAddBusObj*>(&sheet)) {
                    shows = edit->TmpPage()->NameEdit()->GetValue();
                }
                WaitUntilOnDisplay(sheet);
                wxWindow* cancel = sheet.FindWindow(wxID_CANCEL);
                Click(*cancel, Middle(*cancel));
            });
        messages->shown.clear();
        messages->answers = {wxYES};
        ChooseContextMenuItem(*frame, wxPoint(CBusObjWndFrame::BadgeWidth + 10,
                                              CBusObjWndFrame::CaptionHeight / 2),
                              c.item);
        EXPECT_EQ(title, c.sheet);
        EXPECT_EQ(shows, c.shows);
        const bool deleted = !*c.sheet;
        EXPECT_EQ(doc->Indexes().FindBusObj(c.wnd) == nullptr, deleted);
        EXPECT_EQ(view->FindBusObjWnd(c.wnd) == nullptr, deleted);
        EXPECT_EQ(Asked(), deleted ? std::vector<wxString>{FormatResString(790, "1")}
                                   : std::vector<wxString>{});
    }
}

TEST_F(CDiagramTabTest, DraggedServerItemsReachTheDiagramsDropTarget) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    OpenFromMenu();
    ChooseTab(TAB_DIAGRAM);
    CDiagView* view = frame->GetDiagView();
    ASSERT_NE(view, nullptr);
    wxTreeCtrl* tree = frame->GetBusObjTreeView()->GetTree();
    wxDropTarget* target = view->GetCanvas()->GetDropTarget();
    ASSERT_NE(target, nullptr);
    auto* held = dynamic_cast<wxCustomDataObject*>(target->GetDataObject());
    ASSERT_NE(held, nullptr);
    const wxDataFormat format = app->m_cfJdObj;
    const int middle = view->GetCanvas()->GetClientSize().x / 2;
    ASSERT_GT(middle, 0);

    // What the pane's drag carries goes into the drop target's data as the display hands it over,
    // and from there to the view as the target's drop does.
    struct Case { const char* item; wxPoint at; const char* added; bool destination; };
    for (const Case& c : {Case{"Product", {middle / 2, 40}, "ObjProduct", false},
                          Case{"Discount", {middle + 40, 40}, "ObjDiscount", true},
                          Case{"demo", {20, 20}, "", false}}) {
        // A business object's item, or the server's, which is the root.
        const wxTreeItemId child = FindChild(tree, c.item);
        const wxTreeItemId item = child.IsOk() ? child : tree->GetRootItem();
        ASSERT_EQ(tree->GetItemText(item), c.item);
        std::unique_ptr<wxDataObject> dragged = frame->GetBusObjTreeView()->CreateDragData(item);
        ASSERT_NE(dragged, nullptr);
        ASSERT_TRUE(held->IsSupported(dragged->GetPreferredFormat(), wxDataObject::Set));
        std::vector<unsigned char> bytes(dragged->GetDataSize(format));
        ASSERT_TRUE(dragged->GetDataHere(format, bytes.data()));
        ASSERT_TRUE(held->SetData(format, bytes.size(), bytes.data()));

        messages->shown.clear();
        const int before = doc->m_busObjs.GetCount();
        const bool accepted = view->AddFromJDObjRecord(held->GetData(), held->GetSize(), c.at,
                                                       CDiagView::SIDE_AUTO);
        EXPECT_EQ(accepted, *c.added != 0) << c.item;
        if (!*c.added) {
            EXPECT_EQ(doc->m_busObjs.GetCount(), before);
            ASSERT_EQ(messages->shown.size(), 1u);
            EXPECT_EQ(messages->shown[0].text, FormatResString(785, c.item));
            continue;
        }
        CBusObjBase* obj = doc->Indexes().FindBusObj(c.added);
        ASSERT_NE(obj, nullptr) << c.item;
        EXPECT_EQ(dynamic_cast<CBusObjOut*>(obj) != nullptr, c.destination) << c.item;
        EXPECT_TRUE(messages->shown.empty()) << c.item;
    }
}

// A business object dragged from the Server Pane shows at the pointer as the pane draws it, its
// symbol and name; the picture is gone once the drag ends: dropped on the diagram, which adds
// the business object's window as if no picture were there, dropped on the pane, which takes no
// drop, or given up with Escape.
TEST_F(CDiagramTabTest, TheServerPanesDragShowsItsItemAtThePointerUntilTheDragEnds) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    OpenFromMenu();
    ChooseTab(TAB_DIAGRAM);
    CDiagView* view = frame->GetDiagView();
    ASSERT_NE(view, nullptr);
    CBusObjTreeView* pane = frame->GetBusObjTreeView();
    wxTreeCtrl* tree = pane->GetTree();
    wxWindow* canvas = view->GetCanvas();
    WaitUntil([&] { return tree->IsShownOnScreen() && canvas->IsShownOnScreen(); });
    auto middleOf = [&](const wxString& text) {
        wxRect rect;
        EXPECT_TRUE(tree->GetBoundingRect(FindChild(tree, text), rect, true)) << text;
        return Centre(rect);
    };
    // A point of the diagram's background, below its windows.
    const wxPoint free(canvas->GetClientSize().x / 3, canvas->GetClientSize().y - 60);
    ASSERT_EQ(wxFindWindowAtPoint(canvas->ClientToScreen(free)), canvas);

    struct Case {
        const char* item;
        const char* over;  // "diagram": its background; else the pane's item of that name
        bool escape;       // Escape is pressed there
        const char* added; // the business object the diagram shows afterwards; "" for none
    };
    for (const Case& c : {Case{"Product", "diagram", false, "ObjProduct"},
                          Case{"Discount", "SalesOrder", false, ""},
                          Case{"Invoice", "diagram", true, ""}}) {
        SCOPED_TRACE(c.item);
        const wxTreeItemId item = FindChild(tree, c.item);
        ASSERT_TRUE(item.IsOk());
        const wxImage picture = pane->MakeDragImage(item).ConvertToImage();
        ASSERT_TRUE(LookOf(picture, wxRect(picture.GetSize())).marked) << "a blank picture";
        const bool onDiagram = wxString(c.over) == "diagram";
        wxWindow& target = onDiagram ? *canvas : *tree;
        const wxPoint to = onDiagram ? free : middleOf(c.over);
        const wxRect near = AroundPointer(target.ClientToScreen(to), picture.GetSize());
        auto screenNear = [&](const char* when) {
            return TakeScreenPicture(near, home.Path(), wxString(c.item) + " " + when + ".png");
        };
        const int before = doc->m_busObjs.GetCount();
        bool shown = false;
        EXPECT_TRUE(DragAndDrop(*tree, middleOf(c.item), target, to, wxMOD_NONE, [&] {
            shown = FindInPicture(screenNear("dragging"), picture) != wxDefaultPosition;
            if (c.escape)
                PressEscapeInDrag();
        }));
        EXPECT_TRUE(shown) << "the screen near the pointer shows no picture of the item";
        // The windows under the picture draw themselves again: only a window still showing the
        // picture can show it now.
        frame->Refresh();
        frame->Update();
        EXPECT_EQ(FindInPicture(screenNear("dragged"), picture), wxDefaultPosition)
            << "the item's picture stays on the screen after the drag";
        if (*c.added) {
            EXPECT_NE(doc->Indexes().FindBusObj(c.added), nullptr);
            EXPECT_EQ(doc->m_busObjs.GetCount(), before + 1);
        } else {
            EXPECT_EQ(doc->m_busObjs.GetCount(), before);
        }
        EXPECT_TRUE(Asked().empty());
    }
}

// The Server Pane shows its business objects' names whole at the window's size when the map
// opens: the maximized window an empty profile gives, and narrower windows a user left, where a
// tenth of the width would clip them.
TEST_F(CDiagramTabTest, TheServerPaneShowsItsNamesWhole) {
    const std::string password = MakeDemoRepository();
    for (int width : {0, 1000, 700}) {
        SCOPED_TRACE(width ? wxString::Format("a window %d wide", width) : "maximized");
        if (width) {
            CZMUtilWinRegistry settings("Korvath", "Settings");
            settings.SetInt("mPos", 0);
            settings.SetInt("wPos", width);
        }
        ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
        Start({"-sdemo", "-udemo"});
        CMainFrame* frame = app->GetMainFrame();
        AnswerPicker("SalesOrderToInvoice");
        Choose("File/Open/From Server...");
        ASSERT_TRUE(app->GetDocument()->m_bMapOpen);
        ChooseTab(TAB_DIAGRAM);
        if (width) {
            EXPECT_EQ(frame->GetSize().x, width);
        }
        wxTreeCtrl* tree = frame->GetBusObjTreeView()->GetTree();
        WaitUntil([&] { return tree->IsShownOnScreen(); });
        const wxTreeItemId root = tree->GetRootItem();
        ASSERT_TRUE(root.IsOk());
        ASSERT_GT(tree->GetChildrenCount(root, false), 5u);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(root, cookie); item.IsOk();
             item = tree->GetNextChild(root, cookie)) {
            wxRect text;
            ASSERT_TRUE(tree->GetBoundingRect(item, text, true));
            EXPECT_LE(text.GetRight(), tree->GetClientSize().x) << tree->GetItemText(item);
        }
        // The diagram keeps most of the tab.
        EXPECT_GT(frame->GetDiagView()->GetCanvas()->GetSize().x, frame->GetSize().x / 2);
        Close();
    }
}

// Del on destinations' Rule cells in the Diagram deletes their rules, whose rows leave the rule
// table; the removal makes no rule in the new-rule row, and the table's keys, which the Table tab
// hands the keyboard to, never act on that row as if it held a rule. The user's own move onto
// the new-rule row, a click on the cell the removal pushed the current cell to or Down, makes a
// rule there; a comment typed where the current cell is shows only in a rule.
TEST_F(CDiagramTabTest, RulesDeletedInTheDiagramLeaveNoRuleOfTheirOwnInTheTable) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    CTableView* table = frame->GetTableView();
    CTableGrid* grid = table->GetGrid();
    auto clickComment = [&](int row) {
        WaitUntilPainted(*grid->GetGridWindow());
        const wxRect cell = grid->CellToRect(row - 1, TABLE_COL_COMMENT - 1);
        Click(*grid->GetGridWindow(),
              grid->CalcScrolledPosition(cell.GetPosition() + cell.GetSize() / 2));
    };
    auto typeComment = [](int) {
        TypeText("Checked by hand");
        PressKey(WXK_RETURN);
    };
    const std::vector<wxString> two = {"Inv.InvoiceId", "Inv.DueDate"};
    struct Case {
        const char* way;
        const char* map;
        std::vector<wxString> deleted;  // the destinations whose rules are deleted
        std::function<void(int newRow)> act;
        wxString typed;  // the comment the act types; empty for a move onto the new-rule row
        int shows;       // the rules that then show it: the current cell's, or none without one
    };
    const Case cases[] = {
        {"a click on the new-rule row's cell the removal left current", "SalesOrderToInvoice",
         two, [&](int newRow) { clickComment(newRow); }, "", 0},
        {"Down", "SalesOrderToInvoice", two, [](int) { PressKey(WXK_DOWN); }, "", 0},
        {"a comment typed and Return", "SalesOrderToInvoice", two, typeComment,
         "Checked by hand", 1},
        {"a comment typed and Return, every rule deleted", kDemoMap,
         {"Label.AddressId", "Label.Street", "Label.City", "Label.Country"}, typeComment,
         "Checked by hand", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        AnswerPicker(c.map);
        Choose("File/Open/From Server...");
        ASSERT_TRUE(doc->m_bMapOpen);
        // The user was last in the rule table on its last rule.
        ChooseTab(TAB_TABLE);
        const int lastRule = table->GetLastRuleRow();
        clickComment(lastRule);
        ASSERT_EQ(grid->GetGridCursorRow(), lastRule - 1);

        const size_t rulesLeft = doc->m_operations.GetCount() - c.deleted.size();
        ChooseTab(TAB_DIAGRAM);
        for (const wxString& path : c.deleted) {
            auto* window = dynamic_cast<CBusObjWnd*>(
                frame->GetDiagView()->FindBusObjWnd(path.BeforeFirst('.')));
            ASSERT_NE(window, nullptr) << path;
            const int row = window->FindRowByPath(path);
            ASSERT_GT(row, 0) << path;
            const wxRect cell = window->GetCellRect(row, CBusObjWnd::COL_RULE);
            const wxRect text =
                window->GetCellControlObject(row, CBusObjWnd::COL_RULE)->GetTextRect(cell);
            WaitUntilPainted(*window->GetGridWindow());
            Click(*window->GetGridWindow(),
                  text.GetPosition() + wxPoint(text.width / 2, text.height / 2));
            ASSERT_EQ(window->GetGridCursorRow(), row - 1) << path;
            messages->answers = {wxYES};
            PressKey(WXK_DELETE);
            EXPECT_FALSE(doc->Indexes().HasOperation(path)) << path;
        }
        doc->Modify(false);

        ChooseTab(TAB_TABLE);
        WaitUntilPainted(*grid->GetGridWindow());
        EXPECT_EQ(doc->m_operations.GetCount(), rulesLeft);
        for (const auto& rule : doc->m_operations)
            EXPECT_FALSE(typeid(*rule) == typeid(COperationBase)) << "a rule nobody made";
        for (int row = 1; row <= table->GetLastRuleRow(); ++row) {
            const COperationBase* rule = table->RuleAtRow(row);
            ASSERT_NE(rule, nullptr) << row;
            EXPECT_FALSE(rule->m_dest.m_strPath.empty()) << row;
        }
        const int newRow = table->GetLastRuleRow() + 1;
        EXPECT_TRUE(table->IsNewRuleRow(newRow));
        EXPECT_EQ(grid->GetCellValue(newRow - 1, TABLE_COL_DEST - 1), "");
        EXPECT_FALSE(doc->IsModified()) << "nothing changed the map after the deletions";

        // The tab gave the rule table the keyboard; the user acts.
        WaitUntil([&] { return wxWindow::FindFocus() == grid; });
        c.act(newRow);
        PumpEvents();
        if (c.typed.empty()) {
            EXPECT_TRUE(table->IsNewRuleRow(newRow + 1)) << "a rule made in the new-rule row";
            EXPECT_NE(table->RuleAtRow(newRow), nullptr);
            EXPECT_EQ(doc->m_operations.GetCount(), rulesLeft);
            EXPECT_TRUE(doc->IsModified());
        }
        int shown = 0;
        for (int row = 1; row <= grid->GetRowCount(); ++row) {
            if (c.typed.empty() || grid->GetCellValue(row - 1, TABLE_COL_COMMENT - 1) != c.typed)
                continue;
            ++shown;
            const COperationBase* rule = table->RuleAtRow(row);
            EXPECT_NE(rule, nullptr) << "the comment shows in row " << row << ", of no rule";
            EXPECT_EQ(rule ? rule->m_strComment : wxString(), c.typed) << row;
            EXPECT_TRUE(doc->IsModified());
        }
        EXPECT_EQ(shown, c.shows);
        doc->Modify(false);
        Choose("File/Close");
        ASSERT_FALSE(doc->m_bMapOpen);
    }
}
