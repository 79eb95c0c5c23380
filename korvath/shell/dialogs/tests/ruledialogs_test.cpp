// The rule dialogs on a real window over the demo repository's maps: each edits a copy of one of
// the map's rules, and the three ways out (OK, Edit Code, Cancel) answer 1, 3 or 2 with the rule
// written on the first two only.
#include <wx/checkbox.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "dialogtest.h"
#include "dlgjoin.h"
#include "dlgsetvalue.h"
#include "dlgsplit.h"
#include "dlgsubmap.h"
#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "mapdialogs.h"

using vostrel::test::OnNextModal;
using vostrel::test::PumpEvents;

namespace {

// The ways out of a rule dialog: the button, the dialog's answer and whether the rule is written.
struct SEnding {
    // Pressed by the handler as its last step, once the dialog's contents have been edited.
    int button;
    int result;
    // Chooses between the edited and the original values in the checks after the dialog. Both have
    // to differ for an ending to prove anything.
    bool writes;
};
// Tests that loop over these make the same edits for each ending, so the button alone decides
// whether they reach the rule.
const SEnding kEndings[] = {{wxID_OK, RULEDLG_OK, true},
                            {CRuleDialog::IDC_EDIT_CODE, RULEDLG_EDITCODE, true},
                            {wxID_CANCEL, RULEDLG_CANCEL, false}};

// The dialogs run on copies, so the open map keeps its rules and each ending starts from the same
// one.
class CRuleDialogsTest : public CDialogTest {
protected:
    // A copy of the open map's rule at `dest`, of kind T.
    template <class T>
    std::unique_ptr<T> RuleCopy(const wxString& dest) {
        // A negative index means that the map has no rule there. The checks here are EXPECTs
        // because an ASSERT cannot be used in a function that returns a value; a failure gives
        // null instead, which the callers assert on.
        const int pos = doc->FindOperationIndex(dest);
        EXPECT_GE(pos, 0) << dest;
        auto* rule = pos >= 0 ? dynamic_cast<T*>(doc->m_operations.GetAt(pos)) : nullptr;
        EXPECT_NE(rule, nullptr) << dest;
        // Clone() hands over the copy as a pointer to the base class. release() passes the
        // ownership on to the new typed pointer, and the dynamic_cast above has already settled
        // that the rule is a T.
        return rule ? std::unique_ptr<T>(static_cast<T*>(rule->Clone().release())) : nullptr;
    }
    static void SetText(wxTextCtrl* edit, const wxString& text) {
        edit->SetValue(text);  // sends the change notice as typing does
    }

};

}  // namespace

TEST_F(CRuleDialogsTest, JoinReordersSourcesWithTheirDelimiters) {
    OpenMap("CustomerAddressLabel");
    for (const SEnding& ending : kEndings) {
        // Taken anew for each ending, because OK and Edit Code write to the rule they are given.
        std::unique_ptr<COperationJoin> rule = RuleCopy<COperationJoin>("Label.Street");
        ASSERT_TRUE(rule);
        const COperationJoin original = *rule;
        OnNextModal([&](wxDialog& d) {
            auto& dlg = dynamic_cast<CDlgJoin&>(d);
            wxGrid* grid = dlg.Grid();
            // Two sources take three rows: row 0 holds only the leading delimiter, and each later
            // row holds a source with the delimiter that follows it. The example joins them in
            // that order: "", Name, " / ", Status, "".
            ASSERT_EQ(grid->GetNumberRows(), 3);
            EXPECT_EQ(grid->GetCellValue(1, CDlgJoin::COL_ATTRIBUTE), "Cust.Name");
            EXPECT_TRUE(grid->IsReadOnly(1, CDlgJoin::COL_ATTRIBUTE));
            EXPECT_EQ(dlg.GetExample(), "Name / Status");
            // Which moves each selected row allows, as the buttons show it.
            struct Case { int row; bool up, down; };
            // Row 0 never moves. Row 1 is the first source and can only go down, row 2 is the last
            // and can only go up.
            for (const Case& c : {Case{0, false, false}, Case{1, false, true},
                                  Case{2, true, false}}) {
                grid->SelectRow(c.row);
                // The buttons are enabled by update events that normally wait for idle time. This
                // runs them at once, and the flag carries them to the dialog's child windows.
                dlg.UpdateWindowUI(wxUPDATE_UI_RECURSE);
                EXPECT_EQ(dlg.FindWindow(CDlgJoin::IDC_MOVE_UP)->IsEnabled(), c.up) << c.row;
                EXPECT_EQ(dlg.FindWindow(CDlgJoin::IDC_MOVE_DOWN)->IsEnabled(), c.down) << c.row;
            }
            grid->ClearSelection();
            // Placing the cursor in a cell selects no row, and the moves need a selected row.
            grid->SetGridCursor(1, CDlgJoin::COL_DELIMITER);
            dlg.UpdateWindowUI(wxUPDATE_UI_RECURSE);
            EXPECT_FALSE(dlg.FindWindow(CDlgJoin::IDC_MOVE_UP)->IsEnabled()) << "a cell is current";
            EXPECT_FALSE(dlg.FindWindow(CDlgJoin::IDC_MOVE_DOWN)->IsEnabled());

            grid->SelectRow(2);
            ClickButton(&dlg, CDlgJoin::IDC_MOVE_UP);
            EXPECT_EQ(grid->GetCellValue(1, CDlgJoin::COL_ATTRIBUTE), "Cust.Status");
            EXPECT_EQ(dlg.GetExample(), "StatusName / ") << "each delimiter moves with its row";
            // Status is now in row 1, the highest place a source can have.
            EXPECT_FALSE(dlg.MoveUp()) << "no source moves above the leading delimiter";

            // Typing into the leading delimiter's cell shows in the example at each keystroke.
            grid->SetGridCursor(0, CDlgJoin::COL_DELIMITER);
            grid->EnableCellEditControl();
            wxGridCellEditor* cellEditor = grid->GetCellEditor(0, CDlgJoin::COL_DELIMITER);
            auto* editor = dynamic_cast<wxTextCtrl*>(cellEditor->GetControl());
            // GetCellEditor() adds a reference that the caller has to give back. The grid keeps
            // its own, so the editor's control remains usable below.
            cellEditor->DecRef();
            ASSERT_NE(editor, nullptr);
            // SetValue() sends the text event while the cell is still being edited, so the example
            // has to follow the editor and not the value in the grid.
            editor->SetValue("<");
            EXPECT_EQ(dlg.GetExample(), "<StatusName / ");
            // The cell editor is still open at this point. The "<" expected in the rule later
            // shows that the endings that write take over an unfinished edit.
            ClickButton(&dlg, ending.button);
        });
        EXPECT_EQ(CKorvathShell::Get()->RunJoinDialog(*rule, app->GetMainFrame()), ending.result);
        if (ending.writes) {
            ASSERT_EQ(rule->m_sources.size(), 2u);
            EXPECT_EQ(rule->m_sources[0], original.m_sources[1]);
            EXPECT_EQ(rule->m_sources[1], original.m_sources[0]);
            // In the order of the rows: "<" leads, "" follows Status and " / " follows Name, just
            // as the example read.
            EXPECT_EQ(rule->m_delimiters, (std::vector<wxString>{"<", "", " / "}));
        } else {
            // The moved row and the "<" were visible in the dialog, so equal values here show that
            // Cancel kept them out of the rule.
            EXPECT_EQ(rule->m_sources, original.m_sources);
            EXPECT_EQ(rule->m_delimiters, original.m_delimiters);
        }
    }
}

TEST_F(CRuleDialogsTest, JoinTakesTheOrderOfADraggedRow) {
    OpenMap("CustomerAddressLabel");
    std::unique_ptr<COperationJoin> rule = RuleCopy<COperationJoin>("Label.Street");
    ASSERT_TRUE(rule);
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgJoin&>(d);
        wxGrid* grid = dlg.Grid();
        // Each drag in turn: the row dragged, the place it is dropped at, and what follows.
        struct Case { int row, pos; bool allowed; const char* example; };
        // The cases build on each other: the first swaps the two sources, and the other two must
        // leave that order as it is.
        const Case cases[] = {
            {2, 1, true, "StatusName / "},
            {1, 0, true, "StatusName / "},   // above the leading delimiter: undone
            {0, 2, false, "StatusName / "},  // the leading delimiter's row never moves
        };
        for (const Case& c : cases) {
            // A grid sends this event before it moves the row, and a handler can veto it.
            // Processing it directly gives the answer in IsAllowed() straight away.
            wxGridEvent drag(grid->GetId(), wxEVT_GRID_ROW_MOVE, grid, c.row, -1);
            grid->ProcessWindowEvent(drag);
            EXPECT_EQ(drag.IsAllowed(), c.allowed) << c.row;
            if (drag.IsAllowed()) {
                // No real drag takes place, so the test makes the move itself, and only if the
                // event was allowed.
                grid->SetRowPos(c.row, c.pos);  // what the grid does after the event
                // The dialog takes over the new order later, from the event loop: it moves the
                // contents and puts the grid's rows back in their own places. Until the row is
                // back at its own position the example cannot be relied on.
                vostrel::test::WaitUntil([&] { return grid->GetRowPos(c.row) == c.row; });
            }
            EXPECT_EQ(dlg.GetExample(), c.example) << c.row << " to " << c.pos;
        }
        ClickButton(&dlg, wxID_OK);
    });
    EXPECT_EQ(CKorvathShell::Get()->RunJoinDialog(*rule, nullptr), RULEDLG_OK);
    ASSERT_EQ(rule->m_sources.size(), 2u);
    EXPECT_EQ(rule->m_sources[0].m_strPath, "Cust.Status");
    // The same result as Move Up gives: the empty delimiter after Status came along with it, and
    // the leading one stayed.
    EXPECT_EQ(rule->m_delimiters, (std::vector<wxString>{"", "", " / "}));
}

TEST_F(CRuleDialogsTest, EditingTheMapsJoinRegeneratesItsCodeInTheNewOrder) {
    OpenMap("CustomerAddressLabel");
    // The demo's rules keep code of their own; a rule whose code is generated opens its dialog.
    doc->Indexes().FindOperation("Label.Street")->m_bGenerated = true;
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgJoin&>(d);
        dlg.Grid()->SelectRow(2);
        // Row 2 is the second source, so the move is possible and Status goes before Name.
        EXPECT_TRUE(dlg.MoveUp());
        ClickButton(&dlg, CRuleDialog::IDC_EDIT_CODE);
    });
    // Starts as false, so the true expected below must come from EditOperation() passing on the
    // dialog's Edit Code answer.
    bool openCode = false;
    ASSERT_TRUE(doc->EditOperation("Label.Street", openCode));
    EXPECT_TRUE(openCode);
    EXPECT_TRUE(doc->IsModified());
    // Looked up after the edit, so the checks read the rule that the map holds now.
    const COperationBase* rule = doc->m_operations.GetAt(doc->FindOperationIndex("Label.Street"));
    ASSERT_EQ(rule->m_sources.size(), 2u);
    EXPECT_EQ(rule->m_sources[0].m_strPath, "Cust.Status");
    // Find() gives a negative number for a missing word. Asking for status >= 0 and name > status
    // therefore covers both words being present as well as their order.
    const int status = rule->m_strCode.Find("Status"), name = rule->m_strCode.Find("Name");
    EXPECT_TRUE(status >= 0 && name > status) << rule->m_strCode;
}

TEST_F(CRuleDialogsTest, SplitShowsThePieceItTakesAndRefusesABadIndex) {
    OpenMap("CustomerAddressLabel");
    for (const SEnding& ending : kEndings) {
        std::unique_ptr<COperationSplit> rule = RuleCopy<COperationSplit>("Label.City");
        ASSERT_TRUE(rule);
        OnNextModal([&](wxDialog& d) {
            auto& dlg = dynamic_cast<CDlgSplit&>(d);
            EXPECT_EQ(dlg.DelimiterEdit()->GetValue(), ";");
            EXPECT_EQ(dlg.IndexEdit()->GetValue(), "2");
            struct Case { const char* delimiter; const char* index; const char* example;
                          long from, to; };
            // The example has a delimiter before each "xxx" and index + 3 pieces, with the piece
            // at the index, counted from 0, highlighted. For "," and 2 the pieces start at 1, 5
            // and 9, so 9 to 12 is marked. For "--" and 1 they start at 2 and 7, which gives 7 to
            // 10. An empty delimiter has no example, and an index that is missing or above 9999
            // shows the message in its place.
            const Case cases[] = {
                {",", "0", ",xxx,xxx,xxx", 1, 4},
                {",", "2", ",xxx,xxx,xxx,xxx,xxx", 9, 12},
                {"--", "1", "--xxx--xxx--xxx--xxx", 7, 10},
                {"", "1", "", 0, 0},
                {",", "", "Please enter an integer between 0 and 9999.", 0, 0},
                {",", "10000", "Please enter an integer between 0 and 9999.", 0, 0},
            };
            for (const Case& c : cases) {
                // Each call sends its own notice, so the example is also worked out for the new
                // delimiter with the old index. Only the result after both is checked.
                SetText(dlg.DelimiterEdit(), c.delimiter);
                SetText(dlg.IndexEdit(), c.index);
                EXPECT_EQ(dlg.Example()->GetValue(), c.example) << c.delimiter << c.index;
                EXPECT_EQ(dlg.GetHighlight(), std::make_pair(c.from, c.to)) << c.index;
            }
            // The last case's index stands: OK and Edit Code refuse it and keep the dialog.
            const size_t before = messages->shown.size();
            ClickButton(&dlg, wxID_OK);
            EXPECT_TRUE(dlg.IsModal());
            ASSERT_EQ(messages->shown.size(), before + 1);
            EXPECT_EQ(messages->shown.back().text, "Please enter an integer between 0 and 9999.");
            // Valid entries are needed before the ending's button, or OK and Edit Code would be
            // refused again and the dialog would stay open. They also differ from the rule's ";"
            // and 2, so a written rule can be told from an untouched one.
            SetText(dlg.DelimiterEdit(), "/");
            SetText(dlg.IndexEdit(), "1");
            ClickButton(&dlg, ending.button);
        });
        EXPECT_EQ(CKorvathShell::Get()->RunSplitDialog(*rule, app->GetMainFrame()), ending.result);
        EXPECT_EQ(rule->m_strDelimiter, ending.writes ? "/" : ";");
        EXPECT_EQ(rule->m_nSubStrIndex, ending.writes ? 1 : 2);
    }
}

TEST_F(CRuleDialogsTest, SetValueShowsTheAssignment) {
    OpenMap("CustomerAddressLabel");
    for (const SEnding& ending : kEndings) {
        std::unique_ptr<COperationSetValue> rule = RuleCopy<COperationSetValue>("Label.Country");
        ASSERT_TRUE(rule);
        OnNextModal([&](wxDialog& d) {
            auto& dlg = dynamic_cast<CDlgSetValue&>(d);
            EXPECT_EQ(dlg.GetExample(), "Country = \"CH\"");
            struct Case { const char* value; bool isString; const char* example; };
            // The box decides whether the value is put in quotes: "abc" gives Country = "abc" with
            // it and Country = abc without it. The last case leaves an empty value and no tick,
            // which is what the endings then write or drop.
            for (const Case& c : {Case{"abc", true, "Country = \"abc\""},
                                  Case{"abc", false, "Country = abc"},
                                  Case{"", false, "Country = "}}) {
                SetText(dlg.ValueEdit(), c.value);
                dlg.StringCheck()->SetValue(c.isString);
                // SetValue() on the check box sends no event, so the click is built by hand, with
                // the new state as its number as a real click has it.
                wxCommandEvent click(wxEVT_CHECKBOX, CDlgSetValue::IDC_STRING_VALUE);
                click.SetEventObject(dlg.StringCheck());
                click.SetInt(c.isString);
                dlg.StringCheck()->ProcessWindowEvent(click);
                EXPECT_EQ(dlg.GetExample(), c.example) << c.value << c.isString;
            }
            ClickButton(&dlg, ending.button);  // an empty value is accepted
        });
        EXPECT_EQ(CKorvathShell::Get()->RunSetValueDialog(*rule, app->GetMainFrame()),
                  ending.result);
        EXPECT_EQ(rule->m_strValue, ending.writes ? "" : "CH");
        // The rule began as a string and the last case cleared the tick, so the flag ends as the
        // opposite of `writes`.
        EXPECT_EQ(rule->m_bIsString, !ending.writes);
    }
}

TEST_F(CRuleDialogsTest, SubmapOffersTheMapsThatFitTheRule) {
    // Three more maps from order lines to order lines beside the demo's OrderLineCopy.
    wxString text;
    ASSERT_TRUE(app->GetServer()->LoadMapText("OrderLineCopy", text));
    // Saved from the text of one map, so the new ones take and give the same kinds of object and
    // fit the rule as well as OrderLineCopy does.
    for (const char* name : {"orderLineAudit", "OrderLineArchive", "PriceCheck"})
        ASSERT_TRUE(app->GetServer()->SaveNewMap(name, text)) << name;
    OpenMap("CustomerAddressLabel");
    COperationSubMap rule = OrderLineSubmapRule();
    rule.m_strCondition = "Src.Quantity > 0";

    for (const SEnding& ending : kEndings) {
        // The dialog writes to the object it is given, so each ending gets its own copy and `rule`
        // stays as it was for the two cases at the end.
        COperationSubMap edited = rule;
        OnNextModal([&](wxDialog& d) {
            auto& dlg = dynamic_cast<CDlgSubmap&>(d);
            wxListCtrl* list = dlg.List();
            ASSERT_EQ(list->GetItemCount(), 4);
            // Sorted without regard to case: orderLineAudit stands between Archive and Copy, where
            // an order by character codes would put it last.
            const char* sorted[] = {"OrderLineArchive", "orderLineAudit", "OrderLineCopy",
                                    "PriceCheck"};
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(list->GetItemText(row), sorted[row]);
            // Row 2 is OrderLineCopy, the map the rule names at the start.
            EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 2)
                << "the rule's map is chosen";
            EXPECT_EQ(dlg.ConditionEdit()->GetValue(), "Src.Quantity > 0");
            // The search ignores case and needs only the beginning of a name. All but PriceCheck
            // start with OrderLine, and the AU after it leaves just row 1, to which the selection
            // moves.
            dlg.FindBox()->Edit()->SetValue("ORDERLINEAU");
            EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
            dlg.ConditionEdit()->SetValue("true");
            ClickButton(&dlg, ending.button);
        });
        EXPECT_EQ(CKorvathShell::Get()->RunSubmapDialog(edited, app->GetMainFrame()),
                  ending.result);
        EXPECT_EQ(edited.m_strSubMapName, ending.writes ? "orderLineAudit" : "OrderLineCopy");
        EXPECT_EQ(edited.m_strCondition, ending.writes ? "true" : "Src.Quantity > 0");
        // The type is empty in the rule and is filled in only when the rule is written, so it also
        // shows whether a dialog wrote anything.
        EXPECT_EQ(edited.m_strSubMapType, ending.writes ? COperationSubMap::SubMapTypeMap : "");
    }

    // OK with no map chosen ends as Cancel.
    COperationSubMap none = rule;
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgSubmap&>(d);
        // A state of 0 under the selected mask takes away the selection of row 2, the rule's own
        // map, and leaves nothing chosen.
        dlg.List()->SetItemState(2, 0, wxLIST_STATE_SELECTED);
        ClickButton(&dlg, wxID_OK);
    });
    EXPECT_EQ(CKorvathShell::Get()->RunSubmapDialog(none, nullptr), RULEDLG_CANCEL);
    // Still empty, so the OK that ended as Cancel wrote nothing to the rule.
    EXPECT_TRUE(none.m_strSubMapType.empty());

    // No map fits: the message, and Cancel without a dialog.
    COperationSubMap unfit = rule;
    // Only the destination changes, and that is enough for none of the four maps to fit. No
    // handler is set up for a dialog, because none may appear.
    unfit.m_dest = RulePath("Dst", "Product");
    EXPECT_EQ(CKorvathShell::Get()->RunSubmapDialog(unfit, nullptr), RULEDLG_CANCEL);
    // The list was not cleared in this test, so the count of one also shows that the earlier
    // dialogs brought no message, not even the OK without a chosen map.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text,
              "No submap available.\n(Hint: For a map to be available as submap, make sure it is "
              "activated in the server.)");
}
