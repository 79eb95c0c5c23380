/*
 * Installs a desktop entry for the current user and recognises the print command line that the
 * entry's Print action produces. Registration builds the whole text first, so a path it can't
 * express stops it before the disk is touched, and then compares that text with the installed
 * entry. Failures come back as false and a reason, with wxWidgets' own log messages kept quiet.
 */
#include "shelltype.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

namespace {
// One argument of an Exec line: quoted, with the reserved characters escaped, then the escapes of
// a desktop entry's string values applied on top.
wxString ExecArgument(const wxString& arg) {
    // For /opt/a$b the loop gives "/opt/a\$b" and the final Replace "/opt/a\\$b".
    wxString quoted = "\"";
    for (wxUniChar c : arg) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        // A lone % would start a field code such as %F, so a literal one is doubled.
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += "\"";
    // This has to come last, since it also doubles the backslashes the loop put in: one backslash
    // in the path ends as four.
    quoted.Replace("\\", "\\\\");
    return quoted;
}

wxString DataHome() {
    wxString base;
    if (!wxGetEnv("XDG_DATA_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxGetHomeDir() + "/.local/share";
    return base;
}
}  // namespace

wxString LogFileTypeEntryPath() { return DataHome() + "/applications/vostrel-scrollmere.desktop"; }

wxString LogFileTypeEntryText(const wxString& programPath) {
    if (programPath.empty() || programPath.find_first_of("\r\n") != wxString::npos)
        return wxString();
    const wxString exec = ExecArgument(programPath);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Scrollmere\n"
           "GenericName=Log browser\n"
           "Comment=Reads the Meshport server's log and trace files\n"
           "Exec=" + exec + " %F\n"
           "MimeType=text/x-log;\n"
           "Terminal=false\n"
           "Categories=Development;Utility;\n"
           "Actions=Print;\n"
           "\n"
           "[Desktop Action Print]\n"
           "Name=Print\n"
           "Exec=" + exec + " /p %f\n";
}

bool RegisterLogFileType(const wxString& programPath, wxString* error) {
    const wxString text = LogFileTypeEntryText(programPath);
    if (text.empty()) {
        if (error)
            *error = "The program's path can't be registered with the desktop.";
        return false;
    }
    wxLogNull quiet;  // failures are reported through `error`, never as pop-ups
    const wxString path = LogFileTypeEntryPath();
    wxString current;
    // An entry that can't be read falls through and is written anew.
    if (wxFileName::FileExists(path)) {
        wxFFile in(path, "rb");
        if (in.IsOpened() && in.ReadAll(&current, wxConvUTF8) && current == text)
            return true;
    }
    if (!wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        if (error)
            *error = "Can't create the folder of " + path;
        return false;
    }
    // Next to the target, so the rename stays within one folder.
    const wxString temp = path + ".tmp";
    {
        wxFFile out(temp, "wb");
        // Close is tested too, because buffered data may fail to reach the disk only then.
        if (!out.IsOpened() || !out.Write(text, wxConvUTF8) || !out.Close()) {
            wxRemoveFile(temp);
            if (error)
                *error = "Can't write " + temp;
            return false;
        }
    }
    if (!wxRenameFile(temp, path, true)) {
        wxRemoveFile(temp);
        if (error)
            *error = "Can't replace " + path;
        return false;
    }
    return true;
}

bool IsPrintCommand(const std::vector<wxString>& args, wxString* path) {
    // args starts at the flag, without the program's name.
    if (args.size() != 2)
        return false;
    const wxString flag = args[0].Lower();
    if (flag != "/p" && flag != "-p")
        return false;
    if (path)
        *path = args[1];
    return true;
}
