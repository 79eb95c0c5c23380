#pragma once
// CRuleDialog: what the rule dialogs (Join, Split, Set Value, Submap) share: the button row
// "&Edit Code...", "&OK" and "Cancel" and the ending with RULEDLG_OK, RULEDLG_CANCEL or
// RULEDLG_EDITCODE (shellservices.h). A dialog keeps no copy of the rule beyond what it shows and
// writes the caller's rule only from Apply, which OK and Edit Code call; when Apply refuses a value
// (the user has been told why) the dialog stays open and the rule is as it was. Lives on the
// caller's stack for one DoModal; UI thread only.

#include <wx/dialog.h>

class wxSizer;
class wxStaticText;

class CRuleDialog : public wxDialog {
public:
    enum { IDC_EDIT_CODE = 3 };

    // Shows the dialog modally: RULEDLG_OK, RULEDLG_EDITCODE (the rule written) or RULEDLG_CANCEL
    // (the rule untouched, also for Esc and the close box).
    virtual int DoModal();

protected:
    CRuleDialog(wxWindow* parent, int id, const wxString& caption);

    // The row "&Edit Code...", "&OK" (the default button) and "Cancel", right-aligned.
    wxSizer* CreateRuleButtons();
    // The group "Example" holding one line of text under the id; `group` receives the group's
    // sizer.
    wxStaticText* CreateExampleText(int id, wxSizer*& group);
    // A label and the field it names, side by side; the field takes the width.
    wxSizer* CreateLabelledRow(const wxString& label, wxWindow* field);
    // Writes the dialog's fields into the rule; false keeps the dialog open, the rule untouched.
    virtual bool Apply() = 0;
    // Ends the dialog as OK or Edit Code when Apply agrees.
    void EndWith(int result);
};
