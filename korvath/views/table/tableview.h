#pragma once
// CTableView: the rule table, the upper pane of the Table tab. Its grid window (CTableGrid) shows
// every rule of the open map as a row group in display order (one row per source, at least one;
// the number, execution order, destination, kind and comment cells cover the group), with an
// empty new-rule row at the bottom from which rules are made. The view follows the document's
// update hints, sorts the rules by a column, moves rule groups by dragging their row headers,
// inserts and deletes rules, toggles breakpoints, prints the map and edits rules inside its cells
// (tableediting.cpp).
//
// Ownership: a row group's first row holds its rule as the row header's item data. Rules of the
// document's list are the document's; rules without a kind made in the table (the new-rule row,
// Insert Row, a cleared destination) are held by the view until a destination moves them into the
// document, and deleted when their rows leave the table. The view never keeps the document: every
// handler asks CKorvathDoc::GetActiveDoc and acts only while a map is open. UI thread only. Rows
// outside 1 to the last rule row and rows without a rule are ignored; what the document refuses
// leaves the table as it was.

#include <memory>
#include <vector>

#include <wx/docview.h>

#include "korvathdoc.h"
#include "operations.h"
#include "rulesort.h"

class CKorvathDoc;
class CTableGrid;
class CTreeComboCtrl;
class CTreeComboEvent;
class wxPrintDialogData;
class wxTreeItemId;

class CTableView : public wxView, public CIncompleteRuleTable {
public:
    // The new-rule row's header value, drawn as the bitmap it names.
    static const wxString NewRuleMarker;
    static constexpr int NewRuleBitmap = 108;
    // The row-header column's width and the grid's row height, in pixels.
    static constexpr int RowHeaderWidth = 25, RowHeight = 20;
    // Interior of the read-only cells.
    static const wxColour ReadOnlyGrey;
    // The Transformation Rule text of a rule whose code was changed by hand.
    static const wxColour HandCodedBlue;

    CTableView();
    ~CTableView() override;

    // Creates the grid window under `parent` (the parent owns it), attaches the view to `doc`, sets
    // the grid up and loads the rules of the open map, if any.
    CTableGrid* Create(wxWindow* parent, CKorvathDoc* doc);
    CTableGrid* GetGrid() const { return m_grid; }
    // The grid window is being destroyed: the view forgets it and follows no more hints.
    void OnGridDestroyed() { m_grid = nullptr; }

    // --- framework
    void OnDraw(wxDC* dc) override;
    // Hints 3 to 9; ignores its own updates and the framework's.
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // --- rows
    // Removes every row and builds the groups of the document's rules in display order, the
    // new-rule row, the numbers and the column widths; rules held by the table leave it.
    void ReloadRules();
    // Inserts the rule's group so that its first row is `row` (after the last row for 0) and
    // fills it; answers that row.
    int InsertRuleGroup(COperationBase* rule, int row = 0);
    // Fills the group of the rule at a row (any row of a group); nothing for a row without one.
    void FillRuleGroup(int row);
    // Makes the group's row count max(1, sources) by removing rows at its end or inserting after.
    void ResizeRuleGroup(int row);
    // Covers the group's covered columns from first to last; first == last uncovers them.
    void CoverRuleGroup(int first, int last);
    // Appends the new-rule row; true when added.
    bool AppendNewRuleRow();
    // Numbers the row headers 1, 2, 3, ... one number per group; the new-rule row keeps its marker.
    void NumberRuleRows();
    // Copies the header numbers into the rules' display orders: every group's, or the group of
    // `row`.
    void TakeDisplayOrders(int row = 0);
    // The next execution order becomes the highest of the table's rules, 0 without rules.
    void RecomputeNextExecOrder();
    int GetNextExecOrder() const { return m_nNextExecOrder; }
    // The execution order of a rule the table makes: one more than the next execution order,
    // which becomes it; past kMaxExecOrder, the lowest positive order that no rule of the table
    // has, the next execution order staying as it is.
    int TakeNewExecOrder();
    // Column widths as shares of the client width less the row headers; `commentLess` pixels off
    // the Comment column.
    void ResetColumnWidths(int commentLess = 0);
    // The rule held by a row; with `mapCovered` a row inside a group stands for its first row.
    COperationBase* RuleAtRow(int row, bool mapCovered = true) const;
    // The first and last row of the group a row belongs to (the row itself outside groups).
    int GroupFirstRow(int row) const;
    int GroupLastRow(int row) const;
    // The last row that can hold a rule (the row before the new-rule row); 0 without rows.
    int GetLastRuleRow() const;
    bool IsNewRuleRow(int row) const;
    // Tells the other views of a rule's change (hint 7); a change (action 2) marks the map
    // modified.
    void NotifyRuleChange(int action, const wxString& destPath);
    // A click on a column header: sorts the document's rules by the column (ascending, or
    // descending on the column sorted last when the toggle is set), reloads and flips the toggle.
    void SortRulesByColumn(int col);
    SRuleSort GetSortState() const { return m_sort; }
    // Selects every Source and Destination Attribute cell whose full path is `path`; nothing for
    // an empty path. Answers whether a cell was found.
    bool SelectAttributeCells(const wxString& path);
    // Whether a rule without a kind is in the table; with `report`, an Output line for each of them
    // and an empty line after the scan.
    bool CheckIncompleteRules(bool report) override;
    // A row of the rule `rule`; -1 when no row holds it.
    int FindRuleRow(const COperationBase* rule) const;
    // The first row of the group whose destination's full path is `path`, case-blind; -1 for none.
    int FindDestRow(const wxString& path) const;

    // --- commands
    // Inserts an incomplete rule in front of the current cell's group, with the next execution
    // order; the document is not changed.
    void InsertRow();
    bool CanInsertRow() const;
    // Asks string 781 and deletes the rules of the selected whole rows (extended to whole groups;
    // the new-rule row is skipped). Asks nothing when no rule row is selected.
    void DeleteRow();
    // Delete Row with whole rows selected, else ClearRuleCell of the current cell.
    void DeleteCurrentSelection();
    bool CanDeleteCurrentSelection() const;
    // Sets or clears the breakpoint of the current cell's rule through the document; the table
    // follows through hint 9.
    void ToggleBreakpoint();
    bool CanToggleBreakpoint() const;
    // Cut and Paste: the current cell is a rule row's Exec. Order or Comment cell.
    bool CanCutOrPaste() const;
    // The selected whole rows, ascending, extended to whole groups, without the new-rule row.
    std::vector<int> SelectedRuleRows() const;

    // --- row dragging by the row headers
    // Marks the rows of the selected groups as the rows that move.
    void StartRowDrag();
    // Whether the marked rows may be dropped before row `target`: a row above the new-rule row
    // that is the first row of its group.
    bool CanDropRowsAt(int target) const;
    // Moves the marked rows before `target`, renumbers and, when a row moved, takes the display
    // orders and marks the map modified. False when the drop is refused.
    bool DropRows(int target);

    // --- editing inside the cells (tableediting.cpp)
    // Whether a cell may enter editing by typing: not a read-only cell, nor one that changes
    // through its drop-down. A Comment cell of an incomplete rule with a known destination first
    // turns it into a Custom rule.
    bool OnStartEditing(int row, int col);
    // The typed text of an Exec. Order cell with AutoAdjustExecOrder on: false keeps the cell in
    // editing (not an order, or refused).
    bool OnEndEditing(int row, int col, const wxString& text);
    // Commits an Exec. Order or Comment cell into its rule; false for header rows and columns.
    bool OnLeaveCell(int row, int col);
    // Entering a cell of the new-rule row makes an incomplete rule of it and a new new-rule row.
    bool CreateRuleFromNewRow(int row);
    // The drop-down trees of the Source, Destination and Transformation Rule cells.
    void FillSourceChoices(int row, CTreeComboCtrl& tree);
    void FillDestinationChoices(int row, CTreeComboCtrl& tree);
    void FillAttributeChildren(int row, int col, CTreeComboCtrl& tree, const wxTreeItemId& item);
    void FillRuleChoices(int row, CTreeComboCtrl& tree);
    // The chosen item of a drop-down applied to the row's rule.
    void ChooseSource(int row, CTreeComboCtrl& tree, const wxTreeItemId& item);
    void ChooseDestination(int row, CTreeComboCtrl& tree, const wxTreeItemId& item);
    void ChooseRule(int row, CTreeComboCtrl& tree, const wxTreeItemId& item);
    // The rule's dialog (or code window) for a Transformation Rule cell of a known rule; true
    // when it changed the rule.
    bool EditRuleAtRow(int row, int col);
    // The Delete key on a cell; true when it was handled.
    bool ClearRuleCell(int row, int col);

private:
    static CKorvathDoc* OpenDoc();
    void SetUpGrid();
    void BindGridEvents();
    void BindCommands();
    void OnHint7(int action, const wxString& key);
    void OnTreeCombo(CTreeComboEvent& event);
    void ShowContextMenu(int row, int col);
    // With the row header of a group's row clicked, selects the whole group.
    void ExtendSelectionToGroup(int row);
    void CutOrPaste(bool cut);
    // Print Setup, Print, Print Direct and Print Preview of the grid.
    void Print(int command);
    void RemoveAllRows();
    // Removes rows first to last, deleting the rules held by the table among them.
    void RemoveRows(int first, int last);
    // Removes grid rows first to last. The grid moves its current cell meanwhile (onto the
    // new-rule row when it was below the rows left): a move nobody chose, so it makes no rule.
    void RemoveGridRows(int first, int last);
    // The row's rule replaced by `rule` (the old one deleted when the table held it).
    void SetRowRule(int row, COperationBase* rule);
    // Takes over a rule made in the table.
    COperationBase* Hold(std::unique_ptr<COperationBase> rule);
    // Deletes a rule held by the table; nothing for another.
    void Drop(COperationBase* rule);
    bool IsHeld(const COperationBase* rule) const;
    // Whether the rule's destination is in the document's index.
    bool IsKnownRule(const COperationBase* rule) const;
    // The attribute cells of a group's rows (text, type, tool tip).
    void FillAttributeCell(int row, int col, const COperationBase::BOAttrPath* path);
    // After a source changed: a known rule is regenerated or, failing that, becomes incomplete in
    // the document (its group leaves and comes back at its display order). Answers the group's
    // first row afterwards.
    int RegenerateKnownRule(int row);
    void ApplyMultipleSources(int row);
    // Opens the cell's editor again with the refused text.
    void OnExecOrderRefused(int row, int col, const wxString& text);

    CTableGrid* m_grid = nullptr;
    int m_nNextExecOrder = 0;
    SRuleSort m_sort;
    int m_nLastSortCol = 0;
    bool m_bSortToggle = false;
    bool m_bRemovingRows = false;  // RemoveGridRows is at work
    std::vector<std::unique_ptr<COperationBase>> m_heldRules;
    // The printer settings of the view's prints, landscape from the first.
    std::unique_ptr<wxPrintDialogData> m_printData;

    wxDECLARE_DYNAMIC_CLASS(CTableView);
};
