#pragma once
// CPPBusObj: the business-object list page. Lists the server's business-object definitions (sorted
// case-blind, several rows selectable) under a list find box; "Add to Source" and "Add to
// Destination" add an object of every selected type to the open map at once, asking first when the
// map already holds the type. The page also serves alone as a type picker: with m_bShowAddButtons
// false the add buttons are hidden and the caller reads m_strSelected after OK. While not connected
// the list is empty. The page is created in two steps (construct, set the flags, Create) and is
// owned by its sheet; UI thread only.

#include <wx/listctrl.h>

#include "propertypageex.h"

class CListFindBox;

class CPPBusObj : public CPropertyPageEx {
public:
    enum { IDD = 132, IDC_BO_LIST = 1007, IDC_ADD_SOURCE = 1008, IDC_ADD_DEST = 1009 };

    CPPBusObj() = default;
    // Unbinds the list's selection handlers: the list sends focus events while the page's
    // window is destroyed, after this page is gone.
    ~CPPBusObj() override;
    // Builds the page's controls in `parent` and fills the list from the server session.
    bool Create(wxWindow* parent);

    bool m_bShowAddButtons = true;  // false: the picker use, without the add buttons
    wxString m_strSelected;         // the first selected row's text, set by OnOK

    // Adds a business object of each selected type, in list order, as kind 1 (source) or 2
    // (destination), telling the views of each one added. The selection stays.
    void AddSelected(int kind);
    // The page's part of the sheet's OK: takes the first selected row's text, when there is one.
    void OnOK() override;

    wxListCtrl* List() const { return m_list; }
    CListFindBox* FindBox() const { return m_findBox; }

private:
    void SizeColumn();
    // Moves the find position to the first selected row.
    void OnListFollow(wxListEvent& event);

    wxListCtrl* m_list = nullptr;
    CListFindBox* m_findBox = nullptr;
};
