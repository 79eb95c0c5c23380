#pragma once
// The business-object editor dialog: the object's attribute values in the instance editor, its
// verb and, for a workbench instance, its variable name. Modes "Create" and "Edit" (the workbench
// tree's instances) and "ResponseEdit" (the response object). OK checks the name and verb and
// hands the object to the agent; Cancel hands the edited values to the agent too, except in
// "Create". Load and Save go through the agent's file conversion. One editor is owned by each
// view that uses it and reused for every run; user-interface thread only. Refusals keep the dialog
// open; agent failures are reported and the dialog still closes.

#include <memory>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "workbenchrules.h"

class BusinessObject;
class CInstanceRecord;
class CProbeletDoc;
class CTLBOInst;

class CDlgEdit : public wxDialog {
public:
    explicit CDlgEdit(wxWindow* parent);

    // What the owner sets before each run.
    void SetMode(ProbeletRules::EditorMode mode) { m_mode = mode; }
    ProbeletRules::EditorMode GetMode() const { return m_mode; }
    void SetDefinitionName(const wxString& name) { m_definition = name; }
    void SetVariableName(const wxString& name) { m_variable = name; }
    void SetVerb(const wxString& verb) { m_verb = verb; }
    // Where the edited object lives: the instance record's object, or the response view's shown
    // object. Load replaces the object in this place.
    void SetObjectSlot(std::unique_ptr<BusinessObject>* slot) { m_slot = slot; }
    void SetRecord(CInstanceRecord* record) { m_record = record; }
    void SetDocument(CProbeletDoc* doc) { m_doc = doc; }

    // After a run: the name and verb as typed.
    const wxString& GetVariableName() const { return m_variable; }
    const wxString& GetVerb() const { return m_verb; }
    BusinessObject* GetObject() const { return m_slot ? m_slot->get() : nullptr; }

    // Fills the fields from the values set, then runs the dialog: wxID_OK or wxID_CANCEL.
    int ShowModal() override;

    CTLBOInst* GetInstanceEditor() const { return m_editor; }
    wxTextCtrl* GetNameField() const { return m_nameField; }
    wxChoice* GetVerbField() const { return m_verbField; }
    wxButton* GetLoadButton() const { return m_loadButton; }
    wxButton* GetSaveButton() const { return m_saveButton; }

    // The buttons' work, also reachable by their command ids.
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnLoadBO(wxCommandEvent& event);
    void OnSaveBO(wxCommandEvent& event);

private:
    void OnDefaultValues(wxCommandEvent& event);
    void OnClearValues(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    // Hands the object's text to the agent, then runs `command`.
    void SendObject(const wxString& command);

    ProbeletRules::EditorMode m_mode = ProbeletRules::EditorMode::Create;
    wxString m_definition, m_variable, m_verb;
    std::unique_ptr<BusinessObject>* m_slot = nullptr;
    CInstanceRecord* m_record = nullptr;
    CProbeletDoc* m_doc = nullptr;

    CTLBOInst* m_editor = nullptr;
    wxTextCtrl* m_definitionField = nullptr;
    wxTextCtrl* m_nameField = nullptr;
    wxChoice* m_verbField = nullptr;
    wxButton* m_loadButton = nullptr;
    wxButton* m_saveButton = nullptr;
};
