#pragma once
// CDlgRetrieveRel: the modal dialog "Retrieve Relationships". It chooses which instances of the
// view's relationship the service fetches: all, an ID range, or those holding a participant
// value typed attribute by attribute. "Get Count" asks how many the choice selects and then puts
// the service's selection back as the last fetch left it; "Get Relationships" (OK) clears the
// view, fetches, records the choice for Refresh and ends. A fetch that fails is shown under
// "Error" and leaves an empty tree. RepeatRetrieve fetches the recorded choice without showing
// anything. Lives on the view's stack for one use; UI thread only.

#include <wx/dialog.h>

class CJDRelationDef;
class CTavoView;
class wxComboBox;
class wxDataViewListCtrl;
class wxRadioButton;
class wxTextCtrl;
struct CRetrieveSelection;

class CDlgRetrieveRel : public wxDialog {
public:
    enum {
        IDC_RETRIEVE_ALL = 1032,
        IDC_RETRIEVE_BY_ID = 1029,
        IDC_FROM = 1015,
        IDC_TO = 1016,
        IDC_RETRIEVE_BY_VALUE = 1031,
        IDC_PARTICIPANTS = 1024,
        IDC_ATTRIBUTES = 1027,
        IDC_GET_COUNT = 1045,
    };

    CDlgRetrieveRel(CJDRelationDef* definition, CTavoView* view);

    void SetLastRetrieve(CRetrieveSelection* record) { m_last = record; }
    // Fetches what the record describes (nothing for a record of no fetch).
    void RepeatRetrieve();

    // Each sets the selection, fetches and enables the view's commands; a failed fetch is shown
    // and leaves the service's list empty. False when the fetch failed.
    bool RetrieveAll();
    bool RetrieveByIdRange(long from, long to);
    bool RetrieveByValue(const wxString& role, const wxString& value);

    // Chooses a participant entry as the user does (fills the attribute list).
    void ChooseParticipant(int index);

    wxRadioButton* m_all;
    wxRadioButton* m_byId;
    wxRadioButton* m_byValue;
    wxTextCtrl* m_from;
    wxTextCtrl* m_to;
    wxComboBox* m_participants;
    wxDataViewListCtrl* m_attributes;

private:
    void EnableForMode();
    // The role and value text of the by-value choice; false after a message.
    bool ByValueSelection(wxString& role, wxString& value);
    // The ID range of the by-ID choice, asked about when descending; false after a message.
    bool IdRange(long& from, long& to);
    bool Fetch();
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnGetCount(wxCommandEvent& event);
    void RestoreSelection();

    CJDRelationDef* m_def;
    CTavoView* m_view;
    CRetrieveSelection* m_last = nullptr;
};
