/*
 * Holds check box values as strings beside the caller's flag arrays and keeps the two columns in
 * step. SetMaps fills the boxes from the flags, the setters change only the boxes, and
 * GetSelection writes them back, so the arrays stay untouched until then. The rule behind the
 * setters is that a map with a Convert box is not compiled without being converted. An empty
 * Convert value means the map has no such box.
 */
#include "compileallchoice.h"

#include <algorithm>

namespace {

wxString Flag(int value) {
    return value ? "1" : "0";
}

}  // namespace

void CCompileAllChoice::SetMaps(const wxArrayString* names, std::vector<int>* compile,
                                std::vector<int>* convert) {
    m_names = names;
    m_compile = compile;
    m_convert = convert;
    size_t count = 0;
    // Stays 0 when an array is null, and since later access is bounded by this count, the null
    // pointer is not followed. With sizes 3, 2 and 3 there are two maps.
    if (names && compile && convert)
        count = std::min({names->size(), compile->size(), convert->size()});
    m_compileBoxes.assign(count, wxString());
    m_convertBoxes.assign(count, wxString());
    m_bConvertColumn = false;
    for (size_t i = 0; i < count; ++i) {
        m_compileBoxes[i] = Flag((*compile)[i]);
        if ((*convert)[i]) {
            m_convertBoxes[i] = "1";
            m_bConvertColumn = true;
        }
    }
    m_strSetAllCompile = "1";
    m_strSetAllConvert = "1";
}

wxString CCompileAllChoice::GetMapName(int map) const {
    return map >= 0 && map < GetMapCount() ? (*m_names)[map] : wxString();
}

bool CCompileAllChoice::HasConvertBox(int map) const {
    return !GetConvertBox(map).empty();
}

wxString CCompileAllChoice::GetCompileBox(int map) const {
    return map >= 0 && map < GetMapCount() ? m_compileBoxes[map] : wxString();
}

wxString CCompileAllChoice::GetConvertBox(int map) const {
    return map >= 0 && map < GetMapCount() ? m_convertBoxes[map] : wxString();
}

void CCompileAllChoice::SetAllCompile(const wxString& value) {
    m_strSetAllCompile = value;
    // Another value, such as "2", is kept for this box alone and leaves the maps' boxes as they
    // are.
    if (value != "1" && value != "0")
        return;
    for (wxString& box : m_compileBoxes)
        box = value;
    if (value == "1" && m_bConvertColumn) {
        // Empty entries are skipped, as filling one would give that map a Convert box.
        for (wxString& box : m_convertBoxes)
            if (!box.empty())
                box = "1";
        m_strSetAllConvert = "1";
    }
}

void CCompileAllChoice::SetAllConvert(const wxString& value) {
    m_strSetAllConvert = value;
    if (value != "1" && value != "0")
        return;
    for (wxString& box : m_convertBoxes)
        if (!box.empty())
            box = value;
}

void CCompileAllChoice::SetCompileBox(int map, const wxString& value) {
    if (map < 0 || map >= GetMapCount())
        return;
    m_compileBoxes[map] = value;
    m_strSetAllCompile = "2";
    // Clearing the Compile box leaves the Convert box alone: converting without compiling is
    // allowed.
    if (value == "1" && HasConvertBox(map))
        m_convertBoxes[map] = "1";
}

void CCompileAllChoice::SetConvertBox(int map, const wxString& value) {
    // Covers an index out of range too, for which GetConvertBox answers "".
    if (!HasConvertBox(map))
        return;
    m_convertBoxes[map] = value;
    m_strSetAllConvert = "2";
    if (value == "0") {
        m_compileBoxes[map] = "0";
        m_strSetAllCompile = "2";
    }
}

void CCompileAllChoice::GetSelection(int& convertCount, int& compileCount) {
    convertCount = 0;
    compileCount = 0;
    for (int i = 0; i < GetMapCount(); ++i) {
        // Anything but "0" counts as checked.
        const int compile = m_compileBoxes[i] == "0" ? 0 : 1;
        (*m_compile)[i] = compile;
        if (m_bConvertColumn) {
            // SetAllConvert("0") clears Convert boxes without touching Compile boxes, so a map can
            // arrive here with Compile "1" and Convert "0"; it leaves with both flags 1.
            if (HasConvertBox(i) && compile && m_convertBoxes[i] == "0")
                m_convertBoxes[i] = "1";
            (*m_convert)[i] = HasConvertBox(i) && m_convertBoxes[i] != "0" ? 1 : 0;
        }
        // Counts from the array, which holds the caller's own flags when there is no Convert
        // column.
        convertCount += (*m_convert)[i] != 0;
        compileCount += compile;
    }
}

wxString CCompileAllChoice::Question(int compileCount, int convertCount) {
    wxString conversions;
    if (convertCount > 0)
        conversions = wxString::Format(" (with %d conversion%s)", convertCount,
                                       convertCount > 1 ? "s" : "");
    // For 1 map and 2 conversions this gives "Do you want to compile 1 Map (with 2 conversions)?";
    // with no conversions the bracketed part is dropped.
    return wxString::Format("Do you want to compile %d Map%s%s?", compileCount,
                            compileCount > 1 ? "s" : "", conversions);
}
