#include "tlboinst.h"

#include <algorithm>

#include <wx/renderer.h>

#include "bodkit.h"
#include "kitbagwindows.h"
#include "probeletcmds.h"

// The rows in sight for the control: column 0 gives its renderer the row's number, columns 1 to 3
// the row's type and the value (or the two sides of a comparison). The value column edits the
// object through the rows.
class CInstanceRowsModel : public wxDataViewVirtualListModel {
public:
    explicit CInstanceRowsModel(CObjectRows& rows)
        : wxDataViewVirtualListModel(0), m_rows(rows) {}

    unsigned int GetColumnCount() const override { return CObjectRows::COLUMNS; }
    wxString GetColumnType(unsigned int col) const override { return col == 0 ? "long" : "string"; }
    void GetValueByRow(wxVariant& value, unsigned int row, unsigned int col) const override {
        if (row >= m_rows.Count())
            value = col == 0 ? wxVariant(-1L) : wxVariant(wxString());
        else if (col == 0)
            value = static_cast<long>(row);
        else
            value = m_rows.Text(row, static_cast<int>(col));
    }
    bool SetValueByRow(const wxVariant& value, unsigned int row, unsigned int col) override {
        return col == CObjectRows::FIRST && row < m_rows.Count() &&
               m_rows.SetValue(row, value.GetString());
    }

private:
    CObjectRows& m_rows;
};

namespace {

// Column 0: the row's indent by depth, its expander and its name. A click on the expander opens
// or closes the row.
class CInstanceNameRenderer : public wxDataViewCustomRenderer {
public:
    static constexpr int kIndent = 16;  // per level, and the expander's box
    static constexpr int kGap = 2;      // between the expander's box and the name

    explicit CInstanceNameRenderer(CTLBOInst& list)
        : wxDataViewCustomRenderer("long", wxDATAVIEW_CELL_ACTIVATABLE), m_list(list) {}

    bool SetValue(const wxVariant& value) override {
        m_row = value.IsNull() ? -1 : value.GetLong();
        return true;
    }
    bool GetValue(wxVariant& value) const override {
        value = m_row;
        return true;
    }
    wxSize GetSize() const override {
        if (!Valid(m_row))
            return wxSize(kIndent, kIndent);
        const wxSize text = GetTextExtent(Rows().Text(m_row, CObjectRows::NAME));
        return wxSize(TextLeft(m_row) + text.x, std::max(kIndent, text.y));
    }
    bool Render(wxRect cell, wxDC* dc, int state) override {
        if (!Valid(m_row))
            return true;
        const int x = cell.x + Rows().Depth(m_row) * kIndent;
        if (Rows().CanExpand(m_row)) {
            const wxRect button(x, cell.y + (cell.height - kIndent) / 2, kIndent, kIndent);
            wxRendererNative::Get().DrawTreeItemButton(
                GetView(), *dc, button, Rows().IsExpanded(m_row) ? int(wxCONTROL_EXPANDED) : 0);
        }
        const int left = cell.x + TextLeft(m_row);
        RenderText(Rows().Text(m_row, CObjectRows::NAME), 0,
                   wxRect(left, cell.y, cell.x + cell.width - left, cell.height), dc, state);
        return true;
    }
    bool ActivateCell(const wxRect&, wxDataViewModel* model, const wxDataViewItem& item,
                      unsigned int, const wxMouseEvent* mouse) override {
        if (!mouse || !model || !item.IsOk())
            return false;
        const long row =
            static_cast<long>(static_cast<wxDataViewVirtualListModel*>(model)->GetRow(item));
        if (!Valid(row) || !Rows().CanExpand(row))
            return false;
        // The mouse's position is within the cell.
        const int left = Rows().Depth(row) * kIndent;
        if (mouse->GetX() < left || mouse->GetX() >= left + kIndent)
            return false;
        m_list.ToggleRow(static_cast<int>(row));
        return true;
    }

private:
    const CObjectRows& Rows() const { return m_list.GetRows(); }
    bool Valid(long row) const { return row >= 0 && static_cast<std::size_t>(row) < Rows().Count(); }
    // Where the name starts within the cell.
    int TextLeft(long row) const { return (Rows().Depth(row) + 1) * kIndent + kGap; }

    CTLBOInst& m_list;
    long m_row = -1;
};

// The row that a key moving the current row goes to, in a list of `count` rows (at least one)
// whose current row is `row` (-1 for none) and that shows `page` rows at once; -1 for another
// key. A page key moves by the rows a page shows less one, so that the row at one edge of the
// page comes to the other; no key goes past the first or the last row. Without a current row
// End goes to the last row and every other key to the first.
int RowAfterKey(int key, int row, int count, int page) {
    const int last = count - 1;
    const int pageStep = std::max(1, page - 1);
    int step = 0;
    switch (key) {
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return 0;
    case WXK_END:
    case WXK_NUMPAD_END:
        return last;
    case WXK_UP:
    case WXK_NUMPAD_UP:
        step = -1;
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        step = 1;
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        step = -pageStep;
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        step = pageStep;
        break;
    default:
        return -1;
    }
    return row < 0 ? 0 : std::clamp(row + step, 0, last);
}

bool IsEditingKey(int key) {
    return key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_F2;
}

}  // namespace

CTLBOInst::CTLBOInst(wxWindow* parent, wxWindowID id)
    : wxDataViewCtrl(parent, id, wxDefaultPosition, wxSize(420, 260),
                     wxDV_ROW_LINES | wxDV_VERT_RULES) {
    m_model = new CInstanceRowsModel(m_rows);
    AssociateModel(m_model);
    m_model->DecRef();
    SetRowHeight(20);
    Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &CTLBOInst::OnContextMenu, this);
    Bind(wxEVT_KEY_DOWN, &CTLBOInst::OnKey, this);
    Bind(wxEVT_CHAR, &CTLBOInst::OnKey, this);
}

CTLBOInst::~CTLBOInst() {
    // The control lets go of the rows before they are freed.
    AssociateModel(nullptr);
}

void CTLBOInst::Fill(BusinessObject* object) {
    m_object = object;
    m_rows.ShowObject(object);
    ShowNewRows({{"Name", 150}, {"Type", 90}, {"Value", 150}});
}

void CTLBOInst::Refill() { Fill(m_object); }

void CTLBOInst::ShowRows(std::vector<SCompareRow> rows, const wxString& firstHeading,
                         const wxString& secondHeading) {
    m_object = nullptr;
    m_rows.ShowComparison(std::move(rows));
    ShowNewRows({{"Name", 90}, {"Type", 90}, {firstHeading, 90}, {secondHeading, 90}});
}

void CTLBOInst::ShowNewRows(const std::vector<std::pair<wxString, int>>& headings) {
    ClearColumns();
    m_model->Reset(static_cast<unsigned>(m_rows.Count()));
    AppendColumn(new wxDataViewColumn(headings[0].first, new CInstanceNameRenderer(*this), 0,
                                      headings[0].second, wxALIGN_LEFT,
                                      wxDATAVIEW_COL_RESIZABLE));
    for (unsigned col = 1; col < headings.size(); ++col)
        AppendTextColumn(headings[col].first, col,
                         col == CObjectRows::FIRST && m_object ? wxDATAVIEW_CELL_EDITABLE
                                                                : wxDATAVIEW_CELL_INERT,
                         headings[col].second);
}

int CTLBOInst::GetRowCount() const { return static_cast<int>(m_rows.Count()); }

wxString CTLBOInst::GetRowText(int row, int column) const {
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= CObjectRows::COLUMNS)
        return {};
    return m_rows.Text(static_cast<std::size_t>(row), column);
}

void CTLBOInst::ToggleRow(int row) {
    if (row < 0 || row >= GetRowCount() || !m_rows.CanExpand(static_cast<std::size_t>(row)))
        return;
    const unsigned first = static_cast<unsigned>(row) + 1;
    if (m_rows.IsExpanded(static_cast<std::size_t>(row))) {
        const std::size_t gone = m_rows.Collapse(static_cast<std::size_t>(row));
        wxArrayInt rows;
        rows.reserve(gone);
        for (std::size_t i = 0; i < gone; ++i)
            rows.Add(static_cast<int>(first + i));
        m_model->RowsDeleted(rows);
    } else {
        const std::size_t added = m_rows.Expand(static_cast<std::size_t>(row));
        for (std::size_t i = 0; i < added; ++i)
            m_model->RowInserted(static_cast<unsigned>(first + i));
    }
    m_model->RowChanged(static_cast<unsigned>(row));  // its expander
    MakeCurrent(row);
}

void CTLBOInst::MakeCurrent(int row) {
    const wxDataViewItem item = m_model->GetItem(static_cast<unsigned>(row));
    UnselectAll();
    Select(item);
    SetCurrentItem(item);
    EnsureVisible(item);
}

bool CTLBOInst::SetRowValue(int row, const wxString& value) {
    if (row < 0 || row >= GetRowCount() || !m_rows.IsValueRow(static_cast<std::size_t>(row)))
        return false;
    return m_model->ChangeValue(value, m_model->GetItem(static_cast<unsigned>(row)),
                                CObjectRows::FIRST);
}

void CTLBOInst::EditRowValue(int row) {
    if (row < 0 || row >= GetRowCount())
        return;
    const wxDataViewItem item = m_model->GetItem(static_cast<unsigned>(row));
    EnsureVisible(item);
    EditItem(item, GetColumn(CObjectRows::FIRST));
}

int CTLBOInst::RowsWholeInSight() const {
    const wxDataViewItem top = GetTopItem();
    if (!top.IsOk())
        return 0;
    const int bottom = GetClientSize().y;
    int whole = 0;
    for (std::size_t row = m_model->GetRow(top); row < m_rows.Count(); ++row) {
        const wxDataViewItem item = m_model->GetItem(static_cast<unsigned>(row));
        const wxRect rect = GetItemRect(item);
        if (rect.IsEmpty() || rect.GetBottom() >= bottom)
            break;
        // The top row may lie partly under the column headings, where a hit test finds no row.
        wxDataViewItem hit;
        wxDataViewColumn* column = nullptr;
        HitTest(rect.GetTopLeft(), hit, column);
        if (hit == item)
            ++whole;
    }
    return whole;
}

void CTLBOInst::OnKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const wxDataViewItem current = GetCurrentItem();
    const std::size_t row = current.IsOk() ? m_model->GetRow(current) : CObjectRows::npos;
    const bool hasRow = row < m_rows.Count();
    // The keys that move the current row are the control's own: the toolkit would move from
    // where its own last move left it, not from a row made current here.
    if (!event.HasAnyModifiers() && m_rows.Count() > 0) {
        const int target = RowAfterKey(key, hasRow ? static_cast<int>(row) : -1, GetRowCount(),
                                       RowsWholeInSight());
        if (target >= 0) {
            MakeCurrent(target);
            return;
        }
    }
    if (!hasRow) {
        event.Skip();
        return;
    }
    if (IsEditingKey(key) && m_object && !event.HasAnyModifiers()) {
        if (m_rows.IsValueRow(row))
            EditRowValue(static_cast<int>(row));
        return;
    }
    switch (key) {
    case WXK_RIGHT:
    case WXK_NUMPAD_ADD:
    case '+':
        if (m_rows.CanExpand(row) && !m_rows.IsExpanded(row))
            ToggleRow(static_cast<int>(row));
        return;
    case WXK_LEFT:
    case WXK_NUMPAD_SUBTRACT:
    case '-':
        if (m_rows.IsExpanded(row)) {
            ToggleRow(static_cast<int>(row));
        } else if (key == WXK_LEFT) {
            const std::size_t parent = m_rows.ParentRow(row);
            if (parent != CObjectRows::npos)
                MakeCurrent(static_cast<int>(parent));
        }
        return;
    default:
        event.Skip();
    }
}

void CTLBOInst::OnContextMenu(wxDataViewEvent&) {
    if (!m_object)
        return;
    const int command = CMenuTable::PopupCommand(
        *this, {{ID_PROBELET_DEFAULT_VALUES, "Set &Default Values"},
                {ID_PROBELET_CLEAR_VALUES, "&Clear Values", m_clearAllowed}});
    if (command) {
        wxCommandEvent event(wxEVT_MENU, command);
        event.SetEventObject(this);
        GetParent()->GetEventHandler()->ProcessEvent(event);
    }
}
