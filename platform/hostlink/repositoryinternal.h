#pragma once
// What the files of CRepository's implementation (repository*.cpp) share beyond the statement
// wrapper: text for SQLite, and the random tokens that mark a connection or a temporary file.
// Internal to Hostlink; any thread may call them. RandomToken needs libsodium started (Open and
// Create start it).

#include <string>

#include <wx/string.h>

namespace repo {

// The UTF-8 bytes SQLite and the file system take.
inline std::string Utf8(const wxString& s) { return s.utf8_string(); }

// 24 random hexadecimal digits.
wxString RandomToken();

}  // namespace repo
