#pragma once
// CDlgFilter: the modal dialog "Filter" of the Filter command: the span of time ("from:", "to:")
// in which the participants of a role were created or changed, and whether deactivated ones are
// listed too ("Include inactive participant as well"). OK fills the two dates and the flag; the
// order of the dates is not checked. The fields show the user's clock (12 or 24 hours) and start
// at the current local time. Lives on its opener's stack for one use; UI thread only.

#include <wx/dialog.h>

#include <jdrelservice.h>

class CDateTimeField;
class wxCheckBox;

class CDlgFilter : public wxDialog {
public:
    enum { IDD = 20006, IDC_INCLUDE_INACTIVE = 1000, IDC_FROM = 1006, IDC_TO = 1007 };

    explicit CDlgFilter(wxWindow* parent);

    // After OK: the span and the flag (1 with the box ticked).
    DateDef m_from;
    DateDef m_to;
    int m_includeInactive = 0;

    CDateTimeField* m_fromField;
    CDateTimeField* m_toField;
    wxCheckBox* m_inactive;

private:
    void OnOK(wxCommandEvent& event);
};
