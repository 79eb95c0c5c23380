#pragma once
// CDiagView: the view of the Diagram tab. On a scrolled area of 1500 x 3000 pixels it shows one
// business-object window per business object of the open map (sources left of the centre line,
// destinations right, temporary ones where they were placed) and the map flows of the rules
// between their rows. It owns the windows (found by instance name), the anchors where flows attach
// to rows, the flows and the selection: selected flows, windows with the selected look and the
// selected attribute paths that a drag of attributes carries. It adds business objects dropped or
// pasted from the server pane, deletes what is selected, toggles breakpoints, filters the
// attributes shown and follows the document's update hints.
//
// The view never keeps the document: every handler asks CKorvathDoc::GetActiveDoc and acts on the
// map only while one is open. The business-object windows implement CDiagBusObjWnd and call back
// into the view. UI thread only. Missing windows, anchors or rules are skipped silently; what the
// document refuses leaves the view unchanged for that item.

#include <map>
#include <memory>
#include <vector>

#include <wx/docview.h>
#include <wx/scrolwin.h>

#include "dragpayload.h"
#include "flowshape.h"

class CBusObjBase;
class COperationBase;
class CKorvathDoc;
class CDiagBusObjWnd;
class CMapFlow;
class wxDataObject;

class CDiagView : public wxView {
public:
    // The side of a business object added from the server pane.
    enum { SIDE_AUTO = 0, SIDE_SOURCE = 1, SIDE_DEST = 2 };
    // Window kinds, each with its own next automatic position.
    enum { KIND_SOURCE = 0, KIND_DEST = 1, KIND_TEMP = 2 };
    // The scrolled area, logical pixels.
    static constexpr int AreaWidth = 1500;
    static constexpr int AreaHeight = 3000;
    // The step between windows placed automatically one after the other.
    static constexpr int PlacementStep = 30;

    CDiagView();
    ~CDiagView() override;

    // Creates the view's scrolled window under `parent` (the parent owns it), registers the drop
    // target and attaches the view to `doc`.
    wxScrolledWindow* Create(wxWindow* parent, CKorvathDoc* doc);
    wxScrolledWindow* GetCanvas() const { return m_canvas; }

    // --- framework
    // Draws the flows (in the canvas's client coordinates).
    void OnDraw(wxDC* dc) override;
    // Follows hints 1 to 10; ignores its own updates and the framework's.
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // --- building
    // Creates a window for every business object of the map whose type the server knows
    // (temporary ones always), then every flow. Nothing while not connected.
    void BuildDiagram();
    // Destroys every window, anchor and flow and empties the flow selection.
    void ClearDiagram();
    // Stores every window's rectangle, in the area's logical coordinates, into its business object.
    void SaveWindowRects();
    // Saves the positions, clears, builds and places the windows marked for placement.
    void RebuildDiagram();
    // Places every marked window at its kind's next position, in instance-name order.
    void AutoPlaceWindows();
    // The automatic position after `point`: both coordinates grow by PlacementStep, an x past
    // 1470 or a y past 2970 starting again at 0.
    static wxPoint NextPlacement(wxPoint point);
    // The next automatic position of a kind (logical coordinates).
    wxPoint GetNextPosition(int kind) const { return m_nextPos[kind]; }

    // --- what the business-object windows call
    // Sends hint 7 (kind 0, a rule), 8 (1, a business object), 9 (3, a breakpoint) or 10 (4, the
    // test state) with CMapHint(action, key) to every other view; a rule's change (kind 0, action
    // 2) also marks the map modified.
    void NotifyOtherViews(int kind, int action, const wxString& key);
    // The attribute paths selected in the windows' grids, without duplicates, in window and row
    // order. Changes nothing.
    wxArrayString GatherSelectedPaths() const;
    // Makes the selected paths those of GatherSelectedPaths.
    void CollectSelectedPaths();
    int GetSelectedPathCount() const { return static_cast<int>(m_selectedPaths.size()); }
    bool IsPathSelected(const wxString& path) const;
    void ClearSelectedPaths() { m_selectedPaths.clear(); }
    // The list a drag of attributes carries; the view keeps it.
    wxArrayString& GetSelectedPaths() { return m_selectedPaths; }
    // Starts a drag of the selected paths: the data to drag, a fresh "CF_MAP_BOATTR" payload
    // naming this drag (the caller owns it). Until EndBoAttrDrag, drops of that payload act on
    // the selected paths.
    std::unique_ptr<wxDataObject> CreateBoAttrDragData();
    // Whether a drop's data is the payload of the drag in progress; false when none is.
    bool IsCurrentDragData(const void* data, size_t size) const;
    // The drag is over: no payload is taken any more.
    void EndBoAttrDrag() { m_drag = CDragPayload(); }
    // Gives every window the selected look, or takes it away together with its grid selection.
    void SetWindowsSelected(bool selected);
    // True: every source of every rule enters the flow selection; false: it is emptied. Every
    // flow's selected flag follows.
    void SelectAllFlows(bool select);
    // Adds the missing flows of the rule's sources that have anchors; a null rule only repaints.
    void BuildRuleFlows(const COperationBase* rule);
    // Removes the first flow from each of the rule's sources into its destination.
    void RemoveRuleFlows(const COperationBase* rule);
    // Moves the anchors of the window's visible rows with it.
    void RecalcAnchors(CDiagBusObjWnd* wnd);
    // Rebuilds the window's anchors and brings every window's flows up to date; for a window whose
    // rows shown changed.
    void RefreshWindowLinks(CDiagBusObjWnd* wnd);
    // Deletes the rule of `destPath` after asking (string 781, or the document's custom-code
    // question). True only when the document deleted it: false without a rule, when the user
    // declined or when the document refused.
    bool DeleteRule(const wxString& destPath);
    // The window of an instance name, or null.
    CDiagBusObjWnd* FindBusObjWnd(const wxString& name) const;
    // The anchor of an attribute path, or null.
    const SFlowAnchor* FindAnchor(const wxString& path) const;

    // --- selection by the mouse and the commands
    // A left click at a point of the canvas's client area: clears the windows' selections (unless
    // Ctrl), and toggles every flow under the point: without Ctrl the flows hit become the whole
    // flow selection, with Ctrl they are added to it or taken out of it.
    void ClickAt(wxPoint point, bool ctrl);
    // Select All: every window gets the selected look and every flow is selected.
    void SelectAll();
    // Delete: the selection when flows or windows are selected; otherwise the window that holds
    // the keyboard focus deletes its own selection.
    void DeleteSelection();
    // Toggle Breakpoint: on the selected paths, else on the focused destination window's row.
    void ToggleBreakpoint();
    bool CanToggleBreakpoint() const;
    // The attribute filter (0 all, 1 linked, 2 unlinked); setting it rebuilds the windows.
    int GetAttrFilter() const { return m_nAttrFilter; }
    void SetAttrFilter(int filter);
    // Gives the row of `path` alone the selection (WM_SELECT_ATTRIBUTE); false for an empty path
    // or an instance without a window.
    bool SelectAttribute(const wxString& path);

    // --- flows and their selection
    const std::vector<std::unique_ptr<CMapFlow>>& GetFlows() const { return m_flows; }
    // A flow is selected when its destination is a key of the flow selection whose list is empty
    // or holds the source.
    bool IsFlowSelected(const wxString& sourcePath, const wxString& destPath) const;
    // The number of selected flows: a source listed under a destination counts once, a destination
    // with an empty list once.
    int GetSelectedFlowCount() const;
    int GetSelectedWindowCount() const;

    // --- business objects from the server pane
    // Adds the business object of a dropped or pasted record at a point of the canvas's client
    // area: a malformed record or a disconnected session adds nothing silently, a type the server
    // does not know shows string 785. True when the type was accepted.
    bool AddFromJDObjRecord(const void* data, size_t size, wxPoint point, int side);
    // Pastes the clipboard's "CF_JDOBJ" record at the mouse, or at (10, 10) when the mouse is
    // outside the canvas.
    void Paste(int side);
    // Adds a business object of a server type with its window at a point of the client area:
    // SIDE_AUTO makes it a destination right of the middle, a source left of it. Nothing for a
    // type the server does not know or when the document refuses.
    bool AddServerBusObj(const wxString& type, int x, int y, int side);

protected:
    // Creates the window of a business object, a child of the canvas, at its stored rectangle;
    // null when none can be made. The view owns what it returns.
    virtual CDiagBusObjWnd* CreateBusObjWnd(CBusObjBase* obj);

private:
    struct SAnchor {
        wxString m_strInstance;
        SFlowAnchor m_points;
    };

    static CKorvathDoc* Doc();
    static CKorvathDoc* OpenDoc();
    static int KindOf(const CBusObjBase* obj);
    static bool IsOnServer(const CBusObjBase* obj);
    // Creates, positions and filters a business object's window; null when it gets none.
    CDiagBusObjWnd* MakeWindow(CBusObjBase* obj);
    void PlaceWindow(CDiagBusObjWnd* wnd);
    void AddBusObjWindow(const wxString& name);
    void RemoveBusObjWindow(const wxString& name);
    void DestroyWindow(CDiagBusObjWnd* wnd);
    // The window's rectangle in the canvas's client coordinates.
    wxRect WindowRect(const CDiagBusObjWnd* wnd) const;
    void BuildAnchors(CDiagBusObjWnd* wnd);
    bool ComputeAnchor(CDiagBusObjWnd* wnd, const wxString& path, SFlowAnchor& anchor) const;
    void DeleteAnchorsOf(const wxString& instance);
    void RecalcAllAnchors();
    // The flows into the window's visible destination rows; with `onlyMissing`, existing flows
    // are kept and only the missing ones are made.
    void BuildWindowFlows(CDiagBusObjWnd* wnd, bool onlyMissing);
    void BuildAllFlows();
    void DeleteAllFlows();
    void RemoveFlowsInto(const wxString& destPath);
    void SyncFlowFlags();
    void UpdateRowOf(const wxString& path);
    CDiagBusObjWnd* FocusedWindow() const;
    // Asks about, then deletes, the selected windows and flows.
    void DeleteSelectedItems();
    void DeleteSelectedFlows();
    void Invalidate();

    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnScrolled();

    wxScrolledWindow* m_canvas = nullptr;
    int m_nAttrFilter = 0;
    std::map<wxString, SAnchor> m_anchors;
    std::map<wxString, CDiagBusObjWnd*> m_windows;
    wxArrayString m_selectedPaths;
    CDragPayload m_drag;
    std::vector<std::unique_ptr<CMapFlow>> m_flows;
    std::map<wxString, wxArrayString> m_flowSelection;
    wxPoint m_nextPos[3];

    wxDECLARE_DYNAMIC_CLASS(CDiagView);
};
