#pragma once
// CTestSrcGrid: the grid of the Test tab's source pane, the test data a test run sends through the
// open map. Each source business object of the map whose type the server has is one test object
// shown as a tree of rows (Name, Type, Value): its attributes, child objects and the elements of
// multiple-cardinality attributes, made only while their parent row is expanded. An optional
// generic business object stands in the last row. Values are edited in place in the Value column,
// verbs chosen from their type's verbs, and written into the objects at once. The context menus
// of the object rows add and remove instances, and reset a top-level object or load it from and
// save it to a business-object file (.bo) through the document.
//
// The test objects belong to the document (its test-source index and its current test object);
// the grid holds pointers to them in its rows and changes them in place. Every operation reaches
// the document through CKorvathDoc::GetOpenDoc and does nothing while no map is open. The parent
// window owns the grid; call Initialize() once. UI thread only. What cannot be made (a type the
// server lacks, no test object) leaves the grid as it was, without a message.

#include <memory>

#include <wx/grid.h>
#include <wx/menu.h>

#include "testdatastore.h"
#include "testobjgrid.h"

class BusinessObject;
class BusObjContainer;
class CKorvathDoc;

class CTestSrcGrid : public CTestObjGrid {
public:
    // The cell control of the verb cells: a drop-down list of the verbs of the row's type.
    static constexpr int kVerbListControl = 1801;

    using CTestObjGrid::CTestObjGrid;

    // Columns "Name", "Type", "Value" (the first two read-only and grey), 8-point texts, no rows.
    // WM_RESET_COLUMN_WIDTHS, and a double click outside every cell, reset the column widths.
    void Initialize() override;

    // Builds all rows from the document: a new test object for each source business object whose
    // type the server has, stored in the document's test-source index under its instance name,
    // then the generic row when the document has a current test object. Rows already there stay:
    // the caller empties the grid first (Empty).
    bool FillRows();
    // Drops an open edit (its text is not written), removes every row and forgets the generic
    // row.
    void Empty();
    // Empty and FillRows with drawing suspended.
    void Refill();
    // Adds, or renews with a new test object, the row of a source business object, before the
    // generic row; false when it is no source object, its type is not on the server or no test
    // object can be made.
    bool AddSourceRow(const wxString& name);
    // Removes the row of a source business object with its subtree; false when there is none. The
    // document's test-source entry is left to the document.
    bool RemoveSourceRow(const wxString& name);
    // Sets, replaces or (empty type) removes the generic business object and its row.
    void SetGenericType(const wxString& type);
    bool HasGenericRow() const { return m_bGenericRow; }

    // Sets a row's cells and row state again from its object; a level-0 row of a type the server
    // lacks stays as it is, an element row whose entry is gone is removed.
    void RefreshRow(int row);
    // Shows the rows of an object's attributes or of a container's elements under the row;
    // false when the row was expanded already or is no row.
    bool ExpandRow(int row);
    // Removes the rows under an expanded row; false when it was not expanded.
    bool CollapseRow(int row) { return CZMTreeGrid::CollapseRow(row); }
    // The widths of the columns from the client width: half, a fifth and the rest less a pixel.
    void ResetColumnWidths() override;

    // Adds a new test object of the row's type: as the empty child of a child-object row, or
    // appended to the container of a container row or of an element row (the new element gets
    // its row when the container is expanded). A type the server lacks shows string 858 and
    // changes nothing. Only on rows below level 0 that stand for business objects.
    void AddInstance(int row);
    // Removes the object of a child-object row, or an element: the last one with the empty
    // entries that then end the container, one in the middle leaving an empty entry so that the
    // others keep their indexes; the container's only element empties it.
    void RemoveInstance(int row);
    // Empties the container of a container row and collapses it.
    void RemoveAllInstances(int row);
    // Replaces the object of a level-0 row by a new test object of its type, stored in the
    // document (under the Name text, or as the current test object for the generic row).
    void ResetTestObj(int row);
    // Asks for a test-data file and replaces the object of a level-0 row by the object read from
    // it, stored as ResetTestObj stores one. A file of another type (compared case-blind) shows
    // string 794 and keeps the row's object; the document reports files it cannot read.
    void LoadTestObj(int row);
    // Asks for a file and writes the object of a level-0 row to it (the document reports
    // failures). A name without an extension gets ".bo"; a file under that name is replaced
    // only when the user agrees.
    void SaveTestObj(int row);

    // Selects the row labelled `path`, expanding on the way every expandable row whose label
    // begins the path's text; false when no label equals it.
    bool SelectPath(const wxString& path, bool select, bool keep);

    // The grid's current row, 0 when there is none or it is beyond the rows.
    int GetCurrentRow() const;
    // The context menu of a row (its items under CMenuTable::MenuIdOf of their commands, greyed
    // as they act): a child-object, container or element row's instances, or a level-0 row's
    // test object; null for a simple attribute and for no row.
    std::unique_ptr<wxMenu> MakeContextMenu(int row) const;
    // Runs one of the grid's commands (instances, Reset, Load From, Save To, Expand, Collapse,
    // Delete, Cut, Copy, Paste) on the current row; false for another command.
    bool RunCommand(int command);
    // What the edit commands act on: Cut (and Delete while the cell is edited) and Paste on an
    // editable Value cell, Copy on any cell of a row.
    bool CanCut() const;
    bool CanCopy() const;
    bool CanPaste() const { return CanCut(); }
    bool CanDelete() const { return CanCut() && IsCellEditControlShown(); }

    // Writes the text of a Value cell into the row's object: a verb (none for an empty text) on an
    // object row, the attribute's value (null for an empty text) on a simple-attribute row.
    void ApplyValue(int row, const wxString& text);

    void OnButtonClicked(int row, int col) override;

protected:
    // The verb cell chooses from the verbs of the row's type.
    void SetVerbCell(int row, const BusinessObject* obj) override;

private:
    // Appends or inserts (before `before`) the level-0 row of an object.
    int InsertRootRow(int before, const wxString& label, const wxString& type, BusinessObject* obj);
    int FindGenericRow() const;
    // Inserts the row of a container's element `index` after the container row's subtree.
    void InsertElementRow(int containerRow, int index);
    void OnCellChanged(wxGridEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    // Makes a level-0 row's object `obj`, stored in the document in place of the old one.
    void ReplaceRootObject(int row, BusinessObjectPtr obj);

    bool m_bGenericRow = false;
    bool m_bDropEdits = false;  // while emptying: an edit ended is not written into its object
    const wxString m_strGenericSuffix = " <Generic Business Object>";
};
