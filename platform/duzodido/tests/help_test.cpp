// Help-author mode, and what F1 and F11 open, without a browser.
#include "help.h"
#include "messageservice.h"
#include "registry.h"
#include "testsupport.h"
#include "version.h"

#include <gtest/gtest.h>
#include <wx/file.h>
#include <wx/filename.h>

using vostrel::test::IsolatedHome;
using vostrel::test::ReadFile;

namespace {
// Stands in for the real launcher: it appends each request to vectors that the fixture owns and
// starts nothing. Setting `works` to false makes both calls report failure while still recording
// the request.
struct CRecordingLauncher : CHelpLauncher {
    std::vector<wxString>* browsed;
    std::vector<wxString>* edited;
    bool works = true;
    CRecordingLauncher(std::vector<wxString>* b, std::vector<wxString>* e) : browsed(b), edited(e) {}
    bool OpenInBrowser(const wxString& url) override { browsed->push_back(url); return works; }
    bool OpenForEditing(const wxString& path) override { edited->push_back(path); return works; }
};

class HelpTest : public testing::Test {
protected:
    void SetUp() override {
        auto launcher = std::make_unique<CRecordingLauncher>(&browsed, &edited);
        // The raw pointer is taken before ownership moves to QvHelp; it stays usable while this
        // launcher is installed, so a test can switch `works`.
        recorder = launcher.get();
        previous = QvHelp::SetLauncher(std::move(launcher));
    }
    // Puts the earlier launcher back while the vectors that the recorder points to still exist.
    void TearDown() override { QvHelp::SetLauncher(std::move(previous)); }
    static void SetCommonUser(const wxString& name) {
        CZMUtilWinRegistry("Common").SetUserInfo("admin", {"Org", "Title", name});
    }

    IsolatedHome home;
    CScopedScriptedMessages messages;
    std::vector<wxString> browsed, edited;
    CRecordingLauncher* recorder = nullptr;
    std::unique_ptr<CHelpLauncher> previous;
};
}  // namespace

// Each row sets a user name and optionally the HelpAuthorUser setting, then expects the static
// check and a new QvHelp object to agree. Case is ignored but spaces are not trimmed, so "DodEza "
// is off. An empty user stays off even when the setting is empty too, so two empty names are no
// match.
TEST_F(HelpTest, AuthorModeFollowsCommonUserName) {
    struct Case { const char* user; const char* setting; bool on; };
    const Case cases[] = {
        {"DodEza", nullptr, true},   {"dodeza", nullptr, true},  {"DODEZA", nullptr, true},
        {"dOdEzA", nullptr, true},   {"DodEza ", nullptr, false}, {"Dod", nullptr, false},
        {"", nullptr, false},        {"alice", nullptr, false},
        // The fixed name is a setting: another name takes its place, case-blind as well.
        {"Alice", "alice", true},    {"DodEza", "alice", false}, {"", "", false},
    };
    for (const Case& c : cases) {
        SetCommonUser(c.user);
        CZMUtilWinRegistry common("Common");
        if (c.setting)
            common.SetString("HelpAuthorUser", c.setting);
        else
            common.DeleteKey("HelpAuthorUser");
        EXPECT_EQ(QvHelp::IsHelpAuthorUser(), c.on) << c.user << " / " << (c.setting ? c.setting : "-");
        EXPECT_EQ(QvHelp("Korvath", home.Path()).IsAuthorMode(), c.on) << c.user;
    }
}

// Nothing has been written to the fresh home, so the default author name is reported, yet there is
// no current user to match it.
TEST_F(HelpTest, NoCommonSettingsMeansNoAuthorMode) {
    EXPECT_EQ(QvHelp::HelpAuthorName(), "DodEza");
    EXPECT_FALSE(QvHelp::IsHelpAuthorUser());
}

// Goes through three states in order: page missing, page present, and page present with a launcher
// that fails.
TEST_F(HelpTest, ShowHelpOpensTheProgramPageInTheBrowser) {
    const wxString dir = home.Path() + "/help";
    QvHelp help("Tavo", dir);
    // Missing page: a clear message, no browser.
    EXPECT_FALSE(help.ShowHelp());
    EXPECT_TRUE(browsed.empty());
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_NE(messages->shown[0].text.Find("Tavo.html"), wxNOT_FOUND);
    EXPECT_NE(messages->shown[0].text.Find("not found"), wxNOT_FOUND);

    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFile(dir + "/Tavo.html", wxFile::write).Write("<html></html>");
    EXPECT_TRUE(help.ShowHelp());
    ASSERT_EQ(browsed.size(), 1u);
    EXPECT_TRUE(browsed[0].StartsWith("file://"));
    EXPECT_TRUE(browsed[0].EndsWith("/help/Tavo.html"));

    // A browser that does not start is reported.
    recorder->works = false;
    EXPECT_FALSE(help.ShowHelp());
    // One message came from the missing page and one from the failed launch; the successful call
    // in between added none.
    EXPECT_EQ(messages->shown.size(), 2u);
}

TEST_F(HelpTest, AuthorHelpOnlyInAuthorModeAndNeverOverwrites) {
    const wxString dir = home.Path() + "/prog/help";
    QvHelp help("Scrollmere", dir);
    ASSERT_FALSE(help.IsAuthorMode());
    // Outside author mode the call must leave no trace: no editor request and not even the help
    // folder.
    EXPECT_FALSE(help.AuthorHelp());
    EXPECT_TRUE(edited.empty());
    EXPECT_FALSE(wxFileName::DirExists(dir));

    help.SetAuthorMode(true);
    // The folder does not exist yet, so this call has to create it along with a skeleton page
    // titled after the program.
    EXPECT_TRUE(help.AuthorHelp());
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0], dir + "/Scrollmere.html");
    const std::string skeleton = ReadFile(edited[0]);
    EXPECT_NE(skeleton.find("<title>Scrollmere</title>"), std::string::npos);

    // An edited page stays as the author left it.
    wxFile(edited[0], wxFile::write).Write("edited");
    EXPECT_TRUE(help.AuthorHelp());
    EXPECT_EQ(ReadFile(edited[0]), "edited");
    // Covers all the calls above, including the refused one: refusal is silent.
    EXPECT_TRUE(messages->shown.empty());
    // And F1 now shows it.
    EXPECT_TRUE(help.ShowHelp());
}

// Pins the whole string; the About box test expects the same text in its version field.
TEST(Version, Text) {
    EXPECT_EQ(duzodido::VersionText(), "Version 4.0.0.0 (Build 199)");
}
