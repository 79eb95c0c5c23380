#include "loggridwnd.h"

#include <algorithm>
#include <set>

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include "configlook.h"
#include "logcells.h"

namespace {
std::set<const void*>& LiveGrids() {
    static std::set<const void*> grids;
    return grids;
}

// Longest text a cell lays out: more can never be seen in one cell, and a very long message would
// otherwise make every paint slow.
constexpr size_t kMaxCellChars = 4000;
// Most lines a wrapped message row takes.
constexpr int kMaxWrapLines = 40;
constexpr int kCellPad = 3;
constexpr int kArrowStrip = 20;
constexpr int kResizeSlop = 3;

wxRect Shrunk(wxRect r, int dx, int dy) { return r.Deflate(dx, dy); }
wxRect Shrunk(wxRect r, int d) { return r.Deflate(d); }
}  // namespace

CLogGridWnd::CLogGridWnd(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize,
               wxVSCROLL | wxHSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE,
               "LogGrid") {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    LiveGrids().insert(this);
    SetConfig(nullptr);
    Bind(wxEVT_PAINT, &CLogGridWnd::OnPaint, this);
    Bind(wxEVT_SIZE, &CLogGridWnd::OnSize, this);
    for (const auto& t : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                          wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                          wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(t, &CLogGridWnd::OnScroll, this);
    for (const auto& t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                          wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DCLICK, wxEVT_LEAVE_WINDOW})
        Bind(t, &CLogGridWnd::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &CLogGridWnd::OnWheel, this);
    Bind(wxEVT_KEY_DOWN, &CLogGridWnd::OnKey, this);
    Bind(wxEVT_KEY_UP, &CLogGridWnd::OnKeyUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CLogGridWnd::OnCaptureLost, this);
}

CLogGridWnd::~CLogGridWnd() {
    if (HasCapture())
        ReleaseMouse();
    LiveGrids().erase(this);
}

bool CLogGridWnd::IsLive(const void* object) { return object && LiveGrids().count(object) != 0; }

// ---- Content -----------------------------------------------------------------------------------

void CLogGridWnd::SetData(const ILogGridData* data) {
    m_data = data;
    RowsChanged();
}

void CLogGridWnd::SetConfig(const CConfig* config) {
    m_config = config;
    m_fonts.assign(KIND_COUNT, wxFont());
    m_lineHeights.assign(KIND_COUNT, 16);
    wxClientDC dc(this);
    for (int k = 0; k < KIND_COUNT; ++k) {
        m_fonts[k] = config ? GetWxFont(*config, k) : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        if (!m_fonts[k].IsOk())
            m_fonts[k] = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        dc.SetFont(m_fonts[k]);
        m_lineHeights[k] = std::max(dc.GetCharHeight(), 8);
    }
    m_wrap = config && config->GetWrapMessage();
    m_headerFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    ContentChanged();
}

void CLogGridWnd::SetColumns(const std::vector<SFieldInfo>& columns) {
    m_columns = columns;
    for (SFieldInfo& c : m_columns)
        c.width = std::max(c.width, 0);
    if (m_curCol > GetColCount() || m_anchorCol > GetColCount())
        m_curRow = m_curCol = m_anchorRow = m_anchorCol = 0;
    if (m_sortCol > GetColCount())
        m_sortCol = 0;
    if (m_keyHeader > GetColCount()) {
        m_keyHeader = 0;
        m_keyPressed = false;
    }
    ContentChanged();
}

void CLogGridWnd::RowsChanged() {
    const int rows = GetRowCount();
    if (m_curRow > rows || m_anchorRow > rows)
        m_curRow = m_curCol = m_anchorRow = m_anchorCol = 0;
    InvalidateHeights();
    UpdateMetrics();
    m_top = ClampTop(m_top);
    UpdateScrollbars();
    Refresh(false);
}

void CLogGridWnd::ContentChanged() {
    InvalidateHeights();
    UpdateMetrics();
    m_top = ClampTop(m_top);
    UpdateScrollbars();
    Refresh(false);
}

int CLogGridWnd::GetRowCount() const { return m_data ? std::max(m_data->GetRowCount(), 0) : 0; }

int CLogGridWnd::GetColWidth(int col) const {
    return (col >= 1 && col <= GetColCount()) ? m_columns[col - 1].width : 0;
}

void CLogGridWnd::SetColWidth(int col, int width, bool notify) {
    if (col < 1 || col > GetColCount())
        return;
    m_columns[col - 1].width = std::max(width, 4);
    InvalidateHeights();
    UpdateScrollbars();
    Refresh(false);
    if (notify && onColWidthChanged)
        onColWidthChanged(col);
}

void CLogGridWnd::SetSortMarker(int col, bool ascending) {
    m_sortCol = (col >= 1 && col <= GetColCount()) ? col : 0;
    m_sortAsc = ascending;
    Refresh(false);
}

// ---- Metrics -----------------------------------------------------------------------------------

void CLogGridWnd::UpdateMetrics() {
    wxClientDC dc(this);
    dc.SetFont(m_headerFont);
    m_headerH = dc.GetCharHeight() + 8;
    const wxString widest(wxString::Format("%d", std::max(GetRowCount(), 999)));
    m_rowHdrW = dc.GetTextExtent(wxString('9', widest.length())).x + 12;
}

int CLogGridWnd::BodyHeight() const { return std::max(GetClientSize().y - m_headerH, 0); }
int CLogGridWnd::BodyWidth() const { return std::max(GetClientSize().x - m_rowHdrW, 0); }

int CLogGridWnd::TotalWidth() const {
    int w = 0;
    for (const SFieldInfo& c : m_columns)
        w += c.width;
    return w;
}

int CLogGridWnd::ColLeft(int col) const {
    int x = m_rowHdrW - m_xOff;
    for (int c = 1; c < col && c <= GetColCount(); ++c)
        x += m_columns[c - 1].width;
    return x;
}

int CLogGridWnd::MessageColumn() const {
    for (int c = 1; c <= GetColCount(); ++c)
        if (m_columns[c - 1].index == FIELD_MESG)
            return c;
    return 0;
}

int CLogGridWnd::LineHeight(int kind) const {
    return m_lineHeights[(kind >= 0 && kind < KIND_COUNT) ? kind : 0];
}

const wxFont& CLogGridWnd::KindFont(int kind) const {
    return m_fonts[(kind >= 0 && kind < KIND_COUNT) ? kind : 0];
}

std::vector<wxString> CLogGridWnd::WrapText(wxDC& dc, const wxString& text, int width) const {
    std::vector<wxString> lines;
    const wxString t = text.length() > kMaxCellChars ? text.Left(kMaxCellChars) : text;
    if (t.empty() || width <= 0) {
        lines.push_back(t);
        return lines;
    }
    wxArrayInt ext;
    if (!dc.GetPartialTextExtents(t, ext) || ext.size() != t.length()) {
        lines.push_back(t);
        return lines;
    }
    size_t start = 0;
    int base = 0;
    while (start < t.length() && static_cast<int>(lines.size()) < kMaxWrapLines) {
        size_t end = start, lastBlank = wxString::npos;
        while (end < t.length() && ext[end] - base <= width) {
            if (t[end] == ' ')
                lastBlank = end;
            ++end;
        }
        if (end >= t.length()) {
            lines.push_back(t.Mid(start));
            break;
        }
        size_t cut = (lastBlank != wxString::npos && lastBlank > start) ? lastBlank : std::max(end, start + 1);
        lines.push_back(t.Mid(start, cut - start));
        start = cut;
        while (start < t.length() && t[start] == ' ')
            ++start;
        base = start > 0 ? ext[start - 1] : 0;
    }
    return lines;
}

int CLogGridWnd::GetRowHeight(int row) const {
    const CRecord* rec = m_data ? m_data->GetRecord(row) : nullptr;
    if (!rec)
        return LineHeight(0) + 2 * kCellPad;
    const int kind = rec->GetKind();
    const int single = LineHeight(kind) + 2 * kCellPad;
    const int msgCol = m_wrap ? MessageColumn() : 0;
    if (!msgCol)
        return single;
    auto it = m_heights.find(row);
    if (it != m_heights.end())
        return it->second;
    if (m_heights.size() > 4096)
        m_heights.clear();
    wxClientDC dc(const_cast<CLogGridWnd*>(this));
    dc.SetFont(KindFont(kind));
    const auto lines = WrapText(dc, rec->GetField(FIELD_MESG), GetColWidth(msgCol) - 2 * kCellPad);
    const int h = std::max(single, static_cast<int>(lines.size()) * LineHeight(kind) + 2 * kCellPad);
    m_heights[row] = h;
    return h;
}

int CLogGridWnd::MaxTop() const {
    const int rows = GetRowCount();
    if (rows <= 0)
        return 1;
    int room = BodyHeight();
    int top = rows;
    while (top > 1) {
        const int h = GetRowHeight(top - 1);
        if (room - GetRowHeight(top) < h)
            break;
        room -= GetRowHeight(top);
        --top;
    }
    return top;
}

int CLogGridWnd::ClampTop(int top) const { return std::clamp(top, 1, MaxTop()); }

int CLogGridWnd::GetVisibleRowCount() const {
    const int rows = GetRowCount();
    int n = 0, y = 0;
    for (int r = m_top; r <= rows && y < BodyHeight(); ++r, ++n)
        y += GetRowHeight(r);
    return n;
}

void CLogGridWnd::UpdateScrollbars() {
    const int rows = GetRowCount();
    // Rows wholly in sight make the page.
    int page = 0, y = 0;
    for (int r = m_top; r <= rows; ++r) {
        y += GetRowHeight(r);
        if (y > BodyHeight())
            break;
        ++page;
    }
    page = std::max(page, 1);
    SetScrollbar(wxVERTICAL, m_top - 1, page, rows > page ? rows : 0);
    const int total = TotalWidth();
    m_xOff = std::clamp(m_xOff, 0, std::max(total - BodyWidth(), 0));
    SetScrollbar(wxHORIZONTAL, m_xOff, std::max(BodyWidth(), 1), total > BodyWidth() ? total : 0);
}

// ---- Cells -------------------------------------------------------------------------------------

wxString CLogGridWnd::GetCellValue(int row, int col) const {
    if (col < 1 || col > GetColCount() || row < 0)
        return wxString();
    if (row == 0)
        return m_columns[col - 1].header;
    const CRecord* rec = m_data ? m_data->GetRecord(row) : nullptr;
    return rec ? logcells::CellValue(*rec, m_columns[col - 1].index) : wxString();
}

bool CLogGridWnd::SetCellValue(int row, int col, const wxString& value) {
    if (col < 1 || col > GetColCount() || row < 0 || row > GetRowCount())
        return false;
    return GetCellValue(row, col) == value;
}

wxString CLogGridWnd::GetCellText(int row, int col) const {
    if (row == 0 || col < 1 || col > GetColCount())
        return GetCellValue(row, col);
    const CRecord* rec = m_data ? m_data->GetRecord(row) : nullptr;
    return rec ? logcells::CellText(*rec, m_columns[col - 1].index) : wxString();
}

bool CLogGridWnd::IsButtonCell(int row, int col) const {
    if (row < 1 || col < 1 || col > GetColCount())
        return false;
    const CRecord* rec = m_data ? m_data->GetRecord(row) : nullptr;
    return rec && logcells::IsButton(*rec, m_columns[col - 1].index);
}

bool CLogGridWnd::SetCurrentCell(int row, int col) {
    if (row < 1 || row > GetRowCount() || col < 1 || col > GetColCount())
        return false;
    m_curRow = m_anchorRow = row;
    m_curCol = m_anchorCol = col;
    m_keyHeader = 0;
    m_keyPressed = false;
    MakeCellVisible(row, col);
    Refresh(false);
    return true;
}

bool CLogGridWnd::GetCurrentCell(int& row, int& col) const {
    if (m_curRow < 1)
        return false;
    row = m_curRow;
    col = m_curCol;
    return true;
}

bool CLogGridWnd::GetSelection(int& top, int& left, int& bottom, int& right) const {
    if (m_curRow < 1)
        return false;
    top = std::min(m_anchorRow, m_curRow);
    bottom = std::max(m_anchorRow, m_curRow);
    left = std::min(m_anchorCol, m_curCol);
    right = std::max(m_anchorCol, m_curCol);
    return true;
}

void CLogGridWnd::SelectBlock(int top, int left, int bottom, int right) {
    const int rows = GetRowCount(), cols = GetColCount();
    if (rows < 1 || cols < 1)
        return;
    m_anchorRow = std::clamp(top, 1, rows);
    m_anchorCol = std::clamp(left, 1, cols);
    m_curRow = std::clamp(bottom, 1, rows);
    m_curCol = std::clamp(right, 1, cols);
    Refresh(false);
}

wxRect CLogGridWnd::GetCellRect(int row, int col) const {
    if (col < 0 || col > GetColCount() || row < 0 || row > GetRowCount())
        return wxRect();
    int x = 0, w = m_rowHdrW;
    if (col >= 1) {
        x = ColLeft(col);
        w = GetColWidth(col);
    }
    int y = 0, h = m_headerH;
    if (row >= 1) {
        if (row < m_top)
            return wxRect();
        y = m_headerH;
        for (int r = m_top; r < row; ++r) {
            y += GetRowHeight(r);
            if (y >= GetClientSize().y)
                return wxRect();
        }
        h = GetRowHeight(row);
    }
    wxRect rect(x, y, w, h);
    // Only the part in sight counts; scrolled-away columns give an empty rectangle.
    wxRect area = col >= 1 ? wxRect(m_rowHdrW, 0, BodyWidth(), GetClientSize().y) : wxRect(GetClientSize());
    rect.Intersect(area);
    if (rect.width <= 0 || rect.height <= 0)
        return wxRect();
    return rect;
}

wxRect CLogGridWnd::GetGridRect() const { return wxRect(GetClientSize()); }

void CLogGridWnd::HitTest(const wxPoint& pt, int& row, int& col) const {
    row = col = -1;
    const wxSize size = GetClientSize();
    if (pt.x < 0 || pt.y < 0 || pt.x >= size.x || pt.y >= size.y)
        return;
    if (pt.x < m_rowHdrW) {
        col = 0;
    } else {
        int x = ColLeft(1);
        for (int c = 1; c <= GetColCount(); ++c) {
            if (pt.x >= x && pt.x < x + GetColWidth(c)) {
                col = c;
                break;
            }
            x += GetColWidth(c);
        }
    }
    if (pt.y < m_headerH) {
        row = 0;
        return;
    }
    int y = m_headerH;
    for (int r = m_top; r <= GetRowCount() && y < size.y; ++r) {
        const int h = GetRowHeight(r);
        if (pt.y < y + h) {
            row = r;
            return;
        }
        y += h;
    }
}

void CLogGridWnd::Copy() {
    int top, left, bottom, right;
    if (!GetSelection(top, left, bottom, right))
        return;
    wxString text;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (c > left)
                text += '\t';
            text += GetCellText(r, c);
        }
        text += '\n';
    }
    wxClipboardLocker lock;
    if (!!lock)
        wxTheClipboard->SetData(new wxTextDataObject(text));
}

// ---- Scrolling ---------------------------------------------------------------------------------

void CLogGridWnd::ScrollToRow(int row) {
    const int top = ClampTop(row);
    if (top == m_top)
        return;
    m_top = top;
    UpdateScrollbars();
    Refresh(false);
}

void CLogGridWnd::ScrollToX(int x) {
    const int off = std::clamp(x, 0, std::max(TotalWidth() - BodyWidth(), 0));
    if (off == m_xOff)
        return;
    m_xOff = off;
    UpdateScrollbars();
    Refresh(false);
}

void CLogGridWnd::MakeCellVisible(int row, int col) {
    if (row >= 1 && row <= GetRowCount()) {
        if (row < m_top) {
            ScrollToRow(row);
        } else {
            // Bring the row's bottom into sight: find the lowest top that shows it whole.
            int y = 0, top = row;
            y = GetRowHeight(row);
            while (top > 1 && y + GetRowHeight(top - 1) <= BodyHeight())
                y += GetRowHeight(--top);
            if (top > m_top)
                ScrollToRow(top);
        }
    }
    if (col >= 1 && col <= GetColCount()) {
        const int left = ColLeft(col) + m_xOff - m_rowHdrW;
        const int right = left + GetColWidth(col);
        if (left < m_xOff)
            ScrollToX(left);
        else if (right > m_xOff + BodyWidth())
            ScrollToX(std::min(left, right - BodyWidth()));
    }
}

// ---- Drawing -----------------------------------------------------------------------------------

void CLogGridWnd::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void CLogGridWnd::Draw(wxDC& dc) {
    const wxSize size = GetClientSize();
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    dc.SetBackground(wxBrush(window));
    dc.Clear();
    const int rows = GetRowCount();
    int y = m_headerH;
    for (int r = m_top; r <= rows && y < size.y; ++r) {
        const int h = GetRowHeight(r);
        DrawRow(dc, r, y, h, size.x);
        y += h;
    }
    DrawHeader(dc, size.x);
}

void CLogGridWnd::DrawHeader(wxDC& dc, int width) {
    dc.SetFont(m_headerFont);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(0, 0, width, m_headerH);
    {
        wxDCClipper clip(dc, wxRect(m_rowHdrW, 0, std::max(width - m_rowHdrW, 0), m_headerH));
        int x = ColLeft(1);
        for (int c = 1; c <= GetColCount() && x < width; ++c) {
            const int w = GetColWidth(c);
            if (x + w > m_rowHdrW)
                DrawHeaderCell(dc, wxRect(x, 0, w, m_headerH), m_columns[c - 1].header, c);
            x += w;
        }
    }
    DrawHeaderCell(dc, wxRect(0, 0, m_rowHdrW, m_headerH), wxString(), 0);
}

void CLogGridWnd::DrawHeaderCell(wxDC& dc, const wxRect& rect, const wxString& text, int col) {
    const wxColour dark = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    const wxColour light = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const bool pressed = col >= 1 && ((m_drag == DRAG_HEADER && m_pressed && col == m_dragCol) ||
                                       (m_keyPressed && col == m_keyHeader));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(dark));
    dc.DrawRectangle(rect);
    if (!pressed) {
        const wxRect in = Shrunk(rect, 1);
        dc.SetPen(wxPen(light));
        dc.DrawLine(in.GetLeft(), in.GetBottom(), in.GetLeft(), in.GetTop());
        dc.DrawLine(in.GetLeft(), in.GetTop(), in.GetRight(), in.GetTop());
        dc.SetPen(wxPen(shadow));
        dc.DrawLine(in.GetRight(), in.GetTop(), in.GetRight(), in.GetBottom());
        dc.DrawLine(in.GetLeft(), in.GetBottom(), in.GetRight() + 1, in.GetBottom());
    }
    wxRect textRect(rect.x + kCellPad, rect.y, rect.width - kArrowStrip - kCellPad, rect.height);
    if (pressed)
        textRect.Offset(1, 1);
    if (!text.empty() && textRect.width > 0) {
        wxDCClipper clip(dc, textRect);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawLabel(text, textRect, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
    }
    if (col >= 1 && col == m_keyHeader && HasFocus())
        wxRendererNative::Get().DrawFocusRect(this, dc, Shrunk(rect, 3));
    if (col >= 1 && col == m_sortCol) {
        const int r = textRect.GetRight() + 1, t = textRect.GetTop(), b = textRect.GetBottom() + 1;
        wxPen shadowPen(shadow), lightPen(light);
        if (m_sortAsc) {
            const wxPoint tri[3] = {{r + 5, t + 5}, {r + 14, t + 5}, {r + 10, b - 5}};
            dc.SetPen(shadowPen);
            dc.SetBrush(wxBrush(shadow));
            dc.DrawPolygon(3, tri);
            dc.SetPen(lightPen);
            dc.DrawLine(r + 14, t + 5, r + 10, b - 5);
        } else {
            const wxPoint tri[3] = {{r + 5, b - 5}, {r + 10, t + 5}, {r + 14, b - 5}};
            dc.SetPen(lightPen);
            dc.SetBrush(wxBrush(light));
            dc.DrawPolygon(3, tri);
            dc.SetPen(shadowPen);
            dc.DrawLine(r + 5, b - 5, r + 10, t + 5);
        }
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
    }
}

void CLogGridWnd::DrawCellText(wxDC& dc, const wxRect& rect, const wxString& text, bool wrap) {
    const wxRect inner = Shrunk(rect, kCellPad, kCellPad);
    if (inner.width <= 0 || inner.height <= 0 || text.empty())
        return;
    wxDCClipper clip(dc, inner);
    if (!wrap) {
        // Only what can be seen is laid out.
        const size_t most = std::min<size_t>(kMaxCellChars, static_cast<size_t>(inner.width) + 8);
        dc.DrawText(text.length() > most ? text.Left(most) : text, inner.x, inner.y);
        return;
    }
    const int lh = dc.GetCharHeight();
    int y = inner.y;
    for (const wxString& line : WrapText(dc, text, inner.width)) {
        if (y >= inner.GetBottom() + 1)
            break;
        dc.DrawText(line, inner.x, y);
        y += lh;
    }
}

void CLogGridWnd::DrawRow(wxDC& dc, int row, int y, int h, int width) {
    const CRecord* rec = m_data ? m_data->GetRecord(row) : nullptr;
    const int kind = rec ? rec->GetKind() : 0;
    const wxColour bk = m_config ? GetBkColor(*m_config, kind) : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour fg = m_config ? GetTextColor(*m_config, kind) : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour lines = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour selBk = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour selFg = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    int selTop = 0, selLeft = 0, selBottom = -1, selRight = -1;
    GetSelection(selTop, selLeft, selBottom, selRight);
    const bool rowSelected = row >= selTop && row <= selBottom;

    dc.SetFont(KindFont(kind));
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    {
        wxDCClipper clip(dc, wxRect(m_rowHdrW, y, std::max(width - m_rowHdrW, 0), h));
        int x = ColLeft(1);
        for (int c = 1; c <= GetColCount() && x < width; ++c) {
            const int w = GetColWidth(c);
            if (x + w <= m_rowHdrW) {
                x += w;
                continue;
            }
            const wxRect cell(x, y, w, h);
            const bool selected = rowSelected && c >= selLeft && c <= selRight &&
                                  !(row == m_curRow && c == m_curCol);
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(selected ? selBk : bk));
            dc.DrawRectangle(cell);
            if (rec) {
                const int field = m_columns[c - 1].index;
                const wxString text = logcells::CellText(*rec, field);
                if (logcells::IsButton(*rec, field)) {
                    const bool down = m_drag == DRAG_BUTTON && m_pressed && m_dragRow == row && m_dragCol == c;
                    wxRendererNative::Get().DrawPushButton(this, dc, Shrunk(cell, 1),
                                                           down ? int(wxCONTROL_PRESSED) : 0);
                    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
                    wxDCClipper inner(dc, Shrunk(cell, kCellPad));
                    dc.DrawLabel(text, Shrunk(cell, kCellPad), wxALIGN_CENTER);
                } else {
                    dc.SetTextForeground(selected ? selFg : fg);
                    DrawCellText(dc, cell, text, m_wrap && field == FIELD_MESG);
                }
            }
            dc.SetPen(wxPen(lines));
            dc.DrawLine(x + w - 1, y, x + w - 1, y + h);
            dc.DrawLine(x, y + h - 1, x + w, y + h - 1);
            if (row == m_curRow && c == m_curCol) {
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT), 2));
                dc.DrawRectangle(Shrunk(cell, 1));
            }
            x += w;
        }
    }
    // The row number.
    const wxRect hdr(0, y, m_rowHdrW, h);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(hdr);
    dc.SetPen(wxPen(lines));
    dc.DrawLine(hdr.GetRight(), y, hdr.GetRight(), y + h);
    dc.DrawLine(0, y + h - 1, m_rowHdrW, y + h - 1);
    dc.SetFont(m_headerFont);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    dc.DrawLabel(wxString::Format("%d", row), Shrunk(hdr, kCellPad, 0), wxALIGN_RIGHT | wxALIGN_CENTER_VERTICAL);
}

// ---- Events ------------------------------------------------------------------------------------

void CLogGridWnd::OnSize(wxSizeEvent& e) {
    m_top = ClampTop(m_top);
    UpdateScrollbars();
    Refresh(false);
    e.Skip();
}

void CLogGridWnd::OnScroll(wxScrollWinEvent& e) {
    const wxEventType t = e.GetEventType();
    if (e.GetOrientation() == wxVERTICAL) {
        const int page = std::max(GetVisibleRowCount() - 1, 1);
        int top = m_top;
        if (t == wxEVT_SCROLLWIN_TOP) top = 1;
        else if (t == wxEVT_SCROLLWIN_BOTTOM) top = GetRowCount();
        else if (t == wxEVT_SCROLLWIN_LINEUP) top -= 1;
        else if (t == wxEVT_SCROLLWIN_LINEDOWN) top += 1;
        else if (t == wxEVT_SCROLLWIN_PAGEUP) top -= page;
        else if (t == wxEVT_SCROLLWIN_PAGEDOWN) top += page;
        else top = e.GetPosition() + 1;
        ScrollToRow(top);
    } else {
        const int line = 20, page = std::max(BodyWidth() - line, line);
        int x = m_xOff;
        if (t == wxEVT_SCROLLWIN_TOP) x = 0;
        else if (t == wxEVT_SCROLLWIN_BOTTOM) x = TotalWidth();
        else if (t == wxEVT_SCROLLWIN_LINEUP) x -= line;
        else if (t == wxEVT_SCROLLWIN_LINEDOWN) x += line;
        else if (t == wxEVT_SCROLLWIN_PAGEUP) x -= page;
        else if (t == wxEVT_SCROLLWIN_PAGEDOWN) x += page;
        else x = e.GetPosition();
        ScrollToX(x);
    }
}

int CLogGridWnd::ResizeBorderAt(const wxPoint& pt) const {
    if (pt.y < 0 || pt.y >= m_headerH || pt.x < m_rowHdrW)
        return 0;
    int x = ColLeft(1);
    for (int c = 1; c <= GetColCount(); ++c) {
        x += GetColWidth(c);
        if (std::abs(pt.x - x) <= kResizeSlop)
            return c;
    }
    return 0;
}

void CLogGridWnd::EndDrag() {
    m_drag = DRAG_NONE;
    m_pressed = false;
    if (HasCapture())
        ReleaseMouse();
    SetCursor(wxNullCursor);
    Refresh(false);
}

void CLogGridWnd::OnCaptureLost(wxMouseCaptureLostEvent&) {
    m_drag = DRAG_NONE;
    m_pressed = false;
    Refresh(false);
}

void CLogGridWnd::OnMouse(wxMouseEvent& e) {
    const wxPoint pt = e.GetPosition();
    int row, col;
    HitTest(pt, row, col);
    const wxEventType t = e.GetEventType();

    // The second press of a double click comes as a double click alone: it presses too.
    const bool right = t == wxEVT_RIGHT_DOWN || t == wxEVT_RIGHT_DCLICK;
    if (t == wxEVT_LEFT_DOWN || t == wxEVT_LEFT_DCLICK || right) {
        SetFocus();
        m_keyHeader = 0;
        m_keyPressed = false;
        if (m_drag != DRAG_NONE)
            EndDrag();
        const int border = right ? 0 : ResizeBorderAt(pt);
        if (border) {
            m_drag = DRAG_RESIZE;
            m_dragCol = border;
            m_dragStartX = pt.x;
            m_dragStartW = GetColWidth(border);
        } else if (row == 0 && col >= 1) {
            m_drag = DRAG_HEADER;
            m_dragRow = 0;
            m_dragCol = col;
            m_pressed = true;
        } else if (row >= 1 && !right) {
            if (col == 0) {
                // The row number selects the whole row.
                if (e.ShiftDown() && m_curRow >= 1)
                    SelectBlock(m_anchorRow, 1, row, GetColCount());
                else
                    SelectBlock(row, 1, row, GetColCount());
                m_drag = DRAG_SELECT;
                m_dragCol = 0;
            } else if (col >= 1) {
                if (e.ShiftDown() && m_curRow >= 1) {
                    m_curRow = row;
                    m_curCol = col;
                } else {
                    m_curRow = m_anchorRow = row;
                    m_curCol = m_anchorCol = col;
                }
                m_drag = IsButtonCell(row, col) ? DRAG_BUTTON : DRAG_SELECT;
                m_dragRow = row;
                m_dragCol = col;
                m_pressed = m_drag == DRAG_BUTTON;
            }
        }
        if (m_drag != DRAG_NONE && !HasCapture())
            CaptureMouse();
        Refresh(false);
        return;
    }
    if (t == wxEVT_MOTION) {
        if (m_drag == DRAG_RESIZE) {
            SetColWidth(m_dragCol, m_dragStartW + pt.x - m_dragStartX, false);
        } else if (m_drag == DRAG_HEADER || m_drag == DRAG_BUTTON) {
            const bool inside = row == m_dragRow && col == m_dragCol;
            if (inside != m_pressed) {
                m_pressed = inside;
                Refresh(false);
                Update();
            }
        } else if (m_drag == DRAG_SELECT && row >= 1) {
            if (m_dragCol == 0)
                SelectBlock(m_anchorRow, 1, row, GetColCount());
            else if (col >= 1)
                SelectBlock(m_anchorRow, m_anchorCol, row, col);
            if (pt.y >= GetClientSize().y - 2)
                MakeCellVisible(row + 1, 0);
        } else if (m_drag == DRAG_NONE) {
            SetCursor(ResizeBorderAt(pt) ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
        }
        return;
    }
    if (t == wxEVT_LEFT_UP || t == wxEVT_RIGHT_UP) {
        const EDrag drag = m_drag;
        const bool click = (drag == DRAG_HEADER || drag == DRAG_BUTTON) && m_pressed &&
                           row == m_dragRow && col == m_dragCol;
        const int clickRow = m_dragRow, clickCol = m_dragCol;
        EndDrag();
        if (drag == DRAG_RESIZE && onColWidthChanged)
            onColWidthChanged(m_dragCol);
        if (click && onCellClick)
            onCellClick(clickRow, clickCol);
        return;
    }
    if (t == wxEVT_LEAVE_WINDOW && m_drag == DRAG_NONE)
        SetCursor(wxNullCursor);
}

void CLogGridWnd::OnWheel(wxMouseEvent& e) {
    if (e.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL) {
        ScrollToX(m_xOff + (e.GetWheelRotation() > 0 ? 40 : -40));
        return;
    }
    const int lines = std::max(e.GetLinesPerAction(), 1);
    ScrollToRow(m_top + (e.GetWheelRotation() > 0 ? -lines : lines));
}

void CLogGridWnd::OnHeaderKey(wxKeyEvent& e) {
    switch (e.GetKeyCode()) {
    case WXK_SPACE:
        m_keyPressed = true;
        break;
    case WXK_LEFT:
    case WXK_RIGHT:
        m_keyPressed = false;
        m_keyHeader = std::clamp(m_keyHeader + (e.GetKeyCode() == WXK_LEFT ? -1 : 1), 1, GetColCount());
        MakeCellVisible(0, m_keyHeader);
        break;
    case WXK_DOWN:
        SetCurrentCell(std::clamp(m_top, 1, GetRowCount()), m_keyHeader);
        break;
    default:
        e.Skip();
        return;
    }
    Refresh(false);
}

void CLogGridWnd::OnKeyUp(wxKeyEvent& e) {
    if (e.GetKeyCode() != WXK_SPACE || !m_keyPressed || m_keyHeader < 1) {
        e.Skip();
        return;
    }
    m_keyPressed = false;
    Refresh(false);
    if (onCellClick)
        onCellClick(0, m_keyHeader);
}

void CLogGridWnd::OnKey(wxKeyEvent& e) {
    const int rows = GetRowCount(), cols = GetColCount();
    const int key = e.GetKeyCode();
    if ((e.ControlDown() && (key == 'C' || key == WXK_INSERT))) {
        Copy();
        return;
    }
    if (rows < 1 || cols < 1) {
        e.Skip();
        return;
    }
    if (m_keyHeader >= 1) {
        OnHeaderKey(e);
        return;
    }
    int row = m_curRow >= 1 ? m_curRow : 1, col = m_curCol >= 1 ? m_curCol : 1;
    if (key == WXK_UP && row == 1 && !e.ShiftDown()) {
        m_keyHeader = col;
        MakeCellVisible(0, col);
        Refresh(false);
        return;
    }
    const int page = std::max(GetVisibleRowCount() - 1, 1);
    switch (key) {
    case WXK_UP: --row; break;
    case WXK_DOWN: ++row; break;
    case WXK_LEFT: --col; break;
    case WXK_RIGHT: ++col; break;
    case WXK_PAGEUP: row -= page; break;
    case WXK_PAGEDOWN: row += page; break;
    case WXK_HOME: if (e.ControlDown()) row = 1; col = 1; break;
    case WXK_END: if (e.ControlDown()) row = rows; col = cols; break;
    case WXK_SPACE:
    case WXK_RETURN:
        if (m_curRow >= 1 && IsButtonCell(m_curRow, m_curCol) && onCellClick)
            onCellClick(m_curRow, m_curCol);
        return;
    default:
        e.Skip();
        return;
    }
    row = std::clamp(row, 1, rows);
    col = std::clamp(col, 1, cols);
    if (e.ShiftDown() && m_curRow >= 1) {
        m_curRow = row;
        m_curCol = col;
    } else {
        m_curRow = m_anchorRow = row;
        m_curCol = m_anchorCol = col;
    }
    MakeCellVisible(row, col);
    Refresh(false);
}
