#pragma once
// CTmpAttrEdit: what editing the attributes of a temporary business object works on without a
// window. The editor shows one row per attribute (its stored position, name and type); these
// functions load the rows from an object, check a row's name, complete a typed type, write the rows
// back, and tell which rules a finished edit touches. Plain functions over values; any thread.

#include <functional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class CBusObjTmp;

// One attribute row of the editor: the stored position it was loaded from (-1 for a row added
// during the editing), its name and its type.
struct CTmpAttrRow {
    int m_nPos = -1;
    wxString m_strName;
    wxString m_strType;
    bool operator==(const CTmpAttrRow&) const = default;
};

// What a finished edit does to the rules that use an attribute's path.
struct CTmpAttrEffect {
    enum Action { RETYPE, DELETE_RULES };
    Action m_action;
    wxString m_strPath;  // the object's instance name, ".", the attribute's stored name
    bool operator==(const CTmpAttrEffect&) const = default;
};

class CTmpAttrEdit {
public:
    // The longest attribute name accepted.
    static constexpr size_t MaxNameLength = 64;

    // The types an attribute may be given: float, int, String.
    static const wxArrayString& TypeChoices();
    // The choice that `typed` begins, compared case-blind ("str" gives "String"); `typed` itself
    // when it begins none or is empty.
    static wxString CompleteType(const wxString& typed);
    // True for one of the type choices, exact text.
    static bool IsKnownType(const wxString& type);

    // True when `name` may name an attribute: an ASCII letter or "_" first, then ASCII letters,
    // digits and "_", at most MaxNameLength characters. Otherwise `why` says what is wrong.
    static bool ValidateName(const wxString& name, wxString& why);
    // The row other than `row` whose name equals `name`, compared case-blind; -1 for none.
    static int FindDuplicate(const std::vector<CTmpAttrRow>& rows, int row, const wxString& name);

    // The object's attributes as rows, ordered by their stored positions; none for null.
    static std::vector<CTmpAttrRow> Rows(const CBusObjTmp* tmp);
    // Replaces the object's attributes with the rows, in row order: the position is the row's
    // place (from 0), the name and type as the row holds them.
    static void Write(const std::vector<CTmpAttrRow>& rows, CBusObjTmp& tmp);

    // The rules an edit touches. For each attribute `before` stored whose path `isUsed` (some rule
    // reads or fills it): its row (the one loaded from its position) keeps the name, case-blind,
    // but has another type: RETYPE; its name changed, or its row is gone: DELETE_RULES. In the
    // order of `before`'s attributes.
    static std::vector<CTmpAttrEffect> Effects(const CBusObjTmp& before,
                                               const std::vector<CTmpAttrRow>& rows,
                                               const std::function<bool(const wxString&)>& isUsed);
};
