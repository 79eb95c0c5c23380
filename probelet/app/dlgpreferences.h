#pragma once
// The "Preferences" dialog and the one preference it edits: "Remove response on sending event",
// a process-wide flag that is on at start, changed only by this dialog and never stored. The
// workbench's Send reads it. UI thread only.

#include <wx/checkbox.h>
#include <wx/dialog.h>

class CDlgPreferences : public wxDialog {
public:
    enum { IDC_REMOVE_RESPONSE = 1079 };

    // The dialog opens with the check box showing the preference.
    explicit CDlgPreferences(wxWindow* parent);
    wxCheckBox* GetCheckBox() const { return m_remove; }
    // Runs the dialog; OK stores the check box's state into the preference.
    static void Run(wxWindow* parent);

    // The preference "Remove response on sending event".
    static bool RemoveResponseOnSend();
    static void SetRemoveResponseOnSend(bool on);

private:
    wxCheckBox* m_remove;
};
