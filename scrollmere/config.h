#pragma once
// Scrollmere's user preferences as stored values: open action, message wrapping, visible columns
// and their widths, colours (COLORREF values) and fonts (LOGFONT records) per message kind, the
// product folder and the main window's placement. Kept in the profile "Scrollmere", sections
// "Config" and "Settings". Windowless: the windows turn colours and fonts into wx ones with the
// helpers of configlook.h.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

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
    bool operator==(const SLogFont& o) const { return ToBytes() == o.ToBytes(); }
};

// What the default colours depend on: the display's window colour (the background of ordinary
// messages) and whether the display shows more than a palette of 256 colours.
struct SDisplayLook {
    std::uint32_t windowColour = 0xFFFFFF;
    bool manyColours = true;
};

class CConfig {
public:
    enum { OPEN_ASK = 0, OPEN_ADD = 1, OPEN_REPLACE = 2 };

    // Defaults for every value; the windows pass the display's look (CurrentDisplayLook).
    explicit CConfig(const SDisplayLook& look = SDisplayLook());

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

    // Width stored under a column's header text as Load read it (or as set since); the field
    // table's width when none is stored.
    int GetColumnWidth(const wxString& header) const;
    // Stores a column width at once.
    void SetColumnWidth(const wxString& header, int width);
    // The columns the preferences name: the field-table row whose header begins each name (row 0
    // when none), with its stored width when that is not 0.
    std::vector<SFieldInfo> MakeColumns() const;

    // Colours (COLORREF values: red in the low byte) and fonts per message kind (0..5).
    std::uint32_t GetBkColorRef(int kind) const { return m_bk[Kind(kind)]; }
    std::uint32_t GetTextColorRef(int kind) const { return m_fg[Kind(kind)]; }
    void SetBkColorRef(int kind, std::uint32_t ref) { m_bk[Kind(kind)] = ref; }
    void SetTextColorRef(int kind, std::uint32_t ref) { m_fg[Kind(kind)] = ref; }
    const SLogFont& GetFont(int kind) const { return m_fonts[Kind(kind)]; }
    void SetFont(int kind, const SLogFont& font) { m_fonts[Kind(kind)] = font; }

    // Main window rectangle from "Settings" within the desktop's work area.
    wxRect LoadFramePlacement(const wxRect& workArea) const;
    // Stores the main window's normal (restored) rectangle, relative to the work area as loading
    // reads it (so the window does not creep by the work area's offset on every restart).
    void SaveFramePlacement(const wxRect& rect, const wxRect& workArea) const;

    // The widest column a screen can show; stored widths beyond it are damaged values.
    static constexpr int kMaxColumnWidth = 16384;

    // Header texts of the nine default columns.
    static std::vector<wxString> DefaultColumns();
    // Preference key suffixes of the kinds ("Def", "Err", ...).
    static const char* KindSuffix(int kind);

private:
    static int Kind(int kind) { return (kind >= 0 && kind < KIND_COUNT) ? kind : 0; }

    int m_openAction = OPEN_ASK;
    int m_wrapMsg = 1;
    int m_autoHide = 0;
    int m_colCount = -1;
    std::vector<wxString> m_colNames;
    std::map<wxString, int> m_widths;  // stored widths of the columns named, by header text
    std::array<std::uint32_t, KIND_COUNT> m_bk{};
    std::array<std::uint32_t, KIND_COUNT> m_fg{};
    std::array<SLogFont, KIND_COUNT> m_fonts{};
    wxString m_home;
};
