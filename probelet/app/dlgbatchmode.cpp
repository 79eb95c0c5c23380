/*
 * Gathers the inputs of one batch and hands them on. The constructor offers the attributes that
 * can carry a number, OnOK lets the shared rules check and parse the typed texts, then runs the
 * progress dialog modally on top. What that dialog reports decides how much goes into the log and
 * the history.
 */
#include "dlgbatchmode.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "bodkit.h"
#include "dlgbatchprogress.h"
#include "duzodido.h"
#include "probeletdoc.h"
#include "tclcommand.h"
#include "workbenchrules.h"

CDlgBatchMode::CDlgBatchMode(wxWindow* parent, CProbeletDoc* doc, const wxString& definition)
    : wxDialog(parent, wxID_ANY, "Batch Mode"), m_doc(doc), m_definition(definition) {
    auto* definitionField = new wxTextCtrl(this, 1055, definition, wxDefaultPosition,
                                           wxSize(200, -1), wxTE_READONLY);
    m_attribute = new wxComboBox(this, 1022, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                 nullptr, wxCB_DROPDOWN);
    m_initial = new wxTextCtrl(this, 1056);
    m_count = new wxTextCtrl(this, 1057);

    // This object serves only to list the definition's attributes and is gone when the constructor
    // ends.
    BusinessObject object(definition);
    for (int i = 0; i < object.getAttrCount(); ++i)
        if (!object.getAttrDesc(i)->isObjectType())
            m_attribute->Append(object.getAttrDesc(i)->getName());

    auto* fields = new wxFlexGridSizer(2, wxSize(8, 4));
    fields->AddGrowableCol(1);
    const std::pair<const char*, wxWindow*> rows[] = {
        {"Business Object Definition", definitionField},
        {"Attribute", m_attribute},
        {"Initial Value", m_initial},
        {"No. of BOs", m_count},
    };
    for (const auto& [label, field] : rows) {
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        fields->Add(field, 1, wxEXPAND);
    }
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(fields, 0, wxEXPAND | wxALL, 8);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);
    // OnOK does not skip the event, so the standard OK handling does not run and the dialog closes
    // only where OnOK ends it.
    Bind(wxEVT_BUTTON, &CDlgBatchMode::OnOK, this, wxID_OK);
}

void CDlgBatchMode::OnOK(wxCommandEvent&) {
    wxString attribute = m_attribute->GetValue();
    wxString initial = m_initial->GetValue();
    wxString count = m_count->GetValue();
    long first = 0, number = 0;
    const wxString refusal =
        ProbeletRules::CheckBatchEntry(attribute, initial, count, first, number);
    if (!refusal.empty()) {
        CMessageService::Get().MessageBox(refusal, wxString(), wxOK, this);
        return;
    }
    // Sent in slices beside a progress window; the log and the history tell what the agent took.
    CDlgBatchProgress progress(this, m_doc, first, number, m_definition, attribute);
    const bool completed = progress.ShowModal() == wxID_OK;
    // If 1200 objects from 100 are cancelled after one slice of 500, the log says 500 and the
    // history gets the range 100 to 600. A run stopped before any slice went records nothing,
    // while a completed one records the count as entered, even 0.
    if (completed || progress.Sent() > 0) {
        const long sent = completed ? number : progress.Sent();
        m_doc->AddLogText(wxString::Format("\nSent %ld Business Objects", sent));
        m_doc->WriteHistory(ProbeletTcl::BatchSend(first, first + sent, m_definition, attribute));
    }
    EndModal(wxID_OK);
}
