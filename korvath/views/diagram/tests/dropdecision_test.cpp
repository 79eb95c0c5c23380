// What a drop of attribute paths means without a window: the drop effect from the key state and
// the key map, the rule built from the effect, the number of sources and their typing, and the
// drag's payload, which only the drag that wrote it accepts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <wx/utils.h>

#include "dragpayload.h"
#include "dropdecision.h"

namespace {

// These are single bits, so held keys combine by OR. The tables below give the key map as plain
// numbers: 8 is Ctrl, 32 is Alt, 12 is Shift with Ctrl, 36 is Shift with Alt and 44 is all three.
constexpr unsigned Shift = 4, Ctrl = 8, Alt = 32;
// Button bits arrive in the same mask as the keys. Ctrl with the left button held is 9 and must
// still match a setting of 8.
constexpr unsigned LeftButton = 1, RightButton = 2, MiddleButton = 16;

}  // namespace

// The held keys must equal a setting as a whole; sharing a bit is not enough. Ctrl with Alt is 40,
// which equals none of 8, 32 and 0, so nothing is dropped, although each key alone has an effect.
TEST(DropEffect, FollowsTheHeldKeysAndTheKeyMap) {
    using D = CDropDecision;
    // The last three unsigned fields are the key map in the order DropEffect takes them. A
    // negative x or y is outside the target, while 0,0 is still inside.
    struct Case { unsigned keys; int x, y; bool onRow; unsigned copy, split, custom; int effect; };
    for (const Case& c : {
             // The default key map: Ctrl copies, Alt moves, no key links; Shift matches nothing.
             Case{Ctrl, 5, 5, true, 8, 32, 0, D::Copy},
             Case{Alt, 5, 5, true, 8, 32, 0, D::Move},
             Case{0, 5, 5, true, 8, 32, 0, D::Link},
             Case{Shift, 5, 5, true, 8, 32, 0, D::NoDrop},
             Case{Ctrl | Alt, 5, 5, true, 8, 32, 0, D::NoDrop},
             // The mouse buttons held during the drag do not count.
             Case{Ctrl | LeftButton, 5, 5, true, 8, 32, 0, D::Copy},
             Case{Alt | RightButton | MiddleButton, 5, 5, true, 8, 32, 0, D::Move},
             Case{LeftButton, 5, 5, true, 8, 32, 0, D::Link},
             // Another key map, with the combinations the preferences offer.
             Case{Shift | Ctrl, 5, 5, true, 12, 36, 44, D::Copy},
             Case{Shift | Alt, 5, 5, true, 12, 36, 44, D::Move},
             Case{Shift | Ctrl | Alt, 5, 5, true, 12, 36, 44, D::Link},
             Case{0, 5, 5, true, 12, 36, 44, D::NoDrop},
             // Equal settings: the earlier comparison wins, so Copy_Key beats Custom_Key.
             Case{0, 5, 5, true, 0, 32, 0, D::Copy},
             Case{Alt, 5, 5, true, 8, 32, 32, D::Move},
             // Off the target's rows or outside it.
             Case{Ctrl, -1, 5, true, 8, 32, 0, D::NoDrop},
             Case{Ctrl, 5, -1, true, 8, 32, 0, D::NoDrop},
             Case{Ctrl, 0, 0, true, 8, 32, 0, D::Copy},
             Case{Ctrl, 5, 5, false, 8, 32, 0, D::NoDrop}})
        EXPECT_EQ(D::DropEffect(c.keys, c.x, c.y, c.onRow, c.copy, c.split, c.custom), c.effect)
            << c.keys << " at " << c.x << "," << c.y << " map " << c.copy << "/" << c.split
            << "/" << c.custom;
}

// Copy depends on both the number of sources and their flags: one S to S moves, two or more join,
// and T sources to a T destination make a submap, while any mix builds nothing. Move accepts just
// one S to S. Link ignores the flags but needs at least one source.
TEST(DropDecision, BuildsTheRuleOfTheTable) {
    using D = CDropDecision;
    const bool T = true, S = false;
    // The effect is a plain int so that the table can also hold 3, which must build nothing from
    // the same S to S that Copy, Move and Link each turn into a rule.
    struct Case { int effect; std::vector<bool> sources; bool dest; D::RuleKind kind; };
    for (const Case& c : {
             Case{D::Copy, {S}, S, D::MoveRule},
             Case{D::Copy, {T}, T, D::SubmapRule},
             Case{D::Copy, {T}, S, D::None},
             Case{D::Copy, {S}, T, D::None},
             Case{D::Copy, {S, S}, S, D::JoinRule},
             Case{D::Copy, {S, S, S}, S, D::JoinRule},
             Case{D::Copy, {T, T}, T, D::SubmapRule},
             Case{D::Copy, {S, T}, S, D::None},
             Case{D::Copy, {T, S}, T, D::None},
             Case{D::Copy, {S, S}, T, D::None},
             Case{D::Copy, {T, T}, S, D::None},
             Case{D::Move, {S}, S, D::SplitRule},
             Case{D::Move, {T}, T, D::None},
             Case{D::Move, {S}, T, D::None},
             Case{D::Move, {T}, S, D::None},
             Case{D::Move, {S, S}, S, D::None},
             Case{D::Link, {S}, S, D::CustomRule},
             Case{D::Link, {T, S}, S, D::CustomRule},
             Case{D::Link, {S}, T, D::CustomRule},
             Case{D::Link, {}, S, D::None},
             Case{D::Copy, {}, S, D::None},
             Case{D::NoDrop, {S}, S, D::None},
             Case{3, {S}, S, D::None}}) {
        // Spells the flags out for the failure message, so sources {T, S} and destination S read
        // as "TS > S".
        wxString sources;
        for (bool typed : c.sources)
            sources += typed ? "T" : "S";
        EXPECT_EQ(D::Decide(c.effect, c.sources, c.dest), c.kind)
            << c.effect << " " << sources << " > " << (c.dest ? "T" : "S");
    }
}

TEST(DropDecision, CopyKeyEqualToCustomKeyNeverBuildsCustom) {
    using D = CDropDecision;
    // None of these keys equals the split setting of 32, so just the copy and custom settings
    // compete for the match.
    for (unsigned key : {0u, 8u, 12u, 44u}) {
        // The left button is added as in a real drag; with key 0 the mask is 1 and must still
        // match a setting of 0.
        const D::Effect effect = D::DropEffect(key | LeftButton, 5, 5, true, key, 32, key);
        // Stops at the first wrong effect, because the rules checked below are those of Copy.
        ASSERT_EQ(effect, D::Copy) << key;
        EXPECT_EQ(D::Decide(effect, {false}, false), D::MoveRule) << key;
        EXPECT_EQ(D::Decide(effect, {false, false}, false), D::JoinRule) << key;
        EXPECT_EQ(D::Decide(effect, {true}, true), D::SubmapRule) << key;
        // This case tells the two effects apart most clearly: Link would build a custom rule from
        // mixed sources, Copy builds none.
        EXPECT_EQ(D::Decide(effect, {false, true}, false), D::None) << key;
    }
}

TEST(DragPayload, OnlyTheDragThatWroteItAcceptsIt) {
    const CDragPayload drag = CDragPayload::NewForThisProcess();
    EXPECT_EQ(drag.GetProcessId(), static_cast<std::uint32_t>(wxGetProcessId()));
    const std::vector<unsigned char> bytes = drag.Write();
    // An assertion that ends the test, since the altered copies below index the first byte and
    // drop the last one.
    ASSERT_EQ(bytes.size(), CDragPayload::Size);
    EXPECT_TRUE(drag.IsWrittenAs(bytes.data(), bytes.size()));
    // Two drags of one process share the process id, so the token alone has to tell them apart.
    EXPECT_NE(CDragPayload::NewForThisProcess().GetToken(), drag.GetToken());

    std::vector<unsigned char> longer = bytes;
    longer.push_back(0);
    std::vector<unsigned char> badTag = bytes;
    // Flipping every bit changes the byte whatever its value was, and the length stays right, so
    // the refusal cannot come from the size.
    badTag[0] ^= 0xFF;
    std::vector<unsigned char> zeros(CDragPayload::Size, 0);
    // whole tells whether Read can parse the bytes at all. A payload of another drag or process is
    // well formed, so Read succeeds while IsWrittenAs still refuses it.
    struct Case { const char* what; std::vector<unsigned char> data; bool whole; };
    for (const Case& c : {
             Case{"another process", CDragPayload(drag.GetProcessId() + 1, drag.GetToken()).Write(), true},
             Case{"another drag", CDragPayload(drag.GetProcessId(), drag.GetToken() + 1).Write(), true},
             Case{"shorter", std::vector<unsigned char>(bytes.begin(), bytes.end() - 1), false},
             Case{"longer", longer, false},
             Case{"another tag", badTag, false},
             Case{"zeros", zeros, false},
             Case{"empty", {}, false}}) {
        EXPECT_FALSE(drag.IsWrittenAs(c.data.data(), c.data.size())) << c.what;
        // The 7s are marker values: a failed Read must leave the token it was given untouched.
        CDragPayload read(7, 7);
        EXPECT_EQ(CDragPayload::Read(c.data.data(), c.data.size(), read), c.whole) << c.what;
        if (!c.whole) {
            EXPECT_EQ(read.GetToken(), 7u) << c.what;
        }
    }
    // The size is right here, so the null pointer itself must be caught before any byte is read.
    EXPECT_FALSE(drag.IsWrittenAs(nullptr, CDragPayload::Size));
    // A payload of no drag (token 0) accepts nothing, not even its own bytes.
    const CDragPayload none;
    // These bytes are the payload's own, so comparing them would succeed; the refusal has to come
    // from the zero token.
    const std::vector<unsigned char> noneBytes = none.Write();
    EXPECT_FALSE(none.IsWrittenAs(noneBytes.data(), noneBytes.size()));
}
