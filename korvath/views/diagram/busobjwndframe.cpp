/*
 * Draws and tracks a title bar and sizing border by hand for a child window on the canvas. A press
 * records the mouse's screen position, the frame's rectangle and the edges hit; motion computes
 * the new rectangle from these start values until the button is released or the capture is lost.
 * An edge mask of 0 means the caption was taken and the frame moves, otherwise it is sized. A size
 * change reaches the owner through OnSize, which fits it into the inside rectangle.
 */
#include "busobjwndframe.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "busobjwnd.h"

namespace {

// The smallest frame the border lets the user make.
constexpr int MinWidth = 80, MinHeight = 60;

// Moves one side of a span by `delta` (the low side moves the start, the high side the end),
// keeping it `minimum` long.
void Stretch(int& start, int& length, int delta, bool low, bool high, int minimum) {
    // The low side moves the start, so the delta is capped at what the length can lose. With
    // length 100, minimum 80 and delta 50, moved is 20: the start rises by 20, the length ends at
    // 80 and the far end stays put.
    if (low) {
        const int moved = std::min(delta, length - minimum);
        start += moved;
        length -= moved;
    }
    if (high)
        length = std::max(minimum, length + delta);
}

// The kind badges: their word and colour.
struct SBadge {
    const char* word;
    wxColour colour;
};
// A value outside 0 to 2 is clamped to the nearest entry, so -1 gives Src and 7 gives Tmp instead
// of reading past the table.
const SBadge& Badge(int badge) {
    static const SBadge badges[] = {{"Src", wxColour(0, 128, 0)},
                                    {"Dst", wxColour(0, 0, 160)},
                                    {"Tmp", wxColour(160, 96, 0)}};
    return badges[std::clamp(badge, 0, 2)];
}

}  // namespace

CBusObjWndFrame::CBusObjWndFrame(wxWindow* canvas, const wxRect& rect)
    : wxWindow(canvas, wxID_ANY, rect.GetPosition(), rect.GetSize(),
               wxBORDER_NONE | wxCLIP_CHILDREN) {
    SetName("BusObjWnd");
    // OnPaint covers the whole client area, so no background erase is needed;
    // wxAutoBufferedPaintDC requires this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CBusObjWndFrame::OnPaint, this);
    Bind(wxEVT_SIZE, &CBusObjWndFrame::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CBusObjWndFrame::OnLeftDown, this);
    Bind(wxEVT_RIGHT_DOWN, &CBusObjWndFrame::OnRightDown, this);
    Bind(wxEVT_MOTION, &CBusObjWndFrame::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &CBusObjWndFrame::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &CBusObjWndFrame::OnCaptureLost, this);
}

void CBusObjWndFrame::SetCaptionLook(bool selected, int badge) {
    m_bSelected = selected;
    m_nBadge = badge;
    RefreshRect(wxRect(0, 0, GetClientSize().x, BorderWidth + CaptionHeight));
}

// Takes off a border on each side and the caption at the top: a client area of 200 by 100 gives
// the point (3, 23) and the size 194 by 74. A frame smaller than its decoration gives size 0, not
// a negative one.
wxRect CBusObjWndFrame::GetInsideRect() const {
    const wxSize size = GetClientSize();
    const int top = BorderWidth + CaptionHeight;
    return wxRect(BorderWidth, top, std::max(0, size.x - 2 * BorderWidth),
                  std::max(0, size.y - top - BorderWidth));
}

// The four sides are tested separately, so a corner gives two bits: (1, 1) yields wxLEFT | wxTOP.
// Client coordinates end at size - 1, so at width 200 the right border is x 197 to 199.
int CBusObjWndFrame::HitEdges(const wxPoint& point) const {
    const wxSize size = GetClientSize();
    int edges = 0;
    if (point.x < BorderWidth)
        edges |= wxLEFT;
    if (point.x >= size.x - BorderWidth)
        edges |= wxRIGHT;
    if (point.y < BorderWidth)
        edges |= wxTOP;
    if (point.y >= size.y - BorderWidth)
        edges |= wxBOTTOM;
    return edges;
}

void CBusObjWndFrame::OnPaint(wxPaintEvent& /*event*/) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(wxRect(size));
    // One pixel lower than CaptionHeight, which leaves a line of the face colour between the
    // caption and the inside.
    const wxRect caption(BorderWidth, BorderWidth, size.x - 2 * BorderWidth, CaptionHeight - 1);
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The selected look stands out in the selection colour (GTK themes draw active and inactive
    // captions alike).
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(
        m_bSelected ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_INACTIVECAPTION)));
    dc.DrawRectangle(caption);
    const SBadge& badge = Badge(m_nBadge);
    const wxRect badgeRect(caption.x + 1, caption.y + 2, BadgeWidth - 4, caption.height - 4);
    dc.SetBrush(wxBrush(badge.colour));
    dc.DrawRoundedRectangle(badgeRect, 3);
    dc.SetFont(wxFontInfo(7).Bold());
    dc.SetTextForeground(*wxWHITE);
    dc.DrawLabel(badge.word, badgeRect, wxALIGN_CENTRE);
    dc.SetFont(GetFont());
    dc.SetTextForeground(wxSystemSettings::GetColour(
        m_bSelected ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_INACTIVECAPTIONTEXT));
    wxRect text = caption;
    text.x += BadgeWidth + 4;
    text.width -= BadgeWidth + 4;
    wxDCClipper clip(dc, text);
    dc.DrawLabel(GetLabel(), text, wxALIGN_LEFT | wxALIGN_CENTRE_VERTICAL);
}

void CBusObjWndFrame::OnSize(wxSizeEvent& event) {
    // The owner is null until SetOwner is called, and a size event before that has nothing to fit.
    if (m_owner)
        m_owner->SetSize(GetInsideRect());
    Refresh(false);
    event.Skip();
}

void CBusObjWndFrame::OnLeftDown(wxMouseEvent& event) {
    if (!m_owner)
        return;
    m_nEdges = HitEdges(event.GetPosition());
    if (!m_nEdges)
        m_owner->OnCaptionLeftDown(event.ControlDown());
    // A press on the caption or the border gives the window the focus, as a title bar does: the
    // diagram becomes the active view, whose commands the menus then reach.
    if (!m_owner->HasFocus())
        m_owner->SetFocus();
    m_bTracking = true;
    // Kept in screen coordinates because the frame moves under the mouse: client coordinates would
    // shift with each move and distort the next delta.
    m_startMouse = ClientToScreen(event.GetPosition());
    m_startRect = GetRect();
    CaptureMouse();
}

void CBusObjWndFrame::OnRightDown(wxMouseEvent& event) {
    if (m_owner && !HitEdges(event.GetPosition()))
        m_owner->OnCaptionRightDown(event.GetPosition(), event.ControlDown());
}

void CBusObjWndFrame::OnMotion(wxMouseEvent& event) {
    if (!m_bTracking) {
        const int edges = HitEdges(event.GetPosition());
        const bool horizontal = edges & (wxLEFT | wxRIGHT), vertical = edges & (wxTOP | wxBOTTOM);
        SetCursor(horizontal && vertical ? wxCursor((edges == (wxLEFT | wxTOP) ||
                                                     edges == (wxRIGHT | wxBOTTOM))
                                                        ? wxCURSOR_SIZENWSE
                                                        : wxCURSOR_SIZENESW)
                  : horizontal ? wxCursor(wxCURSOR_SIZEWE)
                  : vertical   ? wxCursor(wxCURSOR_SIZENS)
                               : wxNullCursor);
        return;
    }
    const wxPoint delta = ClientToScreen(event.GetPosition()) - m_startMouse;
    // Starting from the rectangle at the press, not the current one, keeps the minimum size from
    // building up an offset: when the mouse comes back from beyond the limit, the edge meets it
    // again.
    wxRect rect = m_startRect;
    if (!m_nEdges) {
        rect.Offset(delta);
        Move(rect.GetPosition());
        m_owner->OnFrameMoved();
        return;
    }
    Stretch(rect.x, rect.width, delta.x, m_nEdges & wxLEFT, m_nEdges & wxRIGHT, MinWidth);
    Stretch(rect.y, rect.height, delta.y, m_nEdges & wxTOP, m_nEdges & wxBOTTOM, MinHeight);
    SetSize(rect);
    m_owner->OnFrameSized();
}

void CBusObjWndFrame::OnLeftUp(wxMouseEvent& /*event*/) {
    EndTracking();
}

// The capture is already gone when this event arrives, so the flag is cleared without a call to
// ReleaseMouse. The frame stays where the last motion put it.
void CBusObjWndFrame::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/) {
    m_bTracking = false;
}

void CBusObjWndFrame::EndTracking() {
    if (!m_bTracking)
        return;
    m_bTracking = false;
    // ReleaseMouse asserts in wxWidgets when the window does not hold the capture, hence the test.
    if (HasCapture())
        ReleaseMouse();
}
