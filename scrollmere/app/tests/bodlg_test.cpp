// The dump window on a real dialog: tree, fields, raw view and Save As.
#include "bodlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/dataview.h>
#include <wx/stc/stc.h>

#include <glib.h>

#include "messageservice.h"
#include "testsupport.h"
#include "userinput.h"

using namespace vostrel::test;

namespace {
// The text of a column of row `row` as the tree's model hands it to the tree.
wxString CellText(wxDataViewCtrl& tree, std::size_t row, unsigned col) {
    auto* model = static_cast<wxDataViewVirtualListModel*>(tree.GetModel());
    wxVariant value;
    model->GetValue(value, model->GetItem(static_cast<unsigned>(row)), col);
    return value.GetString();
}

wxString Text(wxDialog& dlg, int id) { return static_cast<wxTextCtrl*>(dlg.FindWindow(id))->GetValue(); }
// What the raw view shows.
wxString RawText(CBODlg& dlg) { return dlg.GetRawView()->GetText(); }

std::string FixtureText(const char* name) { return ReadFile(wxString(VOSTREL_TEST_DATA) + "/" + name); }
}  // namespace

TEST(BODlg, ShowsABoFileAsATree) {
    const std::string text = FixtureText("customer.bo");
    CBODlg dlg(wxString::FromUTF8(text), nullptr);
    dlg.Show();
    EXPECT_EQ(dlg.GetTitle(), "BusObj Dump");
    EXPECT_EQ(Text(dlg, CBODlg::IDC_BO_NAME), "Customer");
    EXPECT_EQ(Text(dlg, CBODlg::IDC_VERB), "Create");
    EXPECT_EQ(Text(dlg, CBODlg::IDC_VERSION), "3.0.0");
    wxDataViewCtrl* tree = dlg.GetTree();
    EXPECT_TRUE(tree->IsShown());
    ASSERT_EQ(tree->GetColumnCount(), 2u);
    EXPECT_EQ(tree->GetColumn(0)->GetTitle(), "Attribute");
    EXPECT_EQ(tree->GetColumn(1)->GetTitle(), "Value");
    // Every row as "depth label=value", each value as the tree's model gives it.
    wxString shown;
    for (std::size_t i = 0; i < dlg.GetRows().Count(); ++i)
        shown << dlg.GetRows().Row(i).depth << " " << dlg.GetRows().Label(i) << "=" << CellText(*tree, i, 1) << "\n";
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
    dlg.SetSize(wxRect(40, 40, 600, 500));
    dlg.Show();
    dlg.Raise();
    WaitUntil([&] { return dlg.IsShownOnScreen(); });
    wxDataViewCtrl& tree = *dlg.GetTree();
    auto* model = static_cast<wxDataViewVirtualListModel*>(tree.GetModel());
    const CBODumpRows& rows = dlg.GetRows();
    // The point `x` pixels into the first cell of the row now showing `label`. The toolkit
    // measures and places rows in its own idle time, which raises no event of the program's: its
    // loop runs until a click there finds the row.
    const auto at = [&](const wxString& label, int x) {
        std::size_t row = 0;
        while (row < rows.Count() && rows.Label(row) != label)
            ++row;
        EXPECT_LT(row, rows.Count()) << label;
        const wxDataViewItem item = model->GetItem(static_cast<unsigned>(row));
        for (;;) {
            const wxRect cell = tree.GetItemRect(item, tree.GetColumn(0));
            const wxPoint point(cell.x + x, cell.y + cell.height / 2);
            wxDataViewItem hit;
            wxDataViewColumn* column = nullptr;
            if (!cell.IsEmpty())
                tree.HitTest(point, hit, column);
            if (hit == item)
                return point;
            g_main_context_iteration(nullptr, TRUE);
        }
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
