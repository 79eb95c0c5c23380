// The Multiple Attributes picker and the Breakpoints and Delete Business Objects dialogs on a real
// window over the demo repository's maps, reached through the shell and the main frame's
// commands.
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <hostlink.h>

#include "dialogtest.h"
#include "dlgbreakpt.h"
#include "dlgdelbo.h"
#include "dlgmultiattr.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "mapdialogs.h"
#include "treecomboctrl.h"

using vostrel::test::OnNextModal;
using vostrel::test::PumpEvents;

namespace {

// Reads the map's state back as plain string lists, so a test can compare a whole result at once,
// and clicks tree rows through the control's own mouse handling.
class CPickerDialogsTest : public CDialogTest {
protected:
    // Sorted, so the expected lists can be written alphabetically, whatever order the lookup
    // tables give.
    std::vector<wxString> Breakpoints() const {
        wxArrayString paths;
        doc->Indexes().GetBreakpointPaths(paths);
        paths.Sort();
        return {paths.begin(), paths.end()};
    }
    // Left in the document's order, unlike the breakpoints, because that order is part of what the
    // tests compare.
    std::vector<wxString> BusObjNames() const {
        std::vector<wxString> names;
        for (const auto& obj : doc->m_busObjs)
            names.push_back(obj->m_strVarName);
        return names;
    }
    // A click on the row's label, as the mouse gives it, scrolled into view first.
    static void ClickRow(CTreeComboCtrl* tree, const wxTreeItemId& item) {
        tree->EnsureVisible(item);
        PumpEvents();  // the tree lays its rows out when idle
        wxRect rect;
        // The last argument asks for the label's rectangle without the rest of the row. The call
        // fails for a row that is not visible, hence the scrolling above.
        ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetEventObject(tree);
        click.SetPosition(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        // Handled before the call returns, so a tick or selection can be checked on the next line.
        tree->ProcessWindowEvent(click);
    }

};

}  // namespace

TEST_F(CPickerDialogsTest, MultipleAttributesPicksInTheOrderTicked) {
    OpenMap("CustomerAddressLabel");
    const int pos = doc->FindOperationIndex("Label.Street");
    ASSERT_GE(pos, 0);
    COperationBase* join = doc->m_operations.GetAt(pos);
    // A copy, used both to prove that Cancel changes nothing and to put the rule back after OK.
    const std::vector<COperationBase::BOAttrPath> original = join->m_sources;

    // OK runs first and then Cancel, with the same clicks on the same rule, so the answer is the
    // one difference between the rounds.
    for (int answer : {wxID_OK, wxID_CANCEL}) {
        OnNextModal([&](wxDialog& d) {
            auto& dlg = dynamic_cast<CDlgMultiAttr&>(d);
            CTreeComboCtrl* tree = dlg.Tree();
            // The rule's sources start ticked; the other attributes do not.
            EXPECT_TRUE(dlg.IsTicked(dlg.FindRow("Cust.Name")));
            EXPECT_TRUE(dlg.IsTicked(dlg.FindRow("Cust.Status")));
            EXPECT_FALSE(dlg.IsTicked(dlg.FindRow("Cust.CustomerId")));
            ASSERT_TRUE(dlg.FindRow("Label.City").IsOk()) << "every object starts open";
            EXPECT_FALSE(dlg.FindRow("Cust.Contact.Email").IsOk()) << "filled when opened";

            // A business object's row is selected by a click, never ticked.
            wxTreeItemId custRow = tree->GetItemParent(dlg.FindRow("Cust.Name"));
            ClickRow(tree, custRow);
            EXPECT_EQ(tree->GetSelection(), custRow);
            // Still the rule's own two sources, so the click on the object's row ticked nothing.
            EXPECT_EQ(dlg.GetPickedPaths().size(), 2u);

            // The find box sees only the rows shown.
            dlg.FindBox()->Edit()->SetValue("ema");
            // A text without a match leaves the selection where it was.
            EXPECT_EQ(tree->GetSelection(), custRow) << "Email is inside a closed row";
            // Opening the row creates its children, and the same search then succeeds.
            tree->Expand(dlg.FindRow("Cust.Contact"));
            dlg.FindBox()->Edit()->SetValue("ema");
            EXPECT_EQ(tree->GetSelection(), dlg.FindRow("Cust.Contact.Email"));
            dlg.FindBox()->Edit()->SetValue("");
            EXPECT_EQ(tree->GetSelection(), custRow) << "an empty text finds the first row";

            // A click flips a tick. Name starts ticked and loses it, while Email gains one.
            ClickRow(tree, dlg.FindRow("Cust.Name"));
            ClickRow(tree, dlg.FindRow("Cust.Contact.Email"));
            ClickRow(tree, dlg.FindRow("Label.City"));
            ClickRow(tree, dlg.FindRow("Label.City"));  // twice: unticked again
            EXPECT_FALSE(dlg.IsTicked(dlg.FindRow("Cust.Name")));
            EXPECT_TRUE(dlg.IsTicked(dlg.FindRow("Cust.Contact.Email")));
            EXPECT_FALSE(dlg.IsTicked(dlg.FindRow("Label.City")));
            ClickButton(&dlg, answer);
        });
        // The dialog works on the map's own rule. The call answers 1 after OK and wxID_CANCEL
        // after Cancel.
        const int result = CKorvathShell::Get()->RunMultiAttrDialog(*join, app->GetMainFrame());
        if (answer == wxID_CANCEL) {
            EXPECT_EQ(result, wxID_CANCEL);
            EXPECT_EQ(join->m_sources, original);
            continue;
        }
        EXPECT_EQ(result, 1);
        // Name and Status were ticked at the start. Unticking Name leaves Status, and Email,
        // ticked later, goes to the end, giving Status and then Email.
        ASSERT_EQ(join->m_sources.size(), 2u);
        EXPECT_EQ(join->m_sources[0], original[1]);
        EXPECT_EQ(join->m_sources[1].m_strPath, "Cust.Contact.Email");
        EXPECT_EQ(join->m_sources[1].m_strAttrType, "String");
        // The type recorded is that of the object the path starts from, not that of the child
        // holding the attribute.
        EXPECT_EQ(join->m_sources[1].m_strBOType, "Customer");
        // The second round expects Name and Status to start ticked, so the rule gets its first
        // sources back.
        join->m_sources = original;
    }
}

TEST_F(CPickerDialogsTest, BreakpointsDialogDeletesSomeOrClearsAll) {
    OpenMap("CustomerAddressLabel");
    // In alphabetical order, as the dialog lists them; the row numbers used in the cases depend on
    // it.
    const std::vector<wxString> all = {"Label.AddressId", "Label.City", "Label.Country",
                                       "Label.Street"};
    struct Case {
        const char* what;
        std::function<void(CDlgBreakpt&)> act;
        int button;
        std::vector<wxString> remaining;
    };
    const Case cases[] = {
        {"delete two",
         [](CDlgBreakpt& dlg) {
             // Rows 1 and 2 are City and Country. Once they are deleted, Street moves up from row
             // 3 to row 1.
             dlg.List()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
             dlg.List()->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
             ClickButton(&dlg, CDlgBreakpt::IDC_DELETE);
             EXPECT_EQ(dlg.List()->GetItemCount(), 2);
             EXPECT_EQ(dlg.List()->GetItemText(1), "Label.Street");
         },
         wxID_OK, {"Label.AddressId", "Label.Street"}},
        {"clear all, cancel",
         [](CDlgBreakpt& dlg) { ClickButton(&dlg, CDlgBreakpt::IDC_CLEAR_ALL); }, wxID_CANCEL,
         all},
        {"clear all", [](CDlgBreakpt& dlg) { ClickButton(&dlg, CDlgBreakpt::IDC_CLEAR_ALL); },
         wxID_OK, {}},
    };
    for (const Case& c : cases) {
        // Set again for every case, since the one before may have removed some. Setting a
        // breakpoint that is still there keeps it, where a toggle would remove it.
        for (const wxString& path : all)
            doc->SetBreakpointAt(path);
        OnNextModal([&](wxDialog& d) {
            auto& dlg = dynamic_cast<CDlgBreakpt&>(d);
            ASSERT_EQ(dlg.List()->GetItemCount(), 4);
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(dlg.List()->GetItemText(row), all[row]) << "sorted";
            c.act(dlg);
            ClickButton(&dlg, c.button);
        });
        ASSERT_TRUE(Shown("Debug/Breakpoints...").enabled);
        Choose("Debug/Breakpoints...");
        // Deleting and clearing work on the dialog's list until OK: after Clear All and Cancel the
        // map still has all four.
        EXPECT_EQ(Breakpoints(), c.remaining) << c.what;
    }
}

TEST_F(CPickerDialogsTest, ClearAllBreakpointsAsksFirst) {
    OpenMap("CustomerAddressLabel");
    // The command is off while the map has no breakpoints, and it must be off again once they are
    // cleared.
    EXPECT_FALSE(Shown("Debug/Clear All Breakpoints").enabled);
    doc->SetBreakpointAt("Label.City");
    doc->SetBreakpointAt("Label.Street");
    ASSERT_TRUE(Shown("Debug/Clear All Breakpoints").enabled);
    // Used up in order: the first run is answered No and keeps both breakpoints, the second is
    // answered Yes and clears them.
    messages->answers = {wxNO, wxYES};
    Choose("Debug/Clear All Breakpoints");
    EXPECT_EQ(Breakpoints().size(), 2u);
    Choose("Debug/Clear All Breakpoints");
    EXPECT_TRUE(Breakpoints().empty());
    EXPECT_FALSE(Shown("Debug/Clear All Breakpoints").enabled);
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[0].text, "This clears all breakpoints from the map. Continue?");
}

TEST_F(CPickerDialogsTest, DeleteBusinessObjectsRemovesTheTickedOnes) {
    OpenMap("SalesOrderToInvoice");
    // The order gives the row numbers used in the cases: 0 is "Order", 1 is "Inv" and 2 is "Work".
    const std::vector<wxString> all = {"Order", "Inv", "Work"};
    ASSERT_EQ(BusObjNames(), all);
    struct Case {
        const char* what;
        std::vector<long> ticks;   // rows ticked or unticked, in order
        std::vector<int> answers;
        const char* question;      // "" when none is asked
        std::vector<wxString> remaining;
    };
    const char* askOne = "Deleting business object \"Work\" from map will also remove all the "
                         "transformations that are related to this business object.  Continue?";
    const char* askSeveral = "Deleting business objects from map will also remove all the "
                             "transformations that are related to these business objects.  "
                             "Continue?";
    // The one case that deletes comes last, because the cases share one open map and the others
    // expect all three objects. A single ticked object is named in the question; several get the
    // general wording.
    const Case cases[] = {
        {"nothing ticked", {}, {}, "", all},
        {"ticked twice", {0, 0}, {}, "", all},
        {"No to one", {2}, {wxNO}, askOne, all},
        {"No to several", {0, 2}, {wxNO}, askSeveral, all},
        {"Yes to one", {2}, {wxYES}, askOne, {"Order", "Inv"}},
    };
    for (const Case& c : cases) {
        messages->shown.clear();
        messages->answers.assign(c.answers.begin(), c.answers.end());
        OnNextModal([&](wxDialog& d) {
            auto& dlg = dynamic_cast<CDlgDelBo&>(d);
            ASSERT_EQ(dlg.List()->GetItemCount(), static_cast<int>(BusObjNames().size()));
            EXPECT_EQ(dlg.List()->GetItemText(1, CDlgDelBo::COL_NAME), "Inv");
            EXPECT_EQ(dlg.List()->GetItemText(1, CDlgDelBo::COL_TYPE), "Invoice");
            // Every call flips the mark, so ticking row 0 twice leaves nothing marked and OK then
            // asks nothing.
            for (long row : c.ticks)
                dlg.ToggleMark(row);
            ClickButton(&dlg, wxID_OK);
        });
        Choose("Edit/Delete Business Object...");
        EXPECT_EQ(BusObjNames(), c.remaining) << c.what;
        // An empty question text means that no message may appear, so the expected count is 0 in
        // that case and 1 otherwise.
        ASSERT_EQ(messages->shown.size(), c.question[0] ? 1u : 0u) << c.what;
        if (c.question[0]) {
            EXPECT_EQ(messages->shown[0].text, c.question) << c.what;
        }
    }
    // The rules that used the deleted object went with it.
    EXPECT_LT(doc->FindOperationIndex("Work.Net"), 0);
    // This rule does not use the deleted object and has to stay, so the deletion is not wider than
    // the question said.
    EXPECT_GE(doc->FindOperationIndex("Inv.OrderId"), 0);
}

TEST_F(CPickerDialogsTest, ADefinitionDeletedMeanwhileIsNeverReadAgain) {
    OpenMap("CustomerAddressLabel");
    // A rule of its own, outside the map, so what the dialog writes into it leaves the document's
    // rules as they were.
    COperationJoin rule;
    rule.m_sources = doc->m_operations.GetAt(doc->FindOperationIndex("Label.Street"))->m_sources;
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgMultiAttr&>(d);
        CTreeComboCtrl* tree = dlg.Tree();
        const wxTreeItemId contact = dlg.FindRow("Cust.Contact");
        tree->Expand(contact);
        // The children are loaded before the definition goes away; their rows are the ones clicked
        // afterwards.
        EXPECT_EQ(tree->GetChildrenCount(contact), 4u);
        // Another program deletes the definition of Contact's type; the server's notice reaches
        // the main window, which has the session drop the definition.
        ASSERT_EQ(CDataManager::InitInstance()->DeleteObject(JDOBJ_BUSOBJ, "ContactInfo", 1), 1);
        // The deletion notice arrives as an event. Handling it here makes sure that the click
        // below comes after the session has dropped the definition.
        PumpEvents();
        ClickRow(tree, dlg.FindRow("Cust.Contact.Email"));
        ClickButton(&dlg, wxID_OK);
    });
    EXPECT_EQ(CKorvathShell::Get()->RunMultiAttrDialog(rule, nullptr), 1);
    // The two sources copied from the Street rule plus the Email attribute ticked after the
    // deletion.
    ASSERT_EQ(rule.m_sources.size(), 3u);
    EXPECT_EQ(rule.m_sources[2].m_strPath, "Cust.Contact.Email") << "kept, though unresolved";

    // Opened again, the attribute of the deleted type cannot be opened or chosen.
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgMultiAttr&>(d);
        const wxTreeItemId contact = dlg.FindRow("Cust.Contact");
        dlg.Tree()->Expand(contact);
        // With the definition gone there is nothing to fill the row from, so opening it yields no
        // children.
        EXPECT_EQ(dlg.Tree()->GetChildrenCount(contact), 0u);
        EXPECT_FALSE(dlg.Tree()->IsSelectable(contact));
        EXPECT_TRUE(dlg.IsTicked(dlg.FindRow("Cust.Name")));
        ClickButton(&dlg, wxID_CANCEL);
    });
    EXPECT_EQ(CKorvathShell::Get()->RunMultiAttrDialog(rule, nullptr), wxID_CANCEL);
    // Cancel leaves the unresolved Email path in the rule, although the tree can no longer show a
    // row for it.
    EXPECT_EQ(rule.m_sources.size(), 3u);
}
