// The business-object sheet on a real window over the demo repository's maps, reached through the
// Add Business Object command and the document's edit of a temporary business object: adding
// server definitions as sources and destinations, building temporary objects in the attribute
// grid, and editing one with the rules that use its attributes.
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "dialogtest.h"
#include "diagbusobjwnd.h"
#include "diagview.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathstrings.h"
#include "listfindlink.h"
#include "mainframe.h"
#include "mapdialogs.h"
#include "ppbusobj.h"
#include "pptmpbo.h"
#include "pptmpbogrid.h"
#include "psaddbusobj.h"
#include "shellsession.h"

using vostrel::test::OnNextModal;
using vostrel::test::PumpEvents;
using vostrel::test::WaitUntil;

namespace {

// Turns the map's objects, rules and grid rows into strings, so a failed comparison prints
// readable text, and drives the real sheet. The Run helpers register a callback for the next modal
// dialog before they start the command that opens it, because that command does not return until
// the sheet has ended.
class CBusObjSheetTest : public CDialogTest {
protected:
    // "Kind:Name:Type" of each business object, in the document's order.
    std::vector<wxString> BusObjs() const {
        std::vector<wxString> objs;
        for (const auto& obj : doc->m_busObjs) {
            // The class decides the kind, and an object that is neither CBusObjIn nor CBusObjOut
            // is listed as "Tmp".
            const char* kind = dynamic_cast<CBusObjIn*>(obj.get())    ? "In"
                               : dynamic_cast<CBusObjOut*>(obj.get()) ? "Out"
                                                                       : "Tmp";
            objs.push_back(wxString(kind) + ":" + obj->m_strVarName + ":" + obj->m_strBOType);
        }
        return objs;
    }
    CBusObjTmp* TmpObj(const wxString& name) const {
        // Null both for an unknown name and for an object of another kind, so one check covers
        // both.
        return dynamic_cast<CBusObjTmp*>(doc->Indexes().FindBusObj(name));
    }
    std::vector<wxString> RulePaths() const {
        std::vector<wxString> paths;
        // Keeps the document's rule order, so comparing two of these lists also notices rules that
        // were moved.
        for (const auto& rule : doc->m_operations)
            paths.push_back(rule->m_dest.m_strPath);
        return paths;
    }
    bool ShownInDiagram(const wxString& name) const {
        CDiagView* view = app->GetMainFrame()->GetDiagView();
        return view && view->FindBusObjWnd(name);
    }
    // Runs the Add Business Object command with `act` on its sheet.
    void RunAddSheet(std::function<void(CPSAddBusObj&)> act) {
        // Shows that the callback ran. Without it a command that opened no dialog would skip the
        // expectations in `act` and the test would still pass.
        bool ran = false;
        OnNextModal([&](wxDialog& d) {
            // A cast to a reference throws when some other dialog comes up, so `act` cannot run on
            // the wrong one.
            act(dynamic_cast<CPSAddBusObj&>(d));
            ran = true;
            // Ends the sheet on behalf of `act`. A failed ASSERT inside `act` leaves just that
            // function, so this line is still reached and the modal loop does not hang.
            d.EndModal(wxID_CANCEL);
        });
        Choose("Edit/Add Business Object...");
        EXPECT_TRUE(ran);
    }
    // Runs the edit of the temporary object `name` with `act` on its sheet; `act` ends it.
    void RunEditSheet(const wxString& name, std::function<void(CPSAddBusObj&)> act) {
        // Unlike RunAddSheet, this helper does not end the sheet: the tests click OK themselves,
        // because the writing of the attributes is what they check.
        bool ran = false;
        OnNextModal([&](wxDialog& d) {
            ran = true;
            act(dynamic_cast<CPSAddBusObj&>(d));
        });
        doc->EditTmpBusObj(TmpObj(name));
        EXPECT_TRUE(ran);
    }
    static void SelectRows(wxListCtrl* list, std::initializer_list<const char*> texts) {
        for (const char* text : texts) {
            // A start of -1 searches from the first row, and the whole text has to match, so
            // "Customer" does not stop at a longer name.
            const long row = list->FindItem(-1, text);
            ASSERT_GE(row, 0) << text;
            // Adds the row to the selection and leaves rows selected earlier as they are; the
            // tests below count on that.
            list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
    }
    static std::vector<wxString> SelectedRows(wxListCtrl* list) {
        std::vector<wxString> rows;
        // Walks the list from top to bottom, so the result is in row order, whatever order the
        // rows were selected in.
        for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
             row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            rows.push_back(list->GetItemText(row));
        return rows;
    }
    // Types `text` into the cell's editor and ends the edit, as Enter does.
    static void EditCell(wxGrid* grid, int row, int col, const wxString& text) {
        // The grid opens the editor on its cursor cell, so the cursor has to be moved first.
        grid->SetGridCursor(row, col);
        grid->EnableCellEditControl();
        ASSERT_TRUE(grid->IsCellEditControlEnabled());
        wxGridCellEditor* editor = grid->GetCellEditor(row, col);
        auto* entry = dynamic_cast<wxTextEntry*>(editor->GetControl());
        // GetCellEditor hands out a counted reference that the caller must give back. The control
        // stays usable afterwards because the grid holds its own reference.
        editor->DecRef();
        ASSERT_NE(entry, nullptr);
        entry->SetValue(text);
        // Closing the editor is what passes the text to the grid, so a refusal and its message
        // come out of this call.
        grid->DisableCellEditControl();
    }
    // The grid's rows as "name:type", the trailing row left out.
    static std::vector<wxString> GridRows(CPPTmpBoGrid* grid) {
        std::vector<wxString> rows;
        for (const CTmpAttrRow& row : grid->GetRows())
            rows.push_back(row.m_strName + ":" + row.m_strType);
        return rows;
    }
    static std::vector<wxString> Attrs(const CBusObjTmp* tmp) {
        std::vector<wxString> attrs;
        // The id goes into the text too, so the tests can see when attributes are numbered anew.
        for (const CTmpAttr& attr : tmp->m_attrs)
            attrs.push_back(wxString::Format("%d:%s:%s", attr.m_nId, attr.m_strName,
                                             attr.m_strType));
        return attrs;
    }
    // Shows the page of the book as a click on its tab does.
    static void ShowPage(CPSAddBusObj& sheet, wxWindow* page) {
        wxBookCtrlBase* book = sheet.GetBookCtrl();
        // SetSelection sends the page events, unlike ChangeSelection, so the page being left is
        // asked and the new one is activated.
        book->SetSelection(book->FindPage(page));
    }
};

}  // namespace

// Clicks both add buttons with the same three definitions selected. Customer is in the map from
// the start, while Invoice and Product get there through the first click, so the second click has
// to ask about all three.
TEST_F(CBusObjSheetTest, AddsTheSelectedDefinitionsAsSourcesAndDestinations) {
    OpenMap("CustomerAddressLabel");
    // Taken before the sheet runs, so the test expects the additions at the end of whatever the
    // map holds already.
    const std::vector<wxString> before = BusObjs();
    // Cleared so that the check at the end sees a change made by the sheet and not one left from
    // opening the map.
    doc->SetModifiedFlag(false);
    // Customer is in the map already: the first question is cancelled, the second accepted.
    messages->answers = {wxCANCEL, wxOK};
    RunAddSheet([&](CPSAddBusObj& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Add business object");
        EXPECT_FALSE(sheet.FindWindow(wxID_OK)->IsShown());
        EXPECT_EQ(dynamic_cast<wxButton*>(sheet.FindWindow(wxID_CANCEL))->GetLabel(), "&Done");
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageCount(), 2u);
        CPPBusObj* page = sheet.BusObjPage();
        ASSERT_NE(page, nullptr);
        wxListCtrl* list = page->List();
        wxArrayString names;
        // The list is compared with the names the session itself returns, so the test does not
        // depend on how many definitions the repository has.
        ASSERT_TRUE(shellsession::GetBusObjNames(names, false));
        ASSERT_EQ(list->GetItemCount(), static_cast<int>(names.size()));
        for (int row = 0; row < list->GetItemCount(); ++row)
            EXPECT_EQ(list->GetItemText(row), names[row]);

        // The find box leaves the hit as the only selected row.
        SelectRows(list, {"Address", "Customer"});
        // Part of a name in lower case is enough to find "Invoice", and the two rows selected
        // before are dropped.
        page->FindBox()->Edit()->SetValue("inv");
        EXPECT_EQ(SelectedRows(list), std::vector<wxString>{"Invoice"});

        SelectRows(list, {"Product", "Customer"});
        // Invoice is still selected from the search, so three definitions are added. The question
        // about Customer is answered with cancel, which skips that one and still adds the other
        // two.
        ClickButton(page, CPPBusObj::IDC_ADD_SOURCE);
        // The selection stays for the next button.
        EXPECT_EQ(SelectedRows(list), (std::vector<wxString>{"Customer", "Invoice", "Product"}));
        ClickButton(page, CPPBusObj::IDC_ADD_DEST);
    });
    // The sources take ObjInvoice and ObjProduct, so the destinations of the same types become
    // ObjInvoice1 and ObjProduct1. ObjCustomer is still free because its source was refused.
    std::vector<wxString> expected = before;
    for (const char* added : {"In:ObjInvoice:Invoice", "In:ObjProduct:Product",
                              "Out:ObjCustomer:Customer", "Out:ObjInvoice1:Invoice",
                              "Out:ObjProduct1:Product"})
        expected.push_back(added);
    EXPECT_EQ(BusObjs(), expected);
    // Four questions: one from the source button, about Customer, and three from the destination
    // button, by which time Invoice and Product are in the map as well.
    EXPECT_EQ(Asked(), (std::vector<wxString>(
                           {FormatResString(756, "Customer"), FormatResString(756, "Customer"),
                            FormatResString(756, "Invoice"), FormatResString(756, "Product")})));
    EXPECT_TRUE(doc->IsModified());
    for (const char* name : {"ObjInvoice", "ObjCustomer", "ObjProduct1"})
        EXPECT_TRUE(ShownInDiagram(name)) << name;
}

TEST_F(CBusObjSheetTest, WithoutTheServerOnlyTheTemporaryPageIsThere) {
    OpenMap("CustomerAddressLabel");
    // Has to come before the sheet is made, because its constructor looks at the connection once
    // to decide on the list page.
    shellsession::Disconnect();
    RunAddSheet([&](CPSAddBusObj& sheet) {
        EXPECT_EQ(sheet.BusObjPage(), nullptr);
        // An ASSERT, because the next line reads page 0.
        ASSERT_EQ(sheet.GetBookCtrl()->GetPageCount(), 1u);
        EXPECT_EQ(sheet.GetBookCtrl()->GetPage(0), sheet.TmpPage());
    });
}

// Follows the add page through three clicks of its button: an object with attributes, an empty one
// that is declined, and the same one accepted. Saving and opening the map again then shows that
// both objects were kept.
TEST_F(CBusObjSheetTest, BuildsTemporaryObjectsUnderFreeNames) {
    OpenMap("CustomerAddressLabel");
    RunAddSheet([&](CPSAddBusObj& sheet) {
        CPPTmpBo* page = sheet.TmpPage();
        ShowPage(sheet, page);
        CPPTmpBoGrid* grid = page->Grid();
        EXPECT_EQ(page->NameEdit()->GetValue(), "ObjTemporary");
        EXPECT_EQ(grid->GetNumberRows(), 1) << "the trailing row alone";

        // Each first change of the trailing row adds another; a typed type is completed.
        EditCell(grid, 0, CPPTmpBoGrid::COL_NAME, "Net");
        // Part of a type name is enough: "flo" is stored as "float", as the row list below shows.
        EditCell(grid, 0, CPPTmpBoGrid::COL_TYPE, "flo");
        // This row gets its type before its name, to show that a change in either column turns the
        // trailing row into a real one.
        EditCell(grid, 1, CPPTmpBoGrid::COL_TYPE, "String");
        EditCell(grid, 1, CPPTmpBoGrid::COL_NAME, "Reference");
        // Two filled rows and the trailing one. Labels count from 1, so index 1 reads "2", and the
        // trailing row is marked "*".
        EXPECT_EQ(grid->GetNumberRows(), 3);
        EXPECT_EQ(grid->GetRowLabelValue(1), "2");
        EXPECT_EQ(grid->GetRowLabelValue(2), "*");
        EXPECT_EQ(GridRows(grid), (std::vector<wxString>{"Net:float", "Reference:String"}));

        ClickButton(page, CPPTmpBo::IDC_ADD_TMP);
        EXPECT_EQ(Asked().back(), "Temporary business object \"ObjTemporary\" has been added to "
                                  "map.");
        // The page starts over with the next free name.
        EXPECT_EQ(page->NameEdit()->GetValue(), "ObjTemporary1");
        EXPECT_EQ(grid->GetNumberRows(), 1);

        // An object without attributes is added only after question 765.
        messages->answers = {wxNO};
        ClickButton(page, CPPTmpBo::IDC_ADD_TMP);
        EXPECT_EQ(Asked().back(), "Temporary business object \"ObjTemporary1\" contains no "
                                  "attributes.  Continue adding it to map?");
        // Declining leaves the map without the object, and the second try below still uses the
        // name ObjTemporary1.
        EXPECT_EQ(TmpObj("ObjTemporary1"), nullptr);
        messages->answers = {wxYES};
        ClickButton(page, CPPTmpBo::IDC_ADD_TMP);
        EXPECT_NE(TmpObj("ObjTemporary1"), nullptr);
        EXPECT_EQ(page->NameEdit()->GetValue(), "ObjTemporary2");
    });
    CBusObjTmp* tmp = TmpObj("ObjTemporary");
    ASSERT_NE(tmp, nullptr);
    // Ids follow the row order from 0, so Net gets 0 and Reference gets 1.
    EXPECT_EQ(Attrs(tmp), (std::vector<wxString>{"0:Net:float", "1:Reference:String"}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(ShownInDiagram("ObjTemporary"));
    EXPECT_TRUE(ShownInDiagram("ObjTemporary1"));

    // The objects are in the map the server keeps.
    ASSERT_TRUE(doc->SaveMapToServer(false));
    // Closing the map first makes the next OpenMap load the saved copy, so the checks do not read
    // the objects still in memory.
    ASSERT_TRUE(doc->CloseMap(false));
    OpenMap("CustomerAddressLabel");
    // Looked up again, because the pointer from before belonged to the map that was closed.
    tmp = TmpObj("ObjTemporary");
    ASSERT_NE(tmp, nullptr);
    EXPECT_EQ(Attrs(tmp), (std::vector<wxString>{"0:Net:float", "1:Reference:String"}));
    ASSERT_NE(TmpObj("ObjTemporary1"), nullptr);
    EXPECT_TRUE(TmpObj("ObjTemporary1")->m_attrs.empty());
}

// Types unusable names and types into the trailing row under a finished one. Each has to give one
// message, reopen the cell with the refused text and leave the rows as they were.
TEST_F(CBusObjSheetTest, RefusedCellsStayInEditing) {
    OpenMap("CustomerAddressLabel");
    RunAddSheet([&](CPSAddBusObj& sheet) {
        CPPTmpBo* page = sheet.TmpPage();
        ShowPage(sheet, page);
        CPPTmpBoGrid* grid = page->Grid();
        // Row 0 is filled first, so that the first case below has a name to collide with.
        EditCell(grid, 0, CPPTmpBoGrid::COL_NAME, "Name");
        EditCell(grid, 0, CPPTmpBoGrid::COL_TYPE, "String");

        struct Case { int col; wxString text; wxString message; };
        // "NAME" collides with "Name", so names are compared without regard to case. The other
        // names fail on a space, a dot, a letter outside ASCII and a length of 300 where 64 is the
        // limit.
        const Case cases[] = {
            {CPPTmpBoGrid::COL_NAME, "NAME",
             "Attribute name \"NAME\" already exists in this business object. Change is not "
             "allowed. "},
            {CPPTmpBoGrid::COL_NAME, "net amount", "\"net amount\" cannot name an attribute"},
            {CPPTmpBoGrid::COL_NAME, "Work.Net", "\"Work.Net\" cannot name an attribute"},
            {CPPTmpBoGrid::COL_NAME, wxString::FromUTF8("Pr\xc3\xa4mie"), "cannot name an "},
            {CPPTmpBoGrid::COL_NAME, wxString(300, 'n'), "longer than 64 characters"},
            {CPPTmpBoGrid::COL_TYPE, "Double", "Attribute type \"Double\" is not known"},
        };
        for (const Case& c : cases) {
            // Counted anew for each case, so that one message and no more is expected from each
            // refusal.
            const size_t asked = Asked().size();
            EditCell(grid, 1, c.col, c.text);
            ASSERT_EQ(Asked().size(), asked + 1) << c.text;
            EXPECT_NE(Asked().back().Find(c.message), wxNOT_FOUND) << Asked().back();
            // The cell is edited again with the refused text; nothing reached the row.
            WaitUntil([&] { return grid->IsCellEditControlEnabled(); });
            // The cursor has to be back on the refused cell, since the editor opens on the cursor
            // cell.
            EXPECT_EQ(grid->GetGridCursorRow(), 1);
            EXPECT_EQ(grid->GetGridCursorCol(), c.col);
            wxGridCellEditor* editor = grid->GetCellEditor(1, c.col);
            EXPECT_EQ(dynamic_cast<wxTextEntry*>(editor->GetControl())->GetValue(), c.text);
            editor->DecRef();
            // Leaving it unchanged keeps the row as it was, without the message again.
            grid->DisableCellEditControl();
            EXPECT_EQ(Asked().size(), asked + 1) << c.text;
            // Row 0 and the trailing row: a refused first change does not add another trailing
            // row.
            EXPECT_EQ(grid->GetNumberRows(), 2) << c.text;
            EXPECT_EQ(GridRows(grid), std::vector<wxString>{"Name:String"}) << c.text;
        }
    });
}

// Fills one row without a name, one without a type and one complete row, then adds the object
// twice: first declining to remove the faulty rows, then agreeing.
TEST_F(CBusObjSheetTest, RowsWithoutNameOrTypeAreRemovedOrKeepThePage) {
    OpenMap("CustomerAddressLabel");
    const size_t objects = doc->m_busObjs.GetCount();
    RunAddSheet([&](CPSAddBusObj& sheet) {
        CPPTmpBo* page = sheet.TmpPage();
        ShowPage(sheet, page);
        CPPTmpBoGrid* grid = page->Grid();
        // Each of these first changes appends a new trailing row, which is why the next call can
        // use the next index.
        EditCell(grid, 0, CPPTmpBoGrid::COL_TYPE, "int");   // no name
        EditCell(grid, 1, CPPTmpBoGrid::COL_NAME, "Count");  // no type
        EditCell(grid, 2, CPPTmpBoGrid::COL_NAME, "Total");
        EditCell(grid, 2, CPPTmpBoGrid::COL_TYPE, "float");

        // Cancel keeps both rows and adds nothing.
        messages->answers = {wxCANCEL, wxCANCEL};
        ClickButton(page, CPPTmpBo::IDC_ADD_TMP);
        const std::vector<wxString> asked = Asked();
        // An ASSERT, because the index size() - 2 below would wrap around on a shorter list.
        ASSERT_GE(asked.size(), 2u);
        EXPECT_EQ(asked[asked.size() - 2],
                  "Row 1: Attribute's name cannot be empty. Remove attribute?");
        EXPECT_EQ(asked.back(), "Row 2: Attribute's type cannot be empty. Remove attribute?");
        // Cancelling the first question does not stop the check, as row 2 was asked about too, and
        // all three rows are still there.
        EXPECT_EQ(GridRows(grid).size(), 3u);
        EXPECT_EQ(static_cast<size_t>(doc->m_busObjs.GetCount()), objects);

        // OK removes each: the row that took the first one's place is asked about as row 1.
        messages->answers = {wxOK, wxOK};
        ClickButton(page, CPPTmpBo::IDC_ADD_TMP);
        // The last message reports the added object, so the two questions stand third and second
        // from the end.
        EXPECT_EQ(Asked()[Asked().size() - 3],
                  "Row 1: Attribute's name cannot be empty. Remove attribute?");
        EXPECT_EQ(Asked()[Asked().size() - 2],
                  "Row 1: Attribute's type cannot be empty. Remove attribute?");
    });
    CBusObjTmp* tmp = TmpObj("ObjTemporary");
    ASSERT_NE(tmp, nullptr);
    // Only the complete row is left, and its id is 0 although it was typed as the third row.
    EXPECT_EQ(Attrs(tmp), std::vector<wxString>{"0:Total:float"});
}

// Opens the edit sheet three times on the same object, each time starting from what the OK before
// it wrote: without a change, with a row deleted, and with an unfinished row.
TEST_F(CBusObjSheetTest, EditingWritesTheAttributesOnEveryOk) {
    OpenMap("SalesOrderToInvoice");
    doc->SetModifiedFlag(false);
    // Untouched: nothing is asked, the attributes are written in their row order.
    RunEditSheet("Work", [&](CPSAddBusObj& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Edit Business Object");
        EXPECT_EQ(sheet.BusObjPage(), nullptr);
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageCount(), 1u);
        EXPECT_FALSE(sheet.TmpPage()->FindWindow(CPPTmpBo::IDC_ADD_TMP)->IsShown());
        EXPECT_EQ(sheet.TmpPage()->NameEdit()->GetValue(), "Work");
        // The object's own type "Double" is shown and written back as it is, although the grid
        // refuses that word when it is typed into a cell.
        EXPECT_EQ(GridRows(sheet.TmpPage()->Grid()),
                  (std::vector<wxString>{"Net:Double", "Reference:String"}));
        ClickButton(&sheet, wxID_OK);
    });
    EXPECT_TRUE(Asked().empty());
    // The map holds these attributes with the ids 1 and 2, as the rule test below shows, so ids 0
    // and 1 prove that OK wrote them even without a change.
    EXPECT_EQ(Attrs(TmpObj("Work")), (std::vector<wxString>{"0:Net:Double", "1:Reference:String"}));
    EXPECT_TRUE(doc->IsModified());

    // A row deleted from the middle: the rows after it move up.
    RunEditSheet("Work", [&](CPSAddBusObj& sheet) {
        CPPTmpBoGrid* grid = sheet.TmpPage()->Grid();
        // Row 2 is the trailing row after Net and Reference; naming it makes it the third real
        // row.
        EditCell(grid, 2, CPPTmpBoGrid::COL_NAME, "Rate");
        EditCell(grid, 2, CPPTmpBoGrid::COL_TYPE, "float");
        grid->SelectRow(1);
        // Adds row 2 to the selection, yet the command takes away just the first selected row:
        // Reference goes, and Rate moves from row 2 to row 1.
        grid->SelectRow(2, true);
        wxCommandEvent command(wxEVT_MENU, CPPTmpBoGrid::ID_DELETE_ATTRIBUTE);
        grid->ProcessWindowEvent(command);
        EXPECT_EQ(GridRows(grid), (std::vector<wxString>{"Net:Double", "Rate:float"}));
        EXPECT_EQ(grid->GetRowLabelValue(1), "2");
        // The trailing row is never removed.
        grid->ClearSelection();
        // After the deletion rows 0 and 1 hold Net and Rate, so index 2 is the trailing row.
        grid->SelectRow(2);
        grid->ProcessWindowEvent(command);
        EXPECT_EQ(grid->GetNumberRows(), 3);
        ClickButton(&sheet, wxID_OK);
    });
    EXPECT_EQ(Attrs(TmpObj("Work")), (std::vector<wxString>{"0:Net:Double", "1:Rate:float"}));
    // A row without a type keeps the sheet open until it is removed.
    RunEditSheet("Work", [&](CPSAddBusObj& sheet) {
        // Index 2 is the trailing row again, and the message counts from 1, so it speaks of row 3.
        EditCell(sheet.TmpPage()->Grid(), 2, CPPTmpBoGrid::COL_NAME, "Spare");
        messages->answers = {wxCANCEL};
        ClickButton(&sheet, wxID_OK);
        EXPECT_EQ(Asked().back(), "Row 3: Attribute's type cannot be empty. Remove attribute?");
        // Cancelling the question made the page refuse, so Apply returned false and OnOK did not
        // end the modal loop.
        EXPECT_TRUE(sheet.IsModal());
        messages->answers = {wxOK};
        ClickButton(&sheet, wxID_OK);
        EXPECT_FALSE(sheet.IsModal());
    });
    EXPECT_EQ(Attrs(TmpObj("Work")), (std::vector<wxString>{"0:Net:Double", "1:Rate:float"}));
    // The diagram shows the object as written.
    CDiagBusObjWnd* wnd = app->GetMainFrame()->GetDiagView()->FindBusObjWnd("Work");
    ASSERT_NE(wnd, nullptr);
    // Read from the window in the diagram and not from the document, to show that the edit reached
    // the view as well.
    const wxArrayString paths = wnd->GetVisibleRowPaths();
    EXPECT_EQ(std::vector<wxString>(paths.begin(), paths.end()),
              (std::vector<wxString>{"Work.Net", "Work.Rate"}));
}

// Changes an attribute that rules use, in three ways: a new name that is declined, a new type and
// a new name that are accepted. The order matters, because the accepted rename removes the rules
// the other two steps look at.
TEST_F(CBusObjSheetTest, ChangedAttributesOfRulesAskFirst) {
    OpenMap("SalesOrderToInvoice");
    const std::vector<wxString> rules = RulePaths();
    // Both rules must exist beforehand, or the checks for -1 at the end would prove nothing.
    ASSERT_NE(doc->FindOperationIndex("Work.Net"), -1);
    ASSERT_NE(doc->FindOperationIndex("Inv.Amount"), -1);
    // Shared by the declined and the accepted run, so that the answer to the question is the one
    // difference between them.
    auto rename = [&](CPSAddBusObj& sheet) {
        EditCell(sheet.TmpPage()->Grid(), 0, CPPTmpBoGrid::COL_NAME, "Total");
        ClickButton(&sheet, wxID_OK);
    };
    const wxString question = "Changing the attributes of temporary business object may "
                              "invalidate related transformation rules. To continue with the "
                              "change, fix any invalid transformation rules. Continue change?";

    // Cancel writes nothing.
    messages->answers = {wxCANCEL};
    RunEditSheet("Work", rename);
    EXPECT_EQ(Asked(), std::vector<wxString>{question});
    // The ids 1 and 2 are those the map was loaded with; a write would have numbered them 0 and 1.
    EXPECT_EQ(Attrs(TmpObj("Work")), (std::vector<wxString>{"1:Net:Double", "2:Reference:String"}));
    EXPECT_EQ(RulePaths(), rules);

    // A new type: the rules that use the attribute take it.
    messages->answers = {wxOK};
    RunEditSheet("Work", [&](CPSAddBusObj& sheet) {
        EditCell(sheet.TmpPage()->Grid(), 0, CPPTmpBoGrid::COL_TYPE, "float");
        ClickButton(&sheet, wxID_OK);
    });
    EXPECT_EQ(RulePaths(), rules);
    // The rule that writes Work.Net takes the new type on its destination, and the rule for
    // Inv.Amount, checked below, takes it on its source.
    EXPECT_EQ(doc->m_operations.GetAt(doc->FindOperationIndex("Work.Net"))->m_dest.m_strAttrType,
              "float");
    const COperationBase* amount = doc->m_operations.GetAt(doc->FindOperationIndex("Inv.Amount"));
    // An ASSERT, because the next line reads the first source.
    ASSERT_EQ(amount->m_sources.size(), 1u);
    EXPECT_EQ(amount->m_sources[0].m_strAttrType, "float");

    // A new name: the rules that used the old one go.
    messages->answers = {wxOK};
    RunEditSheet("Work", rename);
    EXPECT_EQ(Attrs(TmpObj("Work")), (std::vector<wxString>{"0:Total:float", "1:Reference:String"}));
    EXPECT_EQ(doc->FindOperationIndex("Work.Net"), -1);
    EXPECT_EQ(doc->FindOperationIndex("Inv.Amount"), -1);
    // Two rules fewer: the one that wrote Work.Net and the one for Inv.Amount, which read it.
    EXPECT_EQ(RulePaths().size(), rules.size() - 2);
    EXPECT_TRUE(doc->IsModified());
}

// Uses the list page in a plain dialog without a sheet, where it picks one type and does not add
// to the map.
TEST_F(CBusObjSheetTest, TheListPageAlonePicksAType) {
    OpenMap("CustomerAddressLabel");
    const std::vector<wxString> before = BusObjs();
    wxDialog sheet(app->GetMainFrame(), wxID_ANY, "Select new business object type");
    // Declared after the dialog, so it is destroyed first and takes itself off its parent; in the
    // other order the dialog would delete a child that lives on the stack.
    CPPBusObj page;
    // Set before Create, so the page knows about it when it makes its buttons.
    page.m_bShowAddButtons = false;
    ASSERT_TRUE(page.Create(&sheet));
    EXPECT_FALSE(page.FindWindow(CPPBusObj::IDC_ADD_SOURCE)->IsShown());
    EXPECT_FALSE(page.FindWindow(CPPBusObj::IDC_ADD_DEST)->IsShown());
    wxListCtrl* list = page.List();

    // The find position follows the row that gets the focus.
    CListFindBox* find = page.FindBox();
    find->Edit()->SetValue("c");
    // ContactInfo is the first row in the list that matches "c".
    EXPECT_EQ(SelectedRows(list), std::vector<wxString>{"ContactInfo"});
    struct Step { std::function<void()> act; const char* selected; };
    // A search forward starts at the focused row itself, so the first FindNext stays on
    // ContactInfo and the second moves to Customer. After the click on Discount, FindNext likewise
    // stays there, since a "c" inside the name counts, while FindPrevious goes back to Customer.
    const Step steps[] = {
        {[&] { find->FindNext(); }, "ContactInfo"},
        {[&] { find->FindNext(); }, "Customer"},
        {[&] { find->FindPrevious(); }, "ContactInfo"},
        {[&] {
             // A click on a row: it alone is selected and focused.
             for (long row = FirstSelectedRow(list); row >= 0; row = FirstSelectedRow(list))
                 list->SetItemState(row, 0, wxLIST_STATE_SELECTED);
             // Rows selected before were cleared by the loop above, because this list allows
             // several selected rows at once.
             SelectListRow(list, list->FindItem(-1, "Discount"));
         },
         "Discount"},
        {[&] { find->FindNext(); }, "Discount"},
        {[&] { find->FindPrevious(); }, "Customer"},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        // Lets pending events run, so that the find box has followed the focus before the next
        // step.
        PumpEvents();
        EXPECT_EQ(SelectedRows(list).front(), steps[i].selected) << "step " << i;
    }

    // OK takes the first selected row; nothing was added to the map.
    SelectRows(list, {"Product", "Address"});
    // Called directly, because there is no sheet here whose Apply would do it.
    page.OnOK();
    // Address is taken although Product was selected first, and Customer is still selected from
    // the last step: the row order decides.
    EXPECT_EQ(page.m_strSelected, "Address");
    EXPECT_EQ(BusObjs(), before);
}
