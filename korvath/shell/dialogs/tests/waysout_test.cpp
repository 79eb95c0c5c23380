// The map editor's dialogs and sheets as a user leaves them and works their buttons: a click of
// the mouse, through the display's input, on each way out (OK, Cancel, Edit Code..., Done) and on
// each button the dialog names, with what the click does; a row of the Join dialog dragged to
// its new place. The dialogs' own logic is tested beside each dialog with its controls set
// directly: here a button that a user could not reach (hidden, covered, disabled, outside the
// dialog) fails.
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "dialogtest.h"
#include "dlgcompileall.h"
#include "dlgexpbuilder.h"
#include "dlgjoin.h"
#include "dlgmultiattr.h"
#include "dlgsetvalue.h"
#include "dlgsplit.h"
#include "dlgsubmap.h"
#include "gridcompileall.h"
#include "hbxserver.h"
#include "korvathdoc.h"
#include "korvathstrings.h"
#include "mainframe.h"
#include "mapdialogs.h"
#include "ppbusobj.h"
#include "ppbusobjprop.h"
#include "ppgeneralprop.h"
#include "pptmpbo.h"
#include "pptmpbogrid.h"
#include "psaddbusobj.h"
#include "psmapproperties.h"
#include "treecomboctrl.h"

using namespace vostrel::test;

namespace {

// Clicks the button `id` of a shown dialog with the mouse, once the dialog is on the display.
void ClickShownButton(wxWindow& dialog, int id) {
    WaitUntilOnDisplay(*wxGetTopLevelParent(&dialog));
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    Click(*button, Middle(*button));
}

// The label a button shows, without its mnemonic mark.
wxString ShownLabel(wxWindow& dialog, int id) {
    wxWindow* button = dialog.FindWindow(id);
    return button ? wxStripMenuCodes(button->GetLabel()) : wxString("no button");
}

// The rows of a report list that are selected, by their text.
std::vector<wxString> SelectedTexts(wxListCtrl* list) {
    std::vector<wxString> rows;
    for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        rows.push_back(list->GetItemText(row));
    return rows;
}

COperationBase::BOAttrPath WaysOutPath(const wxString& path, const wxString& boType) {
    COperationBase::BOAttrPath p;
    p.m_strPath = path;
    p.m_strBOType = boType;
    return p;
}

class CWaysOutTest : public CDialogTest {
protected:
    // A copy of the open map's rule at `dest`.
    std::unique_ptr<COperationBase> RuleCopy(const wxString& dest) {
        const int pos = doc->FindOperationIndex(dest);
        EXPECT_GE(pos, 0) << dest;
        return pos >= 0 ? doc->m_operations.GetAt(pos)->Clone() : nullptr;
    }
    // Runs the rule dialog `kind` on a copy of a rule of the open map (CustomerAddressLabel), or
    // for the Submap dialog on a rule between order lines, which the demo's OrderLineCopy fits.
    int RunRuleDialog(const wxString& kind) {
        CKorvathShell* shell = CKorvathShell::Get();
        wxWindow* parent = app->GetMainFrame();
        if (kind == "Join")
            return shell->RunJoinDialog(dynamic_cast<COperationJoin&>(*RuleCopy("Label.Street")),
                                        parent);
        if (kind == "Split")
            return shell->RunSplitDialog(dynamic_cast<COperationSplit&>(*RuleCopy("Label.City")),
                                         parent);
        if (kind == "Set Value")
            return shell->RunSetValueDialog(
                dynamic_cast<COperationSetValue&>(*RuleCopy("Label.Country")), parent);
        if (kind == "Multiple Attributes")
            return shell->RunMultiAttrDialog(*RuleCopy("Label.Street"), parent);
        COperationSubMap rule;
        rule.m_sources = {WaysOutPath("Src", "OrderLine")};
        rule.m_dest = WaysOutPath("Dst", "OrderLine");
        rule.m_strSubMapName = "OrderLineCopy";
        return shell->RunSubmapDialog(rule, parent);
    }
};

}  // namespace

TEST_F(CWaysOutTest, TheRuleDialogsEndAsTheirButtonsSay) {
    OpenMap("CustomerAddressLabel");
    struct Case { const char* dialog; int button; const char* label; int result; };
    const int editCode = CRuleDialog::IDC_EDIT_CODE;
    for (const Case& c : {Case{"Join", wxID_OK, "OK", RULEDLG_OK},
                          Case{"Join", editCode, "Edit Code...", RULEDLG_EDITCODE},
                          Case{"Join", wxID_CANCEL, "Cancel", RULEDLG_CANCEL},
                          Case{"Split", wxID_OK, "OK", RULEDLG_OK},
                          Case{"Split", editCode, "Edit Code...", RULEDLG_EDITCODE},
                          Case{"Split", wxID_CANCEL, "Cancel", RULEDLG_CANCEL},
                          Case{"Set Value", wxID_OK, "OK", RULEDLG_OK},
                          Case{"Set Value", editCode, "Edit Code...", RULEDLG_EDITCODE},
                          Case{"Set Value", wxID_CANCEL, "Cancel", RULEDLG_CANCEL},
                          Case{"Submap", wxID_OK, "OK", RULEDLG_OK},
                          Case{"Submap", editCode, "Edit Code...", RULEDLG_EDITCODE},
                          Case{"Submap", wxID_CANCEL, "Cancel", RULEDLG_CANCEL},
                          Case{"Multiple Attributes", wxID_OK, "OK", 1},
                          Case{"Multiple Attributes", wxID_CANCEL, "Cancel", wxID_CANCEL}}) {
        SCOPED_TRACE(wxString(c.dialog) + " " + c.label);
        OnNextModal([&](wxDialog& dlg) {
            EXPECT_EQ(ShownLabel(dlg, c.button), c.label);
            ClickShownButton(dlg, c.button);
        });
        EXPECT_EQ(RunRuleDialog(c.dialog), c.result);
    }
}

// Move Up and Move Down of the Join dialog move the row selected by a click on its header, with
// its delimiter; a row dragged by its header takes its new place, except above the leading
// delimiter's row, which never moves.
TEST_F(CWaysOutTest, JoinRowsMoveByTheirButtonsAndByADrag) {
    OpenMap("CustomerAddressLabel");
    std::unique_ptr<COperationBase> copy = RuleCopy("Label.Street");
    auto& rule = dynamic_cast<COperationJoin&>(*copy);
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgJoin&>(d);
        wxGrid* grid = dlg.Grid();
        WaitUntilOnDisplay(dlg);
        wxWindow& headers = *grid->GetGridRowLabelWindow();
        // A point of a row's header, `part` of the way down it.
        auto header = [&](int row, double part) {
            const wxRect cell = grid->CellToRect(row, 0);
            return grid->CalcScrolledPosition(wxPoint(grid->GetRowLabelSize() / 2,
                                                      cell.y + int(cell.height * part)));
        };
        ASSERT_EQ(dlg.GetExample(), "Name / Status");
        Click(headers, header(2, 0.5));
        ClickShownButton(dlg, CDlgJoin::IDC_MOVE_UP);
        EXPECT_EQ(dlg.GetExample(), "StatusName / ");
        Click(headers, header(1, 0.5));
        ClickShownButton(dlg, CDlgJoin::IDC_MOVE_DOWN);
        EXPECT_EQ(dlg.GetExample(), "Name / Status");
        // Each drag in turn: the row's header pressed, where it is let go, and the example after.
        struct Case { int row; int to; double part; const char* example; };
        for (const Case& c : {Case{2, 1, 0.25, "StatusName / "},
                              Case{1, 0, 0.25, "StatusName / "},
                              Case{0, 2, 0.75, "StatusName / "}}) {
            DragAndDrop(headers, header(c.row, 0.5), headers, header(c.to, c.part));
            EXPECT_EQ(dlg.GetExample(), c.example) << c.row << " to " << c.to;
        }
        ClickShownButton(dlg, wxID_OK);
    });
    EXPECT_EQ(CKorvathShell::Get()->RunJoinDialog(rule, app->GetMainFrame()), RULEDLG_OK);
    ASSERT_EQ(rule.m_sources.size(), 2u);
    EXPECT_EQ(rule.m_sources[0].m_strPath, "Cust.Status");
    EXPECT_EQ(rule.m_delimiters, (std::vector<wxString>{"", "", " / "}));
}

// The find arrows of the Submap dialog and of the Multiple Attributes picker go from hit to hit
// of the typed text, down and up.
TEST_F(CWaysOutTest, TheFindArrowsGoFromHitToHit) {
    wxString text;
    ASSERT_TRUE(app->GetServer()->LoadMapText("OrderLineCopy", text));
    for (const char* name : {"orderLineAudit", "OrderLineArchive", "PriceCheck"})
        ASSERT_TRUE(app->GetServer()->SaveNewMap(name, text)) << name;
    OpenMap("CustomerAddressLabel");
    struct Case { const char* dialog; const char* typed; std::vector<const char*> hits; };
    // The hit after typing, then after Next (the same hit: typing leaves no position), Next and
    // Previous.
    for (const Case& c : {Case{"Submap", "order", {"OrderLineArchive", "OrderLineArchive",
                                                   "orderLineAudit", "OrderLineArchive"}},
                          Case{"Multiple Attributes", "c", {"Customer (Cust)", "Customer (Cust)",
                                                            "CustomerId : String",
                                                            "Customer (Cust)"}}}) {
        SCOPED_TRACE(c.dialog);
        std::vector<wxString> hits;
        OnNextModal([&](wxDialog& d) {
            wxTextCtrl* edit = nullptr;
            std::function<wxString()> hit;
            if (auto* submap = dynamic_cast<CDlgSubmap*>(&d)) {
                edit = submap->FindBox()->Edit();
                hit = [submap] {
                    const std::vector<wxString> rows = SelectedTexts(submap->List());
                    return rows.empty() ? wxString() : rows.front();
                };
            } else {
                auto& picker = dynamic_cast<CDlgMultiAttr&>(d);
                edit = picker.FindBox()->Edit();
                hit = [&picker] {
                    const wxTreeItemId item = picker.Tree()->GetSelection();
                    return item.IsOk() ? picker.Tree()->GetItemText(item) : wxString();
                };
            }
            FocusForTyping(*edit);
            TypeText(c.typed);
            hits.push_back(hit());
            for (int id : {+CListFindBox::IDC_FIND_NEXT, +CListFindBox::IDC_FIND_NEXT,
                           +CListFindBox::IDC_FIND_PREV}) {
                ClickShownButton(d, id);
                hits.push_back(hit());
            }
            ClickShownButton(d, wxID_CANCEL);
        });
        RunRuleDialog(c.dialog);
        EXPECT_EQ(hits, std::vector<wxString>(c.hits.begin(), c.hits.end()));
    }
}
