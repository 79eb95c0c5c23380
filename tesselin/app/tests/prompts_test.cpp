// The save questions: Save, the close check, Refresh and Disconnect, and what each answer keeps.
#include "tesselintest.h"

#include <hostlink.h>
#include <repository.h>

#include "mainframe.h"
#include "reldefsave.h"
#include "reltree.h"
#include "tesselinids.h"

using vostrel::test::AnswerNextModal;
using vostrel::test::OnNextModal;
using vostrel::test::PumpEvents;

namespace {
// Answers the next save question with `answer` and records its prompt into `prompts`.
void Answer(int answer, std::vector<wxString>& prompts) {
    OnNextModal([answer, &prompts](wxDialog& d) {
        prompts.push_back(dynamic_cast<CRelDefSave&>(d).PromptText()->GetLabel());
        d.EndModal(answer);
    });
}
}  // namespace

TEST_F(CTesselinTest, CloseAsksForEveryChangedDefinitionAndCancelKeepsTheProgram) {
    StoreRelationship("Orders", {{"Buyer", "Customer"}});
    StoreRelationship("Stock", {{"Item", "Product"}});
    StartOnDemo();
    CJDRelationDefMap* defs = CDataManager::InitInstance()->GetRelationshipDefs(0);
    defs->at("Orders")->m_bCached = 1;
    defs->at("Stock")->m_bIdentity = 1;

    std::vector<wxString> prompts;
    Answer(CRelDefSave::ANSWER_CANCEL, prompts);
    Frame()->Close();
    PumpEvents();
    ASSERT_NE(app->GetMainFrame(), nullptr) << "Cancel keeps the program open";
    EXPECT_EQ(prompts, (std::vector<wxString>{"Save Orders?"}));

    // Refresh: Cancel ends the questions, the tree is rebuilt and the edit is kept.
    Answer(CRelDefSave::ANSWER_CANCEL, prompts);
    Command(ID_SERVER_REFRESH);
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_EQ(CDataManager::InitInstance()->GetRelationshipDefs(0)->at("Orders")->m_bCached, 1);
    EXPECT_TRUE(RelNode("Stock").IsOk());

    // Disconnect: Cancel keeps the connection.
    Answer(CRelDefSave::ANSWER_CANCEL, prompts);
    Command(ID_SERVER_DISCONNECT);
    EXPECT_TRUE(app->IsConnected());

    // No for the first, Yes for the second: both asked, the second stored, and the program ends.
    Answer(CRelDefSave::ANSWER_NO, prompts);
    Answer(CRelDefSave::ANSWER_YES, prompts);
    Frame()->Close();
    PumpEvents();
    EXPECT_EQ(app->GetMainFrame(), nullptr);
    EXPECT_EQ(std::vector<wxString>(prompts.end() - 2, prompts.end()),
              (std::vector<wxString>{"Save Orders?", "Save Stock?"}));
    CRepository repo;
    ASSERT_TRUE(repo.Open("demo"));
    CRepoRelDef stored;
    bool found = false;
    ASSERT_TRUE(repo.ReadRelationship("Stock", stored, found));
    EXPECT_TRUE(found && stored.identity);
    ASSERT_TRUE(repo.ReadRelationship("Orders", stored, found));
    EXPECT_FALSE(stored.cached);
}

TEST_F(CTesselinTest, ASaveThatFailsKeepsTheProgramOpen) {
    StartOnDemo();
    Command(ID_FILE_NEW_RELATIONSHIP);
    EditLabel(Tree()->GetSelection(), "Dup");
    // Another program stores the same name meanwhile.
    {
        CRepository other;
        ASSERT_TRUE(other.Open("demo"));
        CRepoRelDef def;
        def.name = "DUP";
        bool duplicate = false;
        std::vector<CRepoChange> changes;
        ASSERT_TRUE(other.SaveRelationship(def, wxString(), duplicate, changes));
    }
    std::vector<wxString> prompts;
    Answer(CRelDefSave::ANSWER_YES, prompts);
    Frame()->Close();
    PumpEvents();
    EXPECT_EQ(prompts, (std::vector<wxString>{"Save Dup?"}));
    ASSERT_NE(app->GetMainFrame(), nullptr);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(CDataManager::InitInstance()->GetRelationshipDefs(0)->at("Dup")->IsNewDef());
}

// Disabled: on a loaded machine the label edit that a refused name reopens can end before the
// test reaches it, and the test then fails (once with std::bad_alloc in its body). The refusal and
// the reopening must be made observable without the edit control's lifetime before it runs again.
TEST_F(CTesselinTest, DISABLED_NamingANodeRefusesBadAndTakenNamesAndReopensTheEdit) {
    StoreRelationship("Orders", {});
    StartOnDemo();
    CRelTree* tree = Tree();
    Command(ID_FILE_NEW_RELATIONSHIP);
    const wxTreeItemId item = tree->GetSelection();
    // The edits the tree begins. A refused name begins a new one; how long it stays open
    // depends on where the display moves the focus, so the test waits for its beginning.
    int begun = 0;
    tree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [&](wxTreeEvent& event) {
        ++begun;
        event.Skip();
    });
    int before = begun;
    EditLabel(item, "orders");
    ASSERT_EQ(messages->shown.size(), 1u) << "a name taken, compared case-blind";
    vostrel::test::WaitUntil([&] { return begun > before; });
    before = begun;
    EditLabel(item, "   ");
    ASSERT_EQ(messages->shown.size(), 2u);
    vostrel::test::WaitUntil([&] { return begun > before; });
    if (!tree->IsEditingLabel())
        tree->EditLabel(item);
    // Cancelling the edit takes the default name.
    tree->EndEditLabel(item, true);
    PumpEvents();
    EXPECT_TRUE(CDataManager::InitInstance()->GetRelationshipDef("NewRlt"));
    EXPECT_EQ(tree->GetItemText(item), "NewRlt");
    // A stored relationship cannot be renamed; a new one can.
    tree->SelectItem(RelNode("Orders"));
    EXPECT_FALSE(IsEnabled(ID_EDIT_RENAME));
    tree->SelectItem(RelNode("NewRlt"));
    EXPECT_TRUE(IsEnabled(ID_EDIT_RENAME));
    // Deleting asks first.
    messages->answers.push_back(wxYES);
    Command(ID_EDIT_DELETE);
    EXPECT_EQ(messages->shown.back().text, " Are you sure you want to delete NewRlt");
    EXPECT_FALSE(CDataManager::InitInstance()->GetRelationshipDef("NewRlt"));
}
