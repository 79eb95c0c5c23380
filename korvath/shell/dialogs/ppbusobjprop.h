#pragma once
// CPPBusObjProp: the Business Objects page of the Map Properties sheet. Lists the open map's
// business objects with their roles; the fields below show the selected one's definition (type),
// instance name and index. What the user changes in the fields is kept in an edit list, one record
// per business object touched, until the sheet's OK: CheckNames refuses a new instance name that
// is empty, malformed or already used (case-blind), keeping the page open on it; OnOK asks once
// (string 766) and then retypes, renames and re-indexes through the document, and after a type
// change validates the map against the server. "Change..." picks a new definition from the
// server's list (only while connected, never for a temporary business object). The page is
// created in two steps (construct, set m_strSelectName, Create) and is owned by its sheet; UI
// thread only.

#include <vector>

#include "propertypageex.h"

class wxButton;
class wxListCtrl;
class wxSpinButton;
class wxTextCtrl;

class CPPBusObjProp : public CPropertyPageEx {
public:
    enum {
        IDD = 143,
        IDC_BO_LIST = 1007,
        IDC_INDEX_SPIN = 1020,
        IDC_INDEX = 1021,
        IDC_INSTANCE_NAME = 1050,
        IDC_DEFINITION = 1059,
        IDC_CHANGE = 1703,
    };
    enum { COL_NAME = 0, COL_ROLE = 1 };

    // The fields the user touched for one business object.
    struct BusObjProp {
        int m_nPos = -1;         // its position in the document's list
        wxString m_strDefName;   // definition (type) name
        wxString m_strInstName;  // instance name as typed
        int m_nIndex = 0;
    };

    CPPBusObjProp() = default;
    // Builds the controls in `parent` and lists the open map's business objects, selecting the
    // row of m_strSelectName (case-blind), else the first.
    bool Create(wxWindow* parent);

    wxString m_strSelectName;

    // Shows the business object of a list row in the fields.
    void ShowRow(long row);
    // "Change...": the type picker, its questions, and the chosen type in the record and field.
    void OnChangeType();
    // Whether every new instance name of the edit list may be applied; otherwise a message says
    // why, the business object's row is selected and its name field has the focus.
    bool CheckNames();
    // Applies the edit list to the document (after question 766 when anything differs).
    void OnOK() override;

    wxListCtrl* List() const { return m_list; }
    wxTextCtrl* DefinitionEdit() const { return m_definition; }
    wxTextCtrl* NameEdit() const { return m_name; }
    wxTextCtrl* IndexEdit() const { return m_index; }
    wxButton* ChangeButton() const { return m_change; }
    const std::vector<BusObjProp>& EditList() const { return m_edits; }

protected:
    bool OnQueryApply() override { return CheckNames(); }

private:
    // The record of the current business object, made from the fields' values when there is none.
    BusObjProp* CurrentRecord();
    BusObjProp* FindRecord(int pos);
    bool IsConnected() const;

    bool m_bChanged = false;
    wxListCtrl* m_list = nullptr;
    wxSpinButton* m_spin = nullptr;
    wxTextCtrl* m_definition = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_index = nullptr;
    wxButton* m_change = nullptr;
    std::vector<BusObjProp> m_edits;
    int m_nCurrent = -1;
};

// The "Select new business object type" picker over `parent`: the server's business-object list
// without its add buttons. True, with the first selected type in `type`, after OK with a row
// selected.
bool RunBusObjTypePicker(wxWindow* parent, wxString& type);
