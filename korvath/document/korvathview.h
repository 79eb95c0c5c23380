#pragma once
// The document template's placeholder view: shown by the main frame while no map is loaded and
// hidden behind the map tabs when one is. It draws nothing but the dialog background.

#include <wx/docview.h>

class wxWindow;

class CKorvathView : public wxView {
public:
    CKorvathView() = default;

    void OnDraw(wxDC* dc) override;
    // Creates the view's window (a plain panel in the dialog background colour) under `parent`;
    // the parent owns it.
    wxWindow* CreatePlaceholder(wxWindow* parent);
    wxWindow* GetPlaceholder() const { return m_window; }

private:
    wxWindow* m_window = nullptr;

    wxDECLARE_DYNAMIC_CLASS(CKorvathView);
};
