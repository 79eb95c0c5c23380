/*
 * Provides a view whose window is a plain panel; the panel's background colour is all that shows.
 */
#include "korvathview.h"

#include <wx/panel.h>
#include <wx/settings.h>

wxIMPLEMENT_DYNAMIC_CLASS(CKorvathView, wxView);

void CKorvathView::OnDraw(wxDC* /*dc*/) {
}

wxWindow* CKorvathView::CreatePlaceholder(wxWindow* parent) {
    m_window = new wxPanel(parent, wxID_ANY);
    m_window->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    return m_window;
}
