/*
 * Edits a business object in place, in a slot that belongs to the dialog's owner. The owner sets
 * mode, names, slot, record and document before each run; ShowModal copies them into the controls,
 * and OnOK or OnCancel reads the name and verb back and passes the object to the agent through
 * SendObject. The slot is a pointer to the owner's unique_ptr, so that OnLoadBO can put another
 * object there without taking over ownership.
 */
#include "dlgedit.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "bodkit.h"
#include "bofile.h"
#include "kitbagwindows.h"
#include "probeletcmds.h"
#include "probeletdoc.h"
#include "tclcommand.h"
#include "tlboinst.h"

using ProbeletRules::EditorMode;

CDlgEdit::CDlgEdit(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Business Object", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    m_definitionField = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition,
                                       wxDefaultSize, wxTE_READONLY);
    m_nameField = new wxTextCtrl(this, wxID_ANY);
    m_verbField = new wxChoice(this, wxID_ANY);
    m_editor = new CTLBOInst(this, 1061);

    auto* fields = new wxFlexGridSizer(2, wxSize(8, 4));
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(this, wxID_ANY, "Business Object Definition"), 0,
                wxALIGN_CENTER_VERTICAL);
    fields->Add(m_definitionField, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, "Name"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_nameField, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, "Verb"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_verbField, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"));
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxLEFT, 4);
    buttons->AddStretchSpacer();
    // Command ids from 0x7FFF up cannot be window ids: the buttons take them folded.
    m_loadButton = new wxButton(this, CMenuTable::MenuIdOf(ID_PROBELET_EDITOR_LOAD), "&Load...");
    m_saveButton = new wxButton(this, CMenuTable::MenuIdOf(ID_PROBELET_EDITOR_SAVE), "&Save...");
    buttons->Add(m_loadButton);
    buttons->Add(m_saveButton, 0, wxLEFT, 4);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(fields, 0, wxEXPAND | wxALL, 8);
    top->Add(new wxStaticText(this, wxID_ANY, "Attributes"), 0, wxLEFT | wxRIGHT, 8);
    top->Add(m_editor, 1, wxEXPAND | wxALL, 8);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(top);

    // None of these handlers skips its event, so the dialog ends only through EndModal in OnOK or
    // OnCancel.
    Bind(wxEVT_BUTTON, &CDlgEdit::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CDlgEdit::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &CDlgEdit::OnCancel, this, ID_PROBELET_EDITOR_CLOSE);
    Bind(wxEVT_BUTTON, &CDlgEdit::OnLoadBO, this, m_loadButton->GetId());
    Bind(wxEVT_BUTTON, &CDlgEdit::OnSaveBO, this, m_saveButton->GetId());
    Bind(wxEVT_MENU, &CDlgEdit::OnDefaultValues, this, ID_PROBELET_DEFAULT_VALUES);
    Bind(wxEVT_MENU, &CDlgEdit::OnClearValues, this, ID_PROBELET_CLEAR_VALUES);
    Bind(wxEVT_CLOSE_WINDOW, &CDlgEdit::OnClose, this);
}

int CDlgEdit::ShowModal() {
    BusinessObject* object = GetObject();
    m_definitionField->ChangeValue(m_definition);
    m_nameField->ChangeValue(m_variable);
    // A response is sent without a variable name, and OnOK does not store a verb in it, so both
    // fields are locked in this mode.
    m_nameField->Enable(m_mode != EditorMode::ResponseEdit);
    // The dialog is reused for different definitions, so the verbs are listed afresh for each run.
    // Without an object or its specification the list stays empty, and a verb that is not in the
    // list leaves nothing selected.
    m_verbField->Clear();
    if (object && object->getTheSpec())
        for (const charStr& verb : object->getTheSpec()->getVerbsListSet())
            m_verbField->Append(verb.getStr());
    m_verbField->SetStringSelection(m_verb);
    m_verbField->Enable(m_mode != EditorMode::ResponseEdit);
    m_editor->SetClearAllowed(m_mode != EditorMode::ResponseEdit);
    m_editor->Fill(object);
    return wxDialog::ShowModal();
}

void CDlgEdit::SendObject(const wxString& command) {
    wxString text;
    if (BusinessObject* object = GetObject()) {
        wxString error;
        if (!object->toText(text, &error))
            m_doc->ShowMessage(error, wxICON_ERROR);
    }
    // The text has to be handed over before the command that is to work on it runs.
    m_doc->Connection().SetString(text);
    m_doc->Connection().Execute(command);
}

void CDlgEdit::OnOK(wxCommandEvent&) {
    m_variable = m_nameField->GetValue();
    m_verb = m_verbField->GetStringSelection();
    const ProbeletRules::SEditorRefusal refusal = ProbeletRules::CheckEditorEntry(
        {m_mode, m_variable, m_verb, static_cast<int>(m_verbField->GetCount())},
        m_record ? m_record->m_variable : wxString(), [this](const wxString& name) {
            // The count includes the record being edited if the document holds it, so an unchanged
            // name is found at least once.
            int times = 0;
            for (const auto& r : m_doc->Instances())
                times += r->m_variable == name ? 1 : 0;
            return times;
        });
    // The rules also decide how many times the message appears. Nothing has been changed in the
    // record or at the agent yet, so the user can correct the entry and press OK again.
    if (!refusal.m_message.empty()) {
        for (int i = 0; i < refusal.m_times; ++i)
            m_doc->ShowMessage(refusal.m_message, wxICON_EXCLAMATION);
        return;
    }
    // A rename first copies the agent's variable, which needs the old name still in the record.
    // Going from a to b copies a to b, stores b, and then sends the object under b.
    if (m_mode == EditorMode::Edit && m_record && m_variable != m_record->m_variable) {
        m_doc->Connection().Execute(ProbeletTcl::CopyVariable(m_variable, m_record->m_variable));
        m_record->m_variable = m_variable;
    }
    if (m_mode == EditorMode::ResponseEdit) {
        SendObject(ProbeletTcl::SetResponse());
    } else {
        // The verb goes into the object before SendObject turns the object into text.
        if (BusinessObject* object = GetObject())
            object->setVerb(m_verb);
        SendObject(ProbeletTcl::SetFromObject(m_variable));
    }
    EndModal(wxID_OK);
}

void CDlgEdit::OnCancel(wxCommandEvent&) {
    m_variable = m_nameField->GetValue();
    m_verb = m_verbField->GetStringSelection();
    // The edits were made in the object itself and are not undone by Cancel, so the agent is
    // brought level with them. The record's own name is used: a typed but cancelled rename from a
    // to b still sends to a.
    if (m_mode == EditorMode::Edit && m_record)
        SendObject(ProbeletTcl::SetFromObject(m_record->m_variable));
    else if (m_mode == EditorMode::ResponseEdit)
        SendObject(ProbeletTcl::SetResponse());
    EndModal(wxID_CANCEL);
}

void CDlgEdit::OnClose(wxCloseEvent&) {
    // OnCancel ignores its argument, so an empty event is enough to give the window's close box
    // the same effect as Cancel.
    wxCommandEvent cancel;
    OnCancel(cancel);
}

void CDlgEdit::OnLoadBO(wxCommandEvent&) {
    std::unique_ptr<BusinessObject> loaded = CBOFile::Load(*m_doc, this);
    if (!loaded)
        return;
    BusinessObject* object = GetObject();
    // Only an object of the same definition may take the slot. On a mismatch the loaded object is
    // freed on return and the edited one stays as it was.
    if (!m_slot || !object || loaded->getName() != object->getName()) {
        m_doc->ShowMessage("BusinessObject Definitions do not match", wxICON_ERROR);
        return;
    }
    *m_slot = std::move(loaded);
    // The assignment has destroyed the former object, so the editor gets the new one at once and
    // pointers taken earlier must not be used.
    m_editor->Fill(m_slot->get());
}

void CDlgEdit::OnSaveBO(wxCommandEvent&) { CBOFile::Save(*m_doc, this, GetObject()); }

void CDlgEdit::OnDefaultValues(wxCommandEvent&) {
    if (BusinessObject* object = GetObject()) {
        object->setDefaultAttrValues();
        m_editor->Fill(object);
    }
}

void CDlgEdit::OnClearValues(wxCommandEvent&) {
    BusinessObject* object = GetObject();
    // This repeats for the command what ShowModal tells the editor with SetClearAllowed; default
    // values, in contrast, may be set in a response too.
    if (!object || m_mode == EditorMode::ResponseEdit)
        return;
    ProbeletRules::ClearValues(*object);
    m_editor->Fill(object);
}
