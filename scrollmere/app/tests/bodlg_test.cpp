// The dump window on a real dialog: tree, fields, raw view and Save As.
#include "bodlg.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>

#include "messageservice.h"
#include "testsupport.h"

using namespace vostrel::test;

namespace {
wxString Text(wxDialog& dlg, int id) { return static_cast<wxTextCtrl*>(dlg.FindWindow(id))->GetValue(); }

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
    wxTreeListCtrl* tree = dlg.GetTree();
    EXPECT_TRUE(tree->IsShown());
    EXPECT_EQ(tree->GetColumnCount(), 2u);
    wxTreeListItem first = tree->GetFirstChild(tree->GetRootItem());
    EXPECT_EQ(tree->GetItemText(first, 0), "Name");
    EXPECT_EQ(tree->GetItemText(first, 1), "Joe");
    wxTreeListItem phone = tree->GetNextSibling(first);
    EXPECT_EQ(tree->GetItemText(phone, 1), "<null>");
    wxTreeListItem address = tree->GetNextSibling(phone);
    EXPECT_EQ(tree->GetItemText(address, 0), "Address[0].Update");
    wxTreeListItem city = tree->GetFirstChild(tree->GetFirstChild(address));
    EXPECT_EQ(tree->GetItemText(city, 0), "City");
    EXPECT_EQ(tree->GetItemText(city, 1), "Paris");

    // The raw view and back.
    auto* toggle = static_cast<wxButton*>(dlg.FindWindow(CBODlg::IDC_TOGGLE));
    wxCommandEvent click(wxEVT_BUTTON, CBODlg::IDC_TOGGLE);
    toggle->GetEventHandler()->ProcessEvent(click);
    EXPECT_TRUE(dlg.IsRawViewShown());
    EXPECT_FALSE(tree->IsShown());
    EXPECT_TRUE(dlg.FindWindow(CBODlg::IDC_RAW)->IsShown());
    EXPECT_EQ(toggle->GetLabel(), "Show data as tree");
    toggle->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(toggle->GetLabel(), "Show raw data");
    EXPECT_TRUE(tree->IsShown());
}

TEST(BODlg, RawOnlyDumpDisablesTheToggle) {
    CBODlg dlg("<StartHeader>\n<Version:2.0>\n<EndHeader>\nVerb: Create\n", nullptr);
    EXPECT_TRUE(dlg.IsRawViewShown());
    EXPECT_FALSE(dlg.FindWindow(CBODlg::IDC_TOGGLE)->IsEnabled());
    EXPECT_EQ(Text(dlg, CBODlg::IDC_RAW), "<StartHeader>\n<Version:2.0>\n<EndHeader>\nVerb: Create\n");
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
