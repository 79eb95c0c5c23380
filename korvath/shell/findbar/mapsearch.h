#pragma once
// CMapSearch: the searches of the find bar over a map's business objects and rules. The text
// search lists the attribute paths whose text contains a search text ("Name" hits) and the
// destination paths of the rules whose code contains it ("Code" hits); the unlinked search lists
// the top-level attributes of the map's business objects that no rule reads or fills. The search
// text is plain text: no character in it has a meaning of its own.
//
// The attributes of a business object come from its type's definition on the server, through the
// caller's function; without one (no connection) the attribute scope and the unlinked search find
// nothing. Results are sorted by path, case-blind. No window; the caller's thread.

#include <functional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class CBusObjs;
class COperations;

// One row of the results: an attribute path and what found it.
struct SFindHit {
    wxString m_strPath;
    bool m_bName = false;  // the path itself contains the search text
    bool m_bCode = false;  // the code of the rule filling that attribute contains it
    bool operator==(const SFindHit&) const = default;
};

class CMapSearch {
public:
    // The top-level attribute names of a business-object type as the server defines them, in
    // definition order; false when the server does not know the type.
    using AttrNames = std::function<bool(const wxString& type, wxArrayString& names)>;

    // The text search. Nothing for an empty text or without a scope; without `caseSensitive`
    // letter case is ignored. A path found by both scopes is one hit with both marks.
    static std::vector<SFindHit> FindText(const CBusObjs& busObjs, const COperations& rules,
                                          const wxString& text, bool inAttributes, bool inCode,
                                          bool caseSensitive, const AttrNames& attrNames);

    // The unlinked search: each path "instance.attribute" of a business object's top-level
    // attributes that no rule uses as a source or destination, a rule's "[0]" index parts not
    // counted (Obj.Items[0].Id uses Obj.Items.Id, not Obj.Items).
    static std::vector<SFindHit> FindUnlinked(const CBusObjs& busObjs, const COperations& rules,
                                              const AttrNames& attrNames);
};
