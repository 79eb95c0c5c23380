// The Server Pane of the Diagram tab on a real window: logged on to the demo repository it shows
// the server and its business objects, follows the connection, the opened map, Refresh All and
// definitions added by another program, and hands a dragged item over as the "CF_JDOBJ" record.
#include <wx/ffile.h>
#include <wx/notebook.h>
#include <wx/utils.h>

#include "busobjtreeview.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "shellservices.h"
#include "shellsession.h"
#include "shelltest.h"

using namespace vostrel::test;

namespace {

// The demo repository's business objects in the order the tree shows them.
const char kDemoTree[] =
    "demo: Address ContactInfo Customer Discount Invoice OrderLine Product SalesOrder";

// The tree as "root: child child ...", "" when empty.
wxString TreeText(wxTreeCtrl* tree) {
    const wxTreeItemId root = tree->GetRootItem();
    if (!root.IsOk())
        return wxString();
    wxString text = tree->GetItemText(root) + ":";
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(root, cookie); child.IsOk();
         child = tree->GetNextChild(root, cookie))
        text += " " + tree->GetItemText(child);
    return text;
}

class CBusObjTreeTest : public CShellTest {
protected:
    // Starts the program logged on to the demo repository from its command line.
    void StartLoggedOn() {
        password = MakeDemoRepository();
        vostrel::test::ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
        Start({"-sdemo", "-udemo"});
        ASSERT_TRUE(app->IsConnected());
        view = app->GetMainFrame()->GetBusObjTreeView();
        ASSERT_NE(view, nullptr);
        tree = view->GetTree();
    }
    // Whether the tree's context menu, opened on its server item, shows the item enabled.
    bool ContextItemEnabled(const wxString& label) {
        wxRect rect;
        EXPECT_TRUE(tree->GetBoundingRect(tree->GetRootItem(), rect, true));
        const ShownMenu menu = ReadContextMenu(*tree, rect.GetPosition() + rect.GetSize() / 2);
        const SShownItem* item = FindShown(menu, label);
        EXPECT_NE(item, nullptr) << Describe(menu);
        return item && item->enabled;
    }

    std::string password;
    CBusObjTreeView* view = nullptr;
    wxTreeCtrl* tree = nullptr;
};

}  // namespace

TEST_F(CBusObjTreeTest, FillsOnMapOpenAndFollowsTheConnection) {
    StartLoggedOn();
    EXPECT_EQ(TreeText(tree), "") << "a log-on from the command line sends no connect hint";

    std::vector<CShellMapInfo> maps;
    ASSERT_TRUE(shellsession::GetMapInfos(maps));
    ASSERT_FALSE(maps.empty());
    ASSERT_TRUE(app->GetDocument()->OpenMapFromServer(maps[0].m_strName));
    EXPECT_EQ(TreeText(tree), kDemoTree);
    const wxTreeItemId root = tree->GetRootItem();
    EXPECT_TRUE(tree->IsExpanded(root));
    EXPECT_EQ(tree->GetItemImage(root), IMG_SERVER);
    EXPECT_EQ(tree->GetItemImage(FindChild(tree, "Customer")), IMG_BUSOBJ);
    ClickTab(*app->GetMainFrame()->GetTabWindow(), TAB_DIAGRAM);
    EXPECT_TRUE(ContextItemEnabled("Refresh All"));

    // Disconnected, the pane is empty (and out of sight on its closed tab); Refresh is not
    // offered, and the frame's Refresh All leaves the pane empty.
    Choose("Server/Disconnect");
    EXPECT_EQ(TreeText(tree), "");
    EXPECT_FALSE(Shown("Server/Refresh").enabled);
    app->GetMainFrame()->SendCommandToDescendants(ID_REFRESH_ALL);
    EXPECT_EQ(TreeText(tree), "");

    // A session again: the connect hint fills the tree with the map still open.
    ASSERT_TRUE(shellsession::Connect("demo", "demo", wxString::FromUTF8(password)));
    CUpdateHint connected(HINT_CONNECTED);
    app->GetDocument()->UpdateAllViews(nullptr, &connected);
    EXPECT_EQ(TreeText(tree), kDemoTree);
}

TEST_F(CBusObjTreeTest, RefreshAllAndDefinitionsAddedElsewhereRefillTheTree) {
    StartLoggedOn();
    Choose("Server/Refresh");
    EXPECT_EQ(TreeText(tree), kDemoTree);

    // Another program adds a definition: the server's notice has the frame refresh the tree.
    const wxString file = home.Path() + "/party.txt";
    ASSERT_TRUE(wxFFile(file, "w").Write("businessobject Party\n attribute Name String\nend\n"));
    wxString tool = wxString(VOSTREL_BINARY_DIR) + "/bin/vostrel-repo";
    const wchar_t* argv[] = {tool.wc_str(), L"import", L"demo", file.wc_str(), nullptr};
    ASSERT_EQ(wxExecute(const_cast<wchar_t**>(argv), wxEXEC_SYNC | wxEXEC_NODISABLE), 0);
    WaitUntil([&] { return FindChild(tree, "Party").IsOk(); });
    EXPECT_EQ(TreeText(tree), "demo: Address ContactInfo Customer Discount Invoice OrderLine "
                              "Party Product SalesOrder");
}

TEST_F(CBusObjTreeTest, DragCarriesTheRecordOfTheItem) {
    StartLoggedOn();
    Choose("Server/Refresh");
    const wxDataFormat format(CF_JDOBJ_NAME);
    struct Case { wxTreeItemId item; const char* name; };
    // A dragged server item carries the server's name, which the diagram then refuses.
    for (const Case& c : {Case{FindChild(tree, "SalesOrder"), "SalesOrder"},
                          Case{tree->GetRootItem(), "demo"}}) {
        std::unique_ptr<wxDataObject> data = view->CreateDragData(c.item);
        ASSERT_NE(data, nullptr) << c.name;
        ASSERT_TRUE(data->IsSupported(format)) << c.name;
        std::vector<unsigned char> bytes(data->GetDataSize(format));
        ASSERT_TRUE(data->GetDataHere(format, bytes.data()));
        CJdObjBusObj record;
        ASSERT_TRUE(ReadBusObjClipData(bytes.data(), bytes.size(), record)) << c.name;
        EXPECT_EQ(record.m_strName, c.name);
        EXPECT_EQ(record.m_strServer, "demo");
    }
}
