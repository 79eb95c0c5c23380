// The map picker, Save Map As, the new-map wizard and the Delete Map command on a repository made
// by the repository tool.
#include <wx/bmpbuttn.h>

#include <hostlink.h>

#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "mapdialogs.h"
#include "newmapwizard.h"
#include "shelltest.h"

using vostrel::test::OnNextModal;
using vostrel::test::PumpEvents;
using vostrel::test::ScopedEnv;

namespace {

// Runs the map dialogs and the Delete command against a demo repository whose own maps are
// replaced by three known ones. A modal call blocks, so a test first queues replies in
// messages->answers and registers an OnNextModal handler, then makes the call; the handler presses
// the buttons from inside, and the result and messages->shown are checked once the call returns.
// Row numbers rest on the sorted list: 0 is "Abc", 1 is "abd", 2 is "xab".
class CMapDialogsTest : public CShellTest {
protected:
    void SetUp() override {
        std::string password = MakeDemoRepository();
        // The password reaches Start through the environment, so env has to stay in scope across
        // that call.
        ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
        Start({"-sdemo", "-udemo"});
        ASSERT_TRUE(app->IsConnected());
        // Only the maps of the test: the demo's own maps go.
        std::vector<CShellMapInfo> demoMaps;
        ASSERT_TRUE(shellsession::GetMapInfos(demoMaps));
        for (const CShellMapInfo& map : demoMaps)
            ASSERT_TRUE(shellsession::DeleteMap(map.m_strName));
        // Added out of order, so a list that shows Abc, abd, xab cannot merely be keeping the
        // order of adding.
        for (const char* name : {"xab", "abd", "Abc"})
            AddServerMap(name);
    }

    // Collects the selected rows in ascending order: the search starts before row 0 with -1, goes
    // on after each hit and ends when GetNextItem returns -1. With rows 0 and 2 selected it gives
    // {0, 2}.
    static std::vector<long> Selected(wxListCtrl* list) {
        std::vector<long> rows;
        for (long r = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); r >= 0;
             r = list->GetNextItem(r, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            rows.push_back(r);
        return rows;
    }
    // Hands the button's event straight to its handlers, which have run by the time this returns,
    // so a test can check IsModal() or the current page on the next line. A failed ASSERT leaves
    // only this function, not the calling handler.
    static void Click(wxWindow* parent, int id) {
        auto* button = dynamic_cast<wxButton*>(parent->FindWindow(id));
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent ev(wxEVT_BUTTON, id);
        ev.SetEventObject(button);
        button->ProcessWindowEvent(ev);
    }
};

}  // namespace

TEST_F(CMapDialogsTest, PickerListsTheMapsSortedAndFindsRows) {
    CDlgMap dlg(true, app->GetMainFrame());
    wxListCtrl* list = dlg.List();
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItemText(0), "Abc");
    EXPECT_EQ(list->GetItemText(1), "abd");
    EXPECT_EQ(list->GetItemText(2), "xab");
    EXPECT_EQ(dlg.GetTitle(), "Open Map");

    // The match ignores case: "ab" selects "Abc" in row 0 as soon as the text is set, before any
    // press of Next.
    dlg.FindBox()->Edit()->SetValue("ab");
    EXPECT_EQ(Selected(list), std::vector<long>{0});
    dlg.FindBox()->FindNext();
    EXPECT_EQ(Selected(list), std::vector<long>{0}) << "Next starts at the top again";
    dlg.FindBox()->FindNext();
    EXPECT_EQ(Selected(list), std::vector<long>{1});
    dlg.FindBox()->FindPrevious();
    EXPECT_EQ(Selected(list), std::vector<long>{0});
    // Nothing matches above row 0, so the finder's position drops to -1 while the row stays
    // selected; after a miss the two differ.
    dlg.FindBox()->FindPrevious();
    EXPECT_EQ(Selected(list), std::vector<long>{0}) << "a miss leaves the selection";
    EXPECT_EQ(dlg.FindBox()->Finder().GetPosition(), -1);
}

TEST_F(CMapDialogsTest, PickerOpensOneAndDeletesSeveralAfterTheQuestion) {
    OnNextModal([](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgMap&>(d);
        Click(&dlg, wxID_OK);  // nothing selected: OK with no names
    });
    // An OK with nothing selected still returns wxID_OK, so a caller has to check m_names for
    // empty as well.
    CNamesDialogResult none = CKorvathShell::Get()->RunMapPicker(true, nullptr);
    EXPECT_EQ(none.m_nResult, wxID_OK);
    EXPECT_TRUE(none.m_names.empty());

    messages->answers = {wxNO, wxYES};
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgMap&>(d);
        EXPECT_EQ(dlg.GetTitle(), "Delete Map");
        dlg.List()->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        dlg.List()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(&dlg, wxID_OK);
        EXPECT_TRUE(dlg.IsModal()) << "No keeps the picker open";
        Click(&dlg, wxID_OK);
    });
    CNamesDialogResult chosen = CKorvathShell::Get()->RunMapPicker(false, nullptr);
    EXPECT_EQ(chosen.m_nResult, wxID_OK);
    ASSERT_EQ(chosen.m_names.size(), 2u);
    // The names come back in row order, although row 2 was selected before row 0.
    EXPECT_EQ(chosen.m_names[0], "Abc");
    EXPECT_EQ(chosen.m_names[1], "xab");
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[0].text,
              "Are you sure you want to delete the selected maps from the server?");
}

TEST_F(CMapDialogsTest, SaveAsChecksTheNameAndAsksBeforeReplacing) {
    // wxOK dismisses the message about the rejected "orders/2024"; No and Yes answer the two
    // questions about replacing.
    messages->answers = {wxOK, wxNO, wxYES};
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgSaveMapAs&>(d);
        dlg.NameEdit()->SetValue("AB");
        EXPECT_EQ(Selected(dlg.List()), std::vector<long>{0}) << "typing selects the first match";
        EXPECT_EQ(dlg.NameEdit()->GetValue(), "AB") << "the typed text stays";
        dlg.NameEdit()->SetValue("orders/2024");
        Click(&dlg, wxID_OK);
        EXPECT_TRUE(dlg.IsModal()) << "a rejected name keeps the dialog";
        // Differs from the server's "Abc" only in case and still counts as an existing map; the
        // question and the result carry the typed spelling.
        dlg.NameEdit()->SetValue("ABC");
        Click(&dlg, wxID_OK);
        EXPECT_TRUE(dlg.IsModal()) << "No to replacing keeps the dialog";
        Click(&dlg, wxID_OK);
    });
    CSaveMapAsResult result = CKorvathShell::Get()->RunSaveMapAs(nullptr);
    EXPECT_EQ(result.m_nResult, wxID_OK);
    EXPECT_EQ(result.m_strMapName, "ABC");
    ASSERT_EQ(messages->shown.size(), 3u);
    EXPECT_EQ(messages->shown[1].text,
              "Map \"ABC\" already exists in the server. Do you want to replace existing map?");
}

TEST_F(CMapDialogsTest, WizardCollectsSourcesDestinationsAndName) {
    messages->answers = {wxNO, wxYES};
    OnNextModal([&](wxDialog& d) {
        auto& wizard = dynamic_cast<CPSNewMapWizard&>(d);
        CPPNewMapBo* sources = wizard.m_pSourcePage;
        ASSERT_GE(sources->GetRowCount(), 3);
        for (int r = 1; r < sources->GetRowCount(); ++r)
            EXPECT_LE(sources->GetRowName(r - 1).CmpNoCase(sources->GetRowName(r)), 0);
        sources->ToggleMark(2);
        sources->ToggleMark(0);
        sources->ToggleMark(2);  // twice: unmarked again
        sources->SelectRow(1);
        EXPECT_FALSE(sources->IsMarked(1)) << "selecting does not mark";
        // Upper-casing the first three letters of row 2 makes the find depend on ignoring case.
        // The loop below has no bound of its own: it stops by row 2 at the latest, provided
        // Matches accepts that row's own prefix in capitals.
        const wxString prefix = sources->GetRowName(2).Left(3).Upper();
        int firstHit = 0;
        while (!CListFind::Matches(sources->GetRowName(firstHit), prefix))
            ++firstHit;
        sources->FindBox()->Edit()->SetValue(prefix);
        EXPECT_EQ(sources->GetCurrentRow(), firstHit) << "the find box selects the first match";
        // Row 0 was marked above, so a hit there is excused; a hit on another row must not become
        // marked through the find.
        EXPECT_FALSE(sources->IsMarked(firstHit) && firstHit != 0);
        Click(&wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), wizard.m_pDestPage);
        // Checked after Forward has left the page. The toggles 2, 0, 2 leave just row 0 marked,
        // hence one name.
        ASSERT_EQ(sources->m_boNames.size(), 1u);
        EXPECT_EQ(sources->m_boNames[0], sources->GetRowName(0));
        wizard.m_pDestPage->ToggleMark(0);
        wizard.m_pDestPage->ToggleMark(1);
        Click(&wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), wizard.m_pNamePage);
        wizard.m_pNamePage->NameEdit()->SetValue("Abc");
        Click(&wizard, wxID_FORWARD);  // Finish: the map exists, No keeps the page
        EXPECT_EQ(wizard.GetCurrentPage(), wizard.m_pNamePage);
        Click(&wizard, wxID_FORWARD);  // Yes: finished
    });
    CNewMapWizardResult result = CKorvathShell::Get()->RunNewMapWizard(app->GetMainFrame());
    EXPECT_EQ(result.m_nResult, ID_WIZFINISH);
    EXPECT_EQ(result.m_strMapName, "Abc");
    EXPECT_EQ(result.m_sources.size(), 1u);
    EXPECT_EQ(result.m_destinations.size(), 2u);
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[0].text, "Map \"Abc\" already exists in the server. Use it anyway?");

    OnNextModal([&](wxDialog& d) {
        auto& wizard = dynamic_cast<CPSNewMapWizard&>(d);
        // Forward passes both object pages with nothing marked, so a finished wizard can return
        // empty lists and an empty name.
        Click(&wizard, wxID_FORWARD);
        Click(&wizard, wxID_FORWARD);
        Click(&wizard, wxID_FORWARD);  // an empty name finishes at once
    });
    CNewMapWizardResult empty = CKorvathShell::Get()->RunNewMapWizard(nullptr);
    EXPECT_EQ(empty.m_nResult, ID_WIZFINISH);
    EXPECT_TRUE(empty.m_strMapName.empty());
    EXPECT_TRUE(empty.m_sources.empty());
    EXPECT_TRUE(empty.m_destinations.empty());
}

TEST_F(CMapDialogsTest, DeleteMapStopsARunningMapAndSkipsARefusedOne) {
    CDataManager* dm = CDataManager::InitInstance();
    ASSERT_NE(dm->GetJDMap("abd", "2.0.0"), nullptr);
    // Start() gives 1 for a map that started. "Abc" is not started here, so it goes with no
    // question beyond the warning, which makes three messages in all.
    ASSERT_EQ(dm->GetJDMap("abd", "2.0.0")->Start(), 1);
    ASSERT_EQ(dm->GetJDMap("xab", "2.0.0")->Start(), 1);
    // Warning Yes; "abd" running: OK stops it; "xab" running: Cancel skips it.
    messages->answers = {wxYES, wxOK, wxCANCEL};
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgMap&>(d);
        for (long r = 0; r < 3; ++r)
            dlg.List()->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(&dlg, wxID_OK);
    });
    Choose("File/Delete...");
    PumpEvents();
    std::vector<CShellMapInfo> maps;
    ASSERT_TRUE(shellsession::GetMapInfos(maps));
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(maps[0].m_strName, "xab");
    ASSERT_EQ(messages->shown.size(), 3u);
    EXPECT_EQ(messages->shown[1].text, "Map \"abd\" is running.  To delete the map, it will have to "
                                       "be stopped first.  Stop the map now?");
    // The skipped "xab" leaves the status text alone, so it still names the last map deleted.
    EXPECT_EQ(app->GetMainFrame()->GetStatusMessage(), "Map \"abd\" deleted.");
}

TEST_F(CMapDialogsTest, DeletingTheOpenMapAsksToCloseItFirst) {
    // With both preferences off, the question about the open map is the one message of a run, so
    // one answer is queued each time.
    app->m_prefs.m_bCloseMapBeforeDelete = false;
    app->m_prefs.m_bDisplayDeleteMapWarning = false;
    CKorvathDoc* doc = app->GetDocument();
    // Setting the document's fields stands in for loading a map. Modify(true) gives it unsaved
    // changes, so a question about saving them would raise the message count above two.
    doc->m_mapProps.m_strMapName = "abd";
    doc->m_bMapOpen = true;
    doc->Modify(true);
    // 777 No skips it; the second run: 777 Yes closes it without saving and deletes it.
    for (int answer : {wxNO, wxYES}) {
        messages->answers = {answer};
        // A handler serves one dialog and is registered again for each run. Row 1 is "abd" both
        // times, since No left it on the server.
        OnNextModal([&](wxDialog& d) {
            auto& dlg = dynamic_cast<CDlgMap&>(d);
            dlg.List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
            Click(&dlg, wxID_OK);
        });
        Choose("File/Delete...");
    }
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[0].text, "Map 'abd' is currently open. To delete it from the server, "
                                       "you must close it first. Close map?");
    EXPECT_FALSE(doc->m_bMapOpen);
    EXPECT_FALSE(app->GetServer()->IsMapOnServer("abd"));
    EXPECT_TRUE(app->GetServer()->IsMapOnServer("Abc"));
}
