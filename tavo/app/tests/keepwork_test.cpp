// What Tavo keeps of a user's work: a paste that takes the copied participant's whole object, a
// "Save Changes?" whose save fails and so stops what asked it, and the context menus that a
// selection of roles shares.
#include "tavotest.h"

#include <wx/dataview.h>

#include <bodkit.h>
#include <hostlink.h>
#include <repository.h>

#include "instancesaver.h"
#include "mainframe.h"
#include "tavoutils.h"
#include "tavoview.h"

using namespace vostrel::test;

namespace {
void SetValue(BusinessObject* object, const wxString& path, const wxString& text) {
    ASSERT_TRUE(CTavoUtils::SetAttrValueText(path, text, CTavoUtils::GetAttrTypeNum(path, object),
                                             object))
        << path;
}

// The stored text of instance `id`'s participants of `rel`, read from the repository.
std::string StoredText(const wxString& rel, std::int64_t id) {
    CRepository repo;
    EXPECT_TRUE(repo.Open("demo"));
    std::vector<CRepoInst> insts;
    EXPECT_TRUE(repo.ReadInstances(rel, CRepoInstQuery{}, insts)) << repo.Error();
    std::string text;
    for (const CRepoInst& inst : insts)
        if (inst.id == id)
            for (const CRepoPart& p : inst.parts)
                text += p.value + "\n";
    return text;
}
}  // namespace

class CTavoKeepWork : public CTavoTest {
protected:
    // Starts on `relationship` with every instance retrieved, the frame shown.
    void StartOnAll(const wxString& relationship) {
        StartOn(relationship, RetrieveAll);
        ShowFrame();
    }
    // Opens the instance "[id]" and its role `role`; the role's row.
    CRelInstItem* OpenRole(const wxString& id, const wxString& role) {
        CRelInstItem* instance = Child(nullptr, "[" + id + "]");
        if (!instance)
            return nullptr;
        View()->ExpandNode(instance);
        CRelInstItem* roleNode = Child(instance, role);
        if (roleNode)
            View()->ExpandNode(roleNode);
        return roleNode;
    }
};

// Instance 15's Catalog participant holds a price and a stock that are no rows of the role;
// pasted onto instance 16's stored one, they arrive with the rest, its key stays, and Save
// Participant stores them.
TEST_F(CTavoKeepWork, PasteOntoAStoredParticipantTakesTheWholeObjectButItsKeys) {
    StartOnAll("Product");
    CRelInstItem* source = Child(OpenRole("15", "Catalog"), "[0]");
    ASSERT_NE(source, nullptr);
    SetValue(source->participant->getPartDataObj(), "Price", "24.5");
    SetValue(source->participant->getPartDataObj(), "InStock", "7");
    ClickRow(source);
    ChooseOnRow(source, "Copy Participant");

    CRelInstItem* target = Child(OpenRole("16", "Catalog"), "[0]");
    ASSERT_NE(target, nullptr);
    ClickRow(target);
    ChooseOnRow(target, "Paste Participant");
    const BusinessObject* pasted = target->participant->getPartDataObj();
    struct Case { const char* path; const char* text; };
    for (const Case& c : {Case{"ProductId", "P-102"}, Case{"Description", "Copper kettle"},
                          Case{"Price", "24.5"}, Case{"InStock", "7"}})
        EXPECT_EQ(CTavoUtils::GetAttrValueText(c.path, pasted), c.text) << c.path;
    EXPECT_EQ(Row(target, "ProductId")->text[CRelTreeModel::COL_VALUE], "P-102");
    EXPECT_EQ(Row(target, "Description")->text[CRelTreeModel::COL_VALUE], "Copper kettle");
    EXPECT_EQ(target->participant->m_nState, PART_CHANGED);

    ChooseOnRow(target, "Save Participant");
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
    const std::string stored = StoredText("Product", 16);
    EXPECT_NE(stored.find("24.5"), std::string::npos) << stored;
    EXPECT_NE(stored.find("P-102"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("P-101"), std::string::npos) << stored;
}

// A new participant without its key value cannot be saved: Yes to "Save Changes?" then shows why
// and Retrieve, Refresh and Exit stop as on Cancel, the participant kept. No lets Retrieve go on.
TEST_F(CTavoKeepWork, ASaveAfterYesThatFailsStopsRetrieveRefreshAndExit) {
    StartOnAll("Product");
    CRelInstItem* catalog = OpenRole("15", "Catalog");
    ASSERT_NE(catalog, nullptr);
    ClickRow(catalog);
    ChooseOnRow(catalog, "Add Particpant");
    CJDRelInst* instance = catalog->instance;
    const size_t parts = instance->GetSetOfParts().size();
    ASSERT_EQ(catalog->children.size(), 2u) << "the stored participant and the new one";
    const size_t instances = View()->Model()->Roots().size();

    bool retrieveShown = false;
    OnNextModal([&](wxDialog& dlg) {
        retrieveShown = true;
        Cancel(dlg);
    });
    for (const char* path : {"File/Retrieve Relationship...", "Edit/Refresh", "File/Exit"}) {
        messages->shown.clear();
        messages->answers.push_back(wxYES);
        ChooseMenuItem(*Frame(), path);
        ASSERT_NE(app->GetMainFrame(), nullptr) << path << ": Tavo stays open";
        ASSERT_FALSE(retrieveShown) << path;
        EXPECT_EQ(Shown(), (std::vector<wxString>{"Save Changes?",
                                                  "Participant of Relationship 15 does not "
                                                  "have a key value"}))
            << path;
        EXPECT_TRUE(CInstanceSaver::HasPendingChanges(View()->Service())) << path;
        EXPECT_EQ(View()->Model()->Roots().size(), instances) << path;
        ASSERT_EQ(View()->Service()->GetRelInsts().size(), instances) << path;
        EXPECT_EQ(instance->GetSetOfParts().size(), parts) << path << ": the participant is kept";
    }

    messages->answers.push_back(wxNO);
    ChooseMenuItem(*Frame(), "File/Retrieve Relationship...");
    EXPECT_TRUE(retrieveShown) << "No lets the retrieve go on";
}

// Roles of managed participants of an identity relationship share no menu with other roles,
// as their participants do not; roles of a relationship without identity share theirs.
TEST_F(CTavoKeepWork, RolesOfManagedParticipantsShareNoMenu) {
    StartOnAll("Client");
    CRelInstItem* crm1 = OpenRole("1", "Crm");
    CRelInstItem* crm2 = OpenRole("2", "Crm");
    ASSERT_TRUE(crm1 && crm2);
    CRelInstItem* erp1 = Child(crm1->parent, "Erp");
    for (const auto& rows : {std::vector<CRelInstItem*>{crm1, crm2}, {crm1, erp1}}) {
        ClickRows(rows);
        const ShownMenu menu = RowMenu(rows.back());
        EXPECT_EQ(FindShown(menu, "Add Particpant"), nullptr) << Describe(menu);
        EXPECT_NE(FindShown(menu, "Collapse"), nullptr) << Describe(menu);
    }
    Stop();

    StartOnAll("Product");
    CRelInstItem* catalog15 = OpenRole("15", "Catalog");
    CRelInstItem* catalog16 = OpenRole("16", "Catalog");
    ASSERT_TRUE(catalog15 && catalog16);
    ClickRows({catalog15, catalog16});
    const ShownMenu menu = RowMenu(catalog16);
    const SShownItem* add = FindShown(menu, "Add Particpant");
    ASSERT_NE(add, nullptr) << Describe(menu);
    EXPECT_TRUE(add->enabled);
}
