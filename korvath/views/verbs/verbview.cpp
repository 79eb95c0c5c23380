/*
 * Shows the destination business objects of the open map as rows that open into child business
 * objects, and lets the user choose where each verb comes from. A row is identified by its path,
 * such as Order.Item, held as the row label, because row numbers shift when rows are opened or
 * removed. A choice goes from the tree combo through ApplyChoice to ApplyVerbSetting, which writes
 * the verb code entry in the document, and the row is then refilled from there. Changes made
 * elsewhere arrive through OnUpdate. Rows and columns count from 1 here, while wxGrid events and
 * the grid cursor count from 0.
 */
#include "verbview.h"

#include <vector>

#include <wx/menu.h>

#include "hbxserver.h"
#include "jdbusobjdef.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "maphint.h"
#include "maputils.h"
#include "menutable.h"
#include "treecombo.h"
#include "treecomboctrl.h"
#include "verbcode.h"
#include "verbgrid.h"

wxIMPLEMENT_DYNAMIC_CLASS(CVerbView, wxView);

namespace {

const wxColour ReadOnlyGrey(231, 231, 231);

// Gives null both for no server and for one that is not connected, so callers need a single test.
CZMHBXServer* ConnectedServer() {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    return server && server->IsConnected() ? server : nullptr;
}

// The business-object attributes of a type's server definition, in definition order; false when
// not connected or the server has no such type or no definition of it.
bool BusObjAttrs(const wxString& type, std::vector<const CBODefAttr*>& attrs) {
    // Cleared first, so a failure leaves no old entries behind. True with an empty list means a
    // known type without child business objects, which ExpandRow treats differently from false.
    attrs.clear();
    CZMHBXServer* server = ConnectedServer();
    CJDBusObjDef* def = nullptr;
    if (type.empty() || !server || !server->IsBusObjOnServer(type, false) ||
        !server->GetBusObjDef(type, def) || !def)
        return false;
    const CBODefAttrArray* all = def->GetAttrs(0);
    if (!all)
        return false;
    for (const CBODefAttr* attr : *all)
        if (!attr->IsSimple())
            attrs.push_back(attr);
    return true;
}

// Asks for more than presence on the server: the definition must load too, because the choices
// below an object are read from it.
bool IsOnServer(const wxString& type) {
    std::vector<const CBODefAttr*> attrs;
    return BusObjAttrs(type, attrs);
}

// Without a shell there are no preferences to read, and the names are shown.
bool ShowsInstanceNames() {
    CKorvathShell* shell = CKorvathShell::Get();
    return !shell || shell->GetPreferences().m_bShowBoVarName;
}

}  // namespace

CZMGridViewPlus* CVerbView::Create(wxWindow* parent, CKorvathDoc* doc) {
    m_grid = new CVerbGrid(parent, this);
    m_grid->SetName("CVerbView");
    m_grid->SetDeleteKeyCommand(this, ID_EDIT_DELETE_SELECTION);
    m_grid->Initialize();
    m_grid->SetTextLook(8);
    // Two variants of the same combo are registered, and FillRowCells picks one by id: the arrow
    // bitmap for a row with a verb code entry, no bitmap for a row without one.
    m_grid->RegisterControl(std::make_unique<CTreeCombo>(m_grid, CTreeCombo::kIdNoBitmap));
    m_grid->RegisterControl(
        std::make_unique<CTreeCombo>(m_grid, CTreeCombo::kIdArrowBitmap, 110, 111));
    m_grid->SetColCount(2);
    m_grid->SetColHeaderText(COL_BUSOBJ, "Destination Business Object");
    m_grid->SetColHeaderText(COL_VERB, "Verb");
    // Column sizes are set by index from 0, unlike the header texts above, hence the subtraction.
    m_grid->SetColSize(COL_BUSOBJ - 1, 250);
    m_grid->SetColSize(COL_VERB - 1, 360);
    m_grid->DisableDragColMove();

    // Bound with the view as the handler: the bindings end with the view.
    m_grid->Bind(WM_TREECOMBO_FILL, &CVerbView::OnTreeComboEvent, this);
    m_grid->Bind(WM_TREECOMBO_FILLCHILDREN, &CVerbView::OnTreeComboEvent, this);
    m_grid->Bind(WM_TREECOMBO_SELECTED, &CVerbView::OnTreeComboEvent, this);
    m_grid->Bind(WM_TREECOMBO_BITMAPCLICK, &CVerbView::OnTreeComboEvent, this);
    m_grid->Bind(wxEVT_GRID_CELL_CHANGED, &CVerbView::OnGridEvent, this);
    m_grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CVerbView::OnGridEvent, this);
    m_grid->Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &CVerbView::OnGridEvent, this);
    m_grid->Bind(wxEVT_CHILD_FOCUS, &CVerbView::OnGridFocus, this);

    Bind(WM_OPTIONS_CHANGED, [this](wxCommandEvent&) { Refill(); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { DeleteCurrentEntry(); }, ID_EDIT_DELETE_SELECTION);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { CutCurrentCell(); }, ID_EDIT_CUT_CMD);
    // The unary plus turns both ids into plain int, so the list has a single element type. Both
    // commands are enabled only while the cursor is in a Verb cell.
    for (int id : {+ID_EDIT_DELETE_SELECTION, +ID_EDIT_CUT_CMD})
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
            int row = 0;
            e.Enable(IsVerbCellCurrent(row));
        }, id);

    // Done last, when the grid and its handlers are in place for whatever the document sends to
    // its views.
    SetDocument(doc);
    return m_grid;
}

CZMGridViewPlus* CVerbView::GetGrid() const {
    return m_grid.get();
}

// Event types are compared at run time because wxWidgets event types are not compile-time
// constants and cannot be switch labels.
void CVerbView::OnTreeComboEvent(CTreeComboEvent& e) {
    const wxEventType type = e.GetEventType();
    if (type == WM_TREECOMBO_FILL)
        FillChoices(e.GetRow(), e.GetTree());
    else if (type == WM_TREECOMBO_FILLCHILDREN)
        FillChildChoices(e.GetRow(), e.GetTree(), e.GetItem());
    else if (type == WM_TREECOMBO_SELECTED)
        ApplyChoice(e.GetRow(), e.GetTree());
    else if (type == WM_TREECOMBO_BITMAPCLICK)
        OpenCodeWindow(e.GetRow());
}

void CVerbView::OnGridEvent(wxGridEvent& e) {
    const int row = e.GetRow() + 1, col = e.GetCol() + 1;
    const wxEventType type = e.GetEventType();
    if (type == wxEVT_GRID_CELL_CHANGED) {
        OnEditEnded(row, col);
    } else if (type == wxEVT_GRID_CELL_LEFT_DCLICK) {
        // The event is not skipped when the code window opens, so the grid's own double-click
        // handling does not run as well.
        if (col == COL_VERB && IsValidRow(row) && !m_grid->GetRowLabel(row).empty())
            OpenCodeWindow(row);
        else
            e.Skip();
    } else if (type == wxEVT_GRID_CELL_RIGHT_CLICK) {
        OnCellRightClick(row, col);
        e.Skip();
    }
}

void CVerbView::OnGridFocus(wxChildFocusEvent& e) {
    // Skipped first, so the focus change still reaches the other handlers.
    e.Skip();
    if (auto* doc = dynamic_cast<CKorvathDoc*>(GetDocument()))
        doc->ActivateOwnView(this);
}

// Also covers a missing grid, so callers may use m_grid without another test once this is true.
bool CVerbView::IsValidRow(int row) const {
    return m_grid && row >= 1 && row <= m_grid->GetRowCount();
}

// The grid window paints itself, but wxView declares this method pure virtual, so it has to exist.
void CVerbView::OnDraw(wxDC* /*dc*/) {
}

// --- hints

void CVerbView::OnUpdate(wxView* sender, wxObject* hint) {
    // ApplyChoice notifies with this view as the sender after it has refreshed the row, so its own
    // hint needs no work. The grid is null before Create has run.
    if (sender == this || !m_grid)
        return;
    CMapHint* mapHint = CUpdateHint::MapHintOf(hint);
    switch (CUpdateHint::HintOf(hint)) {
    case HINT_MAP_LOADED:
    case HINT_BUSOBJS_RENAMED:
        Refill();
        break;
    case HINT_MAP_CLOSING:
        if (m_grid->GetRowCount() > 0)
            m_grid->RemoveNodeRows(1, m_grid->GetRowCount());
        break;
    case HINT_BUSOBJ:
        if (!mapHint)
            break;
        if (mapHint->m_nAction == HINT_ADDED) {
            CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
            CBusObjBase* obj = doc ? doc->Indexes().FindBusObj(mapHint->m_strKey) : nullptr;
            // An object that already has a row is not added twice, and only destination objects
            // get one.
            if (m_grid->FindRowByPath(mapHint->m_strKey) < 0 && dynamic_cast<CBusObjOut*>(obj))
                AppendBusObjRow(obj->m_strVarName, obj->m_strBOType);
        } else if (mapHint->m_nAction == HINT_REMOVED) {
            RemoveBusObjRow(mapHint->m_strKey);
        } else if (mapHint->m_nAction == HINT_CHANGED) {
            UpdateRowByPath(mapHint->m_strKey);
        }
        break;
    case HINT_VERBCODE:
        if (mapHint)
            UpdateRowByPath(mapHint->m_strKey);
        break;
    default:
        break;
    }
}

// --- rows

void CVerbView::Refill() {
    if (!m_grid)
        return;
    m_grid->BeginBatch();
    // Removes the child rows too, so the objects come back collapsed. The count is tested because
    // rows 1 to 0 would be no range.
    if (m_grid->GetRowCount() > 0)
        m_grid->RemoveNodeRows(1, m_grid->GetRowCount());
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    int sources = 0, destinations = 0, temporaries = 0;
    // The destinations are counted first so that their rows can be inserted in one step. The loop
    // fills no more rows than were inserted, even if it meets more objects than the count said.
    if (doc && doc->CountBusObjs(sources, destinations, temporaries) && destinations > 0) {
        m_grid->InsertNodeRows(1, destinations);
        int row = 0;
        for (const auto& obj : doc->m_busObjs) {
            if (!dynamic_cast<const CBusObjOut*>(obj.get()) || row >= destinations)
                continue;
            ++row;
            // Parent row 0 and level 0 mark a top-level row. ExpandRow passes the real parent row
            // and its level plus one.
            m_grid->SetRowInfo(row, obj->m_strVarName, obj->m_strBOType, 0, 0, false, 0);
            m_grid->SetCloseControl(row);
            FillRowCells(row);
        }
        m_grid->UpdateParentRows();
    }
    m_grid->EndBatch();
}

void CVerbView::AppendBusObjRow(const wxString& name, const wxString& type) {
    // The new row goes to the end, wherever the object stands in the document. The next Refill
    // brings back document order.
    const int row = m_grid->GetRowCount() + 1;
    m_grid->InsertNodeRows(row, 1);
    m_grid->SetRowInfo(row, name, type, 0, 0, false, 0);
    m_grid->SetCloseControl(row);
    FillRowCells(row);
    m_grid->UpdateParentRows();
}

void CVerbView::RemoveBusObjRow(const wxString& name) {
    const int row = m_grid->FindRowByPath(name);
    if (row < 1)
        return;
    // Collapsed first, since the next call names only this one row and its child rows would be
    // left without a parent.
    m_grid->CollapseRow(row);
    m_grid->RemoveNodeRows(row, row);
    m_grid->UpdateParentRows();
}

// Rebuilds both cells from the document, so callers change the document first and then call this.
// The row info must already be set, because path, type and level are read from the row.
void CVerbView::FillRowCells(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    const wxString label = m_grid->GetRowLabel(row);
    const bool topLevel = m_grid->GetRowLevel(row) == 0;
    CBusObjBase* obj = doc ? doc->Indexes().FindBusObj(CKorvathDoc::GetBusObjVarName(label))
                           : nullptr;

    // Child row Order.Item shows "Item". Top-level row Order of type PO shows "PO (Order)", or
    // just "PO" when instance names are switched off.
    wxString text = label.AfterLast('.');
    if (topLevel) {
        const wxString type = m_grid->GetRowType(row);
        text = ShowsInstanceNames() ? wxString::Format("%s (%s)", type, label) : type;
    }
    m_grid->SetCellText(row, COL_BUSOBJ, text);
    m_grid->SetCellReadOnlyStyle(row, COL_BUSOBJ, true);
    m_grid->SetCellInterior(row, COL_BUSOBJ, ReadOnlyGrey);

    int pos = CKorvathDoc::FindVerbCodeIndex(label, obj);
    auto* dest = dynamic_cast<CBusObjOut*>(obj);
    if (pos < 0 && topLevel && dest) {
        // An entry stored without a key belongs to the business object itself.
        pos = CKorvathDoc::FindVerbCodeIndex(wxString(), dest);
        // Filling the row writes to the document here: the entry takes the row's path as its key,
        // so later lookups by label find it directly.
        if (pos >= 0)
            dest->m_verbCodes[pos].m_strKeyPath = label;
    }
    if (pos >= 0) {
        // The bitmap is also the way in to the code: a click on it arrives as
        // WM_TREECOMBO_BITMAPCLICK and opens the code window.
        m_grid->SetCellControl(row, COL_VERB, CTreeCombo::kIdArrowBitmap);
        m_grid->SetCellText(row, COL_VERB, dest->m_verbCodes[pos].m_strSetting);
    } else {
        m_grid->SetCellControl(row, COL_VERB, CTreeCombo::kIdNoBitmap);
        m_grid->SetCellText(row, COL_VERB, wxString());
    }
    m_grid->RefreshCell(row, COL_BUSOBJ);
    m_grid->RefreshCell(row, COL_VERB);
}

void CVerbView::UpdateRowByPath(const wxString& path) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    const int row = m_grid ? m_grid->FindRowByPath(path) : -1;
    // A path without a row, for example below a collapsed parent, needs nothing now, because
    // ExpandRow fills new rows from the document.
    if (!doc || row < 1)
        return;
    const bool topLevel = m_grid->GetRowLevel(row) == 0;
    // A dotted path names a child business object, so a top-level row found for it is not the one
    // meant.
    if (topLevel && path.Contains("."))
        return;
    // If the object is no longer in the document, the row keeps its text instead of being blanked.
    if (!doc->Indexes().FindBusObj(CKorvathDoc::GetBusObjVarName(path)))
        return;
    FillRowCells(row);
}

// Child rows are made on demand from the server's definition of the row's type, one level per
// call. Returns true only when rows were inserted. A type that cannot be looked up and a type
// without child business objects both end with the indent control on the row.
bool CVerbView::ExpandRow(int row) {
    if (!IsValidRow(row) || m_grid->IsExpanded(row))
        return false;
    const wxString type = m_grid->GetRowType(row);
    std::vector<const CBODefAttr*> attrs;
    if (!BusObjAttrs(type, attrs)) {
        // Said only when the server was asked.
        if (!type.empty() && ConnectedServer())
            AppMessageBoxFormat(CKorvathShell::MainWindowOrNull(), 858, type,
                                wxOK | wxICON_STOP);
        m_grid->SetIndentControl(row);
        return false;
    }
    if (attrs.empty()) {
        m_grid->SetIndentControl(row);
        return false;
    }
    m_grid->BeginBatch();
    const wxString label = m_grid->GetRowLabel(row);
    const int level = m_grid->GetRowLevel(row) + 1;
    // With row 3 and two attributes, rows 4 and 5 are inserted and the rows below move down by
    // two.
    m_grid->InsertNodeRows(row + 1, static_cast<int>(attrs.size()));
    int child = row;
    for (const CBODefAttr* attr : attrs) {
        ++child;
        // The label extends the parent's path, so Order with attribute Item gives Order.Item, the
        // path by which FillRowCells looks up the verb code entry.
        m_grid->SetRowInfo(child, label + "." + attr->name(0), attr->GetTypeName(), row, level,
                           attr->GetCardinality() != "1", 0);
        // Whether the child has children of its own is not known yet. Its own ExpandRow finds out
        // and changes the control if there are none.
        m_grid->SetCloseControl(child);
        FillRowCells(child);
    }
    m_grid->SetOpenControl(row);
    m_grid->UpdateParentRows();
    m_grid->EndBatch();
    return true;
}

bool CVerbView::CollapseRow(int row) {
    if (!IsValidRow(row) || !m_grid->IsExpanded(row))
        return false;
    return m_grid->CollapseRow(row);
}

void CVerbView::OnButtonClicked(int row, int col) {
    // The tree box is in the first column only, so clicks on buttons elsewhere are ignored.
    if (col != COL_BUSOBJ || !IsValidRow(row) || !m_grid->IsExpandable(row))
        return;
    if (m_grid->IsExpanded(row))
        CollapseRow(row);
    else
        ExpandRow(row);
}

void CVerbView::OnCellRightClick(int row, int col) {
    if (!IsValidRow(row) || !m_grid->IsExpandable(row))
        return;
    // The cursor counts from 0, and the lower bound keeps a column of 0 from becoming -1.
    m_grid->SetGridCursor(row - 1, std::max(col - 1, 0));
    wxMenu menu;
    menu.Append(CMenuTable::MenuIdOf(ID_BUSOBJ_EXPAND), "&Expand");
    menu.Append(CMenuTable::MenuIdOf(ID_BUSOBJ_COLLAPSE), "&Collapse");
    menu.Enable(CMenuTable::MenuIdOf(ID_BUSOBJ_EXPAND), !m_grid->IsExpanded(row));
    menu.Enable(CMenuTable::MenuIdOf(ID_BUSOBJ_COLLAPSE), m_grid->IsExpanded(row));
    // Returns once the menu is closed. If it is dismissed without a choice, the value matches
    // neither command and nothing happens.
    const int chosen = m_grid->GetPopupMenuSelectionFromUser(menu);
    if (chosen == CMenuTable::MenuIdOf(ID_BUSOBJ_EXPAND))
        ExpandRow(row);
    else if (chosen == CMenuTable::MenuIdOf(ID_BUSOBJ_COLLAPSE))
        CollapseRow(row);
}

// --- the Verb cell's drop-down

int CVerbView::FillChoices(int row, CTreeComboCtrl* tree) {
    // Fills the list with the verbs of the row's type, then "Custom...", then the business objects
    // to get a verb from. Each item's number tells ApplyChoice what kind of choice it is. Returns
    // -1 when the list cannot be filled, otherwise 0.
    CZMHBXServer* server = ConnectedServer();
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!tree || !server || !doc || !IsValidRow(row))
        return -1;
    const wxString type = m_grid->GetRowType(row);
    CJDBusObjDef* def = nullptr;
    if (type.empty() || !server->IsBusObjOnServer(type, false) ||
        !server->GetBusObjDef(type, def) || !def)
        return -1;
    tree->SetImageList(doc->GetImageList());
    const wxString separator = "---------------------------------";
    if (const CBODefVerbArray* verbs = def->GetVerbs(0))
        for (const CBODefVerb* verb : *verbs)
            tree->AddItem(wxTreeItemId(), verb->name(0), ITEM_VERB);
    tree->AddItem(wxTreeItemId(), separator, ITEM_SEPARATOR, false);
    tree->AddItem(wxTreeItemId(), "Custom...", ITEM_CUSTOM);
    if (doc->m_busObjs.IsEmpty())
        return 0;
    tree->AddItem(wxTreeItemId(), separator, ITEM_SEPARATOR, false);
    // Numbered as a separator because it is only a heading, so ApplyChoice ignores it even when it
    // is picked.
    const wxTreeItemId parent = tree->AddItem(
        wxTreeItemId(), "Get from business object: (Select from the following)", ITEM_SEPARATOR);
    const wxString label = m_grid->GetRowLabel(row);
    for (const auto& obj : doc->m_busObjs) {
        // Only source and destination objects are offered; other kinds in the map are passed over.
        if (!dynamic_cast<const CBusObjIn*>(obj.get()) && !dynamic_cast<const CBusObjOut*>(obj.get()))
            continue;
        const bool onServer = IsOnServer(obj->m_strBOType);
        // An object without a definition on the server, or the row's own object, is listed but
        // cannot be picked.
        const wxTreeItemId item = tree->AddItem(
            parent, wxString::Format("%s (%s)", obj->m_strBOType, obj->m_strVarName),
            ITEM_GET_FROM, onServer && obj->m_strVarName != label, onServer);
        // Column 1 holds the type, which FillChildChoices uses to look up the next level. Column 2
        // holds the path, which ApplyChoice reads as the source.
        tree->SetItemColumnText(item, 1, obj->m_strBOType);
        tree->SetItemColumnText(item, 2, obj->m_strVarName);
    }
    tree->Expand(parent);
    return 0;
}

int CVerbView::FillChildChoices(int row, CTreeComboCtrl* tree, const wxTreeItemId& item) {
    if (!tree || !item.IsOk() || !ConnectedServer())
        return -1;
    if (tree->GetItemNumber(item) != ITEM_GET_FROM || !tree->IsSelectable(item))
        return 0;
    std::vector<const CBODefAttr*> attrs;
    if (!BusObjAttrs(tree->GetItemColumnText(item, 1), attrs)) {
        // The definition can no longer be had, so the item is closed to selection too.
        tree->SetSelectable(item, false);
        return 0;
    }
    // Old children go first, so opening the same item again does not list them twice.
    tree->DeleteChildren(item);
    const wxString label = IsValidRow(row) ? m_grid->GetRowLabel(row) : wxString();
    const wxString path = tree->GetItemColumnText(item, 2);
    for (const CBODefAttr* attr : attrs) {
        const wxString childPath = path + "." + attr->name(0);
        // A row cannot take its verb from itself: for row Order.Item the child Item of Order is
        // shown but not selectable, with upper and lower case treated alike.
        const wxTreeItemId child = tree->AddItem(item, attr->name(0), ITEM_GET_FROM,
                                                 childPath.CmpNoCase(label) != 0, true);
        tree->SetItemColumnText(child, 1, attr->GetTypeName());
        tree->SetItemColumnText(child, 2, childPath);
    }
    // A type without child business objects loses the sign that it can be opened.
    if (attrs.empty())
        tree->SetItemHasChildren(item, false);
    return 0;
}

int CVerbView::ApplyChoice(int row, CTreeComboCtrl* tree) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!tree || !ConnectedServer())
        return -1;
    if (!doc || !IsValidRow(row))
        return 0;
    // The path is taken before anything changes and used from here on instead of the row number.
    const wxString path = m_grid->GetRowLabel(row);
    const wxTreeItemId item = tree->GetSelection();
    if (!item.IsOk() || !tree->IsSelectable(item))
        return 0;
    const int data = static_cast<int>(tree->GetItemNumber(item));
    if (data == ITEM_SEPARATOR)
        return 0;
    // For a business object the full path is in column 2, as the visible text is only a name. For
    // a verb the visible text in column 0 is the verb itself.
    const wxString text = tree->GetItemColumnText(item, data == ITEM_GET_FROM ? 2 : 0);
    const bool applied = ApplyVerbSetting(*doc, data, text, path);
    // Runs after a refused choice too, so the cell goes back to showing what the document holds.
    UpdateRowByPath(path);
    if (applied) {
        doc->NotifyViews(NOTIFY_VERBCODE, HINT_CHANGED, path, this);
        doc->SetModifiedFlag(true);
    }
    return 0;
}

// Works out code and setting completely before it looks up the entry, so a path that does not
// resolve or a refused value leaves the document as it was. The caller marks the document modified
// and notifies the views when this returns true.
bool CVerbView::ApplyVerbSetting(CKorvathDoc& doc, int data, const wxString& text,
                                 const wxString& destPath) {
    if (data == 0 || text.empty() || destPath.empty())
        return false;
    SVerbCodeRequest request;
    request.m_strDestBo = CKorvathDoc::GetBusObjVarName(destPath);
    if (destPath.Contains(".")) {
        COperationBase::BOAttrPath resolved;
        // The resolved path supplies the attribute part, so Order.Item gives Item. The type is
        // needed because the generated code may have to create the child.
        if (!doc.ResolveAttrPath(destPath, resolved))
            return false;
        request.m_strDestAttr = resolved.m_strPath.AfterFirst('.');
        request.m_strDestType = resolved.m_strAttrType;
    }
    wxString code, setting;
    if (data == ITEM_GET_FROM) {
        request.m_nSourceKind = VERB_FROM_BUSOBJ;
        request.m_strSrcBo = CKorvathDoc::GetBusObjVarName(text);
        // Order.Item.Part gives Item.Part. A path without a dot gives an empty string, which the
        // generator reads as the object itself.
        request.m_strSrcAttr = text.AfterFirst('.');
        if (!GenerateVerbCode(request, code))
            return false;
        setting = GetFromSettingText(text);
    } else if (data == ITEM_VERB) {
        request.m_nSourceKind = VERB_FROM_CONSTANT;
        request.m_strVerb = text;
        if (!GenerateVerbCode(request, code))
            return false;
        setting = VerbSettingText(text);
    } else if (data == ITEM_CUSTOM) {
        // No code is generated, so the entry is stored with empty code, which also replaces code
        // it held before.
        setting = CustomSettingText();
    } else {
        return false;
    }
    int pos = -1;
    // A negative position means that the object has no entry for this path yet.
    auto* dest = dynamic_cast<CBusObjOut*>(doc.FindVerbCodeEntry(destPath, pos));
    if (!dest)
        return false;
    if (pos < 0) {
        CVerbCode entry;
        entry.m_strKeyPath = destPath;
        dest->m_verbCodes.push_back(entry);
        // The entry is reached by index from here on, which works the same for a new entry and an
        // existing one.
        pos = static_cast<int>(dest->m_verbCodes.size()) - 1;
    }
    dest->m_verbCodes[pos].m_strCode = code;
    dest->m_verbCodes[pos].m_strSetting = setting;
    return true;
}

// --- editing and commands

void CVerbView::OnEditEnded(int row, int col) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc || col != COL_VERB || !IsValidRow(row))
        return;
    const wxString value = m_grid->GetCellText(row, col);
    const wxString path = m_grid->GetRowLabel(row);
    // Typed text goes to the document as it is, without the generator. An emptied cell changes
    // nothing there; entries are removed through DeleteCurrentEntry.
    if (value.empty() || !doc->SetVerbCodeEntry(path, value))
        return;
    doc->SetModifiedFlag(true);
    UpdateRowByPath(path);
}

void CVerbView::OpenCodeWindow(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc || !IsValidRow(row))
        return;
    const wxString label = m_grid->GetRowLabel(row);
    if (!label.empty())
        doc->OpenBusObjCodeFrame(label);
}

bool CVerbView::IsVerbCellCurrent(int& row) const {
    if (!m_grid)
        return false;
    // Without a cursor the grid reports -1, which becomes row 0 and fails IsValidRow. The row is
    // written even when the answer is false, so callers must test the result first.
    row = m_grid->GetGridCursorRow() + 1;
    return m_grid->GetGridCursorCol() + 1 == COL_VERB && IsValidRow(row);
}

void CVerbView::EndCellEdit() {
    if (m_grid->IsCellEditControlEnabled())
        m_grid->DisableCellEditControl();
}

void CVerbView::DeleteCurrentEntry() {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    int row = 0;
    if (!doc || !IsVerbCellCurrent(row))
        return;
    // Closing the editor can save its text and so run OnEditEnded, which writes an entry. This has
    // to happen before the removal, or the entry could come back.
    EndCellEdit();
    const wxString path = m_grid->GetRowLabel(row);
    if (!doc->RemoveVerbCodeEntry(path))
        return;
    doc->SetModifiedFlag(true);
    UpdateRowByPath(path);
}

void CVerbView::CutCurrentCell() {
    int row = 0;
    if (!IsVerbCellCurrent(row))
        return;
    // Unlike DeleteCurrentEntry, this does not remove the entry itself and does not end an edit
    // first.
    m_grid->ClearCurrentCell();
}
