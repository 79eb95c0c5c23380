// The map API reference page: what it makes of catalogue lines, its escaping, and the pages the
// build puts beside the programs (the reference holds every category and call of the catalogue
// the Expression Builder reads; Korvath's own help page is there).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include <testsupport.h>

#include "apipage.h"
#include "maphtmlwriter.h"

namespace {

// FromUTF8 gives an empty string for bytes that are not valid UTF-8, so such a file reads here as
// empty.
wxString Read(const wxString& path) {
    return wxString::FromUTF8(vostrel::test::ReadFile(path));
}

}  // namespace

// Each catalogue line brings one case: a call before the first category, a CRLF ending, spaces at
// either end, a line without "=", an empty line, a category without calls, a second "=" and an
// empty pair of brackets.
TEST(ApiReferencePage, ReadsCategoriesAndCallsInFileOrder) {
    const wxString catalogue =
        "void before()=no category yet\n"
        "[Business Object]\r\n"
        "String getString({2})=the value, or null  \n"
        "no call here\n"
        "\n"
        "[Empty]\n"
        "[Map]\n"
        "  int a(int x) = one=two\n"
        "[]\n";
    const std::vector<SApiCategory> got = ReadApiCatalogue(catalogue);
    // Must stop the test on failure: the loop below indexes `want` by the size of `got`, so a
    // fourth category would read past its end.
    ASSERT_EQ(got.size(), 3u);
    struct Case { const char* name; std::vector<std::pair<const char*, const char*>> calls; };
    const Case want[] = {
        {"Business Object", {{"String getString({2})", "the value, or null"}}},
        {"Empty", {}},
        {"Map", {{"int a(int x)", "one=two"}}},
    };
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].name, want[i].name);
        ASSERT_EQ(got[i].calls.size(), want[i].calls.size()) << want[i].name;
        for (size_t j = 0; j < got[i].calls.size(); ++j) {
            EXPECT_EQ(got[i].calls[j].signature, want[i].calls[j].first);
            EXPECT_EQ(got[i].calls[j].description, want[i].calls[j].second);
        }
    }
}

// The rows put markup characters in turn into a category's name, a signature and a description.
// `never` is looked for in the whole page, so the name's second place, the list of links, is
// covered as well; it must therefore be text that the page's fixed markup does not contain.
TEST(ApiReferencePage, EscapesEveryText) {
    struct Case { const char* catalogue; const char* shown; const char* never; };
    for (const Case& c : {
             Case{"[A & B]\n", "<h2 id=\"c0\">A &amp; B</h2>", "A & B"},
             Case{"[X]\nList<String> f(\"a\")=x\n", "List&lt;String&gt; f(&quot;a&quot;)",
                  "List<String>"},
             Case{"[X]\nf()=<script>alert(1)</script>\n",
                  "&lt;script&gt;alert(1)&lt;/script&gt;", "<script>"},
         }) {
        const wxString page = WriteApiReferencePage(c.catalogue);
        EXPECT_NE(page.Find(c.shown), wxNOT_FOUND) << c.catalogue << "\n" << page;
        EXPECT_EQ(page.Find(c.never), wxNOT_FOUND) << c.catalogue;
    }
}

// Reads what the build left in the binary folder, so the programs and their pages must have been
// built before this runs.
TEST(ApiReferencePage, TheBuildPutsThePagesBesideTheProgram) {
    const wxString help = wxString(VOSTREL_BINARY_DIR) + "/bin/help/";
    const wxString page = Read(help + "mapapi.htm");
    const wxString catalogue =
        Read(wxString(VOSTREL_SOURCE_DIR) + "/korvath/document/expressions/api.txt");
    ASSERT_FALSE(catalogue.empty());
    EXPECT_EQ(Read(wxString(VOSTREL_BINARY_DIR) + "/bin/api.txt"), catalogue)
        << "the page is written from the catalogue the Expression Builder reads";
    const std::vector<SApiCategory> categories = ReadApiCatalogue(catalogue);
    // A lower bound, not the exact count, so the catalogue can grow freely; without it, a
    // catalogue parsed into nothing would pass the loops below with no check made.
    ASSERT_GE(categories.size(), 6u);
    size_t calls = 0;
    for (const SApiCategory& category : categories) {
        // The closing "</h2>" makes this match the heading and not the entry in the list of links,
        // which ends in "</a>"; starting at ">" leaves the heading's number out of it.
        EXPECT_NE(page.Find(">" + CMapHtmlWriter::EscapeHtml(category.name) + "</h2>"), wxNOT_FOUND)
            << category.name;
        for (const SApiCall& call : category.calls) {
            ++calls;
            // Searched as one piece, so that a description placed under another call's signature
            // fails, which two separate searches would let through.
            const wxString shown = "<dt><code>" + CMapHtmlWriter::EscapeHtml(call.signature) +
                                   "</code></dt>\n<dd>" +
                                   CMapHtmlWriter::EscapeHtml(call.description) + "</dd>";
            EXPECT_NE(page.Find(shown), wxNOT_FOUND)
                << call.signature;
        }
    }
    // Counted over all categories, as a single category may rightly have no calls.
    EXPECT_GE(calls, 30u);
    const wxString own = Read(help + "Korvath.html");
    EXPECT_NE(own.Find("<title>Korvath</title>"), wxNOT_FOUND) << own;
    EXPECT_NE(own.Find("mapapi.htm"), wxNOT_FOUND) << "Korvath's page leads to the reference";
}

TEST(ApiReferencePage, TheBuildsToolRefusesACatalogueItCannotReadWithTheReasonAndWritesNoPage) {
    vostrel::test::TempDir dir;
    // The page exists beforehand with known text, so a tool that emptied or replaced it before
    // finding the catalogue unreadable would show in the last check of the loop.
    const wxString page = dir.Write("mapapi.htm", "the page before");
    const wxString pipe = dir.File("pipe.txt");
    // Opening a pipe for reading normally blocks until a writer opens it, and none does here: a
    // tool that simply opened the path would hang this test instead of failing it.
    ASSERT_EQ(mkfifo(pipe.utf8_string().c_str(), 0600), 0);
    struct Case { const char* what; wxString path; const char* says; };
    const Case cases[] = {
        {"one bad UTF-8 byte", dir.Write("bad.txt", "[String]\nString a()=the value \xff\n"),
         "it is not UTF-8 text"},
        {"missing", dir.File("absent.txt"), "it does not exist"},
        {"a folder", dir.Path(), "it is a folder"},
        {"a named pipe", pipe, "it is a named pipe"},
    };
    const wxString tool = wxString(VOSTREL_BINARY_DIR) + "/bin/korvath-apipage";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wxArrayString output, errors;
        // The single quotes keep a path with spaces as one argument. The call waits for the tool
        // to end and returns its exit code, with the lines of its standard error in `errors`.
        const long code = wxExecute("'" + tool + "' '" + c.path + "' '" + page + "'", output,
                                    errors, wxEXEC_SYNC | wxEXEC_NODISABLE);
        // The tool's code for a failed read; a command line split wrongly would give 2, its usage
        // error, and so not pass for a refusal.
        EXPECT_EQ(code, 1);
        const wxString said = wxJoin(errors, '\n');
        EXPECT_NE(said.Find("cannot read " + c.path + ": " + c.says), wxNOT_FOUND) << said;
        EXPECT_EQ(Read(page), "the page before");
    }
}
