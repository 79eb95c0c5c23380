#pragma once
// CDiagBusObjWnd: what the diagram view (CDiagView) asks of a business-object window. The
// business-object windows (the tree-in-rows grids of sources, destinations and temporary objects)
// implement it; the diagram view creates them, keeps them under their instance names, places them
// and destroys them. UI thread only. Paths are attribute paths (the rows' labels); an unknown path
// is no error: the operations on it do nothing and report false.

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;
class CBusObjBase;

class CDiagBusObjWnd {
public:
    virtual ~CDiagBusObjWnd() = default;

    // The window itself, a child of the diagram view's window.
    virtual wxWindow* GetWindow() const = 0;
    // The business object shown (a record of the document's model, not owned); never null.
    virtual CBusObjBase* GetBusObj() const = 0;
    // The business object's instance name: the window's key in the diagram.
    wxString GetInstanceName() const;

    // The selected look of the window in the diagram (its caption).
    virtual bool IsSelected() const = 0;
    virtual void SetSelected(bool selected) = 0;
    // Refills the rows with the attribute filter: 0 all, 1 linked, 2 unlinked attributes.
    virtual void SetAttrFilter(int filter) = 0;

    // The labels of the rows shown whole, from the top row to the last fully visible one; empty
    // labels included.
    virtual wxArrayString GetVisibleRowPaths() const = 0;
    // The vertical centre of the row of `path` in the window's client coordinates; false when no
    // visible row has the path.
    virtual bool GetRowCentreY(const wxString& path, int& y) const = 0;
    // The labels of the rows in the grid's selection, in row order, empty ones left out.
    virtual wxArrayString GetSelectedRowPaths() const = 0;
    // Selects (or deselects) the row of `path`, first clearing the selection unless `keep`; false
    // when no row has the path.
    virtual bool SelectRowByPath(const wxString& path, bool select, bool keep) = 0;
    virtual void ClearSelection() = 0;
    // Refreshes the row of `path` after a change of its rule; false when no row has it.
    virtual bool UpdateRowByPath(const wxString& path) = 0;
    // Leaves the grid without a current cell.
    virtual void ClearCurrentCell() = 0;
    // Stores the cell being edited into the document.
    virtual void CommitEdit() = 0;

    // Deletes what is selected inside the window (a destination's or temporary's current rule);
    // the diagram's Delete hands it on when nothing of the diagram is selected.
    virtual void DeleteSelected() = 0;
    // Toggles the breakpoint of the rule of `path`; nothing where the window has none.
    virtual void ToggleBreakpointByPath(const wxString& path) = 0;
    // The breakpoint of the current row (destination windows); nothing and false elsewhere.
    virtual void ToggleCurrentBreakpoint() = 0;
    virtual bool CanToggleCurrentBreakpoint() const = 0;

    // The keyboard focus is on the window or on a window inside it.
    virtual bool HoldsFocus() const;

    // Set by the diagram view for a window that waits for automatic placement.
    bool IsPlacementMarked() const { return m_bPlaceAutomatically; }
    void MarkForPlacement(bool mark) { m_bPlaceAutomatically = mark; }

private:
    bool m_bPlaceAutomatically = false;
};
