#include "reltreemodel.h"

#include <algorithm>

#include "treeimages.h"

void CRelTreeModel::Reset(std::vector<std::unique_ptr<CRelInstItem>> roots) {
    m_roots = std::move(roots);
    Cleared();
}

void CRelTreeModel::Clear() {
    m_roots.clear();
    Cleared();
}

CRelInstItem* CRelTreeModel::Append(CRelInstItem* parent, std::unique_ptr<CRelInstItem> record,
                                    bool notify) {
    record->parent = parent;
    CRelInstItem* added = record.get();
    (parent ? parent->children : m_roots).push_back(std::move(record));
    if (notify)
        ItemAdded(ItemFor(parent), ItemFor(added));
    return added;
}

void CRelTreeModel::Remove(CRelInstItem* record) {
    auto& siblings = record->parent ? record->parent->children : m_roots;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [record](const auto& r) { return r.get() == record; });
    if (it == siblings.end())
        return;
    std::unique_ptr<CRelInstItem> gone = std::move(*it);
    siblings.erase(it);
    ItemDeleted(ItemFor(gone->parent), ItemFor(gone.get()));
}

void CRelTreeModel::SetText(CRelInstItem* record, int column, const wxString& text) {
    record->text[column] = text;
    ValueChanged(ItemFor(record), column);
}

void CRelTreeModel::Fill(CRelInstItem* instanceNode, bool notify) {
    if (!instanceNode || instanceNode->kind != CRelInstItem::INSTANCE || instanceNode->filled)
        return;
    instanceNode->filled = true;
    if (filler)
        filler(*instanceNode);
    if (!notify)
        return;
    const wxDataViewItem parent = ItemFor(instanceNode);
    ItemDeleted(parent, StandInOf(instanceNode));
    wxDataViewItemArray added;
    for (const auto& child : instanceNode->children)
        added.Add(ItemFor(child.get()));
    ItemsAdded(parent, added);
}

void CRelTreeModel::GetValue(wxVariant& value, const wxDataViewItem& item, unsigned int col) const {
    const CRelInstItem* record = ItemOf(item);  // null for a stand-in row
    if (col == COL_NAME) {
        value << (record ? wxDataViewIconText(record->text[col], TreeImage(record->Image()))
                         : wxDataViewIconText());
        return;
    }
    value = record && col < COL_COUNT ? record->text[col] : wxString();
}

bool CRelTreeModel::SetValue(const wxVariant& value, const wxDataViewItem& item, unsigned int col) {
    CRelInstItem* record = ItemOf(item);
    if (!record || col != COL_VALUE || !onEdit)
        return false;
    const wxString text = value.GetString();
    if (!onEdit(*record, text))
        return false;
    record->text[COL_VALUE] = text;
    return true;
}

wxDataViewItem CRelTreeModel::GetParent(const wxDataViewItem& item) const {
    if (IsStandIn(item))
        return ItemFor(OwnerOfStandIn(item));
    const CRelInstItem* record = ItemOf(item);
    return record ? ItemFor(record->parent) : wxDataViewItem();
}

bool CRelTreeModel::IsContainer(const wxDataViewItem& item) const {
    if (IsStandIn(item))
        return false;
    const CRelInstItem* record = ItemOf(item);
    if (!record)
        return true;
    switch (record->kind) {
    case CRelInstItem::INSTANCE:
    case CRelInstItem::ROLE: return true;
    case CRelInstItem::PARTICIPANT: return !record->children.empty();
    default: return false;
    }
}

unsigned int CRelTreeModel::GetChildren(const wxDataViewItem& item,
                                        wxDataViewItemArray& children) const {
    const CRelInstItem* record = ItemOf(item);
    if (IsStandIn(item))
        return 0;
    if (record && record->kind == CRelInstItem::INSTANCE && !record->filled) {
        children.Add(StandInOf(record));
        return 1;
    }
    const auto& list = record ? record->children : m_roots;
    children.reserve(list.size());
    for (const auto& child : list)
        children.Add(ItemFor(child.get()));
    return static_cast<unsigned int>(list.size());
}
