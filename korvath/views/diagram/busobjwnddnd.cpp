// The business-object windows' part in building rules by drag and drop: where drags start, the
// drag of the selected attribute paths, the drop effect, the drop on a row and the building of
// the rule that the effect and the sources decide.
#include <algorithm>
#include <cstdlib>

#include <wx/dcmemory.h>
#include <wx/settings.h>

#include "attrdroptarget.h"
#include "busobjwnd.h"
#include "diagview.h"
#include "dropdecision.h"
#include "dropsourcebusobj.h"
#include "gridcellcontrol.h"
#include "korvathdoc.h"
#include "maputils.h"

namespace {

// RULEDLG_EDITCODE also accepts the rule; BuildOperation passes the difference on through
// openCode.
bool IsAccepted(int result) {
    return result == RULEDLG_OK || result == RULEDLG_EDITCODE;
}

// Runs the rule's dialog through the shell; Cancel without a shell.
template <class Rule>
int RunDialog(int (CKorvathShell::*run)(Rule&, wxWindow*), COperationBase& rule,
              wxWindow* parent) {
    CKorvathShell* shell = CKorvathShell::Get();
    // Rule is deduced from the member pointer, so the cast holds only if the caller has already
    // checked the rule's kind, as BuildOperation does with dynamic_cast.
    return shell ? (shell->*run)(static_cast<Rule&>(rule), parent) : RULEDLG_CANCEL;
}

}  // namespace

// --- drag start

void CBusObjWnd::BindDragStart() {
    // Cells and row headers are separate windows in the grid, so each gets its own binding, and
    // the flag tells OnDragMouse where the event came from.
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_MOTION, wxEVT_LEFT_UP}) {
        GetGridWindow()->Bind(type, [this](wxMouseEvent& e) { OnDragMouse(e, false); });
        GetGridRowLabelWindow()->Bind(type, [this](wxMouseEvent& e) { OnDragMouse(e, true); });
    }
    // A row takes drops on all its cells, its header (shown by the temporary kind) included;
    // both windows scroll the rows alike, so a point's row is found the same way in either.
    if (IsDropTarget()) {
        // Each window owns the drop target it is given and deletes it, so the two cannot share one
        // object.
        GetGridWindow()->SetDropTarget(new CAttrDropTarget(this));
        GetGridRowLabelWindow()->SetDropTarget(new CAttrDropTarget(this));
    }
}

// A press is remembered and kept from the grid; from there, either movement beyond the slack
// starts a drag or the release counts as a click. Because the grid never sees such a press, the
// click branch has to set focus, cursor and selection itself.
void CBusObjWnd::OnDragMouse(wxMouseEvent& event, bool rowHeader) {
    const wxPoint logical = CalcUnscrolledPosition(event.GetPosition());
    // YToRow counts from 0 and gives -1 where there is no row, so adding 1 yields the views'
    // numbering with 0 for "none", which IsValidRow refuses.
    const int row = YToRow(logical.y) + 1;
    const int col = rowHeader ? 0 : XToCol(logical.x) + 1;
    if (event.LeftDown()) {
        m_dragPending = SDragPending();
        // A press on a cell's button (the expand box) stays the grid's; so does one past the
        // last column, which is no row header.
        const CGridCellControl* control =
            rowHeader || !IsValidRow(row) ? nullptr : GetCellControlObject(row, col);
        if ((!rowHeader && col < 1) || !IsDragHit(row, col) ||
            (control && control->HitButton(GetCellRect(row, col), event.GetPosition()) >= 0)) {
            // The pending press was cleared above, so the motion and release that follow go to the
            // grid as well.
            event.Skip();
            return;
        }
        m_dragPending = {row, col, event.GetPosition()};
        SetFocus();
        return;
    }
    if (m_dragPending.row == 0) {
        event.Skip();
        return;
    }
    const SDragPending pending = m_dragPending;
    if (event.LeftUp()) {
        m_dragPending = SDragPending();
        DeselectDiagram();
        // The grid's cursor counts from 0. A press on a row header has column 0, which would
        // become -1, so it is raised to the first data column.
        SetGridCursor(pending.row - 1, std::max(pending.col - 1, 0));
        SelectRow(pending.row, true, false);
        return;
    }
    // GetMetric gives -1 where the platform has no such metric; the floor of 3 keeps a slight
    // tremble from turning a click into a drag. With a slack of 4, moving 4 pixels is still a
    // click and 5 starts the drag.
    const int slackX = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_X, this), 3);
    const int slackY = std::max(wxSystemSettings::GetMetric(wxSYS_DRAG_Y, this), 3);
    const wxPoint moved = event.GetPosition() - pending.at;
    // The button was released where this window did not get the event, so the old press must not
    // start a drag now.
    if (!event.LeftIsDown()) {
        m_dragPending = SDragPending();
    } else if (std::abs(moved.x) > slackX || std::abs(moved.y) > slackY) {
        // Cleared before the drag runs, so that mouse events arriving during or after it do not
        // start another from the same press.
        m_dragPending = SDragPending();
        // The drag carries the row that was pressed, not the one now under the mouse, while Ctrl
        // counts as held at this moment.
        DragAttributes(pending.row, pending.col, event.ControlDown());
    }
}

bool CBusObjWnd::IsDragHit(int row, int col) const {
    return IsValidRow(row) && (col == COL_ATTRIBUTE || col == COL_TYPE);
}

bool CBusObjWnd::DndStartDragDrop(int row, int /*col*/, bool ctrl) {
    if (!IsValidRow(row) || GetRowLabel(row).empty())
        return false;
    // DeselectDiagram takes the selected look from this window too, so it is remembered and given
    // back. With row A selected, dragging B carries only B, but with Ctrl both A and B.
    if (!ctrl) {
        const bool selected = m_bSelected;
        DeselectDiagram();
        if (selected)
            SetSelected(true);
    }
    SelectRow(row, true, ctrl);
    m_view->CollectSelectedPaths();
    return m_view->GetSelectedPathCount() > 0;
}

wxBitmap CBusObjWnd::CreateCursorImage(const wxArrayString& paths) {
    if (paths.empty())
        return wxNullBitmap;
    wxMemoryDC measure;
    measure.SetFont(*wxNORMAL_FONT);
    // Starting at 1 keeps the bitmap's size valid even when the texts measure zero. Every line
    // gets the tallest height: three paths with a tallest of 15 make an image 45 high.
    int width = 1, line = 1;
    for (const wxString& path : paths) {
        const wxSize extent = measure.GetTextExtent(path);
        width = std::max(width, extent.x);
        line = std::max(line, extent.y);
    }
    wxBitmap image(width, line * static_cast<int>(paths.size()));
    wxMemoryDC dc(image);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetFont(*wxNORMAL_FONT);
    dc.SetTextForeground(*wxBLACK);
    for (size_t i = 0; i < paths.size(); ++i)
        dc.DrawText(paths[i], 0, line * static_cast<int>(i));
    // The bitmap has to leave the DC before others may use it.
    dc.SelectObject(wxNullBitmap);
    return image;
}

bool CBusObjWnd::DragAttributes(int row, int col, bool ctrl) {
    if (!DndStartDragDrop(row, col, ctrl))
        return false;
    const wxBitmap image = CreateCursorImage(m_view->GetSelectedPaths());
    // Must outlive the drag, since the drop source is handed the object itself by reference.
    std::unique_ptr<wxDataObject> data = m_view->CreateBoAttrDragData();
    CDropSourceBusObj source(*data, GetGridWindow(), image);
    const wxDragResult result = source.DoAttrDrag();
    m_view->EndBoAttrDrag();
    if (result == wxDragNone || result == wxDragCancel || result == wxDragError)
        m_view->ClearSelectedPaths();
    GetGridWindow()->Refresh();
    return true;
}

// --- drop

bool CBusObjWnd::AcceptsDropOn(int row) const {
    if (!IsDropTarget() || !IsValidRow(row))
        return false;
    const wxString label = GetRowLabel(row);
    return !label.empty() && !m_view->IsPathSelected(label);
}

int CBusObjWnd::RowAt(const wxPoint& point) const {
    const int row = YToRow(CalcUnscrolledPosition(point).y) + 1;
    return IsValidRow(row) ? row : 0;
}

int CBusObjWnd::GetDropEffect(unsigned keyState, const wxPoint& point) const {
    CKorvathShell* shell = CKorvathShell::Get();
    const CKorvathPreferences prefs = shell ? shell->GetPreferences() : CKorvathPreferences();
    // Only the presence of a row counts here; whether that row takes the drop is checked in
    // DropPaths.
    return CDropDecision::DropEffect(keyState, point.x, point.y, RowAt(point) > 0,
                                     prefs.m_keys[COPY_KEY], prefs.m_keys[SPLIT_KEY],
                                     prefs.m_keys[CUSTOM_KEY]);
}

bool CBusObjWnd::DropPayload(const void* data, size_t size, const wxPoint& point,
                             unsigned keyState) {
    if (!m_view->IsCurrentDragData(data, size))
        return false;
    if (const int row = RowAt(point))
        DropPaths(m_view->GetSelectedPaths(), row, GetDropEffect(keyState, point));
    // True means the payload was recognised, even if no row was hit or DropPaths built nothing.
    return true;
}

bool CBusObjWnd::DropPaths(const wxArrayString& paths, int row, int effect) {
    CKorvathDoc* doc = OpenDoc();
    if (!doc || !IsValidRow(row))
        return false;
    const wxString dest = GetRowLabel(row);
    // Tested before AcceptsDropOn, which would refuse a dragged row without any message.
    if (paths.Index(dest) != wxNOT_FOUND) {
        AppMessageBox(CKorvathShell::MainWindowOrNull(), 787, wxOK | wxICON_EXCLAMATION);
        return false;
    }
    if (!AcceptsDropOn(row) || effect == CDropDecision::NoDrop)
        return false;
    if (doc->Indexes().HasOperation(dest) &&
        AppMessageBoxFormat(CKorvathShell::MainWindowOrNull(), 786, dest,
                            wxYES_NO | wxICON_EXCLAMATION) != wxYES)
        return false;
    bool openCode = false;
    std::unique_ptr<COperationBase> rule = BuildOperation(paths, dest, effect, openCode);
    const bool built = rule != nullptr;
    if (built) {
        if (COperationBase* old = doc->Indexes().FindOperation(dest)) {
            // The flows are removed through the rule's pointer, so this comes before the deletion.
            m_view->RemoveRuleFlows(old);
            if (doc->DeleteOperation(dest))
                Announce(NOTIFY_OPERATION, HINT_REMOVED, dest);
        }
        AddBuiltOperation(std::move(rule), openCode);
        Announce(NOTIFY_OPERATION, HINT_ADDED, dest);
    }
    UpdateRow(row);
    return built;
}

// Unlike DropPaths, this neither asks about nor deletes a rule the destination already has, and it
// announces nothing.
bool CBusObjWnd::CreateOperation(const wxArrayString& sources, const wxString& dest,
                                 int effect) {
    bool openCode = false;
    std::unique_ptr<COperationBase> rule = BuildOperation(sources, dest, effect, openCode);
    if (!rule)
        return false;
    AddBuiltOperation(std::move(rule), openCode);
    return true;
}

std::unique_ptr<COperationBase> CBusObjWnd::BuildOperation(const wxArrayString& sources,
                                                           const wxString& dest, int effect,
                                                           bool& openCode) {
    openCode = false;
    CKorvathDoc* doc = OpenDoc();
    if (!doc || sources.empty() || dest.empty() || effect == CDropDecision::NoDrop)
        return nullptr;
    std::vector<COperationBase::BOAttrPath> resolved(sources.size());
    std::vector<bool> typed;
    // One path that does not resolve abandons the whole rule. `typed` runs parallel to the
    // sources, so Decide sees each one's typing in order.
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!doc->ResolveAttrPath(sources[i], resolved[i]))
            return nullptr;
        typed.push_back(resolved[i].m_bIsBO);
    }
    COperationBase::BOAttrPath target;
    if (!doc->ResolveAttrPath(dest, target))
        return nullptr;

    std::unique_ptr<COperationBase> rule;
    int result = RULEDLG_OK;
    switch (CDropDecision::Decide(effect, typed, target.m_bIsBO)) {
    case CDropDecision::MoveRule: rule = std::make_unique<COperationCopy>(); break;
    case CDropDecision::JoinRule: rule = std::make_unique<COperationJoin>(); break;
    case CDropDecision::SplitRule: rule = std::make_unique<COperationSplit>(); break;
    case CDropDecision::SubmapRule: rule = std::make_unique<COperationSubMap>(); break;
    case CDropDecision::CustomRule: rule = std::make_unique<COperationCustom>(); break;
    case CDropDecision::None: return nullptr;
    }
    doc->InitNewOperation(rule.get());
    rule->m_sources = resolved;
    rule->m_dest = target;
    // A kind that matches none of these casts keeps RULEDLG_OK and goes on to code generation
    // without a dialog.
    if (auto* split = dynamic_cast<COperationSplit*>(rule.get())) {
        split->m_nSubStrIndex = 0;
        result = RunDialog(&CKorvathShell::RunSplitDialog, *rule, this);
    } else if (dynamic_cast<COperationJoin*>(rule.get())) {
        result = RunDialog(&CKorvathShell::RunJoinDialog, *rule, this);
    } else if (dynamic_cast<COperationSubMap*>(rule.get())) {
        result = RunDialog(&CKorvathShell::RunSubmapDialog, *rule, this);
    } else if (dynamic_cast<COperationCustom*>(rule.get())) {
        // Custom rules return here with no dialog and no generated code, and openCode stays false.
        return rule;
    }
    if (!IsAccepted(result) || !doc->GenerateOperationCode(rule.get(), false))
        return nullptr;
    // Set only once the code exists, so a null result always leaves openCode false.
    openCode = result == RULEDLG_EDITCODE;
    return rule;
}

void CBusObjWnd::AddBuiltOperation(std::unique_ptr<COperationBase> rule, bool openCode) {
    CKorvathDoc* doc = OpenDoc();
    // Taken before the move empties `rule`; it is used further down only if the document accepted
    // the rule.
    COperationBase* added = rule.get();
    if (!doc || !doc->AddOperation(std::move(rule)))
        return;
    m_view->BuildRuleFlows(added);
    doc->SetModifiedFlag(true);
    if (openCode)
        doc->OpenOperationCodeFrame(added);
}
