#pragma once
// The Batch Send dialog ("Batch Mode"): a definition, one of its simple attributes, an initial
// value and a count; OK sends that many new objects of the definition through the agent in one
// Tcl loop, each with the attribute set to its number. Made by the workbench tree for one run;
// user-interface thread only. An empty field is refused with its message and the dialog stays
// open; a failed command is reported by the agent link and the dialog closes.

#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

class CProbeletDoc;

class CDlgBatchMode : public wxDialog {
public:
    CDlgBatchMode(wxWindow* parent, CProbeletDoc* doc, const wxString& definition);

    wxComboBox* GetAttributeField() const { return m_attribute; }
    wxTextCtrl* GetInitialField() const { return m_initial; }
    wxTextCtrl* GetCountField() const { return m_count; }

private:
    void OnOK(wxCommandEvent& event);

    CProbeletDoc* m_doc;
    wxString m_definition;
    wxComboBox* m_attribute = nullptr;
    wxTextCtrl* m_initial = nullptr;
    wxTextCtrl* m_count = nullptr;
};
