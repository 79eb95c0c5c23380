#pragma once
// CDlgRollback: the modal dialog "Clean Up Participants" of the Clean Up command: the date and
// time ("Clean up from:") to which the participants are returned. OK fills the date. The field
// shows the user's clock (12 or 24 hours) and starts at the current local time. Lives on its
// opener's stack for one use; UI thread only.

#include <wx/dialog.h>

#include <jdrelservice.h>

class CDateTimeField;

class CDlgRollback : public wxDialog {
public:
    enum { IDD = 20009, IDC_DATE = 1005 };

    explicit CDlgRollback(wxWindow* parent);

    // After OK: the date and time.
    DateDef m_date;

    CDateTimeField* m_dateField;

private:
    void OnOK(wxCommandEvent& event);
};
