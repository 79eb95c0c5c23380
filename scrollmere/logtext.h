#pragma once
// Text helpers of the log engine shared by the filter and the sort: case-blind comparison and
// search of raw bytes (UTF-8, or Latin-1 where they are not), display text, leading numbers.
// Plain functions of texts the caller owns: any thread may call them, and none fails.

#include <string>
#include <string_view>

#include <wx/string.h>

// Text helpers shared by the filter and the sort.
namespace logtext {
// Case-blind comparison (ASCII fast path, wx case folding for other text).
int CompareNoCase(std::string_view a, std::string_view b);
// Case-blind search of `pattern` in `text`; an empty pattern is found everywhere.
bool ContainsNoCase(std::string_view text, std::string_view pattern);
// Display text of raw bytes: UTF-8, or Latin-1 when they are not UTF-8.
wxString ToWx(std::string_view bytes);
std::string FromWx(const wxString& text);
// Leading number (atol): blanks, sign, digits; 0 when none.
long LeadingNumber(std::string_view text);
}  // namespace logtext
