#pragma once
// CCompileAllChoice: the choice of the Compile All Maps dialog without its window: over the
// caller's three parallel arrays (map names, compile flags, convert flags), the Compile and
// Convert check boxes of every map and the two "Set All" boxes above them, kept consistent as the
// user clicks, written back into the arrays on OK, and the question that confirms the counts.
// Box values are "0" clear, "1" checked and "2" mixed (the "Set All" boxes only). The caller owns
// the arrays and keeps them alive while the choice is used; UI thread only. Nothing fails: a
// map index out of range is ignored.

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class CCompileAllChoice {
public:
    // Keeps the arrays; the maps are as many as the shortest of the three. The Convert column
    // is shown when any map has a convert flag; a map has a Convert box exactly when its convert
    // flag is set. Every box takes its map's flag; the "Set All" boxes start checked.
    void SetMaps(const wxArrayString* names, std::vector<int>* compile, std::vector<int>* convert);

    int GetMapCount() const { return static_cast<int>(m_compileBoxes.size()); }
    wxString GetMapName(int map) const;
    bool ShowsConvertColumn() const { return m_bConvertColumn; }
    bool HasConvertBox(int map) const;

    // Box values; a map without a Convert box answers "".
    wxString GetCompileBox(int map) const;
    wxString GetConvertBox(int map) const;
    wxString GetSetAllCompile() const { return m_strSetAllCompile; }
    wxString GetSetAllConvert() const { return m_strSetAllConvert; }

    // The user set a box to `value`: the other boxes follow. "Set All" Compile checks or clears
    // every Compile box (checking also checks every Convert box and "Set All" Convert); "Set All"
    // Convert checks or clears every Convert box; a map's Compile box makes "Set All" Compile
    // mixed and, checked, checks the map's Convert box; a map's Convert box makes "Set All"
    // Convert mixed and, cleared, clears the map's Compile box and makes "Set All" Compile mixed.
    void SetAllCompile(const wxString& value);
    void SetAllConvert(const wxString& value);
    void SetCompileBox(int map, const wxString& value);
    void SetConvertBox(int map, const wxString& value);

    // Writes the boxes into the arrays and counts the flags set. A map with a Convert box that is
    // to be compiled is always converted (its box is checked again). Without the Convert column
    // the convert flags stay as they were.
    void GetSelection(int& convertCount, int& compileCount);

    // The confirmation: "Do you want to compile 3 Maps (with 2 conversions)?".
    static wxString Question(int compileCount, int convertCount);

private:
    const wxArrayString* m_names = nullptr;
    std::vector<int>* m_compile = nullptr;
    std::vector<int>* m_convert = nullptr;
    std::vector<wxString> m_compileBoxes;
    std::vector<wxString> m_convertBoxes;  // "" for a map without a Convert box
    wxString m_strSetAllCompile = "1";
    wxString m_strSetAllConvert = "1";
    bool m_bConvertColumn = false;
};
