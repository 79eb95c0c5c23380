#pragma once
// The started program that Scrollmere's window tests drive: an isolated home, the message file of
// the fixtures, a scripted message service, and what a user does and sees (commands, clicks, cell
// texts, the colours drawn and those on the screen), given through the display's input. UI thread
// only.

#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "duzodido.h"
#include "guitestsupport.h"
#include "logframe.h"
#include "loggridwnd.h"
#include "logview.h"
#include "scrollmereshell.h"
#include "testsupport.h"

// A fixture file of Scrollmere's window tests.
inline wxString Data(const char* name) { return wxString(VOSTREL_TEST_DATA) + "/" + name; }

// A started program in an isolated home, with the message file of the fixtures and a scripted
// message service.
struct CApp {
    vostrel::test::IsolatedHome home;
    vostrel::test::ScopedEnv vostrel{"VOSTREL", VOSTREL_TEST_DATA};
    CScopedScriptedMessages msgs;
    CScrollmereShell shell;

    // `prepare` runs in the isolated home before the program starts (settings it reads there).
    explicit CApp(const std::vector<wxString>& args = {}, const std::function<void()>& prepare = {}) {
        if (prepare)
            prepare();
        Start(args);
    }
    ~CApp() { Stop(); }
    void Start(const std::vector<wxString>& args) {
        EXPECT_TRUE(shell.Start(args));
        vostrel::test::PumpEvents();
    }
    void Stop() {
        QvSplash::HideSplashScreen();
        if (shell.GetFrame()) {
            shell.GetFrame()->Close(true);
            vostrel::test::PumpEvents();
        }
        shell.Exit();
    }
    CLogGridWnd& Grid() { return *shell.GetView()->GetGrid(); }
    CLogDoc& Doc() { return *shell.GetDocument(); }
    // Sends a menu or toolbar command to the main frame as the menu does: for setting up what a
    // test is not about (a test about reaching a command chooses it).
    void Command(int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        e.SetEventObject(shell.GetFrame());
        shell.GetFrame()->ProcessWindowEvent(e);
        vostrel::test::PumpEvents();
    }
    int Col(const char* header) {
        for (int c = 1; c <= Grid().GetColCount(); ++c)
            if (Grid().GetColumn(c).header == wxString(header))
                return c;
        return 0;
    }
    wxString Cell(int row, const char* header) { return Grid().GetCellText(row, Col(header)); }
    std::vector<wxString> Column(const char* header) {
        std::vector<wxString> out;
        for (int r = 1; r <= Grid().GetRowCount(); ++r)
            out.push_back(Cell(r, header));
        return out;
    }
    // The main window on the display, on top and laid out, as a user finds it once the splash
    // screen has gone: input through the display reaches it from then on.
    void OnScreen() {
        QvSplash::HideSplashScreen();
        CLogFrame* frame = shell.GetFrame();
        frame->Raise();
        vostrel::test::WaitUntil([&] {
            return frame->IsShownOnScreen() && Grid().GetClientSize().y > Grid().GetHeaderHeight();
        });
    }
    // The middle of a cell (`dx` pixels right of it), in the grid's client coordinates.
    wxPoint Middle(int row, int col, int dx = 0) {
        const wxRect r = Grid().GetCellRect(row, col);
        EXPECT_FALSE(r.IsEmpty()) << row << "," << col << " is not in sight";
        return wxPoint(r.x + r.width / 2 + dx, r.y + r.height / 2);
    }
    // A click on a cell through the display, holding `modifiers` (wxMOD_SHIFT ...).
    void Click(int row, int col, int dx = 0, int modifiers = wxMOD_NONE) {
        OnScreen();
        vostrel::test::Click(Grid(), Middle(row, col, dx), wxMOUSE_BTN_LEFT, modifiers);
    }
    // Chooses a menu item of the main window ("View/Filter/Show All") with clicks.
    void Choose(const wxString& path) {
        OnScreen();
        vostrel::test::ChooseMenuItem(*shell.GetFrame(), path);
    }
    // A point inside a cell, away from its text (in the grid's client coordinates).
    wxPoint Inside(int row, int col) {
        const wxRect r = Grid().GetCellRect(row, col);
        return wxPoint(r.GetRight() - 3, r.GetBottom() - 2);
    }
    // The colour the grid draws at a point for what the document holds now.
    wxColour Drawn(const wxPoint& pt) {
        wxBitmap bmp(Grid().GetClientSize());
        wxMemoryDC dc(bmp);
        Grid().Draw(dc);
        wxColour c;
        dc.GetPixel(pt.x, pt.y, &c);
        return c;
    }
    // The colour drawn inside a cell, away from its text.
    wxColour Pixel(int row, int col) { return Drawn(Inside(row, col)); }
    // The colour a user sees at a point of the grid: what its window on the display holds, as it
    // was last painted.
    wxColour Shown(const wxPoint& pt) {
        wxClientDC dc(&Grid());
        wxColour c;
        dc.GetPixel(pt.x, pt.y, &c);
        return c;
    }
};
