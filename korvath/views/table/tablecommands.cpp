// CTableView: the grid's events, the commands on whole rows (insert, delete, breakpoints), the
// context menu, dragging rule groups by their row headers and printing.
#include "tableview.h"

#include <algorithm>
#include <functional>

#include <wx/menu.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "maputils.h"
#include "menutable.h"
#include "rowmoves.h"
#include "tablegrid.h"
#include "tableprintout.h"
#include "treecombo.h"
#include "treecomboctrl.h"

namespace {

// The row-header value word of a row that a drag moves.
constexpr std::uint32_t DragMarked = 1;

}  // namespace

// Connects the grid's events to the view. wxGrid counts rows and columns from 0 and gives -1 for a
// header, while the view's methods count from 1, hence the + 1 on each event's row and column.
void CTableView::BindGridEvents() {
    m_grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, [this](wxGridEvent& e) {
        e.Skip();
        // The extension waits until the grid has handled the click itself, as the grid's own
        // selection would otherwise replace the group's.
        if (e.GetRow() >= 0 && e.GetCol() < 0)
            m_grid->CallAfter([this, row = e.GetRow() + 1] { ExtendSelectionToGroup(row); });
    });
    // A click into a cell that covers a rule group selects the whole group too.
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, [this](wxGridEvent& e) {
        e.Skip();
        const int row = e.GetRow() + 1, col = e.GetCol() + 1;
        if (m_grid->GetCellRowSpan(row, col) > 1)
            m_grid->CallAfter([this, row] { ExtendSelectionToGroup(row); });
    });
    m_grid->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, [this](wxGridEvent& e) {
        if (e.GetRow() >= 0)
            ShowContextMenu(e.GetRow() + 1, 0);
    });
    m_grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, [this](wxGridEvent& e) {
        ShowContextMenu(e.GetRow() + 1, e.GetCol() + 1);
    });
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent& e) {
        const int row = e.GetRow() + 1, col = e.GetCol() + 1;
        if (col == TABLE_COL_RULE && RuleAtRow(row))
            EditRuleAtRow(GroupFirstRow(row), col);
    });
    // A double click outside every cell narrows the Comment column by a pixel.
    m_grid->GetGridWindow()->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        // The click position is relative to the visible window, but YToRow and XToCol expect
        // positions in the whole scrolled grid; they answer -1 outside the cells.
        const wxPoint logical = m_grid->CalcUnscrolledPosition(e.GetPosition());
        if (m_grid->YToRow(logical.y) < 0 || m_grid->XToCol(logical.x) < 0)
            ResetColumnWidths(1);
        e.Skip();
    });
    m_grid->Bind(wxEVT_GRID_EDITOR_SHOWN, [this](wxGridEvent& e) {
        if (!OnStartEditing(e.GetRow() + 1, e.GetCol() + 1))
            e.Veto();
    });
    m_grid->Bind(wxEVT_GRID_CELL_CHANGING, [this](wxGridEvent& e) {
        const int row = e.GetRow() + 1, col = e.GetCol() + 1;
        // A refused text is vetoed, so the cell keeps its old value, and only then is
        // OnExecOrderRefused given the typed text.
        if (OnEndEditing(row, col, e.GetString()))
            return;
        e.Veto();
        OnExecOrderRefused(row, col, e.GetString());
    });
    m_grid->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
        // Typing commits at once, as leaving the cell would.
        OnLeaveCell(e.GetRow() + 1, e.GetCol() + 1);
    });
    m_grid->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
        e.Skip();
        const int row = e.GetRow() + 1;
        // Reaching the new-rule row creates a rule, after the grid is done with the cursor move.
        // Rows being removed can push the cursor there too, and m_bRemovingRows keeps that from
        // creating one.
        if (IsNewRuleRow(row) && !m_bRemovingRows)
            m_grid->CallAfter([this, row] { CreateRuleFromNewRow(row); });
    });
    for (const auto& type : {WM_TREECOMBO_FILL, WM_TREECOMBO_FILLCHILDREN, WM_TREECOMBO_SELECTED,
                             WM_TREECOMBO_BITMAPCLICK})
        m_grid->Bind(type, &CTableView::OnTreeCombo, this);
    m_grid->Bind(WM_SELECT_ATTRIBUTE, [this](wxCommandEvent& e) {
        if (!SelectAttributeCells(e.GetString()))
            e.Skip();
    });
    m_grid->Bind(WM_OPTIONS_CHANGED, [this](wxCommandEvent& e) {
        // Goes from group to group. The next group's start is worked out after the refill, from
        // the rows the group has by then.
        for (int row = 1; row <= GetLastRuleRow(); row = GroupLastRow(row) + 1)
            FillRuleGroup(row);
        // The view hands this event over with ProcessWindowEventLocally, which does not pass it up
        // to parent windows, so skipping it here does not send it back to the view in a loop.
        e.Skip();
    });
    // The document sends the message to the view; the grid answers it.
    Bind(WM_OPTIONS_CHANGED, [this](wxCommandEvent& e) { m_grid->ProcessWindowEventLocally(e); });
}

void CTableView::BindCommands() {
    // Binds a command together with its enabled state. Both functions are captured by copy because
    // the handlers outlive this call.
    auto command = [this](int id, std::function<void()> run, std::function<bool()> enabled) {
        Bind(wxEVT_MENU, [run](wxCommandEvent&) { run(); }, id);
        Bind(wxEVT_UPDATE_UI, [enabled](wxUpdateUIEvent& e) { e.Enable(enabled()); }, id);
    };
    // The command stays enabled without a selection; DeleteRow then returns without asking
    // anything.
    command(ID_EDIT_DELETE_ROW, [this] { DeleteRow(); }, [] { return true; });
    command(ID_EDIT_INSERT_ROW, [this] { InsertRow(); }, [this] { return CanInsertRow(); });
    command(ID_EDIT_DELETE_SELECTION, [this] { DeleteCurrentSelection(); },
            [this] { return CanDeleteCurrentSelection(); });
    command(ID_DEBUG_TOGGLE_BREAKPOINT, [this] { ToggleBreakpoint(); },
            [this] { return CanToggleBreakpoint(); });
    for (int id : {+ID_EDIT_CUT_CMD, +ID_EDIT_PASTE_CMD}) {
        Bind(wxEVT_MENU, [this, id](wxCommandEvent&) { CutOrPaste(id == ID_EDIT_CUT_CMD); }, id);
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanCutOrPaste()); }, id);
    }
    // Binds the whole id range from setup to preview to one handler; Print tells the commands
    // apart by the event's id.
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) { Print(e.GetId()); }, ID_FILE_PRINT_SETUP_CMD,
         ID_FILE_PRINT_PREVIEW_CMD);
}

// Runs after the click through CallAfter, so the row is checked again here. The block is added to
// the selection: a group in rows 4 to 6 becomes grid rows 3 to 5 across all columns.
void CTableView::ExtendSelectionToGroup(int row) {
    if (row < 1 || row > GetLastRuleRow() || GroupFirstRow(row) == GroupLastRow(row))
        return;
    m_grid->SelectBlock(GroupFirstRow(row) - 1, 0, GroupLastRow(row) - 1,
                        m_grid->GetNumberCols() - 1, true);
}

void CTableView::ShowContextMenu(int row, int col) {
    if (row < 1)
        return;
    // Column 0 stands for the row header. Delete Row is offered only there, and only while rule
    // rows are selected.
    const bool rowHeader = col == 0 && !SelectedRuleRows().empty();
    std::vector<CMenuTable::SPopupItem> items{
        {ID_EDIT_INSERT_ROW, "&Insert Row", rowHeader || CanInsertRow()}};
    if (rowHeader)
        items.insert(items.end(), {{0}, {ID_EDIT_DELETE_ROW, "&Delete Row"}});
    const int command = CMenuTable::PopupCommand(*m_grid, items);
    if (command == ID_EDIT_INSERT_ROW)
        InsertRow();
    else if (command == ID_EDIT_DELETE_ROW)
        DeleteRow();
}

// --- commands

bool CTableView::CanInsertRow() const {
    return m_grid && OpenDoc() && m_grid->GetGridCursorRow() >= 0 &&
           m_grid->GetGridCursorCol() >= 0;
}

// Puts an empty rule above the group that holds the cursor, so a group is never split: with the
// cursor on row 5 of a group in rows 4 to 6, the new row is 4 and the group moves to 5 to 7. The
// rule is a plain COperationBase kept through Hold; it is not added to the document here.
void CTableView::InsertRow() {
    CKorvathDoc* doc = OpenDoc();
    if (!doc || !CanInsertRow())
        return;
    const int row = GroupFirstRow(m_grid->GetGridCursorRow() + 1);
    auto rule = std::make_unique<COperationBase>();
    doc->InitNewOperation(rule.get());
    rule->m_nExecOrder = TakeNewExecOrder();
    wxGridUpdateLocker lock(m_grid);
    m_grid->InsertNodeRows(row, 1);
    // The row must have its rule before the steps below number the rows and fill the group.
    m_grid->Rows().Edit(row)->data = Hold(std::move(rule));
    NumberRuleRows();
    TakeDisplayOrders();
    FillRuleGroup(row);
}

// Widens the selection to whole groups. With rows 5 and 6 of a group in rows 4 to 6 selected, the
// group is collected twice, and sorting and removing duplicates leaves 4, 5, 6. DeleteRow relies
// on the ascending order.
std::vector<int> CTableView::SelectedRuleRows() const {
    std::vector<int> rows;
    if (!m_grid)
        return rows;
    for (int selected : m_grid->GetSelectedRows()) {
        const int row = selected + 1;
        if (row < 1 || row > GetLastRuleRow())
            continue;
        for (int r = GroupFirstRow(row); r <= GroupLastRow(row); ++r)
            rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// Removes the selected groups once the user confirms. A rule the document knows is deleted there
// and announced; for any other rule only the row goes.
void CTableView::DeleteRow() {
    CKorvathDoc* doc = OpenDoc();
    const std::vector<int> rows = SelectedRuleRows();
    if (!doc || rows.empty())
        return;
    if (AppMessageBox(m_grid, 781, wxOK | wxCANCEL | wxICON_EXCLAMATION) != wxOK)
        return;
    wxGridUpdateLocker lock(m_grid);
    m_grid->ClearSelection();
    int removed = 0;
    for (int selected : rows) {
        // Each removal moves the rows below up by one, so the rows 2, 3 and 6 are removed as 2, 2
        // and 4.
        const int row = selected - removed;
        if (COperationBase* rule = RuleAtRow(row, false)) {
            // A copy, because the path is still needed for the notification after the rule has
            // been deleted.
            const wxString path = rule->m_dest.m_strPath;
            if (IsKnownRule(rule)) {
                // Cleared before the deletion so that the row does not point to a deleted rule.
                m_grid->Rows().Edit(row)->data = nullptr;
                doc->DeleteOperation(path);
                NotifyRuleChange(HINT_REMOVED, path);
            }
        }
        RemoveRows(row, row);
        ++removed;
    }
    NumberRuleRows();
    TakeDisplayOrders();
    RecomputeNextExecOrder();
}

bool CTableView::CanDeleteCurrentSelection() const {
    return m_grid && (!SelectedRuleRows().empty() || m_grid->GetGridCursorRow() >= 0);
}

// Selected rule rows take precedence; without them only the cell at the cursor is cleared.
void CTableView::DeleteCurrentSelection() {
    if (!m_grid)
        return;
    if (!SelectedRuleRows().empty())
        DeleteRow();
    else if (m_grid->GetGridCursorRow() >= 0)
        ClearRuleCell(m_grid->GetGridCursorRow() + 1, m_grid->GetGridCursorCol() + 1);
}

bool CTableView::CanToggleBreakpoint() const {
    if (!m_grid)
        return false;
    const int row = m_grid->GetGridCursorRow() + 1;
    const COperationBase* rule = row >= 1 && row <= GetLastRuleRow() ? RuleAtRow(row) : nullptr;
    // Compares the exact type: a row still holding the plain COperationBase that InsertRow creates
    // takes no breakpoint, nor does a rule unknown to the document or one with a temporary
    // destination.
    return rule && typeid(*rule) != typeid(COperationBase) && IsKnownRule(rule) &&
           !rule->m_dest.m_bTmpAttr;
}

// Breakpoints are kept by destination path, not by row. The document is changed first, so views
// already find the new state when they are notified.
void CTableView::ToggleBreakpoint() {
    CKorvathDoc* doc = OpenDoc();
    if (!doc || !CanToggleBreakpoint())
        return;
    const wxString path = RuleAtRow(m_grid->GetGridCursorRow() + 1)->m_dest.m_strPath;
    if (!doc->HasBreakpoint(path)) {
        doc->SetBreakpointAt(path);
        doc->NotifyViews(NOTIFY_BREAKPOINT, HINT_BREAKPOINT_SET, path);
    } else {
        doc->ClearBreakpointAt(path);
        doc->NotifyViews(NOTIFY_BREAKPOINT, HINT_BREAKPOINT_CLEARED, path);
    }
}

bool CTableView::CanCutOrPaste() const {
    if (!m_grid)
        return false;
    const int row = m_grid->GetGridCursorRow() + 1, col = m_grid->GetGridCursorCol() + 1;
    // Accepts every grid row, including those after the last rule row, but only in these two
    // columns.
    return row >= 1 && row <= m_grid->GetRowCount() &&
           (col == TABLE_COL_EXEC_ORDER || col == TABLE_COL_COMMENT);
}

void CTableView::CutOrPaste(bool cut) {
    if (!CanCutOrPaste())
        return;
    // Cut and paste act on the cell's edit control, so editing is started first when it is not yet
    // active.
    if (!m_grid->IsCellEditControlEnabled())
        m_grid->EnableCellEditControl();
    wxGridCellEditorPtr editor(
        m_grid->GetCellEditor(m_grid->GetGridCursorRow(), m_grid->GetGridCursorCol()));
    // No editor window, or one that is not a text entry, ends the command without a change.
    auto* text = editor ? dynamic_cast<wxTextEntry*>(editor->GetWindow()) : nullptr;
    if (!text)
        return;
    if (cut)
        text->Cut();
    else
        text->Paste();
}

// --- row dragging

void CTableView::StartRowDrag() {
    // The marks live in the rows' value words. Clearing all of them first keeps marks of an
    // earlier, unfinished drag out of this one.
    for (int row = 1; row <= m_grid->GetRowCount(); ++row)
        m_grid->Rows().Edit(row)->value = 0;
    for (int row : SelectedRuleRows())
        m_grid->Rows().Edit(row)->value = DragMarked;
}

// Only the first row of a group is a valid target, so dropped rows never land inside a group, and
// a drop after the last rule row is refused.
bool CTableView::CanDropRowsAt(int target) const {
    return target >= 1 && target <= GetLastRuleRow() && GroupFirstRow(target) == target;
}

bool CTableView::DropRows(int target) {
    CKorvathDoc* doc = OpenDoc();
    if (!doc || !CanDropRowsAt(target))
        return false;
    std::vector<bool> marks;
    for (int row = 1; row <= m_grid->GetRowCount(); ++row) {
        // Reads and clears the marks in one pass, before any row moves, because the value word
        // travels with its row. Rows after the last rule row count as unmarked.
        marks.push_back(m_grid->Rows().Get(row).value == DragMarked && row <= GetLastRuleRow());
        m_grid->Rows().Edit(row)->value = 0;
    }
    const std::vector<SRowMove> moves = PlanRowMoves(marks, target);
    wxGridUpdateLocker lock(m_grid);
    m_grid->ClearSelection();
    bool moved = false;
    // The moves must be made in the planned order, as each counts rows as the previous one left
    // them. With rows 2 and 5 marked and target 4 they are 2 to 3, then 5 to 4, which puts both
    // just before the old row 4.
    for (const SRowMove& move : moves) {
        m_grid->MoveNodeRow(move.from, move.to);
        moved = moved || move.from != move.to;
    }
    NumberRuleRows();
    // Dropping rows where they already stand succeeds but leaves the document unmodified.
    if (moved) {
        TakeDisplayOrders();
        doc->SetModifiedFlag();
    }
    return true;
}

// --- printing

void CTableView::Print(int command) {
    CKorvathDoc* doc = OpenDoc();
    if (!doc)
        return;
    // Created at first use and kept by the view, so the chosen printer settings last from one
    // command to the next; landscape is only the starting value.
    if (!m_printData) {
        m_printData = std::make_unique<wxPrintDialogData>();
        m_printData->GetPrintData().SetOrientation(wxLANDSCAPE);
    }
    wxPrintDialogData& printData = *m_printData;
    // The dialogs belong to the window the table is in, not to the grid inside it.
    wxWindow* owner = wxGetTopLevelParent(m_grid);
    if (command == ID_FILE_PRINT_SETUP_CMD) {
        // Margins of an inch on every side.
        wxPageSetupDialogData setup(printData.GetPrintData());
        // wxWidgets takes these margins in millimetres.
        setup.SetMarginTopLeft(wxPoint(25, 25));
        setup.SetMarginBottomRight(wxPoint(25, 25));
        wxPageSetupDialog dialog(owner, &setup);
        if (dialog.ShowModal() == wxID_OK)
            printData.SetPrintData(dialog.GetPageSetupData().GetPrintData());
        return;
    }
    const wxString title = doc->m_mapProps.m_strMapName;
    if (command == ID_FILE_PRINT_PREVIEW_CMD) {
        // The preview owns both printouts, one to show and one to print from the preview window.
        // Deleting a failed preview therefore frees them too, and a good one passes to the frame.
        auto* preview = new wxPrintPreview(new CTablePrintout(*this, title),
                                           new CTablePrintout(*this, title), &printData);
        if (!preview->IsOk()) {
            delete preview;
            return;
        }
        auto* frame = new wxPreviewFrame(preview, owner, title);
        frame->Initialize();
        frame->Show();
        return;
    }
    wxPrinter printer(&printData);
    CTablePrintout printout(*this, title);
    // Only the plain print command shows the print dialog; another id that gets this far prints
    // directly. The settings are kept only when printing succeeds.
    if (printer.Print(owner, &printout, command == ID_FILE_PRINT_CMD))
        printData = printer.GetPrintDialogData();
}
