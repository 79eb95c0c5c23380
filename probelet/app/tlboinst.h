#pragma once
// The instance editor: a tree-list of a business object's attributes (name, type, value), child
// objects and the entries of containers as sub-trees, whose value column edits simple attributes
// in place, in the object itself. The same control shows the read-only rows of the comparison
// dialog. Its context menu sends ID_PROBELET_DEFAULT_VALUES and ID_PROBELET_CLEAR_VALUES as menu
// events to its parent, which answers them. Owned by its parent window; user-interface thread
// only.
//
// The control is given the rows in sight as a list (objectrows.h): a row's children are made
// when it opens, its texts when the control shows it, so an object of any size or depth shows at
// once. The first column draws a row's indent by its depth, its expander and its name. A click on
// the expander and the keys Right (or +) and Left (or -) open and close rows; Left on a closed
// row goes to the row above it. Up, Down, Page Up, Page Down, Home and End move the current row,
// which is the selected one and is scrolled into sight; Enter and F2 start editing the current
// row's value (a simple attribute's, while an object is shown). These keys act on the current
// row, whether a click or a key made it current.

#include <wx/dataview.h>

#include "comparerows.h"
#include "objectrows.h"

class BusinessObject;
class wxKeyEvent;
class CInstanceRowsModel;

class CTLBOInst : public wxDataViewCtrl {
public:
    CTLBOInst(wxWindow* parent, wxWindowID id);
    ~CTLBOInst() override;

    // Shows `object` (nullptr: nothing), its top level open; values are edited in it. The object
    // must outlive the control or the next Fill.
    void Fill(BusinessObject* object);
    // Shows the object given last again (after its values changed outside the control).
    void Refill();
    BusinessObject* GetObject() const { return m_object; }

    // Shows the comparison rows under the four headings, read-only, every row open.
    void ShowRows(std::vector<SCompareRow> rows, const wxString& firstHeading,
                  const wxString& secondHeading);

    // Whether the context menu offers clearing the values (not while a response is edited).
    void SetClearAllowed(bool allowed) { m_clearAllowed = allowed; }

    // The rows in sight, from the top.
    const CObjectRows& GetRows() const { return m_rows; }
    // The number of rows in sight, and the texts of one (columns 0 to 3).
    int GetRowCount() const;
    wxString GetRowText(int row, int column) const;
    // Opens a closed row, closes an open one; the row becomes the selected and current one.
    void ToggleRow(int row);
    // Sets the value of a row of a simple attribute as the value column's editor does; false for
    // a row that holds no simple attribute.
    bool SetRowValue(int row, const wxString& value);
    // Starts the value column's editor on a row (as a click on the value does).
    void EditRowValue(int row);

private:
    // Tells the control that the rows are new, and sets the columns of `headings` (the first
    // column draws the tree; the value column is editable while an object is shown).
    void ShowNewRows(const std::vector<std::pair<wxString, int>>& headings);
    void MakeCurrent(int row);
    // The rows shown whole now (none partly under the headings or below the bottom edge).
    int RowsWholeInSight() const;
    void OnKey(wxKeyEvent& event);
    void OnContextMenu(wxDataViewEvent& event);

    BusinessObject* m_object = nullptr;
    bool m_clearAllowed = true;
    CObjectRows m_rows;
    CInstanceRowsModel* m_model = nullptr;  // reference-counted: the control holds it too
};
