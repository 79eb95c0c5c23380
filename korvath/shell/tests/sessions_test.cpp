// Two sessions on one repository: Korvath's Save To Server of a map that another session stored
// since Korvath opened it says why the map cannot be saved, stores nothing and keeps the map
// modified.
#include <hostlink.h>
#include <repository.h>
#include <userinput.h>

#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "msgview.h"
#include "outputwnd.h"
#include "shelltest.h"

// The order of steps carries the test: Korvath reads and edits the map, the second session stores
// its own text only after that, and Korvath saves last. Had the other text been stored before the
// open, it would be what Korvath read and there would be no conflict to refuse.
TEST_F(CShellTest, SaveToServerOverAnotherSessionsNewerMapIsRefusedAndKeepsTheEdit) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    // The picker's answer is set up before the command, because the command is what brings up the
    // picker.
    AnswerPicker("OrderLineCopy");
    Command(ID_MAP_OPEN_FROM_SERVER);
    ASSERT_TRUE(doc->m_bMapOpen);
    ASSERT_TRUE(frame->ActivateTab(TAB_MESSAGES));
    frame->GetMsgView()->GetEditor()->ChangeValue("Korvath's comment.");
    // ChangeValue sends no text event and leaves the control unmodified, so the flag that typing
    // would set is set by hand.
    frame->GetMsgView()->GetEditor()->MarkDirty();

    // Another session stores the map with a changed text.
    CRepository other;
    ASSERT_TRUE(other.Open("demo")) << other.Error();
    wxString theirs;
    bool packed = false, found = false;
    // The return value and found are separate answers, and both must hold before theirs is used.
    ASSERT_TRUE(other.ReadMapText("OrderLineCopy", "2.0.0", theirs, packed, found) && found);
    // The next step appends an XML comment to the text, which works only on plain, unpacked text.
    ASSERT_FALSE(packed);
    theirs += "<!-- the other session's comment -->\n";
    std::vector<CRepoChange> changes;
    ASSERT_TRUE(other.SaveMap("OrderLineCopy", "2.0.0", theirs, false, nullptr, nullptr, nullptr,
                              changes))
        << other.Error();

    vostrel::test::ChooseMenuItem(*frame, "File/Save/To Server");
    const wxString output = frame->GetOutputWnd()->GetText();
    EXPECT_NE(output.Find("Map cannot be saved."), wxNOT_FOUND) << output;
    EXPECT_NE(output.Find("changed on the server by another session since it was read"),
              wxNOT_FOUND)
        << output;
    EXPECT_EQ(output.Find("Map has been successfully saved."), wxNOT_FOUND) << output;
    EXPECT_TRUE(doc->IsModified());
    wxString stored;
    // Reading the map back and comparing the whole text shows that the refused save wrote nothing,
    // which the messages alone would not prove.
    ASSERT_TRUE(other.ReadMapText("OrderLineCopy", "2.0.0", stored, packed, found) && found);
    EXPECT_EQ(stored, theirs) << "the other session's map stands";
}

// Here the name and version exist again at the time of the save, so a check that merely looks for
// the map would let it through.
TEST_F(CShellTest, CtrlSOverAMapAnotherSessionDeletedAndStoredAnewIsRefused) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    AnswerPicker("OrderLineCopy");
    Command(ID_MAP_OPEN_FROM_SERVER);
    ASSERT_TRUE(doc->m_bMapOpen);
    ASSERT_TRUE(frame->ActivateTab(TAB_MESSAGES));
    wxTextCtrl* editor = frame->GetMsgView()->GetEditor();
    editor->ChangeValue("Korvath's comment.");
    editor->MarkDirty();

    // Another session deletes the map and stores a new one of that name.
    CRepository other;
    ASSERT_TRUE(other.Open("demo")) << other.Error();
    wxString theirs;
    bool packed = false, found = false;
    // The text is read before the deletion, since the new map is built from it.
    ASSERT_TRUE(other.ReadMapText("OrderLineCopy", "2.0.0", theirs, packed, found) && found);
    std::vector<CRepoChange> changes;
    ASSERT_TRUE(other.DeleteMap("OrderLineCopy", "2.0.0", found, changes) && found)
        << other.Error();
    theirs += "<!-- the other session's new map -->\n";
    ASSERT_TRUE(other.SaveMap("OrderLineCopy", "2.0.0", theirs, false, nullptr, nullptr, nullptr,
                              changes))
        << other.Error();

    // The shortcut is pressed with the focus in the edited text control, so Ctrl+S has to reach
    // the save command from there.
    editor->SetFocus();
    vostrel::test::PressKey('S', wxMOD_CONTROL);
    const wxString output = frame->GetOutputWnd()->GetText();
    EXPECT_NE(output.Find("Map cannot be saved."), wxNOT_FOUND) << output;
    EXPECT_NE(output.Find("by another session since"), wxNOT_FOUND) << output;
    EXPECT_EQ(output.Find("Map has been successfully saved."), wxNOT_FOUND) << output;
    EXPECT_TRUE(doc->IsModified());
    wxString stored;
    ASSERT_TRUE(other.ReadMapText("OrderLineCopy", "2.0.0", stored, packed, found) && found);
    EXPECT_EQ(stored, theirs) << "the other session's map stands";
}
