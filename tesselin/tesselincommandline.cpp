/*
 * Fills the record through a parser given the letters s, u, p and o, with the password taken by a
 * call of its own.
 */
#include "tesselincommandline.h"

#include "commandline.h"

CTesselinCommandLine CTesselinCommandLine::Read(const std::vector<wxString>& args) {
    CTesselinCommandLine line;
    line.m_bEmpty = args.empty();
    const CCommandLine parsed(args, "supo", CCommandLine::Repeat::FirstWins);
    line.m_strServer = parsed.Value('s');
    line.m_strUser = parsed.Value('u');
    line.m_strRelationship = parsed.Value('o');
    line.m_strPassword = parsed.TakePassword('p');
    return line;
}
