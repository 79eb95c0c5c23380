/*
 * Gives the diagram's business-object windows their common behaviour: a grid inside a frame on the
 * canvas, filled from a server definition or from a temporary object's records. Create runs the
 * virtual Initialize, which must set the columns before FillRows or SetAttrFilter lays out rows;
 * UpdateRow then lets a derived window fill its own cells. Rows and columns count from 1 here but
 * from 0 in wxGrid, so event handlers add 1. Scrolling, sizing, expanding and collapsing end in
 * RefreshWindowLinks, so that the flows follow the rows.
 */
#include "busobjwnd.h"

#include <algorithm>

#include <wx/menu.h>

#include "busobjwndframe.h"
#include "busobjs.h"
#include "diagview.h"
#include "hbxserver.h"
#include "jdbusobjdef.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "maputils.h"
#include "menutable.h"
#include "treecombo.h"

const wxColour CBusObjWnd::ReadOnlyGrey(231, 231, 231);
const wxColour CBusObjWnd::HandCodedBlue(0, 0, 255);

namespace {

// The frame's rectangle in the canvas's client coordinates from a record's diagram rectangle.
wxRect FrameRect(const CBusObjBase* obj, wxScrolledWindow* canvas) {
    if (!obj)
        return wxRect(0, 0, 220, 300);
    const CBusObjRect& r = obj->m_rect;
    // Negative corners are moved to 0 and the size is at least 80 by 60. On an unscrolled canvas,
    // a record of left -10, top 40, right 50, bottom 70 gives a frame at (0, 40) of 80 by 60,
    // since its width of 60 and height of 30 are both too small.
    const wxPoint at = canvas->CalcScrolledPosition(wxPoint(std::max(r.left, 0), std::max(r.top, 0)));
    return wxRect(at, wxSize(std::max(r.right - r.left, 80), std::max(r.bottom - r.top, 60)));
}

}  // namespace

// Runs while the constructor is still preparing the base's argument, so it must not touch any
// member of the window.
wxWindow* CBusObjWnd::MakeFrame(CBusObjBase* obj, CDiagView* view) {
    return new CBusObjWndFrame(view->GetCanvas(), FrameRect(obj, view->GetCanvas()));
}

// The frame is made first and handed to the grid as its parent, which is why GetParent can be cast
// back to it for m_frame.
CBusObjWnd::CBusObjWnd(CBusObjBase* obj, CDiagView* view, int badge)
    : CZMGridWndPlus(MakeFrame(obj, view)),
      m_nBadge(badge),
      m_obj(obj),
      m_view(view),
      m_frame(static_cast<CBusObjWndFrame*>(GetParent())) {
    m_frame->SetOwner(this);
    SetSize(m_frame->GetInsideRect());
    // Del on a cell is the diagram's Delete, as the Edit menu gives it.
    SetDeleteKeyCommand(view, ID_EDIT_DELETE_SELECTION);
}

CBusObjWnd::~CBusObjWnd() {
    // The frame can outlive the grid inside it, so it must drop its pointer before the grid is
    // gone.
    m_frame->SetOwner(nullptr);
}

bool CBusObjWnd::Create() {
    if (!m_obj)
        return false;
    // Called here and not in the constructor, where the virtual call would not reach the derived
    // window's columns.
    Initialize();
    m_frame->SetCaptionLook(m_bSelected, m_nBadge);
    m_frame->Raise();
    return true;
}

void CBusObjWnd::Initialize() {
    CZMGridWndPlus::Initialize();
    wxFont font = GetDefaultCellFont();
    font.SetPointSize(8);
    SetDefaultCellFont(font);
    SetLabelFont(font);
    SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    // The Rule cells: a rule's kind is chosen from the drop-down, never typed.
    for (const auto& [id, bitmap] : {std::pair{+CTreeCombo::kIdNoBitmap, 0},
                                     std::pair{+CTreeCombo::kIdRuleBitmap, 267}}) {
        // The two controls differ in id and bitmap. Typed text is turned off before the pointer is
        // moved into RegisterControl, after which it is empty here.
        auto rule = std::make_unique<CTreeCombo>(this, id, bitmap);
        rule->SetTakesTypedText(false);
        RegisterControl(std::move(rule));
    }
    SetColLabelSize(HeaderHeight);
    SetDefaultRowSize(RowHeight, true);
    SetSelectionMode(wxGridSelectRows);
    DisableDragColMove();
    SetMargins(0, 0);
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &CBusObjWnd::OnCellLeftClick, this);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &CBusObjWnd::OnCellRightClick, this);
    // A double-click on a Rule cell with a rule edits the rule; any other goes to the grid.
    Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent& e) {
        // Skipping the event hands it to the grid, so it is skipped only when no rule was edited.
        if (!EditRuleAt(e.GetRow() + 1, e.GetCol() + 1))
            e.Skip();
    });
    Bind(wxEVT_GRID_EDITOR_SHOWN, [this](wxGridEvent& e) {
        // The veto keeps the cell editor from opening at all, so a refused edit has nothing to
        // undo.
        if (!OnStartEditing(e.GetRow() + 1, e.GetCol() + 1))
            e.Veto();
    });
    Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& e) {
        OnEndEditing(e.GetRow() + 1, e.GetCol() + 1);
    });
    // A double-click on no row or no column resets the column widths.
    GetGridWindow()->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        // The mouse position is relative to the visible part, while YToRow and XToCol expect
        // positions in the whole grid; without the conversion a scrolled grid would test the wrong
        // cell.
        const wxPoint logical = CalcUnscrolledPosition(e.GetPosition());
        if (YToRow(logical.y) < 0 || XToCol(logical.x) < 0)
            ResetColumnWidths();
        e.Skip();
    });
    // The event is skipped so that the grid does scroll, and OnScrolled is put off until
    // afterwards; called at once, it would link the flows to the old row positions.
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP,
                             wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                             wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, [this](wxScrollWinEvent& e) { e.Skip(); CallAfter(&CBusObjWnd::OnScrolled); });
    // The wheel sends no scroll event to the handlers above at this point, so it gets the same
    // delayed refresh.
    GetGridWindow()->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        e.Skip();
        CallAfter(&CBusObjWnd::OnScrolled);
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        int row, col;
        if (GetCurrentCell(row, col))
            ExpandRow(row);
    }, ID_BUSOBJ_EXPAND);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) {
        int row, col;
        if (GetCurrentCell(row, col))
            CollapseRow(row);
    }, ID_BUSOBJ_COLLAPSE);
    BindRuleCells();
    BindDragStart();
}

// --- document and view

CKorvathDoc* CBusObjWnd::OpenDoc() {
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    // A document whose map is not open is treated as none, so callers need to test just one
    // pointer.
    return doc && doc->m_bMapOpen ? doc : nullptr;
}

wxWindow* CBusObjWnd::GetWindow() const {
    return m_frame;
}

void CBusObjWnd::InvalidateView() const {
    if (wxWindow* canvas = m_view->GetCanvas())
        canvas->Refresh(true);
}

void CBusObjWnd::DeselectDiagram() {
    m_view->SetWindowsSelected(false);
    m_view->SelectAllFlows(false);
    InvalidateView();
}

void CBusObjWnd::Announce(int kind, int action, const wxString& key) {
    m_view->NotifyOtherViews(kind, action, key);
}

bool CBusObjWnd::GetCurrentCell(int& row, int& col) const {
    // Without a cursor the grid gives -1, which becomes 0 and fails the range check. Both values
    // are written even when the result is false.
    row = GetGridCursorRow() + 1;
    col = GetGridCursorCol() + 1;
    return IsValidRow(row) && col >= 1 && col <= GetColCount();
}

// --- caption, selection and title

void CBusObjWnd::SetSelected(bool selected) {
    m_bSelected = selected;
    m_frame->SetCaptionLook(selected, m_nBadge);
    // The canvas is repainted 20 pixels beyond the frame on each side, not just under it.
    if (wxWindow* canvas = m_view->GetCanvas())
        canvas->RefreshRect(m_frame->GetRect().Inflate(20), true);
}

void CBusObjWnd::SetBusObjRect(const wxRect& rect) {
    // GetRight and GetBottom name the last pixel inside, while the record keeps the edge after it.
    // A rectangle at x 10 of width 260 has GetRight 269 and is stored as 10 to 270, from which
    // FrameRect gets 260 again.
    m_obj->m_rect = {rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1, rect.GetBottom() + 1};
}

wxString CBusObjWnd::GetTitle() const {
    return m_frame->GetLabel();
}

void CBusObjWnd::UpdateTitle() {
    CKorvathShell* shell = CKorvathShell::Get();
    // With no shell to ask for preferences, the variable name is shown.
    const bool withName = !shell || shell->GetPreferences().m_bShowBoVarName;
    m_frame->SetLabel(withName ? wxString::Format("%s (%s)", m_obj->m_strBOType,
                                                  m_obj->m_strVarName)
                               : m_obj->m_strBOType);
    m_frame->Refresh(false);
}

void CBusObjWnd::OnCaptionLeftDown(bool ctrl) {
    m_frame->Raise();
    // A plain click replaces the selection; with Ctrl the window joins what is already selected.
    if (!ctrl)
        DeselectDiagram();
    SetSelected(true);
}

void CBusObjWnd::OnCaptionRightDown(const wxPoint& point, bool ctrl) {
    m_frame->Raise();
    // A window that is already selected keeps the whole selection, so that Delete in the menu
    // applies to all of it.
    if (!m_bSelected) {
        if (!ctrl)
            DeselectDiagram();
        SetSelected(true);
    }
    auto* tmp = dynamic_cast<CBusObjTmp*>(m_obj);
    const wxString editText = FormatResString(416, m_obj->m_strVarName);
    // The menu item takes a pointer into this string, so it needs a variable that lives until the
    // popup has closed.
    const std::string editLabel = editText.utf8_string();
    std::vector<CMenuTable::SPopupItem> items{{ID_EDIT_DELETE_SELECTION, "&Delete"}, {0}};
    if (tmp)
        items.insert(items.end(), {{ID_BUSOBJ_EDIT_TMP, editLabel.c_str()}, {0}});
    items.push_back({ID_BUSOBJ_PROPERTIES, "&Properties..."});
    const int command = CMenuTable::PopupCommand(*m_frame, items, point);
    CKorvathDoc* doc = OpenDoc();
    if (command == ID_EDIT_DELETE_SELECTION) {
        // Deletion goes through the view's own command, the same one the Del key gives, and not
        // straight to the document.
        wxCommandEvent event(wxEVT_MENU, ID_EDIT_DELETE_SELECTION);
        m_view->ProcessEvent(event);
    } else if (command == ID_BUSOBJ_PROPERTIES && doc) {
        doc->ShowMapProperties(true, m_obj->m_strVarName);
    } else if (command == ID_BUSOBJ_EDIT_TMP && doc && tmp) {
        doc->EditTmpBusObj(tmp);
    }
}

void CBusObjWnd::OnFrameMoved() {
    // A move leaves the same rows in sight, so new anchors are enough; a new size or a scroll can
    // change which rows show, so those refresh the links.
    m_view->RecalcAnchors(this);
}

void CBusObjWnd::OnFrameSized() {
    m_view->RefreshWindowLinks(this);
}

void CBusObjWnd::OnScrolled() {
    m_view->RefreshWindowLinks(this);
}

void CBusObjWnd::DoScroll(int x, int y) {
    // Scrolls made by code, such as bringing a cell into sight, raise no scroll event and are
    // caught here. Comparing the start position avoids a refresh when nothing moved.
    const wxPoint before = GetViewStart();
    CZMGridWndPlus::DoScroll(x, y);
    if (GetViewStart() != before)
        CallAfter(&CBusObjWnd::OnScrolled);
}

void CBusObjWnd::OnCellLeftClick(wxGridEvent& event) {
    DeselectDiagram();
    event.Skip();
}

void CBusObjWnd::OnCellRightClick(wxGridEvent& event) {
    const int row = event.GetRow() + 1;
    if (IsValidRow(row) && IsExpandable(row)) {
        // The cursor follows the click, so that the row acted on is also the current one; a column
        // of -1 is raised to 0.
        SetGridCursor(row - 1, std::max(event.GetCol(), 0));
        const bool expanded = IsExpanded(row);
        const int command = CMenuTable::PopupCommand(*this, {
            {ID_BUSOBJ_EXPAND, "&Expand", !expanded},
            {ID_BUSOBJ_COLLAPSE, "&Collapse", expanded}}, event.GetPosition());
        if (command == ID_BUSOBJ_EXPAND)
            ExpandRow(row);
        else if (command == ID_BUSOBJ_COLLAPSE)
            CollapseRow(row);
    }
    event.Skip();
}

// --- rows

void CBusObjWnd::SetAttrFilter(int filter) {
    m_nFilter = filter;
    UpdateTitle();
    // The batch covers removing, inserting and filling the rows, so that half-filled states are
    // not painted.
    BeginBatch();
    FillRows(filter);
    EndBatch();
}

void CBusObjWnd::ResetRows(int count) {
    // Old rows are removed rather than reused, so no label, level or button of theirs carries
    // over.
    if (GetRowCount() > 0)
        RemoveNodeRows(1, GetRowCount());
    InsertNodeRows(1, count);
}

void CBusObjWnd::SetColumns(std::initializer_list<const char*> headers) {
    SetColCount(static_cast<int>(headers.size()));
    int col = 1;
    for (const char* header : headers)
        SetColHeaderText(col++, header);
}

void CBusObjWnd::SetColumnWidths(std::initializer_list<int> percents) {
    // Widths are shares of the visible width, rounded down, and the last column gives up one
    // pixel. At 400 pixels, 70 and 30 percent become 280 and 119, which leaves the columns just
    // narrower than the window.
    const int width = GetGridWindow()->GetClientSize().x;
    int col = 0;
    for (int percent : percents) {
        const bool last = col + 1 == static_cast<int>(percents.size());
        SetColSize(col++, std::max(0, width * percent / 100 - (last ? 1 : 0)));
    }
}

bool CBusObjWnd::FillRows(int filter) {
    m_nFilter = filter;
    // With fewer than two columns the Attribute and Type cells do not exist yet, so filling before
    // Initialize is refused.
    if (!m_obj || GetColCount() < 2)
        return false;
    if (dynamic_cast<CBusObjTmp*>(m_obj))
        return FillRowsFromTmp();
    return FillRowsFromDefinition(m_obj->m_strBOType, false, 0);
}

std::set<wxString> CBusObjWnd::LinkedPaths(bool ancestors) const {
    std::set<wxString> linked;
    CKorvathDoc* doc = OpenDoc();
    if (!doc)
        return linked;
    const wxString& instance = m_obj->m_strVarName;
    // Enters a rule's path if it belongs to this window's object, without indexes. With ancestors
    // on, "Out00.Attr000[0].Attr005" enters "Out00.Attr000.Attr005" and "Out00.Attr000", then
    // stops at the bare "Out00".
    auto enter = [&](const wxString& path) {
        if (CKorvathDoc::GetBusObjVarName(path) != instance)
            return;
        wxString text = StripIndexes(path);
        if (!text.Contains("."))
            return;
        linked.insert(text);
        while (ancestors) {
            text = text.BeforeLast('.');
            // A parent that is already in the set had its own parents entered with it, so the
            // climb can end there.
            if (!text.Contains(".") || !linked.insert(text).second)
                break;
        }
    };
    // Sources and destinations are both looked at, so an attribute counts as linked on either side
    // of a rule.
    for (const auto& rule : doc->m_operations) {
        for (const auto& source : rule->m_sources)
            enter(source.m_strPath);
        enter(rule->m_dest.m_strPath);
    }
    return linked;
}

bool CBusObjWnd::FillRowsFromDefinition(const wxString& type, bool children, int parent) {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    // A missing connection fails quietly; a type that the connected server cannot supply is
    // reported with message 858.
    if (!server || !server->IsConnected())
        return false;
    CJDBusObjDef* def = nullptr;
    const CBODefAttrArray* attrs = nullptr;
    if (server->IsBusObjOnServer(type, false) && server->GetBusObjDef(type, def) && def)
        attrs = def->GetAttrs(0);
    if (!attrs) {
        AppMessageBoxFormat(CKorvathShell::MainWindowOrNull(), 858, type, wxOK | wxICON_STOP);
        return false;
    }
    // For the linked filter, parents of linked attributes count too, so that the user can still
    // expand down to them. For the opposite filter they do not, so a parent stays visible unless a
    // rule names it directly.
    const std::set<wxString> linked =
        m_nFilter == FILTER_ALL ? std::set<wxString>() : LinkedPaths(m_nFilter == FILTER_LINKED);

    const int n = static_cast<int>(attrs->size());
    // Children go directly below their parent: for a parent in row 3 with four attributes they
    // take rows 4 to 7, one level deeper. The parent's own row number does not shift.
    const int first = children ? parent + 1 : 1;
    const int level = children ? GetRowLevel(parent) + 1 : 0;
    const wxString prefix = children ? GetRowLabel(parent) : m_obj->m_strVarName;
    // Below a parent that can occur many times, paths name its first element: "In00.Items" with a
    // child "Code" gives "In00.Items[0].Code".
    const wxString joint = children && IsMultipleCard(parent) ? "[0]." : ".";
    if (children)
        InsertNodeRows(first, n);
    else
        ResetRows(n);
    int kept = 0;
    for (const CBODefAttr* attr : *attrs) {
        const wxString name = attr->name(0);
        const wxString label = prefix + joint + name;
        // The set holds paths without indexes, so the label is stripped before the lookup. An
        // attribute is passed over when its linked state is not the one the filter asks for.
        if (m_nFilter != FILTER_ALL &&
            (linked.count(StripIndexes(label)) != 0) != (m_nFilter == FILTER_LINKED))
            continue;
        // The row number advances only for kept attributes, so the filled rows have no gaps.
        const int row = first + kept++;
        const bool multiple = !attr->IsSimple() && attr->GetCardinality() != "1";
        SetRowInfo(row, label, attr->GetTypeName(), children ? parent : 0, level, multiple, 0);
        SetCellText(row, COL_ATTRIBUTE, name);
        SetCellText(row, COL_TYPE, attr->GetTypeName() + (multiple ? " [N]" : ""));
        for (int col : {+COL_ATTRIBUTE, +COL_TYPE}) {
            SetCellReadOnlyStyle(row, col, true);
            SetCellInterior(row, col, ReadOnlyGrey);
        }
        if (attr->IsSimple())
            SetIndentControl(row);
        else
            SetCloseControl(row);
    }
    // Rows were inserted for the full definition, so the surplus is cut. With first 4, five
    // attributes and two kept, rows 4 and 5 stay and rows 6 to 8 are removed.
    if (kept < n)
        RemoveNodeRows(first + kept, first + n - 1);
    // Done after the cut, when row numbers are final and labels are set, because derived windows
    // look up the rule by the row's label.
    for (int row = first; row < first + kept; ++row)
        UpdateRow(row);
    UpdateParentRows();
    return true;
}

bool CBusObjWnd::FillRowsFromTmp() {
    auto* tmp = dynamic_cast<CBusObjTmp*>(m_obj);
    CKorvathDoc* doc = OpenDoc();
    if (!tmp)
        return false;
    // This sorts the object's own records, not a copy, so pointers or positions taken from them
    // earlier no longer hold.
    std::sort(tmp->m_attrs.begin(), tmp->m_attrs.end(),
              [](const CTmpAttr& a, const CTmpAttr& b) { return a.m_nId < b.m_nId; });
    std::vector<int> shown;
    for (const CTmpAttr& attr : tmp->m_attrs) {
        // Linked here means that the document's index finds a rule under the record's path;
        // LinkedPaths is not used. With no open map, each record counts as unlinked.
        const bool linked = doc && doc->Indexes().HasOperation(tmp->m_strVarName + "." +
                                                               attr.m_strName);
        if (m_nFilter == FILTER_ALL || linked == (m_nFilter == FILTER_LINKED))
            shown.push_back(attr.m_nId);
    }
    ResetRows(static_cast<int>(shown.size()));
    // The ids must be in place before UpdateRow runs, since the temporary window finds a row's
    // record by its id.
    for (size_t i = 0; i < shown.size(); ++i)
        SetClassData(static_cast<int>(i) + 1, shown[i]);
    for (int row = 1; row <= GetRowCount(); ++row)
        UpdateRow(row);
    return true;
}

bool CBusObjWnd::UpdateRow(int /*row*/) {
    return true;
}

bool CBusObjWnd::UpdateRowByPath(const wxString& path) {
    const int row = FindRowByPath(path);
    // A path that no row shows, for instance below a collapsed parent, gives false and changes
    // nothing.
    return row > 0 && UpdateRow(row);
}

void CBusObjWnd::UpdateAllRows() {
    BeginBatch();
    for (int row = 1; row <= GetRowCount(); ++row)
        UpdateRow(row);
    EndBatch();
}

bool CBusObjWnd::ExpandRow(int row) {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    if (!IsValidRow(row) || !IsExpandable(row) || !server || !server->IsConnected())
        return false;
    // Filling an expanded row again would insert its children a second time.
    if (IsExpanded(row))
        return true;
    BeginBatch();
    // The open button is set only once the children are there; if the definition cannot be read,
    // the row gets the indent of a row without children.
    if (FillRowsFromDefinition(GetRowType(row), true, row))
        SetOpenControl(row);
    else
        SetIndentControl(row);
    UpdateParentRows();
    EndBatch();
    m_view->RefreshWindowLinks(this);
    return true;
}

bool CBusObjWnd::CollapseRow(int row) {
    if (!IsValidRow(row) || !IsExpanded(row))
        return false;
    // The base's version is named in full, as a plain call would come back to this method without
    // end.
    if (!CZMGridWndPlus::CollapseRow(row))
        return false;
    m_view->RefreshWindowLinks(this);
    return true;
}

void CBusObjWnd::OnButtonClicked(int row, int col) {
    if (col != COL_ATTRIBUTE || !IsValidRow(row) || !IsExpandable(row))
        return;
    if (IsExpanded(row))
        CollapseRow(row);
    else
        ExpandRow(row);
}

// --- what the diagram view reads

wxArrayString CBusObjWnd::GetVisibleRowPaths() const {
    wxArrayString paths;
    const wxWindow* window = const_cast<CBusObjWnd*>(this)->GetGridWindow();
    const int top = CalcUnscrolledPosition(wxPoint(0, 0)).y;
    const int bottom = top + window->GetClientSize().y;
    // Collects rows that are wholly in sight. With rows 20 high, a top of 30 and a bottom of 130,
    // the row at 20 is cut off above and left out, those at 40 to 100 are taken, and the one at
    // 120 reaches 140 and ends the loop.
    for (int row = std::max(YToRow(top), 0); row < GetNumberRows(); ++row) {
        const int rowTop = GetRowTop(row);
        if (rowTop + GetRowHeight(row) > bottom)
            break;
        if (rowTop >= top)
            paths.push_back(GetRowLabel(row + 1));
    }
    return paths;
}

bool CBusObjWnd::GetRowCentreY(const wxString& path, int& y) const {
    const int row = FindRowByPath(path);
    if (row < 1)
        return false;
    const wxWindow* window = const_cast<CBusObjWnd*>(this)->GetGridWindow();
    const int top = CalcUnscrolledPosition(wxPoint(0, 0)).y;
    const int rowTop = GetRowTop(row - 1);
    // A row that is partly cut off has no centre to link to, by the same test as in
    // GetVisibleRowPaths.
    if (rowTop < top || rowTop + GetRowHeight(row - 1) > top + window->GetClientSize().y)
        return false;
    // Adds the grid's offset in the frame, the cell area's offset below the headers and the row's
    // offset in sight. With offsets 20 and 18, a row top of 60, a top of 20 and a height of 18, y
    // is 20 + 18 + 40 + 9 = 87.
    y = GetPosition().y + window->GetPosition().y + rowTop - top + GetRowHeight(row - 1) / 2;
    return true;
}

wxArrayString CBusObjWnd::GetSelectedRowPaths() const {
    // The set counts a row once even if selected blocks overlap, and gives the paths in row order.
    std::set<int> rows;
    for (const wxGridBlockCoords& block : GetSelectedBlocks())
        for (int row = block.GetTopRow(); row <= block.GetBottomRow(); ++row)
            rows.insert(row + 1);
    wxArrayString paths;
    for (int row : rows) {
        const wxString label = GetRowLabel(row);
        if (!label.empty())
            paths.push_back(label);
    }
    return paths;
}

bool CBusObjWnd::SelectRow(int row, bool select, bool keep) {
    return CZMGridWndPlus::SelectRow(row, select, keep, false);
}

bool CBusObjWnd::SelectRowByPath(const wxString& path, bool select, bool keep) {
    const int row = FindRowByPath(path);
    return row > 0 && SelectRow(row, select, keep);
}

void CBusObjWnd::ClearSelection() {
    wxGrid::ClearSelection();
}

void CBusObjWnd::ClearCurrentCell() {
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
}

void CBusObjWnd::CommitEdit() {
    if (!IsCellEditControlEnabled())
        return;
    // The value must be saved while the editor is still open; a changed value raises the
    // cell-changed event and so reaches OnEndEditing.
    SaveEditControlValue();
    DisableCellEditControl();
}

// --- rules and breakpoints

void CBusObjWnd::DeleteSelected() {
    int row, col;
    if (GetCurrentCell(row, col))
        DeleteRule(row, col);
}

// The base deletes nothing; windows with rule cells override this.
bool CBusObjWnd::DeleteRule(int /*row*/, int /*col*/) {
    return false;
}

void CBusObjWnd::ToggleBreakpointByPath(const wxString& path) {
    const int row = FindRowByPath(path);
    if (row > 0)
        ToggleBreakpoint(row);
}

// Does nothing here, so a window without breakpoints can be sent the command without a check.
void CBusObjWnd::ToggleBreakpoint(int /*row*/) {}

void CBusObjWnd::OnDebugToggleBreakpoint() {}

bool CBusObjWnd::CanToggleCurrentBreakpoint() const {
    return CanToggleBreakpointHere();
}

// The base refuses no cell; attribute and type cells from a definition are held back by the
// read-only style that FillRowsFromDefinition gives them.
bool CBusObjWnd::OnStartEditing(int /*row*/, int /*col*/) {
    return true;
}

void CBusObjWnd::OnEndEditing(int /*row*/, int /*col*/) {}
