// The main frame on a real window: the Output bar, the Messages tab, the map tabs and their
// splitters, the server's notices, and a picture of the frame with a map shown.
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include <hostlink.h>

#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "mainframe.h"
#include "maphint.h"
#include "msgview.h"
#include "outputwnd.h"
#include "shellids.h"
#include "shellsession.h"
#include "shelltest.h"
#include "zmsplitter.h"

using vostrel::test::PumpEvents;

namespace {

// Shows the map tabs as the document does after it loaded a map.
void ShowMap(CKorvathApp& app, const wxString& name, const wxString& message) {
    CKorvathDoc* doc = app.GetDocument();
    doc->m_mapProps.m_strMapName = name;
    doc->SetTitle(name);
    doc->m_strMessage = message;
    doc->m_bMapOpen = true;
    app.GetMainFrame()->LayoutMapTabs();
    app.GetMainFrame()->ShowMapTabs(true);
    doc->UpdateViews(nullptr, HINT_MAP_LOADED);
    PumpEvents();
}

}  // namespace

TEST_F(CShellTest, OutputBarShowsItselfWhenWrittenTo) {
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    CKorvathShell* shell = CKorvathShell::Get();
    ASSERT_NE(shell, nullptr);
    EXPECT_FALSE(frame->IsOutputWindowShown());
    EXPECT_FALSE(IsChecked(ID_VIEW_OUTPUT_WINDOW));

    shell->AddOutput("Map opened.");
    shell->AddOutput(wxString());
    shell->AddOutput("ends with a break\n");
    shell->AddOutputFormat(776, "Orders");
    EXPECT_TRUE(frame->IsOutputWindowShown());
    EXPECT_TRUE(IsChecked(ID_VIEW_OUTPUT_WINDOW));
    EXPECT_EQ(frame->GetOutputWnd()->GetText(),
              "Map opened.\n\nends with a break\nCannot open map 'Orders'\n");

    Command(ID_VIEW_OUTPUT_WINDOW);
    EXPECT_FALSE(frame->IsOutputWindowShown()) << "the user can hide it again";
    Command(ID_VIEW_CLEAR_OUTPUT);
    EXPECT_EQ(frame->GetOutputWnd()->GetText(), "");
    EXPECT_FALSE(frame->IsOutputWindowShown()) << "clearing keeps the visibility";
    shell->AddOutput("again");
    EXPECT_TRUE(frame->IsOutputWindowShown());
}

TEST_F(CShellTest, MessagesTabLoadsStoresAndCountsAsAChange) {
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    ShowMap(*app, "Orders", "first line");
    CMsgView* view = frame->GetMsgView();
    wxTextCtrl* editor = view->GetEditor();
    EXPECT_EQ(editor->GetValue(), "first line");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(frame->GetTitle(), "Orders - Korvath");

    ASSERT_TRUE(frame->ActivateTab(TAB_MESSAGES));
    editor->SetFocus();
    editor->SetInsertionPointEnd();
    wxUIActionSimulator sim;
    sim.Text("xy");
    PumpEvents(20);
    if (editor->GetValue() == "first line") {
        // No keyboard reaches the window on this display: type through the control instead.
        editor->WriteText("xy");
        editor->MarkDirty();
    }
    EXPECT_EQ(editor->GetValue(), "first linexy");
    EXPECT_TRUE(doc->IsModified()) << "the Messages view's edits make the map modified";

    doc->UpdateViews(nullptr, HINT_COMMIT_EDITS);
    EXPECT_EQ(doc->m_strMessage, "first linexy\n");
    EXPECT_FALSE(view->IsModified());

    // Del: a line break goes whole; at the very end nothing happens.
    editor->ChangeValue("ab\ncd");
    editor->SetInsertionPoint(2);
    view->DeleteSelection();
    EXPECT_EQ(editor->GetValue(), "abcd");
    editor->SetInsertionPointEnd();
    view->DeleteSelection();
    EXPECT_EQ(editor->GetValue(), "abcd");
    editor->SetSelection(1, 3);
    view->DeleteSelection();
    EXPECT_EQ(editor->GetValue(), "ad");

    editor->ChangeValue(wxString());
    editor->MarkDirty();
    doc->UpdateViews(nullptr, HINT_MAP_CLOSING);
    EXPECT_EQ(doc->m_strMessage, "") << "an empty text stays empty";
}

TEST_F(CShellTest, ServerTabsFollowTheConnectionAndMoveTheUserOff) {
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    ShowMap(*app, "Orders", wxString());
    EXPECT_EQ(frame->GetActiveTab(), TAB_TABLE);
    EXPECT_FALSE(frame->IsServerTabsEnabled()) << "no session";
    EXPECT_FALSE(frame->ActivateTab(TAB_DIAGRAM));
    EXPECT_FALSE(frame->ActivateTab(TAB_TEST));

    std::vector<std::pair<int, long>> reports;
    frame->GetTableSplitter()->GetPane(0)->Bind(WM_TAB_ACTIVATED, [&](wxCommandEvent& e) {
        reports.emplace_back(e.GetInt(), e.GetExtraLong());
    });
    frame->EnableServerTabs(true);
    ASSERT_TRUE(frame->ActivateTab(TAB_TEST));
    EXPECT_EQ(reports, (std::vector<std::pair<int, long>>{{TAB_TEST, 0}}));
    frame->EnableServerTabs(false);
    EXPECT_EQ(frame->GetActiveTab(), TAB_MESSAGES);
    frame->EnableServerTabs(true);
    ASSERT_TRUE(frame->ActivateTab(TAB_DIAGRAM));
    frame->EnableServerTabs(false);
    EXPECT_EQ(frame->GetActiveTab(), TAB_TABLE);
    EXPECT_EQ(reports.back(), (std::pair<int, long>{TAB_TABLE, 1}));

    app->GetDocument()->CloseMap(false);
    EXPECT_FALSE(frame->AreMapTabsShown());
    EXPECT_TRUE(frame->GetPlaceholderWindow()->IsShown());
    EXPECT_EQ(frame->GetActiveTab(), -1);
}

TEST_F(CShellTest, PaneCommandsHideAndRestoreTheSamePanes) {
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    ShowMap(*app, "Orders", wxString());
    CZmSplitter* table = frame->GetTableSplitter();
    wxWindow* lower = table->GetPane(1);
    EXPECT_TRUE(IsChecked(ID_VIEW_BUSOBJ_PANE));
    Command(ID_VIEW_BUSOBJ_PANE);
    EXPECT_EQ(table->GetRowCount(), 1);
    EXPECT_FALSE(lower->IsShown());
    EXPECT_FALSE(IsChecked(ID_VIEW_BUSOBJ_PANE));
    EXPECT_FALSE(table->HideRow(0, 0)) << "one pane hidden at a time";
    Command(ID_VIEW_BUSOBJ_PANE);
    EXPECT_EQ(table->GetRowCount(), 2);
    EXPECT_EQ(table->GetWindow2(), lower);
    EXPECT_TRUE(lower->IsShown());

    CZmSplitter* diagram = frame->GetDiagramSplitter();
    wxWindow* tree = diagram->GetPane(0);
    Command(ID_VIEW_SERVER_PANE);
    EXPECT_EQ(diagram->GetColumnCount(), 1);
    EXPECT_EQ(diagram->GetWindow1(), diagram->GetPane(1)) << "the diagram takes the first place";
    Command(ID_VIEW_SERVER_PANE);
    EXPECT_EQ(diagram->GetWindow1(), tree);
    EXPECT_EQ(diagram->GetColumnCount(), 2);
}

TEST_F(CShellTest, BusinessObjectNoticesRefreshTheTree) {
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    int refreshes = 0;
    frame->GetDiagramSplitter()->GetPane(0)->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++refreshes; },
                                                  ID_REFRESH_ALL);
    CJDNoticeEvent changed(wxEVT_JD_OBJECT_CHANGED, JDOBJ_BUSOBJ, "Customer", 0);
    frame->ProcessWindowEvent(changed);
    CJDNoticeEvent otherType(wxEVT_JD_OBJECT_CHANGED, JDOBJ_MAP, "Orders", 0);
    frame->ProcessWindowEvent(otherType);
    CJDNoticeEvent deleted(wxEVT_JD_OBJECT_DELETED, JDOBJ_BUSOBJ, "Customer", 0);
    frame->ProcessWindowEvent(deleted);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(CShellTest, PictureOfTheMainFrameWithAMap) {
    std::string password = MakeDemoRepository();
    {
        vostrel::test::ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
        Start({"-sdemo", "-udemo"});
    }
    CMainFrame* frame = app->GetMainFrame();
    frame->SetSize(wxRect(0, 0, 1100, 760));
    std::vector<CShellMapInfo> maps;
    ASSERT_TRUE(shellsession::GetMapInfos(maps));
    ASSERT_FALSE(maps.empty());
    ASSERT_TRUE(app->GetDocument()->OpenMapFromServer(maps[0].m_strName));
    EXPECT_TRUE(frame->AreMapTabsShown());
    EXPECT_TRUE(frame->IsServerTabsEnabled());
    frame->ActivateTab(TAB_TABLE);
    frame->Raise();
    PumpEvents(30);
    wxMilliSleep(300);
    PumpEvents(30);

    // The rule table takes three quarters of the Table tab, the business-object table the rest.
    CZmSplitter* table = frame->GetTableSplitter();
    EXPECT_NEAR(table->GetSashPosition(), table->GetSize().y * 0.75, table->GetSize().y * 0.1);
    wxClientDC dc(frame);
    wxSize size = frame->GetClientSize();
    wxBitmap bmp(size);
    {
        wxMemoryDC mem(bmp);
        mem.Blit(0, 0, size.x, size.y, &dc, 0, 0);
    }
    wxImage image = bmp.ConvertToImage();
    wxInitAllImageHandlers();
    ASSERT_TRUE(image.SaveFile(wxString(VOSTREL_BINARY_DIR) + "/korvath-mainframe.png",
                               wxBITMAP_TYPE_PNG));
    EXPECT_EQ(frame->GetTabWindow()->GetPageText(TAB_MESSAGES), "Messages");
}

TEST_F(CShellTest, DeleteCommandReachesTheMessagesViewOnlyOnItsTab) {
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    ShowMap(*app, "Orders", "abc");
    wxTextCtrl* editor = frame->GetMsgView()->GetEditor();
    ASSERT_TRUE(frame->ActivateTab(TAB_MESSAGES));
    PumpEvents();
    editor->SetInsertionPoint(0);
    EXPECT_TRUE(IsEnabled(ID_EDIT_DELETE_SELECTION));
    Command(ID_EDIT_DELETE_SELECTION);
    EXPECT_EQ(editor->GetValue(), "bc");
    ASSERT_TRUE(frame->ActivateTab(TAB_VERBS));
    PumpEvents();
    Command(ID_EDIT_DELETE_SELECTION);
    EXPECT_EQ(editor->GetValue(), "bc");
    EXPECT_FALSE(IsEnabled(ID_EDIT_DELETE_SELECTION));

    // The Del key in the Output pane edits the pane's own text.
    frame->AddOutput("xyz");
    wxTextCtrl* output = frame->GetOutputWnd()->TextPane();
    output->SetFocus();
    output->SetInsertionPoint(0);
    PumpEvents(20);
    wxUIActionSimulator sim;
    sim.Char(WXK_DELETE);
    PumpEvents(20);
    EXPECT_TRUE(output->HasFocus());
    EXPECT_EQ(output->GetValue(), "yz\n");

    // Also while the Messages tab is the active one, Del in the Output pane stays there.
    ASSERT_TRUE(frame->ActivateTab(TAB_MESSAGES));
    output->SetFocus();
    output->SetInsertionPoint(0);
    PumpEvents(20);
    sim.Char(WXK_DELETE);
    PumpEvents(20);
    EXPECT_EQ(output->GetValue(), "z\n");
    EXPECT_EQ(editor->GetValue(), "bc");
}

TEST_F(CShellTest, AppliedPreferencesAreKeptAndWrittenAtClose) {
    Start({"-x"});
    ShowMap(*app, "Orders", wxString());
    CKorvathAppPreferences prefs = app->m_prefs;
    prefs.m_bShowBoVarName = !prefs.m_bShowBoVarName;
    prefs.m_bShareCodeWnd = true;
    prefs.m_nTabSize = 8;
    app->ApplyPreferences(prefs);
    EXPECT_EQ(app->m_prefs.m_nTabSize, 8);
    EXPECT_EQ(CKorvathShell::Get()->GetPreferences().m_bShowBoVarName, prefs.m_bShowBoVarName);
    EXPECT_EQ(CKorvathSettings::LoadPreferences().m_nTabSize, 4) << "written only at close";
    Close();
    EXPECT_EQ(CKorvathSettings::LoadPreferences().m_nTabSize, 8);
    EXPECT_TRUE(CKorvathSettings::LoadPreferences().m_bShareCodeWnd);
}
