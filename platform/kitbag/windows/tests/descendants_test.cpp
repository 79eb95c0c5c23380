#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

#include "descendants.h"

wxDEFINE_EVENT(EVT_TEST_PRIVATE, wxCommandEvent);

TEST(SendToDescendants, ReachesEveryWindowOnceAndReportsHandling) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "t");
    auto* outer = new wxPanel(frame);
    auto* inner = new wxPanel(outer);
    auto* other = new wxPanel(frame);
    int outerHits = 0, innerHits = 0, otherHits = 0, frameHits = 0;
    frame->Bind(EVT_TEST_PRIVATE, [&](wxCommandEvent& e) { ++frameHits; e.Skip(); });
    outer->Bind(EVT_TEST_PRIVATE, [&](wxCommandEvent& e) { ++outerHits; e.Skip(); });
    inner->Bind(EVT_TEST_PRIVATE, [&](wxCommandEvent&) { ++innerHits; });
    other->Bind(EVT_TEST_PRIVATE, [&](wxCommandEvent& e) { ++otherHits; e.Skip(); });

    wxCommandEvent ev(EVT_TEST_PRIVATE);
    EXPECT_TRUE(SendToDescendants(frame, ev));
    EXPECT_EQ(frameHits, 1);
    EXPECT_EQ(outerHits, 1);
    EXPECT_EQ(innerHits, 1);
    EXPECT_EQ(otherHits, 1);

    // Only skipping handlers below `outer`'s sibling: not handled.
    wxCommandEvent ev2(EVT_TEST_PRIVATE);
    EXPECT_FALSE(SendToDescendants(other, ev2));
    EXPECT_EQ(frameHits, 1);
    frame->Destroy();
}
