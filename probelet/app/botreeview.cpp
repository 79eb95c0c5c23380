#include "botreeview.h"

#include "dlgedit.h"
#include "probeletdoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(BOTreeView, wxView);

wxBEGIN_EVENT_TABLE(BOTreeView, wxView)
wxEND_EVENT_TABLE()

BOTreeView::BOTreeView() = default;
BOTreeView::~BOTreeView() = default;

bool BOTreeView::Create(CProbeletDoc* doc, wxWindow* parent) {
    m_doc = doc;
    m_tree = new wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_MULTIPLE | wxTR_HIDE_ROOT);
    m_tree->AddRoot("");
    SetDocument(doc);
    doc->AddView(this);
    return true;
}

CDlgEdit& BOTreeView::Editor() {
    if (!m_editor)
        m_editor = new CDlgEdit(m_tree);
    return *m_editor;
}

void BOTreeView::OnUpdate(wxView*, wxObject*) {}
bool BOTreeView::OnClose(bool) { return true; }
void BOTreeView::OnCreateBO() {}
void BOTreeView::OnEditBO() {}
void BOTreeView::OnDeleteBO() {}
void BOTreeView::OnLoadBO() {}
void BOTreeView::OnSaveBO() {}
void BOTreeView::OnSend() {}
void BOTreeView::OnBatchSend() {}
void BOTreeView::OnCompareBOs() {}
bool BOTreeView::IsCommandEnabled(int) const { return false; }
wxString BOTreeView::MakeUniqueName(const wxString& definition) const { return definition + "_0"; }
void BOTreeView::WriteCreateToHistory(const wxString&) {}
void BOTreeView::Rebuild() {}
CInstanceRecord* BOTreeView::RecordOf(const wxTreeItemId&) const { return nullptr; }
bool BOTreeView::IsDefinitionItem(const wxTreeItemId&) const { return false; }
wxArrayTreeItemIds BOTreeView::Selection() const { return {}; }
void BOTreeView::OnCommand(wxCommandEvent&) {}
void BOTreeView::OnUpdateCommand(wxUpdateUIEvent&) {}
void BOTreeView::OnActivated(wxTreeEvent&) {}
wxTreeItemId BOTreeView::FindDefinitionItem(const wxString&) const { return {}; }
wxTreeItemId BOTreeView::InsertInstanceItem(const wxTreeItemId&, const wxString&) { return {}; }
void BOTreeView::RemoveItemsWithoutRecords() {}
