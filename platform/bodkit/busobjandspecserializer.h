#pragma once
// Conversion of business objects to and from text and files.

#include <memory>

#include <wx/string.h>

class BusinessObject;

class BusObjAndSpecSerializer {
public:
    // The object's text form preceded by the specifications of its type and of every child type
    // that the directory knows, so that a process lacking them can read the object.
    // False (and the reason in `error`) when a name cannot be carried by the text form.
    static bool serialize(const BusinessObject& object, wxString& out, wxString* error = nullptr);
    // The same; the empty text on failure.
    static wxString serialize(const BusinessObject& object);

    // Reads a text of serialize() or of BusinessObject::toText(): specifications the directory
    // lacks are added to it, then the object is built. Null (and the reason, with its line, in
    // `error`) on malformed text or an unknown type.
    static std::unique_ptr<BusinessObject> deSerialize(const wxString& text, wxString* error = nullptr);

    // Writes the object's text form alone (what a .bo file holds, readable in the log browser's
    // dump window) in UTF-8 to `path`, through a temporary file beside it and a rename, so a
    // failed write leaves an existing file as it was.
    static bool serializeToFile(const BusinessObject& object, const wxString& path,
                                wxString* error = nullptr);
    // Reads a file written by serializeToFile (or holding a serialize() text). Only a regular
    // file is read: a folder, a named pipe or a device is refused, and `error` says what it is.
    static std::unique_ptr<BusinessObject> deSerializeFromFile(const wxString& path,
                                                               wxString* error = nullptr);
};
