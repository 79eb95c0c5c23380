#pragma once
// What the thin application objects of the programs do before and at their start: keeping GTK
// from loading OpenGL, and handing the command line's arguments to the program's shell. Header
// only; for the UI thread of a program's main.

#include <vector>

#include <wx/app.h>
#include <wx/string.h>
#include <wx/utils.h>

// Before the toolkit starts. Nothing in the programs draws with OpenGL, so GTK need not load it:
// that is a good part of its start (unless GDK_GL says otherwise).
inline void SkipOpenGLUnlessAsked() {
    if (!wxGetenv("GDK_GL"))
        wxSetEnv("GDK_GL", "disable");
}

// The program's arguments, without the program's own name.
inline std::vector<wxString> ProgramArguments(const wxApp& app) {
    std::vector<wxString> args;
    for (int i = 1; i < app.argc; ++i)
        args.push_back(app.argv[i]);
    return args;
}
