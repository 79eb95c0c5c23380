#pragma once
// The splash screen a program shows at start when it was started without arguments: the
// program's name and version in a borderless window that closes by itself after a moment, on a
// click or a key, or when HideSplashScreen is called. Showing it never blocks.

#include <wx/frame.h>

class QvSplash {
public:
    // Nothing is shown unless the splash screen was enabled first.
    static void EnableSplashScreen(bool enable);
    static bool IsSplashScreenEnabled();
    // Shows the splash screen over `parent` (nullptr: centred on the screen) with the
    // application's display name. Replaces one that is still shown.
    static void ShowSplashScreen(wxWindow* parent, int milliseconds = 2500);
    static void HideSplashScreen();
    // The splash window while it is shown, else nullptr.
    static wxFrame* GetSplashScreen();
};
