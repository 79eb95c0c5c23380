#pragma once
// CTableGrid: the grid window of the rule table (CTableView). A CZMGrid with row headers that
// show each group's number across the group's rows (the new-rule row's marker as its bitmap),
// column headers as push buttons whose clicks sort, and row groups dragged by their headers. It
// decides nothing: clicks, drags and drops go to its view. Owned by its parent window; the view
// and the grid each tell the other when they go. UI thread only.

#include "zmgrid.h"

class CTableView;

class CTableGrid : public CZMGrid {
public:
    CTableGrid(wxWindow* parent, CTableView* view);
    // Tells the view that its window is gone.
    ~CTableGrid() override;
    // The view is gone: the grid tells it nothing more.
    void DetachView() { m_view = nullptr; }

    // The rows' state: the header's value and item data (the rule), and the drag mark in the
    // value word.
    CTreeRows& Rows() { return Table().Rows(); }
    const CTreeRows& Rows() const { return Table().Rows(); }

    // A header button was clicked: the view sorts by its column.
    void OnButtonClicked(int row, int col) override;

    // The row under a point of the row-header window (its client coordinates), numbered from 1;
    // GetRowCount() + 1 below the last row, 0 above the first.
    int RowAtLabelPoint(const wxPoint& point) const;

protected:
    void DrawRowLabel(wxDC& dc, int row) override;

private:
    void OnLabelMouse(wxMouseEvent& event);

    CTableView* m_view;
    // The row where a press on a selected row header may start a drag (0: none) and whether the
    // drag has begun.
    int m_dragFrom = 0;
    wxPoint m_dragStart;
    bool m_dragging = false;
};
