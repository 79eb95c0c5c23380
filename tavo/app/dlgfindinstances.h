#pragma once
// CDlgFindInstances: the modal dialog "Find Instances by data". It takes the data text that Find
// Instances by Data looks for among the loaded instances; the opener puts the selected
// participant's data text in first and reads the text back after OK. Lives on the opener's stack
// for one use. UI thread only.

#include <wx/dialog.h>

class wxTextCtrl;

class CDlgFindInstances : public wxDialog {
public:
    enum { IDC_DATA = 2000 };

    explicit CDlgFindInstances(wxWindow* parent);

    void SetText(const wxString& text);
    wxString GetText() const;

private:
    wxTextCtrl* m_data;
};
