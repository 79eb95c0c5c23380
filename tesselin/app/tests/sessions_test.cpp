// Two sessions on one repository: a save of a definition that another session stored since
// Tesselin read it shows the server's refusal, stores nothing and keeps the edit; so does the OK
// of global defaults that a second Tesselin stored since they were read.
#include "tesselintest.h"

#include <cstdio>
#include <functional>

#include <wx/filefn.h>

#include <hostlink.h>
#include <hostlinktest.h>
#include <repository.h>

#include "globaldefaults.h"
#include "mainframe.h"
#include "reldefsave.h"
#include "reltree.h"

using namespace vostrel::test;

namespace {

// Another session reads the definition `name` into `theirs` and stores it with the database URL
// `url`, as a newer save than the one a running Tesselin read.
void StoreNewerUrl(CRepository& other, const wxString& name, const wxString& url,
                   CRepoRelDef& theirs) {
    bool found = false, duplicate = false;
    ASSERT_TRUE(other.ReadRelationship(name, theirs, found) && found);
    theirs.url = url;
    std::vector<CRepoChange> changes;
    ASSERT_TRUE(other.SaveRelationship(theirs, name, duplicate, changes)) << other.Error();
}

}  // namespace

TEST_F(CTesselinTest, ASaveOverAnotherSessionsNewerDefinitionIsRefusedAndKeepsTheEdit) {
    StartOnDemo();
    CRelTree* tree = Tree();
    ASSERT_NO_FATAL_FAILURE(AddParticipant("Client", "Mine"));
    ASSERT_EQ(tree->GetItemText(tree->GetSelection()), "Mine");
    // Another session stores a new database URL for Client.
    CRepository other;
    ASSERT_TRUE(other.Open("demo")) << other.Error();
    CRepoRelDef theirs;
    ASSERT_NO_FATAL_FAILURE(StoreNewerUrl(other, "Client", "jdbc:theirs", theirs));

    OnNextModal([](wxDialog& d) { d.EndModal(CRelDefSave::ANSWER_YES); });
    ChooseInNodeMenu(RelNode("Client"), "Save");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.Contains("changed on the server by another session since "
                                                 "it was read"))
        << messages->shown[0].text;
    CRepoRelDef stored;
    bool found = false;
    ASSERT_TRUE(other.ReadRelationship("Client", stored, found) && found);
    EXPECT_EQ(stored.url, "jdbc:theirs");
    EXPECT_EQ(stored.roles, theirs.roles) << "nothing of the refused save was stored";
    EXPECT_TRUE(Node("Client/Mine").IsOk());
    EXPECT_TRUE(CDataManager::InitInstance()->GetRelationshipDef("Client")->isModified());
}

TEST_F(CTesselinTest, ASaveOfADefinitionDeletedAndStoredAnewByAnotherSessionIsRefused) {
    StartOnDemo();
    CRelTree* tree = Tree();
    ASSERT_NO_FATAL_FAILURE(AddParticipant("Client", "Mine"));
    ASSERT_EQ(tree->GetItemText(tree->GetSelection()), "Mine");
    // Another session deletes Client and stores a new definition of that name.
    CRepository other;
    ASSERT_TRUE(other.Open("demo")) << other.Error();
    bool found = false, duplicate = false;
    std::vector<CRepoChange> changes;
    ASSERT_TRUE(other.DeleteRelationship("Client", found, changes) && found) << other.Error();
    CRepoRelDef theirs;
    theirs.name = "Client";
    theirs.roles.emplace_back();
    theirs.roles.back().name = "Theirs";
    ASSERT_TRUE(other.SaveRelationship(theirs, "", duplicate, changes)) << other.Error();

    Click(*tree, NodePoint(*tree, RelNode("Client")));
    OnNextModal([](wxDialog& d) { d.EndModal(CRelDefSave::ANSWER_YES); });
    PressKey('S', wxMOD_CONTROL);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.Contains("changed on the server by another session since "
                                                 "it was read"))
        << messages->shown[0].text;
    EXPECT_EQ(StoredRelationship("Client").roles, theirs.roles) << "the other session's stands";
    EXPECT_TRUE(Node("Client/Mine").IsOk());
    EXPECT_TRUE(CDataManager::InitInstance()->GetRelationshipDef("Client")->isModified());
}

TEST_F(CTesselinTest, ADeleteOfADefinitionAnotherSessionChangedSinceItWasReadIsRefused) {
    // What another session does to a definition after Tesselin read it.
    struct Case {
        const char* name;
        std::function<void(CRepository&, const wxString& name)> change;
    };
    const Case cases[] = {
        {"Client",  // a newer save
         [](CRepository& other, const wxString& name) {
             CRepoRelDef theirs;
             StoreNewerUrl(other, name, "jdbc:theirs", theirs);
         }},
        {"Product",  // a delete and a new save of that name
         [](CRepository& other, const wxString& name) {
             bool found = false, duplicate = false;
             std::vector<CRepoChange> changes;
             ASSERT_TRUE(other.DeleteRelationship(name, found, changes) && found);
             CRepoRelDef theirs;
             theirs.name = name;
             theirs.url = "jdbc:theirs";
             ASSERT_TRUE(other.SaveRelationship(theirs, "", duplicate, changes))
                 << other.Error();
         }},
    };
    StartOnDemo();
    CRepository other;
    ASSERT_TRUE(other.Open("demo")) << other.Error();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change(other, c.name);
        messages->shown.clear();
        messages->answers.push_back(wxYES);
        ChooseInNodeMenu(RelNode(c.name), "Delete");
        ASSERT_EQ(messages->shown.size(), 2u);
        EXPECT_EQ(messages->shown[0].text, wxString(" Are you sure you want to delete ") + c.name);
        EXPECT_TRUE(messages->shown[1].text.Contains("changed on the server by another session "
                                                     "since it was read; nothing was deleted"))
            << messages->shown[1].text;
        EXPECT_TRUE(RelNode(c.name).IsOk()) << "the node stays";
        EXPECT_EQ(StoredRelationship(c.name).url, "jdbc:theirs");
    }
}

TEST_F(CTesselinTest, ASaveIntoARepositoryFileReplacedUnderTesselinIsRefusedAndTheFileKept) {
    StartOnDemo();
    CRelTree* tree = Tree();
    const std::vector<CRepoRole> before = StoredRelationship("Client").roles;
    ASSERT_NO_FATAL_FAILURE(AddParticipant("Client", "Mine"));
    // A restore puts a copy of the file in its place, as `mv` of a backup does.
    const wxString path = CRepository::PathFor("demo");
    ASSERT_TRUE(wxCopyFile(path, path + ".backup"));
    ASSERT_EQ(rename((path + ".backup").utf8_string().c_str(), path.utf8_string().c_str()), 0);

    Click(*tree, NodePoint(*tree, RelNode("Client")));
    OnNextModal([](wxDialog& d) { d.EndModal(CRelDefSave::ANSWER_YES); });
    PressKey('S', wxMOD_CONTROL);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.Contains("is gone or was replaced") &&
                messages->shown[0].text.Contains("Nothing was stored"))
        << messages->shown[0].text;
    EXPECT_EQ(StoredRelationship("Client").roles, before) << "the file at the path is unchanged";
    EXPECT_TRUE(Node("Client/Mine").IsOk());
}

// Exit after a save that another session's newer save refused: the close check asks again for
// the definition, whose edit is still there. Yes tries the save once more, which is refused
// again and keeps the program open; No closes it without storing; Cancel keeps it open. Nothing
// of the edit reaches the server.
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
        ASSERT_NO_FATAL_FAILURE(AddParticipant("Client", mine));
        CRepository other;
        ASSERT_TRUE(other.Open("demo")) << other.Error();
        CRepoRelDef theirs;
        ASSERT_NO_FATAL_FAILURE(StoreNewerUrl(other, "Client", theirUrl, theirs));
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
        bool found = false;
        ASSERT_TRUE(other.ReadRelationship("Client", stored, found) && found);
        EXPECT_EQ(stored.url, theirUrl) << c.answer;
        EXPECT_EQ(stored.roles, theirs.roles) << "nothing of the refused edit was stored";
        Stop();
        CDataManager::ExitInstance();
    }
}

TEST_F(CTesselinTest, GlobalDefaultsThatASecondTesselinStoredSinceTheyWereReadAreNotWrittenOver) {
    StartOnDemo();
    CRepository repo;
    ASSERT_TRUE(repo.Open("demo")) << repo.Error();
    CRepoRelGlobals before;
    ASSERT_TRUE(repo.ReadRelGlobals(before)) << repo.Error();
    wxString folder;
    ASSERT_TRUE(wxGetEnv("VOSTREL", &folder));
    hostlinktest::RunResult second;
    EditGlobalDefaults([&](CGlobalDefaults& defaults) {
        // While this Tesselin shows what it read, a second one stores another URL.
        second = hostlinktest::RunProgram("tesselin_peer", {}, "",
                                          {"VOSTREL_PEER_VOSTREL=" + folder.utf8_string(),
                                           "VOSTREL_PASSWORD=" + password,
                                           "VOSTREL_PEER_URL=jdbc:second"});
        TypeOver(*defaults.LoginCtrl(), "first");
    });
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text,
              "The global default database settings were changed on the server by another "
              "session since they were read; nothing was stored.");
    CRepoRelGlobals stored;
    ASSERT_TRUE(repo.ReadRelGlobals(stored)) << repo.Error();
    EXPECT_EQ(stored.url, "jdbc:second");
    EXPECT_EQ(stored.login, before.login) << "nothing of the refused OK was stored";

    // Opened again, the dialog shows the second Tesselin's values, and its OK stores.
    EditGlobalDefaults([&](CGlobalDefaults& defaults) {
        EXPECT_EQ(defaults.URLCtrl()->GetValue(), "jdbc:second");
        TypeOver(*defaults.LoginCtrl(), "first");
    });
    EXPECT_EQ(messages->shown.size(), 1u);
    ASSERT_TRUE(repo.ReadRelGlobals(stored)) << repo.Error();
    EXPECT_EQ(stored.url, "jdbc:second");
    EXPECT_EQ(stored.login, "first");
}
