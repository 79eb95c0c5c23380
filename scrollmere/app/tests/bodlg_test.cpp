// The dump window on a real dialog: tree, fields, raw view and Save As.
#include "bodlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/textctrl.h>

#include "guitestsupport.h"
#include "messageservice.h"
#include "testsupport.h"
#include "userinput.h"

using namespace vostrel::test;

namespace {
wxString Text(wxDialog& dlg, int id) { return static_cast<wxTextCtrl*>(dlg.FindWindow(id))->GetValue(); }
// What the raw view shows.
wxString RawText(CBODlg& dlg) { return dlg.GetRawView()->GetText(); }

std::string FixtureText(const char* name) { return ReadFile(wxString(VOSTREL_TEST_DATA) + "/" + name); }

// Shows the window, 600 by 500 pixels, in front of the others; returns once it is on the screen.
void ShowOnScreen(CBODlg& dlg) {
    dlg.SetSize(wxRect(40, 40, 600, 500));
    dlg.Show();
    dlg.Raise();
    WaitUntil([&] { return dlg.IsShownOnScreen(); });
}

// Clicks the window's "Show raw data"; returns the raw view once it is on the screen.
CBODumpRawView& ShowRawView(CBODlg& dlg) {
    wxWindow& toggle = *dlg.FindWindow(CBODlg::IDC_TOGGLE);
    Click(toggle, Middle(toggle));
    CBODumpRawView& raw = *dlg.GetRawView();
    WaitUntil([&] { return raw.IsShownOnScreen(); });
    return raw;
}
}  // namespace

TEST(BODlg, ShowsABoFileAsATree) {
    const std::string text = FixtureText("customer.bo");
    CBODlg dlg(wxString::FromUTF8(text), nullptr);
    dlg.Show();
    EXPECT_EQ(dlg.GetTitle(), "BusObj Dump");
    EXPECT_EQ(Text(dlg, CBODlg::IDC_BO_NAME), "Customer");
    EXPECT_EQ(Text(dlg, CBODlg::IDC_VERB), "Create");
    EXPECT_EQ(Text(dlg, CBODlg::IDC_VERSION), "3.0.0");
    CBODumpTree* tree = dlg.GetTree();
    EXPECT_TRUE(tree->IsShown());
    ASSERT_EQ(CBODumpTree::kColumns, 2);
    EXPECT_EQ(tree->GetColumnTitle(0), "Attribute");
    EXPECT_EQ(tree->GetColumnTitle(1), "Value");
    EXPECT_EQ(tree->GetColumnWidth(0), 200);
    EXPECT_EQ(tree->GetColumnWidth(1), 260);
    // Every row as "depth label=value", each text as the tree shows it.
    wxString shown;
    for (std::size_t i = 0; i < dlg.GetRows().Count(); ++i)
        shown << dlg.GetRows().Row(i).depth << " " << tree->GetCellText(i, 0) << "=" << tree->GetCellText(i, 1) << "\n";
    EXPECT_EQ(shown, "0 Name=Joe\n0 Phone=<null>\n0 Address[0].Update=Address\n1 Address=\n2 City=Paris\n"
                     "0 Line=<null>\n1 Line=\n");

    // The raw view and back.
    auto* toggle = static_cast<wxButton*>(dlg.FindWindow(CBODlg::IDC_TOGGLE));
    wxCommandEvent click(wxEVT_BUTTON, CBODlg::IDC_TOGGLE);
    toggle->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(dlg.IsRawViewShown());
    EXPECT_FALSE(tree->IsShown());
    EXPECT_TRUE(dlg.FindWindow(CBODlg::IDC_RAW)->IsShown());
    EXPECT_EQ(RawText(dlg), wxString::FromUTF8(text));
    EXPECT_EQ(toggle->GetLabel(), "Show data as tree");
    toggle->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(toggle->GetLabel(), "Show raw data");
    EXPECT_TRUE(tree->IsShown());
}

// Rows opened and closed as a user does: a click on a row's expander, the keys Right, Left and +
// on the row clicked.
TEST(BODlg, ExpanderClicksAndKeysOpenAndCloseRows) {
    CBODlg dlg(wxString::FromUTF8(FixtureText("customer.bo")), nullptr);
    ShowOnScreen(dlg);
    CBODumpTree& tree = *dlg.GetTree();
    const CBODumpRows& rows = dlg.GetRows();
    // The point `x` pixels into the first cell of the row now showing `label`.
    const auto at = [&](const wxString& label, int x) {
        std::size_t row = 0;
        while (row < rows.Count() && rows.Label(row) != label)
            ++row;
        EXPECT_LT(row, rows.Count()) << label;
        const wxRect cell = tree.GetCellRect(row, 0);
        EXPECT_FALSE(cell.IsEmpty()) << label;
        const wxPoint point(cell.x + x, cell.y + cell.height / 2);
        std::size_t hit;
        int column;
        tree.HitTest(point, hit, column);
        EXPECT_EQ(hit, row) << label;
        return point;
    };
    const auto shown = [&] {
        wxString s;
        for (std::size_t i = 0; i < rows.Count(); ++i)
            s << rows.Label(i) << (rows.CanExpand(i) ? (rows.IsExpanded(i) ? "+" : "-") : "") << " ";
        return s.utf8_string();
    };
    const std::string all = "Name Phone Address[0].Update+ Address+ City Line+ Line ";
    ASSERT_EQ(shown(), all);

    // The expander closes the row; a click on the row's text beside it does not.
    Click(tree, at("Address[0].Update", 8));
    EXPECT_EQ(shown(), "Name Phone Address[0].Update- Line+ Line ");
    Click(tree, at("Address[0].Update", 60));
    EXPECT_EQ(shown(), "Name Phone Address[0].Update- Line+ Line ");
    // Right opens the row clicked; Left on a row without children goes up to its parent, and
    // closes it there.
    PressKey(WXK_RIGHT);
    EXPECT_EQ(shown(), all);
    Click(tree, at("City", 80));
    PressKey(WXK_LEFT);
    EXPECT_EQ(shown(), all);
    PressKey(WXK_LEFT);
    EXPECT_EQ(shown(), "Name Phone Address[0].Update+ Address- Line+ Line ");
    PressKey('=', wxMOD_SHIFT);  // +
    EXPECT_EQ(shown(), all);
}

// A dump longer than the window: the keys move the current row and keep it in sight, the wheel
// scrolls the rows, a drag of a header border sizes its column, and Tab leaves the tree.
TEST(BODlg, KeysWheelHeaderAndTabOnALongDump) {
    std::string text = "StartBO:Order>\nBusinessObject: Order\nVerb: Create\n";
    for (int i = 0; i < 1000; ++i)
        text += "A" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    CBODlg dlg(wxString::FromUTF8(text + "EndBO:Order>\n"), nullptr);
    ShowOnScreen(dlg);
    CBODumpTree& tree = *dlg.GetTree();
    const wxRect first = tree.GetCellRect(0, 1);
    Click(tree, first.GetPosition() + wxPoint(10, first.height / 2));
    ASSERT_EQ(tree.GetCurrentRow(), 0u);
    const std::size_t page = (tree.GetClientSize().y - tree.GetHeaderHeight()) / tree.GetRowHeight();
    ASSERT_GT(page, 2u);
    struct Case { int key; std::size_t row; };
    for (const Case& c : {Case{WXK_END, 999}, Case{WXK_HOME, 0}, Case{WXK_PAGEDOWN, page}, Case{WXK_DOWN, page + 1},
                          Case{WXK_UP, page}, Case{WXK_PAGEUP, 0}, Case{WXK_END, 999}, Case{WXK_PAGEUP, 999 - page}}) {
        PressKey(c.key);
        EXPECT_EQ(tree.GetCurrentRow(), c.row) << c.key;
        EXPECT_FALSE(tree.GetCellRect(c.row, 0).IsEmpty()) << c.key << ": the current row is in sight";
    }
    PressKey(WXK_HOME);
    ASSERT_EQ(tree.GetTopRow(), 0u);

    // Two notches of the wheel towards the user scroll the rows down; two back, up again.
    const wxPoint middle(tree.GetClientSize().x / 2, tree.GetClientSize().y / 2);
    Wheel(tree, middle, -2);
    EXPECT_GT(tree.GetTopRow(), 0u);
    EXPECT_EQ(tree.GetCellText(tree.GetTopRow(), 0), "A" + std::to_string(tree.GetTopRow()));
    Wheel(tree, middle, 2);
    EXPECT_EQ(tree.GetTopRow(), 0u);

    // The border between the header's columns, dragged 50 pixels to the right.
    const int border = tree.GetColumnWidth(0);
    Drag(tree, wxPoint(border, tree.GetHeaderHeight() / 2), wxPoint(border + 50, tree.GetHeaderHeight() / 2));
    EXPECT_EQ(tree.GetColumnWidth(0), border + 50);
    EXPECT_EQ(tree.GetCellRect(0, 1).x, border + 50);
    EXPECT_EQ(tree.GetColumnWidth(1), 260);

    // Tab goes on to the buttons; Shift+Tab comes back.
    PressKey(WXK_TAB);
    EXPECT_EQ(wxWindow::FindFocus(), dlg.FindWindow(CBODlg::IDC_TOGGLE));
    PressKey(WXK_TAB, wxMOD_SHIFT);
    EXPECT_EQ(wxWindow::FindFocus(), &tree);
}

TEST(BODlg, RawOnlyDumpDisablesTheToggle) {
    CBODlg dlg("<StartHeader>\n<Version:2.0>\n<EndHeader>\nVerb: Create\n", nullptr);
    EXPECT_TRUE(dlg.IsRawViewShown());
    EXPECT_FALSE(dlg.FindWindow(CBODlg::IDC_TOGGLE)->IsEnabled());
    EXPECT_EQ(RawText(dlg), "<StartHeader>\n<Version:2.0>\n<EndHeader>\nVerb: Create\n");
}

TEST(BODlg, SaveAsWritesTheDumpUnchangedAndReportsFailures) {
    IsolatedHome home;
    const std::string text = FixtureText("crlf.bo");
    CBODlg dlg(wxString::FromUTF8(text), nullptr);
    EXPECT_EQ(dlg.GetDump().GetRawText(),
              "StartBO:Customer>\r\nBusinessObject: Customer\r\nVerb: Create\r\nName = Joe\r\n"
              "Phone: QvIgnore\r\nEndBO:Customer>");
    TempDir dir;
    {
        CScopedScriptedMessages msgs;
        msgs->files.push_back({dir.File("out")});
        EXPECT_TRUE(dlg.OnSaveAs());
        EXPECT_EQ(ReadFile(dir.File("out.bo")), text);
    }
    {
        CScopedScriptedMessages msgs;  // cancelled: nothing asked beyond the chooser
        EXPECT_FALSE(dlg.OnSaveAs());
        EXPECT_TRUE(msgs->shown.empty());
    }
    {
        // A folder that does not exist: a message, and the earlier file stays.
        CScopedScriptedMessages msgs;
        msgs->files.push_back({dir.File("missing/out.bo")});
        EXPECT_FALSE(dlg.OnSaveAs());
        ASSERT_EQ(msgs->shown.size(), 1u);
        EXPECT_NE(msgs->shown[0].style & wxICON_ERROR, 0);
        EXPECT_EQ(ReadFile(dir.File("out.bo")), text);
    }
}


// The raw view offers what a read-only text control does: a click puts the caret, Shift with the
// keys, a drag and Shift+click select, a double click selects a word, Ctrl+A selects all, Ctrl+C
// and the context menu's "Copy" copy, Up and Down keep the column, Page Down and the wheel scroll.
TEST(BODlg, TheRawViewSelectsAndCopiesAsATextControlDoes) {
    std::string text = "StartBO:Order>\nBusinessObject: Order\nVerb: Create\nComment = two words, one sign\n";
    for (int i = 0; i < 300; ++i)
        text += "A" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    CBODlg dlg(wxString::FromUTF8(text + "EndBO:Order>"), nullptr);
    ShowOnScreen(dlg);
    CBODumpRawView& raw = ShowRawView(dlg);
    using SPos = CBODumpRawView::SPos;
    // The point at the left edge of column `col` of `line`.
    const auto at = [&](std::size_t line, std::size_t col) {
        const wxRect r = raw.GetLineRect(line, col);
        EXPECT_FALSE(r.IsEmpty()) << line << ":" << col;
        return wxPoint(r.x + 1, r.y + r.height / 2);
    };
    const auto copied = [&] {
        wxTheClipboard->Clear();
        PressKey('C', wxMOD_CONTROL);
        return ClipboardText();
    };

    Click(raw, at(3, 0));
    EXPECT_EQ(raw.GetCaret(), (SPos{3, 0}));
    EXPECT_FALSE(raw.HasSelection());
    PressKey(WXK_END, wxMOD_SHIFT);
    EXPECT_EQ(copied(), "Comment = two words, one sign");
    PressKey(WXK_DOWN, wxMOD_SHIFT);
    EXPECT_EQ(copied(), "Comment = two words, one sign\nA0 = 0");
    // Left ends the selection at its start; Ctrl+Right goes from word to word.
    PressKey(WXK_LEFT);
    EXPECT_EQ(raw.GetCaret(), (SPos{3, 0}));
    for (std::size_t col : {8u, 10u, 14u, 19u, 21u, 25u}) {
        PressKey(WXK_RIGHT, wxMOD_CONTROL);
        EXPECT_EQ(raw.GetCaret(), (SPos{3, col}));
    }
    PressKey(WXK_LEFT, wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ(copied(), "one ");

    DoubleClick(raw, at(3, 16));
    EXPECT_EQ(copied(), "words");
    Click(raw, at(1, 0));
    Click(raw, at(2, 4), wxMOUSE_BTN_LEFT, wxMOD_SHIFT);
    EXPECT_EQ(copied(), "BusinessObject: Order\nVerb");
    Drag(raw, at(0, 5), at(1, 8));
    EXPECT_EQ(copied(), "BO:Order>\nBusiness");

    // The context menu copies a selection and selects all; without a selection Copy is disabled.
    const ShownMenu menu = ReadContextMenu(raw, at(1, 2));
    ASSERT_NE(FindShown(menu, "Copy"), nullptr) << Describe(menu);
    EXPECT_TRUE(FindShown(menu, "Copy")->enabled);
    wxTheClipboard->Clear();
    ChooseContextMenuItem(raw, at(1, 2), "Copy");
    EXPECT_EQ(ClipboardText(), "BO:Order>\nBusiness");
    ChooseContextMenuItem(raw, at(1, 2), "Select All");
    EXPECT_EQ(copied(), raw.GetText());
    EXPECT_EQ(raw.GetText(), wxString::FromUTF8(text + "EndBO:Order>"));
    Click(raw, at(0, 0));
    EXPECT_FALSE(FindShown(ReadContextMenu(raw, at(1, 2)), "Copy")->enabled);
    EXPECT_TRUE(copied().empty()) << "nothing selected, nothing copied";

    // Up and Down keep the column over a shorter line; Page Down moves a page, in sight.
    Click(raw, at(3, 20));
    PressKey(WXK_DOWN);
    EXPECT_EQ(raw.GetCaret(), (SPos{4, 6}));
    PressKey(WXK_UP);
    EXPECT_EQ(raw.GetCaret(), (SPos{3, 20}));
    const std::size_t page = raw.LinesOnScreen();
    ASSERT_GT(page, 5u);
    PressKey(WXK_PAGEDOWN);
    EXPECT_EQ(raw.GetCurrentLine(), 3 + page);
    EXPECT_FALSE(raw.GetLineRect(3 + page).IsEmpty()) << "the caret's line is in sight";
    PressKey(WXK_HOME, wxMOD_CONTROL);
    EXPECT_EQ(raw.GetCaret(), (SPos{0, 0}));
    EXPECT_EQ(raw.GetFirstVisibleLine(), 0u);
    Wheel(raw, Middle(raw), -2);
    EXPECT_GT(raw.GetFirstVisibleLine(), 0u);
    Wheel(raw, Middle(raw), 2);
    EXPECT_EQ(raw.GetFirstVisibleLine(), 0u);
}

// End on a line far wider than the raw view brings its end into sight, however wide its
// characters are drawn; Home brings its start back.
TEST(BODlg, EndAndHomeShowBothEndsOfALongLine) {
    struct Case { const char* what; std::string piece; };
    const Case cases[] = {{"ASCII", "abc "}, {"accented letters", "\u00e9t\u00e9 "}, {"wide characters", "\u6f22\u5b57"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string line = "Long = ";
        for (int i = 0; i < 300; ++i)
            line += c.piece;
        CBODlg dlg(wxString::FromUTF8("Short = 1\n" + line + "\nAfter = 2"), nullptr);
        ShowOnScreen(dlg);
        CBODumpRawView& raw = ShowRawView(dlg);
        const wxRect start = raw.GetLineRect(1);
        Click(raw, wxPoint(start.x + 1, start.y + start.height / 2));
        ASSERT_EQ(raw.GetCaret(), (CBODumpRawView::SPos{1, 0}));
        const std::size_t length = raw.GetLine(1).length();
        PressKey(WXK_END);
        EXPECT_EQ(raw.GetCaret(), (CBODumpRawView::SPos{1, length}));
        const wxRect end = raw.GetLineRect(1, length - 1);
        EXPECT_FALSE(end.IsEmpty()) << "the last character is in sight";
        EXPECT_LE(end.GetRight(), raw.GetClientSize().x) << "whole";
        EXPECT_GT(raw.GetFirstVisibleColumn(), 0u);
        PressKey(WXK_HOME);
        EXPECT_EQ(raw.GetFirstVisibleColumn(), 0u);
        EXPECT_EQ(raw.GetLineRect(1).x, start.x);
        dlg.Destroy();
    }
}
