// The source pane of the Test tab on a real window over the demo map SalesOrderToInvoice: the
// calling context stored as the test run's context, the generic list fetched at its first
// drop-down, which shows the names, and again after a reset, Load From... and Save To... through
// the file choosers, files of another type refused, attribute paths selected through
// WM_SELECT_ATTRIBUTE, the context menus greyed as their commands act, the edit commands (Del
// only in an edited Value cell), and the hints that fill and empty the pane.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <bodkit.h>
#include <completedsave.h>
#include <guitestsupport.h>
#include <menutable.h>
#include <picturelook.h>

#include "demomapwindowtest.h"
#include "korvathcmds.h"
#include "korvathmsgs.h"
#include "maphint.h"
#include "testsrcview.h"
#include "viewmenus.h"

using namespace vostrel::test;

namespace {

using Lines = std::vector<wxString>;

class TestSrcView : public CDemoMapWindowTest {
protected:
    void SetUp() override {
        StartSession(wxSize(700, 500));
        if (HasFatalFailure())
            return;
        m_doc->TestData().m_strCallingContext = "EARLIER";
        m_view = m_doc.AddViewOf<CTestSrcView>();
        m_window = m_view->Create(m_frame, &m_doc.doc());
        m_grid = m_view->GetGrid();
        m_menus.Attach(*m_frame, *m_view);
        m_frame->Show();
        WaitUntil([&] { return m_grid->GetGridWindow()->GetClientSize().x > 300; });
    }

    // Chooses an entry of one of the pane's lists as the user does.
    void Choose(wxComboBox* combo, const wxString& entry) {
        ASSERT_TRUE(combo->SetStringSelection(entry)) << entry;
        wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
        event.SetEventObject(combo);
        event.SetString(entry);
        combo->ProcessWindowEvent(event);
    }
    void DropDown(wxComboBox* combo) {
        wxCommandEvent event(wxEVT_COMBOBOX_DROPDOWN, combo->GetId());
        event.SetEventObject(combo);
        combo->ProcessWindowEvent(event);
    }
    Lines Entries(wxComboBox* combo) {
        Lines out;
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            out.push_back(combo->GetString(i));
        return out;
    }
    void Click(int id) {
        auto* button = dynamic_cast<wxButton*>(m_view->GetItem(id));
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }
    int Row(const wxString& path) { return m_grid->FindRowByPath(path); }
    void Current(const wxString& path, int col = CTestSrcGrid::COL_VALUE) {
        m_grid->SetGridCursor(Row(path) - 1, col - 1);
    }
    BusinessObject* Order() { return m_doc->TestData().FindTestSourceObj("Order"); }
    // A menu's items as "label" or "label-" when greyed, separators left out.
    static wxString Describe(const wxMenu* menu) {
        if (!menu)
            return "none";
        wxString out;
        for (const wxMenuItem* item : menu->GetMenuItems())
            if (!item->IsSeparator())
                out += (out.empty() ? "" : " ") + item->GetItemLabelText() +
                       (item->IsEnabled() ? "" : "-");
        return out;
    }

    CViewMenus m_menus;
    CTestSrcView* m_view = nullptr;
    wxWindow* m_window = nullptr;
    CTestSrcGrid* m_grid = nullptr;
    TempDir m_dir;
    int m_closeUps = 0;  // how often the generic list closed, for a test that counts them
};

}  // namespace

TEST_F(TestSrcView, TheCallingContextIsStoredFromTheMapLoadOnAsTheTableMapsIt) {
    wxComboBox* calling = m_view->GetCallingContextCombo();
    EXPECT_EQ(Entries(calling), (Lines{"ACCESS_REQUEST", "ACCESS_RESPONSE", "EVENT_DELIVERY",
                                       "SERVICE_CALL_FAILURE", "SERVICE_CALL_REQUEST",
                                       "SERVICE_CALL_RESPONSE"}));
    // Shown first, the first entry is selected but nothing stored yet.
    EXPECT_EQ(calling->GetStringSelection(), "ACCESS_REQUEST");
    EXPECT_EQ(m_doc->TestData().m_strCallingContext, "EARLIER");
    OpenDemoMap();
    EXPECT_EQ(m_doc->TestData().m_strCallingContext, "SUBSCRIPTION_DELIVERY");
    EXPECT_TRUE(m_view->IsFilled());

    struct Case { const char* entry; const char* context; };
    for (const Case& c : {Case{"SERVICE_CALL_REQUEST", "CONSUME"},
                          Case{"SERVICE_CALL_RESPONSE", "DELIVERBUSOBJ"},
                          Case{"SERVICE_CALL_FAILURE", "CONSUME_FAILED"},
                          Case{"ACCESS_RESPONSE", "ACCESS_RETURN_REQUEST"},
                          Case{"EVENT_DELIVERY", "SUBSCRIPTION_DELIVERY"},
                          Case{"ACCESS_REQUEST", "SUBSCRIPTION_DELIVERY"}}) {
        m_doc->TestData().m_strCallingContext = "EARLIER";
        Choose(calling, c.entry);
        EXPECT_EQ(m_doc->TestData().m_strCallingContext, c.context) << c.entry;
    }
    EXPECT_EQ(CTestSrcView::CallingContextOf("ANYTHING"), "");

    // Every reset selects the first entry again and stores its context.
    Choose(calling, "SERVICE_CALL_REQUEST");
    m_doc->UpdateViews(nullptr, HINT_MAP_CLOSING);
    EXPECT_EQ(calling->GetStringSelection(), "ACCESS_REQUEST");
    EXPECT_EQ(m_doc->TestData().m_strCallingContext, "SUBSCRIPTION_DELIVERY");
    EXPECT_FALSE(m_view->IsFilled());
    EXPECT_EQ(m_grid->GetRowCount(), 0);
}

TEST_F(TestSrcView, TheGenericListIsFetchedAtItsFirstDropDownAndAgainAfterAReset) {
    OpenDemoMap();
    wxComboBox* generic = m_view->GetGenericCombo();
    EXPECT_EQ(Entries(generic), Lines{"<None>"});
    EXPECT_EQ(generic->GetStringSelection(), "<None>");
    DropDown(generic);
    ASSERT_TRUE(m_view->AreGenericNamesLoaded());
    const Lines loaded = Entries(generic);
    EXPECT_EQ(loaded.front(), "<None>");
    for (const char* type : {"Customer", "SalesOrder", "Invoice"})
        EXPECT_NE(std::find(loaded.begin(), loaded.end(), type), loaded.end()) << type;
    DropDown(generic);
    EXPECT_EQ(Entries(generic), loaded);

    // A choice sets the grid's generic object; the same one again changes nothing; "<None>"
    // removes it.
    Choose(generic, "Customer");
    BusinessObject* chosen = m_doc->TestData().GetCurrentTestObj();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(m_grid->GetCellText(m_grid->GetRowCount(), 1), "Customer <Generic Business Object>");
    Choose(generic, "Customer");
    EXPECT_EQ(m_doc->TestData().GetCurrentTestObj(), chosen);
    Choose(generic, "<None>");
    EXPECT_EQ(m_doc->TestData().GetCurrentTestObj(), nullptr);
    EXPECT_EQ(m_grid->GetRowCount(), 1);

    // Renamed business objects reset and refill the pane: the list is fetched anew.
    m_doc->UpdateViews(nullptr, HINT_BUSOBJS_RENAMED);
    EXPECT_EQ(Entries(generic), Lines{"<None>"});
    EXPECT_FALSE(m_view->AreGenericNamesLoaded());
    EXPECT_EQ(m_grid->GetRowCount(), 1);
    // While disconnected the drop-down fetches nothing and says nothing.
    m_session.Disconnect();
    m_doc->UpdateViews(nullptr, HINT_DISCONNECTED);
    EXPECT_EQ(m_grid->GetRowCount(), 0);
    DropDown(generic);
    EXPECT_EQ(Entries(generic), Lines{"<None>"});
    EXPECT_FALSE(m_view->AreGenericNamesLoaded());
    EXPECT_TRUE(m_messages->shown.empty());
}

// The generic list opened for the first time, by a press on its arrow or by Alt+Down, opens with
// the server's names on the screen and stays open until the user closes it. It shows them every
// time after.
TEST_F(TestSrcView, TheGenericListShowsTheServersNamesOnItsFirstDropDown) {
    OpenDemoMap();
    wxComboBox* generic = m_view->GetGenericCombo();
    generic->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& e) {
        e.Skip();
        ++m_closeUps;
    });
    struct Case {
        const char* road;
        std::function<Lines()> open;  // opens the list and reads it as it shows
    };
    for (const Case& c : {Case{"click", [&] { return ReadComboList(*generic); }},
                          Case{"Alt+Down", [&] {
                                   FocusForTyping(*generic);
                                   const int closeUps = m_closeUps;
                                   PressKey(WXK_DOWN, wxMOD_ALT);
                                   const Lines shown = ReadOpenComboList(*generic);
                                   EXPECT_EQ(m_closeUps, closeUps) << "the list closed again";
                                   PressKey(WXK_ESCAPE);
                                   return shown;
                               }}}) {
        // Renamed business objects reset the pane: the names are to be fetched again.
        m_doc->UpdateViews(nullptr, HINT_BUSOBJS_RENAMED);
        ASSERT_FALSE(m_view->AreGenericNamesLoaded()) << c.road;
        const Lines first = c.open();
        ASSERT_TRUE(m_view->AreGenericNamesLoaded()) << c.road;
        EXPECT_EQ(first, Entries(generic)) << c.road;
        for (const char* type : {"<None>", "Customer", "SalesOrder", "Invoice"})
            EXPECT_NE(std::find(first.begin(), first.end(), type), first.end())
                << c.road << " " << type;
        EXPECT_EQ(ReadComboList(*generic), first) << c.road;
        EXPECT_EQ(generic->GetStringSelection(), "<None>") << c.road;
    }
}

TEST_F(TestSrcView, SaveToAndLoadFromGoThroughTheFileChoosersAndTheDocument) {
    OpenDemoMap();
    ASSERT_TRUE(m_grid->ExpandRow(1));
    Current("Order.OrderId");
    ASSERT_TRUE(Order()->setAttrValue("OrderId", "SO-1"));
    // A name without extension gets ".bo"; Cancel writes nothing.
    m_messages->files.push_back({m_dir.File("order")});
    Click(CTestSrcView::ID_SAVE_TO);
    ASSERT_TRUE(wxFileExists(m_dir.File("order.bo")));
    Click(CTestSrcView::ID_SAVE_TO);
    EXPECT_FALSE(wxFileExists(m_dir.File("order")));

    // Reset gives a new object; Load From... brings the saved one back, collapsed.
    Click(CTestSrcView::ID_RESET);
    EXPECT_TRUE(Order()->isAttrNull("OrderId"));
    EXPECT_FALSE(m_grid->IsExpanded(1));
    BusinessObject* reset = Order();
    m_grid->SetGridCursor(0, 0);
    Click(CTestSrcView::ID_LOAD_FROM);  // cancelled
    EXPECT_EQ(Order(), reset);
    m_messages->files.push_back({m_dir.File("order.bo")});
    Click(CTestSrcView::ID_LOAD_FROM);
    ASSERT_NE(Order(), reset);
    EXPECT_EQ(Order()->getAttrText("OrderId"), "SO-1");
    EXPECT_EQ(m_grid->GetRowObject(1), Order());
    EXPECT_TRUE(m_messages->shown.empty());

    // Without a current cell the buttons do nothing.
    m_grid->ClearCurrentCell();
    Click(CTestSrcView::ID_RESET);
    EXPECT_EQ(m_grid->GetRowObject(1), Order());
    EXPECT_EQ(Order()->getAttrText("OrderId"), "SO-1");
}

// Save To... with a name typed without ".bo" asks before it replaces a file under the completed
// name.
TEST_F(TestSrcView, SaveToAsksBeforeReplacingAFileUnderTheCompletedName) {
    OpenDemoMap();
    ASSERT_TRUE(Order()->setAttrValue("OrderId", "SO-SAVED"));
    const wxRect cell = m_grid->CellToRect(0, CTestSrcGrid::COL_VALUE - 1);
    vostrel::test::Click(*m_grid->GetGridWindow(), m_grid->CalcScrolledPosition(Centre(cell)));
    ASSERT_EQ(m_grid->GetCurrentRow(), 1);
    wxWindow* save = m_view->GetItem(CTestSrcView::ID_SAVE_TO);
    for (const SCompletedSave& c : SCompletedSave::Cases()) {
        SCOPED_TRACE(c.Describe("bo"));
        c.Prepare(*m_messages, m_dir, "bo");
        vostrel::test::Click(*save, Middle(*save));
        c.Check(*m_messages, m_dir, "bo", "Korvath", "SO-SAVED");
    }
}

TEST_F(TestSrcView, AFileOfAnotherTypeIsRefusedWithTheRowsTypeAndTheCaseOfTypesDoesNotCount) {
    OpenDemoMap();
    BusinessObjectPtr customer = m_doc->CreateTestObj("Customer");
    ASSERT_TRUE(m_doc->SaveTestData(m_dir.File("customer.bo"), customer.get()));
    ASSERT_TRUE(m_doc->SaveTestData(m_dir.File("order.bo"), Order()));
    struct Case { const char* rowType; const char* file; bool loads; };
    for (const Case& c : {Case{"SalesOrder", "customer.bo", false},
                          Case{"SALESORDER", "order.bo", true}}) {
        m_messages->shown.clear();
        m_grid->SetRowType(1, c.rowType);
        BusinessObject* before = Order();
        m_messages->files.push_back({m_dir.File(c.file)});
        m_grid->LoadTestObj(1);
        EXPECT_EQ(Order() != before, c.loads) << c.file;
        EXPECT_EQ(m_grid->GetRowObject(1), Order()) << c.file;
        if (c.loads) {
            EXPECT_TRUE(m_messages->shown.empty()) << c.file;
            continue;
        }
        ASSERT_EQ(m_messages->shown.size(), 1u) << c.file;
        EXPECT_EQ(m_messages->shown[0].text,
                  "This file does not contain data for business object of type \"SalesOrder\".  "
                  "Unable to load test data.");
    }
}

TEST_F(TestSrcView, AnAttributePathIsSelectedThroughTheMessageExpandingOnTheWay) {
    OpenDemoMap();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Order()->setAttrValue("Lines", m_doc->CreateTestObj("OrderLine").release()));
    EXPECT_TRUE(SendKorvathMessage(m_frame, WM_SELECT_ATTRIBUTE, 0, 0, "Order.Lines[1].Quantity"));
    const int row = Row("Order.Lines[1].Quantity");
    ASSERT_GT(row, 0);
    EXPECT_TRUE(m_grid->IsInSelection(row - 1, 0));
    EXPECT_TRUE(m_grid->IsExpanded(Row("Order.Lines")));
    // Labels are compared as they are; an empty path and one without a row find nothing.
    for (const char* path : {"Order.Nowhere", "order.orderid", ""})
        EXPECT_FALSE(SendKorvathMessage(m_frame, WM_SELECT_ATTRIBUTE, 0, 0, path)) << path;
}

TEST_F(TestSrcView, TheContextMenusGreyWhatTheirCommandsWouldNotDo) {
    OpenDemoMap();
    EXPECT_EQ(Describe(m_grid->MakeContextMenu(1).get()),
              "Reset Load From... Save To... Expand Collapse-");
    ASSERT_TRUE(m_grid->ExpandRow(1));
    EXPECT_EQ(Describe(m_grid->MakeContextMenu(1).get()),
              "Reset Load From... Save To... Expand- Collapse");
    EXPECT_EQ(Describe(m_grid->MakeContextMenu(Row("Order.OrderId")).get()), "none");

    // The commands act on the current row, as the menus send them.
    struct Case { const char* path; int command; const char* after; };
    for (const Case& c : {
             Case{"Order.ShipTo", 0, "Add Instance Remove Instance- Remove All Instances- "
                                     "Expand- Collapse-"},
             Case{"Order.ShipTo", ID_TEST_ADD_INSTANCE, "Add Instance- Remove Instance "
                                                        "Remove All Instances- Expand Collapse-"},
             Case{"Order.Lines", 0, "Add Instance Remove Instance- Remove All Instances- "
                                    "Expand- Collapse-"},
             Case{"Order.Lines", ID_TEST_ADD_INSTANCE, "Add Instance Remove Instance "
                                                       "Remove All Instances Expand Collapse-"},
             Case{"Order.Lines", ID_BUSOBJ_EXPAND, "Add Instance Remove Instance "
                                                   "Remove All Instances Expand- Collapse"},
             Case{"Order.Lines[0]", 0, "Add Instance Remove Instance Remove All Instances "
                                       "Expand Collapse-"},
             Case{"Order.Lines[0]", ID_TEST_REMOVE_ALL_INSTANCES, nullptr},
             Case{"Order.Lines", 0, "Add Instance Remove Instance- Remove All Instances- "
                                    "Expand- Collapse-"},
         }) {
        Current(c.path, CTestSrcGrid::COL_NAME);
        if (c.command)
            SendCommand(*m_grid, c.command);
        if (c.after) {
            EXPECT_EQ(Describe(m_grid->MakeContextMenu(Row(c.path)).get()), c.after)
                << c.path << " " << c.command;
        }
    }
    EXPECT_EQ(Order()->getAttrContainer("Lines")->getObjectCount(), 0);
    ASSERT_NE(Order()->getAttrObject("ShipTo"), nullptr);
}

TEST_F(TestSrcView, TheEditCommandsActOnTheValueCellsAndCopyOnAnyCell) {
    OpenDemoMap();
    ASSERT_TRUE(m_grid->ExpandRow(1));
    struct Case { const char* path; int col; const char* enabled; };
    for (const Case& c : {Case{"Order.OrderId", CTestSrcGrid::COL_VALUE, "cut copy paste"},
                          Case{"Order.OrderId", CTestSrcGrid::COL_TYPE, "copy"},
                          Case{"Order.ShipTo", CTestSrcGrid::COL_VALUE, "copy"}}) {
        Current(c.path, c.col);
        wxString enabled;
        struct Command { const char* item; const char* name; };
        for (const Command& command :
             {Command{"Edit/Delete Current Selection", "delete"}, Command{"Edit/Cut", "cut"},
              Command{"Edit/Copy", "copy"}, Command{"Edit/Paste", "paste"}}) {
            if (m_menus.IsShownEnabled(command.item))
                enabled += (enabled.empty() ? "" : " ") + wxString(command.name);
        }
        EXPECT_EQ(enabled, c.enabled) << c.path << " " << c.col;
    }

    // Delete is there while the Value cell is edited, and deletes in its text; the edit that the
    // test run commits reaches the object.
    Current("Order.CustomerId");
    m_grid->EnableCellEditControl();
    ASSERT_TRUE(m_grid->IsCellEditControlShown());
    wxGridCellEditorPtr editor(m_grid->GetCellEditor(Row("Order.CustomerId") - 1, 2));
    auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    ASSERT_NE(text, nullptr);
    text->SetValue("C-42x");
    text->SetInsertionPoint(4);
    EXPECT_TRUE(m_menus.IsShownEnabled("Edit/Delete Current Selection"));
    m_menus.Choose("Edit/Delete Current Selection");
    EXPECT_EQ(text->GetValue(), "C-42");
    m_view->CommitCellEdit();
    EXPECT_FALSE(m_grid->IsCellEditControlShown());
    EXPECT_EQ(Order()->getAttrText("CustomerId"), "C-42");
}

// Del on a Value cell that is not being edited does nothing: Delete Current Selection is greyed
// then, and the key neither opens the cell's editor nor takes a character. In the editor it
// deletes.
TEST_F(TestSrcView, DelOnAValueCellThatIsNotEditedDoesNothing) {
    OpenDemoMap();
    ASSERT_TRUE(Order()->setAttrValue("CustomerId", "C1"));
    ASSERT_TRUE(m_grid->ExpandRow(1));
    const int row = Row("Order.CustomerId");
    ASSERT_EQ(m_grid->GetCellText(row, CTestSrcGrid::COL_VALUE), "C1");
    const wxRect cell = m_grid->CellToRect(row - 1, CTestSrcGrid::COL_VALUE - 1);
    auto clickValue = [&] {
        vostrel::test::Click(*m_grid->GetGridWindow(),
                             m_grid->CalcScrolledPosition(cell.GetPosition() + cell.GetSize() / 2));
    };
    FocusForTyping(*m_grid->GetGridWindow());
    clickValue();
    ASSERT_EQ(m_grid->GetGridCursorRow(), row - 1);
    ASSERT_FALSE(m_grid->IsCellEditControlShown());
    EXPECT_FALSE(m_menus.IsShownEnabled("Edit/Delete Current Selection"));

    PressKey(WXK_DELETE);
    EXPECT_FALSE(m_grid->IsCellEditControlShown());
    PressKey(WXK_RETURN);
    m_view->CommitCellEdit();
    EXPECT_EQ(Order()->getAttrText("CustomerId"), "C1");
    EXPECT_EQ(m_grid->GetCellText(row, CTestSrcGrid::COL_VALUE), "C1");

    // In the cell's editor Del deletes the character after the caret.
    clickValue();
    PressKey(WXK_F2);
    ASSERT_TRUE(m_grid->IsCellEditControlShown());
    EXPECT_TRUE(m_menus.IsShownEnabled("Edit/Delete Current Selection"));
    PressKey(WXK_HOME);
    PressKey(WXK_DELETE);
    PressKey(WXK_RETURN);
    EXPECT_FALSE(m_grid->IsCellEditControlShown());
    EXPECT_EQ(Order()->getAttrText("CustomerId"), "1");
}

TEST_F(TestSrcView, HintsFillAndEmptyThePaneAndFollowSourcesOnlyWhileFilled) {
    OpenDemoMap();
    ASSERT_EQ(m_grid->GetRowCount(), 1);
    wxString name;
    ASSERT_TRUE(m_doc->AddBusObj("Customer", 1, name, false));
    m_doc->NotifyViews(NOTIFY_BUSOBJ, HINT_ADDED, name);
    EXPECT_EQ(m_grid->GetRowLabel(2), name);
    m_doc->NotifyViews(NOTIFY_BUSOBJ, HINT_REMOVED, name);
    EXPECT_EQ(m_grid->GetRowCount(), 1);
    // A hint the view sent itself is not followed.
    m_doc->UpdateViews(m_view, HINT_MAP_CLOSING);
    EXPECT_TRUE(m_view->IsFilled());

    m_session.Disconnect();
    m_doc->UpdateViews(nullptr, HINT_DISCONNECTED);
    EXPECT_FALSE(m_view->IsFilled());
    m_doc->NotifyViews(NOTIFY_BUSOBJ, HINT_ADDED, name);
    EXPECT_EQ(m_grid->GetRowCount(), 0);
    // Connected again with the map open, the pane fills.
    std::string password = ReadFile(CRepository::RepositoryDir() + "/demo-demo.password");
    ASSERT_FALSE(password.empty());
    password.pop_back();
    ASSERT_TRUE(m_session.Connect("demo", "demo", wxString::FromUTF8(password)));
    m_doc->UpdateViews(nullptr, HINT_CONNECTED);
    EXPECT_TRUE(m_view->IsFilled());
    EXPECT_EQ(m_grid->GetRowLabel(1), "Order");
}

TEST_F(TestSrcView, TheGridTakesEveryChangeOfThePanesSizeWithTheButtonsCentredBelowIt) {
    OpenDemoMap();
    for (int width : {500, 800}) {
        m_frame->SetSize(width, 450 + width / 10);
        WaitUntil([&] { return m_window->GetSize() == m_frame->GetClientSize(); });
        m_window->Layout();
        const wxSize client = m_window->GetClientSize();
        const wxRect grid = m_grid->GetRect();
        const wxRect load = m_view->GetItem(CTestSrcView::ID_LOAD_FROM)->GetRect();
        const wxRect reset = m_view->GetItem(CTestSrcView::ID_RESET)->GetRect();
        const wxRect save = m_view->GetItem(CTestSrcView::ID_SAVE_TO)->GetRect();
        const wxRect calling = m_view->GetItem(CTestSrcView::ID_CALLING_CONTEXT)->GetRect();
        const wxRect generic = m_view->GetItem(CTestSrcView::ID_GENERIC_BUSOBJ)->GetRect();
        EXPECT_EQ(grid.x, 2) << width;
        EXPECT_EQ(grid.GetRight(), client.x - 3) << width;
        EXPECT_EQ(calling.GetRight(), grid.GetRight()) << width;
        EXPECT_EQ(generic.GetRight(), grid.GetRight()) << width;
        EXPECT_EQ(generic.y, calling.GetBottom() + 1 + 2) << width;
        EXPECT_EQ(grid.y, generic.GetBottom() + 1 + 3) << width;
        EXPECT_EQ(load.y, grid.GetBottom() + 1 + 10) << width;
        EXPECT_EQ(load.GetBottom(), client.y - 1 - 4) << width;
        EXPECT_LE(std::abs(load.x + load.width / 2 - client.x / 2), 1) << width;
        EXPECT_EQ(reset.GetRight() + 1 + 15, load.x) << width;
        EXPECT_EQ(load.GetRight() + 1 + 15, save.x) << width;
    }
}

TEST_F(TestSrcView, AnEditOpenWhenTheMapIsLoadedAgainIsDropped) {
    OpenDemoMap();
    ASSERT_TRUE(m_grid->ExpandRow(1));
    Current("Order.OrderId");
    m_grid->EnableCellEditControl();
    ASSERT_TRUE(m_grid->IsCellEditControlShown());
    wxGridCellEditorPtr editor(m_grid->GetCellEditor(Row("Order.OrderId") - 1, 2));
    auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    ASSERT_NE(text, nullptr);
    text->SetValue("typed");
    // The pane refills with new test objects; the text typed for the old one goes nowhere.
    m_doc->UpdateViews(nullptr, HINT_MAP_LOADED);
    EXPECT_FALSE(m_grid->IsCellEditControlShown());
    ASSERT_EQ(m_grid->GetRowCount(), 1);
    EXPECT_TRUE(Order()->isAttrNull("OrderId"));
}

// A value of 100 MB in the source pane: the tree box opens its object, the Value cell shows the
// value's start, clicks and keys move around it and edit beside it, and the value stays whole in
// its object. A value longer than its cell's text is edited and copied whole.
TEST_F(TestSrcView, ALargeValueShowsItsStartWhileClicksAndKeysActAndStaysWhole) {
    OpenDemoMap();
    std::string large(std::size_t(100) << 20, '7');
    large.replace(0, 10, "LARGE-0001");
    large.replace(large.size() - 4, 4, "-END");
    const std::size_t largeSize = large.size();
    const std::size_t largeHash = std::hash<std::string_view>{}(large);
    const std::string longText = "LONG" + std::string(3 * CTestSrcGrid::kShownChars, 'y') + "-END";
    ASSERT_TRUE(Order()->setAttrUtf8(Order()->getAttrIndex("CustomerId"), std::move(large)));
    ASSERT_TRUE(Order()->setAttrUtf8(Order()->getAttrIndex("OrderId"), longText));

    wxWindow* cells = m_grid->GetGridWindow();
    auto clickValue = [&](const wxString& path) {
        vostrel::test::Click(*cells,
                             Centre(m_grid->GetCellRect(Row(path), CTestSrcGrid::COL_VALUE)));
    };
    auto clickBox = [&] {
        const CGridCellControl* tree = m_grid->GetCellControlObject(1, CTestSrcGrid::COL_NAME);
        ASSERT_TRUE(tree && tree->GetButtonCount() > 0);
        vostrel::test::Click(
            *cells, Centre(tree->GetButtonRect(0, m_grid->GetCellRect(1, CTestSrcGrid::COL_NAME))));
    };
    auto cursorAt = [&] { return m_grid->GetRowLabel(m_grid->GetCurrentRow()); };
    FocusForTyping(*cells);
    clickBox();
    ASSERT_GT(Row("Order.CustomerId"), 0);
    EXPECT_TRUE(m_grid->GetCellText(Row("Order.CustomerId"), CTestSrcGrid::COL_VALUE)
                    .StartsWith("LARGE-0001777"));

    // The large value's cell shows text, the null one below it none.
    m_frame->Raise();
    PumpEvents();
    const wxImage picture = TakePicture(*m_frame, m_dir.Path(), "korvath-largevalue.png");
    ASSERT_TRUE(picture.IsOk());
    for (const auto& [path, shown] : {std::pair<const char*, bool>{"Order.CustomerId", true},
                                      std::pair<const char*, bool>{"Order.OrderDate", false}}) {
        const wxRect cell = m_grid->GetCellRect(Row(path), CTestSrcGrid::COL_VALUE);
        EXPECT_EQ(LookOf(picture, RectInPicture(*m_frame, *cells, cell).Deflate(3, 2)).marked,
                  shown)
            << path;
    }

    // Clicks and keys move the current cell across it.
    clickValue("Order.CustomerId");
    EXPECT_EQ(cursorAt(), "Order.CustomerId");
    PressKey(WXK_DOWN);
    EXPECT_EQ(cursorAt(), "Order.OrderDate");
    PressKey(WXK_UP);
    PressKey(WXK_UP);
    EXPECT_EQ(cursorAt(), "Order.OrderId");

    // The long value opens whole in its editor; a character typed at its end reaches the object.
    PressKey(WXK_F2);
    ASSERT_TRUE(m_grid->IsCellEditControlShown());
    wxGridCellEditorPtr editor(
        m_grid->GetCellEditor(Row("Order.OrderId") - 1, CTestSrcGrid::COL_VALUE - 1));
    auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetValue().utf8_string(), longText);
    PressKey(WXK_END);
    TypeText("Z");
    PressKey(WXK_RETURN);
    EXPECT_FALSE(m_grid->IsCellEditControlShown());
    EXPECT_EQ(Order()->getAttrText("OrderId").utf8_string(), longText + "Z");
    EXPECT_LE(m_grid->GetCellText(Row("Order.OrderId"), CTestSrcGrid::COL_VALUE).length(),
              CTestSrcGrid::kShownChars);

    // Copy takes the whole value.
    clickValue("Order.OrderId");
    m_menus.Choose("Edit/Copy");
    EXPECT_EQ(ClipboardText().utf8_string(), longText + "Z");

    // The box closes the object again; the large value is still whole.
    clickBox();
    EXPECT_EQ(m_grid->GetRowCount(), 1);
    const std::string* kept = Order()->getAttrValue("CustomerId").getUtf8();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->size(), largeSize);
    EXPECT_EQ(std::hash<std::string_view>{}(*kept), largeHash);
}
