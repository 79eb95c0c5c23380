// korvath-apipage <api.txt> <page>: writes the map API reference page for the catalogue. The build
// runs it to put help/mapapi.htm beside the programs.
#include <cstdio>
#include <string>

#include <wx/ffile.h>
#include <wx/init.h>

#include <replacefile.h>

#include "apipage.h"

int main(int argc, char** argv) {
    wxInitializer init;
    if (argc != 3) {
        std::fputs("usage: korvath-apipage <api.txt> <page>\n", stderr);
        return 2;
    }
    wxString catalogue;
    wxFFile in(argv[1], "rb");
    if (!in.IsOpened() || !in.ReadAll(&catalogue, wxConvUTF8)) {
        std::fprintf(stderr, "korvath-apipage: cannot read %s\n", argv[1]);
        return 1;
    }
    wxString reason;
    if (!ReplaceFileContents(argv[2], WriteApiReferencePage(catalogue).utf8_string(), reason)) {
        std::fprintf(stderr, "korvath-apipage: cannot write %s: %s\n", argv[2],
                     reason.utf8_str().data());
        return 1;
    }
    return 0;
}
