// Saving from the tree and retrieving through the Retrieve dialog: all, by ID range (with its
// question about a descending range) and by participant value; Get Count leaves the selection
// that the last fetch used.
#include "tavotest.h"

#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <hostlink.h>

#include "dlgretrieverel.h"
#include "instancesaver.h"
#include "mainframe.h"
#include "tavoids.h"
#include "tavoview.h"

class CTavoRetrieveTest : public CTavoTest {
protected:
    // Three saved instances of Pricing: items P-1, P-2, P-3 with a code each.
    void StartWithThreeInstances() {
        StartOn("Pricing", Cancel);
        for (const char* key : {"P-1", "P-2", "P-3"}) {
            CRelInstItem* node = NewInstanceWithParticipant("Item");
            ASSERT_NE(node, nullptr);
            ASSERT_TRUE(View()->EditValue(Row(node, "ProductId"), key));
            ASSERT_TRUE(View()->EditValue(Row(node, "Price"), "1.5"));
        }
        Command(ID_SAVE_ALL);
        ASSERT_TRUE(messages->shown.empty()) << messages->shown[0].text;
        ASSERT_EQ(Labels(nullptr).size(), 3u);
        for (const wxString& label : Labels(nullptr))
            ASSERT_NE(label, "???");
    }
    // Runs Retrieve Relationship with `choose` setting the dialog, then OK.
    void Retrieve(std::function<void(CDlgRetrieveRel&)> choose) {
        vostrel::test::OnNextModal([choose](wxDialog& dlg) {
            choose(static_cast<CDlgRetrieveRel&>(dlg));
            Press(dlg, wxID_OK);
        });
        Command(ID_RETRIEVE_RELATIONSHIP);
    }
    // Chooses Retrieve by Value on the item whose product id is `key`.
    static void ByProductId(CDlgRetrieveRel& dlg, const wxString& key) {
        dlg.m_byValue->SetValue(true);
        dlg.m_participants->SetValue("Item:Product");
        dlg.ChooseParticipant(dlg.m_participants->FindString("Item:Product"));
        for (int row = 0; row < dlg.m_attributes->GetItemCount(); ++row)
            if (dlg.m_attributes->GetTextValue(row, 0) == "ProductId")
                dlg.m_attributes->SetTextValue(key, row, 1);
    }
    // The product ids of the top-level instances, read from their expanded rows.
    std::vector<wxString> ProductIds() {
        std::vector<wxString> ids;
        for (const auto& root : View()->Model()->Roots()) {
            View()->ExpandNode(root.get());
            CRelInstItem* item = Child(root.get(), "Item");
            for (const auto& part : item->children)
                ids.push_back(Row(part.get(), "ProductId")->text[CRelTreeModel::COL_VALUE]);
        }
        return ids;
    }
};

TEST_F(CTavoRetrieveTest, EachKindOfSelectionFetchesItsInstances) {
    StartWithThreeInstances();
    // Save All stores the instances from the last to the first: P-3 has the lowest ID.
    long first = 0;
    for (const wxString& label : Labels(nullptr)) {
        long id = 0;
        ASSERT_TRUE(label.Mid(1).BeforeLast(']').ToLong(&id)) << label;
        first = first == 0 ? id : std::min(first, id);
    }

    Retrieve([](CDlgRetrieveRel& dlg) { dlg.m_all->SetValue(true); });
    EXPECT_EQ(ProductIds(), (std::vector<wxString>{"P-3", "P-2", "P-1"}));

    // A range given backwards is offered the other way round.
    Retrieve([first](CDlgRetrieveRel& dlg) {
        dlg.m_byId->SetValue(true);
        dlg.m_from->SetValue(wxString::Format("%ld", first + 1));
        dlg.m_to->SetValue(wxString::Format("%ld", first));
    });
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.back().caption, "Incorrect interval");
    EXPECT_EQ(ProductIds(), (std::vector<wxString>{"P-3", "P-2"}));
    EXPECT_EQ(View()->LastRetrieve().mode, CRetrieveSelection::ID_RANGE);
    EXPECT_EQ(View()->LastRetrieve().fromId, first);

    Retrieve([](CDlgRetrieveRel& dlg) {
        ByProductId(dlg, "P-3");
    });
    EXPECT_EQ(ProductIds(), std::vector<wxString>{"P-3"});

    // Refresh fetches the same again.
    Command(ID_REFRESH);
    EXPECT_EQ(ProductIds(), std::vector<wxString>{"P-3"});
}

TEST_F(CTavoRetrieveTest, GetCountLeavesTheSelectionOfTheLastFetch) {
    StartWithThreeInstances();
    Retrieve([](CDlgRetrieveRel& dlg) {
        ByProductId(dlg, "P-2");
    });
    ASSERT_EQ(ProductIds(), std::vector<wxString>{"P-2"});
    messages->shown.clear();
    vostrel::test::OnNextModal([](wxDialog& dlg) {
        static_cast<CDlgRetrieveRel&>(dlg).m_all->SetValue(true);
        Press(dlg, CDlgRetrieveRel::IDC_GET_COUNT);
        Press(dlg, wxID_CANCEL);
    });
    Command(ID_RETRIEVE_RELATIONSHIP);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "The number of Relationships approximately are 3");
    EXPECT_EQ(messages->shown[0].caption, "Count");
    // What the service fetches now is still what the user chose.
    View()->Service()->IretrieveRelationshipInstance();
    View()->FillTree();
    EXPECT_EQ(ProductIds(), std::vector<wxString>{"P-2"});
}

TEST_F(CTavoRetrieveTest, AnEditedValueIsSavedAndReadBack) {
    StartWithThreeInstances();
    CRelInstItem* second = View()->Model()->Roots()[1].get();
    View()->ExpandNode(second);
    ASSERT_EQ(Labels(Child(second, "Item")), std::vector<wxString>{"[0]"});
    CRelInstItem* part = Child(Child(second, "Item"), "[0]");
    ASSERT_NE(part, nullptr);
    EXPECT_FALSE(View()->EditValue(Row(part, "ProductId"), "X")) << "a stored key stays";
    ASSERT_TRUE(View()->EditValue(Row(part, "Price"), "4.25"));
    EXPECT_EQ(part->participant->m_nState, PART_CHANGED);
    CommandOn({second}, ID_SAVE_RELATIONSHIP);
    EXPECT_FALSE(part->text[CRelTreeModel::COL_MODIFIED].empty());
    Retrieve([](CDlgRetrieveRel& dlg) { dlg.m_all->SetValue(true); });
    CRelInstItem* again = View()->Model()->Roots()[1].get();
    View()->ExpandNode(again);
    EXPECT_EQ(Row(Child(Child(again, "Item"), "[0]"), "Price")->text[CRelTreeModel::COL_VALUE], "4.25");
}
