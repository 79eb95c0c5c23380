// A second Tesselin beside a window test's own, as a program of its own on a display of its own
// (bin/tesselin_peer, started by the test): it logs on to the demo repository of the test that
// starts it, opens the global defaults as a user does, types the URL it is given over the one
// shown and presses OK. It fails when Tesselin shows any message.
//   VOSTREL_PEER_VOSTREL  the VOSTREL folder of the test that starts it
//   VOSTREL_PASSWORD      the demo user's password
//   VOSTREL_PEER_URL      the URL to type
#include "tesselintest.h"

#include "globaldefaults.h"

TEST_F(CTesselinTest, TheSecondTesselinStoresTheGlobalDefaultsTyped) {
    wxString folder, pw, url;
    ASSERT_TRUE(wxGetEnv("VOSTREL_PEER_VOSTREL", &folder) && wxGetEnv("VOSTREL_PASSWORD", &pw) &&
                wxGetEnv("VOSTREL_PEER_URL", &url));
    vostrel::test::ScopedEnv vostrel("VOSTREL", folder);
    password = pw.utf8_string();
    ASSERT_NO_FATAL_FAILURE(StartOnDemo());
    EditGlobalDefaults([&](CGlobalDefaults& defaults) { TypeOver(*defaults.URLCtrl(), url); });
    EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
}
