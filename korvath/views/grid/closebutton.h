#pragma once
// CCloseButton: a small push button with an X, the close button of a pane (the business-object
// table's, control 303). Created in two steps: the object, then its window with Create by the
// owner, which also owns it. A click (mouse released where it was pressed) sends wxEVT_BUTTON
// with the button's id. UI thread only.

#include <wx/control.h>

#include "pushbuttonstate.h"

class CCloseButton : public wxControl {
public:
    CCloseButton() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(14, 14));

    bool IsPressed() const { return m_state.IsPressed(); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    wxSize DoGetBestSize() const override { return wxSize(14, 14); }

    CPushButtonState m_state;
};
