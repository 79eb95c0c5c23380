#include "msgview.h"

#include "korvathcmds.h"
#include "maphint.h"
#include "texteditcommands.h"

wxIMPLEMENT_DYNAMIC_CLASS(CMsgView, wxView);

wxTextCtrl* CMsgView::Create(wxWindow* parent, CKorvathDoc* doc) {
    m_text = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_RICH2 | wxTE_DONTWRAP | wxHSCROLL | wxBORDER_SUNKEN);
    m_text->SetName("CMsgView");
    m_text->SetFont(wxFont(wxFontInfo(12).Family(wxFONTFAMILY_ROMAN).FaceName("Times New Roman")));
    Bind(wxEVT_MENU, &CMsgView::OnDelete, this, ID_EDIT_DELETE_SELECTION);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(IsEditorShown()); },
         ID_EDIT_DELETE_SELECTION);
    // Cut, Copy, Paste and Select All of the editor, as its framework view gives them.
    for (int id : {+ID_EDIT_CUT_CMD, +ID_EDIT_COPY_CMD, +ID_EDIT_PASTE_CMD,
                   +ID_EDIT_SELECT_ALL_CMD}) {
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
            if (!IsEditorShown() || !texteditcommands::Run(*m_text, e.GetId()))
                e.Skip();
        }, id);
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
            e.Enable(IsEditorShown() && texteditcommands::IsEnabled(*m_text, e.GetId()));
        }, id);
    }
    SetDocument(doc);
    return m_text.get();
}

bool CMsgView::IsModified() const {
    return m_text && m_text->IsModified();
}

void CMsgView::LoadText() {
    auto* doc = dynamic_cast<CKorvathDoc*>(GetDocument());
    if (!m_text || !doc)
        return;
    m_text->ChangeValue(doc->m_strMessage);
    m_text->DiscardEdits();
}

wxString CMsgView::TextToStore(const wxString& shown) {
    if (!shown.empty() && shown.Last() != '\n')
        return shown + '\n';
    return shown;
}

void CMsgView::StoreText() {
    auto* doc = dynamic_cast<CKorvathDoc*>(GetDocument());
    if (!m_text || !doc)
        return;
    const wxString text = TextToStore(m_text->GetValue());
    // The map holds the edit from now on: it stays modified until a save stores it.
    if (text != doc->m_strMessage)
        doc->Modify(true);
    doc->m_strMessage = text;
    m_text->DiscardEdits();
}

void CMsgView::DeleteSelection() {
    if (!m_text)
        return;
    long from = 0, to = 0;
    m_text->GetSelection(&from, &to);
    if (from != to) {
        m_text->Remove(from, to);
        return;
    }
    long caret = m_text->GetInsertionPoint();
    if (caret >= m_text->GetLastPosition())
        return;
    // The control's text positions count a line break as one character, so removing one removes
    // the whole break.
    m_text->Remove(caret, caret + 1);
}

bool CMsgView::IsEditorShown() const {
    return m_text && m_text->IsShownOnScreen();
}

void CMsgView::OnDelete(wxCommandEvent& event) {
    // The view stays the document's current view after its tab was left; then the command is
    // not its own.
    if (!IsEditorShown()) {
        event.Skip();
        return;
    }
    DeleteSelection();
}

void CMsgView::OnDraw(wxDC* /*dc*/) {
}

void CMsgView::OnUpdate(wxView* /*sender*/, wxObject* hint) {
    switch (CUpdateHint::HintOf(hint)) {
    case HINT_MAP_LOADED:
        LoadText();
        break;
    case HINT_BUSOBJS_RENAMED:
        // The map stays open: what the user typed is kept before the text is shown again.
        if (IsModified())
            StoreText();
        LoadText();
        break;
    case HINT_COMMIT_EDITS:
    case HINT_MAP_CLOSING:
        if (IsModified())
            StoreText();
        break;
    default:
        break;
    }
}

bool CMsgView::OnClose(bool /*deleteWindow*/) {
    // The window belongs to the tab window; the map is closed by the document's own commands.
    return true;
}
