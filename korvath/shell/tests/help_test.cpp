// Korvath's help as a user reaches it: Help Topics (menu and tool button) opens the map API
// reference and F1 Korvath's own page in the browser, in the main window and in its dialogs and
// sheets, and "No HTML browser application available." shows only when no browser could be
// started, alone. Also the XML library's start and end around the program's life.
#include <functional>

#include <wx/filename.h>
#include <wx/log.h>

#include <duzodido.h>

#include "frmcode.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "shelltest.h"

using vostrel::test::ChooseMenuItem;
using vostrel::test::ClickTool;
using vostrel::test::FocusForTyping;
using vostrel::test::OnNextModal;
using vostrel::test::PressKey;
using vostrel::test::PressKeyInFirstFocusable;

namespace {

// Stands in for the browser and the help page editor while it lives: records the pages they
// are asked to show and edit, and starts or fails as `starts` says at that moment.
struct SRecordedBrowser {
    struct CRecorder : CHelpLauncher {
        explicit CRecorder(SRecordedBrowser& owner) : m_owner(owner) {}
        bool OpenInBrowser(const wxString& url) override {
            m_owner.pages.push_back(url);
            return m_owner.starts;
        }
        bool OpenForEditing(const wxString& path) override {
            m_owner.edited.push_back(path);
            return m_owner.starts;
        }
        SRecordedBrowser& m_owner;
    };
    SRecordedBrowser() : previous(QvHelp::SetLauncher(std::make_unique<CRecorder>(*this))) {}
    ~SRecordedBrowser() { QvHelp::SetLauncher(std::move(previous)); }

    bool starts = true;
    std::vector<wxString> pages;
    std::vector<wxString> edited;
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

// F1, and F11 in help-author mode, pressed where the focus is in a modal dialog or sheet, whose
// keys never pass to the main window: Preferences, Map Properties and a code window's Goto Line.
TEST_F(CShellTest, TheHelpKeysWorkInDialogsAndSheets) {
    SRecordedBrowser browser;
    StartOnDemo();
    AnswerPicker("SalesOrderToInvoice");
    Choose("File/Open/From Server...");
    CKorvathDoc* doc = app->GetDocument();
    ASSERT_TRUE(doc->m_bMapOpen);
    const wxString rule = doc->m_operations.GetAt(0)->m_dest.m_strPath;
    doc->OpenOperationCodeFrameByPath(rule);
    auto* code = dynamic_cast<CFrmCode*>(doc->CodeFrames().FindOperationFrame(rule));
    ASSERT_NE(code, nullptr);
    const wxString page = wxString(VOSTREL_BINARY_DIR) + "/bin/help/Korvath.html";
    struct Case { const char* dialog; std::function<void()> open; int key; bool author; };
    const Case cases[] = {
        {"Preferences", [&] { Choose("View/Preferences..."); }, WXK_F1, false},
        {"Map Properties", [&] { Choose("Edit/Map Properties..."); }, WXK_F1, false},
        {"Goto Line", [&] { ChooseMenuItem(*code, "Edit/Goto Line ..."); }, WXK_F1, false},
        {"Preferences", [&] { Choose("View/Preferences..."); }, WXK_F11, true},
        {"Goto Line", [&] { ChooseMenuItem(*code, "Edit/Goto Line ..."); }, WXK_F11, true},
        {"Map Properties", [&] { Choose("Edit/Map Properties..."); }, WXK_F11, false},
    };
    for (const Case& c : cases) {
        app->GetHelp()->SetAuthorMode(c.author);
        browser.pages.clear();
        browser.edited.clear();
        bool shown = false, stillOpen = false;
        OnNextModal([&](wxDialog& dlg) {
            shown = true;
            ASSERT_TRUE(PressKeyInFirstFocusable(dlg, c.key)) << c.dialog;
            stillOpen = dlg.IsModal();
            dlg.EndModal(wxID_CANCEL);
        });
        c.open();
        ASSERT_TRUE(shown) << c.dialog;
        EXPECT_TRUE(stillOpen) << c.dialog << ": the key leaves the dialog open";
        const std::vector<wxString> none;
        const std::vector<wxString> browsed{wxFileName::FileNameToURL(wxFileName(page))};
        EXPECT_EQ(browser.pages, c.key == WXK_F1 ? browsed : none) << c.dialog;
        EXPECT_EQ(browser.edited, c.author ? std::vector<wxString>{page} : none) << c.dialog;
    }
    EXPECT_EQ(Asked(), std::vector<wxString>{});
}

// With no browser at all the user reads Korvath's own message and nothing of the toolkit's.
TEST_F(CShellTest, WithNoBrowserOnlyKorvathsMessageShows) {
    // The program's own launcher, given a page that no program of the desktop shows, with no
    // program on the search path: as on a desktop with no browser.
    struct CNoBrowser : CHelpLauncher {
        bool OpenInBrowser(const wxString& url) override {
            return CHelpLauncher::OpenInBrowser("vostrel-no-such-scheme:" + url.AfterLast('/'));
        }
    };
    struct CRecordedLog : wxLog {
        std::string said;  // what it would show, a line each
        void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
            if (level <= wxLOG_Warning)
                said += msg.utf8_string() + "\n";
        }
    };
    vostrel::test::TempDir nothing;
    vostrel::test::ScopedEnv path("PATH", nothing.Path());
    vostrel::test::ScopedEnv desktop("XDG_CURRENT_DESKTOP", wxString());
    auto previousLauncher = QvHelp::SetLauncher(std::make_unique<CNoBrowser>());
    auto* log = new CRecordedLog;
    wxLog* previousLog = wxLog::SetActiveTarget(log);
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    struct Case { const char* how; bool helpTopics; };
    for (const Case& c : {Case{"Help Topics", true}, Case{"F1", false}}) {
        messages->shown.clear();
        log->said.clear();
        if (c.helpTopics) {
            Choose("Help/Help Topics");
        } else {
            FocusForTyping(*frame->GetPlaceholderWindow());
            PressKey(WXK_F1);
        }
        vostrel::test::PumpEvents();
        wxLog::FlushActive();
        ASSERT_EQ(Asked().size(), 1u) << c.how;
        if (c.helpTopics)
            EXPECT_EQ(Asked()[0], kNoBrowser);
        else
            EXPECT_TRUE(Asked()[0].Contains("could not be opened in a web browser")) << Asked()[0];
        EXPECT_EQ(log->said, "") << c.how;
    }
    delete wxLog::SetActiveTarget(previousLog);
    QvHelp::SetLauncher(std::move(previousLauncher));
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
