// Two sessions on one repository: a save of a definition that another session stored since
// Tesselin read it shows the server's refusal, stores nothing and keeps the edit.
#include "tesselintest.h"

#include <hostlink.h>
#include <repository.h>

#include "mainframe.h"
#include "reldefsave.h"
#include "reltree.h"

using namespace vostrel::test;

TEST_F(CTesselinTest, ASaveOverAnotherSessionsNewerDefinitionIsRefusedAndKeepsTheEdit) {
    StartOnDemo();
    CRelTree* tree = Tree();
    ChooseInNodeMenu(RelNode("Client"), "Add Participant Definition");
    ASSERT_TRUE(tree->IsEditingLabel());
    TypeText("Mine");
    PressKey(WXK_RETURN);
    ASSERT_EQ(tree->GetItemText(tree->GetSelection()), "Mine");
    // Another session stores a new database URL for Client.
    CRepository other;
    ASSERT_TRUE(other.Open("demo")) << other.Error();
    CRepoRelDef theirs;
    bool found = false, duplicate = false;
    ASSERT_TRUE(other.ReadRelationship("Client", theirs, found) && found);
    theirs.url = "jdbc:theirs";
    std::vector<CRepoChange> changes;
    ASSERT_TRUE(other.SaveRelationship(theirs, "Client", duplicate, changes)) << other.Error();

    OnNextModal([](wxDialog& d) { d.EndModal(CRelDefSave::ANSWER_YES); });
    ChooseInNodeMenu(RelNode("Client"), "Save");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.Contains("changed on the server by another session since "
                                                 "it was read"))
        << messages->shown[0].text;
    CRepoRelDef stored;
    ASSERT_TRUE(other.ReadRelationship("Client", stored, found) && found);
    EXPECT_EQ(stored.url, "jdbc:theirs");
    EXPECT_EQ(stored.roles, theirs.roles) << "nothing of the refused save was stored";
    EXPECT_TRUE(Node("Client/Mine").IsOk());
    EXPECT_TRUE(CDataManager::InitInstance()->GetRelationshipDef("Client")->isModified());
}

// Exit after such a refusal: the close check asks again for the definition, whose edit is still
// there. Yes tries the save once more, which is refused again and keeps the program open; No
// closes it without storing; Cancel keeps it open. Nothing of the edit reaches the server.
TEST_F(CTesselinTest, ExitAfterARefusedSaveAsksAgainAndFollowsTheAnswer) {
    struct Case { int answer; bool closes; size_t messages; };
    const Case cases[] = {{CRelDefSave::ANSWER_YES, false, 2},
                          {CRelDefSave::ANSWER_NO, true, 1},
                          {CRelDefSave::ANSWER_CANCEL, false, 1}};
    int round = 0;
    for (const Case& c : cases) {
        const wxString theirUrl = wxString::Format("jdbc:theirs-%d", ++round);
        const wxString mine = wxString::Format("Mine%d", round);
        messages->shown.clear();
        StartOnDemo();
        ChooseInNodeMenu(RelNode("Client"), "Add Participant Definition");
        ASSERT_TRUE(Tree()->IsEditingLabel());
        TypeText(mine);
        PressKey(WXK_RETURN);
        CRepository other;
        ASSERT_TRUE(other.Open("demo")) << other.Error();
        CRepoRelDef theirs;
        bool found = false, duplicate = false;
        ASSERT_TRUE(other.ReadRelationship("Client", theirs, found) && found);
        theirs.url = theirUrl;
        std::vector<CRepoChange> changes;
        ASSERT_TRUE(other.SaveRelationship(theirs, "Client", duplicate, changes)) << other.Error();
        OnNextModal([](wxDialog& d) { d.EndModal(CRelDefSave::ANSWER_YES); });
        ChooseInNodeMenu(RelNode("Client"), "Save");
        ASSERT_EQ(messages->shown.size(), 1u) << "the refusal";

        wxString asked;
        OnNextModal([&](wxDialog& d) {
            WaitUntilOnDisplay(d);
            asked = dynamic_cast<CRelDefSave&>(d).PromptText()->GetLabel();
            wxWindow* button = d.FindWindow(c.answer);
            ASSERT_NE(button, nullptr) << c.answer;
            Click(*button, Middle(*button));
        });
        ChooseMenuItem(*Frame(), "File/Exit");
        EXPECT_EQ(asked, "Save Client?");
        if (c.closes)
            WaitUntil([&] { return app->GetMainFrame() == nullptr; });
        else
            EXPECT_NE(app->GetMainFrame(), nullptr) << c.answer;
        ASSERT_EQ(messages->shown.size(), c.messages) << c.answer;
        if (c.messages == 2) {
            EXPECT_TRUE(messages->shown[1].text.Contains("changed on the server by another session"))
                << messages->shown[1].text;
        }
        CRepoRelDef stored;
        ASSERT_TRUE(other.ReadRelationship("Client", stored, found) && found);
        EXPECT_EQ(stored.url, theirUrl) << c.answer;
        EXPECT_EQ(stored.roles, theirs.roles) << "nothing of the refused edit was stored";
        Stop();
        CDataManager::ExitInstance();
    }
}
