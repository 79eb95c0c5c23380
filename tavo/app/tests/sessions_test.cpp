// Two sessions on one repository: Tavo's save of a participant that another session stored since
// Tavo read it shows the server's refusal, stores nothing, and the participant keeps its state.
#include "tavotest.h"

#include <cstdio>

#include <wx/filefn.h>

#include <hostlink.h>
#include <repository.h>
#include <userinput.h>

#include "instancesaver.h"
#include "mainframe.h"
#include "tavoids.h"
#include "tavoview.h"

TEST_F(CTavoTest, ASaveOverAnotherSessionsNewerValueIsRefusedAndKeepsTheEdit) {
    StartOn("Pricing", Cancel);
    CRelInstItem* made = NewInstanceWithParticipant("Item");
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(View()->EditValue(Row(made, "ProductId"), "P-1"));
    ASSERT_TRUE(View()->EditValue(Row(made, "Price"), "1.5"));
    Command(ID_SAVE_ALL);
    ASSERT_TRUE(messages->shown.empty()) << messages->shown[0].text;
    CRelInstItem* instance = View()->Model()->Roots()[0].get();
    View()->ExpandNode(instance);
    CRelInstItem* part = Child(Child(instance, "Item"), "[0]");
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(View()->EditValue(Row(part, "Price"), "2.5"));

    // Another session stores a new price for the same participant.
    CRepository other;
    ASSERT_TRUE(other.Open("demo")) << other.Error();
    std::vector<CRepoInst> insts;
    ASSERT_TRUE(other.ReadInstances("Pricing", {}, insts)) << other.Error();
    ASSERT_EQ(insts.size(), 1u);
    CRepoPart theirs = insts[0].parts[0];
    const size_t at = theirs.value.find("1.5");
    ASSERT_NE(at, std::string::npos) << theirs.value;
    theirs.value.replace(at, 3, "9.75");
    ASSERT_TRUE(other.UpdateParticipant("Pricing", theirs)) << other.Error();

    View()->Select({instance});
    vostrel::test::ChooseMenuItem(*Frame(), "File/Save");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.Contains("changed on the server by another session since "
                                                 "it was read"))
        << messages->shown[0].text;
    EXPECT_EQ(messages->shown[0].caption, "Error");
    EXPECT_EQ(part->participant->m_nState, PART_CHANGED) << "the edit waits for a later save";
    ASSERT_TRUE(other.ReadInstances("Pricing", {}, insts)) << other.Error();
    EXPECT_EQ(insts[0].parts[0].value, theirs.value);
}

TEST_F(CTavoTest, ASaveIntoARepositoryFileReplacedUnderTavoIsRefusedAndTheFileAtThePathKept) {
    StartOn("Pricing", Cancel);
    CRelInstItem* made = NewInstanceWithParticipant("Item");
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(View()->EditValue(Row(made, "ProductId"), "P-1"));
    // A restore puts a copy of the file in its place, as `mv` of a backup does.
    const wxString path = CRepository::PathFor("demo");
    ASSERT_TRUE(wxCopyFile(path, path + ".backup"));
    ASSERT_EQ(rename((path + ".backup").utf8_string().c_str(), path.utf8_string().c_str()), 0);

    vostrel::test::ChooseMenuItem(*Frame(), "File/Save All");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.Contains("is gone or was replaced") &&
                messages->shown[0].text.Contains("Nothing was stored"))
        << messages->shown[0].text;
    CRepository atPath;
    ASSERT_TRUE(atPath.Open("demo")) << atPath.Error();
    std::int64_t count = -1;
    ASSERT_TRUE(atPath.CountInstances("Pricing", {}, count)) << atPath.Error();
    EXPECT_EQ(count, 0) << "nothing was written into the file at the path";
}

// A change the user made, a save that another session's newer save refuses, then Exit. The
// change is a new price or the participant's deletion: either is refused and stays pending, and
// the participant stays on the server as the other session stored it. Exit asks "Save Changes?":
// Yes tries once more, is refused again and keeps the program open; No closes it; Cancel keeps
// it open.
TEST_F(CTavoTest, ARefusedSaveKeepsTheChangePendingAndExitFollowsTheAnswer) {
    enum EChange { PRICE, DELETE };
    struct Case { EChange change; int answer; bool closes; };
    const Case cases[] = {{PRICE, wxYES, false}, {DELETE, wxYES, false},
                          {DELETE, wxNO, true}, {PRICE, wxCANCEL, false}};
    int round = 0;
    for (const Case& c : cases) {
        const std::string key = "P-" + std::to_string(++round);
        StartOn("Pricing", Cancel);
        ShowFrame();
        CRelInstItem* made = NewInstanceWithParticipant("Item");
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(View()->EditValue(Row(made, "ProductId"), key));
        ASSERT_TRUE(View()->EditValue(Row(made, "Price"), "1.5"));
        Command(ID_SAVE_ALL);
        ASSERT_TRUE(messages->shown.empty()) << messages->shown[0].text;
        CRelInstItem* instance = View()->Model()->Roots()[0].get();
        View()->ExpandNode(instance);
        View()->ExpandNode(Child(instance, "Item"));
        CRelInstItem* part = Child(Child(instance, "Item"), "[0]");
        ASSERT_NE(part, nullptr);
        CJDParticipant* participant = part->participant;
        if (c.change == PRICE)
            ASSERT_TRUE(View()->EditValue(Row(part, "Price"), "2.5"));
        else
            ChooseOnRow(part, "Delete Participant");

        // Another session stores a new price for the same participant.
        CRepository other;
        ASSERT_TRUE(other.Open("demo")) << other.Error();
        auto stored = [&]() -> CRepoPart {
            std::vector<CRepoInst> insts;
            EXPECT_TRUE(other.ReadInstances("Pricing", {}, insts)) << other.Error();
            for (const CRepoInst& inst : insts)
                for (const CRepoPart& p : inst.parts)
                    if (p.value.find(key) != std::string::npos)
                        return p;
            ADD_FAILURE() << "no participant " << key << " on the server";
            return CRepoPart();
        };
        CRepoPart theirs = stored();
        const size_t at = theirs.value.find("1.5");
        ASSERT_NE(at, std::string::npos) << theirs.value;
        theirs.value.replace(at, 3, "9.75");
        ASSERT_TRUE(other.UpdateParticipant("Pricing", theirs)) << other.Error();

        ClickRow(instance);
        vostrel::test::ChooseMenuItem(*Frame(), "File/Save");
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_TRUE(messages->shown[0].text.Contains("changed on the server by another session"))
            << messages->shown[0].text;
        EXPECT_EQ(participant->m_nState, c.change == PRICE ? PART_CHANGED : PART_DELETED)
            << "the change waits for a later save";
        EXPECT_EQ(stored().value, theirs.value);
        EXPECT_TRUE(stored().active);

        messages->shown.clear();
        messages->answers.push_back(c.answer);
        vostrel::test::ChooseMenuItem(*Frame(), "File/Exit");
        ASSERT_FALSE(messages->shown.empty());
        EXPECT_EQ(messages->shown[0].text, "Save Changes?");
        if (c.closes) {
            vostrel::test::WaitUntil([&] { return app->GetMainFrame() == nullptr; });
            EXPECT_EQ(messages->shown.size(), 1u);
        } else {
            vostrel::test::PumpEvents();
            EXPECT_NE(app->GetMainFrame(), nullptr) << c.answer;
            EXPECT_TRUE(CInstanceSaver::HasPendingChanges(View()->Service())) << c.answer;
            EXPECT_EQ(messages->shown.size(), c.answer == wxYES ? 2u : 1u)
                << "Yes is refused again";
        }
        EXPECT_EQ(stored().value, theirs.value) << c.answer;
        EXPECT_TRUE(stored().active);
        Stop();
        CDataManager::ExitInstance();
        messages->shown.clear();
    }
}
