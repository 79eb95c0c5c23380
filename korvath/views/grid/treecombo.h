#pragma once
// CTreeCombo: a grid cell that offers its choices as a tree in a drop-down: an edit cell with a
// drop-down button at its right end and, when given a bitmap, a bitmap button at its left end.
// The cell knows nothing of what the tree shows: it asks its grid to fill the tree, to fill the
// children of an item the user opens and to apply the item chosen, through the events of
// treecomboevent.h, which a grid that registers a tree combo handles with Bind on itself.
//
// Closed or open: a click on the drop-down button (of a cell that is not read-only) opens the
// drop-down under the cell, or above it when it would pass the bottom of the screen; accepting,
// cancelling (Esc, Ctrl+Break, leaving the drop-down, a click into the grid, which has no other
// effect) or destroying the cell closes it. All cells registered under one control id share the
// control and so one drop-down. Owned by its grid; UI thread only.

#include <map>
#include <utility>

#include <wx/bitmap.h>

#include "gridcellcontrol.h"
#include "treecomboevent.h"

class CTreeComboWnd;

class CTreeCombo : public CGridCellControl, public wxEvtHandler {
public:
    // Registration ids: no bitmap, the rule bitmap (267), the arrow bitmaps (110, 111).
    static constexpr int kIdNoBitmap = 305;
    static constexpr int kIdRuleBitmap = 311;
    static constexpr int kIdArrowBitmap = 307;
    // The child buttons.
    static constexpr int kDropButton = 0;
    static constexpr int kBitmapButton = 1;

    CTreeCombo(CZMGrid* grid, int id, int bitmapId = 0, int pressedBitmapId = 0);
    ~CTreeCombo() override;

    // Opens the drop-down for the grid's current cell; when it is open already, accepts.
    void DropDown();
    // The open drop-down; null when closed.
    CTreeComboWnd* GetPopup() const { return m_popup; }
    // Whether a key typed on the cell starts editing its text (the default); a cell whose value
    // only comes from its drop-down (a rule's kind) takes no typed text.
    void SetTakesTypedText(bool takes) { m_typedText = takes; }
    bool IsEditCell() const override { return m_typedText; }

    wxRect GetTextRect(const wxRect& cell) const override;
    int GetExtraWidth() const override;
    int GetButtonCount() const override { return m_bitmapId ? 2 : 1; }
    wxRect GetButtonRect(int button, const wxRect& cell) const override;
    void DrawButton(wxDC& dc, int button, const wxRect& rect, int row, int col) override;
    bool OnMouseDown(int row, int col, const wxRect& cell, const wxPoint& point) override;
    // While open: a click on the drop-down button of the open cell accepts, any other closes
    // without a choice; the click goes no further.
    bool DiscardsGridClick(int row, int col, const wxPoint& point) override;

private:
    // The drop-down button of a size, drawn by the native renderer once.
    const wxBitmap& DropButtonBitmap(const wxSize& size);
    void SendToGrid(wxEventType type, long param = 0, const wxTreeItemId& item = wxTreeItemId());
    void Close();
    void OnAccept(CTreeComboEvent& event);
    void OnCancel(CTreeComboEvent& event);
    void OnFillRequest(CTreeComboEvent& event);
    void OnExpandRequest(CTreeComboEvent& event);

    int m_bitmapId;
    int m_pressedBitmapId;
    CTreeComboWnd* m_popup = nullptr;
    int m_row = 0, m_col = 0;
    bool m_typedText = true;
    std::map<std::pair<int, int>, wxBitmap> m_dropButtons;
};
