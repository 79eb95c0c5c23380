#pragma once
// CTestObjGrid: what the source and destination test grids of the Test tab share. Both show test
// business objects as trees of rows (Name, Type, Value in columns 1 to 3): an object row's
// attributes, child objects and the elements of multiple-cardinality attributes, made only while
// the parent row is expanded. A row's value pointer (row state `data`) is the object, the
// container or nothing; the objects belong to the document. Grey cells are read-only; the Value
// cells of simple attributes and verbs are editable only in an editable grid. UI thread only.
//
// A value of any length costs no more to show than the part of it that fits its cell: the cell's
// text holds at most the first kShownChars characters of the value, and the Value column draws
// the value read where the object holds it, decoded and measured only as far as the cell shows
// it. The value itself stays whole in its object; its editor and Copy take the whole text.

#include <initializer_list>
#include <string>

#include "zmgridwndplus.h"

class BusinessObject;
class BusObjContainer;

class CTestObjGrid : public CZMGridWndPlus {
public:
    enum { COL_NAME = 1, COL_TYPE = 2, COL_VALUE = 3 };

    // The most characters of a value that its cell's text holds.
    static constexpr size_t kShownChars = 1024;

    using CZMGridWndPlus::CZMGridWndPlus;

    // The business object of an object row (level 0, child, element); null for a simple
    // attribute, a container or an empty child row.
    BusinessObject* GetRowObject(int row) const;
    // The container of a multiple-cardinality row; null when none.
    BusObjContainer* GetRowContainer(int row) const;
    // The value of a simple-attribute row as its object holds it (UTF-8), without a copy; null
    // for a null value and for any other row.
    const std::string* GetValueUtf8(int row) const;
    // The whole text of a row's Value cell: a simple attribute's value however long, else the
    // cell's text.
    wxString GetValueText(int row) const;

    // The column widths from the grid window's client width, one fraction per column from column
    // 1 (products truncated), the last less a pixel; nothing while the window has no width.
    void ResetColumnWidths(std::initializer_list<double> fractions);

protected:
    // Removes the level-0 row labelled `name` with the rows under it; false when there is none.
    bool RemoveRootRow(const wxString& name);

    // Whether simple values and verbs are edited in place (white cells).
    void SetValuesEditable(bool editable) { m_bEditable = editable; }
    // The Value column draws the part of a value that fits its cell and edits the whole value.
    // Called once the columns are there.
    void SetUpValueColumn();
    // WM_RESET_COLUMN_WIDTHS, and a double click below or beside the cells, call
    // ResetColumnWidths().
    void BindColumnWidthReset();
    virtual void ResetColumnWidths() = 0;

    void SetRowData(int row, void* data);
    void* GetRowData(int row) const;
    // A cell's text and look: grey and read-only, or white and editable. A Value cell loses the
    // control a verb cell may have left on its row.
    void SetCell(int row, int col, const wxString& text, bool readOnly);
    // The Value cell of a simple attribute: the start of its value (`value` null for none).
    void SetValueCell(int row, const std::string* value);
    // The Value cell of an object row: its verb, "NULL" for none. The source grid chooses it from
    // a list.
    virtual void SetVerbCell(int row, const BusinessObject* obj);
    // The tree cell of a refreshed row: the open box while expanded, else the closed box or the
    // leaf. The destination grid puts its marks there instead.
    virtual void SetTreeCell(int row, bool expandable);

    // Sets the cells and row state of a row under an object row (an attribute) or under a
    // container row (an element); false when the parent row holds neither. An element whose entry
    // is gone loses its row.
    bool RefreshChildRow(int row);
    // Inserts the empty rows of an object row's attributes or of a container row's non-empty
    // elements (class data = the element's index) right below the row; the number of rows.
    int InsertChildRows(int row);

private:
    bool m_bEditable = true;
};
