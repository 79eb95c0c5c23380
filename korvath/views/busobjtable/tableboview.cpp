/*
 * Shows the open document's business objects in a grid, with a column each for sources and
 * destinations and a third between them only while temporaries exist. Refill rebuilds the grid
 * from the document and records each cell's variable name in m_cellNames; the menus and the delete
 * command find the object again through that name, so no object pointers are kept. Hints arriving
 * in OnUpdate trigger a refill or a reset. Rows and columns count from 1 here and in the CZMGrid
 * cell calls, but from 0 in grid events, the cursor and SetColSize, hence the + 1 and - 1.
 */
#include "tableboview.h"

#include <typeinfo>

#include <wx/menu.h>

#include "bitmapedit.h"
#include "closebutton.h"
#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "maphint.h"
#include "maputils.h"
#include "menutable.h"
#include "zmgrid.h"

wxIMPLEMENT_DYNAMIC_CLASS(CTableBoView, wxView);

namespace {

// The close button's control id.
constexpr int CloseButtonId = 303;
// The business-object icon of the cells.
constexpr int BusObjBitmap = 133;

bool IsConnected() {
    // No server object counts as not connected.
    CZMHBXServer* server = CKorvathDoc::GetServer();
    return server && server->IsConnected();
}

}  // namespace

CZMGrid* CTableBoView::Create(wxWindow* parent, CKorvathDoc* doc) {
    m_grid = new CZMGrid(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                         wxWANTS_CHARS | wxBORDER_SUNKEN);
    m_grid->SetName("CTableBoView");
    m_grid->Initialize();
    m_grid->SetTextLook(8);
    m_grid->RegisterControl(std::make_unique<CBitmapEdit>(m_grid, kIdBitmapEdit, BusObjBitmap));
    m_grid->DisableDragColMove();
    m_grid->EnableEditing(false);
    m_grid->SetColCount(2);
    m_grid->SetColHeaderText(1, "Source Business Object");
    m_grid->SetColHeaderText(2, "Destination Business Object");

    m_close = new CCloseButton;
    m_close->Create(m_grid, CloseButtonId, wxPoint(0, 0));
    m_close->Bind(wxEVT_BUTTON, [](wxCommandEvent&) {
        // The main window hides (or shows) this pane.
        if (wxWindow* main = CKorvathShell::MainWindowOrNull()) {
            wxCommandEvent toggle(wxEVT_MENU, ID_VIEW_BUSOBJ_PANE);
            toggle.SetEventObject(main);
            main->GetEventHandler()->ProcessEvent(toggle);
        }
    });

    // Bound with the view as the handler: the bindings end with the view.
    m_grid->Bind(wxEVT_SIZE, &CTableBoView::OnGridSize, this);
    m_grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &CTableBoView::OnGridRightClick, this);
    m_grid->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, &CTableBoView::OnGridRightClick, this);
    // Bound to the inner grid window because mouse events go to the window under the pointer and
    // do not propagate to its parent.
    m_grid->GetGridWindow()->Bind(wxEVT_RIGHT_DOWN, &CTableBoView::OnGridMouseRight, this);
    m_grid->Bind(wxEVT_CHILD_FOCUS, &CTableBoView::OnGridFocus, this);

    Bind(WM_OPTIONS_CHANGED, [this](wxCommandEvent&) { Refill(); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        // Tested again here, so the command does not depend on a UI update having run just before.
        if (CanDelete())
            DeleteCellBusObj(m_grid->GetGridCursorRow() + 1, m_grid->GetGridCursorCol() + 1);
    }, ID_EDIT_DELETE_SELECTION);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanDelete()); },
         ID_EDIT_DELETE_SELECTION);
    // The unary plus turns the ids into plain ints, giving the braced list a single element type.
    for (int id : {+ID_EDIT_CUT_CMD, +ID_EDIT_PASTE_CMD})
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, id);

    // Registers this view with the document, which is how update hints reach OnUpdate.
    SetDocument(doc);
    Refill();
    return m_grid;
}

void CTableBoView::OnGridSize(wxSizeEvent& e) {
    e.Skip();
    // Deferred until the grid has handled the resize itself, so that SetColumnWidths reads the new
    // client size.
    CallAfter(&CTableBoView::SetColumnWidths);
}

void CTableBoView::OnGridRightClick(wxGridEvent& e) {
    if (e.GetEventType() == wxEVT_GRID_CELL_RIGHT_CLICK)
        OnCellRightClick(e.GetRow() + 1, e.GetCol() + 1);
    else
        RunAddMenu();
}

void CTableBoView::OnGridMouseRight(wxMouseEvent& e) {
    // Below the rows or right of the columns: the add menu.
    const wxPoint logical = m_grid->CalcUnscrolledPosition(e.GetPosition());
    // Both lookups give -1 outside the cells. Over a cell the event is skipped, so the grid goes
    // on to raise the cell right-click that OnGridRightClick handles.
    if (m_grid->YToRow(logical.y) >= 0 && m_grid->XToCol(logical.x) >= 0)
        e.Skip();
    else
        RunAddMenu();
}

void CTableBoView::OnGridFocus(wxChildFocusEvent& e) {
    e.Skip();
    // Focus anywhere inside the grid makes this the document's active view.
    if (auto* doc = dynamic_cast<CKorvathDoc*>(GetDocument()))
        doc->ActivateOwnView(this);
}

void CTableBoView::OnDraw(wxDC* /*dc*/) {
}

void CTableBoView::OnUpdate(wxView* sender, wxObject* hint) {
    if (sender == this || !m_grid)
        return;
    switch (CUpdateHint::HintOf(hint)) {
    case HINT_MAP_LOADED:
    case HINT_BUSOBJS_RENAMED:
    case HINT_BUSOBJ:
        Refill();
        break;
    // Only empties the grid; a refill would read the document while it is closing.
    case HINT_MAP_CLOSING:
        Reset();
        break;
    default:
        break;
    }
}

// --- filling

void CTableBoView::Reset() {
    if (!m_grid)
        return;
    if (m_grid->GetRowCount() > 0)
        m_grid->RemoveNodeRows(1, m_grid->GetRowCount());
    m_cellNames.clear();
    if (m_grid->GetColCount() > 2) {
        m_grid->SetColCount(2);
        m_grid->SetColHeaderText(2, "Destination Business Object");
    }
    // Cell columns start at 1, so -1 matches no cell while there is no temporary column.
    m_tmpCol = -1;
    m_destCol = 2;
}

void CTableBoView::Refill() {
    if (!m_grid)
        return;
    // Holds back repainting until EndBatch, so the emptied grid is not seen between Reset and the
    // new rows.
    m_grid->BeginBatch();
    Reset();
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    int counts[3] = {0, 0, 0};  // sources, destinations, temporaries
    if (doc && doc->CountBusObjs(counts[0], counts[1], counts[2])) {
        if (counts[2] > 0) {
            m_tmpCol = 2;
            m_destCol = 3;
            m_grid->SetColCount(3);
            m_grid->SetColHeaderText(2, "Temporary Business Object");
            m_grid->SetColHeaderText(3, "Destination Business Object");
        }
        // The longest column sets the row count: 2 sources, 1 destination and 4 temporaries give 4
        // rows, and the shorter columns end in empty cells.
        m_grid->InsertNodeRows(1, std::max({counts[0], counts[1], counts[2]}));
        CKorvathShell* shell = CKorvathShell::Get();
        const bool withName = !shell || shell->GetPreferences().m_bShowBoVarName;
        int next[4] = {1, 1, 1, 1};  // the next row of each column
        for (const auto& obj : doc->m_busObjs) {
            // Compares the exact dynamic type; an object of any other class, even a derived one,
            // gets column -1 and is left out.
            const std::type_info& kind = typeid(*obj);
            const int col = kind == typeid(CBusObjIn)    ? GetSourceColumn()
                            : kind == typeid(CBusObjOut) ? m_destCol
                            : kind == typeid(CBusObjTmp) ? m_tmpCol
                                                         : -1;
            if (col < 1)
                continue;
            // Each column fills from the top on its own. Source A, destination B, source C in
            // document order land at (1, 1), (1, 2) and (2, 1).
            const int row = next[col]++;
            m_grid->SetCellControl(row, col, kIdBitmapEdit);
            m_grid->SetCellText(row, col,
                                withName ? wxString::Format("%s (%s)", obj->m_strBOType,
                                                            obj->m_strVarName)
                                         : obj->m_strBOType);
            m_grid->SetCellReadOnlyStyle(row, col, true);
            m_cellNames[{row, col}] = obj->m_strVarName;
        }
    }
    SetColumnWidths();
    m_grid->EndBatch();
}

void CTableBoView::SetColumnWidths() {
    if (!m_grid)
        return;
    const int width = m_grid->GetGridWindow()->GetClientSize().x;
    if (width > 0) {
        const int cols = m_grid->GetColCount();
        // Integer division: a width of 401 gives 199 and 200 for two columns, or 132 each for
        // three.
        for (int col = 1; col <= cols; ++col)
            m_grid->SetColSize(col - 1, cols == 2 ? width / 2 - (col == 1 ? 1 : 0)
                                                  : width / 3 - 1);
    }
    // Keeps the close button in the top right corner; raising it stops the grid's own child
    // windows from covering it.
    m_close->Move(m_grid->GetClientSize().x - 15, 0);
    m_close->Raise();
}

// --- business objects of the cells

CBusObjBase* CTableBoView::GetCellBusObj(int row, int col) const {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    auto it = m_cellNames.find({row, col});
    // Null when no document is open, when the cell holds no object, or when the name is no longer
    // in the index.
    return doc && it != m_cellNames.end() ? doc->Indexes().FindBusObj(it->second) : nullptr;
}

std::unique_ptr<wxMenu> CTableBoView::MakeCellMenu(int row, int col) const {
    CBusObjBase* obj = row > 0 && !m_grid->GetCellText(row, col).empty()
                           ? GetCellBusObj(row, col)
                           : nullptr;
    if (!obj)
        return nullptr;
    auto menu = std::make_unique<wxMenu>();
    if (col == m_tmpCol) {
        menu->Append(CMenuTable::MenuIdOf(ID_BUSOBJ_EDIT_TMP), FormatResString(416, obj->m_strVarName));
        menu->AppendSeparator();
    }
    menu->Append(CMenuTable::MenuIdOf(ID_BUSOBJ_DELETE_ONE), FormatResString(415, obj->m_strVarName));
    return menu;
}

std::unique_ptr<wxMenu> CTableBoView::MakeAddMenu() {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(CMenuTable::MenuIdOf(ID_EDIT_ADD_BUSOBJ), "&Add Business Object...");
    menu->Append(CMenuTable::MenuIdOf(ID_EDIT_DELETE_BUSOBJ), "&Delete Business Object...");
    // Only adding needs the server; deleting stays available offline.
    menu->Enable(CMenuTable::MenuIdOf(ID_EDIT_ADD_BUSOBJ), IsConnected());
    return menu;
}

void CTableBoView::RunAddMenu() {
    // A dismissed menu returns an id that matches neither command. The document is fetched
    // afterwards because the menu runs its own event loop, during which the open document could
    // change.
    const int chosen = m_grid->GetPopupMenuSelectionFromUser(*MakeAddMenu());
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    for (int command : {+ID_EDIT_ADD_BUSOBJ, +ID_EDIT_DELETE_BUSOBJ}) {
        if (doc && chosen == CMenuTable::MenuIdOf(command)) {
            // The document's commands.
            wxCommandEvent event(wxEVT_MENU, command);
            doc->ProcessEvent(event);
        }
    }
}

void CTableBoView::OnCellRightClick(int row, int col) {
    std::unique_ptr<wxMenu> menu = MakeCellMenu(row, col);
    // No menu means the cell is empty or its object is gone, so it is treated like the free area
    // of the grid.
    if (!menu) {
        RunAddMenu();
        return;
    }
    const int chosen = m_grid->GetPopupMenuSelectionFromUser(*menu);
    for (int command : {+ID_BUSOBJ_EDIT_TMP, +ID_BUSOBJ_DELETE_ONE})
        if (chosen == CMenuTable::MenuIdOf(command))
            OnCellCommand(row, col, command);
}

void CTableBoView::OnCellCommand(int row, int col, int command) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc)
        return;
    if (command == ID_BUSOBJ_DELETE_ONE)
        DeleteCellBusObj(row, col);
    else if (auto* tmp = dynamic_cast<CBusObjTmp*>(GetCellBusObj(row, col));
             tmp && command == ID_BUSOBJ_EDIT_TMP)
        doc->EditTmpBusObj(tmp);
}

bool CTableBoView::DeleteCellBusObj(int row, int col) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    CBusObjBase* obj = GetCellBusObj(row, col);
    if (!doc || !obj)
        return false;
    // Copied first, because the notification needs the name once the object has been deleted.
    const wxString name = obj->m_strVarName;
    if (!doc->DeleteBusObj(obj, true))
        return false;
    doc->NotifyViews(NOTIFY_BUSOBJ, HINT_REMOVED, name);
    return true;
}

bool CTableBoView::CanDelete() const {
    if (!m_grid)
        return false;
    const int row = m_grid->GetGridCursorRow() + 1;
    const int col = m_grid->GetGridCursorCol() + 1;
    // Without a cursor the grid reports -1, which becomes 0 here and fails the tests for at least
    // 1.
    return row >= 1 && row <= m_grid->GetRowCount() && col >= 1 &&
           !m_grid->GetCellText(row, col).empty();
}
