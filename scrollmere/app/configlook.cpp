/*
 * Translates colours and fonts between wx objects and the plain records CConfig stores. The
 * getters and setters at the end pass a message kind's values through the converters above them,
 * so byte order and height rules live in one place.
 */
#include "configlook.h"

#include <algorithm>
#include <cstring>

#include <wx/app.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "kitbagwindows.h"

// System colours and display depth can be asked for only in a running GUI; otherwise the defaults
// of SDisplayLook stand.
SDisplayLook CurrentDisplayLook() {
    SDisplayLook look;
    if (RunningGuiApp()) {
        look.windowColour = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        look.manyColours = wxDisplayDepth() > 8;
    }
    return look;
}

// Red is the lowest byte: red 255, green 128, blue 0 gives 0x0080FF. An invalid colour becomes 0,
// which is black.
std::uint32_t ToColorRef(const wxColour& c) {
    return c.IsOk() ? std::uint32_t(c.Red()) | (std::uint32_t(c.Green()) << 8) |
                          (std::uint32_t(c.Blue()) << 16)
                    : 0;
}

wxColour FromColorRef(std::uint32_t ref) {
    return wxColour(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

// A cell height is cut to four fifths, rounded: 16 gives 66 / 5 = 13. Height 0 ends up as 12
// pixels, weight 0 as 400.
wxFont ToWxFont(const SLogFont& f) {
    // A negative height is the character height in pixels, a positive one the cell height.
    int px = f.height < 0 ? -f.height : (f.height * 4 + 2) / 5;
    if (px <= 0)
        px = 12;
    wxFontInfo info(wxSize(0, px));
    info.FaceName(wxString::FromUTF8(f.faceName)).Italic(f.italic != 0).Underlined(f.underline != 0)
        .Strikethrough(f.strikeOut != 0);
    wxFont font(info);
    font.SetNumericWeight(f.weight > 0 ? f.weight : 400);
    return font;
}

// The height is stored negative so that ToWxFont takes it back unscaled. Without a pixel height,
// 10 points give 960 / 72 = 13.
SLogFont FromWxFont(const wxFont& font) {
    SLogFont f;
    if (!font.IsOk())
        return f;
    int px = font.GetPixelSize().GetHeight();
    if (px <= 0)
        px = font.GetPointSize() * 96 / 72;
    f.height = -px;
    f.weight = font.GetNumericWeight();
    f.italic = font.GetStyle() != wxFONTSTYLE_NORMAL;
    f.underline = font.GetUnderlined();
    f.strikeOut = font.GetStrikethrough();
    // Cleared first, so nothing of the default record's name remains behind a shorter one.
    std::memset(f.faceName, 0, sizeof f.faceName);
    std::string face = font.GetFaceName().utf8_string();
    std::memcpy(f.faceName, face.data(), std::min<std::size_t>(face.size(), 31));
    return f;
}

wxColour GetBkColor(const CConfig& config, int kind) {
    return FromColorRef(config.GetBkColorRef(kind));
}

wxColour GetTextColor(const CConfig& config, int kind) {
    return FromColorRef(config.GetTextColorRef(kind));
}

wxFont GetWxFont(const CConfig& config, int kind) { return ToWxFont(config.GetFont(kind)); }

void SetBkColor(CConfig& config, int kind, const wxColour& c) {
    config.SetBkColorRef(kind, ToColorRef(c));
}

void SetTextColor(CConfig& config, int kind, const wxColour& c) {
    config.SetTextColorRef(kind, ToColorRef(c));
}
