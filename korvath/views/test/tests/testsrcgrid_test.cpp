// The source test grid on a real window over the demo map SalesOrderToInvoice: the rows made from
// the document's test objects, expanding attributes, child objects and containers, the generic
// business object's row, source rows added before it, and values and verbs written into the
// objects.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <bodkit.h>

#include "demomapwindowtest.h"
#include "korvathmsgs.h"
#include "testsrcgrid.h"

using namespace vostrel::test;

namespace {

using Lines = std::vector<wxString>;

// Fixture for the source test grid, which shows the objects the document holds, so a test can
// change one side and check the other. The grid's own methods, such as GetCellText and ApplyValue,
// count rows and columns from 1, while those inherited from wxGrid, such as SetGridCursor and
// GetColSize, count from 0. Hence the "- 1" wherever a test passes a row to wxGrid.
class TestSrcGrid : public CDemoMapWindowTest {
protected:
    void SetUp() override {
        StartSession(wxSize(700, 500));
        // A fatal assertion inside StartSession returns from that function alone, so without this
        // check SetUp would go on to build the grid on a session that failed to start.
        if (HasFatalFailure())
            return;
        // The frame is the parent window and destroys the grid with itself, so the fixture keeps a
        // plain pointer and deletes nothing.
        m_grid = new CTestSrcGrid(m_frame);
        m_grid->Initialize();
        m_frame->Show();
        // The window gets its size through layout after Show, and the column width test computes
        // from the client width, so the tests start once the grid has taken a plausible width.
        WaitUntil([&] { return m_grid->GetGridWindow()->GetClientSize().x > 350; });
        OpenDemoMap();
        // The map is opened after the grid was initialized, so the rows are made here, when the
        // document has its sources.
        m_grid->Refill();
    }

    // Each row as "label: Name|Type|Value", indented by its level.
    Lines Rows() {
        Lines out;
        // Rows run from 1 to GetRowCount inclusive, the header not counted. Two spaces stand for
        // one level: an attribute of Order at level 1 with no value gives "  Order.OrderId:
        // OrderId|String|", ending in the bar.
        for (int row = 1; row <= m_grid->GetRowCount(); ++row)
            out.push_back(wxString(' ', 2 * m_grid->GetRowLevel(row)) + m_grid->GetRowLabel(row) +
                          ": " + m_grid->GetCellText(row, 1) + "|" + m_grid->GetCellText(row, 2) +
                          "|" + m_grid->GetCellText(row, 3));
        return out;
    }
    // Gives the row counted from 1, or -1 when no row has the path, as for an element that was
    // removed. Expanding or collapsing a row above shifts the number, so look it up again after
    // such a step.
    int Row(const wxString& path) { return m_grid->FindRowByPath(path); }
    // Asks the document again at each call, because resetting a row puts another object under the
    // same name and a stored pointer would go stale.
    BusinessObject* Order() { return m_doc->TestData().FindTestSourceObj("Order"); }

    CTestSrcGrid* m_grid = nullptr;
};

}  // namespace

TEST_F(TestSrcGrid, EachSourceIsANewTestObjectOfTheDocumentWithItsAttributesOnDemand) {
    EXPECT_EQ(m_grid->GetColHeaderText(1) + "|" + m_grid->GetColHeaderText(2) + "|" +
                  m_grid->GetColHeaderText(3),
              "Name|Type|Value");
    ASSERT_EQ(Rows(), Lines{"Order: Order|SalesOrder|Create"});
    ASSERT_NE(Order(), nullptr);
    // The row refers to the document's own object and not to a copy, which is why a value typed in
    // the grid can be read back from the document.
    EXPECT_EQ(m_grid->GetRowObject(1), Order());
    EXPECT_TRUE(m_grid->IsExpandable(1));
    EXPECT_TRUE(m_grid->IsCellReadOnlyStyle(1, 1));
    EXPECT_FALSE(m_grid->IsCellReadOnlyStyle(1, 3));

    // The tree box expands the object's attributes: simple ones editable, an empty child and an
    // empty container as grey leaves; the box again collapses them.
    m_grid->OnButtonClicked(1, 1);
    // The rows come one level below their object. A container is marked by "[n]" after its element
    // type, and unset attributes leave the value empty.
    EXPECT_EQ(Rows(), (Lines{"Order: Order|SalesOrder|Create",
                             "  Order.OrderId: OrderId|String|",
                             "  Order.CustomerId: CustomerId|String|",
                             "  Order.OrderDate: OrderDate|Date|",
                             "  Order.Total: Total|Double|",
                             "  Order.Urgent: Urgent|Boolean|",
                             "  Order.ShipTo: ShipTo|Address|",
                             "  Order.Lines: Lines|OrderLine [n]|",
                             "  Order.ObjectEventId: ObjectEventId|String|"}));
    struct Case { const char* path; bool readOnly; bool expandable; };
    for (const Case& c : {Case{"Order.OrderId", false, false}, Case{"Order.ShipTo", true, false},
                          Case{"Order.Lines", true, false}}) {
        // Column 3 is the value. ShipTo and Lines hold no object yet, so there is neither a verb
        // to edit nor anything to expand.
        EXPECT_EQ(m_grid->IsCellReadOnlyStyle(Row(c.path), 3), c.readOnly) << c.path;
        EXPECT_EQ(m_grid->IsExpandable(Row(c.path)), c.expandable) << c.path;
        EXPECT_EQ(m_grid->GetParentRow(Row(c.path)), 1) << c.path;
    }
    m_grid->OnButtonClicked(1, 1);
    EXPECT_EQ(Rows().size(), 1u);
}

// ApplyValue takes the text without opening an editor. What it writes depends on the row: on an
// attribute's row the attribute's value, on an object's row the verb.
TEST_F(TestSrcGrid, ValuesAndVerbsTypedGoIntoTheObjects) {
    m_grid->ExpandRow(1);
    struct Case { const char* path; const char* text; };
    for (const Case& c : {Case{"Order.OrderId", "SO-1"}, Case{"Order.Total", "12.5"}})
        m_grid->ApplyValue(Row(c.path), c.text);
    EXPECT_EQ(Order()->getAttrText("OrderId"), "SO-1");
    EXPECT_EQ(Order()->getAttrText("Total"), "12.5");
    // An emptied value becomes null, an emptied verb no verb, which the cell shows as "NULL".
    m_grid->ApplyValue(Row("Order.Total"), "");
    EXPECT_TRUE(Order()->isAttrNull("Total"));
    m_grid->ApplyValue(1, "Update");
    EXPECT_EQ(Order()->getVerb(), "Update");
    m_grid->ApplyValue(1, "");
    EXPECT_EQ(Order()->getVerb(), "");
    // The cell is filled again from the object, whose verb is the empty string. "NULL" is
    // therefore display text and not a verb stored in the object.
    m_grid->RefreshRow(1);
    EXPECT_EQ(m_grid->GetCellText(1, 3), "NULL");
}

TEST_F(TestSrcGrid, ChildObjectsAndContainerElementsShowTheirVerbsAndKeepTheirIndexes) {
    // release() gives up the smart pointer's ownership, so from here on the order is responsible
    // for the child.
    ASSERT_TRUE(Order()->setAttrValue("ShipTo", m_doc->CreateTestObj("Address").release()));
    // Setting a container attribute adds an element instead of replacing the last one, so three
    // calls give the indexes 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Order()->setAttrValue("Lines", m_doc->CreateTestObj("OrderLine").release()));
    // The middle element removed leaves an empty entry: the last keeps its index.
    Order()->getAttrContainer("Lines")->setObject(1, nullptr);
    // The objects were set behind the grid's back, so the row is expanded after them and its
    // attribute rows are made with the child and the elements in place.
    m_grid->ExpandRow(1);
    EXPECT_TRUE(m_grid->IsExpandable(Row("Order.ShipTo")));
    EXPECT_EQ(m_grid->GetCellText(Row("Order.ShipTo"), 3), "Create");
    ASSERT_TRUE(m_grid->ExpandRow(Row("Order.Lines")));
    // The row counts from 1 but Rows() is indexed from 0. With Order at row 1, Lines is row 8 and
    // its text Rows()[7]; the elements are rows 9 and 10, found at Rows()[8] and Rows()[9]. Row 10
    // holds index 2, so a row's position does not give the element's index.
    const int lines = Row("Order.Lines");
    EXPECT_EQ(Rows()[lines - 1], "  Order.Lines: Lines|OrderLine [n]|");
    EXPECT_EQ(Rows()[lines], "    Order.Lines[0]: Lines [0]|OrderLine|Create");
    EXPECT_EQ(Rows()[lines + 1], "    Order.Lines[2]: Lines [2]|OrderLine|Create");
    EXPECT_EQ(m_grid->GetRowObject(lines + 2),
              Order()->getAttrContainer("Lines")->getObject(2));

    // An element's attributes, and a verb typed on the element.
    ASSERT_TRUE(m_grid->ExpandRow(lines + 2));
    EXPECT_EQ(Rows()[lines + 2], "      Order.Lines[2].LineNumber: LineNumber|Integer|");
    m_grid->ApplyValue(lines + 2, "Delete");
    EXPECT_EQ(Order()->getAttrContainer("Lines")->getObject(2)->getVerb(), "Delete");
    m_grid->ApplyValue(lines + 3, "7");
    EXPECT_EQ(Order()->getAttrContainer("Lines")->getObject(2)->getAttrText("LineNumber"), "7");
}

TEST_F(TestSrcGrid, TheGenericObjectStaysLastAndIsReplacedOnlyByAnotherType) {
    m_grid->SetGenericType("Customer");
    BusinessObject* generic = m_doc->TestData().GetCurrentTestObj();
    ASSERT_NE(generic, nullptr);
    EXPECT_TRUE(m_grid->HasGenericRow());
    // Unlike a source row, the generic row shows no verb and its value cell is read-only. Its path
    // starts with the type's name, as in "Customer.Status".
    EXPECT_EQ(Rows(), (Lines{"Order: Order|SalesOrder|Create",
                             "Customer: Customer <Generic Business Object>|Customer|"}));
    EXPECT_TRUE(m_grid->IsCellReadOnlyStyle(2, 3));
    // Its defaults show when it is expanded.
    m_grid->ExpandRow(2);
    EXPECT_EQ(m_grid->GetCellText(Row("Customer.Status"), 3), "Active");
    // Collapsed again so that the comparisons below see top-level rows without Customer's
    // attributes.
    m_grid->CollapseRow(2);

    // The same type changes nothing; a source row added comes before it.
    m_grid->SetGenericType("Customer");
    // The pointer is compared, not just the type: values already entered in the generic object
    // would be lost if the same type made a new one.
    EXPECT_EQ(m_doc->TestData().GetCurrentTestObj(), generic);
    wxString name;
    ASSERT_TRUE(m_doc->AddBusObj("Product", 1, name, false));
    // AddBusObj returns the name it gave the object through its third argument, and the row is
    // added under that name once the document knows the object.
    ASSERT_TRUE(m_grid->AddSourceRow(name));
    EXPECT_EQ(Rows(), (Lines{"Order: Order|SalesOrder|Create", name + ": " + name + "|Product|Create",
                             "Customer: Customer <Generic Business Object>|Customer|"}));
    EXPECT_FALSE(m_grid->AddSourceRow("Inv"));  // a destination

    m_grid->SetGenericType("Address");
    EXPECT_EQ(Rows().back(), "Address: Address <Generic Business Object>|Address|");
    // An empty type takes away both the row and the document's object, leaving the two source
    // rows.
    m_grid->SetGenericType("");
    EXPECT_EQ(m_doc->TestData().GetCurrentTestObj(), nullptr);
    EXPECT_FALSE(m_grid->HasGenericRow());
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_TRUE(m_grid->RemoveSourceRow(name));
    EXPECT_FALSE(m_grid->RemoveSourceRow(name));
    EXPECT_EQ(Rows(), Lines{"Order: Order|SalesOrder|Create"});
}

TEST_F(TestSrcGrid, TestObjectsTakeTheFirstVerbByNameAndLeaveTheDefinitionsOrder) {
    wxString verbs;
    ASSERT_TRUE(m_doc->GetBusObjVerbs("SalesOrder", verbs));
    // The definition's order has Update before Delete, which sorting by name would swap, so
    // choosing a verb by name must not reorder this list. The last verb also ends in a newline.
    EXPECT_EQ(verbs, "Create\nUpdate\nDelete\nRetrieve\n");
    EXPECT_EQ(m_doc->CreateTestObj("Discount")->getVerb(), "Create");
    // An unknown type gives a null pointer, which callers have to check before using the result.
    EXPECT_EQ(m_doc->CreateTestObj("NoSuchType"), nullptr);
    // A map without sources gives only the header row.
    ASSERT_TRUE(m_doc->DeleteBusObjByName("Order", false));
    m_grid->Refill();
    EXPECT_EQ(m_grid->GetRowCount(), 0);
}

TEST_F(TestSrcGrid, AnEditEndedInTheValueColumnReachesTheObjectAndTheOtherColumnsDoNotEdit) {
    m_grid->ExpandRow(1);
    const int row = Row("Order.CustomerId");
    struct Case { int col; bool editable; };
    for (const Case& c : {Case{1, false}, Case{2, false}, Case{3, true}}) {
        // CanEnableCellControl answers for the cell under the cursor, so the cursor has to be
        // moved first.
        m_grid->SetGridCursor(row - 1, c.col - 1);
        EXPECT_EQ(m_grid->CanEnableCellControl(), c.editable) << c.col;
    }
    m_grid->SetGridCursor(row - 1, 2);
    m_grid->EnableCellEditControl();
    ASSERT_TRUE(m_grid->IsCellEditControlShown());
    wxGridCellEditor* editor = m_grid->GetCellEditor(row - 1, 2);
    auto* text = dynamic_cast<wxTextCtrl*>(editor->GetControl());
    // GetCellEditor hands out a counted reference, which is given back here. The control stays
    // usable because the grid holds its own reference to the editor.
    editor->DecRef();
    ASSERT_NE(text, nullptr);
    text->SetValue("C-42");
    // SetValue changes just the text control; closing the editor is what carries the text to the
    // grid and on to the object.
    m_grid->DisableCellEditControl();
    EXPECT_EQ(Order()->getAttrText("CustomerId"), "C-42");
}

TEST_F(TestSrcGrid, ColumnWidthsFollowTheClientWidthOnTheMessageAndOnADoubleClickBelowTheRows) {
    auto widths = [&] {
        return wxString::Format("%d %d %d", m_grid->GetColSize(0), m_grid->GetColSize(1),
                                m_grid->GetColSize(2));
    };
    const int w = m_grid->GetGridWindow()->GetClientSize().x;
    // The casts cut off fractions and the last column gives up one more pixel, so the columns stay
    // within the client width. A width of 681 gives 340, 136 and 203, together 679.
    const wxString reset = wxString::Format("%d %d %d", static_cast<int>(w * 0.5),
                                            static_cast<int>(w * 0.2), static_cast<int>(w * 0.3) - 1);
    EXPECT_EQ(widths(), "200 100 200");
    EXPECT_TRUE(SendKorvathMessage(m_frame, WM_RESET_COLUMN_WIDTHS));
    EXPECT_EQ(widths(), reset);

    // A double click on a cell leaves the widths; one below the rows resets them.
    struct Case { wxPoint at; bool resets; };
    // Order is the single row here, so a point 40 pixels below its cell lies under the rows.
    const wxRect cell = m_grid->CellToRect(0, 1);
    for (const Case& c : {Case{cell.GetPosition() + wxPoint(5, 5), false},
                          Case{wxPoint(cell.x + 5, cell.GetBottom() + 40), true}}) {
        // Sets a width that differs from the reset one before each click. Half the client width is
        // over 175 pixels, so 50 cannot be mistaken for a reset.
        m_grid->SetColSize(0, 50);
        wxMouseEvent click(wxEVT_LEFT_DCLICK);
        click.SetPosition(c.at);
        click.SetEventObject(m_grid->GetGridWindow());
        m_grid->GetGridWindow()->GetEventHandler()->ProcessEvent(click);
        EXPECT_EQ(widths() == reset, c.resets) << c.at.y;
    }
}

TEST_F(TestSrcGrid, InstancesAddedAndRemovedKeepTheElementsIndexes) {
    m_grid->ExpandRow(1);
    const int lines = Row("Order.Lines");
    // The empty container gets its first element and becomes expandable; an element added on an
    // element row, and on the expanded container row, gets its row after the last one.
    m_grid->AddInstance(lines);
    EXPECT_TRUE(m_grid->IsExpandable(lines));
    EXPECT_FALSE(m_grid->IsExpanded(lines));
    ASSERT_TRUE(m_grid->ExpandRow(lines));
    // This is the row of element 0; adding there appends to the container the element belongs to.
    m_grid->AddInstance(lines + 1);
    m_grid->AddInstance(lines);
    BusObjContainer* container = Order()->getAttrContainer("Lines");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getObjectCount(), 3);
    auto elements = [&] {
        Lines out;
        // The loop ends at the first row with another parent, here Order.ObjectEventId. It relies
        // on the elements being collapsed, since an expanded element's attribute rows have that
        // element as parent and would end it early.
        for (int row = lines + 1; m_grid->GetParentRow(row) == lines; ++row)
            out.push_back(m_grid->GetCellText(row, 1));
        return out;
    };
    EXPECT_EQ(elements(), (Lines{"Lines [0]", "Lines [1]", "Lines [2]"}));

    // The middle one leaves an empty entry; the last one takes the empty entries before it along.
    m_grid->RemoveInstance(Row("Order.Lines[1]"));
    EXPECT_EQ(elements(), (Lines{"Lines [0]", "Lines [2]"}));
    EXPECT_EQ(container->getObjectCount(), 3);
    EXPECT_EQ(container->getObject(1), nullptr);
    m_grid->RemoveInstance(Row("Order.Lines[2]"));
    EXPECT_EQ(elements(), Lines{"Lines [0]"});
    // The entries were element 0, an empty one and element 2. Removing index 2 drops the empty
    // entry too, so the count goes from 3 to 1.
    EXPECT_EQ(container->getObjectCount(), 1);
    // The only element empties the container, whose row becomes a leaf.
    m_grid->RemoveInstance(Row("Order.Lines[0]"));
    EXPECT_EQ(container->getObjectCount(), 0);
    EXPECT_FALSE(m_grid->IsExpandable(lines));
    EXPECT_EQ(Row("Order.Lines[0]"), -1);
    EXPECT_EQ(m_grid->GetRowLabel(lines + 1), "Order.ObjectEventId");

    // A child object comes and goes with its verb.
    const int shipTo = Row("Order.ShipTo");
    m_grid->AddInstance(shipTo);
    ASSERT_NE(Order()->getAttrObject("ShipTo"), nullptr);
    EXPECT_EQ(m_grid->GetCellText(shipTo, 3), "Create");
    EXPECT_TRUE(m_grid->IsExpandable(shipTo));
    m_grid->RemoveInstance(shipTo);
    EXPECT_EQ(Order()->getAttrObject("ShipTo"), nullptr);
    EXPECT_EQ(m_grid->GetCellText(shipTo, 3), "");
    EXPECT_TRUE(m_messages->shown.empty());
}

TEST_F(TestSrcGrid, AnInstanceOfATypeTheServerLacksIsRefusedWithItsName) {
    m_grid->ExpandRow(1);
    const int shipTo = Row("Order.ShipTo");
    // Gives the row a type the server does not have, so that creating the instance fails. The user
    // gets one message and the attribute stays null.
    m_grid->SetRowType(shipTo, "GoneAddress");
    m_grid->AddInstance(shipTo);
    ASSERT_EQ(m_messages->shown.size(), 1u);
    EXPECT_TRUE(m_messages->shown[0].text.StartsWith("Business Object \"GoneAddress\" is not found"));
    EXPECT_EQ(Order()->getAttrObject("ShipTo"), nullptr);
}

TEST_F(TestSrcGrid, ResetReplacesTheObjectInTheDocumentUnderTheRowsName) {
    m_grid->SetGenericType("Customer");
    BusinessObject* generic = m_doc->TestData().GetCurrentTestObj();
    ASSERT_TRUE(Order()->setAttrValue("OrderId", "SO-1"));
    m_grid->ExpandRow(1);
    // Kept for comparison alone: after the reset the old object may be gone, so it must not be
    // dereferenced.
    BusinessObject* before = Order();
    m_grid->ResetTestObj(1);
    EXPECT_NE(Order(), before);
    EXPECT_EQ(m_grid->GetRowObject(1), Order());
    EXPECT_TRUE(Order()->isAttrNull("OrderId"));
    EXPECT_FALSE(m_grid->IsExpanded(1));
    // Read after the first reset, which collapsed Order. Before it the generic row was row 10,
    // behind eight attributes; now it is row 2.
    const int genericRow = m_grid->GetRowCount();
    m_grid->ResetTestObj(genericRow);
    EXPECT_NE(m_doc->TestData().GetCurrentTestObj(), generic);
    EXPECT_EQ(m_grid->GetRowObject(genericRow), m_doc->TestData().GetCurrentTestObj());
}

TEST_F(TestSrcGrid, AVerbIsChosenFromTheTypesVerbsAndAListLeftWithoutChoiceChangesNothing) {
    ASSERT_TRUE(Order()->setAttrValue("Lines", m_doc->CreateTestObj("OrderLine").release()));
    m_grid->ExpandRow(1);
    m_grid->ExpandRow(Row("Order.Lines"));
    struct Case { const char* path; const char* verbs; };
    for (const Case& c : {Case{"Order", "Create Update Delete Retrieve"},
                          Case{"Order.Lines[0]", "Create Update Delete"}}) {
        const int row = Row(c.path);
        EXPECT_EQ(m_grid->GetCellControl(row, 3), CTestSrcGrid::kVerbListControl) << c.path;
        m_grid->SetGridCursor(row - 1, 2);
        m_grid->EnableCellEditControl();
        ASSERT_TRUE(m_grid->IsCellEditControlShown()) << c.path;
        // The smart pointer takes over the reference from GetCellEditor and drops it at the end of
        // the pass, so no DecRef is needed.
        wxGridCellEditorPtr editor(m_grid->GetCellEditor(row - 1, 2));
        auto* list = dynamic_cast<wxComboBox*>(editor->GetControl());
        ASSERT_NE(list, nullptr) << c.path;
        // The list is filled for the type of the row being edited, in the definition's order:
        // OrderLine has no Retrieve.
        EXPECT_EQ(wxJoin(list->GetStrings(), ' '), c.verbs) << c.path;
        list->SetStringSelection("Delete");
        m_grid->DisableCellEditControl();
        EXPECT_EQ(m_grid->GetRowObject(row)->getVerb(), "Delete") << c.path;
        EXPECT_EQ(m_grid->GetCellText(row, 3), "Delete") << c.path;
    }
    // An object without verb shows "NULL", which the list does not offer: leaving it keeps the
    // object without verb. Simple attributes stay text cells.
    Order()->setVerb("");
    m_grid->RefreshRow(1);
    m_grid->SetGridCursor(0, 2);
    m_grid->EnableCellEditControl();
    // Closing the editor without a choice must store neither the shown "NULL" nor an entry of the
    // list as the verb.
    m_grid->DisableCellEditControl();
    EXPECT_EQ(Order()->getVerb(), "");
    EXPECT_EQ(m_grid->GetCellText(1, 3), "NULL");
    EXPECT_EQ(m_grid->GetCellControl(Row("Order.OrderId"), 3), 0);
}
