#pragma once
// The Output bar's window: one editable multi-line text pane in a fixed-pitch font that holds the
// whole report text. The main frame docks it at the bottom (as a wxAui pane captioned "Output").
// A double click on a line that names a target of the open map (a compile error's rule or verb
// code) goes to it through the document; on any other line it selects as usual.

#include <wx/arrstr.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

class COutputWnd : public wxPanel {
public:
    enum { IDC_OUTPUT_TEXT = 1 };
    explicit COutputWnd(wxWindow* parent);

    void Clear();
    // Appends one line (AppendOutputLine's rule) and scrolls to the end.
    void AddText(const wxString& text);
    void AddLines(const wxArrayString& lines);
    // Appends the text of a string-table id.
    void AddString(int id);

    wxString GetText() const { return m_text->GetValue(); }
    wxTextCtrl* TextPane() const { return m_text; }

    // The text of the pane's line that holds the caret.
    wxString GetCaretLine() const;

private:
    void OnDoubleClick(wxMouseEvent& event);

    wxTextCtrl* m_text = nullptr;
};
