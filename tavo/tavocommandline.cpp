/*
 * Parses the arguments once and copies the values into the log-on fields; the password has a call
 * of its own, TakePassword.
 */
#include "tavocommandline.h"

#include "commandline.h"

CTavoCommandLine CTavoCommandLine::Read(const std::vector<wxString>& args) {
    CTavoCommandLine line;
    const CCommandLine parsed(args, "rsup", CCommandLine::Repeat::FirstWins);
    line.m_strRelationship = parsed.Value('r');
    line.m_strServer = parsed.Value('s');
    line.m_strUser = parsed.Value('u');
    line.m_strPassword = parsed.TakePassword('p');
    return line;
}
