// Copy in the Server Pane puts the selected business object on the clipboard as the "CF_JDOBJ"
// record. These tests run alone: the display's clipboard is shared by every program on it.
#include <wx/clipbrd.h>

#include "busobjtreeview.h"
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
