// The participant activity commands on real windows: Filter lists a role's activity between two
// dates in a window of its own, Clean Up returns the role's participants to a date on the server,
// Deactivated Participants lists the inactive ones in its one window, whose Activate makes them
// active again; and when each command is enabled.
#include "tavotest.h"

#include <functional>

#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/image.h>

#include <bodkit.h>
#include <hostlink.h>
#include <repository.h>

#include "datetimefield.h"
#include "datetimeformat.h"
#include "dlgdeactiveinsts.h"
#include "dlgfilter.h"
#include "dlgfilteroutput.h"
#include "dlgrollback.h"
#include "mainframe.h"
#include "tavoids.h"
#include "tavoview.h"

using vostrel::test::HasUnpaintedRow;
using vostrel::test::LookOf;
using vostrel::test::OnNextModal;
using vostrel::test::PumpEvents;

namespace {
// Drives the commands through the real view, dialogs and windows against the "demo" repository,
// whose clock is replaced by the fixture's so that stored changes have known dates. A typical test
// stores instances through the service, moves the clock on, changes something, retrieves the tree
// again and runs a command. The answer to a modal dialog has to be registered with OnNextModal
// before the command runs, because the command does not return until the dialog closes. Outcomes
// are read from two sides: Describe turns a window's rows into text lines, and Stored reads the
// repository itself.
const std::int64_t kHour = 3600 * 1000;


// Every row of a result window, expanded, one line each: the label indented by depth, then the
// Type, Value and Action texts.
std::vector<wxString> Describe(CParticipantsWindow& window) {
    // VisibleRows leaves out the rows below a collapsed one, so everything is expanded first.
    window.ExpandAll();
    std::vector<wxString> lines;
    auto* model = static_cast<wxDataViewVirtualListModel*>(window.Tree()->GetModel());
    const auto& rows = window.VisibleRows();
    for (unsigned i = 0; i < rows.size(); ++i) {
        wxString line = wxString(' ', 2 * rows[i]->Depth()) + rows[i]->Text(0);
        // Column 3, the modification date, is left out. A participant row at depth 2 with no type
        // becomes "    [0]||one-b|Create": four spaces, the label, an empty type, the value and
        // the action.
        for (unsigned col : {1u, 2u, 4u}) {
            wxVariant value;
            // Asked of the model rather than the row, so the text is what the control itself is
            // given to draw.
            model->GetValue(value, model->GetItem(i), col);
            line += "|" + value.GetString();
        }
        lines.push_back(line);
    }
    return lines;
}

wxDateTime At(std::int64_t ms) { return wxDateTime(wxLongLong(ms)); }
}  // namespace

// Holds the clock that dates the repository's writes, and the helpers that store, find and select
// test data. Pointers to tree items last only until the tree is fetched again, so tests look them
// up anew through RoleNode after a retrieval.
class CTavoActivityTest : public CTavoTest {
protected:
    void TearDown() override {
        // The installed clock captures this fixture, so it is removed before the fixture goes;
        // otherwise the repository could call into a destroyed object.
        CRepository::SetInstanceClock(nullptr);
        CTavoTest::TearDown();
    }

    // Starts on Pricing with the repository's writes at the fixture's clock, which starts ten
    // days ago.
    void StartOnPricing() {
        // Dividing and multiplying by 1000 drops the milliseconds, so 1700000000123 becomes
        // 1700000000000. Dates are later compared as text that ends at the seconds. Starting ten
        // days back also keeps the hours that tests add to the clock in the past.
        clock = (wxDateTime::Now() - wxTimeSpan::Days(10)).GetValue().GetValue() / 1000 * 1000;
        // The lambda reads the member at each call, so a test dates its next writes by just
        // assigning to clock.
        CRepository::SetInstanceClock([this] { return clock; });
        StartOn("Pricing", Cancel);
    }
    CJDRelService* Service() { return View()->Service(); }
    CJDRole* Role(const char* name) { return View()->Definition()->FindRole(name); }

    // Stores a new instance whose Code participant holds `code`, and an Item of product `item`
    // when one is given; the instance's ID.
    long Store(const wxString& code, const wxString& item = wxString()) {
        CJDRelationDef* def = View()->Definition();
        // The instance starts with the ID -1; its real ID is read back with getInstanceID after
        // the service has created it.
        auto* inst = new CJDRelInst(def->name(0), def, -1, def->isIdentity(), nullptr);
        Service()->AddRelInst(inst);
        auto* part = new CJDParticipant("Code", Role("Code"), inst);
        part->Populate("Code", -1, code, nullptr, CJDParticipant::kSimpleDataType);
        inst->AddParticipant(part);
        // Creates the instance together with its first participant. The Item below is added in a
        // separate call afterwards, because its Populate needs the ID that this call brings.
        Service()->IcreateRelationshipInstance(inst, part);
        if (!item.empty()) {
            auto* bo = new CJDParticipant("Item", Role("Item"), inst);
            auto object = std::make_unique<BusinessObject>("Product");
            // Only ProductId and Price are set, which leaves the other attributes of Product
            // empty; the Filter test relies on that when it lists them.
            object->setAttrValue("ProductId", item);
            object->setAttrValue("Price", "2.5");
            bo->Populate("Item", inst->getInstanceID(), "", std::move(object), "Product");
            inst->AddParticipant(bo);
            Service()->IaddParticipantInstance(inst, bo);
        }
        return inst->getInstanceID();
    }
    // The stored participant of the service's list whose data text is `code`.
    CJDParticipant* Code(const wxString& code) {
        for (CJDRelInst* inst : Service()->GetRelInsts())
            for (CJDParticipant* p : inst->GetSetOfParts())
                if (p->IsDataParticipant() && p->getPartData() == code)
                    return p;
        // ADD_FAILURE records the failure without returning; the fatal ASSERT macros cannot be
        // used in a function that returns a value.
        ADD_FAILURE() << "no code " << code;
        return nullptr;
    }
    // Retrieve Relationship of every instance.
    void RetrieveAll() {
        // OK takes the retrieve dialog as it opens, without narrowing anything.
        OnNextModal([](wxDialog& dlg) { Press(dlg, wxID_OK); });
        Command(ID_RETRIEVE_RELATIONSHIP);
    }
    // The role node `role` of the instance `id`, its instance node expanded.
    CRelInstItem* RoleNode(long id, const wxString& role) {
        // Instance nodes are labelled with their ID in brackets, such as "[12]", and are looked up
        // among the top rows. The result is null when the tree has no such instance.
        CRelInstItem* inst = Child(nullptr, wxString::Format("[%ld]", id));
        if (!inst)
            return nullptr;
        View()->ExpandNode(inst);
        return Child(inst, role);
    }
    // Runs Filter on `role` of instance `id` with the span given and the box ticked or not.
    void Filter(long id, std::int64_t from, std::int64_t to, bool inactive) {
        // The Code role is fixed here; a test that filters another role has to select it and
        // answer the dialog itself.
        View()->Select({RoleNode(id, "Code")});
        OnNextModal([=](wxDialog& dlg) {
            // A cast to a reference throws std::bad_cast if some other dialog opens, so a wrong
            // dialog cannot pass unnoticed.
            auto& filter = dynamic_cast<CDlgFilter&>(dlg);
            EXPECT_EQ(filter.GetTitle(), "Filter");
            filter.m_fromField->SetValue(At(from));
            filter.m_toField->SetValue(At(to));
            filter.m_inactive->SetValue(inactive);
            Press(dlg, wxID_OK);
        });
        Command(ID_FILTER);
    }
    // The instances with their active participants as the repository holds them now: "[id]" and
    // "role=value" for every data participant and the product id of every item.
    wxString Stored(bool deactivated = false) {
        // Opens the repository separately from the view's service, so the result shows what was
        // really stored and not what the service's objects hold in memory.
        CRepository repo;
        EXPECT_TRUE(repo.Open("demo")) << repo.Error();
        std::vector<CRepoInst> insts;
        // The deactivated reading is limited to the Code role, whereas the other reads whole
        // instances.
        if (deactivated)
            EXPECT_TRUE(repo.ReadDeactivatedParticipants("Pricing", "Code", insts)) << repo.Error();
        else
            EXPECT_TRUE(repo.ReadInstances("Pricing", CRepoInstQuery{}, insts)) << repo.Error();
        wxString out;
        for (const CRepoInst& inst : insts) {
            // Code participants are the ones written out, so an Item adds nothing to the text. An
            // instance 7 with two codes gives "[7] Code=blue Code=late;", and one without codes
            // gives "[7];".
            out += wxString::Format("[%lld]", static_cast<long long>(inst.id));
            for (const CRepoPart& part : inst.parts)
                if (part.role == "Code")
                    out += " Code=" + wxString::FromUTF8(part.value);
            out += ";";
        }
        return out;
    }

    // Milliseconds since the epoch, used as the time of the repository's writes. Zero until
    // StartOnPricing sets it.
    std::int64_t clock = 0;
};

// Puts creations at t1 and changes two hours later, so that a span of a minute either side of one
// time cannot catch the activity of the other.
TEST_F(CTavoActivityTest, FilterListsTheRolesActivityBetweenTwoDates) {
    StartOnPricing();
    const std::int64_t t1 = clock;
    const long first = Store("one", "P-1");
    const long second = Store("two");
    clock = t1 + 2 * kHour;
    RetrieveAll();
    CJDParticipant* one = Code("one");
    // This changes the object in memory alone; the update call on the next line stores it under
    // the current clock.
    one->setPartData("one-b");
    Service()->IupdateParticipantInstance(nullptr, one);
    // With 1 as the last argument the participant is kept on the server as inactive, which is why
    // the third case below can still list it.
    Service()->IdeleteASpecificParticipantInstance(nullptr, Code("two"), 1);
    // Fetches the tree again so that the role nodes selected by Filter match the stored state.
    RetrieveAll();
    const wxString a = wxString::Format("[%ld]", first), b = wxString::Format("[%ld]", second);

    struct Case {
        std::int64_t from, to;
        bool inactive;
        std::vector<wxString> rows;
    };
    const std::int64_t t2 = t1 + 2 * kHour;
    // The first span holds the two creations; the value column shows the present "one-b", not the
    // "one" that was created then. The second holds the update and the deactivation, but without
    // inactive participants the second instance keeps just its instance and role rows. The third
    // has the same minutes in the right order with the box ticked, and so adds the
    // "two|Deactivate" row.
    const std::vector<Case> cases = {
        {t1 - 60000, t1 + 60000, false,
         {a + "|||", "  Code|Data||", "    [0]||one-b|Create", b + "|||", "  Code|Data||",
          "    [0]||two|Create"}},
        // Given backwards, the span is sent as entered: the server takes it either way.
        {t2 + 60000, t2 - 60000, false,
         {a + "|||", "  Code|Data||", "    [0]||one-b|Update", b + "|||", "  Code|Data||"}},
        {t2 - 60000, t2 + 60000, true,
         {a + "|||", "  Code|Data||", "    [0]||one-b|Update", b + "|||", "  Code|Data||",
          "    [0]||two|Deactivate"}},
    };
    size_t opened = 0;
    for (const Case& c : cases) {
        Filter(first, c.from, c.to, c.inactive);
        const auto windows = Windows<CDlgFIlterOutput>();
        // The counter goes up inside the comparison: one window after the first case, two after
        // the second, three after the third. Earlier windows stay open.
        ASSERT_EQ(windows.size(), ++opened) << "each Filter opens a further window";
        CDlgFIlterOutput* window = windows.back();
        EXPECT_TRUE(window->IsShown());
        EXPECT_EQ(window->GetTitle(), "Filter Results [Code]");
        EXPECT_EQ(Describe(*window), c.rows) << c.from << " " << c.to;
    }
    EXPECT_TRUE(Shown().empty());

    // The Item role's creation, with its attribute rows and its date.
    View()->Select({RoleNode(first, "Item")});
    // Answered by hand because Filter always selects the Code role. The box for inactive
    // participants is left as the dialog sets it.
    OnNextModal([=](wxDialog& dlg) {
        auto& filter = dynamic_cast<CDlgFilter&>(dlg);
        filter.m_fromField->SetValue(At(t1 - 60000));
        filter.m_toField->SetValue(At(t1 + 60000));
        Press(dlg, wxID_OK);
    });
    Command(ID_FILTER);
    CDlgFIlterOutput* items = Windows<CDlgFIlterOutput>().back();
    // A business object shows its type on the role row and its attributes one level deeper, at six
    // spaces. Description and InStock were never set, so their values are empty.
    EXPECT_EQ(Describe(*items), (std::vector<wxString>{a + "|||", "  Item|Product||",
                                                        "    [0]|||Create",
                                                        "      ProductId|String|P-1|",
                                                        "      Description|String||",
                                                        "      InStock|Integer||",
                                                        "      Price|Double|2.5|"}));
    CParticipantRow* row = items->Roots()[0]->children[0]->children[0].get();
    // The creation was stamped with the replaced clock, so its date equals t1 to the second.
    EXPECT_EQ(row->participant->getModifiedDate(), At(t1).Format("%Y-%m-%d %H:%M:%S"));
    EXPECT_EQ(items->Roots()[0]->children[0]->children[0]->children[0]->image, 4) << "a key";

    // A span without activity opens nothing and says nothing.
    Filter(first, t1 - 5 * kHour, t1 - 4 * kHour, true);
    // The three cases and the Item filter have opened four windows by now; the count must stay
    // there.
    EXPECT_EQ(Windows<CDlgFIlterOutput>().size(), opened + 1);
    EXPECT_TRUE(Shown().empty());
}

// Uses a single instance with one participant, so the tree of the window is exactly three rows
// deep: instance, role and participant.
TEST_F(CTavoActivityTest, TheResultWindowSizesItsColumnsAndTogglesRows) {
    StartOnPricing();
    const long id = Store("one");
    RetrieveAll();
    Filter(id, clock - kHour, clock + kHour, false);
    ASSERT_EQ(Windows<CDlgFIlterOutput>().size(), 1u);
    CDlgFIlterOutput* window = Windows<CDlgFIlterOutput>()[0];
    window->SetClientSize(1000, 300);
    // The columns follow the new size through window events, so the test waits for the first
    // column instead of reading it at once.
    vostrel::test::WaitUntil([&] { return window->Tree()->GetColumn(0)->GetWidth() == 300; });
    std::vector<int> widths;
    for (unsigned c = 0; c < 5; ++c)
        widths.push_back(window->Tree()->GetColumn(c)->GetWidth());
    // The widths share out the client width of 1000 as 30, 20, 20, 15 and 15 percent, which adds
    // up to the whole.
    EXPECT_EQ(widths, (std::vector<int>{300, 200, 200, 150, 150}));
    std::vector<wxString> headers;
    for (unsigned c = 0; c < 5; ++c)
        headers.push_back(window->Tree()->GetColumn(c)->GetTitle());
    EXPECT_EQ(headers, (std::vector<wxString>{"Relation/Participant", "Type", "Value", "Modified",
                                               "Action"}));

    // Rows start collapsed; expanding and collapsing shows and hides the rows below.
    CParticipantRow* top = window->Roots()[0].get();
    EXPECT_EQ(window->VisibleRows().size(), 1u);
    window->Toggle(top);
    EXPECT_EQ(window->VisibleRows().size(), 2u);
    window->Expand(top->children[0].get());
    EXPECT_EQ(window->VisibleRows().size(), 3u);
    // Collapsing the top row hides both levels below it, taking the count from three back to one.
    window->Toggle(top);
    EXPECT_EQ(window->VisibleRows().size(), 1u);
    // The row is hidden at this point, so selecting it has to expand the instance and role rows
    // above it, which gives three visible rows again.
    window->Select({top->children[0]->children[0].get()});
    EXPECT_EQ(window->VisibleRows().size(), 3u) << "a selected row is brought into sight";
    EXPECT_EQ(window->Selection(),
              std::vector<CParticipantRow*>{top->children[0]->children[0].get()});

    // Closing the window deletes it.
    window->Close();
    vostrel::test::WaitUntil([&] { return Windows<CDlgFIlterOutput>().empty(); });
}

// Changes one code and adds another two hours after the start, then cleans up to a date one hour
// after it. That date falls after "red" was stored and before "blue" and "late" came.
TEST_F(CTavoActivityTest, CleanUpReturnsTheRoleToItsValuesOfTheDate) {
    StartOnPricing();
    const std::int64_t t1 = clock;
    const long id = Store("red", "P-1");
    RetrieveAll();
    clock = t1 + 2 * kHour;
    CJDParticipant* red = Code("red");
    red->setPartData("blue");
    Service()->IupdateParticipantInstance(nullptr, red);
    // One instance was stored, so the first in the service's list is the one whose ID is in id.
    CJDRelInst* inst = Service()->GetRelInsts()[0];
    auto* late = new CJDParticipant("Code", Role("Code"), inst);
    late->Populate("Code", id, "late", nullptr, CJDParticipant::kSimpleDataType);
    inst->AddParticipant(late);
    Service()->IaddParticipantInstance(inst, late);
    RetrieveAll();
    // Confirms the state before the clean-up, so that the later comparison proves a change.
    ASSERT_EQ(Stored(), wxString::Format("[%ld] Code=blue Code=late;", id));

    // Several items selected: the first one's label names the role.
    View()->Select({RoleNode(id, "Code"), RoleNode(id, "Item")});
    OnNextModal([=](wxDialog& dlg) {
        auto& rollback = dynamic_cast<CDlgRollback&>(dlg);
        EXPECT_EQ(rollback.GetTitle(), "Clean Up Participants");
        rollback.m_dateField->SetValue(At(t1 + kHour));
        Press(dlg, wxID_OK);
    });
    Command(ID_CLEAN_UP_PARTICIPANTS);
    EXPECT_TRUE(Shown().empty());
    // "red" was the value at the chosen date, so it replaces "blue".
    EXPECT_EQ(Stored(), wxString::Format("[%ld] Code=red;", id));
    // "late" did not exist at the chosen date. It is made inactive, not removed, and therefore
    // shows up among the deactivated ones.
    EXPECT_EQ(Stored(true), wxString::Format("[%ld] Code=late;", id));
    // The tree was fetched again.
    CRelInstItem* code = RoleNode(id, "Code");
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(code->children.size(), 1u);
    EXPECT_EQ(code->children[0]->text[CRelTreeModel::COL_VALUE], "red");
}

// Follows the single window through its whole life: opened, partly emptied by Activate, refilled
// twice and closed.
TEST_F(CTavoActivityTest, DeactivatedParticipantsAreListedAndActivated) {
    StartOnPricing();
    const long first = Store("a1");
    const long second = Store("b1");
    RetrieveAll();
    // The first instance in the list is the one that holds "a1"; it gets two more codes so that
    // several rows can be activated together.
    CJDRelInst* inst = Service()->GetRelInsts()[0];
    for (const char* code : {"a2", "a3"}) {
        auto* p = new CJDParticipant("Code", Role("Code"), inst);
        p->Populate("Code", inst->getInstanceID(), code, nullptr, CJDParticipant::kSimpleDataType);
        inst->AddParticipant(p);
        Service()->IaddParticipantInstance(inst, p);
    }
    for (const char* code : {"a1", "a2", "a3", "b1"})
        Service()->IdeleteASpecificParticipantInstance(nullptr, Code(code), 1);
    // Stored after the others were deactivated, so "c1" stays active. Its role node is what the
    // test selects, and it must not appear in the list.
    const long third = Store("c1");
    RetrieveAll();
    const wxString a = wxString::Format("[%ld]", first), b = wxString::Format("[%ld]", second);

    View()->Select({RoleNode(third, "Code")});
    Command(ID_DEACTIVATED_PARTICIPANTS);
    CDlgDeactiveInsts* window = View()->DeactivatedWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Windows<CDlgDeactiveInsts>(), std::vector<CDlgDeactiveInsts*>{window});
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetTitle(), "Deactivated Participants [Code]");
    // The list covers the role in the whole relationship, not just in the selected instance, and
    // numbering starts again at [0] within each instance.
    EXPECT_EQ(Describe(*window),
              (std::vector<wxString>{a + "|||", "  Code|Data||", "    [0]||a1|Deactivate",
                                     "    [1]||a2|Deactivate", "    [2]||a3|Deactivate",
                                     b + "|||", "  Code|Data||", "    [0]||b1|Deactivate"}));
    EXPECT_EQ(window->Roots()[0]->children[0]->kind, CParticipantRow::ROLE);
    EXPECT_EQ(window->Roots()[0]->children[0]->owner, Role("Code"));

    // A right click opens the menu on participant rows only.
    ShowAt(*window, wxRect(80, 80, 900, 600));
    // Refers to the live rows of the window. Activate takes some of them away, so it is not used
    // after the menu command.
    const auto& parts = window->Roots()[0]->children[0]->children;
    struct MenuCase { std::vector<CParticipantRow*> rows; const char* menu; };
    // Several participants still get the menu, but a role row among the selected ones is enough to
    // suppress it.
    for (const MenuCase& c : {MenuCase{{parts[0].get(), parts[2].get()}, "Activate\n"},
                              MenuCase{{window->Roots()[0].get()}, ""},
                              MenuCase{{window->Roots()[0]->children[0].get(), parts[0].get()},
                                       ""}}) {
        ClickRows(*window, c.rows);
        ASSERT_EQ(window->Selection(), c.rows);
        EXPECT_EQ(vostrel::test::Describe(RowMenu(*window, c.rows.back())), c.menu)
            << c.rows.size();
    }

    // Three participants activated where the second is no longer on the server: the first and
    // third go from the list and are active again, the second stays and is told.
    CJDParticipant* gone = parts[1]->participant;
    CRepository repo;
    ASSERT_TRUE(repo.Open("demo"));
    CRepoPart part;
    // The record is taken out directly in the repository, behind the view's back, so the window
    // still lists "a2" when Activate is chosen.
    part.id = gone->GetServerId();
    part.instId = first;
    ASSERT_TRUE(repo.DeleteParticipant("Pricing", part, false)) << repo.Error();
    // The participant that fails sits between two that succeed, which shows that a failure does
    // not stop the ones after it.
    ClickRows(*window, {parts[0].get(), parts[1].get(), parts[2].get()});
    vostrel::test::ChooseContextMenuItem(*window->Tree(), RowPoint(*window, parts[2].get()),
                                         "Activate");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].caption, "Tavo");
    // The remaining row keeps its label [1] although it is now the first under its role.
    EXPECT_EQ(Describe(*window), (std::vector<wxString>{a + "|||", "  Code|Data||",
                                                         "    [1]||a2|Deactivate", b + "|||",
                                                         "  Code|Data||",
                                                         "    [0]||b1|Deactivate"}));
    // The second instance has no active participant and is absent from the reading, while "c1" was
    // never touched.
    EXPECT_EQ(Stored(), wxString::Format("[%ld] Code=a1 Code=a3;[%ld] Code=c1;", first, third));

    // A further command refills the same window for the role it names.
    View()->Select({RoleNode(third, "Code")});
    Command(ID_DEACTIVATED_PARTICIPANTS);
    EXPECT_EQ(View()->DeactivatedWindow(), window);
    EXPECT_EQ(Windows<CDlgDeactiveInsts>().size(), 1u);
    // The refill comes from the server, so "a2", which is no longer stored there, has left the
    // list together with its instance.
    EXPECT_EQ(Describe(*window), (std::vector<wxString>{b + "|||", "  Code|Data||",
                                                         "    [0]||b1|Deactivate"}));
    // Item has no deactivated participants. Unlike Filter, the command keeps the window open with
    // a new title and no rows.
    View()->Select({RoleNode(third, "Item")});
    Command(ID_DEACTIVATED_PARTICIPANTS);
    EXPECT_EQ(window->GetTitle(), "Deactivated Participants [Item]");
    EXPECT_TRUE(window->Roots().empty());

    // Closing the window deletes the list and clears the view's pointer.
    window->Close();
    // Deletion is deferred, so the view's pointer and list are checked only once the window is
    // gone.
    vostrel::test::WaitUntil([&] { return Windows<CDlgDeactiveInsts>().empty(); });
    EXPECT_EQ(View()->DeactivatedWindow(), nullptr);
    EXPECT_TRUE(View()->DeactivatedInstances().empty());
}

// Compares the enabled state with real clicks on the rows, since the view decides it from the
// number, order and kind of the selected items.
TEST_F(CTavoActivityTest, TheCommandsAreEnabledOnTheirRoleNodes) {
    StartOnPricing();
    const long id = Store("x", "P-1");
    RetrieveAll();
    CRelInstItem* code = RoleNode(id, "Code");
    CRelInstItem* item = RoleNode(id, "Item");
    CRelInstItem* instance = Child(nullptr, wxString::Format("[%ld]", id));
    View()->ExpandNode(code);
    // Taken after the role node is expanded, so that the participant row can be clicked in the
    // control.
    CRelInstItem* part = code->children[0].get();
    ShowFrame();
    ASSERT_TRUE(View()->Selection().empty());
    struct Case {
        const char* what;
        std::vector<CRelInstItem*> rows;  // clicked in order, the later ones with Ctrl
        bool filter, cleanUp, deactivated;
    };
    // Two roles leave Clean Up enabled, as it looks at the first item alone, while the other two
    // commands need a single selection. With the instance first, the role behind it does not count
    // and all three are disabled.
    for (const Case& c : {Case{"nothing", {}, false, false, false},
                          Case{"one role", {code}, true, true, true},
                          Case{"two roles", {code, item}, false, true, false},
                          Case{"role, then instance", {instance, code}, false, false, false},
                          Case{"instance", {instance}, false, false, false},
                          Case{"participant", {part}, false, false, false}}) {
        ClickRows(c.rows);
        // Checked before the commands, so that a click that missed its row is not mistaken for a
        // wrong enabled state.
        ASSERT_EQ(View()->Selection(), c.rows) << c.what;
        EXPECT_EQ(IsEnabled(ID_FILTER), c.filter) << c.what;
        EXPECT_EQ(IsEnabled(ID_CLEAN_UP_PARTICIPANTS), c.cleanUp) << c.what;
        EXPECT_EQ(IsEnabled(ID_DEACTIVATED_PARTICIPANTS), c.deactivated) << c.what;
    }
}

TEST_F(CTavoActivityTest, AManagedRoleOfAnIdentityRelationshipListsNoDeactivated) {
    // OK in the starting dialog retrieves the instances, which the next line requires.
    StartOn("Client", [](wxDialog& dlg) { Press(dlg, wxID_OK); });
    ASSERT_FALSE(View()->Model()->Roots().empty());
    CRelInstItem* inst = View()->Model()->Roots()[0].get();
    View()->ExpandNode(inst);
    ShowFrame();
    ClickRow(Child(inst, "Crm"));
    EXPECT_TRUE(IsEnabled(ID_FILTER));
    // Filter accepts the same single role node, so what disables this command is
    // IsManagedIdentityRole and not the selection.
    EXPECT_FALSE(IsEnabled(ID_DEACTIVATED_PARTICIPANTS));
}

// A picture of the activity window, for a person to look at, shows it whole with each cell's
// text where its row has one: the new value and "Update" on the changed participant's row, the
// old value and "Deactivate" on the deleted one's, nothing on the instance and role rows.
TEST_F(CTavoActivityTest, PictureOfTheActivityWindow) {
    StartOnPricing();
    const std::int64_t t1 = clock;
    const long first = Store("A-100", "P-1");
    Store("B-200");
    clock = t1 + kHour;
    RetrieveAll();
    CJDParticipant* changed = Code("A-100");
    changed->setPartData("A-101");
    Service()->IupdateParticipantInstance(nullptr, changed);
    Service()->IdeleteASpecificParticipantInstance(nullptr, Code("B-200"), 1);
    RetrieveAll();
    // The span runs from one hour before the creations to one hour after the changes. It therefore
    // holds two actions for each code, yet each gets a single row with the later one.
    Filter(first, t1 - kHour, t1 + 2 * kHour, true);
    ASSERT_EQ(Windows<CDlgFIlterOutput>().size(), 1u);
    CDlgFIlterOutput* window = Windows<CDlgFIlterOutput>()[0];
    window->ExpandAll();
    // Wide and high enough for all six rows and five columns, because a cell out of sight could
    // not be checked.
    ShowAt(*window, wxRect(80, 80, 1000, 300));
    const wxImage picture = Picture(*window, "tavo-activity.png");
    ASSERT_TRUE(picture.IsOk());
    EXPECT_FALSE(HasUnpaintedRow(picture));
    auto* model = static_cast<wxDataViewVirtualListModel*>(window->Tree()->GetModel());
    const auto& rows = window->VisibleRows();
    // Three rows for each of the two instances: the instance, its role and its participant.
    ASSERT_EQ(rows.size(), 6u);
    for (size_t i = 0; i < rows.size(); ++i) {
        // Starts at the type column, leaving out the label column. A cell must contain drawn marks
        // exactly when its row has text for it.
        for (unsigned column = CParticipantRow::COL_TYPE; column < CParticipantRow::COL_COUNT;
             ++column) {
            const wxRect cell =
                CellInPicture(*window, *window->Tree(), model->GetItem(unsigned(i)), column);
            ASSERT_FALSE(cell.IsEmpty()) << "row " << i << " in sight";
            EXPECT_EQ(LookOf(picture, cell).marked, !rows[i]->Text(column).empty())
                << "row " << i << " column " << column;
        }
    }
    // Rows 0 to 2 belong to the first instance and 3 to 5 to the second, so the participants are
    // at 2 and 5.
    EXPECT_EQ(rows[2]->Text(CParticipantRow::COL_ACTION), "Update");
    EXPECT_EQ(rows[5]->Text(CParticipantRow::COL_ACTION), "Deactivate");
}

TEST_F(CTavoActivityTest, CancelOfTheSaveQuestionEndsEachCommand) {
    StartOnPricing();
    const long id = Store("x");
    RetrieveAll();
    // An unsaved instance is what makes AskSaveChanges put its question.
    ASSERT_NE(NewInstanceWithParticipant("Code"), nullptr);
    const size_t rows = View()->Model()->Roots().size();
    for (int command : {ID_FILTER, ID_CLEAN_UP_PARTICIPANTS, ID_DEACTIVATED_PARTICIPANTS}) {
        messages->shown.clear();
        // Cancel makes ActivityRole return false. No answer for a further dialog is registered,
        // since none may open.
        messages->answers = {wxCANCEL};
        View()->Select({RoleNode(id, "Code")});
        Command(command);
        EXPECT_EQ(Shown(), std::vector<wxString>{"Save Changes?"}) << command;
        // An unchanged count shows that the unsaved instance is still there and that Clean Up did
        // not clear the tree.
        EXPECT_EQ(View()->Model()->Roots().size(), rows) << command;
    }
    EXPECT_TRUE(Windows<CParticipantsWindow>().empty());
}

// Removes the relationship from the repository while the view still shows it, so that the service
// calls of the three commands fail.
TEST_F(CTavoActivityTest, ServerFailuresAreToldAndCleanUpStillFetchesTheTree) {
    StartOnPricing();
    const long id = Store("x");
    RetrieveAll();
    {
        // A second connection does the deleting; the block closes it before the commands run.
        CRepository other;
        ASSERT_TRUE(other.Open("demo"));
        bool found = false;
        std::vector<CRepoChange> changes;
        ASSERT_TRUE(other.DeleteRelationship("Pricing", found, changes));
    }
    struct Case { int command; size_t errors; };
    // Clean Up has to come last, because it empties the tree and leaves no role node to select. It
    // gives two errors, one for the reversal and one for fetching the instances again.
    for (const Case& c : {Case{ID_FILTER, 1}, Case{ID_DEACTIVATED_PARTICIPANTS, 1},
                          Case{ID_CLEAN_UP_PARTICIPANTS, 2}}) {
        messages->shown.clear();
        View()->Select({RoleNode(id, "Code")});
        // Deactivated Participants has no dialog of its own to answer.
        if (c.command != ID_DEACTIVATED_PARTICIPANTS)
            OnNextModal([](wxDialog& dlg) { Press(dlg, wxID_OK); });
        Command(c.command);
        ASSERT_EQ(messages->shown.size(), c.errors) << c.command;
        for (const auto& shown : messages->shown) {
            EXPECT_EQ(shown.caption, "Error");
            EXPECT_FALSE(shown.text.empty());
        }
    }
    EXPECT_TRUE(Windows<CParticipantsWindow>().empty());
    EXPECT_EQ(View()->DeactivatedWindow(), nullptr);
    EXPECT_TRUE(View()->Model()->Roots().empty()) << "the tree was cleared and fetched again";
}

TEST_F(CTavoActivityTest, TheDateFieldsStartNowOnTheUsersClockAndOKTakesThemAsShown) {
    StartOnPricing();
    const long id = Store("x");
    RetrieveAll();
    View()->Select({RoleNode(id, "Code")});
    // A second is allowed on either side because the fields may hold whole seconds while the clock
    // reading has milliseconds.
    const wxDateTime before = wxDateTime::Now().Subtract(wxTimeSpan::Seconds(1));
    // Proves that the dialog opened; without it, the expectations inside the lambda could be
    // skipped silently.
    bool asked = false;
    OnNextModal([&](wxDialog& dlg) {
        asked = true;
        auto& filter = dynamic_cast<CDlgFilter&>(dlg);
        EXPECT_EQ(dlg.FindWindow(CDlgFilter::IDC_FROM), filter.m_fromField);
        EXPECT_EQ(dlg.FindWindow(CDlgFilter::IDC_TO), filter.m_toField);
        EXPECT_EQ(filter.m_inactive->GetLabel(), "Include inactive participant as well");
        const wxDateTime after = wxDateTime::Now().Add(wxTimeSpan::Seconds(1));
        for (CDateTimeField* field : {filter.m_fromField, filter.m_toField}) {
            EXPECT_EQ(field->GetFormat(), CDateTimeFormat::ForUserClock());
            EXPECT_TRUE(field->GetValue().IsBetween(before, after)) << field->GetText();
        }
        // A leap day with an afternoon time shows whether day, month and hours pass through the
        // field unchanged.
        filter.m_fromField->SetValue(wxDateTime(29, wxDateTime::Feb, 2024, 13, 45, 7));
        filter.m_toField->SetValue(wxDateTime(1, wxDateTime::Mar, 2024, 0, 0, 0));
        EXPECT_EQ(filter.m_fromField->GetText(),
                  CDateTimeFormat::Format(filter.m_fromField->GetValue(),
                                          CDateTimeFormat::ForUserClock()));
        EXPECT_EQ(filter.m_fromField->GetToolTipText(), filter.m_fromField->GetText());
        filter.m_inactive->SetValue(true);
        Press(dlg, wxID_OK);
        // Read while the dialog still exists, after OK has filled m_from and m_to. Months count
        // from 0 in DateDef, so February gives 1 and March gives 2.
        const DateDef& f = filter.m_from;
        EXPECT_EQ((std::vector<int>{f.year, f.month, f.day, f.hour, f.minute, f.second}),
                  (std::vector<int>{2024, 1, 29, 13, 45, 7}));
        EXPECT_EQ(filter.m_to.month, 2);
        EXPECT_EQ(filter.m_includeInactive, 1);
    });
    Command(ID_FILTER);
    EXPECT_TRUE(asked);
    // The instance was stored ten days ago, outside the entered span in 2024, so the filter finds
    // nothing and opens no window.
    EXPECT_TRUE(Windows<CParticipantsWindow>().empty()) << "nothing happened then";
    EXPECT_TRUE(Shown().empty());

    // Cancel of the Clean Up dialog changes nothing.
    OnNextModal([](wxDialog& dlg) {
        EXPECT_EQ(dlg.FindWindow(CDlgRollback::IDC_DATE),
                  dynamic_cast<CDlgRollback&>(dlg).m_dateField);
        Press(dlg, wxID_CANCEL);
    });
    CRelInstItem* code = RoleNode(id, "Code");
    Command(ID_CLEAN_UP_PARTICIPANTS);
    // The same pointer as before the command means that the tree was not rebuilt.
    EXPECT_EQ(RoleNode(id, "Code"), code) << "the tree was not fetched again";
    EXPECT_EQ(Stored(), wxString::Format("[%ld] Code=x;", id));
}
