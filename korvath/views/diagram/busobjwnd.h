#pragma once
// CBusObjWnd: the base of the diagram's business-object windows (sources CBusObjSrcWnd,
// destinations CBusObjDestWnd, temporary objects CBusObjTmpWnd). Each is a tree-in-rows grid of
// one business object's attributes inside a captioned, movable and sizable frame (CBusObjWndFrame)
// on the diagram view's canvas. The rows come from the server's definition of the object's type
// (business-object-typed attributes expand lazily) or from a temporary object's attribute list,
// with the attribute filter (all, linked, unlinked); a row's label is its attribute path. The
// destination and temporary kinds show and edit each attribute's rule in their Rule and Comment
// cells; the members they share for it are here (busobjwndrules.cpp). Attribute paths are
// dragged out of every kind and dropped on the rows of the destination and temporary kinds,
// which build rules from them (busobjwnddnd.cpp, with CAttrDropTarget).
//
// The diagram view creates the window (Create), keeps it under the instance name and destroys its
// frame, which takes the window with it. The window keeps no model data: every handler asks
// CKorvathDoc::GetActiveDoc and acts only while a map is open; the record is the document's. UI
// thread only. Not connected, a type the server does not have (string 858) or a path without a
// row: the operation does nothing and reports false; the rows the window had stay.

#include <initializer_list>
#include <memory>
#include <set>

#include "diagbusobjwnd.h"
#include "zmgridwndplus.h"

class CBusObjBase;
class CBusObjWndFrame;
class CDiagView;
class CKorvathDoc;
class CTreeComboCtrl;
class CTreeComboEvent;
class COperationBase;

class CBusObjWnd : public CZMGridWndPlus, public CDiagBusObjWnd {
public:
    enum { COL_ATTRIBUTE = 1, COL_TYPE = 2, COL_RULE = 3, COL_COMMENT = 4 };
    enum { FILTER_ALL = 0, FILTER_LINKED = 1, FILTER_UNLINKED = 2 };
    enum { BADGE_SOURCE = 0, BADGE_DEST = 1, BADGE_TEMP = 2 };
    // Row heights and the column-header row's height.
    static constexpr int RowHeight = 20, HeaderHeight = 22;
    // The interior of read-only cells.
    static const wxColour ReadOnlyGrey;
    // The text colour of a rule whose code was changed by hand.
    static const wxColour HandCodedBlue;

    // Makes the frame on the view's canvas at the record's rectangle, and the grid inside it;
    // Create() sets it up.
    CBusObjWnd(CBusObjBase* obj, CDiagView* view, int badge);
    ~CBusObjWnd() override;

    // Initialises the grid and brings the frame to the top; false without a record.
    bool Create();
    void Initialize() override;

    // --- CDiagBusObjWnd
    wxWindow* GetWindow() const override;
    CBusObjBase* GetBusObj() const override { return m_obj; }
    bool IsSelected() const override { return m_bSelected; }
    // Stores the selected look and repaints the caption and the diagram around the frame.
    void SetSelected(bool selected) override;
    // Stores the filter, updates the title and fills the rows with it.
    void SetAttrFilter(int filter) override;
    wxArrayString GetVisibleRowPaths() const override;
    // In the frame's client coordinates.
    bool GetRowCentreY(const wxString& path, int& y) const override;
    wxArrayString GetSelectedRowPaths() const override;
    bool SelectRowByPath(const wxString& path, bool select, bool keep) override;
    void ClearSelection() override;
    bool UpdateRowByPath(const wxString& path) override;
    void ClearCurrentCell() override;
    void CommitEdit() override;
    void DeleteSelected() override;
    void ToggleBreakpointByPath(const wxString& path) override;
    void ToggleCurrentBreakpoint() override { OnDebugToggleBreakpoint(); }
    bool CanToggleCurrentBreakpoint() const override;

    int GetAttrFilter() const { return m_nFilter; }
    // Fills the rows anew with the filter: a temporary object from its attributes, any other from
    // the server's definition of its type. False without a record or before Initialize.
    bool FillRows(int filter);
    bool RefillRows() { return FillRows(m_nFilter); }
    // The caption shows "type (instance)" with the preference ShowBoVarName, else the type.
    void UpdateTitle();
    wxString GetTitle() const;
    // Refreshes a row's cells from the document (the destination and temporary kinds); true.
    virtual bool UpdateRow(int row);
    // UpdateRow of every row, then a redraw.
    void UpdateAllRows();
    // Deletes the rule of the cell's row (the destination and temporary kinds); false here.
    virtual bool DeleteRule(int row, int col);
    // Toggles the breakpoint of a row's rule (the destination kind); nothing here.
    virtual void ToggleBreakpoint(int row);
    // ToggleBreakpoint of the current cell's row.
    virtual void OnDebugToggleBreakpoint();
    // Whether the Toggle Breakpoint command is enabled on the current cell's row.
    virtual bool CanToggleBreakpointHere() const { return false; }

    // Selects (or deselects) a whole row, after clearing the selection unless `keep`; unlike the
    // tree grid's, the row is not scrolled into view. False for an invalid row.
    bool SelectRow(int row, bool select, bool keep);
    // Expands a business-object-typed row with its definition's attributes (858 when the server
    // has none: the row becomes a leaf); collapses an expanded one. False for a row that cannot,
    // and for expanding while not connected (nothing changes).
    bool ExpandRow(int row);
    bool CollapseRow(int row);
    void OnButtonClicked(int row, int col) override;

    // Copies the rectangle into the record's diagram rectangle.
    void SetBusObjRect(const wxRect& rect);

    // --- what the frame hands on
    void OnCaptionLeftDown(bool ctrl);
    void OnCaptionRightDown(const wxPoint& point, bool ctrl);
    void OnFrameMoved();
    void OnFrameSized();

    // --- rule building by drag and drop (busobjwnddnd.cpp)
    // Whether pressing the mouse on the cell and moving starts a drag of attributes.
    virtual bool IsDragHit(int row, int col) const;
    // The selection a drag of the row carries: clears the other windows' selections unless Ctrl
    // is held, selects the row (joining the selection with Ctrl) and collects the selected paths
    // into the diagram view. False, nothing to drag, for an invalid or unlabelled row.
    bool DndStartDragDrop(int row, int col, bool ctrl);
    // Drags the selection from the row (DndStartDragDrop) with the drop source and the paths'
    // image until the drop or the cancel; a drag without effect empties the dragged paths.
    // False when nothing was dragged.
    bool DragAttributes(int row, int col, bool ctrl);
    // The drag image: the paths one under the other, black on white, in the default font.
    static wxBitmap CreateCursorImage(const wxArrayString& paths);
    // Whether the window takes drops of attributes at all (destination and temporary kinds), and
    // on a row: not on a row without a path or among the dragged ones.
    virtual bool IsDropTarget() const { return false; }
    virtual bool AcceptsDropOn(int row) const;
    // The row under a point of the grid's cell area; 0 for none.
    int RowAt(const wxPoint& point) const;
    // The effect (CDropDecision::Effect) of a drop at a point of the grid's cell area with the
    // drag key state, from the key map of the preferences read now.
    int GetDropEffect(unsigned keyState, const wxPoint& point) const;
    // A drop's data at a point of the grid's cell area: false, nothing done, unless it is the
    // payload of the diagram's drag in progress; otherwise the dragged paths are dropped on the
    // row under the point with the effect of the key state (DropPaths) and true.
    bool DropPayload(const void* data, size_t size, const wxPoint& point, unsigned keyState);
    // Drops attribute paths on a row: 787 when the row's path is among them; nothing on a row
    // that takes no drop or without an effect; on a row with a rule, 786 first (No: nothing).
    // The new rule is built aside (dialog, code) and replaces the old one only when built, so
    // that a cancel or a failure leaves the row's rule as it was. Announces what changed; true
    // when a rule was built.
    bool DropPaths(const wxArrayString& paths, int row, int effect);
    // Builds the rule that the effect, the sources and their typing decide, adds it, draws its
    // flows and opens its code window when its dialog asked. False, nothing added, for no sources,
    // an empty destination, no effect, a path that does not resolve, a mixed typing, a
    // cancelled dialog or code that cannot be generated.
    bool CreateOperation(const wxArrayString& sources, const wxString& dest, int effect);

    // --- the rule cells of the destination and temporary kinds
    // Fills the Rule cell's drop-down: -1 without a tree or while not connected, 0 when the row's
    // path does not resolve, 1 when filled.
    int FillRulePicker(int row, CTreeComboCtrl* tree);
    // Applies the chosen item of the drop-down to the row's rule: -1 without a tree, while not
    // connected or with no item chosen; 0 for an item that is no choice or a kind refused; 1
    // when the rule was made, changed or deleted (also "<None>" on a row without a rule).
    int ApplyRuleChoice(int row, CTreeComboCtrl* tree);
    // Edits the rule of a Rule cell through its kind's dialog; false without a rule or when the
    // dialog changed nothing.
    bool EditRuleAt(int row, int col);

protected:
    static CKorvathDoc* OpenDoc();
    CDiagView* View() const { return m_view; }
    CBusObjWndFrame* Frame() const { return m_frame; }
    bool IsValidRow(int row) const { return row >= 1 && row <= GetRowCount(); }
    // The current cell, numbered as the map views count; false when there is none.
    bool GetCurrentCell(int& row, int& col) const;
    // Repaints the diagram under the window.
    void InvalidateView() const;
    // Takes the selected look and the grid selections from every window and the selection from
    // every flow, and repaints the diagram.
    void DeselectDiagram();
    // Drops the rows and makes `count` never-set ones.
    void ResetRows(int count);
    // The data columns, 1 to the number of headers, with their header texts.
    void SetColumns(std::initializer_list<const char*> headers);
    // Column widths from percentages of the width of the grid's cells, the last one less a pixel.
    void SetColumnWidths(std::initializer_list<int> percents);
    virtual void ResetColumnWidths() = 0;

    // Fills rows from the server's definition of `type`: the top level, or the children of
    // `parent`. Not connected: false silently; no such type or definition: 858, false.
    bool FillRowsFromDefinition(const wxString& type, bool children, int parent);
    // Fills the rows from the temporary object's attributes, sorted by id.
    bool FillRowsFromTmp();
    // The linked paths of this object for the filters, without "[0]"s: every rule's end in
    // this object, and with `ancestors` its parents' paths too.
    std::set<wxString> LinkedPaths(bool ancestors) const;

    // Fills the Rule and Comment cells of a row from the rule of `path`; `submapText` shows a
    // Submap rule's submap name.
    void FillRuleCells(int row, const wxString& path, bool submapText);
    // The Rule and Comment cells of a row without path: grey, read-only and empty.
    void BlankRuleCells(int row);
    // The rule items of the drop-down enabled for the path's current rule.
    virtual std::set<int> EnabledRuleItems(const wxString& path, const COperationBase* rule) = 0;
    // Whether the drop-down offers "Submap..." and accepts that kind.
    virtual bool OffersSubmap() const = 0;
    // Declining the custom-code question leaves the row as it was (the destination kind) or
    // refreshes it from the model (the temporary kind).
    virtual void OnCustomCodeKept(int /*row*/) {}
    // Before the Comment of a row without a rule is edited: makes a Custom rule for its path.
    // False, nothing added, when the path does not resolve.
    bool MakeCustomRule(int row);
    // Stores the Comment cell's text into the row's rule and announces the change.
    void StoreComment(int row);
    // Delete in the Rule column: the diagram view deletes the rule after its question; in one of
    // `textColumns`: Delete in the edited text. False otherwise or when nothing was deleted.
    bool DeleteFromRuleCells(int row, int col, std::initializer_list<int> textColumns);
    // Tells the other views through the diagram view.
    void Announce(int kind, int action, const wxString& key);

    // The grid's editing: whether the cell may be edited, and the new text of an edited cell.
    virtual bool OnStartEditing(int row, int col);
    virtual void OnEndEditing(int row, int col);

    // Every scroll of the rows that the scroll bar's and the wheel's notices do not report (the
    // keys moving the current cell out of sight, a cell made visible) moves the anchors too.
    void DoScroll(int x, int y) override;

private:
    static wxWindow* MakeFrame(CBusObjBase* obj, CDiagView* view);
    // The rule of a drop, built aside: initialised, its paths resolved, through its dialog and
    // with its code; null when none is built. `openCode` tells that its dialog asked for the code
    // window.
    std::unique_ptr<COperationBase> BuildOperation(const wxArrayString& sources,
                                                   const wxString& dest, int effect,
                                                   bool& openCode);
    // Adds a built rule, draws its flows and opens its code window when asked.
    void AddBuiltOperation(std::unique_ptr<COperationBase> rule, bool openCode);
    // Drags start from the cells and row headers that IsDragHit names; a button-up without a
    // drag is a click on the cell.
    void BindDragStart();
    void OnDragMouse(wxMouseEvent& event, bool rowHeader);
    void BindRuleCells();
    void OnCellLeftClick(wxGridEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    void OnScrolled();

    // Where the left button went down on a cell that starts drags; row 0 when it did not.
    struct SDragPending { int row = 0, col = 0; wxPoint at; } m_dragPending;
    bool m_bSelected = false;
    int m_nFilter = FILTER_ALL;
    int m_nBadge;
    CBusObjBase* m_obj;
    CDiagView* m_view;
    CBusObjWndFrame* m_frame;
};
