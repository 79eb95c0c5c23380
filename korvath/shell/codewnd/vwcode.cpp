/*
 * Colours code on demand and handles searching, replacing and tab width in a styled text control.
 * The control raises a style-needed event, and FormatTo tokenizes whole lines and hands back one
 * style byte per byte of text. Each line's state carries an open block comment into the next line,
 * so colouring can resume in mid-text without rereading what precedes it. Searches share the
 * control's target range and search flags, which are therefore set before each use.
 */
#include "vwcode.h"

#include <algorithm>
#include <string_view>

#include <wx/fdrepdlg.h>

#include "codewndhooks.h"
#include "dlgnumber.h"
#include "shellservices.h"

namespace {

// The colour and weight of each style of ECodeStyle.
struct SCodeColour {
    unsigned char r, g, b;
    bool bold;
};
// Indexed by token style, which is also the editor's style number, so the rows must keep the order
// of the style values.
const SCodeColour kColours[CODE_STYLE_COUNT] = {
    {0, 0, 0, false},      // plain
    {0, 128, 0, false},    // comment
    {255, 0, 255, false},  // number
    {255, 0, 255, false},  // string
    {0, 0, 255, false},    // keyword
    {0, 0, 0, true},       // constant
};

// The editor's search flags for the flags of wxFindReplaceData.
int SearchFlags(int flags) {
    // wxFR_DOWN is dropped here because the order of the target's ends sets the direction.
    return (flags & wxFR_MATCHCASE ? wxSTC_FIND_MATCHCASE : 0) |
           (flags & wxFR_WHOLEWORD ? wxSTC_FIND_WHOLEWORD : 0);
}

}  // namespace

CVwCode::CVwCode(wxWindow* parent) : wxStyledTextCtrl(parent, wxID_ANY) {
    SetupEditor();
}

void CVwCode::SetupEditor() {
    SetCodeFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New")));
    // With the container lexer the control leaves colouring to its owner and sends the
    // style-needed event bound below.
    SetLexer(wxSTC_LEX_CONTAINER);
    SetWrapMode(wxSTC_WRAP_NONE);
    SetUseTabs(true);
    UsePopUp(wxSTC_POPUP_NEVER);
    SetMarginWidth(1, 0);
    ApplyTabSize();
    Bind(wxEVT_STC_STYLENEEDED, &CVwCode::OnStyleNeeded, this);
}

void CVwCode::SetCodeFont(const wxFont& font) {
    StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    // Copies the default style over all the others, so the colours and weights have to be set
    // after it.
    StyleClearAll();
    for (int style = 0; style < CODE_STYLE_COUNT; ++style) {
        const SCodeColour& c = kColours[style];
        StyleSetForeground(style, wxColour(c.r, c.g, c.b));
        StyleSetBold(style, c.bold);
    }
    // A tab size of 0 is converted using the width of a space, which changes with the font.
    ApplyTabSize();
}

void CVwCode::LoadText(const wxString& text) {
    SetText(text);
    // Without this, Undo could bring back the text that was just replaced.
    EmptyUndoBuffer();
    FormatAll();
    SetSavePoint();
}

int CVwCode::GetCurrentLineNumber() const {
    return LineFromPosition(GetSelectionEnd()) + 1;
}

void CVwCode::SetTabStops(int size) {
    if (size < 0)
        return;
    if (size == 0) {
        // Every stop of size 0 lies at the line's start, so a tab goes on to the default stops,
        // one every half inch, as wide in characters as the pane's font makes that.
        const int space = std::max(1, TextWidth(wxSTC_STYLE_DEFAULT, " "));
        // At 96 DPI half an inch is 48 pixels. With spaces 7 pixels wide, (48 + 3) / 7 gives 7
        // characters; adding half a space rounds to the nearest count.
        const int halfInch = std::max(1, GetDPI().x / 2);
        size = std::max(1, (halfInch + space / 2) / space);
    }
    SetTabWidth(size);
}

void CVwCode::ApplyTabSize() {
    CKorvathShell* shell = CKorvathShell::Get();
    SetTabStops(shell ? shell->GetPreferences().m_nTabSize : CKorvathPreferences().m_nTabSize);
}

void CVwCode::InsertCodeText(const wxString& text) {
    BeginUndoAction();
    ReplaceSelection(text);
    EndUndoAction();
}

void CVwCode::GoToLine(int line) {
    if (line < 1 || line > GetLineCount())
        return;
    const int start = PositionFromLine(line - 1);
    SetSelection(start, GetLineEndPosition(line - 1));
    EnsureCaretVisible();
    // The caret sits at the line's end, so showing it may scroll a long line sideways; resetting
    // the offset has to come last.
    SetXOffset(0);
}

bool CVwCode::FindNext(const wxString& what, int flags) {
    // A target whose start lies after its end is searched backwards. Starting at the selection's
    // edge keeps the current match from being found again.
    if (flags & wxFR_DOWN)
        SetTargetRange(GetSelectionEnd(), GetLength());
    else
        SetTargetRange(GetSelectionStart(), 0);
    SetSearchFlags(SearchFlags(flags));
    if (SearchInTarget(what) < 0)
        return false;
    SetSelection(GetTargetStart(), GetTargetEnd());
    EnsureCaretVisible();
    return true;
}

void CVwCode::ReplaceSelectionIfFound(const wxString& what, const wxString& with, int flags) {
    SetTargetRange(GetSelectionStart(), GetSelectionEnd());
    SetSearchFlags(SearchFlags(flags));
    // The match must span the whole selection: with "cat" sought and "cats" selected, nothing is
    // replaced.
    if (SearchInTarget(what) == GetSelectionStart() && GetTargetEnd() == GetSelectionEnd())
        InsertCodeText(with);
}

int CVwCode::ReplaceAll(const wxString& what, const wxString& with, int flags) {
    int count = 0;
    BeginUndoAction();
    SetSearchFlags(SearchFlags(flags));
    for (int pos = 0;;) {
        SetTargetRange(pos, GetLength());
        if (SearchInTarget(what) < 0)
            break;
        ReplaceTarget(with);
        // Continues after the inserted text, so a replacement containing the sought text is not
        // matched again: "a" to "aa" in "aba" gives "aabaa" and a count of 2.
        pos = GetTargetEnd();
        ++count;
    }
    EndUndoAction();
    return count;
}

void CVwCode::FormatAll() {
    // Moves the end of the styled text back to 0, which is where FormatTo takes its starting line
    // from.
    StartStyling(0);
    FormatTo(GetLength());
}

// Works on whole lines, since a token can only be recognised from its line's start. An edit moves
// the styled end back to the change, so the lines after it are coloured again when they are next
// needed.
void CVwCode::FormatTo(int pos) {
    const int length = GetLength();
    int line = LineFromPosition(GetEndStyled());
    const int lastLine = LineFromPosition(std::min(pos, length));
    // The previous line's state tells whether this one begins inside a block comment; the first
    // line never does.
    bool inComment = line > 0 && GetLineState(line - 1) != 0;
    const int start = PositionFromLine(line);
    const int end = lastLine + 1 < GetLineCount() ? PositionFromLine(lastLine + 1) : length;
    const char* text = GetCharacterPointer();
    // Line breaks and gaps between tokens keep this plain style.
    m_styles.assign(static_cast<size_t>(end - start), CODE_PLAIN);
    for (; line <= lastLine; ++line) {
        const int lineStart = PositionFromLine(line);
        const int lineEnd = GetLineEndPosition(line);
        m_tokens.clear();
        inComment = !m_tokenizer.Tokenize(
            std::string_view(text + lineStart, static_cast<size_t>(lineEnd - lineStart)),
            inComment, m_tokens);
        // Token offsets count from the line's start, while the style buffer begins at the first
        // line being coloured.
        for (const SCodeToken& t : m_tokens)
            std::fill(m_styles.begin() + (lineStart - start) + t.m_start,
                      m_styles.begin() + (lineStart - start) + t.m_end,
                      static_cast<char>(t.m_style));
        SetLineState(line, inComment ? 1 : 0);
    }
    StartStyling(start);
    if (!m_styles.empty())
        SetStyleBytes(static_cast<int>(m_styles.size()), m_styles.data());
}

void CVwCode::OnStyleNeeded(wxStyledTextEvent& event) {
    FormatTo(event.GetPosition());
}

void CVwCode::OnGotoLine() {
    CDlgNumber dlg(this, "Goto", "Line number:", 0, 1, GetLineCount());
    if (dlg.ShowModal() == wxID_OK)
        GoToLine(dlg.GetValue());
}

void CVwCode::OnTabSize() {
    CKorvathShell* shell = CKorvathShell::Get();
    const int current = shell ? shell->GetPreferences().m_nTabSize : GetTabWidth();
    CDlgNumber dlg(this, "Tab Size", "&Tab size:", current, 1, 20);
    if (dlg.ShowModal() != wxID_OK)
        return;
    // The stored size serves later ApplyTabSize calls; this pane is updated directly.
    CCodeWndHooks::Get().StoreTabSize(dlg.GetValue());
    SetTabStops(dlg.GetValue());
}

void CVwCode::OnExpressionBuilder() {
    const wxString text = CCodeWndHooks::Get().RunExpressionBuilder(nullptr);
    // An empty result leaves the selection in place instead of deleting it.
    if (!text.empty())
        InsertCodeText(text);
}
