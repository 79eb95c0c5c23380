#pragma once
// CApiFile: the Expression Builder's catalogue "api.txt" beside the program, the calls that rule
// code may make, read section by section; and FormatApiCall, which turns one call's signature
// into the text that the builder inserts.
//
// The catalogue is read whole when the object is built (a regular file only, at most
// MaxCatalogueBytes) and kept as its lines; a file that is missing, no regular file, unreadable,
// too large, not UTF-8 text or without any section leaves the reader closed, with a reason in
// words. The owner (the builder, for its lifetime) tests IsOpen. No window; one thread at a time.

#include <cstddef>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class CApiFile {
public:
    enum EStatus {
        OPEN,        // read; its sections can be asked for
        MISSING,     // nothing is there (also a link that leads nowhere)
        UNREADABLE,  // not a regular file, or it could not be opened or read
        MALFORMED,   // read, but it is no catalogue (too large, not text, no section)
    };

    // The catalogue's name, also in the messages about it.
    static constexpr const char* FileName = "api.txt";
    // A catalogue above this size is refused.
    static constexpr std::size_t MaxCatalogueBytes = 4 * 1024 * 1024;
    // Catalogue lines are read in pieces of at most this many characters: a longer line counts
    // as several lines.
    static constexpr std::size_t MaxLineChars = 511;

    // Reads the catalogue beside the program's executable (DefaultPath).
    CApiFile();
    // Reads the catalogue at `path`.
    explicit CApiFile(const wxString& path);

    // The program folder's "api.txt"; "" when the program's own path cannot be had.
    static wxString DefaultPath();

    bool IsOpen() const { return m_status == OPEN; }
    EStatus Status() const { return m_status; }
    // Why the catalogue is not open, as words that follow a colon ("it is a folder", "it is not
    // UTF-8 text"); empty while it is open.
    const wxString& Reason() const { return m_reason; }

    // Appends the entries of the first section named exactly `section` (case-sensitive) to the
    // two lists, in file order: the call template of each line "template=description" (a leading
    // return type dropped) and its description (the whole line, a class qualifier after the
    // return type dropped). Lines without "=" are skipped; the section ends at the next line
    // that begins with "[". Nothing while the catalogue is not open or has no such section.
    void ReadSection(const wxString& section, wxArrayString& templates,
                     wxArrayString& descriptions) const;
    // The catalogue's lines as read (none while it is not open).
    const std::vector<wxString>& Lines() const { return m_lines; }

private:
    void Read(const wxString& path);
    bool Refuse(EStatus status, const wxString& reason);

    EStatus m_status = MISSING;
    wxString m_reason;
    std::vector<wxString> m_lines;
};

// The call text of a catalogue signature "name(param, param, ...)": the name, then each parameter
// in parentheses, separated by ", ". A parameter holding "{n}" (n from 1 to 9) becomes the n-th of
// `args`, between double quotes when `quote` is set; a placeholder that names no argument and
// every other parameter become the trimmed parameter between "<<" and ">>", a gap for the user to
// fill in. An empty parameter list stays empty ("getVerb()" gives "getVerb()"). `prefix` and
// `suffix` go before and after the call.
wxString FormatApiCall(const wxArrayString& args, const wxString& signature,
                       const wxString& prefix = wxString(), const wxString& suffix = wxString(),
                       bool quote = false);
