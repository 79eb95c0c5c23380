/*
 * Turns the catalogue's text into HTML in two stages: ReadApiCatalogue parses the lines into a
 * vector of categories, and WriteApiReferencePage walks that vector twice, first for the list of
 * links and then for the sections. A category's index in the vector is what ties its link "#c0" to
 * its heading "c0", so both walks need the same order. No state is kept between calls.
 */
#include "apipage.h"

#include <wx/tokenzr.h>

#include "maphtmlwriter.h"

namespace {

wxString Escape(const wxString& text) {
    return CMapHtmlWriter::EscapeHtml(text);
}

}  // namespace

std::vector<SApiCategory> ReadApiCatalogue(const wxString& catalogue) {
    std::vector<SApiCategory> categories;
    wxStringTokenizer lines(catalogue, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        wxString line = lines.GetNextToken();
        // Drops the "\r" of a CRLF line too; with it left on, "[Map]\r" would fail the "]" test
        // below.
        line.Trim(true);
        // "[]" has length 2 and no "=", so it is skipped and later calls stay with the category
        // before it.
        if (line.StartsWith("[") && line.EndsWith("]") && line.length() > 2) {
            categories.push_back({line.Mid(1, line.length() - 2), {}});
            continue;
        }
        const int eq = line.Find('=');
        if (eq == wxNOT_FOUND || categories.empty())
            continue;
        // "  int a(int x) = one=two" gives the signature "int a(int x)" and the description
        // "one=two"; a line such as "=text" has an empty signature and is dropped.
        wxString signature = line.Left(eq);
        signature.Trim(false).Trim(true);
        if (!signature.empty())
            categories.back().calls.push_back({signature, line.Mid(eq + 1).Trim(false)});
    }
    return categories;
}

wxString WriteApiReferencePage(const wxString& catalogue) {
    const std::vector<SApiCategory> categories = ReadApiCatalogue(catalogue);
    wxString page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Map API Reference</title>\n"
        "<style>body{font-family:sans-serif;margin:1em 2em}code{font-size:1.05em}"
        "dt{margin-top:.6em}dd{margin-left:2em}</style></head>\n<body>\n"
        "<h1>Map API Reference</h1>\n"
        "<p>The calls that rule and verb code may make, by category, as the Expression Builder "
        "offers them. In a signature, {1} and {2} stand for the names the Expression Builder "
        "fills in: the business object and its attribute path, or the relationship and its "
        "participant.</p>\n<ul>\n";
    for (size_t i = 0; i < categories.size(); ++i)
        page += wxString::Format("<li><a href=\"#c%zu\">%s</a></li>\n", i,
                                 Escape(categories[i].name));
    page += "</ul>\n";
    for (size_t i = 0; i < categories.size(); ++i) {
        page += wxString::Format("<h2 id=\"c%zu\">%s</h2>\n", i,
                                 Escape(categories[i].name));
        if (categories[i].calls.empty()) {
            page += "<p>No calls in this category.</p>\n";
            continue;
        }
        page += "<dl>\n";
        for (const SApiCall& call : categories[i].calls)
            page += "<dt><code>" + Escape(call.signature) + "</code></dt>\n<dd>" +
                    Escape(call.description) + "</dd>\n";
        page += "</dl>\n";
    }
    page += "</body></html>\n";
    return page;
}
