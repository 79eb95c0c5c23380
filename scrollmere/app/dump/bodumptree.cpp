/*
 * Shows expandable rows as a two-column table under a header, painting only those from m_top down
 * to the window's bottom edge. The row model m_rows knows the rows, their depth and which are
 * open; the current row, scroll offsets and column widths are kept here. Mouse and keys open and
 * close rows through ToggleRow, which changes the model, has RowsChanged bring m_top and m_current
 * back into range, and then selects the row. ScrollToRow clamps m_top itself, whereas m_xOff is
 * clamped in UpdateScrollbars, which must follow any change to it. Painting and hit testing each
 * work out the layout from ColumnLeft, m_headerHeight and m_rowHeight, so a change to one must be
 * made in the other.
 */
#include "bodumptree.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

namespace {
// How near a header border the pointer grabs it.
constexpr int kBorderSlop = 3;
// Keeps a column that was dragged narrow wide enough to be grabbed and widened again.
constexpr int kMinColumnWidth = 8;

// The most characters that a cell `width` pixels wide can show: no glyph is narrower than a
// pixel. A text is decoded and measured no further, so a value of any length paints at once.
std::size_t DumpCellChars(int width) { return std::size_t(std::max(width, 0)) + 1; }
}  // namespace

CBODumpTree::CBODumpTree(wxWindow* parent, wxWindowID id, CBODumpRows& rows, const wxSize& size)
    : wxWindow(parent, id, wxDefaultPosition, size,
               wxVSCROLL | wxHSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_SUNKEN, "DumpTree"),
      m_rows(rows) {
    // Required by wxAutoBufferedPaintDC; OnPaint fills the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    // High enough for both the text and the expander button, which is kIndent pixels square.
    m_rowHeight = std::max(dc.GetCharHeight() + 6, kIndent + 2);
    m_headerHeight = wxRendererNative::Get().GetHeaderButtonHeight(this);
    Bind(wxEVT_PAINT, &CBODumpTree::OnPaint, this);
    Bind(wxEVT_SIZE, &CBODumpTree::OnSize, this);
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &CBODumpTree::OnScroll, this);
    // Leaving the window is handled too, so that the resize cursor is put back.
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEAVE_WINDOW})
        Bind(type, &CBODumpTree::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &CBODumpTree::OnWheel, this);
    Bind(wxEVT_KEY_DOWN, &CBODumpTree::OnKeyDown, this);
    // Catches '+' and '-' typed with a modifier such as Shift: OnKeyDown passes those on, and only
    // the character event says which character they make.
    Bind(wxEVT_CHAR, &CBODumpTree::OnChar, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CBODumpTree::OnCaptureLost, this);
    // The selection is drawn differently with and without the focus.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(false); e.Skip(); });
    UpdateScrollbars();
}

// ---- Columns -----------------------------------------------------------------------------------

wxString CBODumpTree::GetColumnTitle(int col) const { return col == 0 ? "Attribute" : "Value"; }

void CBODumpTree::SetColumnWidth(int col, int width) {
    if (col < 0 || col >= kColumns)
        return;
    m_widths[col] = std::max(width, kMinColumnWidth);
    // A new width changes the horizontal range, and m_xOff may have to move back with it.
    UpdateScrollbars();
    Refresh(false);
}

int CBODumpTree::TotalWidth() const { return m_widths[0] + m_widths[1]; }

// In client coordinates: with a first column of 200 pixels scrolled by 50, the second starts at
// 150.
int CBODumpTree::ColumnLeft(int col) const { return (col == 0 ? 0 : m_widths[0]) - m_xOff; }

int CBODumpTree::BorderAt(int x) const {
    // A border at 200 is hit from 197 to 203. Where the zones of two borders overlap, the left one
    // wins.
    for (int col = 0; col < kColumns; ++col) {
        const int right = ColumnLeft(col) + m_widths[col];
        if (x >= right - kBorderSlop && x <= right + kBorderSlop)
            return col;
    }
    return -1;
}

// ---- Rows --------------------------------------------------------------------------------------

wxString CBODumpTree::GetCellText(std::size_t row, int col) const {
    if (row >= m_rows.Count())
        return wxString();
    // The full text, unlike OnPaint, which asks only for as many characters as the cell can show.
    return col == 0 ? m_rows.Label(row) : m_rows.Value(row);
}

void CBODumpTree::ToggleRow(std::size_t row) {
    // A row that cannot be expanded is left alone altogether; it does not become the current one
    // either.
    if (row >= m_rows.Count() || !m_rows.CanExpand(row))
        return;
    if (m_rows.IsExpanded(row))
        m_rows.Collapse(row);
    else
        m_rows.Expand(row);
    // Must come between the change and the selection: the row count is new, and SetCurrentRow
    // scrolls from an m_top that has to be valid. The row toggled keeps its index, as its children
    // come below it.
    RowsChanged();
    SetCurrentRow(row);
}

void CBODumpTree::SetCurrentRow(std::size_t row) {
    if (row >= m_rows.Count())
        return;
    m_current = row;
    // Scrolls only as far as needed: a row above the view goes to the top, one below it becomes
    // the last whole row. Row 25 with a page of 20 puts row 6 on top.
    if (row < m_top)
        ScrollToRow(row);
    else if (row >= m_top + PageRows())
        ScrollToRow(row + 1 - PageRows());
    // Needed even without scrolling, to move the highlight.
    Refresh(false);
}

void CBODumpTree::RowsChanged() {
    // m_current is a plain index and does not follow its row when rows above it come or go. Here
    // it is only dropped when past the end; ToggleRow sets it anew afterwards.
    if (m_current != npos && m_current >= m_rows.Count())
        m_current = npos;
    m_top = ClampTop(m_top);
    UpdateScrollbars();
    Refresh(false);
}

// ---- Geometry ----------------------------------------------------------------------------------

int CBODumpTree::BodyHeight() const { return std::max(GetClientSize().y - m_headerHeight, 0); }

std::size_t CBODumpTree::PageRows() const {
    // Whole rows only, and at least 1, so that a page key still moves in a window lower than one
    // row.
    return std::max<std::size_t>(std::size_t(BodyHeight() / std::max(m_rowHeight, 1)), 1);
}

std::size_t CBODumpTree::ClampTop(std::size_t top) const {
    const std::size_t count = m_rows.Count(), page = PageRows();
    // Keeps the last page full: 10 rows with 4 to a page allow a top of 6 at most.
    return count <= page ? 0 : std::min(top, count - page);
}

void CBODumpTree::ScrollToRow(std::size_t row) {
    const std::size_t top = ClampTop(row);
    if (top == m_top)
        return;
    m_top = top;
    UpdateScrollbars();
    Refresh(false);
}

void CBODumpTree::UpdateScrollbars() {
    const int clientWidth = GetClientSize().x;
    // The outer max has to come last: when the columns are narrower than the window, the
    // difference is negative and the offset must be 0. An offset of 300 with 500 pixels of columns
    // in a 400 pixel window becomes 100.
    m_xOff = std::max(0, std::min(m_xOff, TotalWidth() - clientWidth));
    SetScrollbar(wxHORIZONTAL, m_xOff, clientWidth, TotalWidth());
    SetScrollbar(wxVERTICAL, static_cast<int>(m_top), static_cast<int>(PageRows()),
                 static_cast<int>(m_rows.Count()));
}

wxRect CBODumpTree::GetCellRect(std::size_t row, int col) const {
    if (row >= m_rows.Count() || row < m_top || col < 0 || col >= kColumns)
        return wxRect();
    const std::size_t shown = (row - m_top);
    // The cap keeps the product within int. A row that far down is still placed below the window,
    // so the next test returns an empty rectangle for it.
    const int y = m_headerHeight + static_cast<int>(std::min<std::size_t>(shown, 1u << 20)) * m_rowHeight;
    if (y >= GetClientSize().y)
        return wxRect();
    return wxRect(ColumnLeft(col), y, m_widths[col], m_rowHeight);
}

void CBODumpTree::HitTest(const wxPoint& pt, std::size_t& row, int& col) const {
    // These defaults mean no hit. A point right of the last column gets a row but keeps column -1,
    // so a click there still selects the row.
    row = npos;
    col = -1;
    if (pt.y < m_headerHeight || pt.y >= GetClientSize().y)
        return;
    const std::size_t at = m_top + std::size_t((pt.y - m_headerHeight) / m_rowHeight);
    if (at >= m_rows.Count())
        return;
    row = at;
    for (int c = 0; c < kColumns; ++c)
        if (pt.x >= ColumnLeft(c) && pt.x < ColumnLeft(c) + m_widths[c])
            col = c;
}

// ---- Painting ----------------------------------------------------------------------------------

void CBODumpTree::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize client = GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX)));
    dc.Clear();
    dc.SetFont(GetFont());
    wxRendererNative& renderer = wxRendererNative::Get();

    // The header, and its empty rest after the last column.
    for (int col = 0; col < kColumns; ++col) {
        wxHeaderButtonParams params;
        params.m_labelText = GetColumnTitle(col);
        renderer.DrawHeaderButton(this, dc, wxRect(ColumnLeft(col), 0, m_widths[col], m_headerHeight), 0,
                                  wxHDR_SORT_ICON_NONE, &params);
    }
    // The right edge of the last column, in client coordinates.
    const int rest = ColumnLeft(kColumns - 1) + m_widths[kColumns - 1];
    if (rest < client.x)
        renderer.DrawHeaderButton(this, dc, wxRect(rest, 0, client.x - rest, m_headerHeight));

    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
    const wxColour selectedText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const int textY = (m_rowHeight - dc.GetCharHeight()) / 2;
    // Keeps whatever the rows draw out of the header above them.
    wxDCClipper body(dc, wxRect(0, m_headerHeight, client.x, std::max(client.y - m_headerHeight, 0)));
    int y = m_headerHeight;
    for (std::size_t row = m_top; row < m_rows.Count() && y < client.y; ++row, y += m_rowHeight) {
        // The selection is drawn first, over the full width, because the button and both texts go
        // on top of it.
        const bool selected = row == m_current;
        if (selected)
            renderer.DrawItemSelectionRect(this, dc, wxRect(0, y, std::max(client.x, rest), m_rowHeight),
                                           wxCONTROL_SELECTED | (HasFocus() ? int(wxCONTROL_FOCUSED) : 0));
        dc.SetTextForeground(selected ? selectedText : text);
        {
            const wxRect cell(ColumnLeft(0), y, m_widths[0], m_rowHeight);
            // Without the clip a long label would run on into the value column.
            wxDCClipper clip(dc, cell);
            const int x = cell.x + m_rows.Row(row).depth * kIndent;
            if (m_rows.CanExpand(row))
                renderer.DrawTreeItemButton(this, dc, wxRect(x, y + (m_rowHeight - kIndent) / 2, kIndent, kIndent),
                                            m_rows.IsExpanded(row) ? int(wxCONTROL_EXPANDED) : 0);
            // Space for the button is left on rows without one as well, so that labels of the same
            // depth line up.
            const int left = x + kIndent + kGap;
            // Deep rows in a narrow column can start beyond the cell's right edge. The width is
            // then negative, DumpCellChars gives 1, and the clip hides that character.
            dc.DrawText(m_rows.Label(row, DumpCellChars(cell.GetRight() - left)), left, y + textY);
        }
        {
            const wxRect cell(ColumnLeft(1), y, m_widths[1], m_rowHeight);
            wxDCClipper clip(dc, cell);
            dc.DrawText(m_rows.Value(row, DumpCellChars(cell.width - kPad)), cell.x + kPad, y + textY);
        }
    }
}

void CBODumpTree::OnSize(wxSizeEvent& event) {
    // After the window grows, the old top could leave blank space below the last row.
    m_top = ClampTop(m_top);
    UpdateScrollbars();
    Refresh(false);
    event.Skip();
}

// ---- Input -------------------------------------------------------------------------------------

void CBODumpTree::OnScroll(wxScrollWinEvent& event) {
    const wxEventType type = event.GetEventType();
    if (event.GetOrientation() == wxHORIZONTAL) {
        const int page = GetClientSize().x, line = kIndent;
        int x = m_xOff;
        if (type == wxEVT_SCROLLWIN_TOP)
            x = 0;
        else if (type == wxEVT_SCROLLWIN_BOTTOM)
            x = TotalWidth();
        else if (type == wxEVT_SCROLLWIN_LINEUP)
            x -= line;
        else if (type == wxEVT_SCROLLWIN_LINEDOWN)
            x += line;
        else if (type == wxEVT_SCROLLWIN_PAGEUP)
            x -= page;
        else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
            x += page;
        else
            x = event.GetPosition();
        // May be out of range on either side at this point; UpdateScrollbars clamps it before it
        // is painted with.
        m_xOff = x;
        UpdateScrollbars();
        Refresh(false);
        return;
    }
    const std::size_t page = PageRows();
    std::size_t top = m_top;
    // Steps up stop at 0 here because the value is unsigned; a step past the end is left to
    // ClampTop.
    if (type == wxEVT_SCROLLWIN_TOP)
        top = 0;
    else if (type == wxEVT_SCROLLWIN_BOTTOM)
        top = m_rows.Count();
    else if (type == wxEVT_SCROLLWIN_LINEUP)
        top = top > 0 ? top - 1 : 0;
    else if (type == wxEVT_SCROLLWIN_LINEDOWN)
        top += 1;
    else if (type == wxEVT_SCROLLWIN_PAGEUP)
        top = top > page ? top - page : 0;
    else if (type == wxEVT_SCROLLWIN_PAGEDOWN)
        top += page;
    else
        top = std::size_t(std::max(event.GetPosition(), 0));
    ScrollToRow(top);
}

void CBODumpTree::OnMouse(wxMouseEvent& event) {
    const wxPoint pt = event.GetPosition();
    // Comes first, because during a resize the mouse is captured and every event belongs to the
    // border being dragged.
    if (m_resizing >= 0) {
        if (event.Dragging() || event.LeftUp())
            SetColumnWidth(m_resizing, pt.x - m_resizeFrom);
        if (event.LeftUp() && HasCapture())
            ReleaseMouse();
        if (event.LeftUp())
            m_resizing = -1;
        return;
    }
    if (event.Moving() || event.Leaving()) {
        // Borders can be grabbed in the header only, so the cursor changes only there.
        const bool onBorder = !event.Leaving() && pt.y < m_headerHeight && BorderAt(pt.x) >= 0;
        SetCursor(onBorder ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
        return;
    }
    if (!event.LeftDown() && !event.LeftDClick())
        return;
    SetFocus();
    if (pt.y < m_headerHeight) {
        // Gives -1 for a press elsewhere in the header, which then does nothing further.
        m_resizing = BorderAt(pt.x);
        if (m_resizing >= 0) {
            // Remembers the pointer's distance from the width, so that the border does not jump
            // when grabbed off centre: pressed at 203 with a width of 200 this is 3, and a drag to
            // 250 gives 247.
            m_resizeFrom = pt.x - m_widths[m_resizing];
            CaptureMouse();
        }
        return;
    }
    std::size_t row;
    int col;
    HitTest(pt, row, col);
    if (row == npos)
        return;
    // The same place as OnPaint gives the button. The second press of a double click takes this
    // path too, so on the button it toggles once more, and elsewhere it only selects.
    const int expander = ColumnLeft(0) + m_rows.Row(row).depth * kIndent;
    if (col == 0 && m_rows.CanExpand(row) && pt.x >= expander && pt.x < expander + kIndent)
        ToggleRow(row);
    else
        SetCurrentRow(row);
}

void CBODumpTree::OnWheel(wxMouseEvent& event) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() == 0)
        return;
    // Two notches at 3 lines each give 6. A positive count scrolls towards the first row.
    const int lines = event.GetWheelRotation() / event.GetWheelDelta() * std::max(event.GetLinesPerAction(), 1);
    if (lines > 0)
        ScrollToRow(m_top > std::size_t(lines) ? m_top - std::size_t(lines) : 0);
    else
        ScrollToRow(m_top + std::size_t(-lines));
}

// The column keeps the width it had reached when the capture was lost.
void CBODumpTree::OnCaptureLost(wxMouseCaptureLostEvent&) { m_resizing = -1; }

// Returns whether the key is one of the open and close keys, not whether it changed something, so
// callers treat it as used even without a current row.
bool CBODumpTree::OpenCloseKey(int key) {
    const bool open = key == WXK_RIGHT || key == WXK_NUMPAD_ADD || key == '+';
    const bool close = key == WXK_LEFT || key == WXK_NUMPAD_SUBTRACT || key == '-';
    if (!open && !close)
        return false;
    const std::size_t row = m_current;
    if (row == npos)
        return true;
    if (open) {
        if (m_rows.CanExpand(row) && !m_rows.IsExpanded(row))
            ToggleRow(row);
    } else if (m_rows.IsExpanded(row)) {
        ToggleRow(row);
    } else if (key == WXK_LEFT) {
        // Left on a row that is closed or has no children goes to its parent; '-' does not. At the
        // outermost level there is no parent and the row stays current.
        const std::size_t parent = m_rows.ParentRow(row);
        if (parent != npos)
            SetCurrentRow(parent);
    }
    return true;
}

void CBODumpTree::OnKeyDown(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // wxWANTS_CHARS brings Tab here, so moving to the next control has to be asked for.
    if (key == WXK_TAB) {
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
        return;
    }
    // Stopping at an empty model also keeps Count() - 1 below from wrapping.
    if (event.HasAnyModifiers() || m_rows.Count() == 0) {
        event.Skip();
        return;
    }
    // A key used here is not skipped, so no character event follows that would make OnChar act on
    // it a second time.
    if (OpenCloseKey(key))
        return;
    const std::size_t last = m_rows.Count() - 1, page = PageRows();
    // With no current row, Up and Down select the first row, while the page keys count from it.
    const std::size_t at = m_current == npos ? 0 : m_current;
    switch (key) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        SetCurrentRow(m_current == npos ? 0 : (at > 0 ? at - 1 : 0));
        return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        SetCurrentRow(m_current == npos ? 0 : std::min(at + 1, last));
        return;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        SetCurrentRow(at > page ? at - page : 0);
        return;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        SetCurrentRow(std::min(at + page, last));
        return;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        SetCurrentRow(0);
        return;
    case WXK_END:
    case WXK_NUMPAD_END:
        SetCurrentRow(last);
        return;
    default:
        event.Skip();
    }
}

void CBODumpTree::OnChar(wxKeyEvent& event) {
    // Sees only keys that OnKeyDown passed on; the rest go further to the dialog.
    if (!OpenCloseKey(event.GetKeyCode()))
        event.Skip();
}
