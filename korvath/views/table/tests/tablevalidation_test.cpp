// The rule table on a real grid while the document validates the demo map SalesOrderToInvoice:
// what the table shows after validation dropped its incomplete rules, renumbered execution
// orders and turned a rule into a Custom rule in its place.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <guitestsupport.h>
#include <messageservice.h>
#include <testsupport.h>

#include "demomapviewtest.h"
#include "korvathcmds.h"
#include "korvathstrings.h"
#include "tablegrid.h"
#include "tableview.h"

using namespace vostrel::test;

namespace {

using Lines = std::vector<wxString>;

class TableValidation : public CDemoMapViewTest<CTableView> {
protected:
    wxSize FrameSize() const override { return wxSize(1000, 600); }

    // Each rule group's execution order and kind as the table shows them, "exec kind".
    Lines Shown() {
        Lines out;
        for (int row = 1; row <= m_view->GetLastRuleRow(); ++row)
            if (m_grid->GetCoveringRow(row, 1) == row)
                out.push_back(m_grid->GetCellText(row, 1) + " " + m_grid->GetCellText(row, 6));
        return out;
    }
    void Validate() {
        wxCommandEvent event(wxEVT_MENU, ID_MAP_VALIDATE);
        m_doc->ProcessEvent(event);
    }
};

const Lines kDemoShown = {"1 Move",   "2 Move",
                          "3 Custom", "4 Custom",
                          "5 Set value ( \"2027-01-31\" )", "6 Submap ( OrderLineCopy )"};

}  // namespace

TEST_F(TableValidation, ValidateMapDropsTheTablesIncompleteRulesAfterAsking) {
    m_grid->SetGridCursor(2, 3);
    m_view->InsertRow();
    ASSERT_EQ(Shown().size(), kDemoShown.size() + 1);
    struct Case {
        int answer;
        size_t rows;
        const char* closing;
    };
    for (const Case& c : {Case{wxCANCEL, kDemoShown.size() + 1, "Map validation failed."},
                          Case{wxOK, kDemoShown.size(), "Map validation OK."}}) {
        m_shell.m_output.clear();
        m_messages->answers = {c.answer};
        Validate();
        EXPECT_EQ(Texts(), Lines{LoadResString(859)});
        EXPECT_EQ(Shown().size(), c.rows);
        ASSERT_GE(m_shell.m_output.size(), 3u);
        EXPECT_EQ(m_shell.m_output[2], "Table tab: Incomplete transformation rule at row 3.");
        EXPECT_EQ(m_shell.m_output.back(), c.closing);
    }
    EXPECT_EQ(Shown(), kDemoShown);
}

TEST_F(TableValidation, RepairedExecutionOrdersShowInTheTable) {
    for (const auto& [path, order] : {std::pair{"Inv.DueDate", 9}, std::pair{"Inv.Items[0]", 12}}) {
        m_doc->Indexes().FindOperation(path)->m_nExecOrder = order;
        m_doc->NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, path);
    }
    ASSERT_EQ(Shown()[4].BeforeFirst(' '), "9");
    ASSERT_EQ(Shown()[5].BeforeFirst(' '), "12");
    m_messages->answers = {wxYES};
    Validate();
    EXPECT_EQ(Texts(), Lines{LoadResString(771)});
    EXPECT_EQ(Shown(), kDemoShown);
    EXPECT_EQ(m_shell.m_output.back(), "Map validation OK.");
}

TEST_F(TableValidation, ACorrectedRuleShowsAsCustomInItsPlace) {
    // A Move with a second source passes the server's checks but not the rule check: its
    // correction turns it into a Custom rule that keeps both sources and the code.
    COperationBase* move = m_doc->Indexes().FindOperation("Work.Net");
    COperationBase::BOAttrPath second;
    ASSERT_TRUE(m_doc->ResolveAttrPath("Order.OrderId", second));
    move->m_sources.push_back(second);
    const wxString code = move->m_strCode;
    m_doc->NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, "Work.Net");
    wxString missing;
    bool typesOk = false, rulesOk = false;
    m_messages->answers = {wxYES};
    EXPECT_TRUE(m_doc->ValidateWithServer(missing, typesOk, rulesOk, false, true));
    EXPECT_EQ(Texts(), Lines{"Map contains invalid operations. Correct?"});
    Lines expected = kDemoShown;
    expected[1] = "2 Custom";
    EXPECT_EQ(Shown(), expected);
    const int row = m_view->FindDestRow("Work.Net");
    ASSERT_GT(row, 0);
    EXPECT_EQ(m_grid->GetCoveringRow(row + 1, 1), row) << "both sources are still shown";
    const COperationBase* custom = m_doc->Indexes().FindOperation("Work.Net");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->m_strCode, code);
    EXPECT_EQ(m_doc->m_operations.GetAt(1), custom);
}
