/*
 * Turns the compiler's report lines into Output text and reads that text back. MapLine splits a
 * line with ParseCompileErrorLine, looks its number up among the rules, then among the verb-code
 * entries, and otherwise reshapes the raw text. TargetOfLine undoes the two forms that name a
 * target, so its prefixes and the ">: " separator must change together with MapLine's formats.
 * Nothing is kept between calls; the one change to the map is the key MapLine gives a keyless
 * entry.
 */
#include "compilereport.h"

#include <algorithm>
#include <climits>

#include <wx/wxcrt.h>

namespace {

// atoi without its undefined behaviour on overflow.
int ToIntClamped(const wxString& text) {
    size_t i = 0;
    while (i < text.length() && wxIsspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    // Digits are read up to the first other character, so "12abc" gives 12 and "abc" gives 0.
    // Capping at INT_MAX + 1 after each digit keeps the next multiplication far inside long long.
    // The extra one lets "-2147483648" survive the negation; a positive value loses it in the
    // final clamp.
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

bool ParseCompileErrorLine(const wxString& line, int& number, wxString& message) {
    if (line.empty() || line[0] != '\t')
        return false;
    size_t tabs[5];
    size_t found = 0;
    // The search stops at the fifth tab, so any later tabs stay part of the message.
    for (size_t i = 0; i < line.length() && found < 5; ++i)
        if (line[i] == '\t')
            tabs[found++] = i;
    if (found < 5)
        return false;
    // For "\tMap\tjava\t12\tError\tmsg" the tabs are at 0, 4, 9, 12 and 18, so two characters from
    // position 10 are taken: "12".
    wxString field = line.substr(tabs[2] + 1, tabs[3] - tabs[2] - 1);
    field.Trim(true).Trim(false);
    number = ToIntClamped(field);
    message = line.substr(tabs[4] + 1);
    return true;
}

int CCompileReport::FindVerbCodeByNumber(int number, const CBusObjBase* obj) {
    // A null `obj` also casts to null and gives -1; MapLine relies on that when it passes on its
    // own failed cast.
    auto* dest = dynamic_cast<const CBusObjOut*>(obj);
    if (!dest)
        return -1;
    for (size_t i = 0; i < dest->m_verbCodes.size(); ++i)
        if (dest->m_verbCodes[i].m_nCodeNumber == number)
            return static_cast<int>(i);
    return -1;
}

wxString CCompileReport::MapLine(const wxString& line, const CMapIndexes& indexes,
                                 CBusObjs& busObjs, bool& keyGiven) {
    keyGiven = false;
    if (line.empty() || line[0] != '\t')
        return line;
    int number = 0;
    wxString message;
    if (ParseCompileErrorLine(line, number, message)) {
        // Rules are asked first, so a number held by both a rule and a verb-code entry leads to
        // the rule.
        if (const COperationBase* rule = indexes.FindOperationByNumber(number))
            return wxString::Format("Compile Error: at destination attribute <%s>: %s",
                                    rule->m_dest.m_strPath, message);
        for (const auto& obj : busObjs) {
            auto* dest = dynamic_cast<CBusObjOut*>(obj.get());
            int pos = FindVerbCodeByNumber(number, dest);
            if (pos < 0)
                continue;
            CVerbCode& entry = dest->m_verbCodes[pos];
            if (entry.m_strKeyPath.empty()) {
                entry.m_strKeyPath = dest->m_strVarName;
                keyGiven = true;
            }
            return wxString::Format("Compile Error: at business object <%s>: %s",
                                    entry.m_strKeyPath, message);
        }
    }
    // Reached both by lines with too few tabs and by lines whose number belongs to nothing in the
    // map.
    wxString rest = line.substr(1);
    size_t tab = rest.find('\t');
    if (tab == wxString::npos)
        return rest;
    // The length test keeps substr from starting past the end when the tab is the last character.
    return wxString::Format("Compile Error: %s: %s", rest.substr(0, tab),
                            tab + 2 < rest.length() ? rest.substr(tab + 2) : wxString());
}

bool CCompileReport::TargetOfLine(const wxString& line, bool& verbCode, wxString& key) {
    static const wxString kRule = "Compile Error: at destination attribute <";
    static const wxString kVerbCode = "Compile Error: at business object <";
    wxString rest;
    const bool rule = line.StartsWith(kRule, &rest);
    if (!rule && !line.StartsWith(kVerbCode, &rest))
        return false;
    // The first ">: " ends the key, so a message containing the same characters does no harm.
    const size_t end = rest.find(">: ");
    if (end == wxString::npos || end == 0)
        return false;
    verbCode = !rule;
    key = rest.substr(0, end);
    return true;
}

wxString CCompileReport::BusObjProblem(const wxString& mapName, bool any, int sources,
                                       int destinations) {
    // `any` is needed beside the counts: a map holding just temporary objects has both counts 0
    // and gets the next message instead.
    if (!any)
        return wxString::Format("Map \"%s\" contains no business object. Specify source and "
                                "destination business objects in map.", mapName);
    if (sources == 0 && destinations == 0)
        return wxString::Format("Map \"%s\" contains no source and destination business objects. "
                                "Specify source and destination business objects in map.",
                                mapName);
    if (sources == 0)
        return wxString::Format("Map \"%s\" contains no source business object. Specify the "
                                "source business object in map.", mapName);
    if (destinations == 0)
        return wxString::Format("Map \"%s\" contains no destination business object. Specify "
                                "the destination business object in map.", mapName);
    return wxString();
}
