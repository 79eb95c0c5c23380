/*
 * Keeps the specifications in a map sorted by name and then by version, so that the newest version
 * of a name is the last entry of that name's run. The map owns them through shared handles; the
 * lookups hand out plain pointers, and share turns such a pointer back into a handle. Each access
 * to the map holds the one mutex, which is not recursive, so no member may call another locking
 * one while it holds the lock.
 */
#include "busobjspecdirectory.h"

BusObjSpecDirectory& BusObjSpecDirectory::getTheBusObjSpecDirectory() {
    static BusObjSpecDirectory directory;
    return directory;
}

bool BusObjSpecDirectory::KeyLess::operator()(const Key& a, const Key& b) const {
    const int c = a.first.compare(b.first);
    if (c != 0)
        return c < 0;
    return a.second < b.second;
}

BusObjSpec* BusObjSpecDirectory::find(const wxString& name) const {
    std::lock_guard lock(m_mutex);
    const int latest = QvVersion::getLATEST();
    // The key with all parts latest sorts after the other versions of the name, so the entry
    // before the bound is the newest: with 1.0.0 and 2.1.0 stored, 2.1.0. For an unknown name the
    // step back lands on another name, which the last line turns into null.
    auto it = m_specs.upper_bound(Key(name, QvVersion(latest, latest, latest)));
    if (it == m_specs.begin())
        return nullptr;
    --it;
    return it->first.first == name ? it->second.get() : nullptr;
}

BusObjSpec* BusObjSpecDirectory::find(const wxString& name, const QvVersion& version) const {
    std::lock_guard lock(m_mutex);
    auto it = m_specs.find(Key(name, version));
    return it == m_specs.end() ? nullptr : it->second.get();
}

bool BusObjSpecDirectory::insert(BusObjSpec* spec) {
    if (!spec || spec->getName().empty())
        return false;
    std::lock_guard lock(m_mutex);
    Key key(spec->getName(), spec->getMyVer());
    if (m_specs.count(key))
        return false;
    m_specs.emplace(std::move(key), std::shared_ptr<BusObjSpec>(spec));
    return true;
}

BusObjSpec* BusObjSpecDirectory::insert(std::unique_ptr<BusObjSpec> spec) {
    if (!spec || spec->getName().empty())
        return nullptr;
    std::lock_guard lock(m_mutex);
    Key key(spec->getName(), spec->getMyVer());
    auto it = m_specs.find(key);
    if (it != m_specs.end())
        return it->second.get();
    // Taken before the move below empties `spec`.
    BusObjSpec* raw = spec.get();
    m_specs.emplace(std::move(key), std::shared_ptr<BusObjSpec>(std::move(spec)));
    return raw;
}

BusObjSpec* BusObjSpecDirectory::update(BusObjSpec* spec) {
    // Owning the pointer from the start deletes it on the early return for an unnamed
    // specification.
    std::unique_ptr<BusObjSpec> owned(spec);
    if (!owned || owned->getName().empty())
        return nullptr;
    std::lock_guard lock(m_mutex);
    Key key(owned->getName(), owned->getMyVer());
    m_specs[std::move(key)] = std::shared_ptr<BusObjSpec>(std::move(owned));
    return spec;
}

std::vector<wxString> BusObjSpecDirectory::getNames() const {
    std::lock_guard lock(m_mutex);
    std::vector<wxString> names;
    // Versions of one name are neighbours in the map, so comparing with the last name collected is
    // enough to list each name once.
    for (const auto& [key, spec] : m_specs)
        if (names.empty() || names.back() != key.first)
            names.push_back(key.first);
    return names;
}

std::shared_ptr<BusObjSpec> BusObjSpecDirectory::share(const BusObjSpec* spec) const {
    if (!spec)
        return nullptr;
    std::lock_guard lock(m_mutex);
    auto it = m_specs.find(Key(spec->getName(), spec->getMyVer()));
    if (it != m_specs.end() && it->second.get() == spec)
        return it->second;
    // The key is a copy of name and version made at insertion. A specification renamed since then
    // through its pointer is missed by the search above, but is still found here by its address.
    for (const auto& [key, held] : m_specs)
        if (held.get() == spec)
            return held;
    return nullptr;
}
