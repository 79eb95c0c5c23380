#pragma once
// The lower pane of Probelet's main window: the document's message log, read-only. The view has
// no state of its own; on each log change the document's whole log replaces the text and its end
// is scrolled into view. The frame owns the view, the splitter its text control; UI thread only.

#include <wx/docview.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

class CProbeletDoc;

class CMessageView : public wxView {
public:
    CMessageView() = default;

    // Creates the text control under `parent` and attaches the view to `doc`.
    wxTextCtrl* Create(wxWindow* parent, CProbeletDoc* doc);
    wxTextCtrl* GetTextCtrl() const { return m_text.get(); }

    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;

private:
    wxWeakRef<wxTextCtrl> m_text;

    wxDECLARE_DYNAMIC_CLASS(CMessageView);
};
