// Finding instances among the loaded ones: by data (exact text), by business object (the find
// mode of the participant dialog, with key and other attributes compared differently), the
// "Relationship IDs" window with its IDs in text order and its double click, going to an
// instance by ID, the commands' enabling, and the save-changes question of Retrieve and Refresh.
#include "tavotest.h"

#include <algorithm>
#include <iterator>
#include <map>

#include <wx/dataview.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <bodkit.h>
#include <hostlink.h>

#include "dlgfindbyid.h"
#include "dlgfindinstances.h"
#include "dlginstsfound.h"
#include "dlgloadbo.h"
#include "dlgretrieverel.h"
#include "instancesaver.h"
#include "mainframe.h"
#include "tavoids.h"
#include "tavoview.h"

using vostrel::test::OnNextModal;
using vostrel::test::PumpEvents;

namespace {
// The open "Relationship IDs" windows.
std::vector<CDlgInstsFound*> ResultWindows() { return Windows<CDlgInstsFound>(); }

// The entries as the list shows them.
std::vector<wxString> Entries(const CDlgInstsFound& dlg) {
    std::vector<wxString> entries;
    for (long i = 0; i < dlg.List()->GetItemCount(); ++i)
        entries.push_back(dlg.List()->GetItemText(i));
    return entries;
}

void CloseResultWindows() {
    for (CDlgInstsFound* dlg : ResultWindows())
        dlg->Close();
    PumpEvents();
}
}  // namespace

class CTavoFindTest : public CTavoTest {
protected:
    // One stored instance of Pricing: its item's key, description and the data of its code.
    struct SInstance {
        const char* key;
        const char* description;
        const char* code;
    };
    // Stores the instances, retrieves all of them and answers their IDs by key.
    void StartWith(const std::vector<SInstance>& instances) {
        StartOn("Pricing", Cancel);
        for (const SInstance& i : instances) {
            CRelInstItem* item = NewInstanceWithParticipant("Item");
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(View()->EditValue(Row(item, "ProductId"), i.key));
            ASSERT_TRUE(View()->EditValue(Row(item, "Description"), i.description));
            CRelInstItem* codes = Child(item->parent->parent, "Code");
            CommandOn({codes}, ID_ADD_PARTICIPANT);
            ASSERT_EQ(codes->children.size(), 1u);
            ASSERT_TRUE(View()->EditValue(codes->children[0].get(), i.code));
        }
        Command(ID_SAVE_ALL);
        ASSERT_TRUE(messages->shown.empty()) << messages->shown[0].text;
        RetrieveAll();
        for (const auto& root : View()->Model()->Roots()) {
            CRelInstItem* item = ItemOf(root.get());
            ids[Row(item, "ProductId")->text[CRelTreeModel::COL_VALUE]] =
                root->instance->getInstanceID();
        }
        ASSERT_EQ(ids.size(), instances.size());
    }
    void RetrieveAll() {
        OnNextModal([](wxDialog& dlg) {
            static_cast<CDlgRetrieveRel&>(dlg).m_all->SetValue(true);
            Press(dlg, wxID_OK);
        });
        Command(ID_RETRIEVE_RELATIONSHIP);
    }
    // The top-level row of the instance whose item has `key`.
    CRelInstItem* Instance(const wxString& key) {
        return Child(nullptr, wxString::Format("[%ld]", ids.at(key)));
    }
    // The item and code participant nodes of an instance node (filled and expanded).
    CRelInstItem* ItemOf(CRelInstItem* instance) {
        View()->ExpandNode(instance);
        return Child(Child(instance, "Item"), "[0]");
    }
    CRelInstItem* CodeOf(CRelInstItem* instance) {
        View()->ExpandNode(instance);
        return Child(Child(instance, "Code"), "[0]");
    }
    // The keys of the items of the instances that the found participants belong to, sorted.
    std::vector<wxString> FoundKeys() {
        std::vector<wxString> keys;
        for (const CJDParticipant* found : View()->FoundParticipants())
            for (const auto& [key, id] : ids)
                if (id == found->getInstanceId())
                    keys.push_back(key);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    std::vector<wxString> IdTexts(const std::vector<wxString>& keys) {
        std::vector<wxString> texts;
        for (const wxString& key : keys)
            texts.push_back(wxString::Format("%ld", ids.at(key)));
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    std::vector<CRelInstItem*> Selected() { return View()->Selection(); }

    std::map<wxString, long> ids;
};

TEST_F(CTavoFindTest, FindByDataMatchesTheTextExactly) {
    StartWith({{"P-1", "red", "abc"}, {"P-2", "", "ABC"}, {"P-3", "red", "abc "},
               {"P-4", "blue", "abc"}});
    CRelInstItem* start = CodeOf(Instance("P-1"));
    struct Case {
        const char* text;
        std::vector<wxString> keys;
    };
    for (const Case& c : {Case{"abc", {"P-1", "P-4"}}, Case{"ABC", {"P-2"}},
                          Case{"abc ", {"P-3"}}, Case{"ab", {}}}) {
        messages->shown.clear();
        OnNextModal([&](wxDialog& dlg) {
            auto& find = static_cast<CDlgFindInstances&>(dlg);
            EXPECT_EQ(find.GetText(), "abc") << "the selected participant's data";
            find.SetText(c.text);
            Press(dlg, wxID_OK);
        });
        CommandOn({start}, ID_FIND_BY_DATA);
        EXPECT_EQ(FoundKeys(), c.keys) << c.text;
        const std::vector<CDlgInstsFound*> windows = ResultWindows();
        if (c.keys.empty()) {
            EXPECT_TRUE(windows.empty()) << c.text;
            ASSERT_EQ(Shown().size(), 1u) << c.text;
            EXPECT_EQ(messages->shown[0].caption, "Information");
        } else {
            EXPECT_TRUE(Shown().empty()) << c.text;
            ASSERT_EQ(windows.size(), 1u) << c.text;
            EXPECT_EQ(Entries(*windows[0]), IdTexts(c.keys)) << c.text;
        }
        CloseResultWindows();
        EXPECT_EQ(Selected(), std::vector<CRelInstItem*>{start}) << "the tree stays as it was";
    }
    // Cancel finds nothing and opens nothing.
    messages->shown.clear();
    OnNextModal([](wxDialog& dlg) { Press(dlg, wxID_CANCEL); });
    CommandOn({start}, ID_FIND_BY_DATA);
    EXPECT_TRUE(ResultWindows().empty());
    EXPECT_TRUE(Shown().empty());
}

TEST_F(CTavoFindTest, TheResultWindowListsIdsAsTextAndGoesToTheOneDoubleClicked) {
    std::vector<SInstance> instances;
    const char* const keys[] = {"K-01", "K-02", "K-03", "K-04", "K-05", "K-06",
                                "K-07", "K-08", "K-09", "K-10", "K-11"};
    for (const char* key : keys)
        instances.push_back({key, "", "same"});
    StartWith(instances);
    // A second participant found in one instance, and one of an instance not yet saved.
    CRelInstItem* twice = Instance("K-03");
    CRelInstItem* codes = Child(ItemOf(twice)->parent->parent, "Code");
    CommandOn({codes}, ID_ADD_PARTICIPANT);
    ASSERT_TRUE(View()->EditValue(codes->children.back().get(), "same"));
    CRelInstItem* unsaved = NewInstanceWithParticipant("Code");
    ASSERT_TRUE(View()->EditValue(unsaved, "same"));
    // Loaded instances 9 and 10, whose IDs read in another order as text than as numbers.
    for (long id : {9, 10}) {
        auto* instance = new CJDRelInst("Pricing", View()->Definition(), id, 0);
        auto code = std::make_unique<CJDParticipant>("Code", nullptr, instance);
        code->Populate("Code", id, "same", nullptr, CJDParticipant::kSimpleDataType);
        instance->AddParticipant(std::move(code));
        View()->Service()->AddRelInst(instance);
    }

    OnNextModal([](wxDialog& dlg) { Press(dlg, wxID_OK); });
    CommandOn({unsaved}, ID_FIND_BY_DATA);
    ASSERT_EQ(View()->FoundParticipants().size(), std::size(keys) + 4);
    ASSERT_EQ(ResultWindows().size(), 1u);
    CDlgInstsFound& found = *ResultWindows()[0];
    std::vector<wxString> expected = IdTexts({std::begin(keys), std::end(keys)});
    for (const wxString& more : {wxString::Format("%ld", ids.at("K-03")), wxString("-1"),
                                 wxString("9"), wxString("10")})
        expected.push_back(more);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(found), expected);
    EXPECT_LT(found.FindEntry("10"), found.FindEntry("9"));

    // The window is small, so the instance gone to lies below what the tree shows at first.
    Frame()->SetClientSize(wxSize(400, 160));
    PumpEvents();
    // Save All stores the instances from the last to the first: K-01's row comes last.
    const int last = found.FindEntry(wxString::Format("%ld", ids.at("K-01")));
    ASSERT_NE(last, -1);
    // A double click on the entry.
    ShowAt(found, wxRect(500, 100, 300, 600));
    wxRect entry;
    ASSERT_TRUE(found.List()->GetItemRect(last, entry));
    // The list lays its rows out again after the resize when the program is next idle, and
    // takes no click before: the pointer comes over it first, as a user's does.
    const wxPoint middle = entry.GetPosition() + entry.GetSize() / 2;
    vostrel::test::MoveMouse(*found.List(), middle);
    vostrel::test::DoubleClick(*found.List(), middle);
    CRelInstItem* target = Instance("K-01");
    EXPECT_EQ(Selected(), std::vector<CRelInstItem*>{target});
    const wxDataViewItem item = View()->Model()->ItemFor(target);
    EXPECT_EQ(View()->Tree()->GetCurrentItem(), item);
    vostrel::test::WaitUntil([&] {
        const wxRect rect = View()->Tree()->GetItemRect(item);
        return !rect.IsEmpty() && rect.GetBottom() <= View()->Tree()->GetClientSize().y;
    });
    EXPECT_TRUE(Shown().empty());

    // The unsaved instance reads "???": its entry finds no row.
    found.GoToEntry(found.FindEntry("-1"));
    EXPECT_EQ(Shown(), std::vector<wxString>{"No Relationships matching the Id"});
    EXPECT_TRUE(Selected().empty());
    CloseResultWindows();
}

TEST_F(CTavoFindTest, GoToSelectsTheRowOfTheIdTypedExactly) {
    StartWith({{"P-1", "", "a"}, {"P-2", "", "b"}});
    NewInstanceWithParticipant("Code");  // reads "???"
    const wxString id = wxString::Format("%ld", ids.at("P-2"));
    struct Case {
        wxString typed;
        bool found;
    };
    for (const Case& c : {Case{id, true}, Case{"0" + id, false}, Case{id + " ", false},
                          Case{"abc", false}, Case{"", false}, Case{"-1", false},
                          Case{"???", false}}) {
        View()->Select({Instance("P-1")});
        messages->shown.clear();
        OnNextModal([&](wxDialog& dlg) {
            auto& byId = static_cast<CDlgFindById&>(dlg);
            EXPECT_EQ(byId.GetText(), "0");
            EXPECT_EQ(byId.Spin()->GetMin(), 0);
            EXPECT_EQ(byId.Spin()->GetMax(), 32767);
            byId.Edit()->SetValue(c.typed);
            Press(dlg, wxID_OK);
        });
        Command(ID_GO_TO_RELATIONSHIP);
        if (c.found) {
            EXPECT_EQ(Selected(), std::vector<CRelInstItem*>{Instance("P-2")}) << c.typed;
            EXPECT_TRUE(Shown().empty()) << c.typed;
        } else {
            EXPECT_TRUE(Selected().empty()) << c.typed;
            EXPECT_EQ(Shown(), std::vector<wxString>{"No Relationships matching the Id"})
                << c.typed;
        }
    }
    // The spin steps the edit's number; Cancel leaves the tree alone.
    View()->Select({Instance("P-1")});
    messages->shown.clear();
    OnNextModal([](wxDialog& dlg) {
        auto& byId = static_cast<CDlgFindById&>(dlg);
        wxSpinEvent step(wxEVT_SPIN, CDlgFindById::IDC_ID_SPIN);
        step.SetPosition(5);
        step.SetEventObject(byId.Spin());
        byId.Spin()->ProcessWindowEvent(step);
        EXPECT_EQ(byId.GetText(), "5");
        Press(dlg, wxID_CANCEL);
    });
    Command(ID_GO_TO_RELATIONSHIP);
    EXPECT_EQ(Selected(), std::vector<CRelInstItem*>{Instance("P-1")});
    EXPECT_TRUE(Shown().empty());
}

TEST_F(CTavoFindTest, FindByBusinessObjectComparesTheSelectedAttributes) {
    StartWith({{"P-1", "red", "a"}, {"P-2", "", "b"}, {"P-3", "red", "c"}, {"P-4", "blue", "d"},
               {"P-5", "null", "e"}});
    CRelInstItem* start = ItemOf(Instance("P-1"));
    // A value changed in the working copy counts, not the one stored.
    ASSERT_TRUE(View()->EditValue(Row(ItemOf(Instance("P-4")), "Description"), "violet"));
    // Attribute rows to select with the value each gets in the dialog.
    struct Case {
        std::vector<std::pair<const char*, const char*>> rows;
        std::vector<wxString> keys;
    };
    const std::vector<wxString> all{"P-1", "P-2", "P-3", "P-4", "P-5"};
    for (const Case& c : {Case{{}, all},
                          Case{{{"ProductId", "P-3"}}, {"P-3"}},
                          Case{{{"ProductId", ""}}, {}},
                          Case{{{"Description", ""}}, all},
                          Case{{{"Description", "red"}}, {"P-1", "P-3"}},
                          Case{{{"Description", "red"}, {"ProductId", "P-3"}}, {"P-3"}},
                          Case{{{"Description", "violet"}}, {"P-4"}},
                          Case{{{"Description", "blue"}}, {}},
                          Case{{{"Description", "null"}}, {"P-5"}},
                          Case{{{"Price", "2"}}, {}}}) {
        messages->shown.clear();
        OnNextModal([&](wxDialog& dlg) {
            auto& bo = static_cast<CDlgLoadBO&>(dlg);
            wxDataViewListCtrl* list = bo.Attributes();
            EXPECT_TRUE(bo.CanEditRow(0)) << "the key may be given in find mode";
            list->UnselectAll();
            for (const auto& [name, value] : c.rows)
                for (int row = 0; row < list->GetItemCount(); ++row)
                    if (list->GetTextValue(row, 0) == name) {
                        EXPECT_TRUE(bo.EditRow(row, value)) << name;
                        list->SelectRow(row);
                    }
            EXPECT_EQ(bo.SelectedNames().size(), c.rows.size());
            Press(dlg, wxID_OK);
        });
        CommandOn({start}, ID_FIND_BY_BUSINESS_OBJECT);
        EXPECT_EQ(FoundKeys(), c.keys) << c.rows.size();
        EXPECT_EQ(ResultWindows().size(), c.keys.empty() ? 0u : 1u);
        EXPECT_EQ(Shown().size(), c.keys.empty() ? 1u : 0u);
        if (!ResultWindows().empty()) {
            EXPECT_EQ(Entries(*ResultWindows()[0]), IdTexts(c.keys));
        }
        CloseResultWindows();
    }
    // The edited copy stays the dialog's: the participant keeps its values.
    EXPECT_EQ(start->participant->getPartDataObj()->getAttrText("ProductId"), "P-1");
    EXPECT_EQ(start->participant->m_nState, PART_STORED);
}

TEST_F(CTavoFindTest, FindsAreEnabledOnOneParticipantNodeOfTheirKind) {
    StartOn("Pricing", [this](wxDialog& dlg) {
        for (int command : {ID_RETRIEVE_RELATIONSHIP, ID_REFRESH, ID_GO_TO_RELATIONSHIP})
            EXPECT_FALSE(IsEnabled(command)) << command << " before the first retrieve";
        Cancel(dlg);
    });
    for (int command : {ID_RETRIEVE_RELATIONSHIP, ID_REFRESH, ID_GO_TO_RELATIONSHIP})
        EXPECT_TRUE(IsEnabled(command)) << command;
    CRelInstItem* item = NewInstanceWithParticipant("Item");
    ASSERT_NE(item, nullptr);
    CRelInstItem* instance = item->parent->parent;
    CRelInstItem* codes = Child(instance, "Code");
    CommandOn({codes}, ID_ADD_PARTICIPANT);
    CRelInstItem* code = codes->children[0].get();
    View()->ExpandNode(item);
    ShowFrame();
    struct Case {
        const char* what;
        std::vector<CRelInstItem*> selection;  // clicked in order, the later ones with Ctrl
        bool byData;
        bool byObject;
    };
    for (const Case& c : {Case{"data participant", {code}, true, false},
                          Case{"business-object participant", {item}, false, true},
                          Case{"both participants", {code, item}, false, false},
                          Case{"role", {codes}, false, false},
                          Case{"instance", {instance}, false, false},
                          Case{"attribute row", {Row(item, "Price")}, false, false},
                          Case{"nothing", {}, false, false}}) {
        if (c.selection.empty())  // a Ctrl click takes the one selected row out
            ClickRow(View()->Selection().at(0), wxMOD_CONTROL);
        ClickRows(c.selection);
        ASSERT_EQ(View()->Selection(), c.selection) << c.what;
        EXPECT_EQ(IsEnabled(ID_FIND_BY_DATA), c.byData) << c.what;
        EXPECT_EQ(IsEnabled(ID_FIND_BY_BUSINESS_OBJECT), c.byObject) << c.what;
        EXPECT_TRUE(IsEnabled(ID_GO_TO_RELATIONSHIP)) << c.what;
    }
}

TEST_F(CTavoFindTest, RetrieveAndRefreshAskToSaveChangesFirst) {
    StartWith({{"P-1", "red", "a"}, {"P-2", "blue", "b"}});
    CRelInstItem* item = ItemOf(Instance("P-1"));
    ASSERT_TRUE(View()->EditValue(Row(item, "Description"), "green"));
    CJDRelService* service = View()->Service();

    // Cancel keeps the working copy with its change.
    for (int command : {ID_RETRIEVE_RELATIONSHIP, ID_REFRESH}) {
        messages->shown.clear();
        messages->answers.push_back(wxCANCEL);
        Command(command);
        EXPECT_EQ(Shown(), std::vector<wxString>{"Save Changes?"}) << command;
        EXPECT_EQ(item->participant->m_nState, PART_CHANGED) << command;
        EXPECT_EQ(Instance("P-1")->children.size(), 2u) << command;
    }

    // No: Refresh throws the change away, binds a new service and fetches the same again.
    messages->shown.clear();
    messages->answers.push_back(wxNO);
    Command(ID_REFRESH);
    EXPECT_EQ(Shown(), std::vector<wxString>{"Save Changes?"});
    EXPECT_NE(View()->Service(), service);
    ASSERT_EQ(Labels(nullptr).size(), 2u);
    EXPECT_EQ(Row(ItemOf(Instance("P-1")), "Description")->text[CRelTreeModel::COL_VALUE], "red");
    EXPECT_TRUE(View()->FoundParticipants().empty());

    // Nothing pending: no question.
    messages->shown.clear();
    Command(ID_REFRESH);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Labels(nullptr).size(), 2u);
}

TEST_F(CTavoFindTest, RefreshOfADefinitionGoneFromTheServerSaysSoAndShowsNothing) {
    StartWith({{"P-1", "red", "a"}});
    CJDRelationDef* definition = View()->Definition();
    ASSERT_EQ(CDataManager::InitInstance()->DeleteRelationshipDef("Pricing", 1), 1);
    messages->shown.clear();
    Command(ID_REFRESH);
    EXPECT_EQ(Shown(), std::vector<wxString>{"The server has no relationship definition 'Pricing'."});
    EXPECT_TRUE(Labels(nullptr).empty());
    EXPECT_EQ(View()->Definition(), definition);
}
