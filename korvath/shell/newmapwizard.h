#pragma once
// The new-map wizard: the user marks the server's business objects that the map reads (sources),
// then those that it fills (destinations), and names the map. It only collects the choices; the
// document creates the map from them.

#include <wx/dataview.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "shellservices.h"

class CListFindBox;

// A business-object page: the list of the server's business objects with a "Use" box per row.
class CPPNewMapBo : public wxWizardPageSimple {
public:
    enum { IDD = 106, IDC_BO_LIST = 1007, IDC_FIND_EDIT = 1013 };
    CPPNewMapBo(wxWizard* parent, bool source);

    // The names of the marked rows in list order; filled when the user leaves with Next.
    wxArrayString m_boNames;

    bool IsMarked(int row) const;
    void ToggleMark(int row);
    // Selects the row (the current row) without marking it.
    void SelectRow(int row);
    int GetCurrentRow() const { return m_nCurrentRow; }
    int GetRowCount() const;
    wxString GetRowName(int row) const;
    void CollectNames();

    wxDataViewListCtrl* List() const { return m_list; }
    CListFindBox* FindBox() const { return m_findBox; }

private:
    bool m_bSource;
    wxDataViewListCtrl* m_list = nullptr;
    CListFindBox* m_findBox = nullptr;
    int m_nCurrentRow = -1;
};

// The name page.
class CPPNewMapName : public wxWizardPageSimple {
public:
    enum { IDD = 134, IDC_MAP_NAME = 1015 };
    explicit CPPNewMapName(wxWizard* parent);

    wxString m_strMapName;
    wxTextCtrl* NameEdit() const { return m_name; }
    // The checks of Finish: an empty name passes; otherwise the name rule and, for a map that
    // exists on the server, the question whether to use it anyway. False keeps the page.
    bool CheckFinish();

private:
    wxTextCtrl* m_name = nullptr;
};

// The watermark picture that the wizard shows beside its pages (bitmap 107): a map drawn on a
// deep blue ground, WIZARD_WATERMARK_WIDTH x WIZARD_WATERMARK_HEIGHT pixels.
enum { WIZARD_WATERMARK_WIDTH = 164, WIZARD_WATERMARK_HEIGHT = 314 };
wxBitmap NewMapWizardWatermark();

class CPSNewMapWizard : public wxWizard {
public:
    explicit CPSNewMapWizard(wxWindow* parent);
    // Runs the wizard; ID_WIZFINISH when finished, wxID_CANCEL otherwise.
    int DoModal();

    CPPNewMapBo* m_pSourcePage = nullptr;
    CPPNewMapBo* m_pDestPage = nullptr;
    CPPNewMapName* m_pNamePage = nullptr;
};

// Runs the wizard and hands back the choices.
CNewMapWizardResult RunNewMapWizardDialog(wxWindow* parent);
