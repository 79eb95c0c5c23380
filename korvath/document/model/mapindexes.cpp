/*
 * Answers lookups by name or path from maps of plain pointers into the two lists, which keep the
 * ownership. Registering enters one pointer under the key the object has at that moment, and the
 * rebuilds enter them all afresh. Breakpoints hold rule pointers of their own, so they have to
 * change along with the rule index. The next execution order is worked out from the rules' orders
 * and cached between calls.
 */
#include "mapindexes.h"

#include <algorithm>

CMapIndexes::CMapIndexes(const CBusObjs& busObjs, COperations& rules)
    : m_busObjs(busObjs), m_rules(rules) {}

void CMapIndexes::Clear() {
    m_busObjIndex.clear();
    m_operationIndex.clear();
    m_breakpoints.clear();
    m_nNextExecOrder = 1;
}

void CMapIndexes::Rebuild() {
    RebuildBusObjIndex();
    RebuildOperationIndex();
    ComputeNextExecOrder();
}

// --- business objects

CBusObjBase* CMapIndexes::FindBusObj(const wxString& name) const {
    auto it = m_busObjIndex.find(name);
    return it == m_busObjIndex.end() ? nullptr : it->second;
}

bool CMapIndexes::IsBusObjNameUsed(const wxString& name) const {
    return m_busObjIndex.count(name) != 0;
}

void CMapIndexes::RegisterBusObj(CBusObjBase* obj) {
    // The key is a copy of the name, so an object renamed later stays under the old one until that
    // is unregistered.
    if (obj)
        m_busObjIndex[obj->m_strVarName] = obj;
}

bool CMapIndexes::UnregisterBusObj(const wxString& name) {
    return m_busObjIndex.erase(name) != 0;
}

void CMapIndexes::RebuildBusObjIndex() {
    m_busObjIndex.clear();
    for (const auto& obj : m_busObjs)
        RegisterBusObj(obj.get());
}

// --- rules

COperationBase* CMapIndexes::FindOperation(const wxString& path) const {
    auto it = m_operationIndex.find(path);
    return it == m_operationIndex.end() ? nullptr : it->second;
}

bool CMapIndexes::HasOperation(const wxString& path) const {
    return m_operationIndex.count(path) != 0;
}

COperationBase* CMapIndexes::FindOperationByNumber(int number) const {
    // A scan of the list, since the number is not the key of an index.
    for (const auto& rule : m_rules)
        if (rule->m_nCodeNumber == number)
            return rule.get();
    return nullptr;
}

void CMapIndexes::RegisterOperation(COperationBase* rule) {
    if (rule && !rule->m_dest.m_strPath.empty())
        m_operationIndex[rule->m_dest.m_strPath] = rule;
}

bool CMapIndexes::UnregisterOperation(const wxString& path) {
    // The breakpoint points to the same rule and must not outlast the rule's entry.
    m_breakpoints.erase(path);
    return m_operationIndex.erase(path) != 0;
}

void CMapIndexes::RebuildOperationIndex() {
    m_operationIndex.clear();
    for (const auto& rule : m_rules)
        RegisterOperation(rule.get());
    // A rule replaced by another with the same path keeps its breakpoint, which is pointed at the
    // new one. `erase` gives the next iterator, so only the other branch steps on.
    for (auto it = m_breakpoints.begin(); it != m_breakpoints.end();) {
        auto rule = m_operationIndex.find(it->first);
        if (rule == m_operationIndex.end()) {
            it = m_breakpoints.erase(it);
        } else {
            it->second = rule->second;
            ++it;
        }
    }
}

// --- breakpoints

bool CMapIndexes::AddBreakpoint(const wxString& path) {
    COperationBase* rule = FindOperation(path);
    if (!rule)
        return false;
    m_breakpoints[path] = rule;
    return true;
}

bool CMapIndexes::RemoveBreakpoint(const wxString& path) {
    return m_breakpoints.erase(path) != 0;
}

bool CMapIndexes::HasBreakpoint(const wxString& path) const {
    return m_breakpoints.count(path) != 0;
}

void CMapIndexes::GetBreakpointPaths(wxArrayString& paths) const {
    paths.clear();
    for (const auto& entry : m_breakpoints)
        paths.push_back(entry.first);
}

// --- execution order

int CMapIndexes::ComputeNextExecOrder() {
    // This can move rules within the list, so positions taken before the call may no longer fit.
    m_rules.SortByExecOrder();
    m_nNextExecOrder = NextExecOrder(m_rules.ExecOrders());
    return m_nNextExecOrder;
}

// With orders 1, 2, 3 the next is 4: passing 3 changes nothing, passing 7 makes it 8.
void CMapIndexes::PassExecOrder(int order) {
    if (order < m_nNextExecOrder)
        return;
    std::vector<int> orders = m_rules.ExecOrders();
    orders.push_back(order);
    m_nNextExecOrder = NextExecOrder(std::move(orders));
}

bool CMapIndexes::AgreeWithLists() const {
    // Two objects with one name share an entry, so the sizes differ. Equal sizes together with the
    // lookups below also rule out leftover entries.
    if (m_busObjIndex.size() != static_cast<size_t>(m_busObjs.GetCount()))
        return false;
    for (const auto& obj : m_busObjs)
        if (FindBusObj(obj->m_strVarName) != obj.get())
            return false;
    size_t keyed = 0;
    for (const auto& rule : m_rules) {
        if (rule->m_dest.m_strPath.empty())
            continue;
        ++keyed;
        if (FindOperation(rule->m_dest.m_strPath) != rule.get())
            return false;
    }
    if (m_operationIndex.size() != keyed)
        return false;
    for (const auto& [path, rule] : m_breakpoints)
        if (FindOperation(path) != rule)
            return false;
    return m_nNextExecOrder == NextExecOrder(m_rules.ExecOrders());
}
