#include "tlboinst.h"

#include "bodkit.h"
#include "kitbagwindows.h"
#include "probeletcmds.h"

// The rows of the control as a tree over one flat vector in display order; an item is its row's
// index + 1. A row of a simple attribute names its object and attribute, so that the value column
// edits the object itself.
class CInstanceRows : public wxDataViewModel {
public:
    struct Row {
        wxString m_texts[4];
        int m_parent = -1;
        std::vector<unsigned> m_children;
        BusinessObject* m_owner = nullptr;  // the object of an editable simple attribute
        int m_attr = -1;
    };

    std::vector<Row> m_rows;
    std::vector<unsigned> m_top;
    unsigned m_columns = 3;

    static wxDataViewItem Item(size_t row) { return wxDataViewItem(reinterpret_cast<void*>(row + 1)); }
    static size_t Index(const wxDataViewItem& item) {
        return reinterpret_cast<size_t>(item.GetID()) - 1;
    }

    int Add(int parent, const wxString& name, const wxString& type, const wxString& first,
            const wxString& second = wxString()) {
        Row row;
        row.m_texts[0] = name;
        row.m_texts[1] = type;
        row.m_texts[2] = first;
        row.m_texts[3] = second;
        row.m_parent = parent;
        m_rows.push_back(std::move(row));
        const unsigned index = static_cast<unsigned>(m_rows.size() - 1);
        (parent < 0 ? m_top : m_rows[parent].m_children).push_back(index);
        return static_cast<int>(index);
    }

    void Reset() {
        m_rows.clear();
        m_top.clear();
    }

    // The rows of an object's attributes, walked with a stack of its own in display order.
    void AddObject(BusinessObject* object) {
        struct Level {
            BusinessObject* object;
            int parent;
            int next;
        };
        std::vector<Level> stack{{object, -1, 0}};
        while (!stack.empty()) {
            Level& level = stack.back();
            BusinessObject* o = level.object;
            if (level.next >= o->getAttrCount()) {
                stack.pop_back();
                continue;
            }
            const int i = level.next++;
            const int parent = level.parent;
            const BOAttrType* desc = o->getAttrDesc(i);
            const BOAttrValue v = o->getAttrValue(i);
            if (!desc->isObjectType()) {
                const int row = Add(parent, desc->getName(), desc->getTypeName(), v.getText());
                m_rows[row].m_owner = o;
                m_rows[row].m_attr = i;
            } else if (desc->isMultipleCard()) {
                const int row = Add(parent, desc->getName(), desc->getTypeName(), wxString());
                // Entries are pushed last first, so that the first is shown first.
                const BusObjContainer* c = v.getContainer();
                std::vector<Level> entries;
                for (int j = 0; c && j < c->getObjectCount(); ++j) {
                    const int entry = Add(row, wxString::Format("[%d]", j), wxString(), wxString());
                    if (BusinessObject* child = c->getObject(j))
                        entries.push_back({child, entry, 0});
                }
                stack.insert(stack.end(), entries.rbegin(), entries.rend());
            } else {
                const int row = Add(parent, desc->getName(), desc->getTypeName(), wxString());
                if (BusinessObject* child = v.getObject())
                    stack.push_back({child, row, 0});
            }
        }
        SortChildren();
    }

    // Rows added while walking depth-first by levels are renumbered into display order.
    void SortChildren() {
        std::vector<Row> ordered;
        ordered.reserve(m_rows.size());
        std::vector<int> newIndex(m_rows.size(), -1);
        std::vector<std::pair<unsigned, int>> stack;  // old index, new parent
        for (auto it = m_top.rbegin(); it != m_top.rend(); ++it)
            stack.push_back({*it, -1});
        std::vector<unsigned> top;
        while (!stack.empty()) {
            const auto [old, parent] = stack.back();
            stack.pop_back();
            Row row = std::move(m_rows[old]);
            const std::vector<unsigned> children = std::move(row.m_children);
            row.m_children.clear();
            row.m_parent = parent;
            ordered.push_back(std::move(row));
            const unsigned index = static_cast<unsigned>(ordered.size() - 1);
            (parent < 0 ? top : ordered[parent].m_children).push_back(index);
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back({*it, static_cast<int>(index)});
        }
        m_rows = std::move(ordered);
        m_top = std::move(top);
    }

    void AddCompareRows(const std::vector<SCompareRow>& rows) {
        for (const SCompareRow& r : rows)
            Add(r.m_parent, r.m_name, r.m_type, r.m_first, r.m_second);
    }

    unsigned GetColumnCount() const override { return m_columns; }
    wxString GetColumnType(unsigned) const override { return "string"; }
    void GetValue(wxVariant& value, const wxDataViewItem& item, unsigned col) const override {
        value = col < 4 ? m_rows[Index(item)].m_texts[col] : wxString();
    }
    bool SetValue(const wxVariant& value, const wxDataViewItem& item, unsigned col) override {
        Row& row = m_rows[Index(item)];
        if (col != 2 || !row.m_owner)
            return false;
        row.m_owner->setAttrValue(row.m_attr, value.GetString());
        row.m_texts[2] = value.GetString();
        return true;
    }
    bool IsEnabled(const wxDataViewItem&, unsigned) const override { return true; }
    wxDataViewItem GetParent(const wxDataViewItem& item) const override {
        const int parent = m_rows[Index(item)].m_parent;
        return parent < 0 ? wxDataViewItem() : Item(parent);
    }
    bool IsContainer(const wxDataViewItem& item) const override {
        return !item.IsOk() || !m_rows[Index(item)].m_children.empty();
    }
    bool HasContainerColumns(const wxDataViewItem&) const override { return true; }
    unsigned GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const override {
        const std::vector<unsigned>& list = item.IsOk() ? m_rows[Index(item)].m_children : m_top;
        children.Alloc(list.size());
        for (unsigned c : list)
            children.Add(Item(c));
        return static_cast<unsigned>(list.size());
    }
};

CTLBOInst::CTLBOInst(wxWindow* parent, wxWindowID id)
    : wxDataViewCtrl(parent, id, wxDefaultPosition, wxSize(420, 260),
                     wxDV_ROW_LINES | wxDV_VERT_RULES),
      m_model(new CInstanceRows) {
    AssociateModel(m_model.get());
    SetRowHeight(20);
    Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &CTLBOInst::OnContextMenu, this);
}

CTLBOInst::~CTLBOInst() = default;

void CTLBOInst::Fill(BusinessObject* object) {
    m_object = object;
    ClearColumns();
    m_model->Reset();
    m_model->m_columns = 3;
    if (object)
        m_model->AddObject(object);
    AppendTextColumn("Name", 0, wxDATAVIEW_CELL_INERT, 150);
    AppendTextColumn("Type", 1, wxDATAVIEW_CELL_INERT, 90);
    AppendTextColumn("Value", 2, wxDATAVIEW_CELL_EDITABLE, 150);
    m_model->Cleared();
    for (unsigned top : m_model->m_top)
        if (!m_model->m_rows[top].m_children.empty())
            Expand(CInstanceRows::Item(top));
}

void CTLBOInst::Refill() { Fill(m_object); }

void CTLBOInst::ShowRows(const std::vector<SCompareRow>& rows, const wxString& firstHeading,
                         const wxString& secondHeading) {
    m_object = nullptr;
    ClearColumns();
    m_model->Reset();
    m_model->m_columns = 4;
    m_model->AddCompareRows(rows);
    AppendTextColumn("Name", 0, wxDATAVIEW_CELL_INERT, 90);
    AppendTextColumn("Type", 1, wxDATAVIEW_CELL_INERT, 90);
    AppendTextColumn(firstHeading, 2, wxDATAVIEW_CELL_INERT, 90);
    AppendTextColumn(secondHeading, 3, wxDATAVIEW_CELL_INERT, 90);
    m_model->Cleared();
    for (size_t r = 0; r < m_model->m_rows.size(); ++r)
        if (!m_model->m_rows[r].m_children.empty())
            Expand(CInstanceRows::Item(r));
}

int CTLBOInst::GetRowCount() const { return static_cast<int>(m_model->m_rows.size()); }

wxString CTLBOInst::GetRowText(int row, int column) const {
    if (row < 0 || row >= GetRowCount() || column < 0 || column > 3)
        return {};
    return m_model->m_rows[row].m_texts[column];
}

bool CTLBOInst::SetRowValue(int row, const wxString& value) {
    if (row < 0 || row >= GetRowCount() || !m_model->m_rows[row].m_owner)
        return false;
    const wxDataViewItem item = CInstanceRows::Item(row);
    if (!m_model->ChangeValue(value, item, 2))
        return false;
    return true;
}

void CTLBOInst::EditRowValue(int row) {
    if (row < 0 || row >= GetRowCount())
        return;
    const wxDataViewItem item = CInstanceRows::Item(row);
    EnsureVisible(item);
    EditItem(item, GetColumn(2));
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
