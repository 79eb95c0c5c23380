#pragma once
// What the thin application objects of the programs do before and at their start: keeping GTK
// from loading OpenGL, reporting the toolkit's assertions without a dialog, and handing the
// command line's arguments to the program's shell. Header only; for the UI thread of a program's
// main.

#include <vector>

#include <cstdio>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/string.h>
#include <wx/utils.h>

// Before the toolkit starts. Nothing in the programs draws with OpenGL, so GTK need not load it:
// that is a good part of its start (unless GDK_GL says otherwise).
inline void SkipOpenGLUnlessAsked() {
    if (!wxGetenv("GDK_GL"))
        wxSetEnv("GDK_GL", "disable");
}

// A toolkit assertion (a fault of the program, never of the user) is written to standard error
// with its place, and the program goes on: the toolkit's own dialog would stop the user's work,
// and its Stop would end the program with unsaved changes. From any thread.
inline void ReportAssertionsOnStandardError() {
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                          const wxString& cond, const wxString& msg) {
        std::fprintf(stderr, "%s:%d: assertion \"%s\" failed in %s(): %s\n",
                     file.utf8_string().c_str(), line, cond.utf8_string().c_str(),
                     func.utf8_string().c_str(), msg.utf8_string().c_str());
        std::fflush(stderr);
    });
}

// The program's arguments, without the program's own name.
inline std::vector<wxString> ProgramArguments(const wxApp& app) {
    std::vector<wxString> args;
    for (int i = 1; i < app.argc; ++i)
        args.push_back(app.argv[i]);
    return args;
}
