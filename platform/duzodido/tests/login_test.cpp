// The login dialog on a real window: what the caller gets after OK and Cancel, when OK is
// refused, and that the password never reaches a settings file.
#include "login.h"
#include "loginsettings.h"
#include "messageservice.h"
#include "registry.h"
#include "guitestsupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

using namespace vostrel::test;

namespace {
// Sends the button event directly to the control's handlers, from where it propagates to the
// dialog. No mouse is involved, so the event arrives even if the button is disabled, which the
// refusal test depends on.
void Click(wxDialog& dlg, int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(dlg.FindWindow(id));
    dlg.FindWindow(id)->ProcessWindowEvent(event);
}

// Every file below `dir` that contains `text`.
std::vector<wxString> FilesContaining(const wxString& dir, const std::string& text) {
    wxArrayString files;
    // wxDIR_DIRS makes the search descend into subfolders and wxDIR_HIDDEN includes dot files, so
    // settings kept in hidden places are searched as well.
    wxDir::GetAllFiles(dir, &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    std::vector<wxString> hits;
    for (const wxString& f : files)
        if (ReadFile(f).find(text) != std::string::npos)
            hits.push_back(f);
    return hits;
}
}  // namespace

TEST(Login, OkHandsBackTheFieldsAndRemembersAllButThePassword) {
    IsolatedHome home;
    CScopedScriptedMessages messages;
    const std::string secret = "S3cret-pa55word";
    CLogin dlg("Log on to the server", nullptr);
    EXPECT_TRUE(dlg.PasswordCtrl()->HasFlag(wxTE_PASSWORD));
    // The callback has to be registered before DoModal, which does not return until the dialog
    // ends.
    OnNextModal([&](wxDialog& shown) {
        EXPECT_EQ(&shown, &dlg);
        // ChangeValue sends no text event, unlike the SetValue calls that follow. The surrounding
        // spaces are there on purpose: the caller must get "demo".
        dlg.ServerCtrl()->ChangeValue("  demo ");
        dlg.UserCtrl()->SetValue("operator");
        dlg.PasswordCtrl()->SetValue(secret);
        EXPECT_TRUE(dlg.OkButton()->IsEnabled());
        Click(shown, wxID_OK);
    });
    ASSERT_EQ(dlg.DoModal(), wxID_OK);
    EXPECT_EQ(dlg.m_strServer, "demo");
    EXPECT_EQ(dlg.m_strUser, "operator");
    EXPECT_EQ(dlg.m_strPassword, secret);
    EXPECT_TRUE(messages->shown.empty());

    EXPECT_EQ(CLoginSettings::GetServer(), "demo");
    EXPECT_EQ(CLoginSettings::GetUser(), "operator");
    // Shows that a settings file really was written, so the search for the password on the next
    // line has something to look through.
    EXPECT_TRUE(wxFileName::FileExists(CZMUtilWinRegistry::ProfilePath("Common")));
    EXPECT_TRUE(FilesContaining(home.Path(), secret).empty());

    // The next dialog starts with the remembered names and an empty password.
    CLogin again;
    EXPECT_EQ(again.ServerCtrl()->GetValue(), "demo");
    EXPECT_EQ(again.UserCtrl()->GetValue(), "operator");
    // OK is enabled although this field is empty: only the server and user names are required.
    EXPECT_TRUE(again.PasswordCtrl()->IsEmpty());
    EXPECT_TRUE(again.OkButton()->IsEnabled());
}

// All three fields are filled before Cancel, so empty results show that the input was dropped and
// not merely never entered. The Common profile must not even be created.
TEST(Login, CancelHandsBackNothingAndStoresNothing) {
    IsolatedHome home;
    CLogin dlg;
    OnNextModal([&](wxDialog& shown) {
        dlg.ServerCtrl()->SetValue("demo");
        dlg.UserCtrl()->SetValue("operator");
        dlg.PasswordCtrl()->SetValue("typed");
        Click(shown, wxID_CANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), wxID_CANCEL);
    EXPECT_TRUE(dlg.m_strServer.empty());
    EXPECT_TRUE(dlg.m_strUser.empty());
    EXPECT_TRUE(dlg.m_strPassword.empty());
    EXPECT_TRUE(CLoginSettings::GetServer().empty());
    EXPECT_FALSE(wxFileName::FileExists(CZMUtilWinRegistry::ProfilePath("Common")));
}

TEST(Login, OkRefusedWhileServerOrUserIsEmpty) {
    IsolatedHome home;
    CScopedScriptedMessages messages;
    struct Case { const char* server; const char* user; bool ok; };
    // A field holding only spaces counts as empty, so "  " with "op" and "demo" with " " both keep
    // OK disabled.
    const Case cases[] = {{"", "", false},   {"demo", "", false},  {"", "op", false},
                          {"  ", "op", false}, {"demo", " ", false}, {"demo", "op", true}};
    for (const Case& c : cases) {
        CLogin dlg;
        dlg.ServerCtrl()->SetValue(c.server);
        dlg.UserCtrl()->SetValue(c.user);
        EXPECT_EQ(dlg.OkButton()->IsEnabled(), c.ok) << c.server << "/" << c.user;
    }

    // OK reaching the dialog anyway (Enter, a script) is refused with a message; it stays open.
    CLogin dlg;
    OnNextModal([&](wxDialog& shown) {
        dlg.ServerCtrl()->SetValue("demo");
        // The user name is still empty here, so OK is disabled; Click delivers the event
        // regardless and exercises the dialog's own check.
        Click(shown, wxID_OK);
        EXPECT_TRUE(shown.IsModal());
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, "Please enter the server name and the user name.");
        // Ends the dialog that the refused OK left open; without this DoModal would not return.
        Click(shown, wxID_CANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), wxID_CANCEL);
}
