// The Preferences sheet on a real window, opened with the View menu's Preferences command over the
// demo repository: what each page shows, Apply, OK and Cancel, the tab size's range message, the
// key lists, what the open map's views and code windows do at once, and what the settings file
// holds after the main window closes.
#include <cstdlib>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <kitbag.h>

#include "dialogtest.h"
#include "diagbusobjwnd.h"
#include "diagview.h"
#include "frmcode.h"
#include "korvathcmds.h"
#include "mainframe.h"
#include "ppoptioncode.h"
#include "ppoptiongeneral.h"
#include "ppoptkeymap.h"
#include "psoption.h"
#include "tableboview.h"
#include "tablegrid.h"
#include "tableview.h"
#include "vwcode.h"
#include "zmgrid.h"

using vostrel::test::OnNextModal;
using vostrel::test::PumpEvents;
using vostrel::test::WaitUntil;

namespace {

using Flag = bool CKorvathAppPreferences::*;

// The General page's check boxes and the flags they show.
struct SFlagCase {
    // Passed to the General page's CheckBox() to find the control, and printed when a check fails
    // so the failing row of the table can be told.
    int id;
    // A pointer to a bool member, so `before.*c.flag` reads the same flag from whichever copy of
    // the preferences stands on the left: the running ones, a snapshot or the stored ones.
    Flag flag;
};
// The tests that walk through all the boxes use only this table, so a flag without a row here is
// checked neither for what the box shows nor for what OK stores.
const SFlagCase kFlagCases[] = {
    {CPPOptionGeneral::IDC_VALIDATE_ON_OPEN, &CKorvathAppPreferences::m_bOpenMapValidation},
    {CPPOptionGeneral::IDC_CLOSE_BEFORE_DELETE, &CKorvathAppPreferences::m_bCloseMapBeforeDelete},
    {CPPOptionGeneral::IDC_WARN_ON_DELETE, &CKorvathAppPreferences::m_bDisplayDeleteMapWarning},
    {CPPOptionGeneral::IDC_SAVE_BEFORE_COMPILE, &CKorvathAppPreferences::m_bSaveMapBeforeCompile},
    {CPPOptionGeneral::IDC_ADJUST_EXEC_ORDER, &CKorvathAppPreferences::m_bAutoAdjustExecOrder},
    {CPPOptionGeneral::IDC_SHOW_FULL_PATH, &CKorvathAppPreferences::m_bShowFullAttrPath},
    {CPPOptionGeneral::IDC_SHOW_INSTANCE_NAME, &CKorvathAppPreferences::m_bShowBoVarName},
};

// Compared as the whole message text, so a change of wording or of the limits in the page has to
// be made here too.
const char* const kRangeMessage = "Specify a tab size between 0 and 20";

// Two copies of the preferences matter here: app->m_prefs changes when a page is applied, while
// the file read by Stored() follows only at Close(). The tests therefore check the first after
// RunSheet() and the second after Close().
class CPreferencesSheetTest : public CDialogTest {
protected:
    // Opens the sheet with the View menu's command and runs `act` on it; the sheet must be closed
    // by then.
    void RunSheet(std::function<void(CPSOption&)> act) {
        // Without this flag a command that opened no dialog would leave `act` uncalled, and the
        // expectations inside it would be skipped without a failure.
        bool ran = false;
        // Set up before the command is chosen, because the command does not return until the modal
        // sheet has closed.
        OnNextModal([&](wxDialog& d) {
            ran = true;
            // The cast to a reference throws if some other dialog came up, so `act` never works on
            // the wrong window.
            act(dynamic_cast<CPSOption&>(d));
            // An ASSERT that fails inside `act` leaves only that function, with the sheet still
            // open. Ending the dialog here lets the command return, so the test fails instead of
            // hanging.
            EXPECT_FALSE(d.IsModal()) << "the sheet is still open";
            if (d.IsModal())
                d.EndModal(wxID_CANCEL);
        });
        ASSERT_TRUE(Shown("View/Preferences...").enabled);
        // The class name is needed: the static Choose() for choice lists below hides the inherited
        // function of the same name.
        CShellTest::Choose("View/Preferences...");
        EXPECT_TRUE(ran);
    }

    // SetValue() on a check box and SetStringSelection() on a choice list send no event in
    // wxWidgets. This sends the one a user's action would cause, and the handlers have run by the
    // time it returns.
    static void Send(wxWindow* window, wxEventType type) {
        wxCommandEvent event(type, window->GetId());
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }
    static void Tick(CPSOption& sheet, int id, bool on) {
        wxCheckBox* box = sheet.m_pageGeneral->CheckBox(id);
        box->SetValue(on);
        Send(box, wxEVT_CHECKBOX);
    }
    // The selection fails if the list has no such entry, and then no event is sent. The ASSERT
    // leaves this function only, not the calling test.
    static void Choose(wxChoice* list, const wxString& text) {
        ASSERT_TRUE(list->SetStringSelection(text)) << text;
        Send(list, wxEVT_CHOICE);
    }
    static bool ApplyEnabled(CPSOption& sheet) { return sheet.FindWindow(wxID_APPLY)->IsEnabled(); }
    // An empty string means that no entry is selected, which is how a key combination outside the
    // list shows.
    static wxString Chosen(CPSOption& sheet, int slot) {
        return sheet.m_pageKeyMap->KeyList(slot)->GetStringSelection();
    }

    // The caption of the business object's window in the diagram and its cell in the business
    // object table.
    wxString DiagramTitle(const wxString& name) {
        // A missing window gives "none", which matches no expected caption, so the comparison
        // fails with a readable text instead of a null pointer being followed.
        CDiagBusObjWnd* wnd = app->GetMainFrame()->GetDiagView()->FindBusObjWnd(name);
        return wnd ? wnd->GetWindow()->GetLabel() : wxString("none");
    }
    // Rows and columns count from 1 in this grid, as the loops in RuleTable() do, so this is the
    // first cell.
    wxString BusObjCell() { return app->GetMainFrame()->GetTableBoView()->GetGrid()->GetCellText(1, 1); }
    // Every cell of the rule table, each ended by "|".
    wxString RuleTable() {
        CTableGrid* grid = app->GetMainFrame()->GetTableView()->GetGrid();
        // The bars let a search match a whole cell: cells A and B give "A|B|", in which "|B|" is
        // found but a longer text containing B would not match. The very first cell has no bar
        // before it.
        wxString text;
        for (int row = 1; row <= grid->GetRowCount(); ++row)
            for (int col = 1; col <= grid->GetColCount(); ++col)
                text += grid->GetCellText(row, col) + "|";
        return text;
    }
    // The running preferences and the ones the settings file holds after the main window closed.
    static CKorvathAppPreferences Stored() { return CKorvathSettings::LoadPreferences(); }
};

}  // namespace

TEST_F(CPreferencesSheetTest, ShowsThePreferencesAndAppliesTheGeneralPageToTheOpenMap) {
    OpenMap("SalesOrderToInvoice");
    // The caption is the object's name followed by the instance name in brackets. With
    // m_bShowBoVarName off only "SalesOrder" is left, which is what the checks after Apply look
    // for.
    EXPECT_EQ(DiagramTitle("Order"), "SalesOrder (Order)");
    EXPECT_EQ(BusObjCell(), "SalesOrder (Order)");
    // Shows that the path is absent at the start, so finding it later can only come from the
    // applied flag.
    EXPECT_FALSE(RuleTable().Contains("|Order.OrderId|"));
    // A copy, not a reference, so it keeps the starting values when Apply changes the running
    // ones.
    const CKorvathAppPreferences before = app->m_prefs;

    RunSheet([&](CPSOption& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Preferences");
        // The page texts below are read by index, so a sheet with fewer pages must stop here.
        ASSERT_EQ(sheet.GetBookCtrl()->GetPageCount(), 3u);
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(0), "General");
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(1), "Code Editor");
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(2), "Key Mapping");
        EXPECT_EQ(sheet.GetActiveIndex(), CPSOption::PAGE_GENERAL);
        for (const SFlagCase& c : kFlagCases)
            EXPECT_EQ(sheet.m_pageGeneral->CheckBox(c.id)->GetValue(), before.*c.flag) << c.id;
        // Filling the boxes from the preferences must not count as a change.
        EXPECT_FALSE(ApplyEnabled(sheet));

        // One box goes off and the other on, so a page that merely set or cleared everything would
        // fail one of the checks after Apply.
        Tick(sheet, CPPOptionGeneral::IDC_SHOW_INSTANCE_NAME, false);
        Tick(sheet, CPPOptionGeneral::IDC_SHOW_FULL_PATH, true);
        EXPECT_TRUE(ApplyEnabled(sheet));
        EXPECT_TRUE(app->m_prefs.m_bShowBoVarName) << "nothing is stored before Apply";

        // Apply stores at once and the open map's views show it while the sheet is open.
        ClickButton(&sheet, wxID_APPLY);
        // Unlike OK, Apply leaves the sheet running. Its button goes grey again because nothing is
        // left to store.
        EXPECT_TRUE(sheet.IsModal());
        EXPECT_FALSE(ApplyEnabled(sheet));
        EXPECT_FALSE(app->m_prefs.m_bShowBoVarName);
        EXPECT_TRUE(app->m_prefs.m_bShowFullAttrPath);
        // Checked inside the handler, while the sheet is still open, so the views cannot have been
        // refreshed by its closing.
        EXPECT_EQ(DiagramTitle("Order"), "SalesOrder");
        EXPECT_EQ(BusObjCell(), "SalesOrder");
        EXPECT_TRUE(RuleTable().Contains("|Order.OrderId|")) << RuleTable();

        // Cancel after Apply undoes nothing.
        Tick(sheet, CPPOptionGeneral::IDC_SHOW_INSTANCE_NAME, true);
        // Only the tick made since Apply is dropped: the instance name flag stays false, as stored
        // by Apply, although the box showed true.
        ClickButton(&sheet, wxID_CANCEL);
    });
    EXPECT_FALSE(app->m_prefs.m_bShowBoVarName);
    EXPECT_EQ(DiagramTitle("Order"), "SalesOrder");
    EXPECT_TRUE(Stored().m_bShowBoVarName) << "the settings file gets them at the close";

    // Switched back with OK, the names come back at once.
    RunSheet([&](CPSOption& sheet) {
        // A new sheet starts from the running preferences, so it shows the applied false and not
        // the tick that Cancel dropped.
        EXPECT_FALSE(sheet.m_pageGeneral->CheckBox(CPPOptionGeneral::IDC_SHOW_INSTANCE_NAME)
                         ->GetValue());
        Tick(sheet, CPPOptionGeneral::IDC_SHOW_INSTANCE_NAME, true);
        ClickButton(&sheet, wxID_OK);
    });
    EXPECT_EQ(DiagramTitle("Order"), "SalesOrder (Order)");
    EXPECT_EQ(BusObjCell(), "SalesOrder (Order)");
    Close();
    EXPECT_TRUE(Stored().m_bShowBoVarName);
    // Set by Apply in the first sheet and not touched in the second, whose OK must keep it while
    // storing the other box.
    EXPECT_TRUE(Stored().m_bShowFullAttrPath);
    EXPECT_TRUE(Asked().empty());
}

TEST_F(CPreferencesSheetTest, EveryGeneralFlagIsStoredOnOKWithNoMapOpen) {
    // With no map open, OK has no views to refresh and must still store the flags.
    ASSERT_FALSE(doc->m_bMapOpen);
    const CKorvathAppPreferences before = app->m_prefs;
    RunSheet([&](CPSOption& sheet) {
        // Each flag is turned to the opposite of its starting value, so one that is left out keeps
        // the old value and fails, whether it began as true or false.
        for (const SFlagCase& c : kFlagCases)
            Tick(sheet, c.id, !(before.*c.flag));
        ClickButton(&sheet, wxID_OK);
    });
    for (const SFlagCase& c : kFlagCases)
        EXPECT_EQ(app->m_prefs.*c.flag, !(before.*c.flag)) << c.id;
    Close();
    // Read once after the close, because each call of Stored() loads the settings again.
    const CKorvathAppPreferences stored = Stored();
    for (const SFlagCase& c : kFlagCases)
        EXPECT_EQ(stored.*c.flag, !(before.*c.flag)) << c.id;
}

TEST_F(CPreferencesSheetTest, TheTabSizeMustLieBetweenZeroAndTwenty) {
    struct Case { const char* text; int stored; };  // -1: refused with the range message
    // 20 and 0 are the accepted ends of the range and 21 and -1 the first values outside it.
    // Blanks around a number are ignored, so " 7 " gives 7. Text that is not wholly a number
    // counts as 0, which is in range and brings no message: "3x" stores 0, not 3.
    for (const Case& c : {Case{"21", -1}, Case{"-1", -1}, Case{"1500", -1}, Case{"20", 20},
                          Case{"0", 0}, Case{" 7 ", 7}, Case{"abc", 0}, Case{"", 0},
                          Case{"3x", 0}}) {
        // No case stores 4, so finding it later means that the refused text left the preference
        // alone, and a result cannot be left over from the case before.
        app->m_prefs.m_nTabSize = 4;
        // The message counts below are for one case, so those of the case before have to go first.
        messages->shown.clear();
        RunSheet([&](CPSOption& sheet) {
            ASSERT_TRUE(sheet.SetActivePage(CPSOption::PAGE_CODE));
            sheet.m_pageCode->TabSizeEdit()->SetValue(c.text);
            ClickButton(&sheet, wxID_OK);
            // For an accepted text OK has already closed the sheet, and the steps below need it
            // open.
            if (c.stored >= 0)
                return;
            // Refused: the message, and the sheet stays open on the page, which cannot be left.
            ASSERT_EQ(Asked(), std::vector<wxString>{kRangeMessage}) << c.text;
            EXPECT_EQ(messages->shown[0].caption, "Korvath");
            EXPECT_TRUE(messages->shown[0].style & wxICON_EXCLAMATION);
            EXPECT_TRUE(sheet.IsModal()) << c.text;
            EXPECT_FALSE(sheet.SetActivePage(CPSOption::PAGE_GENERAL)) << c.text;
            EXPECT_EQ(sheet.GetActiveIndex(), CPSOption::PAGE_CODE);
            // A click on another tab comes back to the page once its events are handled.
            sheet.GetBookCtrl()->SetSelection(CPSOption::PAGE_KEYMAP);
            WaitUntil([&] { return sheet.GetActiveIndex() == CPSOption::PAGE_CODE; });
            // One message for OK, one for the refused SetActivePage() and one for the click on the
            // Key Mapping tab: each try to leave the page checks the text again.
            EXPECT_EQ(Asked().size(), 3u) << c.text;
            EXPECT_EQ(app->m_prefs.m_nTabSize, 4) << c.text;
            // A valid size is needed to get out of the sheet at all, and the check after
            // RunSheet() then expects this 9 for the refused cases.
            sheet.m_pageCode->TabSizeEdit()->SetValue("9");
            ClickButton(&sheet, wxID_OK);
        });
        EXPECT_EQ(app->m_prefs.m_nTabSize, c.stored >= 0 ? c.stored : 9) << c.text;
        if (c.stored >= 0) {
            EXPECT_TRUE(Asked().empty()) << c.text;
        }
    }
}

TEST_F(CPreferencesSheetTest, AStoredTabSizeOutOfRangeStaysUntilTheCodePageIsApplied) {
    // Set directly, past the page's range check, as a value from a settings file might be.
    app->m_prefs.m_nTabSize = 100;
    // A page that was never shown stores nothing.
    RunSheet([&](CPSOption& sheet) { ClickButton(&sheet, wxID_OK); });
    EXPECT_EQ(app->m_prefs.m_nTabSize, 100);

    RunSheet([&](CPSOption& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(CPSOption::PAGE_CODE));
        // The edit shows the stored number as it is, although the spin button beside it stops at
        // 20.
        EXPECT_EQ(sheet.m_pageCode->TabSizeEdit()->GetValue(), "100");
        EXPECT_EQ(sheet.m_pageCode->TabSizeSpin()->GetMax(), 20);
        EXPECT_FALSE(ApplyEnabled(sheet));
        // The page has now been shown, so OK checks its text even though nothing was changed, and
        // 100 is refused. In the first sheet the same value passed because the page was never
        // opened.
        ClickButton(&sheet, wxID_OK);
        EXPECT_EQ(Asked(), std::vector<wxString>{kRangeMessage});
        EXPECT_TRUE(sheet.IsModal());
        sheet.m_pageCode->TabSizeEdit()->SetValue("6");
        // Text put into the edit moves the spin button along with it, and it also counts as a
        // change, so Apply becomes available.
        EXPECT_EQ(sheet.m_pageCode->TabSizeSpin()->GetValue(), 6);
        EXPECT_TRUE(ApplyEnabled(sheet));
        ClickButton(&sheet, wxID_OK);
    });
    EXPECT_EQ(app->m_prefs.m_nTabSize, 6);
    Close();
    EXPECT_EQ(Stored().m_nTabSize, 6);
}

TEST_F(CPreferencesSheetTest, TheCodePageReachesTheOpenCodeWindows) {
    OpenMap("SalesOrderToInvoice");
    doc->OpenOperationCodeFrameByPath("Inv.Amount");
    doc->OpenOperationCodeFrameByPath("Inv.InvoiceId");
    // Two windows at the start, one for each rule, so the single one counted later shows that
    // sharing closed the other.
    ASSERT_EQ(doc->CodeFrames().GetOperationFrameCount(), 2);

    RunSheet([&](CPSOption& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(CPSOption::PAGE_CODE));
        // The starting values differ from the ones set below, so both settings have to be stored
        // for the checks to pass.
        EXPECT_FALSE(sheet.m_pageCode->SharedBox()->GetValue());
        EXPECT_EQ(sheet.m_pageCode->TabSizeEdit()->GetValue(), "4");
        sheet.m_pageCode->SharedBox()->SetValue(true);
        // The check box needs its event sent by hand. The tab size edit does not, because
        // SetValue() on a text control sends the text event itself.
        Send(sheet.m_pageCode->SharedBox(), wxEVT_CHECKBOX);
        sheet.m_pageCode->TabSizeEdit()->SetValue("8");
        ClickButton(&sheet, wxID_OK);
    });
    EXPECT_TRUE(app->m_prefs.m_bShareCodeWnd);
    EXPECT_EQ(app->m_prefs.m_nTabSize, 8);
    // Sharing keeps one rule window, which takes the new tab size.
    ASSERT_EQ(doc->CodeFrames().GetOperationFrameCount(), 1);
    // With one window left, First() is that window. The cast gives null if it is of another kind,
    // which the next line catches.
    auto* frame = dynamic_cast<CFrmCode*>(doc->CodeFrames().First());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetCodeView()->GetTabWidth(), 8);
    // wxWidgets destroys top-level windows only when the event loop gets to it, so a window closed
    // by the sharing may still be waiting. Pumping the events lets it go before the main window
    // closes.
    PumpEvents();
    Close();
    EXPECT_TRUE(Stored().m_bShareCodeWnd);
    EXPECT_EQ(Stored().m_nTabSize, 8);
}

TEST_F(CPreferencesSheetTest, ATabSizeOfZeroGivesTheCodeWindowsTheDefaultStops) {
    OpenMap("SalesOrderToInvoice");
    doc->OpenOperationCodeFrameByPath("Inv.Amount");
    auto* frame = dynamic_cast<CFrmCode*>(doc->CodeFrames().First());
    ASSERT_NE(frame, nullptr);
    CVwCode* code = frame->GetCodeView();
    const int space = code->TextWidth(wxSTC_STYLE_DEFAULT, " ");
    // With a width of 0 the cases for 3 and 12 would compare 0 with 0 and prove nothing.
    ASSERT_GT(space, 0);
    // With no stops of their own (size 0) tabs go to the default ones, every half inch.
    const int halfInch = code->GetDPI().x / 2;
    struct Case { const char* typed; int pixels; };
    // The second 0 comes after a size of 3, so the stops set for 3 must be taken away again and
    // not merely left as they were.
    for (const Case& c : {Case{"0", halfInch}, Case{"3", 3 * space}, Case{"0", halfInch},
                          Case{"12", 12 * space}}) {
        RunSheet([&](CPSOption& sheet) {
            ASSERT_TRUE(sheet.SetActivePage(CPSOption::PAGE_CODE));
            wxTextCtrl* edit = sheet.m_pageCode->TabSizeEdit();
            vostrel::test::FocusForTyping(*edit);
            // Selects the old number so that the typed one replaces it. Without this "3" would be
            // added to the digits already there.
            vostrel::test::PressKey('A', wxMOD_CONTROL);
            vostrel::test::TypeText(c.typed);
            wxWindow* ok = sheet.FindWindow(wxID_OK);
            ASSERT_NE(ok, nullptr);
            vostrel::test::Click(*ok, vostrel::test::Middle(*ok));
        });
        EXPECT_EQ(app->m_prefs.m_nTabSize, atoi(c.typed));
        // GetTabWidth() counts whole spaces, so a half inch can be met only to the nearest one.
        // With a space of 7 pixels and 48 to reach, 7 spaces give 49, which is within the allowed
        // 3.
        EXPECT_NEAR(code->GetTabWidth() * space, c.pixels, space / 2) << c.typed;
    }
}

TEST_F(CPreferencesSheetTest, KeyListsOfferTheSevenCombinationsAndStoreTheChoice) {
    // Set directly, since the lists could not produce it. The Copy list then finds no entry to
    // select and shows an empty choice.
    app->m_prefs.m_keys[COPY_KEY] = MK_SHIFT;  // no entry is Shift alone
    RunSheet([&](CPSOption& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(CPSOption::PAGE_KEYMAP));
        // The three lists must offer the same entries in the same order, since comparing vectors
        // also compares positions.
        for (int slot : {COPY_KEY, SPLIT_KEY, CUSTOM_KEY}) {
            const wxArrayString entries = sheet.m_pageKeyMap->KeyList(slot)->GetStrings();
            EXPECT_EQ(std::vector<wxString>(entries.begin(), entries.end()),
                      (std::vector<wxString>{"Drag", "Alt-Drag", "Ctrl-Drag", "Ctrl-Alt-Drag",
                                             "Shift-Alt-Drag", "Shift-Ctrl-Drag",
                                             "Shift-Ctrl-Alt-Drag"}))
                << slot;
        }
        EXPECT_EQ(Chosen(sheet, COPY_KEY), "");
        EXPECT_EQ(Chosen(sheet, SPLIT_KEY), "Alt-Drag");
        EXPECT_EQ(Chosen(sheet, CUSTOM_KEY), "Drag");
        EXPECT_FALSE(ApplyEnabled(sheet));
        // Applied without a choice, the slot gets -1; two slots may hold the same keys.
        Choose(sheet.m_pageKeyMap->KeyList(SPLIT_KEY), "Shift-Ctrl-Alt-Drag");
        Choose(sheet.m_pageKeyMap->KeyList(CUSTOM_KEY), "Shift-Ctrl-Alt-Drag");
        // The two choices make the page changed. The untouched Copy list is stored along with
        // them, not skipped.
        EXPECT_TRUE(ApplyEnabled(sheet));
        ClickButton(&sheet, wxID_OK);
    });
    // The slots are compared as unsigned numbers below, in which -1 would be a very large value,
    // so it is cast back before the comparison.
    EXPECT_EQ(static_cast<int>(app->m_prefs.m_keys[COPY_KEY]), -1);
    EXPECT_EQ(app->m_prefs.m_keys[SPLIT_KEY], unsigned(MK_SHIFT | MK_CONTROL | MK_ALT));
    EXPECT_EQ(app->m_prefs.m_keys[CUSTOM_KEY], unsigned(MK_SHIFT | MK_CONTROL | MK_ALT));

    // "Use Default" chooses the defaults without marking the page changed; Cancel stores nothing.
    RunSheet([&](CPSOption& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(CPSOption::PAGE_KEYMAP));
        // A stored -1 matches no entry either, so the list is empty again when the sheet is
        // reopened.
        EXPECT_EQ(Chosen(sheet, COPY_KEY), "");
        ClickButton(sheet.m_pageKeyMap, CPPOptKeyMap::IDC_USE_DEFAULT);
        // Of the three lists, Copy changes from empty and the other two leave Shift-Ctrl-Alt-Drag,
        // so each default here has really been set by the button.
        EXPECT_EQ(Chosen(sheet, COPY_KEY), "Ctrl-Drag");
        EXPECT_EQ(Chosen(sheet, SPLIT_KEY), "Alt-Drag");
        EXPECT_EQ(Chosen(sheet, CUSTOM_KEY), "Drag");
        EXPECT_FALSE(ApplyEnabled(sheet));
        ClickButton(&sheet, wxID_CANCEL);
    });
    EXPECT_EQ(static_cast<int>(app->m_prefs.m_keys[COPY_KEY]), -1);
    Close();
    // Reads the entries by name and not through Stored(), so the test also holds the names under
    // which the keys are kept. It comes after Close(), when they have been written.
    CZMUtilWinRegistry reg(CKorvathSettings::Profile, "Preferences");
    // None of the expected numbers is 0, the value passed as the second argument, so a missing
    // entry cannot pass for a stored one.
    EXPECT_EQ(reg.GetInt("Copy_Key", 0), -1);
    EXPECT_EQ(reg.GetInt("Split_Key", 0), MK_SHIFT | MK_CONTROL | MK_ALT);
    EXPECT_EQ(reg.GetInt("Custom_Key", 0), MK_SHIFT | MK_CONTROL | MK_ALT);
}
