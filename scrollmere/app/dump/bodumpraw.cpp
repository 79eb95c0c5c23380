/*
 * Draws a read-only text that is held elsewhere, asking the line store for only the slice of each
 * line that starts at m_left and fits the window. m_top and m_left name the line and column in the
 * top left corner; ColumnX and HitTest turn columns into pixels and back by measuring that slice.
 * Caret keys and the mouse end in SetCaret, which clamps the position, moves the anchor unless a
 * selection is being extended, and has ShowCaret scroll. Scroll events, the wheel and the page
 * keys go through ScrollToLine and ScrollToColumn, which clamp first. Code that changes m_top,
 * m_left or the lines must then call UpdateScrollbars and Refresh, because the bars and the
 * picture are derived from them.
 */
#include "bodumpraw.h"

#include <algorithm>
#include <climits>

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>

namespace {
// The blank left of every line.
constexpr int kRawMargin = 3;

// Scroll bars take int, so a larger count is shown as INT_MAX; the positions themselves stay
// std::size_t.
int ClampToInt(std::size_t n) { return static_cast<int>(std::min<std::size_t>(n, INT_MAX)); }

// The x (from the text's start) of the character `index` of a text measured by
// GetPartialTextExtents; past the text's end, whole cells of `cell` pixels.
int OffsetIn(const wxArrayInt& widths, std::size_t index, int cell) {
    // widths[i] is the extent of the first i + 1 characters, so character `index` starts at
    // widths[index - 1] and the first one has no entry. With widths {8, 16, 24} and a cell of 8,
    // index 2 gives 16 and index 5 gives 24 + 2 * 8 = 40.
    if (index == 0)
        return 0;
    const std::size_t measured = widths.size();
    if (index <= measured)
        return widths[index - 1];
    const int last = measured == 0 ? 0 : widths[measured - 1];
    // Half of INT_MAX leaves callers room to add the margin without overflowing.
    return static_cast<int>(std::min<std::size_t>(std::size_t(last) + (index - measured) * std::size_t(cell), INT_MAX / 2));
}
}  // namespace

CBODumpRawView::CBODumpRawView(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size,
               wxVSCROLL | wxHSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_SUNKEN, "RawText") {
    // wxAutoBufferedPaintDC needs this style; OnPaint then has to fill the whole background
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(wxFont(wxFontInfo(GetFont().GetPointSize()).Family(wxFONTFAMILY_TELETYPE)));
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // At least 1, because widths are divided by it.
    m_charWidth = std::max(dc.GetTextExtent("0").x, 1);
    // The two extra pixels go one above and one below the text, which is why OnPaint draws at y +
    // 1.
    m_lineHeight = dc.GetCharHeight() + 2;
    Bind(wxEVT_PAINT, &CBODumpRawView::OnPaint, this);
    Bind(wxEVT_SIZE, &CBODumpRawView::OnSize, this);
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CBODumpRawView::OnScroll, this);
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP, wxEVT_MOTION})
        Bind(type, &CBODumpRawView::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &CBODumpRawView::OnWheel, this);
    Bind(wxEVT_KEY_DOWN, &CBODumpRawView::OnKeyDown, this);
    Bind(wxEVT_CONTEXT_MENU, &CBODumpRawView::OnContextMenu, this);
    // The system can take the capture away without a button release; the drag has to end here, or
    // later mouse moves would go on selecting.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_selecting = false; });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Copy(); }, wxID_COPY);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectAll(); }, wxID_SELECTALL);
    // The caret is drawn only while the window has the focus, so both gaining and losing it need a
    // repaint.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
    UpdateScrollbars();
}

void CBODumpRawView::SetLines(const CBODumpLines* lines) {
    // Only the pointer is kept. Scroll position, caret and anchor are reset with it, since the old
    // ones may lie beyond the end of the new text.
    m_lines = lines;
    m_top = m_left = 0;
    m_caret = m_anchor = SPos();
    m_wantedCol = 0;
    UpdateScrollbars();
    Refresh(false);
}

// ---- What it holds -----------------------------------------------------------------------------

wxString CBODumpRawView::GetLine(std::size_t line) const {
    return m_lines && line < m_lines->Count() ? m_lines->Text(line) : wxString();
}

wxString CBODumpRawView::GetText() const {
    if (!m_lines)
        return wxString();
    // The length is passed along, so a NUL byte inside the text does not end the string.
    const std::string text = m_lines->All("\n");
    return wxString::FromUTF8(text.data(), text.size());
}

// ---- Caret and selection -----------------------------------------------------------------------

void CBODumpRawView::SetCaret(SPos pos, bool extend) {
    if (!m_lines)
        return;
    // Clamped before the anchor is copied from it, so that a position outside the text reaches
    // neither end of the selection.
    m_caret = m_lines->Clamp(pos);
    if (!extend)
        m_anchor = m_caret;
    // Each move resets the column that Up and Down aim for; OnKeyDown puts the old one back after
    // a vertical move.
    m_wantedCol = m_caret.col;
    ShowCaret();
    Refresh(false);
}

wxString CBODumpRawView::GetSelectedText() const {
    if (!m_lines || !HasSelection())
        return wxString();
    // The ends come sorted, so a selection made backwards copies the same text as one made
    // forwards.
    const std::string text = m_lines->Copy(SelectionStart(), SelectionEnd(), "\n");
    return wxString::FromUTF8(text.data(), text.size());
}

void CBODumpRawView::SelectAll() {
    if (!m_lines)
        return;
    // The view stays where it is, as a text control's does.
    m_anchor = SPos();
    // Set directly and not through SetCaret, which would scroll to the end of the text.
    m_caret = EndOfText();
    m_wantedCol = m_caret.col;
    Refresh(false);
}

void CBODumpRawView::Copy() {
    if (!HasSelection())
        return;
    // Opens the clipboard and closes it on leaving the scope. It tests false when the clipboard
    // could not be opened, and then nothing is copied.
    wxClipboardLocker locker;
    // The clipboard takes ownership of the data object, so it is not deleted here.
    if (!!locker)
        wxTheClipboard->SetData(new wxTextDataObject(GetSelectedText()));
}

// ---- Geometry ----------------------------------------------------------------------------------

std::size_t CBODumpRawView::LinesOnScreen() const {
    // Counts whole lines only: 205 pixels at a line height of 20 give 10. The minimum of 1 keeps
    // page moves from standing still in a very low window.
    return std::max<std::size_t>(std::size_t(std::max(GetClientSize().y, 0) / m_lineHeight), 1);
}

std::size_t CBODumpRawView::ColumnsOnScreen() const {
    return std::max<std::size_t>(std::size_t(std::max(GetClientSize().x - kRawMargin, 0) / m_charWidth), 1);
}

wxString CBODumpRawView::ShownText(std::size_t line) const {
    // One column more than fit, so that a character cut by the right edge still shows its part.
    return m_lines ? m_lines->Text(line, m_left, ColumnsOnScreen() + 1) : wxString();
}

int CBODumpRawView::ColumnX(std::size_t line, std::size_t col) const {
    // Characters left of the view are not measured but taken as one cell each: with m_left 10,
    // column 7 and a cell of 8 the result is 3 - 24 = -21. The distance is capped so that the
    // product stays within int.
    if (col < m_left)
        return kRawMargin - ClampToInt(std::min<std::size_t>(m_left - col, 1u << 20)) * m_charWidth;
    // Beyond the part in sight no character is measured: it lies past the right edge.
    if (col - m_left > ColumnsOnScreen() + 1)
        return GetClientSize().x + m_charWidth;
    // The slice is measured rather than multiplied out, as a character can be wider than a cell.
    // Its first entry belongs to column m_left, hence the index col - m_left.
    wxArrayInt widths;
    // The const_cast is there because wxClientDC wants a non-const window; the DC is used for
    // measuring only.
    wxClientDC dc(const_cast<CBODumpRawView*>(this));
    dc.SetFont(GetFont());
    dc.GetPartialTextExtents(ShownText(line), widths);
    return kRawMargin + OffsetIn(widths, col - m_left, m_charWidth);
}

wxRect CBODumpRawView::GetLineRect(std::size_t line, std::size_t col) const {
    // One line more than the page is accepted, for the line that the bottom edge cuts.
    if (line >= GetLineCount() || line < m_top || line - m_top >= LinesOnScreen() + 1)
        return wxRect();
    const int y = static_cast<int>(line - m_top) * m_lineHeight;
    const int left = std::max(ColumnX(line, std::max(col, m_left)), 0);
    // A line end out of sight comes back from ColumnX as a point past the right edge and is cut to
    // the window's width; one left of the view makes the rectangle empty below.
    const int right = std::min(ColumnX(line, LineLength(line)), GetClientSize().x);
    if (right <= left || y >= GetClientSize().y)
        return wxRect();
    return wxRect(left, y, right - left, m_lineHeight);
}

CBODumpRawView::SPos CBODumpRawView::HitTest(const wxPoint& pt) const {
    if (!m_lines)
        return SPos();
    // Above or left of the window: the line or column just out of sight, as a drag selects on.
    std::size_t line = pt.y < 0 ? (m_top > 0 ? m_top - 1 : 0) : m_top + std::size_t(pt.y / m_lineHeight);
    // A point below the last line counts as on it. The subtraction needs a store of at least one
    // line.
    line = std::min(line, m_lines->Count() - 1);
    const int x = pt.x - kRawMargin;
    if (x < 0)
        return m_lines->Clamp({line, m_left > 0 ? m_left - 1 : 0});
    const wxString text = ShownText(line);
    wxArrayInt widths;
    wxClientDC dc(const_cast<CBODumpRawView*>(this));
    dc.SetFont(GetFont());
    dc.GetPartialTextExtents(text, widths);
    // The character boundary nearest to the point.
    std::size_t col = 0;
    // Each character is split at its middle. With widths {8, 16, 24} and x = 13, the middles 4 and
    // 12 are passed and 20 is not, so the result is column 2, whose boundary at 16 is the nearest.
    while (col < widths.size() && x > (OffsetIn(widths, col, m_charWidth) + widths[col]) / 2)
        ++col;
    // Past the measured characters the columns go on in whole cells, rounded to the nearest: with
    // widths ending at 24, a cell of 8 and x = 37, (37 - 24 + 4) / 8 adds 2. This lets a drag
    // beyond the right edge move on along a long line; Clamp stops it at the line's end.
    if (col == widths.size() && !widths.empty())
        col += std::size_t(std::max(x - widths.back() + m_charWidth / 2, 0) / m_charWidth);
    return m_lines->Clamp({line, m_left + col});
}

// ---- Scrolling ---------------------------------------------------------------------------------

std::size_t CBODumpRawView::ClampTop(std::size_t top) const {
    // The last page stays full: 100 lines with 30 on screen allow a top of 70 at most, and a text
    // that fits stays at 0.
    const std::size_t count = GetLineCount(), page = LinesOnScreen();
    return count <= page ? 0 : std::min(top, count - page);
}

void CBODumpRawView::ScrollToLine(std::size_t line) {
    const std::size_t top = ClampTop(line);
    if (top == m_top)
        return;
    m_top = top;
    UpdateScrollbars();
    Refresh(false);
}

void CBODumpRawView::ScrollToColumn(std::size_t col) {
    // The extra column leaves room for the caret behind the last character of the longest line. A
    // longest line of 100 with 80 columns on screen gives 101 - 80 = 21 as the largest m_left.
    const std::size_t width = (m_lines ? m_lines->Longest() : 0) + 1, page = ColumnsOnScreen();
    const std::size_t left = width <= page ? 0 : std::min(col, width - page);
    if (left == m_left)
        return;
    m_left = left;
    UpdateScrollbars();
    Refresh(false);
}

void CBODumpRawView::ShowCaret() {
    const std::size_t page = LinesOnScreen();
    if (m_caret.line < m_top)
        ScrollToLine(m_caret.line);
    else if (m_caret.line >= m_top + page)
        ScrollToLine(m_caret.line + 1 - page);
    if (m_caret.col < m_left) {
        ScrollToColumn(m_caret.col);
        return;
    }
    // One cell short of the edge, so that the character at the caret shows as well.
    const int right = GetClientSize().x - m_charWidth;
    if (ColumnX(m_caret.line, m_caret.col) <= right)
        return;
    // The caret at the right edge; characters wider than a column take the view further, beyond
    // where the scroll bar's range would stop it if need be.
    const std::size_t columns = ColumnsOnScreen();
    // A first guess that takes every character as one cell wide: column 200 with 80 columns on
    // screen gives 121.
    m_left = m_caret.col >= columns ? m_caret.col + 1 - columns : 0;
    // Each pass measures the slice anew and skips a quarter of what lies between m_left and the
    // caret, which keeps the passes few. The step of at least 1 makes the loop end, at the latest
    // with the caret's column at the left margin.
    while (m_left < m_caret.col && ColumnX(m_caret.line, m_caret.col) > right)
        m_left += std::max<std::size_t>((m_caret.col - m_left) / 4, 1);
    UpdateScrollbars();
    Refresh(false);
}

void CBODumpRawView::UpdateScrollbars() {
    SetScrollbar(wxVERTICAL, ClampToInt(m_top), ClampToInt(LinesOnScreen()), ClampToInt(GetLineCount()));
    SetScrollbar(wxHORIZONTAL, ClampToInt(m_left), ClampToInt(ColumnsOnScreen()),
                 ClampToInt((m_lines ? m_lines->Longest() : 0) + 1));
}

// ---- Painting ----------------------------------------------------------------------------------

void CBODumpRawView::OnPaint(wxPaintEvent&) {
    // Created before the check for lines, since a paint event needs its paint DC even when only
    // the background is drawn.
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    if (!m_lines)
        return;
    dc.SetFont(GetFont());
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour selected = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour selectedText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const SPos from = SelectionStart(), to = SelectionEnd();
    int y = 0;
    // Runs until a line would start below the window, so the line cut by the bottom edge is drawn
    // too.
    for (std::size_t line = m_top; line < m_lines->Count() && y < client.y; ++line, y += m_lineHeight) {
        const wxString shown = ShownText(line);
        dc.SetTextForeground(text);
        dc.DrawText(shown, kRawMargin, y + 1);
        if (!HasSelection() || line < from.line || line > to.line)
            continue;
        // The selected part drawn again over the selection's colour; a line end that is
        // selected shows as one column.
        const std::size_t a = line == from.line ? from.col : 0;
        const std::size_t b = line == to.line ? to.col : m_lines->Length(line) + 1;
        wxArrayInt widths;
        dc.GetPartialTextExtents(shown, widths);
        // Reuses the widths just measured instead of calling ColumnX, which would decode and
        // measure the slice again for each end. Columns left of the view fall on the margin.
        const auto x = [&](std::size_t col) {
            return col <= m_left ? kRawMargin : kRawMargin + OffsetIn(widths, col - m_left, m_charWidth);
        };
        const int left = x(a), right = std::min(x(std::max(b, m_left)), client.x);
        // Nothing to draw when the selected part ends left of the view or starts beyond its right
        // edge.
        if (b <= m_left || right <= left)
            continue;
        const wxRect band(left, y, right - left, m_lineHeight);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(selected));
        dc.DrawRectangle(band);
        // The whole slice is drawn again at the same place and only the clip limits it to the
        // band, so the glyphs fall exactly on those beneath.
        wxDCClipper clip(dc, band);
        dc.SetTextForeground(selectedText);
        dc.DrawText(shown, kRawMargin, y + 1);
    }
    if (HasFocus() && m_caret.line >= m_top && m_caret.line < m_top + LinesOnScreen() + 1) {
        const int cx = ColumnX(m_caret.line, m_caret.col);
        if (cx >= 0 && cx < client.x) {
            const int cy = static_cast<int>(m_caret.line - m_top) * m_lineHeight;
            dc.SetPen(wxPen(text));
            dc.DrawLine(cx, cy, cx, cy + m_lineHeight);
        }
    }
}

void CBODumpRawView::OnSize(wxSizeEvent& event) {
    // A taller window could otherwise leave blank space below the last line.
    m_top = ClampTop(m_top);
    UpdateScrollbars();
    Refresh(false);
    event.Skip();
}

// ---- Input -------------------------------------------------------------------------------------

void CBODumpRawView::OnScroll(wxScrollWinEvent& event) {
    const wxEventType type = event.GetEventType();
    const bool across = event.GetOrientation() == wxHORIZONTAL;
    const std::size_t at = across ? m_left : m_top;
    const std::size_t page = across ? ColumnsOnScreen() : LinesOnScreen();
    // One past the last possible start; ScrollToLine and ScrollToColumn clamp it, as they do a
    // step beyond the end.
    const std::size_t end = across ? (m_lines ? m_lines->Longest() + 1 : 0) : GetLineCount();
    std::size_t to = at;
    // Only steps towards zero are guarded here, because an unsigned position would wrap below it.
    if (type == wxEVT_SCROLLWIN_TOP)
        to = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        to = end;
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        to = at > 0 ? at - 1 : 0;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        to = at + 1;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        to = at > page ? at - page : 0;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        to = at + page;
    else
        to = std::size_t(std::max(event.GetPosition(), 0));
    if (across)
        ScrollToColumn(to);
    else
        ScrollToLine(to);
}

void CBODumpRawView::OnMouse(wxMouseEvent& event) {
    const wxPoint pt = event.GetPosition();
    if (event.LeftDClick()) {
        SetFocus();
        if (m_lines) {
            // The anchor is set to the word's start before SetCaret extends to its end.
            // m_selecting is left alone, so moving the mouse before the second release does not
            // change the selected word.
            const auto [start, end] = m_lines->WordAt(HitTest(pt));
            m_anchor = start;
            SetCaret(end, true);
        }
        return;
    }
    if (event.LeftDown()) {
        SetFocus();
        SetCaret(HitTest(pt), event.ShiftDown());
        m_selecting = true;
        // With the mouse captured, moves and the release outside the window still arrive here.
        if (!HasCapture())
            CaptureMouse();
        return;
    }
    if (!m_selecting)
        return;
    if (event.Dragging()) {
        // Beyond the window the selection goes on, a line or column at a time.
        SetCaret(HitTest(pt), true);
    } else if (event.LeftUp()) {
        m_selecting = false;
        if (HasCapture())
            ReleaseMouse();
    }
}

void CBODumpRawView::OnWheel(wxMouseEvent& event) {
    if (event.GetWheelDelta() == 0)
        return;
    // Whole notches times the lines for each: a rotation of 240 with a delta of 120 and 3 lines
    // gives 6. Positive steps lead towards the start of the text.
    const int steps = event.GetWheelRotation() / event.GetWheelDelta() * std::max(event.GetLinesPerAction(), 1);
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL || event.ShiftDown()) {
        // Sideways a few columns a step; the horizontal wheel turns right with positive steps.
        const int cols = (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL ? steps : -steps) * 4;
        ScrollToColumn(cols >= 0 ? m_left + std::size_t(cols)
                                 : (m_left > std::size_t(-cols) ? m_left - std::size_t(-cols) : 0));
        return;
    }
    ScrollToLine(steps > 0 ? (m_top > std::size_t(steps) ? m_top - std::size_t(steps) : 0) : m_top + std::size_t(-steps));
}

void CBODumpRawView::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // wxWANTS_CHARS sends Tab here instead of to the dialog, so the focus has to be moved on by
    // hand.
    if (key == WXK_TAB) {
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
    const bool ctrl = event.ControlDown(), shift = event.ShiftDown();
    if (!m_lines || event.AltDown()) {
        event.Skip();
        return;
    }
    if (ctrl && !shift && key == 'A') {
        SelectAll();
        return;
    }
    if (ctrl && !shift && (key == 'C' || key == WXK_INSERT || key == WXK_NUMPAD_INSERT)) {
        Copy();
        return;
    }
    const SPos at = m_caret;
    const std::size_t page = LinesOnScreen();
    switch (key) {
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        // Without Shift, an arrow key on a selection drops it and goes to its near end instead of
        // moving by a character. Otherwise Left at column 0 goes to the end of the line above, and
        // at the start of the text it stays put.
        if (ctrl)
            SetCaret(m_lines->WordLeft(at), shift);
        else if (HasSelection() && !shift)
            SetCaret(SelectionStart());
        else
            SetCaret(at.col > 0 ? SPos{at.line, at.col - 1}
                                : (at.line > 0 ? SPos{at.line - 1, m_lines->Length(at.line - 1)} : at),
                     shift);
        return;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        // The mirror of Left: at a line's end it goes to column 0 of the next line, and at the end
        // of the text it stays.
        if (ctrl)
            SetCaret(m_lines->WordRight(at), shift);
        else if (HasSelection() && !shift)
            SetCaret(SelectionEnd());
        else
            SetCaret(at.col < m_lines->Length(at.line) ? SPos{at.line, at.col + 1}
                                                      : (at.line + 1 < m_lines->Count() ? SPos{at.line + 1, 0} : at),
                     shift);
        return;
    case WXK_UP:
    case WXK_NUMPAD_UP:
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: {
        const bool up = key == WXK_UP || key == WXK_NUMPAD_UP || key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP;
        // When only one line fits, a page is 1 too, the view is not moved separately below, and
        // ShowCaret does the scrolling.
        const std::size_t by = (key == WXK_UP || key == WXK_NUMPAD_UP || key == WXK_DOWN || key == WXK_NUMPAD_DOWN) ? 1 : page;
        const std::size_t line = up ? (at.line > by ? at.line - by : 0) : std::min(at.line + by, m_lines->Count() - 1);
        // A page key takes the view along with the caret.
        if (by > 1)
            ScrollToLine(up ? (m_top > by ? m_top - by : 0) : m_top + by);
        // SetCaret overwrites m_wantedCol with the clamped column, so it is saved and put back.
        // Going down from column 40 over a line of 10 characters thus returns to column 40 on the
        // next long line.
        const std::size_t wanted = m_wantedCol;
        SetCaret({line, wanted}, shift);
        m_wantedCol = wanted;
        return;
    }
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        SetCaret(ctrl ? SPos() : SPos{at.line, 0}, shift);
        return;
    case WXK_END:
    case WXK_NUMPAD_END:
        SetCaret(ctrl ? EndOfText() : SPos{at.line, m_lines->Length(at.line)}, shift);
        return;
    default:
        // Keys not used here are passed on, so that the dialog can still act on them.
        event.Skip();
    }
}

void CBODumpRawView::OnContextMenu(wxContextMenuEvent&) {
    wxMenu menu;
    menu.Append(wxID_COPY, "Copy")->Enable(HasSelection());
    menu.Append(wxID_SELECTALL, "Select All")->Enable(m_lines != nullptr);
    // Returns once the menu is closed, so the menu can live on the stack. The choice arrives as
    // one of the wxEVT_MENU events bound in the constructor.
    PopupMenu(&menu);
}
