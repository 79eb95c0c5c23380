#pragma once
// The page of the "Messages" tab: a text editor over the open map's message block. It loads the
// text when a map is loaded and writes it back into the document when the document asks for
// pending edits or closes the map; the document asks it whether its text was changed. While it is
// the active view it takes Delete, Cut, Copy, Paste and Select All.

#include <wx/docview.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "korvathdoc.h"

class CMsgView : public wxView, public CEditedTextView {
public:
    CMsgView() = default;

    // Creates the editor under `parent` (the tab window owns it) and attaches the view to `doc`.
    wxTextCtrl* Create(wxWindow* parent, CKorvathDoc* doc);

    bool IsModified() const override;
    void LoadText();
    void StoreText();
    // Del: removes the selection; without one, the character after the caret (a line break is
    // removed whole); at the very end nothing.
    void DeleteSelection();

    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    wxTextCtrl* GetEditor() const { return m_text.get(); }
    // The editor is on the screen (its tab is the active one).
    bool IsEditorShown() const;

    // The text stored into the document: "" stays empty, otherwise it ends with a line feed.
    static wxString TextToStore(const wxString& shown);

private:
    void OnDelete(wxCommandEvent& event);
    wxWeakRef<wxTextCtrl> m_text;

    wxDECLARE_DYNAMIC_CLASS(CMsgView);
};
