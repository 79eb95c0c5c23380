#pragma once
// CTestDestGrid: the grid of the Test tab's destination pane, what a test run produced and where
// it stands. Each destination business object of the map whose type the server has is a level-0
// row. With a result object in the document (after a run, or read at a stop) the row's subtree
// shows that object's attributes, child objects and container elements with their values; without
// one it shows the server definition of the type, so that every destination attribute has a row
// before any run. Beside each attribute stand the rule that fills it (kind, source attributes,
// comment), the breakpoint mark and the mark of the run's position. The grid is read-only.
//
// A row's label is the destination attribute path by which the document keys rules and
// breakpoints; the result objects belong to the document's result index. Every operation reaches
// the document through CKorvathDoc::GetOpenDoc and does nothing while no map is open. The parent
// window owns the grid; call Initialize() once, then SetOwnerView. UI thread only.

#include <vector>

#include "testobjgrid.h"

class wxView;
class wxWindow;

class CTestDestGrid : public CTestObjGrid {
public:
    enum { COL_RULE = 4, COL_SOURCE = 5, COL_COMMENT = 6 };
    // The marks of the tree cell, one control per level: a breakpoint, a breakpoint where the run
    // stands, the run's position alone; and the rule cell's control.
    enum {
        ID_BREAKPOINT_CONTROL = 1801,
        ID_BREAKPOINT_HERE_CONTROL = 1901,
        ID_HERE_CONTROL = 2001,
        ID_RULE_CONTROL = 321,
    };

    using CTestObjGrid::CTestObjGrid;

    // Six read-only grey columns "Name", "Type", "Value", "Rule", "Source Attribute", "Comment",
    // 8-point texts, no rows, the mark controls registered. Editing is refused in every cell.
    void Initialize() override;
    // The view that sends the grid's hints, and whose "Save To..." button follows the rows filled.
    void SetOwnerView(wxView* view, wxWindow* saveButton);

    // Empties the grid, then makes the level-0 rows of the map's destination objects whose type
    // the server has, each with the document's result object for it.
    void FillRows();
    // FillRows with drawing suspended.
    void Refill();
    // Adds (at the end) or renews the row of a destination business object; false when it is no
    // destination or its type is not on the server.
    bool AddDestRow(const wxString& name);
    // Removes the level-0 row of a destination business object with its subtree.
    bool RemoveDestRow(const wxString& name);

    // Sets a row's cells, row state, tree cell and rule cells again.
    void RefreshRow(int row);
    // RefreshRow on the row labelled `path`; nothing for an empty path or none.
    void RefreshPath(const wxString& path);
    // Shows the rows under a row: the result object's attributes or container elements, or the
    // server definition's attributes for a row without object (message 858 when the type or its
    // definition is missing). False when nothing was added.
    bool ExpandRow(int row);
    bool CollapseRow(int row);

    // Breakpoints on the rule at a row's path (rows below level 0 only); hint 9 on success.
    bool SetBreakpoint(int row);
    bool ClearBreakpoint(int row);
    // On the current row: clears its breakpoint when it has one, else sets one.
    void ToggleBreakpoint();
    // Whether Toggle Breakpoint can act on the current row (a level above 0 and a rule there).
    bool CanToggleBreakpoint() const;
    // Asks for a file and writes the result object of a level-0 row to it. A name without an
    // extension gets ".bo"; a file under that name is replaced only when the user agrees.
    void SaveTestObj(int row);
    // Expands along the path, selects its row (keeping the selection with `keep`); false when no
    // row has that path.
    bool SelectPath(const wxString& path, bool select, bool keep);

    // Column widths from the client width: 30, 10, 15, 15, 20 and 10 per cent.
    void ResetColumnWidths() override;
    // The current row (the grid cursor's), 0 when none.
    int GetCurrentRow() const;
    // The current row's texts (its whole value), tab-separated, on the clipboard; false without a
    // current row.
    bool CanCopy() const { return GetCurrentRow() > 0; }
    bool Copy();
    // The menu items of a data row's context menu as (command, label, enabled), in order; 0 for a
    // separator.
    struct SMenuItem {
        int command;
        const char* label;
        bool enabled;
    };
    std::vector<SMenuItem> ContextMenuItems(int row) const;
    // Carries out a context-menu command on a row.
    void RunCommand(int command, int row);

    bool IsExpandable(int row) const override;
    bool IsExpanded(int row) const override;
    void OnButtonClicked(int row, int col) override;

protected:
    void SetTreeCell(int row, bool expandable) override;

private:
    // The breakpoint and position marks in the tree cell, by the document's breakpoints and stop
    // path; false (nothing changed) for a row without either.
    bool SetMark(int row);
    // The mark, or else the open box on an expanded object row, the closed box on another
    // object row and the leaf on a simple attribute.
    void SetNameControl(int row);
    void RefreshRootRow(int row);
    void RefreshDefinitionRow(int row);
    void SetRuleCells(int row);
    int AppendDestRow(const wxString& name, const wxString& type);
    int InsertDefinitionRows(int row);
    void EnableSaveButton(bool enable);
    void Notify(int kind, int action, const wxString& key);
    void OnRightClick(wxGridEvent& event);
    void OnDoubleClick(wxGridEvent& event);

    wxView* m_view = nullptr;
    wxWindow* m_saveButton = nullptr;
};
