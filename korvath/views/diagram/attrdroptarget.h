#pragma once
// CAttrDropTarget: the drop target of attribute paths on the grid of a destination or temporary
// business-object window. It answers drag-over with the effect of the row under the cursor and
// hands a drop to its window (CBusObjWnd::DropPayload), which acts only on the payload of the
// diagram's own drag in progress. The grid window owns it (SetDropTarget); UI thread only.
// A payload of another drag or process, or none, is refused with no effect.

#include <wx/dnd.h>

class CBusObjWnd;

class CAttrDropTarget : public wxDropTarget {
public:
    // Reads the drag key state: MK_SHIFT, MK_CONTROL and MK_ALT for the held modifiers plus the
    // mouse-button bits (1 left, 2 right, 16 middle).
    using KeyStateReader = unsigned (*)();

    explicit CAttrDropTarget(CBusObjWnd* wnd);

    // The key state now, through the installed reader (the keyboard's and mouse's state).
    static unsigned ReadKeyState();
    // Installs a reader (null: the keyboard's and mouse's state again); returns the previous one.
    static KeyStateReader SetKeyStateReader(KeyStateReader reader);

    // A destination window's grid selection is cleared; copy.
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override;
    // The effect of dropping here: none without the payload's format, left of or above the
    // cells, off the rows or on a row that takes no drop (a dragged path, an unmappable one).
    // The effect of a Custom rule is answered as a copy: the drag offers no other.
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override;
    // Activates the diagram view and hands the payload to the window with the keys held while
    // the pointer last moved over it (the drop arrives after the button is released, when the
    // keys may be let go already); none when the window refused it. The data object is emptied
    // afterwards.
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override;

protected:
    // Whether the drag offers the payload's format; the windowing system's drag tells.
    virtual bool IsFormatOffered();
    // Fills the data object with the drop's data; the windowing system's drop tells.
    virtual bool FetchData();

private:
    CBusObjWnd* m_wnd;
    unsigned m_keys = 0;  // the key state of the pointer's last move over the window
};
