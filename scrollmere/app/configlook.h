#pragma once
// The preferences' colours and fonts as the windows use them: wx colours and fonts from the stored
// COLORREF values and LOGFONT records of CConfig, and the display's look for its defaults.

#include <cstdint>

#include <wx/colour.h>
#include <wx/font.h>

#include "config.h"

// The window colour and colour depth of the display (white and many colours without a GUI).
SDisplayLook CurrentDisplayLook();

std::uint32_t ToColorRef(const wxColour& c);
wxColour FromColorRef(std::uint32_t ref);
wxFont ToWxFont(const SLogFont& font);
// The font's LOGFONT record: its pixel height (from the point size at 96 dpi when the font gives
// none), weight, style and face name (cut to 31 bytes).
SLogFont FromWxFont(const wxFont& font);

// The colours and font of a message kind (0..5).
wxColour GetBkColor(const CConfig& config, int kind);
wxColour GetTextColor(const CConfig& config, int kind);
wxFont GetWxFont(const CConfig& config, int kind);
void SetBkColor(CConfig& config, int kind, const wxColour& c);
void SetTextColor(CConfig& config, int kind, const wxColour& c);
