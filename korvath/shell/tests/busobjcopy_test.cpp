// Copy in the Server Pane puts the selected business object on the clipboard as the "CF_JDOBJ"
// record, and Paste on the diagram adds it to the map. These tests run alone: the display's
// clipboard and pointer are shared by every program on it.
#include <wx/clipbrd.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "busobjtreeview.h"
#include "diagview.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "shellservices.h"
#include "shelltest.h"

namespace {

// The business object on the clipboard, "" when it holds no readable "CF_JDOBJ" record.
wxString ClipboardBusObj(const wxDataFormat& format) {
    wxClipboardLocker lock;
    wxCustomDataObject data(format);
    if (!lock || !wxTheClipboard->IsSupported(format) || !wxTheClipboard->GetData(data))
        return wxString();
    CJdObjBusObj record;
    if (!ReadBusObjClipData(data.GetData(), data.GetSize(), record))
        return wxString();
    return record.m_strServer + "/" + record.m_strName;
}

}  // namespace

TEST_F(CShellTest, CopyPutsTheSelectedBusinessObjectOnTheClipboard) {
    const std::string password = MakeDemoRepository();
    {
        vostrel::test::ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
        Start({"-sdemo", "-udemo"});
    }
    ASSERT_TRUE(app->IsConnected());
    CMainFrame* frame = app->GetMainFrame();
    ShowMap(*app, "Orders", wxString());
    ASSERT_TRUE(frame->ActivateTab(TAB_DIAGRAM));
    Command(ID_SERVER_REFRESH);
    CBusObjTreeView* view = frame->GetBusObjTreeView();
    wxTreeCtrl* tree = view->GetTree();
    app->GetDocManager()->ActivateView(view, true);
    {
        wxClipboardLocker lock;
        wxTheClipboard->Clear();
    }

    // Selected item -> Copy enabled, what the clipboard then holds; the context menu's Copy
    // reaches the tree, the menu bar's the active view.
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
    struct Case { wxTreeItemId item; bool enabled; wxEvtHandler* target; const char* held; };
    for (const Case& c : {Case{tree->GetRootItem(), false, tree, ""},
                          Case{first, true, tree, "demo/Address"},
                          Case{tree->GetNextChild(tree->GetRootItem(), cookie), true, frame,
                               "demo/ContactInfo"}}) {
        tree->SelectItem(c.item);
        EXPECT_EQ(IsEnabled(ID_EDIT_COPY_CMD), c.enabled) << c.held;
        wxCommandEvent copy(wxEVT_MENU, ID_EDIT_COPY_CMD);
        c.target->ProcessEvent(copy);
        EXPECT_EQ(ClipboardBusObj(app->m_cfJdObj), c.held);
    }
}

TEST_F(CShellTest, CopyInThePaneThenPasteOnTheDiagramAddsTheBusinessObject) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    AnswerPicker("CustomerAddressLabel");
    Command(ID_MAP_OPEN_FROM_SERVER);
    ASSERT_TRUE(frame->ActivateTab(TAB_DIAGRAM));
    frame->Raise();
    CDiagView* diagram = frame->GetDiagView();
    ASSERT_NE(diagram, nullptr);
    wxWindow* canvas = diagram->GetCanvas();
    CBusObjTreeView* pane = frame->GetBusObjTreeView();
    wxTreeCtrl* tree = pane->GetTree();
    {
        wxClipboardLocker lock;
        wxTheClipboard->Clear();
    }
    EXPECT_FALSE(IsEnabled(ID_EDIT_PASTE_AS_INPUT)) << "nothing to paste";

    // Each item copied from the pane's context menu, then the diagram clicked at `at` and the
    // paste chosen from the Edit menu: Paste puts it on the side of the pointer.
    const wxSize size = canvas->GetClientSize();
    struct Case { const char* item; int command; wxPoint at; const char* added; bool destination; };
    for (const Case& c : {Case{"Product", ID_EDIT_PASTE_AS_INPUT, {size.x * 3 / 4, 30}, "ObjProduct", false},
                          Case{"Discount", ID_EDIT_PASTE_AS_OUTPUT, {size.x / 4, 30}, "ObjDiscount", true},
                          Case{"Invoice", ID_EDIT_PASTE_CMD, {size.x * 3 / 4, 30}, "ObjInvoice", true},
                          Case{"SalesOrder", ID_EDIT_PASTE_CMD, {size.x / 4, 30}, "ObjSalesOrder", false}}) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(tree->GetRootItem(), cookie); child.IsOk();
             child = tree->GetNextChild(tree->GetRootItem(), cookie))
            if (tree->GetItemText(child) == c.item)
                tree->SelectItem(child);
        wxCommandEvent copy(wxEVT_MENU, ID_EDIT_COPY_CMD);
        tree->ProcessWindowEvent(copy);
        ASSERT_EQ(ClipboardBusObj(app->m_cfJdObj), wxString("demo/") + c.item);

        wxUIActionSimulator sim;
        const wxPoint at = canvas->ClientToScreen(c.at);
        sim.MouseMove(at);
        vostrel::test::WaitUntil([&] { return wxGetMousePosition() == at; });
        sim.MouseClick();
        vostrel::test::WaitUntil(
            [&] { return app->GetDocManager()->GetCurrentView() == diagram; });
        ASSERT_TRUE(IsEnabled(c.command)) << c.item;
        Command(c.command);
        CBusObjBase* obj = doc->Indexes().FindBusObj(c.added);
        ASSERT_NE(obj, nullptr) << c.item;
        EXPECT_EQ(obj->m_strBOType, c.item);
        EXPECT_EQ(dynamic_cast<CBusObjOut*>(obj) != nullptr, c.destination) << c.item;
        // The pane is the active view again for the next Copy, as a click on it makes it.
        app->GetDocManager()->ActivateView(pane, true);
    }
}
