// The document's reach into real windows: the end of a test run sent through the main frame's
// window tree, the placeholder view's window and the shared image list.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include <messageservice.h>
#include <testsupport.h>

#include "fakeshell.h"
#include "korvathmsgs.h"
#include "korvathview.h"

using vostrel::test::PumpEvents;

namespace {

// Claims a running test without starting one. The flag is true from the start, so the first
// modification of the document already meets a run.
class CRunningDoc : public CKorvathDoc {
public:
    bool IsTestRunning() override { return m_running; }
    bool m_running = true;
};

}  // namespace

TEST(DocWindows, ChangeDuringATestRunEndsTheRunInTheTestPanes) {
    CFakeShell shell;
    CScopedScriptedMessages messages;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Korvath");
    shell.m_mainWindow = frame;
    auto* outer = new wxPanel(frame);
    // The pane sits two levels below the frame, so the event arrives only if the whole window tree
    // is walked and not just the frame's direct children.
    auto* pane = new wxPanel(outer);
    std::vector<std::pair<int, long>> received;
    pane->Bind(WM_TESTRUN_DONE, [&](wxCommandEvent& e) {
        received.emplace_back(e.GetInt(), e.GetExtraLong());
    });
    frame->Show();
    PumpEvents();

    CDocFixture<CRunningDoc> fixture;
    fixture->m_bMapOpen = true;
    fixture->SetModifiedFlag();
    // No events are pumped between the modification and this check, so the panes must be told
    // before SetModifiedFlag returns.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0], (std::pair<int, long>{0, 0}));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].caption, "Korvath");
    EXPECT_TRUE(fixture->IsModified());

    fixture->m_running = false;
    // With the run over, changing the flag sends nothing more.
    fixture->SetModifiedFlag(false);
    EXPECT_EQ(received.size(), 1u);
    // A top-level window is destroyed later, from the event loop, hence the pumping after it.
    frame->Destroy();
    PumpEvents();
}

TEST(DocWindows, PlaceholderViewAndImageList) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Korvath");
    CKorvathView view;
    wxWindow* placeholder = view.CreatePlaceholder(frame);
    EXPECT_EQ(placeholder->GetParent(), frame);
    EXPECT_EQ(placeholder->GetBackgroundColour(),
              wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    CKorvathDoc doc;
    wxImageList* images = doc.GetImageList();
    ASSERT_NE(images, nullptr);
    // The second call must return the same list, not build another.
    EXPECT_EQ(images, doc.GetImageList());
    // Greater rather than equal, because IMG_OLD_MAP is used as an index into the list.
    EXPECT_GT(images->GetImageCount(), IMG_OLD_MAP);
    EXPECT_EQ(images->GetSize(), wxSize(16, 16));
    frame->Destroy();
    PumpEvents();
}
