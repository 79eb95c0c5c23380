#pragma once
// Scrollmere's user preferences: open action, message wrapping, visible columns and their widths,
// colours and fonts per message kind, the product folder and the main window's placement. Kept in
// the profile "Scrollmere", sections "Config" and "Settings".

#include <array>
#include <cstdint>
#include <vector>

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "record.h"

// A font as the settings store it: the 60-byte layout of a Windows LOGFONT (little-endian).
struct SLogFont {
    std::int32_t height = -12, width = 0, escapement = 0, orientation = 0, weight = 400;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 1;
    std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    char faceName[32] = "Arial";

    static constexpr std::size_t kSize = 60;
    std::vector<std::uint8_t> ToBytes() const;
    // False when the bytes are not exactly 60 long (the font is then left as it was).
    bool FromBytes(const std::vector<std::uint8_t>& bytes);
    wxFont ToWxFont() const;
    static SLogFont FromWxFont(const wxFont& font);
    bool operator==(const SLogFont& o) const { return ToBytes() == o.ToBytes(); }
};

class CConfig {
public:
    enum { OPEN_ASK = 0, OPEN_ADD = 1, OPEN_REPLACE = 2 };

    // Defaults for every value.
    CConfig();

    // Reads section "Config"; missing values take the defaults.
    void Load();
    // Writes every value to section "Config".
    void Save() const;

    int GetOpenAction() const { return m_openAction; }
    void SetOpenAction(int action) { m_openAction = action; }
    bool GetWrapMessage() const { return m_wrapMsg != 0; }
    void SetWrapMessage(bool wrap) { m_wrapMsg = wrap ? 1 : 0; }
    bool GetAutoHide() const { return m_autoHide != 0; }
    void SetAutoHide(bool hide) { m_autoHide = hide ? 1 : 0; }
    // The visible columns' header texts in display order.
    int GetColumnCount() const { return m_colCount; }
    const std::vector<wxString>& GetColumnNames() const { return m_colNames; }
    void SetColumnNames(const std::vector<wxString>& names);
    // The product folder (holds the server's message file).
    const wxString& GetHome() const { return m_home; }
    void SetHome(const wxString& home) { m_home = home; }

    // Width stored under a column's header text; the field table's width when none is stored.
    int GetColumnWidth(const wxString& header) const;
    // Stores a column width at once.
    void SetColumnWidth(const wxString& header, int width);

    // Colours and fonts per message kind (0..5).
    wxColour GetBkColor(int kind) const;
    wxColour GetTextColor(int kind) const;
    const SLogFont& GetFont(int kind) const { return m_fonts[Kind(kind)]; }
    wxFont GetWxFont(int kind) const { return m_fonts[Kind(kind)].ToWxFont(); }
    void SetBkColor(int kind, const wxColour& c) { m_bk[Kind(kind)] = ToColorRef(c); }
    void SetTextColor(int kind, const wxColour& c) { m_fg[Kind(kind)] = ToColorRef(c); }
    void SetFont(int kind, const SLogFont& font) { m_fonts[Kind(kind)] = font; }
    // Raw COLORREF values (red in the low byte).
    std::uint32_t GetBkColorRef(int kind) const { return m_bk[Kind(kind)]; }
    std::uint32_t GetTextColorRef(int kind) const { return m_fg[Kind(kind)]; }

    // Main window rectangle from "Settings" within the desktop's work area.
    wxRect LoadFramePlacement(const wxRect& workArea) const;
    // Stores the main window's normal (restored) rectangle, relative to the work area as loading
    // reads it (so the window does not creep by the work area's offset on every restart).
    void SaveFramePlacement(const wxRect& rect, const wxRect& workArea) const;

    // Header texts of the nine default columns.
    static std::vector<wxString> DefaultColumns();
    // Preference key suffixes of the kinds ("Def", "Err", ...).
    static const char* KindSuffix(int kind);
    static std::uint32_t ToColorRef(const wxColour& c);
    static wxColour FromColorRef(std::uint32_t ref);

private:
    static int Kind(int kind) { return (kind >= 0 && kind < KIND_COUNT) ? kind : 0; }

    int m_openAction = OPEN_ASK;
    int m_wrapMsg = 1;
    int m_autoHide = 0;
    int m_colCount = -1;
    std::vector<wxString> m_colNames;
    std::array<std::uint32_t, KIND_COUNT> m_bk{};
    std::array<std::uint32_t, KIND_COUNT> m_fg{};
    std::array<SLogFont, KIND_COUNT> m_fonts{};
    wxString m_home;
};
