/*
 * Sorts the program's arguments into the fields the start-up reads. Parse passes each one to
 * ParseArgument, which decides between flag and file, and on to ParseParam, which stores the
 * value. The environment's password comes last, because whether it is used depends on what the
 * arguments gave.
 */
#include "cmdlineinfomap.h"

#include <wx/filename.h>
#include <wx/utils.h>

void CCmdLineInfoMap::ParseArgument(const wxString& arg) {
    // "/" begins a flag as "-" does, except where it begins the absolute path of something that
    // exists (a link that leads nowhere included): a map file.
    const int anything = wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW;
    // "/sdemo" is a flag when no such path exists and gives the server "demo"; "/maps/a.zmm" is a
    // file when it exists. A lone "/" counts as a flag although the root directory exists, and
    // ParseParam then ignores it.
    const bool slashFlag =
        arg.StartsWith("/") && (arg.length() == 1 || !wxFileName::Exists(arg, anything));
    if (arg.StartsWith("-") || slashFlag)
        ParseParam(arg.Mid(1), true);
    else
        ParseParam(arg, false);
}

void CCmdLineInfoMap::ParseParam(const wxString& param, bool isFlag) {
    if (!isFlag) {
        if (!param.empty())
            m_files.push_back(param);
        return;
    }
    if (param.empty())
        return;
    const wxString value = param.Mid(1);
    // The first character picks the flag and the rest is its value. "--help" arrives here as
    // "-help", whose "-" matches no case, so it changes nothing.
    switch (static_cast<wxChar>(wxTolower(static_cast<wxChar>(param[0])))) {
    case 's': m_strServer = value; break;
    case 'u': m_strUser = value; break;
    case 'p':
        m_strPassword = value;
        // Set for a bare "-p" too, which leaves the password empty.
        m_bPasswordGiven = true;
        break;
    case 'm': m_strMapName = value; break;
    case 'n': m_bNewMap = true; break;
    default: break;
    }
}

void CCmdLineInfoMap::Parse(const std::vector<wxString>& args) {
    for (const wxString& arg : args)
        ParseArgument(arg);
    wxString fromEnv;
    if (wxGetEnv("VOSTREL_PASSWORD", &fromEnv)) {
        // With "-pabc" the password stays "abc"; with a bare "-p" or none it is the variable's
        // value. The variable is removed in either case.
        if (!m_bPasswordGiven || m_strPassword.empty())
            m_strPassword = fromEnv;
        wxUnsetEnv("VOSTREL_PASSWORD");
    }
}

// Compares the whole argument, case included, and reads no fields, so it can run before Parse.
bool CCmdLineInfoMap::AsksForHelp(const std::vector<wxString>& args) {
    for (const wxString& arg : args)
        if (arg == "--help")
            return true;
    return false;
}

wxString CCmdLineInfoMap::Usage() {
    return "Usage: korvath [-s<server>] [-u<user>] [-p<password>] [-m<map> | -n] [map file]\n"
           "\n"
           "Korvath, the map editor. With a server, a user and a password it logs on at start.\n"
           "\n"
           "  -s<server>    the server to log on to\n"
           "  -u<user>      the user to log on as\n"
           "  -p<password>  the user's password. Other users of this computer can read it in\n"
           "                the list of processes for the first moments of start-up, until\n"
           "                Korvath blanks it: set the environment variable VOSTREL_PASSWORD\n"
           "                instead, which Korvath reads and removes from its environment.\n"
           "  -m<map>       opens that map from the server, after the log-on\n"
           "  -n            starts a new map instead (logging on first when needed)\n"
           "  map file      opens the map in that file (.zmm) as File > Open > From File\n"
           "                does, before the log-on; one map at a time, so further files\n"
           "                are not opened\n"
           "  --help        shows this text\n"
           "\n"
           "The letters may be upper or lower case and \"/\" may stand for \"-\"; a value\n"
           "follows its letter directly, without a blank (-sdemo). An argument that begins\n"
           "with \"/\" is a map file when something of that name exists, else a flag.\n";
}
