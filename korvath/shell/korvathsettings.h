#pragma once
// Korvath's preferences and the main window's placement, kept in the "Korvath" profile: section
// "Preferences" for the user's choices, section "Settings" for the window and the outside tools.
// Read once at start, written once when the main window closes.

#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "shellservices.h"

// Everything the Preferences section holds: the map parts' preferences and the two that only the
// shell reads.
struct CKorvathAppPreferences : CKorvathPreferences {
    bool m_bCloseMapBeforeDelete = true;
    bool m_bDisplayDeleteMapWarning = true;
};

// The stored placement of the main window; the positions are relative to the work area.
struct CWindowPlacement {
    int m_x = 10, m_y = 25, m_w = 0, m_h = 0;
    bool m_bMaximized = true;
};

// The drop keys a new profile starts with: Ctrl for Move/Join/Submap, Alt for Split, none for
// Custom.
inline constexpr unsigned kDefaultDropKeys[5] = {0, MK_CONTROL, MK_ALT, 0, 0};

class CKorvathSettings {
public:
    static constexpr const char* Profile = "Korvath";

    // Reads the twelve preference values, each with its default; no range is applied.
    static CKorvathAppPreferences LoadPreferences();
    static void SavePreferences(const CKorvathAppPreferences& prefs);

    // The stored placement; a missing width or height defaults to the work area's less 20 and 50.
    static CWindowPlacement LoadPlacement(const wxRect& workArea);
    // The main window's rectangle on the screen from a placement: the position is moved by the
    // work area's corner; a negative left or top becomes 0 with the right and bottom edges kept;
    // a width or height of 0 or less leaves no width or height.
    static wxRect WindowRect(const CWindowPlacement& placement, const wxRect& workArea);
    // Stores the window's normal (not maximized) rectangle relative to the work area, and whether
    // it is maximized now.
    static void SavePlacement(const wxRect& normalRect, bool maximized, const wxRect& workArea);
    // "mPos": whether the window opens maximized (default yes).
    static bool LoadMaximized();

    // The layout of the toolbars and docking bars ("BarLayout" of section "Settings"); "" when
    // none was stored.
    static wxString GetBarLayout();
    static void SetBarLayout(const wxString& layout);

    // The buttons of the toolbar `bar` ("Standard", "Designer", "Programs") as the user arranged
    // them: the setting "Buttons<bar>" of section "Settings", command ids with 0 for a separator,
    // separated by commas. False, `buttons` untouched, when none were stored; a text that is no
    // number is left out. `entries`, when given, gets the number of entries stored, those left
    // out too.
    static bool GetToolBarButtons(const wxString& bar, std::vector<int>& buttons,
                                  size_t* entries = nullptr);
    static void SetToolBarButtons(const wxString& bar, const std::vector<int>& buttons);
    // Drops the stored buttons of `bar`: it starts with its first buttons.
    static void ForgetToolBarButtons(const wxString& bar);

    // The program file of a Tools entry ("Helmdeck", "Flowloom", "Korvath", "Shapeforge",
    // "Tesselin"), from the setting "Tool<name>" of section "Settings"; `fallback` when unset.
    static wxString GetToolPath(const wxString& tool, const wxString& fallback);
    static void SetToolPath(const wxString& tool, const wxString& path);
};
