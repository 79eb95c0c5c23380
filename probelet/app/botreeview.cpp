#include "botreeview.h"

#include "bodkit.h"
#include "bofile.h"
#include "compare.h"
#include "dlgbatchmode.h"
#include "dlgbocompare.h"
#include "dlgpreferences.h"
#include "dlgedit.h"
#include "dlgsend.h"
#include "probeletcmds.h"
#include "probeletdoc.h"
#include "responseside.h"
#include "tclcommand.h"
#include "workbenchrules.h"
#include "workerwait.h"

using ProbeletRules::EditorMode;
using ProbeletRules::InstanceLabel;
using ProbeletRules::VariablePart;
using ProbeletRules::VerbPart;

wxIMPLEMENT_DYNAMIC_CLASS(BOTreeView, wxView);

wxBEGIN_EVENT_TABLE(BOTreeView, wxView)
    EVT_MENU(ID_PROBELET_CREATE_BO, BOTreeView::OnCommand)
    EVT_MENU(ID_PROBELET_DELETE_BO, BOTreeView::OnCommand)
    EVT_MENU(ID_PROBELET_EDIT_BO, BOTreeView::OnCommand)
    EVT_MENU(ID_PROBELET_LOAD_BO, BOTreeView::OnCommand)
    EVT_MENU(ID_PROBELET_SAVE_BO, BOTreeView::OnCommand)
    EVT_MENU(ID_PROBELET_SEND, BOTreeView::OnCommand)
    EVT_MENU(ID_PROBELET_BATCH_SEND, BOTreeView::OnCommand)
    EVT_MENU(ID_PROBELET_COMPARE_BOS, BOTreeView::OnCommand)
    EVT_UPDATE_UI(ID_PROBELET_CREATE_BO, BOTreeView::OnUpdateCommand)
    EVT_UPDATE_UI(ID_PROBELET_DELETE_BO, BOTreeView::OnUpdateCommand)
    EVT_UPDATE_UI(ID_PROBELET_EDIT_BO, BOTreeView::OnUpdateCommand)
    EVT_UPDATE_UI(ID_PROBELET_LOAD_BO, BOTreeView::OnUpdateCommand)
    EVT_UPDATE_UI(ID_PROBELET_SAVE_BO, BOTreeView::OnUpdateCommand)
    EVT_UPDATE_UI(ID_PROBELET_SEND, BOTreeView::OnUpdateCommand)
    EVT_UPDATE_UI(ID_PROBELET_BATCH_SEND, BOTreeView::OnUpdateCommand)
    EVT_UPDATE_UI(ID_PROBELET_COMPARE_BOS, BOTreeView::OnUpdateCommand)
wxEND_EVENT_TABLE()

BOTreeView::BOTreeView() = default;
BOTreeView::~BOTreeView() = default;

bool BOTreeView::Create(CProbeletDoc* doc, wxWindow* parent) {
    m_doc = doc;
    m_tree = new wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_MULTIPLE |
                                wxTR_HIDE_ROOT);
    m_tree->AddRoot(wxString());
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &BOTreeView::OnActivated, this);
    doc->AddView(this);
    Rebuild();
    return true;
}

CDlgEdit& BOTreeView::Editor() {
    if (!m_editor)
        m_editor = new CDlgEdit(wxGetTopLevelParent(m_tree));
    return *m_editor;
}

bool BOTreeView::OnClose(bool) {
    if (m_editor)
        m_editor->Destroy();
    m_editor = nullptr;
    return true;
}

void BOTreeView::OnUpdate(wxView*, wxObject* hint) {
    const auto* h = wxDynamicCast(hint, CProbeletHint);
    if (!h)
        return;
    if (h->m_what == ProbeletUpdate::Definitions)
        Rebuild();
    else if (h->m_what == ProbeletUpdate::Instances)
        RemoveItemsWithoutRecords();
}

// Items ---------------------------------------------------------------------------------------

void BOTreeView::Rebuild() {
    m_tree->DeleteChildren(m_tree->GetRootItem());
    for (const CDefinition& d : m_doc->Definitions())
        InsertSorted(m_tree->GetRootItem(), d.m_name);
}

wxTreeItemId BOTreeView::InsertSorted(const wxTreeItemId& parent, const wxString& label) {
    wxTreeItemIdValue cookie;
    wxTreeItemId previous;
    for (wxTreeItemId c = m_tree->GetFirstChild(parent, cookie); c.IsOk();
         c = m_tree->GetNextChild(parent, cookie)) {
        if (m_tree->GetItemText(c) > label)
            break;
        previous = c;
    }
    if (!previous.IsOk())
        return m_tree->PrependItem(parent, label);
    return m_tree->InsertItem(parent, previous, label);
}

wxTreeItemId BOTreeView::InsertInstanceItem(const wxTreeItemId& definitionItem,
                                            const wxString& label) {
    const wxTreeItemId item = InsertSorted(definitionItem, label);
    if (!m_tree->IsExpanded(definitionItem))
        m_tree->Expand(definitionItem);
    return item;
}

bool BOTreeView::IsDefinitionItem(const wxTreeItemId& item) const {
    return item.IsOk() && m_tree->GetItemParent(item) == m_tree->GetRootItem();
}

wxTreeItemId BOTreeView::FindDefinitionItem(const wxString& definition) const {
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = m_tree->GetRootItem();
    for (wxTreeItemId c = m_tree->GetFirstChild(root, cookie); c.IsOk();
         c = m_tree->GetNextChild(root, cookie))
        if (m_tree->GetItemText(c) == definition)
            return c;
    return {};
}

CInstanceRecord* BOTreeView::RecordOf(const wxTreeItemId& item) const {
    if (!item.IsOk() || IsDefinitionItem(item))
        return nullptr;
    return m_doc->FindInstance(VariablePart(m_tree->GetItemText(item)),
                               m_tree->GetItemText(m_tree->GetItemParent(item)));
}

void BOTreeView::RemoveItemsWithoutRecords() {
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = m_tree->GetRootItem();
    for (wxTreeItemId d = m_tree->GetFirstChild(root, cookie); d.IsOk();
         d = m_tree->GetNextChild(root, cookie)) {
        std::vector<wxTreeItemId> gone;
        wxTreeItemIdValue inner;
        for (wxTreeItemId c = m_tree->GetFirstChild(d, inner); c.IsOk();
             c = m_tree->GetNextChild(d, inner))
            if (!RecordOf(c))
                gone.push_back(c);
        for (const wxTreeItemId& c : gone)
            m_tree->Delete(c);
    }
}

wxArrayTreeItemIds BOTreeView::Selection() const {
    wxArrayTreeItemIds selection;
    m_tree->GetSelections(selection);
    return selection;
}

// Commands ------------------------------------------------------------------------------------

void BOTreeView::OnCommand(wxCommandEvent& event) {
    switch (event.GetId()) {
    case ID_PROBELET_CREATE_BO: OnCreateBO(); break;
    case ID_PROBELET_DELETE_BO: OnDeleteBO(); break;
    case ID_PROBELET_EDIT_BO: OnEditBO(); break;
    case ID_PROBELET_LOAD_BO: OnLoadBO(); break;
    case ID_PROBELET_SAVE_BO: OnSaveBO(); break;
    case ID_PROBELET_SEND: OnSend(); break;
    case ID_PROBELET_BATCH_SEND: OnBatchSend(); break;
    case ID_PROBELET_COMPARE_BOS: OnCompareBOs(); break;
    default: event.Skip();
    }
}

void BOTreeView::OnUpdateCommand(wxUpdateUIEvent& event) {
    event.Enable(IsCommandEnabled(event.GetId()));
}

bool BOTreeView::IsOwnCommand(int id) {
    switch (id) {
    case ID_PROBELET_CREATE_BO:
    case ID_PROBELET_DELETE_BO:
    case ID_PROBELET_EDIT_BO:
    case ID_PROBELET_LOAD_BO:
    case ID_PROBELET_SAVE_BO:
    case ID_PROBELET_SEND:
    case ID_PROBELET_BATCH_SEND:
    case ID_PROBELET_COMPARE_BOS: return true;
    default: return false;
    }
}

bool BOTreeView::IsCommandEnabled(int id) const {
    const wxArrayTreeItemIds selection = Selection();
    const bool any = !selection.empty();
    const bool firstIsDefinition = any && IsDefinitionItem(selection[0]);
    const bool started = m_doc->IsConnectorStarted();
    switch (id) {
    case ID_PROBELET_CREATE_BO: return firstIsDefinition;
    case ID_PROBELET_DELETE_BO:
    case ID_PROBELET_EDIT_BO: return any && !firstIsDefinition;
    case ID_PROBELET_LOAD_BO: return started;
    case ID_PROBELET_SAVE_BO:
        return started && (!any || (selection.size() == 1 && !firstIsDefinition));
    case ID_PROBELET_SEND:
        return selection.size() == 1 && !firstIsDefinition && m_doc->IsSendAllowed();
    case ID_PROBELET_BATCH_SEND: return started && m_doc->GetSynchronousMode() == 0;
    case ID_PROBELET_COMPARE_BOS:
        return started && (selection.size() == 2 ||
                           (selection.size() == 1 && m_responseSide &&
                            m_responseSide->HasSelectedRow()));
    default: return false;
    }
}

void BOTreeView::OnActivated(wxTreeEvent& event) {
    // A double click while a call to the agent waits starts nothing, as the commands do.
    if (CWorkerWait::IsTakingInput())
        return;
    const wxTreeItemId item = event.GetItem();
    // Runs after the click is done, as a message posted to the view would.
    m_tree->CallAfter([this, item] {
        if (!item.IsOk())
            return;
        if (IsDefinitionItem(item))
            OnCreateBO();
        else
            OnEditBO();
        m_tree->Refresh();
    });
}

void BOTreeView::OnCreateBO() {
    const wxArrayTreeItemIds selection = Selection();
    if (selection.empty() || !IsDefinitionItem(selection[0]))
        return;
    const wxTreeItemId definitionItem = selection[0];
    const wxString definition = m_tree->GetItemText(definitionItem);
    auto object = std::make_unique<BusinessObject>(definition);
    if (!object->getTheSpec()) {
        m_doc->ShowMessage("Cannot Create Business Object", wxICON_ERROR);
        return;
    }
    object->setDefaultAttrValues();
    const wxString verb = object->getVerb();
    auto record = std::make_unique<CInstanceRecord>(wxString(), definition, std::move(object));
    if (RunEditor(EditorMode::Create, definition, wxString(), verb, *record) == wxID_OK) {
        const wxString name = Editor().GetVariableName();
        InsertInstanceItem(definitionItem, InstanceLabel(name, record->m_object->getVerb()));
        record->m_variable = name;
        m_doc->AddInstance(std::move(record));
    }
    m_tree->Refresh();
}

int BOTreeView::RunEditor(EditorMode mode, const wxString& definition, const wxString& variable,
                          const wxString& verb, CInstanceRecord& record) {
    CDlgEdit& editor = Editor();
    editor.SetMode(mode);
    editor.SetDefinitionName(definition);
    editor.SetVariableName(variable);
    editor.SetVerb(verb);
    editor.SetObjectSlot(&record.m_object);
    editor.SetRecord(&record);
    editor.SetDocument(m_doc);
    const int result = editor.ShowModal();
    editor.SetObjectSlot(nullptr);
    editor.SetRecord(nullptr);
    return result;
}

void BOTreeView::OnEditBO() {
    const wxArrayTreeItemIds selection = Selection();
    if (selection.empty())
        return;
    const wxTreeItemId item = selection[0];
    if (IsDefinitionItem(item)) {
        m_doc->ShowMessage("Cannot Edit BO Definition", wxICON_EXCLAMATION);
        return;
    }
    CInstanceRecord* record = RecordOf(item);
    if (!record)
        return;
    const wxString label = m_tree->GetItemText(item);
    RunEditor(EditorMode::Edit, m_tree->GetItemText(m_tree->GetItemParent(item)),
              VariablePart(label), VerbPart(label), *record);
    m_tree->SetItemText(item, InstanceLabel(record->m_variable, record->m_object->getVerb()));
}

void BOTreeView::OnDeleteBO() {
    const wxArrayTreeItemIds selection = Selection();
    if (selection.empty())
        return;
    const wxTreeItemId item = selection[0];
    if (IsDefinitionItem(item)) {
        m_doc->ShowMessage("BO cannot be deleted/nfrom the list", wxICON_EXCLAMATION);
        return;
    }
    CInstanceRecord* record = RecordOf(item);
    if (!record)
        return;
    const wxString variable = record->m_variable;
    m_doc->RemoveInstance(record);
    m_tree->Delete(item);
    if (m_doc->Connection().Execute(ProbeletTcl::Unset(variable)))
        m_doc->AddLogText("\nRemoved " + variable);
}

void BOTreeView::OnSend() {
    const wxArrayTreeItemIds selection = Selection();
    if (selection.empty())
        return;
    if (IsDefinitionItem(selection[0])) {
        m_doc->ShowMessage("BO Definition cannot be sent", wxICON_EXCLAMATION);
        return;
    }
    const wxString variable = VariablePart(m_tree->GetItemText(selection[0]));
    wxString command, collaboration;
    const bool synchronous = m_doc->GetSynchronousMode() != 0;
    if (!synchronous) {
        if (m_doc->HasResponseText() && CDlgPreferences::RemoveResponseOnSend())
            RemoveShownResponse();
        command = ProbeletTcl::EventTrigger(variable);
    } else {
        CDlgSend dialog(wxGetTopLevelParent(m_tree), m_doc);
        if (dialog.ShowModal() != wxID_OK)
            return;
        collaboration = dialog.GetCollaboration();
        if (m_doc->HasResponseText())
            RemoveShownResponse();
        command = ProbeletTcl::CollabCall(collaboration, variable);
    }
    if (!m_doc->Connection().Execute(command))
        return;
    m_doc->AddLogText("\nSent Business Object " + variable +
                      (synchronous ? " to collaboration " + collaboration : wxString()));
    if (m_doc->IsHistoryOn()) {
        WriteCreateToHistory(variable);
        m_doc->WriteHistory(command);
    }
}

void BOTreeView::RemoveShownResponse() {
    m_doc->RemoveResponse();
    m_doc->SetResponseText(wxString());
}

void BOTreeView::WriteCreateToHistory(const wxString& variable) {
    CCompare compare([this](const wxString& line) { m_doc->WriteHistory(line); });
    for (const auto& record : m_doc->Instances()) {
        if (record->m_variable != variable || !record->m_object)
            continue;
        BusinessObject defaults(record->m_definition);
        defaults.setDefaultAttrValues();
        m_doc->WriteHistory(
            ProbeletTcl::CreateObject(variable, record->m_definition, record->m_object->getVerb()));
        compare.Compare(&defaults, record->m_object.get(), variable, wxString());
    }
}

void BOTreeView::OnBatchSend() {
    const wxArrayTreeItemIds selection = Selection();
    wxString definition;
    if (!selection.empty())
        definition = IsDefinitionItem(selection[0])
                         ? m_tree->GetItemText(selection[0])
                         : m_tree->GetItemText(m_tree->GetItemParent(selection[0]));
    CDlgBatchMode dialog(wxGetTopLevelParent(m_tree), m_doc, definition);
    dialog.ShowModal();
}

wxString BOTreeView::MakeUniqueName(const wxString& definition) const {
    return ProbeletRules::MakeUniqueName(definition, [this](const wxString& name) {
        return m_doc->FindInstance(name) != nullptr;
    });
}

void BOTreeView::OnLoadBO() {
    std::unique_ptr<BusinessObject> object = CBOFile::Load(*m_doc, wxGetTopLevelParent(m_tree));
    // Only the first definition item of the object's definition gets it; without one the object
    // is dropped and nothing is sent.
    const wxTreeItemId definitionItem = object ? FindDefinitionItem(object->getName()) : wxTreeItemId();
    if (definitionItem.IsOk()) {
        const wxString definition = object->getName();
        const wxString variable = MakeUniqueName(definition);
        std::string text;
        wxString error;
        if (!object->toUtf8(text, &error))
            m_doc->ShowMessage(error, wxICON_ERROR);
        else if (m_doc->Connection().SetStringUtf8(text) &&
                 m_doc->Connection().Execute(ProbeletTcl::SetFromObject(variable))) {
            InsertInstanceItem(definitionItem, InstanceLabel(variable, object->getVerb()));
            m_doc->AddInstance(
                std::make_unique<CInstanceRecord>(variable, definition, std::move(object)));
        }
    }
    m_tree->Refresh();
}

void BOTreeView::OnSaveBO() {
    const wxArrayTreeItemIds selection = Selection();
    const BusinessObject* object = nullptr;
    if (!selection.empty()) {
        const CInstanceRecord* record =
            IsDefinitionItem(selection[0])
                ? nullptr
                : m_doc->FindInstance(VariablePart(m_tree->GetItemText(selection[0])));
        if (!record || !record->m_object)
            return;
        object = record->m_object.get();
    }
    CBOFile::Save(*m_doc, wxGetTopLevelParent(m_tree), object);
}

void BOTreeView::OnCompareBOs() {
    const wxArrayTreeItemIds selection = Selection();
    if (selection.empty()) {
        m_doc->ShowMessage("Business Object Not Selected", wxICON_EXCLAMATION);
        return;
    }
    if (IsDefinitionItem(selection[0])) {
        m_doc->ShowMessage("BO Definition cannot be compared", wxICON_EXCLAMATION);
        return;
    }
    const CInstanceRecord* first =
        m_doc->FindInstance(VariablePart(m_tree->GetItemText(selection[0])));
    if (!first || !first->m_object)
        return;
    const bool secondIsInstance = selection.size() > 1 && !IsDefinitionItem(selection[1]);
    wxWindow* parent = wxGetTopLevelParent(m_tree);
    if (secondIsInstance) {
        const CInstanceRecord* second =
            m_doc->FindInstance(VariablePart(m_tree->GetItemText(selection[1])));
        if (!second || !second->m_object)
            return;
        if (first->m_definition != second->m_definition) {
            m_doc->ShowMessage("BOs are of 2 different types,\n cannot be compared",
                               wxICON_EXCLAMATION);
        } else if (CCompare::IsIdentical(first->m_object.get(), second->m_object.get())) {
            m_doc->ShowMessage("BOs are identical", wxICON_INFORMATION);
        } else {
            CDlgBOCompare dialog(parent, *first->m_object, first->m_variable, *second->m_object,
                                 second->m_variable);
            dialog.ShowModal();
        }
        return;
    }
    const BusinessObject* response = m_responseSide ? m_responseSide->ShownObject() : nullptr;
    if (!response) {
        m_doc->ShowMessage(selection.size() > 1 ? "BO Definition cannot be compared"
                                                : "No BO for comparison",
                           wxICON_EXCLAMATION);
        return;
    }
    if (response->getName() != first->m_definition) {
        m_doc->ShowMessage("BOs are of 2 different types,\n cannot be compared",
                           wxICON_EXCLAMATION);
        return;
    }
    if (CCompare::IsIdentical(first->m_object.get(), response))
        m_doc->ShowMessage("BOs are identical", wxICON_INFORMATION);
    CDlgBOCompare dialog(parent, *first->m_object, first->m_variable, *response, "Response");
    dialog.ShowModal();
}
