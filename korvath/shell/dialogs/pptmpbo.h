#pragma once
// CPPTmpBo: the temporary-object page. Shows the object's instance name (read only) and its
// attribute grid. In the add form it starts with a free default name (ObjTemporary,
// ObjTemporary1, ...) and an empty grid; "Add Temporary Business Object" builds an object from the
// grid, hands it to the open map and starts over with the next free name. In the edit form it is
// loaded with one temporary object of the map and writes the edited attributes back on OK,
// deleting or retyping the rules that use changed attributes after question 780. The page never
// frees an object: the map owns every object it holds. Created in two steps (construct, SetBusObj,
// Create) and owned by its sheet; UI thread only.

#include "propertypageex.h"

class CBusObjTmp;
class CPPTmpBoGrid;
class wxButton;
class wxTextCtrl;

class CPPTmpBo : public CPropertyPageEx {
public:
    enum { IDD = 142, IDC_NAME = 1046, IDC_ADD_TMP = 1047, IDC_GRID = 1048 };

    // `add` true for the add form.
    explicit CPPTmpBo(bool add) : m_bAdd(add) {}
    // Builds the controls in `parent` and loads the object handed by SetBusObj (none in the add
    // form).
    bool Create(wxWindow* parent);

    void SetBusObj(CBusObjTmp* tmp) { m_pTmp = tmp; }
    CBusObjTmp* GetBusObj() const { return m_pTmp; }

    // "Add Temporary Business Object": checks the grid, asks 765 when it holds no attribute, adds
    // the object to the open map (764, or 763 when the map refused it). True when added.
    bool AddTmpBusObj();
    const wxString& GetInstanceName() const { return m_strName; }
    CPPTmpBoGrid* Grid() const { return m_grid; }
    wxTextCtrl* NameEdit() const { return m_name; }

protected:
    // The edit form's OK. False when the grid's check failed: the sheet stays open. Otherwise the
    // attributes are written (after question 780 when rules use changed attributes; Cancel there
    // writes nothing) and true.
    bool OnApply() override;

private:
    // Shows the object, or a new free default name and an empty grid without one.
    void Load();

    bool m_bAdd;
    CPPTmpBoGrid* m_grid = nullptr;
    CBusObjTmp* m_pTmp = nullptr;
    wxString m_strName;
    wxTextCtrl* m_name = nullptr;
};
