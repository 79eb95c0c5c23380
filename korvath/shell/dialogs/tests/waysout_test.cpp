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
        COperationSubMap rule = OrderLineSubmapRule();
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

namespace {

// Clicks the middle of a row of a report list with the mouse.
void ClickListRow(wxListCtrl* list, const wxString& text) {
    const long row = list->FindItem(-1, text);
    ASSERT_GE(row, 0) << text;
    list->EnsureVisible(row);
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(row, rect));
    Click(*list, rect.GetPosition() + wxPoint(std::min(rect.width / 2, 40), rect.height / 2));
}

// Clicks the tab of the sheet's page `page` with the mouse.
void ClickPageTab(wxPropertySheetDialog& sheet, wxWindow* page) {
    auto* book = dynamic_cast<wxNotebook*>(sheet.GetBookCtrl());
    ASSERT_NE(book, nullptr);
    ClickTab(*book, size_t(book->FindPage(page)));
    WaitUntil([&] { return book->GetCurrentPage() == page; });
}

// Types `text` into a cell of a grid as its editor and ends the edit: setting up what a click
// then acts on.
void TypeIntoCell(wxGrid* grid, int row, int col, const wxString& text) {
    grid->SetGridCursor(row, col);
    grid->EnableCellEditControl();
    ASSERT_TRUE(grid->IsCellEditControlEnabled());
    wxGridCellEditorPtr editor(grid->GetCellEditor(row, col));
    auto* entry = dynamic_cast<wxTextEntry*>(editor->GetControl());
    ASSERT_NE(entry, nullptr);
    entry->SetValue(text);
    grid->DisableCellEditControl();
}

std::vector<wxString> BusObjNamesOf(CKorvathDoc* doc) {
    std::vector<wxString> names;
    for (const auto& obj : doc->m_busObjs)
        names.push_back(obj->m_strVarName);
    return names;
}

}  // namespace

// The business-object sheet of Edit > Add Business Object...: "Add to Source" and "Add to
// Destination" add the row clicked in the list, "Add Temporary Business Object" the object built
// on the other page, and "Done" closes the sheet. Its edit form writes the edited temporary
// object on OK and nothing on Cancel.
TEST_F(CWaysOutTest, TheBusinessObjectSheetsButtonsAddAndItsWaysOutClose) {
    OpenMap("SalesOrderToInvoice");
    bool done = false;
    OnNextModal([&](wxDialog& d) {
        auto& sheet = dynamic_cast<CPSAddBusObj&>(d);
        WaitUntilOnDisplay(sheet);
        CPPBusObj* list = sheet.BusObjPage();
        ASSERT_NE(list, nullptr);
        ClickListRow(list->List(), "Product");
        EXPECT_EQ(SelectedTexts(list->List()), std::vector<wxString>{"Product"});
        ClickShownButton(*list, CPPBusObj::IDC_ADD_SOURCE);
        ClickShownButton(*list, CPPBusObj::IDC_ADD_DEST);
        EXPECT_EQ(BusObjNamesOf(doc), (std::vector<wxString>{"Order", "Inv", "Work", "ObjProduct",
                                                             "ObjProduct1"}));
        CPPTmpBo* tmp = sheet.TmpPage();
        ClickPageTab(sheet, tmp);
        TypeIntoCell(tmp->Grid(), 0, CPPTmpBoGrid::COL_NAME, "Rate");
        TypeIntoCell(tmp->Grid(), 0, CPPTmpBoGrid::COL_TYPE, "float");
        ClickShownButton(*tmp, CPPTmpBo::IDC_ADD_TMP);
        EXPECT_EQ(Asked().back(),
                  "Temporary business object \"ObjTemporary\" has been added to map.");
        EXPECT_EQ(ShownLabel(sheet, wxID_CANCEL), "Done");
        ClickShownButton(sheet, wxID_CANCEL);
        done = true;
    });
    Choose("Edit/Add Business Object...");
    EXPECT_TRUE(done);
    EXPECT_EQ(BusObjNamesOf(doc).back(), "ObjTemporary");

    struct Case { int button; const char* label; std::vector<wxString> attrs; };
    for (const Case& c : {Case{wxID_CANCEL, "Cancel", {"Net", "Reference"}},
                          Case{wxID_OK, "OK", {"Net", "Reference", "Rate"}}}) {
        SCOPED_TRACE(c.label);
        OnNextModal([&](wxDialog& d) {
            auto& sheet = dynamic_cast<CPSAddBusObj&>(d);
            EXPECT_EQ(sheet.GetTitle(), "Edit Business Object");
            TypeIntoCell(sheet.TmpPage()->Grid(), 2, CPPTmpBoGrid::COL_NAME, "Rate");
            TypeIntoCell(sheet.TmpPage()->Grid(), 2, CPPTmpBoGrid::COL_TYPE, "int");
            EXPECT_EQ(ShownLabel(sheet, c.button), c.label);
            ClickShownButton(sheet, c.button);
        });
        auto* work = dynamic_cast<CBusObjTmp*>(doc->Indexes().FindBusObj("Work"));
        ASSERT_NE(work, nullptr);
        doc->EditTmpBusObj(work);
        std::vector<wxString> attrs;
        for (const CTmpAttr& attr : work->m_attrs)
            attrs.push_back(attr.m_strName);
        EXPECT_EQ(attrs, c.attrs);
    }
}

// Map Properties: "&Expression Builder..." and "Expression Builder..." put what the builder made
// into the file and the local declaration block (nothing when it is cancelled), "Change..." opens
// the type picker, and OK keeps the sheet's changes while Cancel drops them.
TEST_F(CWaysOutTest, TheMapPropertiesButtonsOpenTheirDialogsAndItsWaysOutClose) {
    OpenMap("SalesOrderToInvoice");
    const CMapProperties before = doc->m_mapProps;
    struct Case { int button; const char* label; bool kept; };
    for (const Case& c : {Case{wxID_CANCEL, "Cancel", false}, Case{wxID_OK, "OK", true}}) {
        SCOPED_TRACE(c.label);
        std::vector<wxString> opened;
        OnNextModal([&](wxDialog& d) {
            auto& sheet = dynamic_cast<CPSMapProperties&>(d);
            WaitUntilOnDisplay(sheet);
            CPPGeneralProp* general = sheet.General();
            // Each builder: its code, then how it is left.
            struct Builder { int button; const char* code; int end; };
            for (const Builder& b :
                 {Builder{CPPGeneralProp::IDC_FILE_EXPRESSION, "int fileLevel;", wxID_OK},
                  Builder{CPPGeneralProp::IDC_LOCAL_EXPRESSION, "int dropped;", wxID_CANCEL}}) {
                OnNextModal([&](wxDialog& builder) {
                    opened.push_back(builder.GetTitle());
                    dynamic_cast<CDlgExpBuilder&>(builder).InsertText(b.code, false);
                    ClickShownButton(builder, b.end);
                });
                ClickShownButton(*general, b.button);
            }
            CPPBusObjProp* busObjs = sheet.BusObjs();
            ASSERT_NE(busObjs, nullptr);
            ClickPageTab(sheet, busObjs);
            ClickListRow(busObjs->List(), "Inv");
            OnNextModal([&](wxDialog& picker) {
                opened.push_back(picker.GetTitle());
                ClickShownButton(picker, wxID_CANCEL);
            });
            ClickShownButton(*busObjs, CPPBusObjProp::IDC_CHANGE);
            EXPECT_EQ(busObjs->DefinitionEdit()->GetValue(), "Invoice");
            EXPECT_EQ(ShownLabel(sheet, c.button), c.label);
            ClickShownButton(sheet, c.button);
        });
        Choose("Edit/Map Properties...");
        EXPECT_EQ(opened, (std::vector<wxString>{"Expression Builder", "Expression Builder",
                                                 "Select new business object type"}));
        EXPECT_EQ(doc->m_mapProps.m_strFileDeclaration,
                  c.kept ? "int fileLevel;" + before.m_strFileDeclaration
                         : before.m_strFileDeclaration);
        EXPECT_EQ(doc->m_mapProps.m_strLocalDeclaration, before.m_strLocalDeclaration);
    }
}

// The Compile All Maps dialog: OK, once its question is answered Yes, and Cancel.
TEST_F(CWaysOutTest, TheCompileAllDialogEndsAsItsButtonsSay) {
    const wxArrayString maps = wxSplit("CustomerAddressLabel,SalesOrderToInvoice", ',');
    struct Case { int button; const char* label; int result; };
    for (const Case& c : {Case{wxID_OK, "OK", wxID_OK}, Case{wxID_CANCEL, "Cancel", wxID_CANCEL}}) {
        SCOPED_TRACE(c.label);
        std::vector<int> compile{1, 1}, convert{0, 0};
        messages->answers = {wxYES};
        OnNextModal([&](wxDialog& dlg) {
            EXPECT_EQ(ShownLabel(dlg, c.button), c.label);
            ClickShownButton(dlg, c.button);
        });
        EXPECT_EQ(CKorvathShell::Get()->RunCompileAllDialog(maps, compile, convert,
                                                            app->GetMainFrame()),
                  c.result);
    }
}
