/*
 * Checks how CTavoCommandLine::Read fills its fields from arguments and from the VOSTREL_PASSWORD
 * variable. The first test runs a table of argument lists with the variable absent; the second
 * sets it and looks at the password and at the environment afterwards.
 */
#include <gtest/gtest.h>

#include <wx/utils.h>

#include "tavocommandline.h"
#include "testsupport.h"

using vostrel::test::ScopedEnv;

TEST(TavoCommandLine, OptionsComeFromWholeArguments) {
    ScopedEnv noEnv("VOSTREL_PASSWORD", wxString());
    // The variable has to be absent, not just empty, so that the case without -p sees no password
    // from the environment.
    wxUnsetEnv("VOSTREL_PASSWORD");
    struct Case {
        std::vector<wxString> args;
        const char *relationship, *server, *user, *password;
        bool login;
    };
    for (const Case& c : {
             // Each case lists the arguments, the four expected values in the order of the struct,
             // and whether they suffice to log on.
             Case{{"-rREL", "-sSRV", "-uUSR", "-pPWD"}, "REL", "SRV", "USR", "PWD", true},
             Case{{"-pPWD", "-uUSR", "-sSRV", "-rREL"}, "REL", "SRV", "USR", "PWD", true},
             // A value holding "-r" or "-s" chooses neither the relationship nor the server.
             Case{{"-pP-rX-sY", "-uU -rZ", "-sSRV", "-rREL"}, "REL", "SRV", "U -rZ", "P-rX-sY", true},
             // A value may hold blanks.
             Case{{"-rOrder Lines", "-sSRV", "-uUSR", "-pa b"}, "Order Lines", "SRV", "USR", "a b", true},
             Case{{"-rFirst", "-rSecond", "-sSRV", "-uUSR", "-pP"}, "First", "SRV", "USR", "P", true},
             // Without -r: no log-on (the program shows an empty tree).
             Case{{"-sSRV", "-uUSR", "-pPWD"}, "", "SRV", "USR", "PWD", false},
             Case{{"-rREL", "-sSRV", "-pPWD"}, "REL", "SRV", "", "PWD", false},
             Case{{"REL", "SRV", "-x"}, "", "", "", "", false},
         }) {
        const CTavoCommandLine line = CTavoCommandLine::Read(c.args);
        // The joined arguments name the failing case, since all cases share these expectations.
        const wxString what = wxJoin(wxArrayString(c.args.size(), c.args.data()), '|');
        EXPECT_EQ(line.m_strRelationship, c.relationship) << what;
        EXPECT_EQ(line.m_strServer, c.server) << what;
        EXPECT_EQ(line.m_strUser, c.user) << what;
        EXPECT_EQ(line.m_strPassword, c.password) << what;
        EXPECT_EQ(line.HasLogin(), c.login) << what;
    }
}

TEST(TavoCommandLine, ThePasswordVariableIsReadOnceAndRemoved) {
    struct Case { std::vector<wxString> args; const char* password; };
    for (const Case& c : {Case{{"-rR", "-sS", "-uU"}, "fromenv"},
                          Case{{"-rR", "-sS", "-uU", "-pGiven"}, "Given"}}) {
        // Set anew for each case, because Read removes the variable.
        ScopedEnv env("VOSTREL_PASSWORD", "fromenv");
        EXPECT_EQ(CTavoCommandLine::Read(c.args).m_strPassword, c.password);
        // With a null pointer wxGetEnv only tells whether the variable exists. It must be gone
        // even when -p supplied the password and its value was not used.
        EXPECT_FALSE(wxGetEnv("VOSTREL_PASSWORD", nullptr)) << "left for the programs it starts";
    }
}
