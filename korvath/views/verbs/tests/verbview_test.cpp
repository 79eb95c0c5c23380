// The verb view on a real window over the demo map SalesOrderToInvoice: its rows, expanding them
// from the server's definitions, the Verb cell's drop-down and the choices applied through the
// tree combo's messages, typed settings, Delete, and the verb code kept when the map is saved.
#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <guitestsupport.h>
#include <repository.h>
#include <testsupport.h>

#include "demomapviewtest.h"
#include "korvathcmds.h"
#include "korvathstrings.h"
#include "treecombo.h"
#include "treecomboctrl.h"
#include "verbview.h"
#include "viewmenus.h"
#include "waitpainted.h"
#include "zmgridviewplus.h"

using namespace vostrel::test;

namespace {

class VerbView : public CDemoMapViewTest<CVerbView> {
protected:
    // The rows as "label|column 1|column 2", "+" after an expandable row.
    Lines Rows() {
        Lines out;
        for (int row = 1; row <= m_grid->GetRowCount(); ++row)
            out.push_back(m_grid->GetRowLabel(row) + "|" + m_grid->GetCellText(row, 1) + "|" +
                          m_grid->GetCellText(row, 2) + (m_grid->IsExpandable(row) ? "+" : ""));
        return out;
    }
    int Row(const wxString& path) { return m_grid->FindRowByPath(path); }
    // Sends a tree-combo message for the Verb cell of a row to the grid.
    void Send(wxEventType type, const wxString& path, const wxTreeItemId& item = wxTreeItemId()) {
        CTreeComboEvent event(type, Row(path), CVerbView::COL_VERB, m_tree, item);
        event.SetEventObject(m_grid);
        m_grid->GetEventHandler()->ProcessEvent(event);
    }
    // The drop-down's top level for a row, filled anew.
    void Fill(const wxString& path) {
        m_tree->DeleteAllItems();
        Send(WM_TREECOMBO_FILL, path);
    }
    // The children of a tree item as "text", "-" after one that cannot be chosen, and for a
    // business object " [type path]".
    Lines Items(const wxTreeItemId& parent) {
        Lines out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = m_tree->GetFirstChild(parent, cookie); item.IsOk();
             item = m_tree->GetNextChild(parent, cookie)) {
            wxString line = m_tree->GetItemText(item);
            if (m_tree->GetItemNumber(item) == CVerbView::ITEM_GET_FROM)
                line += " [" + m_tree->GetItemColumnText(item, 1) + " " +
                        m_tree->GetItemColumnText(item, 2) + "]";
            out.push_back(line + (m_tree->IsSelectable(item) ? "" : "-"));
        }
        return out;
    }
    // The item below `parent` whose text is `text`.
    wxTreeItemId Item(const wxTreeItemId& parent, const wxString& text) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = m_tree->GetFirstChild(parent, cookie); item.IsOk();
             item = m_tree->GetNextChild(parent, cookie))
            if (m_tree->GetItemText(item) == text)
                return item;
        return wxTreeItemId();
    }
    wxTreeItemId GetFromItem() {
        return Item(m_tree->GetTopParent(), "Get from business object: (Select from the following)");
    }
    // The verb-code entry of a path as "setting", empty when there is none; `code` its code.
    wxString Entry(const wxString& path, wxString* code = nullptr) {
        int pos = -1;
        auto* dest = dynamic_cast<CBusObjOut*>(m_doc->FindVerbCodeEntry(path, pos));
        if (!dest || pos < 0)
            return wxString();
        if (code)
            *code = dest->m_verbCodes[pos].m_strCode;
        return dest->m_verbCodes[pos].m_strSetting;
    }
    // Sends a command to the view: for its effect alone.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        m_view->ProcessEvent(event);
    }

    void SetUp() override {
        CDemoMapViewTest<CVerbView>::SetUp();
        m_menus.Attach(*m_frame, *m_view);
        m_tree = new CTreeComboCtrl(m_frame, wxID_ANY);
        m_tree->Hide();
    }

    // Edits the Verb cell of grid row `row` (from 0) to `text` in its text editor.
    void TypeSetting(int row, const wxString& text) {
        m_grid->SetGridCursor(row, 1);
        ASSERT_TRUE(m_grid->CanEnableCellControl());
        m_grid->EnableCellEditControl();
        wxGridCellEditorPtr editor(m_grid->GetCellEditor(row, 1));
        auto* entry = dynamic_cast<wxTextEntry*>(editor->GetWindow());
        ASSERT_TRUE(entry);
        entry->SetValue(text);
        m_grid->DisableCellEditControl();
    }

    CTreeComboCtrl* m_tree = nullptr;
    CViewMenus m_menus;
};

const char* const GetFrom = "Get from business object: (Select from the following)";
const char* const Separator = "---------------------------------";

}  // namespace

TEST_F(VerbView, RowsExpandAndCollapseWithTheDefinitions) {
    EXPECT_EQ(Rows(), (Lines{"Inv|Invoice (Inv)|Same as Order+"}));
    EXPECT_EQ(m_grid->GetCellControl(1, 2), CTreeCombo::kIdArrowBitmap);
    m_view->OnButtonClicked(1, 1);
    EXPECT_EQ(Rows(), (Lines{"Inv|Invoice (Inv)|Same as Order+", "Inv.Billed|Billed|+",
                             "Inv.Items|Items|+"}));
    EXPECT_EQ(m_grid->GetCellControl(2, 2), CTreeCombo::kIdNoBitmap);
    EXPECT_TRUE(m_grid->IsMultipleCard(Row("Inv.Items")));
    EXPECT_FALSE(m_grid->IsMultipleCard(Row("Inv.Billed")));
    EXPECT_EQ(m_grid->GetParentRow(Row("Inv.Items")), 1);
    EXPECT_EQ(m_grid->GetRowType(Row("Inv.Billed")), "Customer");
    // Below Billed (a Customer): Contact and Addresses.
    m_view->OnButtonClicked(Row("Inv.Billed"), 1);
    EXPECT_EQ(m_grid->GetRowLabel(Row("Inv.Billed") + 2), "Inv.Billed.Addresses");
    EXPECT_EQ(m_grid->GetRowLevel(Row("Inv.Billed.Addresses")), 2);
    m_view->OnButtonClicked(1, 1);
    EXPECT_EQ(Rows(), (Lines{"Inv|Invoice (Inv)|Same as Order+"}));
    EXPECT_TRUE(Texts().empty());

    // A type the server no longer has: 858, and the row becomes a leaf.
    CRepository repo;
    ASSERT_TRUE(repo.Open("demo"));
    std::vector<CRepoChange> changes;
    ASSERT_TRUE(repo.DeleteDefinition("ContactInfo", changes));
    m_session.IsBusObjOnServer("ContactInfo", true);
    m_view->OnButtonClicked(1, 1);
    m_view->OnButtonClicked(Row("Inv.Billed"), 1);
    const int contact = Row("Inv.Billed.Contact");
    ASSERT_GT(contact, 0);
    m_view->OnButtonClicked(contact, 1);
    EXPECT_EQ(Texts(), Lines{FormatResString(858, "ContactInfo")});
    EXPECT_FALSE(m_grid->IsExpandable(contact));
    m_view->OnButtonClicked(1, 1);

    // The preference drops the instance name; refilling collapses every row.
    m_view->OnButtonClicked(1, 1);
    m_shell.m_prefs.m_bShowBoVarName = false;
    m_doc->RefreshDiagramViews();
    EXPECT_EQ(Rows(), (Lines{"Inv|Invoice|Same as Order+"}));
}

TEST_F(VerbView, TheDropDownOffersVerbsCustomAndTheMapsBusinessObjects) {
    Fill("Inv");
    EXPECT_EQ(Items(m_tree->GetTopParent()),
              (Lines{"Create", "Update", "Retrieve", wxString(Separator) + "-", "Custom...",
                     wxString(Separator) + "-", GetFrom}));
    // The row's own business object is offered but cannot be chosen; Work is temporary.
    EXPECT_EQ(Items(GetFromItem()), (Lines{"SalesOrder (Order) [SalesOrder Order]",
                                           "Invoice (Inv) [Invoice Inv]-"}));
    EXPECT_TRUE(m_tree->IsExpanded(GetFromItem()));

    // A child row: the children of a business object are filled as it opens; the row's own path
    // cannot be chosen.
    m_view->OnButtonClicked(1, 1);
    Fill("Inv.Billed");
    EXPECT_EQ(Items(m_tree->GetTopParent()).front(), "Create");
    EXPECT_EQ(Items(GetFromItem()), (Lines{"SalesOrder (Order) [SalesOrder Order]",
                                           "Invoice (Inv) [Invoice Inv]"}));
    const wxTreeItemId inv = Item(GetFromItem(), "Invoice (Inv)");
    Send(WM_TREECOMBO_FILLCHILDREN, "Inv.Billed", inv);
    EXPECT_EQ(Items(inv), (Lines{"Billed [Customer Inv.Billed]-", "Items [OrderLine Inv.Items]"}));
    const wxTreeItemId items = Item(inv, "Items");
    Send(WM_TREECOMBO_FILLCHILDREN, "Inv.Billed", items);
    EXPECT_EQ(Items(items), (Lines{"Discounts [Discount Inv.Items.Discounts]"}));
    // A business object without business-object attributes has no children to open.
    const wxTreeItemId discounts = Item(items, "Discounts");
    Send(WM_TREECOMBO_FILLCHILDREN, "Inv.Billed", discounts);
    EXPECT_FALSE(m_tree->ItemHasChildren(discounts));

    // Without the server there is nothing to offer.
    m_session.Disconnect();
    Fill("Inv");
    EXPECT_EQ(m_tree->GetChildrenCount(m_tree->GetTopParent()), 0u);
}

TEST_F(VerbView, ChoicesWriteTheSettingAndItsCode) {
    m_view->OnButtonClicked(1, 1);
    struct Case {
        const char* row;
        std::vector<const char*> item;  // the path of texts down the drop-down
        const char* setting;
        std::vector<const char*> code;  // lines the code holds; none for empty code
    };
    for (const Case& c : {
             Case{"Inv", {"Create"}, "Verb = [ Create ]",
                  {"\t\t_zm_VerbSourceValue = \"Create\";", "\t\t_zm_VerbDestBusObj = Inv;",
                   "business object 'Inv' while running map"}},
             Case{"Inv.Billed", {GetFrom, "SalesOrder (Order)", "ShipTo"},
                  "Get From [ Order.ShipTo ]",
                  {"\t\tBusObj _zm_fromBusObj = Order.getBusObj(\"ShipTo\");",
                   "\t\t_zm_VerbDestBusObj = Inv.getBusObj(\"Billed\");",
                   "\t\t\t_zm_VerbDestBusObj = new BusObj(\"Customer\");",
                   "\t\t\t\tInv.setWithCreate(\"Billed\", _zm_VerbDestBusObj);"}},
             Case{"Inv.Items", {GetFrom, "SalesOrder (Order)"}, "Get From [ Order ]",
                  {"\t\t_zm_VerbSourceValue = Order.getVerb();",
                   "\t\t_zm_VerbDestBusObj = Inv.getBusObj(\"Items\");"}},
             Case{"Inv.Items", {"Custom..."}, "Custom", {}}}) {
        SCOPED_TRACE(c.row + wxString(" ") + c.setting);
        Fill(c.row);
        wxTreeItemId item = m_tree->GetTopParent();
        for (const char* text : c.item) {
            Send(WM_TREECOMBO_FILLCHILDREN, c.row, item);
            item = Item(item, text);
            ASSERT_TRUE(item.IsOk()) << text;
        }
        m_tree->SelectItem(item);
        m_doc->Modify(false);
        Send(WM_TREECOMBO_SELECTED, c.row);
        wxString code;
        EXPECT_EQ(Entry(c.row, &code), c.setting);
        EXPECT_EQ(m_grid->GetCellText(Row(c.row), 2), c.setting);
        EXPECT_EQ(m_grid->GetCellControl(Row(c.row), 2), CTreeCombo::kIdArrowBitmap);
        EXPECT_EQ(code.empty(), c.code.empty());
        for (const char* line : c.code)
            EXPECT_TRUE(code.Contains(line)) << line;
        EXPECT_EQ(Hints(), Lines{wxString("11 2 ") + c.row});
        EXPECT_TRUE(m_doc->IsModified());
    }
    // What cannot be chosen stores nothing.
    Fill("Inv");
    m_tree->SelectItem(GetFromItem());
    Send(WM_TREECOMBO_SELECTED, "Inv");
    EXPECT_EQ(Entry("Inv"), "Verb = [ Create ]");
    EXPECT_TRUE(Hints().empty());
}

TEST_F(VerbView, TypedSettingKeepsTheCodeAndDeleteRemovesTheEntry) {
    wxString before, after;
    Entry("Inv", &before);
    TypeSetting(0, "As the order says");
    EXPECT_EQ(Entry("Inv", &after), "As the order says");
    EXPECT_EQ(after, before);
    EXPECT_TRUE(m_doc->IsModified());

    EXPECT_TRUE(m_menus.IsShownEnabled("Edit/Delete Current Selection"));
    m_menus.Choose("Edit/Delete Current Selection");
    EXPECT_EQ(Entry("Inv"), "");
    EXPECT_EQ(m_grid->GetCellText(1, 2), "");
    EXPECT_EQ(m_grid->GetCellControl(1, 2), CTreeCombo::kIdNoBitmap);
    // Delete acts on Verb cells only.
    m_grid->SetGridCursor(0, 0);
    EXPECT_FALSE(m_menus.IsShownEnabled("Edit/Delete Current Selection"));
    EXPECT_FALSE(m_menus.IsShownEnabled("Edit/Cut"));

    // Cut ends the edit and leaves no current cell; it takes nothing away.
    m_grid->SetGridCursor(0, 1);
    m_grid->EnableCellEditControl();
    EXPECT_TRUE(m_menus.IsShownEnabled("Edit/Cut"));
    // Sent, not chosen: the grid takes a current cell again when the closed menu gives it the
    // focus back.
    Command(ID_EDIT_CUT_CMD);
    EXPECT_FALSE(m_grid->IsCellEditControlEnabled());
    EXPECT_EQ(m_grid->GetGridCursorRow(), -1);
    EXPECT_EQ(m_grid->GetGridCursorCol(), -1);
    EXPECT_EQ(m_grid->GetCellText(1, 2), "");
    EXPECT_FALSE(m_menus.IsShownEnabled("Edit/Delete Current Selection"));
}

// Del pressed on a Verb cell removes its setting, as Delete Current Selection does; it opens no
// editor.
TEST_F(VerbView, TheDelKeyOnAVerbCellRemovesTheSetting) {
    TypeSetting(0, "As the order says");
    ASSERT_EQ(Entry("Inv"), "As the order says");

    FocusForTyping(*m_grid->GetGridWindow());
    m_grid->SetGridCursor(0, 1);
    PressKey(WXK_DELETE);
    EXPECT_FALSE(m_grid->IsCellEditControlShown());
    EXPECT_EQ(Entry("Inv"), "");
    EXPECT_EQ(m_grid->GetCellText(1, 2), "");
}

// The main window's keys run their commands from a Verb cell, whether it is being edited or
// not, and no control character reaches the setting or the text being typed.
TEST_F(VerbView, TheFramesKeysRunTheirCommandsFromAVerbCell) {
    // The frame hears the commands first and keeps them from the document: only that they ran
    // matters here.
    struct SRecorder : wxEvtHandler {
        explicit SRecorder(wxFrame& frame) : frame(frame) { frame.PushEventHandler(this); }
        ~SRecorder() override { frame.PopEventHandler(); }
        wxFrame& frame;
        std::vector<int> ran;
    } recorder(*m_frame);
    std::vector<int>& ran = recorder.ran;
    for (int id : {+ID_MAP_SAVE_AS_TO_SERVER, +ID_MAP_SAVE_AS_TO_FILE, +ID_MAP_NEW,
                   +ID_MAP_SAVE_TO_FILE, +ID_MAP_COMPILE}) {
        recorder.Bind(wxEVT_MENU, [&ran, id](wxCommandEvent&) { ran.push_back(id); },
                      CMenuTable::MenuIdOf(id));
        recorder.Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); },
                      CMenuTable::MenuIdOf(id));
    }

    const wxRect cell = m_grid->GetCellRect(1, CVerbView::COL_VERB);
    const wxRect text = m_grid->GetCellControlObject(1, CVerbView::COL_VERB)->GetTextRect(cell);
    Click(*m_grid->GetGridWindow(), text.GetPosition() + wxPoint(text.width / 2, text.height / 2));
    ASSERT_EQ(m_grid->GetGridCursorCol(), CVerbView::COL_VERB - 1);
    struct Case { int key; int modifiers; int command; };
    for (bool editing : {false, true}) {
        for (const Case& c : {Case{'F', wxMOD_CONTROL | wxMOD_ALT, ID_MAP_SAVE_AS_TO_FILE},
                              Case{'S', wxMOD_CONTROL | wxMOD_ALT, ID_MAP_SAVE_AS_TO_SERVER},
                              Case{'N', wxMOD_CONTROL, ID_MAP_NEW},
                              Case{'E', wxMOD_CONTROL, ID_MAP_SAVE_TO_FILE},
                              Case{WXK_F7, wxMOD_CONTROL, ID_MAP_COMPILE}}) {
            SCOPED_TRACE(wxString::Format("key %d modifiers %d %s", c.key, c.modifiers,
                                          editing ? "editing" : "not editing"));
            ran.clear();
            if (editing)
                TypeText("A");
            ASSERT_EQ(m_grid->IsCellEditControlShown(), editing);
            PressKey(c.key, c.modifiers);
            EXPECT_EQ(ran, std::vector<int>{c.command});
            EXPECT_EQ(m_grid->IsCellEditControlShown(), editing);
            if (editing) {
                wxGridCellEditorPtr editor(m_grid->GetCellEditor(0, CVerbView::COL_VERB - 1));
                EXPECT_EQ(editor->GetValue(), "A");
                PressKey(WXK_ESCAPE);
            }
            EXPECT_EQ(Entry("Inv"), "Same as Order");
            EXPECT_EQ(m_grid->GetCellText(1, CVerbView::COL_VERB), "Same as Order");
        }
    }
}

TEST_F(VerbView, DoubleClickOpensTheCodeWindowOfTheRowsPath) {
    m_view->OnButtonClicked(1, 1);
    Send(WM_TREECOMBO_BITMAPCLICK, "Inv.Items");
    ASSERT_TRUE(m_shell.Frame("Inv.Items"));
    EXPECT_EQ(m_shell.Frame("Inv.Items")->m_kind, CCodeFrame::BusObjFrame);
    const wxRect cell = m_grid->CellToRect(0, 1);
    DoubleClick(*m_grid->GetGridWindow(),
                m_grid->CalcScrolledPosition(cell.GetPosition() + cell.GetSize() / 2));
    EXPECT_TRUE(m_shell.Frame("Inv"));
}

TEST_F(VerbView, HintsKeepTheRowsInStep) {
    wxString name;
    ASSERT_TRUE(m_doc->AddBusObj("Address", 2, name, false));
    m_doc->NotifyViews(NOTIFY_BUSOBJ, HINT_ADDED, name);
    EXPECT_EQ(Rows(), (Lines{"Inv|Invoice (Inv)|Same as Order+",
                             name + "|Address (" + name + ")|+"}));
    ASSERT_TRUE(m_doc->SetVerbCodeEntry(name, "Create"));
    m_doc->NotifyViews(NOTIFY_VERBCODE, HINT_CHANGED, name);
    EXPECT_EQ(m_grid->GetCellText(2, 2), "Create");
    ASSERT_TRUE(m_doc->DeleteBusObjByName("Inv", false));
    m_doc->NotifyViews(NOTIFY_BUSOBJ, HINT_REMOVED, "Inv");
    EXPECT_EQ(Rows(), (Lines{name + "|Address (" + name + ")|Create+"}));
    m_doc->UpdateViews(nullptr, HINT_MAP_CLOSING);
    EXPECT_EQ(m_grid->GetRowCount(), 0);
}

TEST_F(VerbView, SavingTheMapKeepsTheVerbCode) {
    m_view->OnButtonClicked(1, 1);
    Fill("Inv.Billed");
    m_tree->SelectItem(Item(m_tree->GetTopParent(), "Update"));
    Send(WM_TREECOMBO_SELECTED, "Inv.Billed");
    wxString code;
    ASSERT_EQ(Entry("Inv.Billed", &code), "Verb = [ Update ]");

    TempDir dir;
    const wxString path = dir.File("verbs.zmm");
    ASSERT_TRUE(m_doc->SaveMapToFile(path));
    m_doc->CloseMap(false);
    ASSERT_TRUE(m_doc->OpenMapFromFile(path));
    wxString reread;
    EXPECT_EQ(Entry("Inv.Billed", &reread), "Verb = [ Update ]");
    EXPECT_EQ(reread, code);
    EXPECT_EQ(Entry("Inv"), "Same as Order");
    EXPECT_EQ(Rows(), (Lines{"Inv|Invoice (Inv)|Same as Order+"}));
}

TEST_F(VerbView, WhatCannotBeAppliedStoresNothing) {
    struct Case { int data; const char* text; const char* path; bool applied; };
    for (const Case& c : {Case{0, "Create", "Inv", false},
                          Case{CVerbView::ITEM_VERB, "", "Inv", false},
                          Case{CVerbView::ITEM_VERB, "Create", "", false},
                          Case{CVerbView::ITEM_VERB, "Create", "Inv.Nowhere", false},
                          Case{CVerbView::ITEM_VERB, "Cre\"ate", "Inv", false},
                          Case{CVerbView::ITEM_GET_FROM, "Order.Ship\\To", "Inv", false},
                          Case{CVerbView::ITEM_GET_FROM, "Order\nx", "Inv", false},
                          Case{CVerbView::ITEM_CUSTOM, "Custom...", "Work", false},
                          Case{CVerbView::ITEM_SEPARATOR, "---", "Inv", false},
                          Case{CVerbView::ITEM_VERB, "Update", "Inv", true}}) {
        EXPECT_EQ(CVerbView::ApplyVerbSetting(m_doc.doc(), c.data, c.text, c.path), c.applied)
            << c.text << " " << c.path;
        EXPECT_EQ(Entry("Inv"), c.applied ? "Verb = [ Update ]" : "Same as Order") << c.text;
    }
}

// The row menu of a right click on an expandable row: Expand while collapsed, Collapse while
// expanded, each greyed when it has nothing to do, and the chosen one acts on the row.
TEST_F(VerbView, TheRowMenuExpandsAndCollapses) {
    struct Case { const char* path; const char* choose; bool expandedAfter; Lines shown; };
    for (const Case& c : {Case{"Inv", "Expand", true, {"Expand", "Collapse(off)"}},
                          Case{"Inv", "Collapse", false, {"Expand(off)", "Collapse"}},
                          Case{"Inv", "Expand", true, {"Expand", "Collapse(off)"}},
                          Case{"Inv.Billed", "Expand", true, {"Expand", "Collapse(off)"}}}) {
        SCOPED_TRACE(wxString(c.path) + " " + c.choose);
        const int row = Row(c.path);
        ASSERT_GT(row, 0);
        const wxRect cell = m_grid->GetCellRect(row, 1);
        const wxPoint at = cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2);
        wxWindow& window = *m_grid->GetGridWindow();
        WaitUntilPainted(window);
        Lines shown;
        // Two right clicks at one place in quick succession are a double click, which opens no
        // menu: the menu is read and then chosen from at points apart.
        for (const SShownItem& item : ReadContextMenu(window, at - wxPoint(15, 0)))
            shown.push_back(item.label + (item.enabled ? "" : "(off)"));
        EXPECT_EQ(shown, c.shown);
        ChooseContextMenuItem(window, at + wxPoint(15, 0), c.choose);
        EXPECT_EQ(m_grid->IsExpanded(Row(c.path)), c.expandedAfter);
    }
}
