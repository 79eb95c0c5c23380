// korvath-apipage <api.txt> <page>: writes the map API reference page for the catalogue. The build
// runs it to put help/mapapi.htm beside the programs.
#include <cstdio>
#include <string>

#include <wx/init.h>

#include <apifile.h>
#include <replacefile.h>

#include "apipage.h"

int main(int argc, char** argv) {
    wxInitializer init;
    if (argc != 3) {
        std::fputs("usage: korvath-apipage <api.txt> <page>\n", stderr);
        return 2;
    }
    // Read as the Expression Builder reads it: a catalogue it refuses fails the build, with the
    // reason, and writes no page.
    const CApiFile file(wxString::FromUTF8(argv[1]));
    if (!file.IsOpen()) {
        std::fprintf(stderr, "korvath-apipage: cannot read %s: %s\n", argv[1],
                     file.Reason().utf8_str().data());
        return 1;
    }
    wxString catalogue;
    for (const wxString& line : file.Lines())
        catalogue += line + "\n";
    wxString reason;
    if (!ReplaceFileContents(argv[2], WriteApiReferencePage(catalogue).utf8_string(), reason)) {
        std::fprintf(stderr, "korvath-apipage: cannot write %s: %s\n", argv[2],
                     reason.utf8_str().data());
        return 1;
    }
    return 0;
}
