#pragma once
// The main window's menus for a view's window test: the test's frame shows the main window's
// menu bar, labels and keys, and their commands and update events go to the view under test (and
// through it to its document), as the main window sends them to its active view; an item that
// neither handles shows disabled, as in the main window. The test reads and chooses the items as
// the user does (userinput.h). UI thread only.

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <guitestsupport.h>
#include <menutable.h>

#include "korvathcmds.h"
#include "mainmenubar.h"

class CViewMenus {
public:
    // Gives `frame` the menus and sends their commands to `view`, which must outlive the
    // frame's events.
    void Attach(wxFrame& frame, wxEvtHandler& view) {
        m_frame = &frame;
        frame.SetMenuBar(m_menus.BuildMenuBar(kMainMenuBar));
        // The shown frame's windows move down under the new menu bar when the toolkit next
        // lays it out; a click aimed before that lands where a window no longer is.
        if (frame.IsShown())
            vostrel::test::WaitUntil([&frame] {
                wxMenuBar* bar = frame.GetMenuBar();
                return bar->GetSize().y > 1 && frame.ClientToScreen(wxPoint()).y >=
                                                   bar->GetScreenPosition().y + bar->GetSize().y;
            });
        // Only the menus' items are the view's: other commands reach the frame too, and the
        // frame and its menu bar ask for their own state as windows.
        frame.Bind(wxEVT_MENU, [this, &view](wxCommandEvent& e) {
            if (!IsMenuItem(e)) {
                e.Skip();
                return;
            }
            m_menus.RestoreCommand(e);
            if (!view.ProcessEvent(e))
                e.Skip();
        });
        frame.Bind(wxEVT_UPDATE_UI, [this, &view](wxUpdateUIEvent& e) {
            if (!IsMenuItem(e)) {
                e.Skip();
                return;
            }
            m_menus.RestoreCommand(e);
            if (!view.ProcessEvent(e))
                e.Enable(false);
        });
    }

    // Whether the item at `path` ("Edit/Cut") shows enabled when its menu is opened.
    bool IsShownEnabled(const wxString& path) {
        const vostrel::test::ShownMenu menu =
            vostrel::test::ReadMenuBarMenu(*m_frame, path.BeforeFirst('/'));
        const vostrel::test::SShownItem* item =
            vostrel::test::FindShown(menu, path.AfterFirst('/'));
        EXPECT_NE(item, nullptr) << path << ":\n" << vostrel::test::Describe(menu);
        return item && item->enabled;
    }
    // Chooses the item at `path` with clicks.
    void Choose(const wxString& path) { vostrel::test::ChooseMenuItem(*m_frame, path); }

private:
    bool IsMenuItem(const wxEvent& e) const { return m_frame->GetMenuBar()->FindItem(e.GetId()); }

    wxFrame* m_frame = nullptr;
    CMenuTable m_menus;
};
