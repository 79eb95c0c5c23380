/*
 * Keeps a map's rules as an owning list of polymorphic objects and derives names from attribute
 * paths and free execution orders. Copying a list goes through each rule's virtual Clone, so the
 * fields of its kind travel with it. Removal and sorting rearrange the one vector that positions
 * and Slot references point into, so both must be taken afresh after such a call.
 */
#include "operations.h"

#include <algorithm>
#include <cassert>

wxString COperationBase::BOAttrPath::GetBOVarName() const {
    return m_strPath.BeforeFirst('.');
}

wxString COperationBase::BOAttrPath::GetAttrName() const {
    if (m_strPath.Find('.') == wxNOT_FOUND)
        return wxString();
    // "Order.Lines[2]" gives "Lines[2]" here and "Lines" after the cut.
    wxString name = m_strPath.AfterLast('.');
    // A trailing index part belongs to the cardinality, not to the name.
    int bracket = name.Find('[');
    if (bracket != wxNOT_FOUND)
        name.Truncate(bracket);
    return name;
}

void COperationBase::BOAttrPath::Empty() {
    *this = BOAttrPath();
}

// Each kind overrides this with its own type; an inherited version would copy only the base part
// and lose fields such as delimiters.
std::unique_ptr<COperationBase> COperationBase::Clone() const {
    return std::make_unique<COperationBase>(*this);
}
std::unique_ptr<COperationBase> COperationCopy::Clone() const {
    return std::make_unique<COperationCopy>(*this);
}
std::unique_ptr<COperationBase> COperationCustom::Clone() const {
    return std::make_unique<COperationCustom>(*this);
}
std::unique_ptr<COperationBase> COperationJoin::Clone() const {
    return std::make_unique<COperationJoin>(*this);
}
std::unique_ptr<COperationBase> COperationSplit::Clone() const {
    return std::make_unique<COperationSplit>(*this);
}
std::unique_ptr<COperationBase> COperationSubMap::Clone() const {
    return std::make_unique<COperationSubMap>(*this);
}
std::unique_ptr<COperationBase> COperationSetValue::Clone() const {
    return std::make_unique<COperationSetValue>(*this);
}

COperations::COperations(const COperations& other) {
    *this = other;
}

COperations& COperations::operator=(const COperations& other) {
    if (this == &other)
        return *this;
    // The clones are built aside, so an exception while copying leaves the present rules
    // untouched.
    std::vector<std::unique_ptr<COperationBase>> copy;
    copy.reserve(other.m_items.size());
    for (const auto& op : other.m_items)
        copy.push_back(op->Clone());
    m_items = std::move(copy);
    return *this;
}

COperationBase* COperations::GetAt(int i) const {
    if (i < 0 || i >= GetCount())
        return nullptr;
    return m_items[i].get();
}

int COperations::Add(std::unique_ptr<COperationBase> op) {
    if (!op)
        return -1;
    m_items.push_back(std::move(op));
    return GetCount() - 1;
}

void COperations::RemoveAt(int i) {
    // Dropping the returned pointer deletes the rule.
    Detach(i);
}

std::unique_ptr<COperationBase> COperations::Detach(int i) {
    if (i < 0 || i >= GetCount())
        return nullptr;
    // Ownership moves out before the erase, which would otherwise destroy the rule; later rules
    // then move down one position.
    std::unique_ptr<COperationBase> op = std::move(m_items[i]);
    m_items.erase(m_items.begin() + i);
    return op;
}

std::unique_ptr<COperationBase>& COperations::Slot(int i) {
    assert(i >= 0 && i < GetCount());
    return m_items[static_cast<size_t>(i)];
}

void COperations::SortByExecOrder() {
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto& a, const auto& b) { return a->m_nExecOrder < b->m_nExecOrder; });
}

std::vector<int> COperations::ExecOrders() const {
    std::vector<int> orders;
    orders.reserve(m_items.size());
    for (const auto& rule : m_items)
        orders.push_back(rule->m_nExecOrder);
    return orders;
}

int NextExecOrder(std::vector<int> orders) {
    const int highest = orders.empty() ? 0 : *std::max_element(orders.begin(), orders.end());
    if (highest < kMaxExecOrder)
        return highest + 1;
    // The highest order leaves no room above it, so a gap is sought. Sorted orders 0, 1, 2, 2, 4,
    // INT_MAX take free from 1 to 3: 0 and the second 2 are passed over, and 4 ends the search
    // with 3. Sorting touches only the by-value copy.
    std::sort(orders.begin(), orders.end());
    int free = 1;
    for (int order : orders) {
        if (order > free)
            break;
        if (order == free)
            ++free;
    }
    return free;
}

void COperations::StableSort(
    const std::function<bool(const COperationBase&, const COperationBase&)>& less) {
    std::stable_sort(m_items.begin(), m_items.end(),
                     [&](const auto& a, const auto& b) { return less(*a, *b); });
}

void COperations::SortByDisplayOrder() {
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
        return a->m_nDisplayOrder < b->m_nDisplayOrder;
    });
}
