// The save questions: Save, the close check, Refresh and Disconnect, and what each answer keeps.
#include "tesselintest.h"

#include <algorithm>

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

TEST_F(CTesselinTest, NamingANodeRefusesBadAndTakenNamesAndReopensTheEdit) {
    StoreRelationship("Orders", {});
    StartOnDemo();
    CRelTree* tree = Tree();
    CDataManager* dm = CDataManager::InitInstance();
    // Every label edit the tree begins, with what the tree holds at that moment. A refusal
    // begins the edit again; whether that box is still open later depends on where the display
    // moves the focus, so the test follows the beginnings, not the box.
    struct SBegun { size_t messages; bool creating; wxString label; };
    std::vector<SBegun> begun;
    tree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [&](wxTreeEvent& event) {
        begun.push_back({messages->shown.size(), tree->IsCreating(), tree->GetItemText(event.GetItem())});
        event.Skip();
    });
    Command(ID_FILE_NEW_RELATIONSHIP);
    const wxTreeItemId item = tree->GetSelection();
    ASSERT_TRUE(tree->IsCreating());

    struct Case { const char* name; const char* message; };
    for (const Case& c : {
             Case{"orders", "A relationship definition named 'Orders' already exists."},
             Case{"   ", "'   ' cannot be used as a name: a name cannot be blank."}}) {
        const size_t before = messages->shown.size();
        EditLabel(item, c.name);
        ASSERT_EQ(messages->shown.size(), before + 1) << c.name;
        EXPECT_EQ(messages->shown.back().text, c.message);
        // The edit begins again on the same node, which keeps its label; nothing of that name.
        vostrel::test::WaitUntil([&] { return !begun.empty() && begun.back().messages == before + 1; });
        EXPECT_EQ(begun.back().label, "NewRlt") << c.name;
        EXPECT_EQ(tree->GetItemText(item), "NewRlt") << c.name;
        EXPECT_EQ(dm->GetRelationshipDef(c.name), nullptr) << c.name;
    }
    const auto reopened = std::find_if(begun.begin(), begun.end(), [](const SBegun& b) { return b.messages == 1; });
    EXPECT_TRUE(reopened->creating) << "the first refusal leaves the node being created";
    // The demo's three and Orders; the new node joins them under its default name only if the
    // display took the focus from its reopened edit, which cancels it.
    EXPECT_EQ(dm->GetRelationshipDefs(0)->size() - dm->GetRelationshipDefs(0)->count("NewRlt"), 4u);
    // Cancelling the edit takes the default name.
    if (!tree->IsEditingLabel())
        tree->EditLabel(item);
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
