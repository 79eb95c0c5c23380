#pragma once
// CRelDefSave: the question before a relationship definition is saved, "Save Relationship
// Definition": the prompt, a "Create runtime schema" box and Yes, No and Cancel; without Cancel
// the buttons read Save and Cancel, the latter answering No. Modal, UI thread only.

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

class CRelDefSave : public wxDialog {
public:
    // The answers (and the buttons' ids).
    enum { ANSWER_YES = 1, ANSWER_CANCEL = 2, ANSWER_NO = 7 };
    enum { IDC_CREATE_SCHEMA = 1039, IDC_PROMPT = 1040 };

    CRelDefSave(wxWindow* parent, const wxString& prompt, bool withCancel);

    // Ticked: the runtime schema is created with the save.
    bool CreateRuntimeSchema() const { return m_schema->GetValue(); }
    wxCheckBox* SchemaBox() const { return m_schema; }
    wxStaticText* PromptText() const { return m_prompt; }

private:
    wxStaticText* m_prompt = nullptr;
    wxCheckBox* m_schema = nullptr;
};
