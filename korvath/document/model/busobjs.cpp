/*
 * Keeps the map's business objects in a list that owns them and copies them by kind through the
 * virtual Clone. Add refuses null and Detach closes the gap it leaves, so the loops here use the
 * entries unchecked.
 */
#include "busobjs.h"

#include <algorithm>

std::unique_ptr<CBusObjBase> CBusObjBase::Clone() const {
    return std::make_unique<CBusObjBase>(*this);
}

std::unique_ptr<CBusObjBase> CBusObjIn::Clone() const {
    return std::make_unique<CBusObjIn>(*this);
}

std::unique_ptr<CBusObjBase> CBusObjOut::Clone() const {
    return std::make_unique<CBusObjOut>(*this);
}

std::unique_ptr<CBusObjBase> CBusObjTmp::Clone() const {
    return std::make_unique<CBusObjTmp>(*this);
}

CBusObjs::CBusObjs(const CBusObjs& other) {
    *this = other;
}

CBusObjs& CBusObjs::operator=(const CBusObjs& other) {
    if (this == &other)
        return *this;
    // Cloning into a separate vector first leaves the present list whole if a copy throws.
    std::vector<std::unique_ptr<CBusObjBase>> copy;
    copy.reserve(other.m_items.size());
    for (const auto& obj : other.m_items)
        copy.push_back(obj->Clone());
    m_items = std::move(copy);
    return *this;
}

CBusObjBase* CBusObjs::GetAt(int i) const {
    if (i < 0 || i >= GetCount())
        return nullptr;
    return m_items[i].get();
}

int CBusObjs::Add(std::unique_ptr<CBusObjBase> obj) {
    if (!obj)
        return -1;
    m_items.push_back(std::move(obj));
    return GetCount() - 1;
}

void CBusObjs::RemoveAt(int i) {
    // The returned owner is dropped at once, which deletes the object.
    Detach(i);
}

std::unique_ptr<CBusObjBase> CBusObjs::Detach(int i) {
    if (i < 0 || i >= GetCount())
        return nullptr;
    // Moved out before the erase, which would otherwise delete the object with its slot.
    std::unique_ptr<CBusObjBase> obj = std::move(m_items[i]);
    m_items.erase(m_items.begin() + i);
    return obj;
}

void CBusObjs::SortByIndex() {
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto& a, const auto& b) { return a->m_nIndex < b->m_nIndex; });
}
