#pragma once
// The map API reference page (help/mapapi.htm): the Expression Builder's catalogue, api.txt,
// written as one HTML page with a heading per category and each call's signature with its
// description. The build writes the page beside the program with the korvath-apipage tool; Help
// Topics opens it. No window; any thread.
//
// Catalogue lines: "[Category]" starts a category; "signature=description" is a call of the
// category above it (the signature is the text before the first "="); other lines, and calls
// before the first category, are not shown. Every text is HTML-escaped.

#include <vector>

#include <wx/string.h>

struct SApiCall {
    wxString signature;
    wxString description;
};

struct SApiCategory {
    wxString name;
    std::vector<SApiCall> calls;
};

// The categories of a catalogue's text in file order, each with its calls in file order.
std::vector<SApiCategory> ReadApiCatalogue(const wxString& catalogue);

// The whole page for the catalogue's text.
wxString WriteApiReferencePage(const wxString& catalogue);
