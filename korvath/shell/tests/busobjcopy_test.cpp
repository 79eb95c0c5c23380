// Copy in the Server Pane puts the selected business object on the clipboard as the "CF_JDOBJ"
// record, and Paste on the diagram adds it to the map: chosen from the pane's context menu and
// the Edit menu, on the items and the diagram as the user clicks them.
#include <wx/clipbrd.h>
#include <wx/notebook.h>

#include "busobjtreeview.h"
#include "diagview.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "shellservices.h"
#include "shelltest.h"

using namespace vostrel::test;

namespace {

// The middle of a tree's item, in the tree's coordinates.
wxPoint ItemMiddle(wxTreeCtrl& tree, const wxTreeItemId& item) {
    wxRect rect;
    EXPECT_TRUE(tree.GetBoundingRect(item, rect, true));
    return rect.GetPosition() + rect.GetSize() / 2;
}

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
        ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
        Start({"-sdemo", "-udemo"});
    }
    ASSERT_TRUE(app->IsConnected());
    CMainFrame* frame = app->GetMainFrame();
    ShowMap(*app, "Orders", wxString());
    ClickTab(*frame->GetTabWindow(), TAB_DIAGRAM);
    Choose("Server/Refresh");
    wxTreeCtrl* tree = frame->GetBusObjTreeView()->GetTree();
    {
        wxClipboardLocker lock;
        wxTheClipboard->Clear();
    }

    // The item clicked -> Copy enabled, and what the clipboard holds after Copy from the pane's
    // context menu or from the Edit menu, which reaches the pane once a click made it active.
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
    struct Case { wxTreeItemId item; bool enabled; bool contextMenu; const char* held; };
    for (const Case& c : {Case{tree->GetRootItem(), false, true, ""},
                          Case{first, true, true, "demo/Address"},
                          Case{tree->GetNextChild(tree->GetRootItem(), cookie), true, false,
                               "demo/ContactInfo"}}) {
        Click(*tree, ItemMiddle(*tree, c.item));
        ASSERT_EQ(tree->GetSelection(), c.item) << c.held;
        EXPECT_EQ(Shown("Edit/Copy").enabled, c.enabled) << c.held;
        if (!c.enabled) {
            const ShownMenu menu = ReadContextMenu(*tree, ItemMiddle(*tree, c.item));
            ASSERT_NE(FindShown(menu, "Copy"), nullptr) << Describe(menu);
            EXPECT_FALSE(FindShown(menu, "Copy")->enabled) << c.held;
        } else if (c.contextMenu) {
            ChooseContextMenuItem(*tree, ItemMiddle(*tree, c.item), "Copy");
        } else {
            Choose("Edit/Copy");
        }
        EXPECT_EQ(ClipboardBusObj(app->m_cfJdObj), c.held);
    }
}

TEST_F(CShellTest, CopyInThePaneThenPasteOnTheDiagramAddsTheBusinessObject) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    AnswerPicker("CustomerAddressLabel");
    Choose("File/Open/From Server...");
    ClickTab(*frame->GetTabWindow(), TAB_DIAGRAM);
    CDiagView* diagram = frame->GetDiagView();
    ASSERT_NE(diagram, nullptr);
    wxWindow* canvas = diagram->GetCanvas();
    wxTreeCtrl* tree = frame->GetBusObjTreeView()->GetTree();
    {
        wxClipboardLocker lock;
        wxTheClipboard->Clear();
    }
    EXPECT_FALSE(Shown("Edit/Paste As Input Object").enabled) << "nothing to paste";

    // Each item copied from the pane's context menu, then the diagram clicked at `at` and the
    // paste chosen from the Edit menu, or pasted with Ctrl+V, which puts it on the side of the
    // pointer (the Edit menu's Paste, with the pointer on the menu, makes it a source).
    const wxSize size = canvas->GetClientSize();
    struct Case { const char* item; const char* paste; wxPoint at; const char* added; bool destination; };
    for (const Case& c : {Case{"Product", "Edit/Paste As Input Object", {size.x * 3 / 4, 30}, "ObjProduct", false},
                          Case{"Discount", "Edit/Paste As Output Object", {size.x / 4, 30}, "ObjDiscount", true},
                          Case{"Invoice", "Ctrl+V", {size.x * 3 / 4, 30}, "ObjInvoice", true},
                          Case{"SalesOrder", "Ctrl+V", {size.x / 4, 30}, "ObjSalesOrder", false},
                          Case{"OrderLine", "Edit/Paste", {size.x * 3 / 4, 30}, "ObjOrderLine", false}}) {
        wxTreeItemIdValue cookie;
        wxTreeItemId item;
        for (wxTreeItemId child = tree->GetFirstChild(tree->GetRootItem(), cookie); child.IsOk();
             child = tree->GetNextChild(tree->GetRootItem(), cookie))
            if (tree->GetItemText(child) == c.item)
                item = child;
        ASSERT_TRUE(item.IsOk()) << c.item;
        ChooseContextMenuItem(*tree, ItemMiddle(*tree, item), "Copy");
        ASSERT_EQ(ClipboardBusObj(app->m_cfJdObj), wxString("demo/") + c.item);

        Click(*canvas, c.at);
        ASSERT_EQ(app->GetDocManager()->GetCurrentView(), diagram) << c.item;
        if (wxString(c.paste) == "Ctrl+V") {
            PressKey('V', wxMOD_CONTROL);
        } else {
            ASSERT_TRUE(Shown(c.paste).enabled) << c.item;
            Choose(c.paste);
        }
        CBusObjBase* obj = doc->Indexes().FindBusObj(c.added);
        ASSERT_NE(obj, nullptr) << c.item;
        EXPECT_EQ(obj->m_strBOType, c.item);
        EXPECT_EQ(dynamic_cast<CBusObjOut*>(obj) != nullptr, c.destination) << c.item;
    }
}
