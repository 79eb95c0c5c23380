#include <gtest/gtest.h>

#include <string>

#include "pushbuttonstate.h"

// Sequences of input: d mouse down, i / o move inside / outside, U / u release inside / outside,
// S / s Space down / up. The press look after each step, and whether a click came.
TEST(PushButtonState, ClicksOnlyWhenReleasedWherePressed) {
    struct Case { const char* input; const char* pressed; int clicks; };
    const Case cases[] = {
        {"dU", "10", 1},
        {"du", "10", 0},
        {"doU", "100", 0},
        {"doiU", "1010", 1},
        {"dou", "100", 0},
        {"U", "0", 0},
        {"io", "00", 0},
        {"Ss", "10", 1},
        {"s", "0", 0},
        {"dUU", "100", 1},
    };
    for (const Case& c : cases) {
        CPushButtonState state;
        std::string pressed;
        int clicks = 0;
        for (const char* p = c.input; *p; ++p) {
            switch (*p) {
            case 'd': state.MouseDown(); break;
            case 'i': state.MouseMove(true); break;
            case 'o': state.MouseMove(false); break;
            case 'U': clicks += state.MouseUp(true); break;
            case 'u': clicks += state.MouseUp(false); break;
            case 'S': state.SpaceDown(); break;
            case 's': clicks += state.SpaceUp(); break;
            }
            pressed += state.IsPressed() ? '1' : '0';
        }
        EXPECT_EQ(pressed, c.pressed) << c.input;
        EXPECT_EQ(clicks, c.clicks) << c.input;
        EXPECT_FALSE(state.IsCaptured()) << c.input;
    }
    // A move only changes the look while captured, and tells when it did.
    CPushButtonState state;
    state.MouseDown();
    EXPECT_FALSE(state.MouseMove(true));
    EXPECT_TRUE(state.MouseMove(false));
    EXPECT_TRUE(state.MouseMove(true));
}
