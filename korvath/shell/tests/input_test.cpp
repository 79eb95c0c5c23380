// Typing into the Messages tab and the Output pane through the display's input, and the Delete
// command reaching the Messages tab's editor only while its tab is chosen.
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "korvathcmds.h"
#include "korvathdoc.h"
#include "maphint.h"
#include "mainframe.h"
#include "msgview.h"
#include "outputwnd.h"
#include "shelltest.h"

using namespace vostrel::test;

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

    ClickTab(*frame->GetTabWindow(), TAB_MESSAGES);
    FocusForTyping(*editor);
    editor->SetInsertionPointEnd();
    TypeInto(*editor, "xy");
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

TEST_F(CShellTest, DeleteReachesTheMessagesViewOnlyOnItsTab) {
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    ShowMap(*app, "Orders", "abc");
    wxTextCtrl* editor = frame->GetMsgView()->GetEditor();
    ClickTab(*frame->GetTabWindow(), TAB_MESSAGES);
    editor->SetInsertionPoint(0);
    EXPECT_TRUE(Shown("Edit/Delete Current Selection").enabled);
    Choose("Edit/Delete Current Selection");
    EXPECT_EQ(editor->GetValue(), "bc");
    ClickTab(*frame->GetTabWindow(), TAB_VERBS);
    EXPECT_FALSE(Shown("Edit/Delete Current Selection").enabled);
    EXPECT_EQ(editor->GetValue(), "bc");

    // The Del key in the Output pane edits the pane's own text.
    frame->AddOutput("xyz");
    wxTextCtrl* output = frame->GetOutputWnd()->TextPane();
    FocusForTyping(*output);
    output->SetInsertionPoint(0);
    PressKeyIn(*output, WXK_DELETE);
    EXPECT_TRUE(output->HasFocus());
    EXPECT_EQ(output->GetValue(), "yz\n");

    // Also while the Messages tab is the active one, Del in the Output pane stays there.
    ClickTab(*frame->GetTabWindow(), TAB_MESSAGES);
    FocusForTyping(*output);
    output->SetInsertionPoint(0);
    PressKeyIn(*output, WXK_DELETE);
    EXPECT_EQ(output->GetValue(), "z\n");
    EXPECT_EQ(editor->GetValue(), "bc");
}
