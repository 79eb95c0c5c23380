#pragma once
// The product's version as every program's About box and splash screen show it.

#include <wx/string.h>

namespace duzodido {

inline constexpr const char* kProductVersion = "4.0.0.0";
inline constexpr const char* kBuildNumber = "199";

// "Version 4.0.0.0 (Build 199)".
inline wxString VersionText() {
    return wxString("Version ") + kProductVersion + " (Build " + kBuildNumber + ")";
}

}  // namespace duzodido
