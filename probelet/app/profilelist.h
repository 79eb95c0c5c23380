#pragma once
// The "Profiles" dialog: the document's connection profiles as rows (server, connector,
// configuration file; the passwords kept beside the rows, never shown), Add, Delete and Edit
// through the New Profile dialog, and the choice between starting the agent and connecting to one
// already started. OK with a selected row makes that row the connection's profile and writes all
// rows to the profile file; Cancel changes nothing. UI thread only; a profile file that cannot be
// written is reported by the document and the dialog still closes.

#include <vector>

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>

#include "probeletdoc.h"

class CProfileList : public wxDialog {
public:
    enum { IDC_LIST = 1070, IDC_ADD = 1034, IDC_DELETE = 5, IDC_EDIT = 6, IDC_START_AGENT = 1080,
           IDC_AGENT_STARTED = 1081 };

    CProfileList(wxWindow* parent, CProbeletDoc& doc);

    // 0: start the agent and connect; 1: connect to an agent already started.
    int GetAgentChoice() const { return m_choice; }
    wxListCtrl* GetList() const { return m_list; }
    // The row's four values (the password from the hidden list).
    CProfileRecord RowValues(long row) const;

    void OnAdd();
    void OnDelete();
    void OnEdit();
    // Refuses with "Please make a selection" when no row is selected.
    void OnOK();

private:
    long FirstSelected() const;
    void SetRow(long row, const CProfileRecord& values);
    void SelectOnly(long row);

    CProbeletDoc& m_doc;
    wxListCtrl* m_list;
    std::vector<wxString> m_passwords;
    int m_choice = 0;
};
