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
#include <wx/frame.h>

using namespace vostrel::test;

namespace {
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
        CStatusWindow status(frame, true, true);
        window = status.Window();
        ASSERT_TRUE(window && window->IsShown());
        status.SetMsg("Compiling map '%s' (%d/%d) ...", "Order", 2, 3);
        EXPECT_EQ(status.GetMessage(), "Compiling map 'Order' (2/3) ...");
        status.SetMessage("100% done");
        EXPECT_EQ(status.GetMessage(), "100% done");

        struct Case { float in; int shown; };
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
        status.SetCanceled(false);
        EXPECT_FALSE(status.GetCanceled());
        // Closing by hand counts as Cancel and does not destroy the window under the caller.
        window->Close();
        PumpEvents();
        EXPECT_TRUE(status.GetCanceled());
        EXPECT_TRUE(IsTopLevel(window));
    }
    PumpEvents();
    EXPECT_FALSE(IsTopLevel(window));

    // Without bar and button: only the message line.
    CStatusWindow plain(nullptr, false, false);
    EXPECT_EQ(plain.CancelButton(), nullptr);
    plain.SetProgressBar(50);
    frame->Destroy();
    PumpEvents();
}

TEST(AboutBox, ShowsTheVersionText) {
    CAboutDlgBase dlg(nullptr, "Scrollmere", wxNullIcon, 1072);
    EXPECT_EQ(dlg.GetTitle(), "About Scrollmere");
    auto* version = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(1072));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->GetValue(), "Version 4.0.0.0 (Build 199)");
    EXPECT_FALSE(version->IsEditable());
    AnswerNextModal(wxID_OK);
    EXPECT_EQ(dlg.ShowModal(), wxID_OK);
}

TEST(Splash, ShownOnlyWhenEnabledAndNeverBlocks) {
    QvSplash::EnableSplashScreen(false);
    QvSplash::ShowSplashScreen(nullptr);
    EXPECT_EQ(QvSplash::GetSplashScreen(), nullptr);

    QvSplash::EnableSplashScreen(true);
    QvSplash::ShowSplashScreen(nullptr, 60000);
    wxFrame* splash = QvSplash::GetSplashScreen();
    ASSERT_TRUE(splash && splash->IsShown());
    QvSplash::HideSplashScreen();
    PumpEvents();
    EXPECT_EQ(QvSplash::GetSplashScreen(), nullptr);

    // It closes by itself.
    QvSplash::ShowSplashScreen(nullptr, 50);
    ASSERT_NE(QvSplash::GetSplashScreen(), nullptr);
    WaitUntil([] { return QvSplash::GetSplashScreen() == nullptr; });
    QvSplash::EnableSplashScreen(false);
}

TEST(HelpKeys, F1ShowsHelpAndF11AuthorsOnlyInAuthorMode) {
    IsolatedHome home;
    CScopedScriptedMessages messages;
    struct CCounting : CHelpLauncher {
        int* browsed; int* edited;
        CCounting(int* b, int* e) : browsed(b), edited(e) {}
        bool OpenInBrowser(const wxString&) override { ++*browsed; return true; }
        bool OpenForEditing(const wxString&) override { ++*edited; return true; }
    };
    int browsed = 0, edited = 0;
    auto previous = QvHelp::SetLauncher(std::make_unique<CCounting>(&browsed, &edited));

    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    auto* child = new wxTextCtrl(frame, wxID_ANY);
    frame->Show();
    QvHelp help("Korvath", home.Path() + "/help");
    help.BindKeys(frame);
    auto press = [&](int key) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetEventObject(child);
        child->ProcessWindowEvent(event);
        return !event.GetSkipped();
    };
    EXPECT_FALSE(press(WXK_F11));  // not consumed outside author mode
    EXPECT_EQ(edited, 0);
    help.SetAuthorMode(true);
    EXPECT_TRUE(press(WXK_F11));
    EXPECT_EQ(edited, 1);
    EXPECT_TRUE(press(WXK_F1));  // the page now exists
    EXPECT_EQ(browsed, 1);
    EXPECT_FALSE(press('A'));
    frame->Destroy();
    PumpEvents();
    QvHelp::SetLauncher(std::move(previous));
}

TEST(CheckMessageBox, AnswerAndCheckStateComeBack) {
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
    EXPECT_TRUE(checked);
}
