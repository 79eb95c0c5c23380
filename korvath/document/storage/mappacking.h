#pragma once
// The packed form of a map's server copy: the UTF-8 text deflated with zlib and written as base64,
// so that the packed form stays text.

#include <string>

#include <wx/string.h>

// Standard base64 (RFC 4648) with padding, no line breaks.
std::string Base64Encode(const std::string& bytes);
// False for text that is not base64 (white space is skipped).
bool Base64Decode(const std::string& text, std::string& bytes);

// Packs a map's text; false only when zlib fails.
bool PackMapText(const wxString& text, wxString& packed);
// Unpacks a packed text; false (with the reason in `why`) when it is not base64, not a zlib
// stream, truncated, not UTF-8, or would unpack to more than a map's text may hold
// (mapbounds::kMaxTextBytes). Unpacking stops at that bound.
bool UnpackMapText(const wxString& packed, wxString& text, wxString& why);
