#pragma once
// The protected form of a password kept in a file: sealed with a key that only this user can
// read ($XDG_CONFIG_HOME/Vostrel/probelet.key, created on first use with owner-only access).
// The form is one word: "pw1:" followed by hex digits.

#include <wx/string.h>

namespace ProbeletPassword {

// The protected form of `clear`; "" when no key could be made (the caller then writes nothing
// secret).
wxString Protect(const wxString& clear);

// True when `word` has the protected form.
bool IsProtected(const wxString& word);

// The clear password of a word read from a file: a protected word is opened with the user's key
// (a word that this user's key does not open gives ""); any other word is a clear password.
wxString Reveal(const wxString& word);

}  // namespace ProbeletPassword
