#include "benchwindows.h"

#include <cstdio>

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

namespace vostrel::bench {

int StartWindowBench(int& argc, char** argv, const char* what) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "%s needs a display (run it under tools/with-display).\n", what);
        return 2;
    }
    return 0;
}

}  // namespace vostrel::bench
