#pragma once
// CVwComment: the comment pane of a code window, a plain multi-line text editor whose modified
// flag the frame reads and clears. Every change of the text sets the flag, also one made by the
// program, except loading. Owned by its frame's splitter; UI thread only.

#include <wx/textctrl.h>

class CVwComment : public wxTextCtrl {
public:
    explicit CVwComment(wxWindow* parent);

    // Replaces the text and clears the modified flag.
    void LoadText(const wxString& text);
    bool IsModified() const override { return m_bModified; }
    void SetModified(bool modified) { m_bModified = modified; }

private:
    bool m_bModified = false;
};
