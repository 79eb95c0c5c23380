#pragma once
// The process-wide directory of business-object specifications: one specification per name and
// version. Safe to use from several threads.

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "busobjspec.h"

class BusObjSpecDirectory {
public:
    // The one directory of the process.
    static BusObjSpecDirectory& getTheBusObjSpecDirectory();

    // The specification of that name with the highest version (a latest version is highest);
    // null when none. The pointer stays valid while the directory or an object of it holds it.
    BusObjSpec* find(const wxString& name) const;
    // The specification of that name and exactly that version; null when none.
    BusObjSpec* find(const wxString& name, const QvVersion& version) const;

    // Takes `spec` when no specification of its name and version is there yet and answers true;
    // otherwise (also for a null or unnamed spec) answers false and the caller keeps `spec`.
    bool insert(BusObjSpec* spec);
    // The same for a unique_ptr: answers the directory's specification of that name and version
    // (the new one, or the one that was there, in which case `spec` is destroyed); null for an
    // unnamed spec.
    BusObjSpec* insert(std::unique_ptr<BusObjSpec> spec);
    // Takes `spec` always and makes it the specification of its name and version, in place of
    // any earlier one. Business objects made with the earlier one keep it alive and unchanged.
    // Answers the specification now in the directory (null, and `spec` deleted, when unnamed).
    BusObjSpec* update(BusObjSpec* spec);

    // Names of all specifications, sorted, each once.
    std::vector<wxString> getNames() const;

    // The shared handle of a specification of this directory (what business objects hold).
    std::shared_ptr<BusObjSpec> share(const BusObjSpec* spec) const;

private:
    BusObjSpecDirectory() = default;
    using Key = std::pair<wxString, QvVersion>;
    struct KeyLess {
        bool operator()(const Key& a, const Key& b) const;
    };
    mutable std::mutex m_mutex;
    std::map<Key, std::shared_ptr<BusObjSpec>, KeyLess> m_specs;
};

// The directory, as a free function.
inline BusObjSpecDirectory& getTheBusObjSpecDirectory() {
    return BusObjSpecDirectory::getTheBusObjSpecDirectory();
}
