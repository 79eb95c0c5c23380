/*
 * Paints a small push button with a cross on it and turns left mouse presses into button events.
 * Create makes the window first and then binds the handlers; OnMouse passes each press, move and
 * release to m_state and repaints, and OnPaint reads that same state to choose the raised or
 * pressed look.
 */
#include "closebutton.h"

#include <wx/dcclient.h>
#include <wx/renderer.h>

bool CCloseButton::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                          const wxSize& size) {
    if (!wxControl::Create(parent, id, pos, size, wxBORDER_NONE))
        return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CCloseButton::OnPaint, this);
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MOTION, wxEVT_LEFT_DCLICK})
        Bind(type, &CCloseButton::OnMouse, this);
    return true;
}

void CCloseButton::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxRect rect = GetClientRect();
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    wxRendererNative::Get().DrawPushButton(this, dc, rect, m_state.IsPressed() ? int(wxCONTROL_PRESSED) : 0);
    dc.SetPen(wxPen(*wxBLACK, 2));
    // GetRight and GetBottom name the last pixel inside, so adding 1 gives the edge before the
    // margin of 4 comes off: a button 14 wide has l = 4 and r = 13 + 1 - 4 = 10.
    const int l = rect.x + 4, t = rect.y + 4, r = rect.GetRight() + 1 - 4, b = rect.GetBottom() + 1 - 4;
    dc.DrawLine(l, t, r, b);
    dc.DrawLine(r, t, l, b);
}

void CCloseButton::OnMouse(wxMouseEvent& event) {
    const bool inside = GetClientRect().Contains(event.GetPosition());
    const wxEventType type = event.GetEventType();
    // The second press of a fast pair arrives as a double click and not as a left down, so without
    // this test that click would be lost.
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
        m_state.MouseDown();
        if (!HasCapture())
            CaptureMouse();
        Refresh();
    } else if (type == wxEVT_MOTION) {
        if (m_state.MouseMove(inside))
            Refresh();
    } else if (type == wxEVT_LEFT_UP) {
        if (HasCapture())
            ReleaseMouse();
        const bool click = m_state.MouseUp(inside);
        Refresh();
        if (click) {
            wxCommandEvent clicked(wxEVT_BUTTON, GetId());
            clicked.SetEventObject(this);
            // Sent last, when the capture is released and the state is settled, so a handler may
            // move the focus or open a window.
            ProcessWindowEvent(clicked);
        }
    }
}
