// The Verbs tab of the running program when the user changes a preference in the Preferences
// sheet: the preference the verb view shows (the business object's instance name) fills its rows
// again from the map, collapsing the expanded ones; another preference leaves them alone.
#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <guitestsupport.h>
#include <testsupport.h>

#include "demotabtest.h"
#include "korvathcmds.h"
#include "ppoptiongeneral.h"
#include "psoption.h"
#include "verbview.h"
#include "waitpainted.h"
#include "zmgridviewplus.h"

using namespace vostrel::test;

namespace {

// The verb view's rows as "label|column 1|column 2", "+" after an expandable row.
std::vector<wxString> VerbRows(CZMGridViewPlus& grid) {
    std::vector<wxString> out;
    for (int row = 1; row <= grid.GetRowCount(); ++row)
        out.push_back(grid.GetRowLabel(row) + "|" + grid.GetCellText(row, 1) + "|" +
                      grid.GetCellText(row, 2) + (grid.IsExpandable(row) ? "+" : ""));
    return out;
}

// The program's own Verbs tab over the demo map SalesOrderToInvoice.
class VerbsTab : public CDemoTabTest {
protected:
    void SetUp() override {
        OpenMapInTab("SalesOrderToInvoice", TAB_VERBS);
        ASSERT_NE(app->GetMainFrame()->GetVerbView(), nullptr);
        grid = app->GetMainFrame()->GetVerbView()->GetGrid();
        ASSERT_NE(grid, nullptr);
    }
    // Expands the row of `path` with its row menu, as the user does.
    void ExpandRow(const wxString& path) {
        const int row = grid->FindRowByPath(path);
        ASSERT_GT(row, 0) << path;
        const wxRect cell = grid->GetCellRect(row, 1);
        WaitUntilPainted(*grid->GetGridWindow());
        ChooseContextMenuItem(*grid->GetGridWindow(),
                              cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2), "Expand");
        ASSERT_TRUE(grid->IsExpanded(grid->FindRowByPath(path))) << path;
    }
    // Opens View > Preferences..., clicks the General page's check box `id` and then OK.
    void ClickPreference(int id) {
        bool shown = false;
        OnNextModal([&](wxDialog& dialog) {
            shown = true;
            auto* sheet = dynamic_cast<CPSOption*>(&dialog);
            ASSERT_NE(sheet, nullptr);
            WaitUntilOnDisplay(*sheet);
            wxCheckBox* box = sheet->m_pageGeneral->CheckBox(id);
            ASSERT_NE(box, nullptr);
            const bool before = box->GetValue();
            Click(*box, Middle(*box));
            EXPECT_NE(box->GetValue(), before);
            wxWindow* ok = sheet->FindWindow(wxID_OK);
            ASSERT_NE(ok, nullptr);
            Click(*ok, Middle(*ok));
            EXPECT_FALSE(sheet->IsModal());
        });
        Choose("View/Preferences...");
        EXPECT_TRUE(shown);
    }

    CZMGridViewPlus* grid = nullptr;
};

}  // namespace

// Each case starts with the destination's row expanded and a verb setting stored in the map
// behind the view's back; the rows afterwards show whether the view was filled again.
TEST_F(VerbsTab, ThePreferenceItShowsFillsItAgainAndCollapsesItsRows) {
    ASSERT_EQ(VerbRows(*grid), std::vector<wxString>{"Inv|Invoice (Inv)|Same as Order+"});
    struct Case {
        int box;              // the check box clicked
        const char* setting;  // stored in the map before
        std::vector<wxString> rows;
    };
    for (const Case& c : {
             Case{CPPOptionGeneral::IDC_SHOW_INSTANCE_NAME, "Custom", {"Inv|Invoice|Custom+"}},
             // Not shown in this view: the rows stay as they were, expanded, the setting unseen.
             Case{CPPOptionGeneral::IDC_SHOW_FULL_PATH, "Verb = [ Create ]",
                  {"Inv|Invoice|Custom+", "Inv.Billed|Billed|+", "Inv.Items|Items|+"}},
             Case{CPPOptionGeneral::IDC_SHOW_INSTANCE_NAME, "Verb = [ Update ]",
                  {"Inv|Invoice (Inv)|Verb = [ Update ]+"}}}) {
        SCOPED_TRACE(wxString::Format("box %d %s", c.box, c.setting));
        if (!grid->IsExpanded(grid->FindRowByPath("Inv")))
            ExpandRow("Inv");
        ASSERT_EQ(grid->GetRowCount(), 3);
        ASSERT_TRUE(doc->SetVerbCodeEntry("Inv", c.setting));
        ClickPreference(c.box);
        EXPECT_EQ(VerbRows(*grid), c.rows);
    }
}
