#pragma once
// The instance editor: a tree-list of a business object's attributes (name, type, value), child
// objects and the entries of containers as sub-trees, whose value column edits simple attributes
// in place, in the object itself. The same control shows the read-only rows of the comparison
// dialog. Its context menu sends ID_PROBELET_DEFAULT_VALUES and ID_PROBELET_CLEAR_VALUES as menu
// events to its parent, which answers them. Owned by its parent window; user-interface thread
// only. Rows are built with a stack of their own, so an object of any depth fills the control.

#include <memory>
#include <vector>

#include <wx/dataview.h>

#include "comparerows.h"

class BusinessObject;
class CInstanceRows;

class CTLBOInst : public wxDataViewCtrl {
public:
    CTLBOInst(wxWindow* parent, wxWindowID id);
    ~CTLBOInst() override;

    // Shows `object` (nullptr: nothing), its top level expanded; values are edited in it. The
    // object must outlive the control or the next Fill.
    void Fill(BusinessObject* object);
    // Shows the object given last again (after its values changed outside the control).
    void Refill();
    BusinessObject* GetObject() const { return m_object; }

    // Shows the comparison rows under the four headings, read-only, every row expanded.
    void ShowRows(const std::vector<SCompareRow>& rows, const wxString& firstHeading,
                  const wxString& secondHeading);

    // Whether the context menu offers clearing the values (not while a response is edited).
    void SetClearAllowed(bool allowed) { m_clearAllowed = allowed; }

    // The number of rows shown, and the texts of one (depth-first order; columns 0 to 3).
    int GetRowCount() const;
    wxString GetRowText(int row, int column) const;
    // Sets the value of a row of a simple attribute as the value column's editor does; false for
    // a row that holds no simple attribute.
    bool SetRowValue(int row, const wxString& value);
    // Starts the value column's editor on a row (as a click on the value does).
    void EditRowValue(int row);

private:
    void OnContextMenu(wxDataViewEvent& event);

    BusinessObject* m_object = nullptr;
    bool m_clearAllowed = true;
    wxObjectDataPtr<CInstanceRows> m_model;
};
