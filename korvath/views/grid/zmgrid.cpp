/*
 * Translates cells counted from 1, with row 0 for the headers, into wxGrid's numbering from 0, and
 * lets registered controls draw and handle input before wxGrid does. The setters write into the
 * table's cell record, drop wxGrid's cached attribute where the look or behaviour of the cell
 * depends on it, and redraw unless a batch is open. Mouse and key handlers offer each event to a
 * control first and skip it on to wxGrid when it is not taken. The current header column is kept
 * apart from wxGrid's cursor and decides whether keys go to the header control.
 */
#include "zmgrid.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/textentry.h>

#include "gridtexteditor.h"

CZMGrid::CZMGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                 long style)
    : wxGrid(parent, id, pos, size, style), m_table(new CGridRowTable(*this)) {
    // The grid takes ownership of the table here, so m_table is a plain pointer that this class
    // must not delete.
    SetTable(m_table, true);
    SetDefaultEditor(new CGridTextEditor);
    // Handlers bound last run first, so these see the mouse before wxGrid's own handling. An event
    // that is not skipped never gets there: no cell is selected and no edit begins.
    GetGridWindow()->Bind(wxEVT_LEFT_DOWN, &CZMGrid::OnGridMouseDown, this);
    GetGridWindow()->Bind(wxEVT_LEFT_DCLICK, &CZMGrid::OnGridMouseDown, this);
    GetGridWindow()->Bind(wxEVT_MOTION, &CZMGrid::OnGridMouseMove, this);
    wxWindow* header = GetGridColLabelWindow();
    for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
                             wxEVT_MOTION, wxEVT_LEFT_DCLICK})
        header->Bind(type, &CZMGrid::OnHeaderMouse, this);
    Bind(wxEVT_KEY_DOWN, &CZMGrid::OnKeyDownFirst, this);
    Bind(wxEVT_KEY_UP, &CZMGrid::OnKeyUp, this);
    // A header control draws its pressed look only while the grid's window is active: the
    // headers are drawn again whenever that window gains or loses the activation.
    m_activationWindow = wxGetTopLevelParent(this);
    if (m_activationWindow)
        m_activationWindow->Bind(wxEVT_ACTIVATE, &CZMGrid::OnWindowActivated, this);
}

void CZMGrid::OnWindowActivated(wxActivateEvent& event) {
    // The activation belongs to the whole top-level window, so its other handlers must still get
    // the event.
    event.Skip();
    if (m_headerControl)
        GetGridColLabelWindow()->Refresh();
}

CZMGrid::~CZMGrid() {
    // The top-level window can outlive the grid and would then call a handler of a destroyed
    // object.
    if (m_activationWindow)
        m_activationWindow->Unbind(wxEVT_ACTIVATE, &CZMGrid::OnWindowActivated, this);
    // Members are destroyed before the wxGrid base, m_controls among them. The editor and the
    // cached attribute are let go here, while the controls they may refer to still exist.
    if (IsCellEditControlShown())
        HideCellEditControl();
    ClearAttrCache();
}

// The target is not owned: it must stay alive for as long as it is set here, or be replaced by
// null first.
void CZMGrid::SetDeleteKeyCommand(wxEvtHandler* target, int command) {
    m_deleteKeyTarget = target;
    m_deleteKeyCommand = command;
}

void CZMGrid::OnKeyDownFirst(wxKeyEvent& event) {
    // The header comes first, so Del can be taken by the header's control. If it is not, this call
    // has already ended the current header, and the key goes on to the delete command below.
    if (SendKeyToHeader(event))
        return;
    if (!m_deleteKeyTarget || event.GetKeyCode() != WXK_DELETE ||
        event.GetModifiers() != wxMOD_NONE || IsCellEditControlShown()) {
        event.Skip();
        return;
    }
    // Consumed either way: the grid's own Del would start editing the cell.
    wxUpdateUIEvent update(m_deleteKeyCommand);
    update.SetEventObject(this);
    // Only an explicit disable stops the command: a target that does not handle the update event,
    // or handles it without setting the enabled state, counts as enabling it.
    if (m_deleteKeyTarget->ProcessEvent(update) && update.GetSetEnabled() && !update.GetEnabled())
        return;
    wxCommandEvent command(wxEVT_MENU, m_deleteKeyCommand);
    command.SetEventObject(this);
    m_deleteKeyTarget->ProcessEvent(command);
}

void CZMGrid::OnKeyUp(wxKeyEvent& event) {
    if (!SendKeyToHeader(event))
        event.Skip();
}

// Needs a current header, a registered header control and no open cell editor. Keys with modifiers
// are not offered to the control. An untaken key press ends the current header, but an untaken key
// release does not, so letting go of a key leaves it as it was.
bool CZMGrid::SendKeyToHeader(const wxKeyEvent& event) {
    CGridCellControl* control = GetRegisteredControl(m_headerControl);
    if (!m_headerCol || !control || IsCellEditControlShown())
        return false;
    if (event.GetModifiers() == wxMOD_NONE && control->OnHeaderKey(event, m_headerCol))
        return true;
    // Any other key is the grid's or the frame's (Del, the arrows, the menus' keys): the header
    // is no longer the current cell.
    if (event.GetEventType() == wxEVT_KEY_DOWN)
        SetCurrentHeaderColumn(0);
    return false;
}

void CZMGrid::SetCurrentHeaderColumn(int col) {
    // Each press on a cell calls this with 0, so without this test the headers would be repainted
    // on every click.
    if (col == m_headerCol)
        return;
    m_headerCol = col;
    GetGridColLabelWindow()->Refresh();
}

void CZMGrid::Initialize() {
    SetRowLabelSize(0);
    DisableDragRowSize();
}

void CZMGrid::SetTextLook(int points) {
    wxFont font = GetDefaultCellFont();
    font.SetPointSize(points);
    SetDefaultCellFont(font);
    SetLabelFont(font);
    SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
}

CGridCellControl* CZMGrid::RegisterControl(std::unique_ptr<CGridCellControl> control) {
    CGridCellControl* raw = control.get();
    // The assignment below deletes a control already registered under this id, so the cached
    // attribute is dropped before it can refer to a deleted object. Pointers answered earlier for
    // that id dangle afterwards. The control passed in must not be null, as its id is read here.
    ClearAttrCache();
    m_controls[raw->GetId()] = std::move(control);
    return raw;
}

CGridCellControl* CZMGrid::GetRegisteredControl(int id) const {
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.get();
}

CGridCellControl* CZMGrid::GetCellControlObject(int row, int col) const {
    // All headers share one control, whatever the column; column 0 and columns past the last have
    // none.
    if (row == 0)
        return col >= 1 && col <= GetColCount() ? GetRegisteredControl(m_headerControl) : nullptr;
    const int id = m_table->ControlOf(row, col);
    return id ? GetRegisteredControl(id) : nullptr;
}

int CZMGrid::GetRowCount() const {
    return m_table->Rows().Count();
}

int CZMGrid::GetColCount() const {
    return const_cast<CGridRowTable*>(m_table)->GetNumberCols();
}

void CZMGrid::SetColCount(int cols) {
    const int now = GetColCount();
    if (cols > now)
        AppendCols(cols - now);
    else if (cols < now)
        DeleteCols(cols, now - cols);
}

bool CZMGrid::InsertNodeRows(int before, int count) {
    if (before < 1 || before > GetRowCount() + 1 || count < 0)
        return false;
    // wxGrid caches an attribute by row and column number. Once rows shift, the same numbers mean
    // another cell, so the cache has to go before any insertion, removal or move.
    ClearAttrCache();
    return count == 0 || InsertRows(before - 1, count);
}

bool CZMGrid::RemoveNodeRows(int first, int last) {
    if (first < 1 || last < first || last > GetRowCount())
        return false;
    ClearAttrCache();
    return DeleteRows(first - 1, last - first + 1);
}

bool CZMGrid::MoveNodeRow(int from, int to) {
    ClearAttrCache();
    if (!m_table->MoveRow(from, to))
        return false;
    // Every row between the two places has shifted, so the whole grid is redrawn rather than two
    // rows.
    if (!GetBatchCount())
        Refresh();
    return true;
}

bool CZMGrid::SetCellRowSpan(int first, int last, int col) {
    if (first < 1 || last < first || last > GetRowCount() || col < 1 || col > GetColCount())
        return false;
    ClearAttrCache();
    // The first row stores the span and each covered row the negative distance back to it. Rows 3
    // to 5 get 3, -1 and -2, and GetCoveringRow(5) answers 5 - 2 = 3. With first equal to last the
    // row gets 1, a cell of its own.
    for (int row = first; row <= last; ++row)
        m_table->Cell(row, col)->rowSpan = row == first ? last - first + 1 : first - row;
    if (!GetBatchCount())
        GetGridWindow()->Refresh();
    return true;
}

int CZMGrid::GetCoveringRow(int row, int col) const {
    const SCellStyle* cell = m_table->Cell(row, col);
    return cell && cell->rowSpan < 1 ? row + cell->rowSpan : row;
}

int CZMGrid::GetCellRowSpan(int row, int col) const {
    // The span is read from the covering row, because a covered row holds only its distance: in
    // the example of rows 3 to 5, row 5 also answers 3.
    const SCellStyle* cell = m_table->Cell(GetCoveringRow(row, col), col);
    return cell && cell->rowSpan > 1 ? cell->rowSpan : 1;
}

void CZMGrid::SetCellText(int row, int col, const wxString& text) {
    if (SCellStyle* cell = m_table->Cell(row, col)) {
        // The text is not part of a cell's attribute, so the cache can stay. OnCellModified is not
        // called for a text set by this method.
        cell->value = text;
        RefreshCell(row, col);
    }
}

wxString CZMGrid::GetCellText(int row, int col) const {
    const SCellStyle* cell = m_table->Cell(row, col);
    return cell ? cell->value : wxString();
}

void CZMGrid::SetCellControl(int row, int col, int controlId) {
    if (SCellStyle* cell = m_table->Cell(row, col)) {
        // The id is stored without looking it up. While no control is registered under it,
        // GetCellControlObject answers null for the cell.
        cell->control = controlId;
        ClearAttrCache();
        RefreshCell(row, col);
    }
}

int CZMGrid::GetCellControl(int row, int col) const {
    return m_table->ControlOf(row, col);
}

void CZMGrid::SetCellReadOnlyStyle(int row, int col, bool readOnly) {
    if (SCellStyle* cell = m_table->Cell(row, col)) {
        cell->readOnly = readOnly;
        ClearAttrCache();
    }
}

bool CZMGrid::IsCellReadOnlyStyle(int row, int col) const {
    const SCellStyle* cell = m_table->Cell(row, col);
    return cell && cell->readOnly;
}

void CZMGrid::SetCellInterior(int row, int col, const wxColour& colour) {
    if (SCellStyle* cell = m_table->Cell(row, col)) {
        cell->interior = colour;
        ClearAttrCache();
        RefreshCell(row, col);
    }
}

void CZMGrid::SetCellTextStyle(int row, int col, const wxColour& colour, bool italic,
                               bool underlined) {
    if (SCellStyle* cell = m_table->Cell(row, col)) {
        cell->textColour = colour;
        cell->italic = italic;
        cell->underlined = underlined;
        ClearAttrCache();
        RefreshCell(row, col);
    }
}

void CZMGrid::SetCellToolTip(int row, int col, const wxString& text) {
    if (SCellStyle* cell = m_table->Cell(row, col))
        cell->toolTip = text;
}

wxString CZMGrid::GetCellToolTip(int row, int col) const {
    const SCellStyle* cell = m_table->Cell(row, col);
    return cell ? cell->toolTip : wxString();
}

void CZMGrid::OnGridMouseMove(wxMouseEvent& event) {
    event.Skip();
    if (!m_cellToolTips)
        return;
    const wxPoint logical = CalcUnscrolledPosition(event.GetPosition());
    // YToRow and XToCol answer -1 beyond the last row or column, which becomes 0 here, a number of
    // no node cell.
    const int row = YToRow(logical.y) + 1, col = XToCol(logical.x) + 1;
    // A spanning cell keeps its tip in its first row, so the tip is the same wherever the mouse is
    // over it.
    const wxString tip = GetCellToolTip(GetCoveringRow(row, col), col);
    wxWindow* window = GetGridWindow();
    // Motion events come in a stream; the tip is touched only when its text changes, so moving
    // within one cell does not set it again and again.
    if (window->GetToolTipText() != tip) {
        if (tip.empty())
            window->UnsetToolTip();
        else
            window->SetToolTip(tip);
    }
}

void CZMGrid::SetColHeaderText(int col, const wxString& text) {
    SetColLabelValue(col - 1, text);
}

wxString CZMGrid::GetColHeaderText(int col) const {
    return const_cast<CGridRowTable*>(m_table)->GetColLabelValue(col - 1);
}

void CZMGrid::SetSortState(int col, bool descending) {
    m_sortCol = col;
    m_sortDescending = descending;
    GetGridColLabelWindow()->Refresh();
}

wxRect CZMGrid::GetCellRect(int row, int col) const {
    if (col < 1 || col > GetColCount() || row < 0 || row > GetRowCount())
        return wxRect();
    if (row == 0) {
        wxRect rect(GetColLeft(col - 1), 0, GetColWidth(col - 1), GetColLabelSize());
        rect.SetPosition(CalcScrolledPosition(rect.GetPosition()));
        // The header window scrolls sideways with the grid but not down, so the vertical scroll
        // offset just applied is undone.
        rect.y = 0;
        return rect;
    }
    wxRect rect = CellToRect(row - 1, col - 1);
    rect.SetPosition(CalcScrolledPosition(rect.GetPosition()));
    return rect;
}

wxRect CZMGrid::GetCellScreenRect(int row, int col) const {
    wxRect rect = GetCellRect(row, col);
    // An empty rectangle means that there is no such cell, or one without extent, and is passed on
    // unconverted.
    if (rect.IsEmpty())
        return rect;
    wxWindow* window = row == 0 ? GetGridColLabelWindow() : GetGridWindow();
    rect.SetPosition(window->ClientToScreen(rect.GetPosition()));
    return rect;
}

void CZMGrid::RefreshCell(int row, int col) {
    if (GetBatchCount())
        return;
    const wxRect rect = GetCellRect(row, col);
    if (rect.IsEmpty())
        return;
    (row == 0 ? GetGridColLabelWindow() : GetGridWindow())->RefreshRect(rect);
}

void CZMGrid::SetCurrentCell(int row, int col) {
    if (row < 1 || row > GetRowCount() || col < 1 || col > GetColCount())
        return;
    SetGridCursor(row - 1, col - 1);
    MakeCellVisible(row - 1, col - 1);
}

bool CZMGrid::DeleteInEditedCell(int row, int col) {
    if (!IsCellEditControlShown() || GetGridCursorRow() != row - 1 || GetGridCursorCol() != col - 1)
        return false;
    // GetCellEditor hands over a counted reference, which the smart pointer releases on each way
    // out.
    wxGridCellEditorPtr editor(GetCellEditor(row - 1, col - 1));
    auto* text = editor ? dynamic_cast<wxTextEntry*>(editor->GetWindow()) : nullptr;
    if (!text)
        return false;
    long from = 0, to = 0;
    text->GetSelection(&from, &to);
    // Without a selection both ends are the insertion point. In "abc" with the caret at 1 the
    // range becomes 1 to 2 and "b" goes; at the end, 3, it stays empty and nothing is removed, yet
    // the answer is true.
    if (from == to)
        to = std::min(from + 1, text->GetLastPosition());
    text->Remove(from, to);
    return true;
}

void CZMGrid::ClearCurrentCell() {
    // This must come before the coordinates are cleared, because wxGrid saves the edited text into
    // the current cell.
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    if (m_currentCellCoords == wxGridNoCellCoords)
        return;
    // Written directly rather than through SetGridCursor, so no cell selection event is sent. The
    // redraw below removes the old cursor highlight.
    m_currentCellCoords = wxGridNoCellCoords;
    GetGridWindow()->Refresh();
}

void CZMGrid::OnButtonClicked(int, int) {}

void CZMGrid::OnCellModified(int, int) {}

void CZMGrid::DrawColLabel(wxDC& dc, int col) {
    CGridCellControl* control = GetRegisteredControl(m_headerControl);
    if (!control) {
        wxGrid::DrawColLabel(dc, col);
        return;
    }
    // wxGrid has already shifted the DC's origin by the scroll position, so this rectangle stays
    // unscrolled, unlike the one from GetCellRect.
    const wxRect rect(GetColLeft(col), 0, GetColWidth(col), GetColLabelSize());
    wxGridCellAttr* attr = new wxGridCellAttr(GetLabelTextColour(), GetLabelBackgroundColour(),
                                              GetLabelFont(), wxALIGN_LEFT, wxALIGN_CENTRE);
    control->Draw(dc, rect, 0, col + 1, *attr, false);
    // Attributes are reference counted and cannot be deleted directly; this gives up the reference
    // held since creation.
    attr->DecRef();
}

void CZMGrid::OnGridMouseDown(wxMouseEvent& event) {
    SetCurrentHeaderColumn(0);
    const wxPoint logical = CalcUnscrolledPosition(event.GetPosition());
    const int row = YToRow(logical.y) + 1, col = XToCol(logical.x) + 1;
    // Every registered control may swallow the press, not just the one under the mouse, and also
    // when the press is outside all cells. The first to do so, in order of id, ends the handling:
    // neither the cell's control nor wxGrid sees it.
    for (auto& [id, control] : m_controls) {
        if (control->DiscardsGridClick(std::max(row, 0), std::max(col, 0), event.GetPosition()))
            return;
    }
    if (row < 1 || col < 1) {
        event.Skip();
        return;
    }
    CGridCellControl* control = GetCellControlObject(row, col);
    if (control && control->OnMouseDown(row, col, GetCellRect(row, col), event.GetPosition()))
        return;
    // Not taken by the cell's control, so wxGrid moves its cursor or starts a selection as usual.
    event.Skip();
}

void CZMGrid::OnHeaderMouse(wxMouseEvent& event) {
    CGridCellControl* control = GetRegisteredControl(m_headerControl);
    // Right of the last column this is 0, and the control is then called with column 0 and an
    // empty rectangle.
    const int col = XToCol(CalcUnscrolledPosition(event.GetPosition()).x) + 1;
    if (!control || !control->OnHeaderMouse(event, col, GetCellRect(0, col))) {
        // wxGrid keeps what the control leaves, such as dragging a column border.
        event.Skip();
        return;
    }
    const wxEventType type = event.GetEventType();
    // Only presses change the current cell; releases and motion that the control took end here. An
    // open edit is closed first, since SendKeyToHeader passes no keys on while an editor is shown,
    // and the focus then goes to the grid window so that the keys arrive.
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_LEFT_DCLICK) {
        if (IsCellEditControlEnabled())
            DisableCellEditControl();
        SetCurrentHeaderColumn(col);
        GetGridWindow()->SetFocus();
    }
}
