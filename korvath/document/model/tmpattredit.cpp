/*
 * Turns the attributes of a temporary business object into editable rows, checks what is typed
 * into them and writes them back. A row keeps the id of its attribute as its position, and Effects
 * relies on that link to tell a changed attribute from a new one. Write numbers the attributes
 * afresh, so Effects has to be given the object as it was before writing. Nothing is remembered
 * between calls except the constant list of types.
 */
#include "tmpattredit.h"

#include <algorithm>

#include "busobjs.h"

namespace {

// Explicit ranges keep accented letters out, whatever the locale.
bool IsAsciiLetter(wxUniChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(wxUniChar c) {
    return c >= '0' && c <= '9';
}

}  // namespace

const wxArrayString& CTmpAttrEdit::TypeChoices() {
    static const wxArrayString choices = [] {
        wxArrayString types;
        for (const char* type : {"float", "int", "String"})
            types.push_back(type);
        return types;
    }();
    return choices;
}

wxString CTmpAttrEdit::CompleteType(const wxString& typed) {
    // Every string starts with an empty one, so without this test an empty entry would become
    // "float", the first choice.
    if (typed.empty())
        return typed;
    const wxString lower = typed.Lower();
    for (const wxString& choice : TypeChoices())
        if (choice.Lower().StartsWith(lower))
            return choice;
    return typed;
}

bool CTmpAttrEdit::IsKnownType(const wxString& type) {
    // The comparison is case-sensitive: "string" is unknown until CompleteType has turned it into
    // "String".
    return TypeChoices().Index(type, true) != wxNOT_FOUND;
}

bool CTmpAttrEdit::ValidateName(const wxString& name, wxString& why) {
    if (name.empty()) {
        why = "The attribute name is empty.";
        return false;
    }
    if (name.length() > MaxNameLength) {
        why = wxString::Format("The attribute name is longer than %zu characters.", MaxNameLength);
        return false;
    }
    // The empty name has already been refused, so reading name[0] is valid here.
    const bool wellFormed =
        (IsAsciiLetter(name[0]) || name[0] == '_') &&
        std::all_of(name.begin(), name.end(),
                    [](wxUniChar c) { return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_'; });
    if (!wellFormed) {
        why = wxString::Format("\"%s\" cannot name an attribute: an attribute name begins with a "
                               "letter or \"_\" and holds only letters (A to Z), digits and \"_\".",
                               name);
        return false;
    }
    return true;
}

int CTmpAttrEdit::FindDuplicate(const std::vector<CTmpAttrRow>& rows, int row,
                                const wxString& name) {
    // The row being edited is skipped by its index, so it never clashes with itself; the first
    // other match is returned.
    for (size_t i = 0; i < rows.size(); ++i)
        if (static_cast<int>(i) != row && rows[i].m_strName.CmpNoCase(name) == 0)
            return static_cast<int>(i);
    return -1;
}

std::vector<CTmpAttrRow> CTmpAttrEdit::Rows(const CBusObjTmp* tmp) {
    std::vector<CTmpAttrRow> rows;
    if (!tmp)
        return rows;
    for (const CTmpAttr& attr : tmp->m_attrs)
        rows.push_back({attr.m_nId, attr.m_strName, attr.m_strType});
    // Stable, so attributes with equal positions keep their stored order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CTmpAttrRow& a, const CTmpAttrRow& b) { return a.m_nPos < b.m_nPos; });
    return rows;
}

void CTmpAttrEdit::Write(const std::vector<CTmpAttrRow>& rows, CBusObjTmp& tmp) {
    // The stored attributes are replaced as a whole, and the positions held in the rows are
    // ignored in favour of their indexes.
    tmp.m_attrs.clear();
    for (size_t i = 0; i < rows.size(); ++i)
        tmp.m_attrs.push_back({static_cast<int>(i), rows[i].m_strType, rows[i].m_strName});
}

std::vector<CTmpAttrEffect> CTmpAttrEdit::Effects(
    const CBusObjTmp& before, const std::vector<CTmpAttrRow>& rows,
    const std::function<bool(const wxString&)>& isUsed) {
    std::vector<CTmpAttrEffect> effects;
    for (const CTmpAttr& attr : before.m_attrs) {
        // Built from the stored name, since the rules still refer to the attribute by its name
        // before the edit.
        const wxString path = before.m_strVarName + "." + attr.m_strName;
        if (!isUsed(path))
            continue;
        // Rows with a negative position are new and never match, even when they reuse the name of
        // a removed attribute.
        auto row = std::find_if(rows.begin(), rows.end(), [&](const CTmpAttrRow& r) {
            return r.m_nPos >= 0 && r.m_nPos == attr.m_nId;
        });
        // A missing row and a new name both end the attribute for its rules, and this outranks a
        // change of type: a row renamed and retyped yields DELETE_RULES alone. A change of case
        // only, such as "Net" to "NET", is no rename and goes on to the type check.
        if (row == rows.end() || row->m_strName.CmpNoCase(attr.m_strName) != 0)
            effects.push_back({CTmpAttrEffect::DELETE_RULES, path});
        else if (row->m_strType != attr.m_strType)
            effects.push_back({CTmpAttrEffect::RETYPE, path});
    }
    return effects;
}
