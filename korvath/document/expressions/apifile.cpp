/*
 * Loads a text catalogue into memory once and answers later queries from the stored lines. Both
 * constructors lead to Read, which either fills m_lines and sets the status to OPEN or goes
 * through Refuse, which drops the lines and keeps a status with a reason. ReadSection scans the
 * stored lines from the start on each call, so no position is kept between calls. FormatApiCall
 * needs no object: it takes a signature, such as a template from ReadSection, and puts arguments
 * or marked gaps in place of its parameters.
 */
#include "apifile.h"

#include <algorithm>
#include <string>

#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <userfile.h>

namespace {

// The characters that end a parameter of a signature, and the name before the parameters.
const wxString kParamEnds = "(,)";

// Gives npos when none of the characters occurs. The callers pass that straight to substr as a
// length, which then takes the whole text.
size_t FindFirstOf(const wxString& text, const wxString& chars, size_t from = 0) {
    return text.find_first_of(chars, from);
}

wxString TrimRight(const wxString& text) {
    wxString out = text;
    out.Trim(true);
    return out;
}

wxString TrimBoth(const wxString& text) {
    wxString out = text;
    out.Trim(true).Trim(false);
    return out;
}

}  // namespace

CApiFile::CApiFile() {
    const wxString path = DefaultPath();
    if (path.empty())
        Refuse(MISSING, "the program's folder is not known");
    else
        Read(path);
}

CApiFile::CApiFile(const wxString& path) {
    Read(path);
}

wxString CApiFile::DefaultPath() {
    const wxString exe = wxStandardPaths::Get().GetExecutablePath();
    if (exe.empty())
        return wxString();
    return wxFileName(exe).GetPathWithSep() + FileName;
}

// Dropping the lines here matters for the last check in Read, which fails after the lines have
// been stored. ReadSection and Lines then have nothing to give.
bool CApiFile::Refuse(EStatus status, const wxString& reason) {
    m_status = status;
    m_reason = reason;
    m_lines.clear();
    return false;
}

void CApiFile::Read(const wxString& path) {
    CUserFile file(path);
    if (!file.IsOpen()) {
        if (file.Status() == CUserFile::MISSING)
            Refuse(MISSING, "it does not exist");
        else
            Refuse(UNREADABLE, file.Reason());
        return;
    }
    // Tested before ReadAll, so that an oversized file is refused without being loaded. A file of
    // exactly the limit still passes.
    if (file.Size() > MaxCatalogueBytes) {
        Refuse(MALFORMED, wxString::Format("it is larger than %zu MB",
                                           MaxCatalogueBytes / (1024 * 1024)));
        return;
    }
    std::string bytes;
    if (!file.ReadAll(bytes)) {
        Refuse(UNREADABLE, file.Reason().empty() ? wxString("it could not be read") : file.Reason());
        return;
    }
    // A zero byte is valid UTF-8, so the conversion below would let it through. It has to be
    // looked for in the raw bytes.
    if (bytes.find('\0') != std::string::npos)
        return (void)Refuse(MALFORMED, "it is not text");
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives an empty string for invalid input, but also for an empty file. An empty file
    // therefore passes this test and is refused further down for having no section.
    if (text.empty() && !bytes.empty())
        return (void)Refuse(MALFORMED, "it is not UTF-8 text");

    // Each line with its line feed is cut into pieces of MaxLineChars characters, as a reader
    // with a buffer of that size would see it.
    bool anySection = false;
    size_t start = 0;
    while (start < text.length()) {
        size_t end = text.find('\n', start);
        const size_t next = end == wxString::npos ? text.length() : end + 1;
        // A line of 600 characters and its line feed make 601, cut into 511 and 90; the second
        // piece loses its line feed and keeps 89. A line of exactly 511 characters leaves a second
        // piece that is empty, which ReadSection skips because it has no "=".
        for (size_t piece = start; piece < next; piece += MaxLineChars) {
            wxString line = text.substr(piece, std::min(MaxLineChars, next - piece));
            if (!line.empty() && line.Last() == '\n')
                line.RemoveLast();
            // Comes after the line feed is removed, since in "\r\n" the carriage return is only
            // then the last character.
            if (!line.empty() && line.Last() == '\r')
                line.RemoveLast();
            anySection = anySection || line.StartsWith("[");
            m_lines.push_back(line);
        }
        start = next;
    }
    if (!anySection)
        return (void)Refuse(MALFORMED, "it holds no section (a line such as [String])");
    m_status = OPEN;
    m_reason.clear();
}

void CApiFile::ReadSection(const wxString& section, wxArrayString& templates,
                           wxArrayString& descriptions) const {
    if (!IsOpen())
        return;
    size_t i = 0;
    for (; i < m_lines.size(); ++i) {
        const wxString line = TrimRight(m_lines[i]);
        // The name runs from the second character to the last but one (the closing bracket).
        if (line.StartsWith("[") && line.length() >= 2 &&
            line.substr(1, line.length() - 2) == section)
            break;
    }
    // When no header matched, i already equals the number of lines, and the increment takes it
    // past the end, so the loop does not run.
    for (++i; i < m_lines.size() && !m_lines[i].StartsWith("["); ++i) {
        const wxString line = TrimRight(m_lines[i]);
        const size_t equals = line.find('=');
        if (equals == wxString::npos)
            continue;
        wxString name = line.substr(0, equals);
        // A blank with a "(" somewhere after it separates a return type from the name: "String
        // BusObj.getString(String path)" becomes "BusObj.getString(String path)". In
        // "setVerb(String verb)" the first blank lies inside the parentheses, so the name stays
        // whole.
        const size_t nameBlank = name.find(' ');
        if (nameBlank != wxString::npos && name.find('(', nameBlank) != wxString::npos)
            name = name.substr(nameBlank + 1);
        wxString description = line;
        const size_t blank = line.find(' ');
        const size_t dot = line.find('.');
        const size_t paren = line.find('(');
        // Only a dot between the first blank and the first parenthesis ends a class qualifier.
        // "String BusObj.getString(String path)=the text" loses "BusObj.", while the dot in
        // "setVerb(String verb)=x.y" comes after the parenthesis and changes nothing.
        if (blank != wxString::npos && dot != wxString::npos && paren != wxString::npos &&
            blank < dot && dot < paren)
            description = line.substr(0, blank + 1) + line.substr(dot + 1);
        // Both lists grow together, so lists that start out equally long keep a template and its
        // description at the same index.
        templates.Add(name);
        descriptions.Add(description);
    }
}

wxString FormatApiCall(const wxArrayString& args, const wxString& signature,
                       const wxString& prefix, const wxString& suffix, bool quote) {
    const size_t headEnd = FindFirstOf(signature, kParamEnds);
    wxString call = signature.substr(0, headEnd) + "(";
    wxString rest = headEnd == wxString::npos ? wxString() : signature.substr(headEnd + 1);
    bool first = true;
    while (!rest.empty()) {
        // The closing parenthesis ends a parameter just as a comma does. For "f(a,)" the first
        // round takes "a" and leaves ")"; the second takes an empty parameter, which becomes
        // "<<>>" because it is no longer the first.
        const size_t end = FindFirstOf(rest, kParamEnds);
        const wxString param = rest.substr(0, end);
        rest = end == wxString::npos ? wxString() : rest.substr(end + 1);
        // "name()" has no parameter, not one empty gap.
        if (first && rest.empty() && end != wxString::npos && TrimBoth(param).empty())
            break;
        const size_t open = param.find('{');
        const size_t close = param.find('}');
        // Without a "{", open is npos and open + 1 wraps to 0, so this picks up the parameter's
        // first character. The test of open below keeps that digit from being used.
        const wxUniChar digit = open + 1 < param.length() ? param[open + 1] : wxUniChar(' ');
        const size_t n = digit >= '1' && digit <= '9' ? digit.GetValue() - '0' : 0;
        if (open != wxString::npos && close != wxString::npos && n >= 1 && n <= args.size())
            call += quote ? "\"" + args[n - 1] + "\"" : args[n - 1];
        else
            call += "<<" + TrimBoth(param) + ">>";
        if (!rest.empty())
            call += ", ";
        first = false;
    }
    return prefix + call + ")" + suffix;
}
