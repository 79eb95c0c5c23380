#pragma once
// CVwCode: the code pane of a code window, an editor that colours rule and verb code as it is
// typed (comments, strings, numbers, keywords, constants; CCodeTokenizer), keeps the tab size it
// is given, finds a line by number and inserts Expression Builder text. Colouring is local: the
// editor asks for the lines it is about to show, from the first changed line on, and the state
// "inside a block comment" is kept at the end of each line. Owned by its frame's splitter; UI
// thread only.

#include <wx/stc/stc.h>

#include "codetokenizer.h"

class CVwCode : public wxStyledTextCtrl {
public:
    explicit CVwCode(wxWindow* parent);

    // Replaces the text, forgets the undo steps, colours the whole text and clears the modified
    // flag.
    void LoadText(const wxString& text);
    bool IsModified() const { return GetModify(); }
    // Clears the modified flag (the text was loaded or saved).
    void ClearModified() { SetSavePoint(); }

    // The 1-based number of the line holding the end of the selection.
    int GetCurrentLineNumber() const;
    // Tab stops every `size` characters. A size of 0 sets no stops of its own: tabs go to the
    // default stops, one every half inch. A negative size leaves them as they are.
    void SetTabStops(int size);
    // SetTabStops with the application's tab size.
    void ApplyTabSize();
    // Shows the code in `font`, every token style keeping its colour and weight.
    void SetCodeFont(const wxFont& font);
    wxFont GetCodeFont() { return StyleGetFont(wxSTC_STYLE_DEFAULT); }
    // Replaces the selection by `text` as one undoable step.
    void InsertCodeText(const wxString& text);
    // Selects line `line` (1-based) without its line break, scrolled into view from its left
    // edge; nothing for a number outside the text's lines.
    void GoToLine(int line);

    // Find and Replace with the flags of wxFindReplaceData (wxFR_DOWN, wxFR_MATCHCASE,
    // wxFR_WHOLEWORD). FindNext selects the next match after the selection (before it, upwards);
    // false, selection kept, when there is none.
    bool FindNext(const wxString& what, int flags);
    // Replaces the selection by `with` when it is a match of `what`.
    void ReplaceSelectionIfFound(const wxString& what, const wxString& with, int flags);
    // Replaces every match in the text as one undoable step; how many were replaced.
    int ReplaceAll(const wxString& what, const wxString& with, int flags);

    // Colours the whole text again (Refresh, F5).
    void FormatAll();
    // Colours from the end of the coloured text up to the end of the line that holds `pos`.
    void FormatTo(int pos);

    // The Goto Line and Tab Size dialogs, and the Expression Builder through its hook.
    void OnGotoLine();
    void OnTabSize();
    void OnExpressionBuilder();

    const CCodeTokenizer& Tokenizer() const { return m_tokenizer; }

private:
    void SetupEditor();
    void OnStyleNeeded(wxStyledTextEvent& event);

    CCodeTokenizer m_tokenizer;
    std::vector<SCodeToken> m_tokens;
    std::vector<char> m_styles;
};
