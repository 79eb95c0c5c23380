#pragma once
// The running window application, for code that also runs without one: a windowless program or
// test runs a console application object, which is no wxApp. UI thread only.

#include <wx/app.h>

// The application object when it is a window application; null when there is none or when it is
// a console application (wxTheApp would then point at an object that is not a wxApp).
wxApp* RunningGuiApp();
