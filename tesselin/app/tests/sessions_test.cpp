// Two sessions on one repository: a save of a definition that another session stored since
// Tesselin read it shows the server's refusal, stores nothing and keeps the edit.
#include "tesselintest.h"

#include <hostlink.h>
#include <repository.h>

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
