// Korvath's help as a user reaches it: Help Topics (menu and tool button) opens the map API
// reference and F1 Korvath's own page in the browser, and "No HTML browser application
// available." shows only when no browser could be started. Also the XML library's start and end
// around the program's life.
#include <wx/filename.h>

#include <duzodido.h>

#include "korvathcmds.h"
#include "mainframe.h"
#include "shelltest.h"

using vostrel::test::ClickTool;
using vostrel::test::FocusForTyping;
using vostrel::test::PressKey;

namespace {

// Stands in for the browser while it lives: records the pages it is asked to show and starts or
// fails as `starts` says at that moment.
struct SRecordedBrowser {
    struct CRecorder : CHelpLauncher {
        explicit CRecorder(SRecordedBrowser& owner) : m_owner(owner) {}
        bool OpenInBrowser(const wxString& url) override {
            m_owner.pages.push_back(url);
            return m_owner.starts;
        }
        SRecordedBrowser& m_owner;
    };
    SRecordedBrowser() : previous(QvHelp::SetLauncher(std::make_unique<CRecorder>(*this))) {}
    ~SRecordedBrowser() { QvHelp::SetLauncher(std::move(previous)); }

    bool starts = true;
    std::vector<wxString> pages;
    std::unique_ptr<CHelpLauncher> previous;
};

const char* const kNoBrowser = "No HTML browser application available.";

wxString HelpPageUrl(const char* name) {
    return wxFileName::FileNameToURL(
        wxFileName(wxString(VOSTREL_BINARY_DIR) + "/bin/help/" + name));
}

}  // namespace

TEST_F(CShellTest, HelpTopicsAndF1HandTheirPagesToTheBrowser) {
    SRecordedBrowser browser;
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    enum EHow { MENU, TOOL, F1 };
    struct Case { EHow how; bool starts; const char* page; const char* message; };
    for (const Case& c : {Case{MENU, true, "mapapi.htm", nullptr},
                          Case{TOOL, true, "mapapi.htm", nullptr},
                          Case{F1, true, "Korvath.html", nullptr},
                          Case{MENU, false, "mapapi.htm", kNoBrowser},
                          Case{TOOL, false, "mapapi.htm", kNoBrowser}}) {
        browser.starts = c.starts;
        browser.pages.clear();
        messages->shown.clear();
        switch (c.how) {
        case MENU: Choose("Help/Help Topics"); break;
        case TOOL: ClickTool(*frame->GetToolBar(0), ID_HELP_TOPICS); break;
        case F1:
            FocusForTyping(*frame->GetPlaceholderWindow());
            PressKey(WXK_F1);
            break;
        }
        EXPECT_EQ(browser.pages, std::vector<wxString>{HelpPageUrl(c.page)}) << c.how;
        if (c.message)
            EXPECT_EQ(Asked(), std::vector<wxString>{c.message}) << c.how;
        else
            EXPECT_EQ(Asked(), std::vector<wxString>{}) << c.how;
    }
    // F1 with a browser that cannot start says so in the help's own words, not with Korvath's
    // message about Help Topics.
    browser.starts = false;
    messages->shown.clear();
    FocusForTyping(*frame->GetPlaceholderWindow());
    PressKey(WXK_F1);
    ASSERT_EQ(Asked().size(), 1u);
    EXPECT_NE(Asked()[0], kNoBrowser);
}

TEST_F(CShellTest, TheXmlLibraryStartsOnceAtStartAndEndsAtExit) {
    int started = 0, ended = 0;
    // A library that cannot start: the message, and the program ends before anything else.
    app = std::make_unique<CKorvathApp>();
    app->m_xmlLibrary = {[&] { ++started; return false; }, [&] { ++ended; }};
    EXPECT_FALSE(app->InitInstance({}));
    EXPECT_EQ(Asked(), std::vector<wxString>{"Unable to initialize XML lib"});
    EXPECT_EQ(app->GetMainFrame(), nullptr);
    EXPECT_EQ(QvSplash::GetSplashScreen(), nullptr) << "no splash screen either";
    EXPECT_EQ(CKorvathApp::Get(), nullptr);
    app.reset();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 0) << "a library that did not start is not ended";

    // The real library: started once, ended once at exit.
    started = ended = 0;
    messages->shown.clear();
    app = std::make_unique<CKorvathApp>();
    app->m_xmlLibrary = {[&] { ++started; return InitXMLLibrary(); },
                         [&] { ++ended; TermXMLLibrary(); }};
    ASSERT_TRUE(app->InitInstance({"-x"}));
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 0);
    Close();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ended, 1);
}
