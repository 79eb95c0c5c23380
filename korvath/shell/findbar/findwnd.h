#pragma once
// CFindWnd: the Find bar, a bar docked in the main frame that searches the open map. In text
// mode it lists the attribute paths whose text, or whose rule's code, contains a search text; in
// unlinked mode the attributes of the map's business objects that no rule reads or fills
// (CMapSearch). Activating a listed path sends WM_SELECT_ATTRIBUTE with it to every window of the
// owner frame, which the map views answer by selecting it.
//
// The owner frame (its parent) owns the bar; the bar never keeps the document: each search asks
// for the active document and finds nothing while no map is open. A search finds attributes only
// while the server session is connected. UI thread only.

#include <vector>

#include <wx/listctrl.h>
#include <wx/panel.h>

#include "mapsearch.h"

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;

// The result list: one row per hit, its path and a check mark under "Name" and under "Code" for
// what found it. Rows are drawn from the hits on demand, so a large result costs no more to show.
class CFindResultList : public wxListCtrl {
public:
    CFindResultList(wxWindow* parent, int id);
    void SetHits(std::vector<SFindHit> hits);
    const std::vector<SFindHit>& GetHits() const { return m_hits; }
    // The path of the first selected row; "" when none is selected.
    wxString GetSelectedPath() const;

private:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    int OnGetItemColumnImage(long item, long column) const override;

    std::vector<SFindHit> m_hits;
};

class CFindWnd : public wxPanel {
public:
    // Identifiers of the bar's controls and commands.
    enum {
        IDD = 145,
        IDC_FIND = 1001,
        IDC_UNLINKED = 1070,
        IDC_TEXT = 1077,
        IDC_GO_TO_RESULT = 1078,
        IDC_FIND_EDIT = 1080,
        IDC_ATTRIBUTE = 1085,
        IDC_CODE = 1086,
        IDC_CASE_SENSITIVE = 1087,
        IDC_WHAT_GROUP = 1088,
        IDC_RESULTS = 1089,
        IDC_FIND_LABEL = 1090,
        IDC_CLOSE = 1094,
    };
    enum EMode { MODE_TEXT = 0, MODE_UNLINKED = 1 };

    CFindWnd() = default;
    // Creates the bar in `owner` (the main frame); InitLayout builds its controls.
    bool Create(wxWindow* owner, int id);
    // Builds the controls and their layout and starts in text mode.
    void InitLayout();

    int GetMode() const { return m_nMode; }
    // Runs the search of the current mode (the "&Find" button).
    void RunFind();
    // Sends WM_SELECT_ATTRIBUTE with the first selected result to the owner's windows.
    void GoToResult();

    wxTextCtrl* FindEdit() const { return m_edit; }
    wxCheckBox* AttributeCheck() const { return m_attribute; }
    wxCheckBox* CodeCheck() const { return m_code; }
    wxCheckBox* CaseCheck() const { return m_case; }
    CFindResultList* Results() const { return m_results; }

private:
    void SetMode(int mode);
    void OnCommand(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);

    int m_nMode = MODE_TEXT;
    wxWindow* m_pOwner = nullptr;
    // The controls that unlinked mode disables.
    std::vector<int> m_unlinkedDisabled;
    wxTextCtrl* m_edit = nullptr;
    wxCheckBox* m_attribute = nullptr;
    wxCheckBox* m_code = nullptr;
    wxCheckBox* m_case = nullptr;
    CFindResultList* m_results = nullptr;
};
