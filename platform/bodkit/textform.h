#pragma once
// Reading and writing the text forms of business objects and specifications (described in
// bodkit.h). Internal to Bodkit.

#include <memory>
#include <string>
#include <string_view>

#include <wx/string.h>

class BusinessObject;
class BusObjSpec;

class BodkitTextWriter {
public:
    // The object's text form (with its header) in UTF-8. False, and the reason, when the object
    // has no specification or a name cannot be carried.
    static bool WriteObject(const BusinessObject& object, std::string& out, wxString& error);
    static bool WriteSpec(const BusObjSpec& spec, wxString& out, wxString& error);

    // A value (or verb) in its escaped form.
    static wxString EscapeValue(const wxString& value);
    // False, and the reason, when `name` cannot stand as a type name or (attribute = true) as an
    // attribute name in the text form.
    static bool CheckName(const wxString& name, bool attribute, wxString& why);
};

class BodkitTextReader {
public:
    // Reads an object text, optionally preceded by specification texts (which are added to the
    // directory where it lacks them). Null and the reason (with its line) on failure; `type`, when
    // given, receives the type that the text names, as far as it was read.
    // The text is UTF-8; text that is not valid UTF-8 reads as the empty text.
    static std::unique_ptr<BusinessObject> ReadObject(std::string_view text, wxString& error,
                                                      wxString* type);
    // Reads a text holding one specification.
    static bool ReadSpec(const wxString& text, BusObjSpec& out, wxString& error);
    // Undoes EscapeValue; false and the reason for a broken escape.
    static bool UnescapeValue(const wxString& text, wxString& out, wxString& why);
    // True for well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
    static bool IsValidUtf8(std::string_view text);
};
