/*
 * Checks how Read turns arguments and the password variable into fields. Both tests run a list of
 * cases through it and compare the results. The first does without the variable so that only
 * arguments count; the second sets it anew for each case, because Read removes it.
 */
#include <gtest/gtest.h>

#include <wx/utils.h>

#include "tesselincommandline.h"
#include "testsupport.h"

using vostrel::test::ScopedEnv;

TEST(TesselinCommandLine, OptionsComeFromWholeArgumentsAndTheFirstStands) {
    ScopedEnv noEnv("VOSTREL_PASSWORD", wxString());
    // A variable with an empty value is still set, so it is removed outright.
    wxUnsetEnv("VOSTREL_PASSWORD");
    struct Case {
        std::vector<wxString> args;
        const char *server, *user, *password, *relationship;
        bool login;
    };
    for (const Case& c : {
             // A bare "-s" gives an empty server and therefore no login, while "-s SRV" keeps its
             // leading blank and still logs in. In the last row no argument is a known option, so
             // the four fields stay empty.
             Case{{"-sSRV", "-uUSR", "-pPWD"}, "SRV", "USR", "PWD", "", true},
             Case{{"-sSRV", "-uUSR", "-pPWD", "-oREL"}, "SRV", "USR", "PWD", "REL", true},
             // A value holding "-s" or "-o" chooses neither the server nor the relationship.
             Case{{"-uU-sX", "-pP-oY", "-sSRV"}, "SRV", "U-sX", "P-oY", "", true},
             Case{{"-sFirst", "-sSecond", "-uA", "-uB", "-pP"}, "First", "A", "P", "", true},
             Case{{"-sSRV", "-pPWD"}, "SRV", "", "PWD", "", false},
             Case{{"-s", "-uUSR", "-pPWD"}, "", "USR", "PWD", "", false},
             Case{{"-s SRV", "-uUSR", "-pPWD"}, " SRV", "USR", "PWD", "", true},
             Case{{"SRV", "-x", "--", ""}, "", "", "", "", false},
         }) {
        const CTesselinCommandLine line = CTesselinCommandLine::Read(c.args);
        const wxString what = wxJoin(wxArrayString(c.args.size(), c.args.data()), ' ');
        EXPECT_EQ(line.m_strServer, c.server) << what;
        EXPECT_EQ(line.m_strUser, c.user) << what;
        EXPECT_EQ(line.m_strPassword, c.password) << what;
        EXPECT_EQ(line.m_strRelationship, c.relationship) << what;
        EXPECT_EQ(line.HasLogin(), c.login) << what;
    }
    EXPECT_TRUE(CTesselinCommandLine::Read({}).IsEmpty());
}

TEST(TesselinCommandLine, ThePasswordVariableIsReadOnceAndRemoved) {
    struct Case { std::vector<wxString> args; const char* password; };
    // A bare "-p" counts as given: the password stays empty and "fromenv" is not used in its
    // place.
    for (const Case& c : {Case{{"-sS", "-uU"}, "fromenv"}, Case{{"-sS", "-uU", "-pGiven"}, "Given"},
                          Case{{"-sS", "-uU", "-p"}, ""}}) {
        ScopedEnv env("VOSTREL_PASSWORD", "fromenv");
        EXPECT_EQ(CTesselinCommandLine::Read(c.args).m_strPassword, c.password);
        // The variable must be gone in all three cases, including the two where "-p" decided the
        // password.
        EXPECT_FALSE(wxGetEnv("VOSTREL_PASSWORD", nullptr)) << "left for the programs it starts";
    }
}
