// Status window, About box, splash screen, help keys and the message box with a check box on
// real windows.
#include "aboutdlg.h"
#include "checkmessagebox.h"
#include "help.h"
#include "messageservice.h"
#include "splash.h"
#include "statuswindow.h"
#include "guitestsupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/textctrl.h>

using namespace vostrel::test;

namespace {
// Compares addresses only and never dereferences `w`, so it can be asked about a window that has
// already been deleted.
bool IsTopLevel(wxWindow* w) {
    for (wxWindow* top : wxTopLevelWindows)
        if (top == w)
            return true;
    return false;
}
}  // namespace

TEST(StatusWindow, CancelSetsTheFlagTheCallerPolls) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    frame->Show();
    wxDialog* window = nullptr;
    {
        // The inner block limits the lifetime of the status object, so its destructor runs while
        // the test can still look for the window.
        CStatusWindow status(frame, true, true);
        window = status.Window();
        ASSERT_TRUE(window && window->IsShown());
        status.SetMsg("Compiling map '%s' (%d/%d) ...", "Order", 2, 3);
        EXPECT_EQ(status.GetMessage(), "Compiling map 'Order' (2/3) ...");
        // SetMessage takes plain text, not a format, so the percent sign must survive unchanged.
        status.SetMessage("100% done");
        EXPECT_EQ(status.GetMessage(), "100% done");

        struct Case { float in; int shown; };
        // One value below the range, one with a fraction and one above: -5 becomes 0, 42.7 is cut
        // to 42 and 150 becomes 100.
        for (const Case& c : {Case{-5, 0}, Case{42.7f, 42}, Case{150, 100}}) {
            status.SetProgressBar(c.in);
            EXPECT_EQ(status.GetProgress(), c.shown) << c.in;
        }

        EXPECT_FALSE(status.GetCanceled());
        wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
        status.CancelButton()->ProcessWindowEvent(click);
        PumpEvents();
        EXPECT_TRUE(status.GetCanceled());
        EXPECT_TRUE(window->IsShown());  // Cancel only asks; the caller decides.
        // Clears the flag so that the close below has to set it again by itself.
        status.SetCanceled(false);
        EXPECT_FALSE(status.GetCanceled());
        // Closing by hand counts as Cancel and does not destroy the window under the caller.
        window->Close();
        PumpEvents();
        EXPECT_TRUE(status.GetCanceled());
        EXPECT_TRUE(IsTopLevel(window));
    }
    // The destructor only queues the deletion; pumping events lets wx carry it out and drop the
    // window from its list.
    PumpEvents();
    EXPECT_FALSE(IsTopLevel(window));

    // Without bar and button: only the message line.
    CStatusWindow plain(nullptr, false, false);
    EXPECT_EQ(plain.CancelButton(), nullptr);
    // There is no gauge to draw on, so this checks that setting the progress copes with a missing
    // control.
    plain.SetProgressBar(50);
    // `plain` is still alive at this point. If its window is owned by this frame, it is destroyed
    // here too, and the destructor of `plain` then finds its weak reference null.
    frame->Destroy();
    PumpEvents();
}

TEST(AboutBox, ShowsTheVersionText) {
    // The last argument is the id given to the version field, by which the test finds the control
    // again below.
    CAboutDlgBase dlg(nullptr, "Scrollmere", wxNullIcon, 1072);
    EXPECT_EQ(dlg.GetTitle(), "About Scrollmere");
    auto* version = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(1072));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->GetValue(), "Version 4.0.0.0 (Build 199)");
    EXPECT_FALSE(version->IsEditable());
    // Queued beforehand because ShowModal blocks until the dialog is answered.
    AnswerNextModal(wxID_OK);
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
}

// The enabled switch is shared by the whole process, so the test sets it explicitly at the start
// and turns it off again at the end.
TEST(Splash, ShownOnlyWhenEnabledAndNeverBlocks) {
    QvSplash::EnableSplashScreen(false);
    QvSplash::ShowSplashScreen(nullptr);
    EXPECT_EQ(QvSplash::GetSplashScreen(), nullptr);

    QvSplash::EnableSplashScreen(true);
    // A minute is long enough that the timer does not close the window while the checks run; only
    // HideSplashScreen should.
    QvSplash::ShowSplashScreen(nullptr, 60000);
    wxFrame* splash = QvSplash::GetSplashScreen();
    ASSERT_TRUE(splash && splash->IsShown());
    QvSplash::HideSplashScreen();
    PumpEvents();
    EXPECT_EQ(QvSplash::GetSplashScreen(), nullptr);

    // It closes by itself.
    QvSplash::ShowSplashScreen(nullptr, 50);
    ASSERT_NE(QvSplash::GetSplashScreen(), nullptr);
    // The timer runs only while events are handled, so the test waits for the splash to vanish
    // instead of checking once after a fixed delay.
    WaitUntil([] { return QvSplash::GetSplashScreen() == nullptr; });
    QvSplash::EnableSplashScreen(false);
}

// The help keys as a user presses them: in the main window, in a window it owns and in a modal
// dialog it owns, whose keys never pass to the main window.
TEST(HelpKeys, F1ShowsHelpAndF11AuthorsOnlyInAuthorModeWhereverTheFocusIs) {
    IsolatedHome home;
    CScopedScriptedMessages messages;
    // Counts launches through pointers to the test's local variables, so it must be uninstalled
    // before those go out of scope; the last line of the test does that.
    struct CCounting : CHelpLauncher {
        int* browsed; int* edited;
        CCounting(int* b, int* e) : browsed(b), edited(e) {}
        bool OpenInBrowser(const wxString&) override { ++*browsed; return true; }
        bool OpenForEditing(const wxString&) override { ++*edited; return true; }
    };
    int browsed = 0, edited = 0;
    auto previous = QvHelp::SetLauncher(std::make_unique<CCounting>(&browsed, &edited));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(300, 200));
    auto* child = new wxTextCtrl(frame, wxID_ANY);
    frame->Show();
    auto* owned = new wxFrame(frame, wxID_ANY, "owned", wxPoint(320, 0), wxSize(200, 100));
    auto* ownedText = new wxTextCtrl(owned, wxID_ANY);
    owned->Show();
    const wxString dir = home.Path() + "/help";
    ASSERT_TRUE(wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFile(dir + "/Korvath.html", wxFile::write).Write("<html></html>"));
    QvHelp help("Korvath", dir);
    // Only the main frame is bound, yet the cases below expect the keys to work in the owned frame
    // and in dialogs as well.
    help.BindKeys(frame);
    // Presses each key in `where` and tells what each opened: 'B' the browser, 'E' the editor,
    // '-' nothing.
    auto press = [&](wxWindow& where, std::initializer_list<int> keys) {
        wxString opened;
        for (int key : keys) {
            // Remembers both counters before each key, so that a change can be put down to that
            // key alone.
            const int b = browsed, e = edited;
            FocusForTyping(where);
            PressKey(key);
            // One letter per key, with the browser counter tested first. In author mode F11 raises
            // `edited` and adds 'E', F1 raises `browsed` and adds 'B', and 'A' changes neither and
            // adds '-', which gives "EB-".
            opened += browsed > b ? 'B' : edited > e ? 'E' : '-';
        }
        return opened;
    };
    // Presses the keys in a modal dialog owned by `owner`.
    auto pressInDialog = [&](wxWindow* owner, std::initializer_list<int> keys) {
        wxString opened;
        // Runs inside the ShowModal call below and fills `opened` by reference, so the result is
        // ready when ShowModal returns.
        OnNextModal([&](wxDialog& dlg) {
            // Key presses need a window that is really on the display, so typing waits for it.
            WaitUntilOnDisplay(dlg);
            // Finds the text control created below by its id, which lies just above the ids wx
            // reserves for itself.
            opened = press(*dlg.FindWindow(wxID_HIGHEST + 1), keys);
            dlg.EndModal(wxID_CANCEL);
        });
        wxDialog dlg(owner, wxID_ANY, "dialog", wxPoint(0, 240), wxSize(200, 100));
        new wxTextCtrl(&dlg, wxID_HIGHEST + 1);
        dlg.ShowModal();
        return opened;
    };
    // The plain letter is the control case: a key other than F1 and F11 must open nothing.
    const std::initializer_list<int> keys = {WXK_F11, WXK_F1, 'A'};
    struct Case { const char* where; bool author; const char* opened; };
    // Each place is tried with author mode off and on, where only the result of F11 differs. The
    // dialog without an owner is tried in author mode only.
    for (const Case& c : {Case{"main", false, "-B-"}, Case{"owned", false, "-B-"},
                          Case{"dialog", false, "-B-"}, Case{"main", true, "EB-"},
                          Case{"owned", true, "EB-"}, Case{"dialog", true, "EB-"},
                          Case{"ownerless dialog", true, "EB-"}}) {
        help.SetAuthorMode(c.author);
        const wxString where = c.where;
        const wxString opened = where == "main"    ? press(*child, keys)
                                : where == "owned" ? press(*ownedText, keys)
                                : where == "dialog" ? pressInDialog(frame, keys)
                                                    : pressInDialog(nullptr, keys);
        EXPECT_EQ(opened.ToStdString(), c.opened) << c.where << (c.author ? " in author mode" : "");
    }
    // Both launcher calls report success and the page exists, so no message may have appeared in
    // any case.
    EXPECT_TRUE(messages->shown.empty());
    owned->Destroy();
    frame->Destroy();
    PumpEvents();
    // Takes the counting launcher out before `browsed` and `edited`, which it points to, go out of
    // scope.
    QvHelp::SetLauncher(std::move(previous));
}

// With no browser to start, the toolkit says nothing of its own: the program's message alone
// tells the user.
TEST(HelpKeys, ABrowserThatCannotStartIsReportedOnlyByTheProgram) {
    struct CRecordedLog : wxLog {
        std::string said;  // what it would show, a line each
        void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
            // Lower wxLogLevel values are more severe, so this keeps warnings and errors and
            // ignores informational and debug output.
            if (level <= wxLOG_Warning)
                said += msg.utf8_string() + "\n";
        }
    };
    // An empty temporary folder becomes the whole PATH, so a program looked up by name is not
    // found. The scoped variables are meant to last only for this test.
    TempDir nothing;
    ScopedEnv path("PATH", nothing.Path());
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", wxString());
    ScopedEnv browser("BROWSER", wxString());
    auto* log = new CRecordedLog;
    wxLog* previous = wxLog::SetActiveTarget(log);
    // A page that no program of the desktop shows.
    EXPECT_FALSE(CHelpLauncher().OpenInBrowser("vostrel-no-such-scheme:help"));
    // Lets the active target bring out anything it holds back before the recorded text is
    // compared.
    wxLog::FlushActive();
    EXPECT_EQ(log->said, "");
    // SetActiveTarget returns the target it replaces, here the recording one. wx does not delete a
    // replaced target, so the test does.
    delete wxLog::SetActiveTarget(previous);
}

TEST(CheckMessageBox, AnswerAndCheckStateComeBack) {
    // Plays the user: confirms that the box starts unchecked as the caller asked, ticks it and
    // answers No.
    OnNextModal([](wxDialog& dlg) {
        auto* box = dynamic_cast<CCheckMessageBox*>(&dlg);
        ASSERT_TRUE(box);
        EXPECT_FALSE(box->IsChecked());
        box->CheckBox()->SetValue(true);
        dlg.EndModal(wxID_NO);
    });
    bool checked = false;
    EXPECT_EQ(CheckMessageBox("Use a smaller font?", "Make this the default choice",
                              "Print Page Setup", &checked, wxYES_NO | wxICON_QUESTION),
              wxNO);
    // The tick comes back even though the answer was No: the check state is handed over
    // independently of the button pressed.
    EXPECT_TRUE(checked);
}
