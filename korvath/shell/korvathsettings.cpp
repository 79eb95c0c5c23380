/*
 * Maps the preferences, window placement, tool paths, bar layout and toolbar buttons to key/value
 * settings in two sections of one profile, and back. The functions that reach the profile open it
 * themselves and keep nothing between calls, so they need no set order. Loaders supply a default
 * for a missing key, which means a new profile needs no preparation. The key texts are the only
 * link between a loader and its saver, so a key renamed in one must be renamed in the other.
 */
#include "korvathsettings.h"

#include <algorithm>

#include <wx/arrstr.h>

#include <kitbag.h>

namespace {

const char* const kPreferences = "Preferences";
const char* const kSettings = "Settings";

// Flags are stored as 1 or 0, but any number other than 0 reads as true.
bool ReadFlag(const CZMUtilWinRegistry& reg, const char* key, bool def) {
    return reg.GetInt(key, def ? 1 : 0) != 0;
}

}  // namespace

CKorvathAppPreferences CKorvathSettings::LoadPreferences() {
    CZMUtilWinRegistry reg(Profile, kPreferences);
    CKorvathAppPreferences p;
    p.m_bOpenMapValidation = ReadFlag(reg, "OpenMapValidation", true);
    p.m_bCloseMapBeforeDelete = ReadFlag(reg, "CloseMapBeforeDelete", true);
    p.m_bDisplayDeleteMapWarning = ReadFlag(reg, "DisplayDeleteMapWarning", true);
    p.m_bSaveMapBeforeCompile = ReadFlag(reg, "SaveMapBeforeCompile", true);
    p.m_bAutoAdjustExecOrder = ReadFlag(reg, "AutoAdjustExecOrder", false);
    p.m_bShowFullAttrPath = ReadFlag(reg, "ShowFullAttrPath", false);
    p.m_bShowBoVarName = ReadFlag(reg, "ShowBoVarName", true);
    p.m_bShareCodeWnd = ReadFlag(reg, "ShareCodeWnd", false);
    p.m_nTabSize = reg.GetInt("TabSize", 4);
    // Only three drop keys have a stored setting; clearing the whole array first leaves the other
    // entries at 0, meaning no key.
    for (unsigned& k : p.m_keys)
        k = 0;
    p.m_keys[COPY_KEY] = static_cast<unsigned>(
        reg.GetInt("Copy_Key", static_cast<int>(kDefaultDropKeys[COPY_KEY])));
    p.m_keys[SPLIT_KEY] = static_cast<unsigned>(
        reg.GetInt("Split_Key", static_cast<int>(kDefaultDropKeys[SPLIT_KEY])));
    p.m_keys[CUSTOM_KEY] = static_cast<unsigned>(
        reg.GetInt("Custom_Key", static_cast<int>(kDefaultDropKeys[CUSTOM_KEY])));
    return p;
}

void CKorvathSettings::SavePreferences(const CKorvathAppPreferences& p) {
    CZMUtilWinRegistry reg(Profile, kPreferences);
    reg.SetInt("OpenMapValidation", p.m_bOpenMapValidation ? 1 : 0);
    reg.SetInt("CloseMapBeforeDelete", p.m_bCloseMapBeforeDelete ? 1 : 0);
    reg.SetInt("DisplayDeleteMapWarning", p.m_bDisplayDeleteMapWarning ? 1 : 0);
    reg.SetInt("SaveMapBeforeCompile", p.m_bSaveMapBeforeCompile ? 1 : 0);
    reg.SetInt("AutoAdjustExecOrder", p.m_bAutoAdjustExecOrder ? 1 : 0);
    reg.SetInt("ShowFullAttrPath", p.m_bShowFullAttrPath ? 1 : 0);
    reg.SetInt("ShowBoVarName", p.m_bShowBoVarName ? 1 : 0);
    reg.SetInt("ShareCodeWnd", p.m_bShareCodeWnd ? 1 : 0);
    reg.SetInt("TabSize", p.m_nTabSize);
    reg.SetInt("Copy_Key", static_cast<int>(p.m_keys[COPY_KEY]));
    reg.SetInt("Split_Key", static_cast<int>(p.m_keys[SPLIT_KEY]));
    reg.SetInt("Custom_Key", static_cast<int>(p.m_keys[CUSTOM_KEY]));
}

// Gives the position still relative to the work area; WindowRect turns it into screen coordinates.
// With nothing stored and a work area of 1920 x 1040, the size becomes 1900 x 990.
CWindowPlacement CKorvathSettings::LoadPlacement(const wxRect& workArea) {
    CZMUtilWinRegistry reg(Profile, kSettings);
    CWindowPlacement p;
    p.m_x = reg.GetInt("xPos", 10);
    p.m_y = reg.GetInt("yPos", 25);
    p.m_w = reg.GetInt("wPos", workArea.width - 20);
    p.m_h = reg.GetInt("hPos", workArea.height - 50);
    p.m_bMaximized = reg.GetInt("mPos", 1) != 0;
    return p;
}

wxRect CKorvathSettings::WindowRect(const CWindowPlacement& p, const wxRect& workArea) {
    // The right and bottom edges are fixed before the corner is clamped, so clamping shrinks the
    // window instead of moving it: with the work area at 0, x -30 and width 500 give edges -30 and
    // 470, then left 0 and width 470.
    int left = p.m_x + workArea.x;
    int top = p.m_y + workArea.y;
    int right = left + p.m_w;
    int bottom = top + p.m_h;
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (p.m_h <= 0)
        bottom = top;
    if (p.m_w <= 0)
        right = left;
    // A window stored wholly left of the screen, such as x -600 with width 500, has its right edge
    // at -100 after left became 0; the lower limit turns that into width 0, not a negative one.
    return wxRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

void CKorvathSettings::SavePlacement(const wxRect& normal, bool maximized, const wxRect& workArea) {
    CZMUtilWinRegistry reg(Profile, kSettings);
    // Subtracts the corner that WindowRect adds again: x 100 with the work area starting at 60 is
    // stored as 40 and comes back as 100.
    reg.SetInt("xPos", normal.x - workArea.x);
    reg.SetInt("yPos", normal.y - workArea.y);
    reg.SetInt("wPos", normal.width);
    reg.SetInt("hPos", normal.height);
    reg.SetInt("mPos", maximized ? 1 : 0);
}

bool CKorvathSettings::LoadMaximized() {
    CZMUtilWinRegistry reg(Profile, kSettings);
    return reg.GetInt("mPos", 1) != 0;
}

wxString CKorvathSettings::GetToolPath(const wxString& tool, const wxString& fallback) {
    CZMUtilWinRegistry reg(Profile, kSettings);
    wxString path = reg.GetString("Tool" + tool, wxString());
    // An empty stored path counts as unset, so storing an empty path brings the fallback back.
    return path.empty() ? fallback : path;
}

void CKorvathSettings::SetToolPath(const wxString& tool, const wxString& path) {
    CZMUtilWinRegistry reg(Profile, kSettings);
    reg.SetString("Tool" + tool, path);
}

wxString CKorvathSettings::GetBarLayout() {
    return CZMUtilWinRegistry(Profile, kSettings).GetString("BarLayout", wxString());
}

void CKorvathSettings::SetBarLayout(const wxString& layout) {
    CZMUtilWinRegistry(Profile, kSettings).SetString("BarLayout", layout);
}

bool CKorvathSettings::GetToolBarButtons(const wxString& bar, std::vector<int>& buttons,
                                         size_t* entries) {
    CZMUtilWinRegistry reg(Profile, kSettings);
    // The key's presence decides, not its text, so a bar stored with no buttons differs from one
    // never stored.
    if (!reg.HasKey("Buttons" + bar))
        return false;
    buttons.clear();
    // The last argument 0 turns off wxSplit's escape character, matching the wxJoin in
    // SetToolBarButtons.
    const wxArrayString items = wxSplit(reg.GetString("Buttons" + bar, wxString()), ',', 0);
    if (entries)
        *entries = items.size();
    for (const wxString& item : items) {
        long id = 0;
        // Ids must lie in 0 to 65535. "101, 0,abc,70000" gives the buttons 101 and 0, while the
        // entry count is 4.
        if (item.Strip(wxString::both).ToLong(&id) && id >= 0 && id <= 0xFFFF)
            buttons.push_back(static_cast<int>(id));
    }
    return true;
}

void CKorvathSettings::SetToolBarButtons(const wxString& bar, const std::vector<int>& buttons) {
    wxArrayString items;
    for (int id : buttons)
        items.push_back(wxString::Format("%d", id));
    CZMUtilWinRegistry(Profile, kSettings).SetString("Buttons" + bar, wxJoin(items, ',', 0));
}

void CKorvathSettings::ForgetToolBarButtons(const wxString& bar) {
    CZMUtilWinRegistry reg(Profile, kSettings);
    // Removing the key, rather than storing an empty text, is what makes GetToolBarButtons return
    // false afterwards.
    if (reg.HasKey("Buttons" + bar))
        reg.DeleteKey("Buttons" + bar);
}
