/*
 * Fills a read-only text pane from the document's log, once when the pane is made and again on
 * each update whose hint says that the log changed.
 */
#include "messageview.h"

#include "probeletdoc.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMessageView, wxView);

wxTextCtrl* CMessageView::Create(wxWindow* parent, CProbeletDoc* doc) {
    m_text = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxBORDER_SUNKEN);
    m_text->SetName("CMessageView");
    SetDocument(doc);
    m_text->ChangeValue(doc->GetLogText());
    return m_text.get();
}

void CMessageView::OnUpdate(wxView* /*sender*/, wxObject* hint) {
    auto* what = dynamic_cast<CProbeletHint*>(hint);
    auto* doc = dynamic_cast<CProbeletDoc*>(GetDocument());
    // The weak reference turns null when the control is destroyed, so a later update ends here.
    if (!m_text || !doc || !what || what->m_what != ProbeletUpdate::Log)
        return;
    m_text->ChangeValue(doc->GetLogText());
    m_text->ShowPosition(m_text->GetLastPosition());
}
