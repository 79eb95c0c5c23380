#pragma once
// The dump window's raw view: the raw text of a dump (bodumplines.h), read-only, in a fixed-width
// font, that lays out only the lines in sight and of each only the part in sight, so that a text
// of millions of lines, or a line of a hundred megabytes, shows and scrolls at once.
//
// What it offers is what a read-only text control does: a caret moved by the keys (arrows, Home
// and End, Ctrl+Home and Ctrl+End, Page Up and Page Down, Ctrl+Left and Ctrl+Right by words), with
// Shift they select; a click puts the caret, a drag or Shift+click selects, a double click selects
// a word; Ctrl+A selects all; Ctrl+C or Ctrl+Insert copies the selection (lines joined by a line
// feed); a right click offers "Copy" and "Select All"; the wheel and the scroll bars scroll (Shift
// with the wheel scrolls sideways). Horizontal scrolling goes by characters. UI thread only; the
// lines must outlive the view or be replaced first.

#include <cstddef>

#include <wx/window.h>

#include "bodumplines.h"

class CBODumpRawView : public wxWindow {
public:
    using SPos = CBODumpLines::SPos;
    static constexpr std::size_t npos = CBODumpLines::npos;

    CBODumpRawView(wxWindow* parent, wxWindowID id, const wxSize& size);

    // Shows `lines` (none: an empty text) from its start, caret there.
    void SetLines(const CBODumpLines* lines);

    // ---- What it holds -------------------------------------------------------------------------
    std::size_t GetLineCount() const { return m_lines ? m_lines->Count() : 1; }
    // A line's text, without its line end.
    wxString GetLine(std::size_t line) const;
    // The whole text, lines joined by a line feed.
    wxString GetText() const;

    // ---- Caret and selection -------------------------------------------------------------------
    SPos GetCaret() const { return m_caret; }
    std::size_t GetCurrentLine() const { return m_caret.line; }
    // Moves the caret to `pos`; with `extend` the selection then runs from where it began.
    void SetCaret(SPos pos, bool extend = false);
    bool HasSelection() const { return m_anchor != m_caret; }
    wxString GetSelectedText() const;
    void SelectAll();
    // Puts the selection on the clipboard; nothing when none.
    void Copy();

    // ---- What is in sight ----------------------------------------------------------------------
    std::size_t GetFirstVisibleLine() const { return m_top; }
    // The first column in sight.
    std::size_t GetFirstVisibleColumn() const { return m_left; }
    // Lines wholly in sight (at least one).
    std::size_t LinesOnScreen() const;
    int GetLineHeight() const { return m_lineHeight; }
    // The rectangle (client coordinates) of the characters of `line` in sight from `col` on,
    // empty when the line is not in sight.
    wxRect GetLineRect(std::size_t line, std::size_t col = 0) const;
    // The position a click at `pt` (client coordinates) puts the caret at.
    SPos HitTest(const wxPoint& pt) const;
    // Puts `line` at the top, as far as the last page stays full.
    void ScrollToLine(std::size_t line);

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    // The characters of the caret's line in sight from the first column: what is drawn of a line.
    wxString ShownText(std::size_t line) const;
    // How many columns fit across the window (at least one).
    std::size_t ColumnsOnScreen() const;
    // The x of `col` of `line` (client coordinates) while it is in sight sideways; a point past
    // the right edge for a column beyond it, before the left one for a column before it.
    int ColumnX(std::size_t line, std::size_t col) const;
    std::size_t ClampTop(std::size_t top) const;
    void ScrollToColumn(std::size_t col);
    // Scrolls the caret into sight.
    void ShowCaret();
    void UpdateScrollbars();
    SPos SelectionStart() const { return std::min(m_anchor, m_caret); }
    SPos SelectionEnd() const { return std::max(m_anchor, m_caret); }
    SPos EndOfText() const { return m_lines ? m_lines->End() : SPos(); }
    std::size_t LineLength(std::size_t line) const { return m_lines ? m_lines->Length(line) : 0; }

    const CBODumpLines* m_lines = nullptr;
    int m_lineHeight = 0;
    int m_charWidth = 0;
    std::size_t m_top = 0;
    std::size_t m_left = 0;
    SPos m_caret, m_anchor;
    std::size_t m_wantedCol = 0;  // the column Up and Down keep to
    bool m_selecting = false;     // the left button is down and selects
};
