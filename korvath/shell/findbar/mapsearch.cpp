/*
 * Walks the business objects and rules of a map, gathers the matching attribute paths and sorts
 * them once at the end. Attribute paths are built on the fly from each object's variable name and
 * the names the caller's function gives for its type, while the rule side is read straight from
 * the rules. The map is only read, and nothing is kept between calls.
 */
#include "mapsearch.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "busobjs.h"
#include "operations.h"

namespace {

// The hits in the order of their paths, case-blind (then by case, so that the order is total).
std::vector<SFindHit> Sorted(std::vector<SFindHit> hits) {
    std::sort(hits.begin(), hits.end(), [](const SFindHit& a, const SFindHit& b) {
        const int blind = a.m_strPath.CmpNoCase(b.m_strPath);
        return blind != 0 ? blind < 0 : a.m_strPath.Cmp(b.m_strPath) < 0;
    });
    return hits;
}

// Calls `visit` with the path of every top-level attribute of every business object whose type
// the server knows, in the map's order.
template <class Visit>
void ForEachAttributePath(const CBusObjs& busObjs, const CMapSearch::AttrNames& attrNames,
                          Visit&& visit) {
    if (!attrNames)
        return;
    wxArrayString names;
    for (const auto& obj : busObjs) {
        // Cleared for each object because the caller's function may append: the second object
        // would otherwise get the first one's names too.
        names.clear();
        if (!attrNames(obj->m_strBOType, names))
            continue;
        for (const wxString& name : names)
            visit(obj->m_strVarName + "." + name);
    }
}

}  // namespace

std::vector<SFindHit> CMapSearch::FindText(const CBusObjs& busObjs, const COperations& rules,
                                           const wxString& text, bool inAttributes, bool inCode,
                                           bool caseSensitive, const AttrNames& attrNames) {
    std::vector<SFindHit> hits;
    // An empty text is found in every string, so going on would list every path in scope.
    if (text.empty())
        return hits;
    const wxString wanted = caseSensitive ? text : text.Lower();
    auto contains = [&](const wxString& where) {
        return (caseSensitive ? where : where.Lower()).Find(wanted) != wxNOT_FOUND;
    };
    // Rows by their path, case-blind.
    std::unordered_map<wxString, size_t> rows;
    auto row = [&](const wxString& path) -> SFindHit& {
        // The stored index is the place a new row is about to take; emplace leaves an existing
        // entry alone. If ObjA.Name is row 0, a rule filling it gets 0 back and only adds its
        // mark. The returned reference holds only until the next push_back, so callers use it at
        // once.
        auto [it, added] = rows.emplace(path.Lower(), hits.size());
        if (added)
            hits.push_back(SFindHit{path});
        return hits[it->second];
    };
    if (inAttributes)
        ForEachAttributePath(busObjs, attrNames, [&](const wxString& path) {
            if (contains(path))
                row(path).m_bName = true;
        });
    if (inCode)
        for (const auto& rule : rules)
            if (contains(rule->m_strCode))
                row(rule->m_dest.m_strPath).m_bCode = true;
    return Sorted(std::move(hits));
}

std::vector<SFindHit> CMapSearch::FindUnlinked(const CBusObjs& busObjs, const COperations& rules,
                                               const AttrNames& attrNames) {
    std::unordered_set<wxString> used;
    auto use = [&used](const wxString& path) {
        wxString plain = path;
        plain.Replace("[0]", wxString());
        used.insert(plain);
    };
    for (const auto& rule : rules) {
        use(rule->m_dest.m_strPath);
        for (const COperationBase::BOAttrPath& source : rule->m_sources)
            use(source.m_strPath);
    }
    std::vector<SFindHit> hits;
    ForEachAttributePath(busObjs, attrNames, [&](const wxString& path) {
        if (!used.count(path))
            hits.push_back(SFindHit{path});
    });
    return Sorted(std::move(hits));
}
