#pragma once
// The started program that Scrollmere's window tests drive: an isolated home, the message file of
// the fixtures, a scripted message service, and what a user does and sees (commands, clicks, cell
// texts, the colours drawn and those on the screen). UI thread only.

#include <vector>

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include "duzodido.h"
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

    explicit CApp(const std::vector<wxString>& args = {}) { Start(args); }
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
    // Sends a menu or toolbar command to the main frame as the menu does.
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
    // A mouse click on a cell, as the grid receives it.
    void Click(int row, int col, int dx = 0) {
        const wxRect r = Grid().GetCellRect(row, col);
        ASSERT_FALSE(r.IsEmpty()) << row << "," << col;
        const wxPoint pt(r.x + r.width / 2 + dx, r.y + r.height / 2);
        for (wxEventType t : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent e(t);
            e.SetPosition(pt);
            e.SetEventObject(&Grid());
            Grid().ProcessWindowEvent(e);
        }
        vostrel::test::PumpEvents();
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
