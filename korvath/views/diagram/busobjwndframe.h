#pragma once
// CBusObjWndFrame: the caption and sizing frame of a business-object window (CBusObjWnd) on the
// diagram's canvas. It draws the caption bar (the window's title after its kind badge, in the
// selection colours while the window has the selected look) and a sizing border, moves the
// window when the caption is dragged and sizes it when the border is, and hands the caption's
// clicks, the moves and the size changes to its business-object window. The canvas owns the
// frame; the frame owns the business-object window, its one child, which fills its inside. UI
// thread only; nothing here fails.

#include <wx/window.h>

class CBusObjWnd;

class CBusObjWndFrame : public wxWindow {
public:
    // Width of the sizing border and height of the caption bar, in pixels.
    static constexpr int BorderWidth = 3;
    static constexpr int CaptionHeight = 20;
    // Room at the caption's left for the kind badge.
    static constexpr int BadgeWidth = 35;

    CBusObjWndFrame(wxWindow* canvas, const wxRect& rect);
    // Destroys the business-object window while this is still a frame: its destructor tells the
    // frame it goes.
    ~CBusObjWndFrame() override { DestroyChildren(); }

    // The business-object window inside, which gets the caption's clicks; set once.
    void SetOwner(CBusObjWnd* owner) { m_owner = owner; }
    // The caption's look: selected or not, and the kind badge (0 source, 1 destination, 2
    // temporary).
    void SetCaptionLook(bool selected, int badge);
    // Where the business-object window goes: the frame's inside, in its client coordinates.
    wxRect GetInsideRect() const;

private:
    // Which edges a point of the border lies on: wxLEFT, wxRIGHT, wxTOP, wxBOTTOM or'ed; 0 inside.
    int HitEdges(const wxPoint& point) const;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void EndTracking();

    CBusObjWnd* m_owner = nullptr;
    bool m_bSelected = false;
    int m_nBadge = 0;
    // While the mouse moves or sizes the frame: the edges taken (0 to move), the mouse's screen
    // position and the frame's rectangle at the press.
    bool m_bTracking = false;
    int m_nEdges = 0;
    wxPoint m_startMouse;
    wxRect m_startRect;
};
