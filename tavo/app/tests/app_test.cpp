// Tavo started from a command line: the log-on and its failures, the Retrieve dialog at the
// binding, the commands' enabled states and the tree's fixed rows.
#include "tavotest.h"

#include <wx/button.h>
#include <wx/dataview.h>

#include <hostlink.h>
#include <hostlinktest.h>
#include <registry.h>
#include <repository.h>

#include "dlgdeactiveinsts.h"
#include "mainframe.h"
#include "pagesetuprecord.h"
#include "tavoids.h"
#include "tavoview.h"

using vostrel::test::PumpEvents;
using vostrel::test::ScopedEnv;

// A server and a user without "-r" are no error: the main window stays open, not logged on and
// with no message, and the four commands that need a relationship are off.
TEST_F(CTavoTest, ACommandLineWithoutARelationshipShowsAnEmptyTreeSilently) {
    password = MakeDemoRepository();
    ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
    Start({"-sdemo", "-udemo"});
    ASSERT_NE(Frame(), nullptr);
    EXPECT_FALSE(app->IsLoggedOn());
    EXPECT_TRUE(View()->Model()->Roots().empty());
    EXPECT_TRUE(messages->shown.empty());
    for (int command : {ID_NEW_RELATIONSHIP, ID_SAVE_ALL, ID_RETRIEVE_RELATIONSHIP, ID_REFRESH})
        EXPECT_FALSE(IsEnabled(command)) << command;
    // The scoped variable is still in force here, so its absence is the program's own doing, and
    // it holds even when no log-on took place.
    EXPECT_FALSE(wxGetEnv("VOSTREL_PASSWORD", nullptr)) << "left for the programs it starts";
}

TEST_F(CTavoTest, AnUnknownRelationshipClosesTheProgramWithoutAMessage) {
    password = MakeDemoRepository();
    ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
    Start({"-rNoSuch", "-sdemo", "-udemo"});
    // The window goes away through the event loop, so the test waits for it; checking the messages
    // only afterwards covers the closing as well.
    vostrel::test::WaitUntil([&] { return app->GetMainFrame() == nullptr; });
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CTavoTest, AFailedLogOnTellsItsReasonButNotThePassword) {
    // The returned password goes unused, since "-p" gives a wrong one whose text is distinctive
    // enough to be searched for in the message.
    MakeDemoRepository();
    Start({"-rClient", "-sdemo", "-udemo", "-pnot the password"});
    ASSERT_NE(Frame(), nullptr);
    EXPECT_FALSE(app->IsLoggedOn());
    ASSERT_EQ(messages->shown.size(), 1u);
    const wxString text = messages->shown[0].text;
    const wxString opening = "Tavo could not log on to server \"demo\" as \"demo\": ";
    EXPECT_TRUE(text.StartsWith(opening)) << text;
    // The prefix check alone would also pass for a message that ends at the colon; the longer
    // length proves that something follows it.
    EXPECT_GT(text.length(), opening.length()) << "the reason is told";
    EXPECT_EQ(text.Find("not the password"), wxNOT_FOUND);
    EXPECT_TRUE(View()->Model()->Roots().empty());
}

// Each way of spoiling the key file gets two starts on the same spoiled file: "Secured", which was
// stored with a password, must close after one message, and "Pricing" must open as usual.
TEST_F(CTavoTest, ADefinitionWhoseKeyFileCannotBeReadSaysWhyWhileOthersOpenAsEver) {
    password = MakeDemoRepository();
    wxString error;
    ASSERT_TRUE(hostlinktest::StoreSealedRelationship("demo", "Secured", "db pass", &error))
        << error;
    const wxString keyPath = CRepository::KeyPathFor("demo");
    // Tavo takes the password out of its environment: each start gets it anew.
    auto start = [&](const wxString& relationship) {
        // The variable lasts only until this lambda returns, so the password has to be taken while
        // Start runs.
        ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
        Start({"-r" + relationship, "-sdemo", "-udemo"});
    };
    for (const hostlinktest::SKeyFileSpoiler& c : hostlinktest::KeyFileSpoilers(keyPath)) {
        SCOPED_TRACE(c.what);
        c.spoil();
        // Emptied for each round, so that the count of one below belongs to this start and not to
        // an earlier spoiler.
        messages->shown.clear();
        start("Secured");
        vostrel::test::WaitUntil([&] { return app->GetMainFrame() == nullptr; });
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].caption, "Tavo");
        EXPECT_TRUE(messages->shown[0].text.Contains("The key file '" + keyPath + "'"))
            << messages->shown[0].text;
        EXPECT_TRUE(messages->shown[0].text.Contains(c.says)) << messages->shown[0].text;
        Stop();
        // A definition without a password needs no key file.
        vostrel::test::OnNextModal(Cancel);
        // The handler is set before the start because binding to a relationship brings up the
        // modal Retrieve dialog, which would otherwise wait for an answer.
        start("Pricing");
        ASSERT_NE(Frame(), nullptr);
        EXPECT_EQ(Frame()->GetTitle(), "Tavo - Pricing");
        // The list was not cleared between the two starts: the one message is still that of
        // "Secured", so "Pricing" added none.
        EXPECT_TRUE(messages->shown.size() == 1u);
        Stop();
    }
}

TEST_F(CTavoTest, CancellingTheFirstRetrieveEnablesTheCommandsOnAnEmptyTree) {
    StartOn("Client", [](wxDialog& dlg) {
        EXPECT_EQ(dlg.GetTitle(), "Retrieve Relationships");
        Press(dlg, wxID_CANCEL);
    });
    EXPECT_EQ(Frame()->GetTitle(), "Tavo - Client");
    EXPECT_TRUE(View()->Model()->Roots().empty());
    // Cancelling the dialog still leaves the program bound to the relationship: the same four
    // commands that are off without one are on here, though the tree is just as empty.
    EXPECT_TRUE(View()->CommandsEnabled());
    for (int command : {ID_NEW_RELATIONSHIP, ID_SAVE_ALL, ID_RETRIEVE_RELATIONSHIP, ID_REFRESH})
        EXPECT_TRUE(IsEnabled(command)) << command;
    // The documentation entry has a command of its own, always disabled.
    EXPECT_FALSE(IsEnabled(ID_TAVO_DOCUMENTATION));
}

TEST_F(CTavoTest, ARetrieveOfADeletedRelationshipShowsTheErrorAndAnEmptyTree) {
    StartOn("Client", Cancel);
    {
        // A second repository object deletes the definition behind the running program's back; the
        // block ends its life before the retrieve begins.
        CRepository other;
        ASSERT_TRUE(other.Open("demo"));
        bool found = false;
        std::vector<CRepoChange> changes;
        ASSERT_TRUE(other.DeleteRelationship("Client", found, changes));
        // The delete reports success and whether there was anything to delete separately, so both
        // are needed to know that "Client" is really gone.
        ASSERT_TRUE(found);
    }
    vostrel::test::OnNextModal([](wxDialog& dlg) { Press(dlg, wxID_OK); });
    Command(ID_RETRIEVE_RELATIONSHIP);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].caption, "Error");
    EXPECT_FALSE(messages->shown[0].text.empty());
    EXPECT_TRUE(View()->Model()->Roots().empty());
    EXPECT_TRUE(IsEnabled(ID_RETRIEVE_RELATIONSHIP));
    // The tree's model and the service keep separate lists of instances, and a failed retrieve
    // must leave nothing in either.
    EXPECT_TRUE(View()->Service()->GetRelInsts().empty());
}

TEST_F(CTavoTest, ManagedRolesOfAnIdentityRelationshipShowTheFixedParticipant) {
    StartOn("Client", Cancel);
    ShowFrame();
    vostrel::test::ChooseMenuItem(*Frame(), "File/New");
    ASSERT_EQ(Labels(nullptr), std::vector<wxString>{"???"});
    CRelInstItem* instance = View()->Model()->Roots()[0].get();
    EXPECT_EQ(Labels(instance), (std::vector<wxString>{"Crm", "Erp"}));
    CRelInstItem* crm = Child(instance, "Crm");
    ASSERT_NE(crm, nullptr);
    EXPECT_EQ(crm->text[CRelTreeModel::COL_TYPE], "Customer");
    CRelInstItem* fixed = Child(crm, "[0]");
    ASSERT_NE(fixed, nullptr);
    ASSERT_EQ(fixed->children.size(), 1u);
    EXPECT_EQ(fixed->children[0]->text, (std::array<wxString, 4>{"ID", "String", "???", ""}));

    // Rows that hold no participant take none of the participant commands: the fixed
    // participant's menu shows them all disabled, its identifier row has no menu.
    for (CRelInstItem* open : {crm, fixed}) {
        // The order counts: the fixed participant has a row to click only once its role "Crm" has
        // been opened. The click makes the row current, and Right then opens it.
        ClickRow(open);
        vostrel::test::PressKey(WXK_RIGHT);
    }
    ClickRow(fixed);
    const vostrel::test::ShownMenu menu = RowMenu(fixed);
    // The count of nine takes in entries beyond the seven named below, so an entry added to this
    // menu shows up here.
    ASSERT_EQ(menu.size(), 9u) << vostrel::test::Describe(menu);
    for (const char* item :
         {"Save Participant", "Delete Participant", "Deactivate Participant",
          "Clear Non-key Attribute Value", "Load Participant with Business Object...",
          "Copy Participant", "Paste Participant"}) {
        const vostrel::test::SShownItem* shown = vostrel::test::FindShown(menu, item);
        ASSERT_NE(shown, nullptr) << item;
        EXPECT_FALSE(shown->enabled) << item;
    }
    EXPECT_TRUE(RowMenu(fixed->children[0].get()).empty());
    // A role of an identity relationship takes a participant only while it has no child.
    const vostrel::test::ShownMenu roleMenu = RowMenu(crm);
    ASSERT_NE(vostrel::test::FindShown(roleMenu, "Add Particpant"), nullptr);
    EXPECT_FALSE(vostrel::test::FindShown(roleMenu, "Add Particpant")->enabled);
    ClickRow(instance);
    EXPECT_TRUE(IsEnabled(ID_SAVE_RELATIONSHIP));
    EXPECT_TRUE(IsEnabled(ID_DELETE_RELATIONSHIP));
    // Ctrl adds the role to the selected instance. Delete Relationship, enabled for the instance
    // alone, goes off for the mixed selection.
    ClickRow(crm, wxMOD_CONTROL);
    EXPECT_EQ(View()->Selection().size(), 2u);
    EXPECT_FALSE(IsEnabled(ID_DELETE_RELATIONSHIP));

    // New followed by Delete leaves no trace.
    ClickRow(instance);
    ChooseOnRow(instance, "Delete Relationship");
    EXPECT_TRUE(View()->Model()->Roots().empty());
    EXPECT_TRUE(View()->Service()->GetRelInsts().empty());
}

TEST_F(CTavoTest, FillingTheTreeStepsTheProgressAndFillsInstancesOnExpansion) {
    StartOn("Pricing", Cancel);
    CJDRelationDef* def = View()->Definition();
    // The instances go straight into the service with the numbers 1 to 7, and FillTree builds the
    // rows from there without a retrieve.
    for (long id = 1; id <= 7; ++id)
        View()->Service()->AddRelInst(new CJDRelInst(def->name(0), def, id, 0));
    View()->FillTree();
    EXPECT_EQ(Frame()->ProgressCount(), 7);
    // The position does not move with every instance: after seven it stands at 5, short of the
    // count, and the bar is hidden all the same.
    EXPECT_EQ(Frame()->ProgressPosition(), 5);
    EXPECT_FALSE(Frame()->ProgressShown());
    EXPECT_EQ(Labels(nullptr),
              (std::vector<wxString>{"[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]"}));
    CRelInstItem* third = View()->Model()->Roots()[2].get();
    EXPECT_FALSE(third->filled);
    View()->ExpandNode(third);
    EXPECT_TRUE(third->expanded);
    EXPECT_EQ(Labels(third), (std::vector<wxString>{"Code", "Item"}));
    // The rows in sight follow: the roles come right under their instance, and go with it.
    const auto& rows = View()->Model()->Rows();
    // Seven instances and two roles make nine rows. "[1]" to "[3]" take indexes 0 to 2, the roles
    // 3 and 4, and "[4]" moves to 5. As a reference, `rows` shows later changes without being
    // fetched again.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[3], third->children[0].get());
    EXPECT_EQ(rows[5], View()->Model()->Roots()[3].get());
    View()->CollapseNode(third);
    EXPECT_EQ(rows.size(), 7u);
    View()->ExpandNode(third);
    EXPECT_EQ(Labels(third).size(), 2u) << "roles are added once";
    EXPECT_EQ(rows.size(), 9u);
    // Opening one instance fills that one only; its neighbour still waits for its own expansion.
    EXPECT_FALSE(View()->Model()->Roots()[3]->filled);
}

TEST_F(CTavoTest, SettingsAreWrittenAtFirstStartAndWidthsKeptAtClose) {
    StartOn("Pricing", Cancel);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(CZMUtilWinRegistry("Tavo", "Page Setup").GetBinary("BinDataDump", bytes));
    // With nothing set by the user, the stored bytes must equal those of a default-constructed
    // record.
    EXPECT_EQ(bytes, CPageSetupRecord().ToBytes());
    View()->Tree()->GetColumn(2)->SetWidth(222);
    // The control may apply a width later than it is set, so the test waits until it reports 222
    // before closing, when the widths are written.
    vostrel::test::WaitUntil([&] { return View()->Tree()->GetColumn(2)->GetWidth() == 222; });
    Frame()->Close();
    vostrel::test::WaitUntil([&] { return app->GetMainFrame() == nullptr; });
    ASSERT_TRUE(CZMUtilWinRegistry("Tavo", "Tree Columns").GetBinary("BinDataDump", bytes));
    ASSERT_EQ(bytes.size(), 16u);
    // Sixteen bytes for four columns give four bytes each, so column 2 starts at byte 8. The low
    // byte comes first: 222 fits in byte 8 and leaves byte 9 at 0.
    EXPECT_EQ(bytes[8] | (bytes[9] << 8), 222);
}

// F1 where the focus is in the program's dialogs and its activity window, whose keys never pass
// to the main window, opens Tavo's help page; F11 outside help-author mode does nothing.
TEST_F(CTavoTest, TheHelpKeysWorkInEveryWindow) {
    CRecordedHelp help;
    StartOn("Pricing", Cancel);
    ShowFrame();
    // Presses `key` where the focus goes first in `window`; whether it stayed open.
    auto pressIn = [&](wxWindow& window, int key) {
        const bool pressed = vostrel::test::PressKeyInFirstFocusable(window, key);
        EXPECT_TRUE(pressed) << window.GetLabel() << " has no control to focus";
        // Whether the window is open is read right after the key, before the caller ends the
        // dialog itself.
        return pressed && window.IsShown();
    };
    CRelInstItem* part = nullptr;
    struct Case { const char* window; int key; };
    // The order of the cases matters: the first "participant" case creates the participant that
    // the "Deactivated Participants" case saves, and the last case creates a new one.
    for (const Case& c : {Case{"Retrieve", WXK_F1}, Case{"Go to", WXK_F1},
                          Case{"Page Setup", WXK_F1}, Case{"participant", WXK_F1},
                          Case{"Deactivated Participants", WXK_F1},
                          Case{"participant", WXK_F11}}) {
        const wxString where = c.window;
        if (where == "participant" && !part) {
            part = NewInstanceWithParticipant("Item");
            ASSERT_NE(part, nullptr);
            ASSERT_TRUE(View()->EditValue(Row(part, "ProductId"), "P-1"));
        }
        messages->shown.clear();
        help.pages.clear();
        bool stayed = false;
        if (where == "Deactivated Participants") {
            Command(ID_SAVE_ALL);
            ASSERT_EQ(Shown(), std::vector<wxString>{});
            CRelInstItem* instance = View()->Model()->Roots()[0].get();
            View()->ExpandNode(instance);
            ClickRow(Child(instance, "Code"));
            vostrel::test::ChooseMenuItem(*Frame(), "View/Deactivated Participants");
            CDlgDeactiveInsts* window = View()->DeactivatedWindow();
            ASSERT_NE(window, nullptr);
            // Cleared again after the save and the menu command, so that the check at the end sees
            // only what the key brought up.
            messages->shown.clear();
            stayed = pressIn(*window, c.key);
            // The row kept from before the save is dropped here, which makes the last case create
            // its own participant.
            part = nullptr;
        } else {
            bool shown = false;
            // The handler must be in place before the menu entry is chosen, because that call
            // returns only once the dialog has closed. `shown` tells a dialog that never came from
            // one that the key closed.
            vostrel::test::OnNextModal([&](wxDialog& dlg) {
                shown = true;
                stayed = pressIn(dlg, c.key);
                dlg.EndModal(wxID_CANCEL);
            });
            if (where == "Retrieve")
                vostrel::test::ChooseMenuItem(*Frame(), "File/Retrieve Relationship...");
            else if (where == "Go to")
                vostrel::test::ChooseMenuItem(*Frame(), "View/Go to current Relationship view...");
            else if (where == "Page Setup")
                vostrel::test::ChooseMenuItem(*Frame(), "File/Page Setup...");
            else
                ChooseOnRow(part, "Load Participant with Business Object...");
            ASSERT_TRUE(shown) << c.window;
        }
        EXPECT_TRUE(stayed) << c.window << ": the key leaves the window open";
        EXPECT_EQ(help.pages, c.key == WXK_F1 ? std::vector<wxString>{CRecordedHelp::TavoPage()}
                                              : std::vector<wxString>{})
            << c.window;
        EXPECT_EQ(Shown(), std::vector<wxString>{}) << c.window;
    }
}
