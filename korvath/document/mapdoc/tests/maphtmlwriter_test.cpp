// The HTML map document writer: the code page's name, the escaping of every text taken from a
// map, the layout of the rule tables of one and of two maps, and writes that fail.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include <wx/dir.h>

#include <testsupport.h>

#include "maphtmlwriter.h"
#include "maptestmodel.h"

using vostrel::test::ReadFile;
using vostrel::test::TempDir;

namespace {

using Paths = std::vector<wxString>;

// Builds a rule of the given kind, hands it to the map's operations and returns a reference to the
// same object, so a test can adjust fields the parameters don't cover. OneMapRuleTable uses this
// to change the execution order after the rule has been added.
template <class Rule>
Rule& AddRule(CMapHtmlWriter::MapModel& map, const Paths& sources, const wxString& dest,
              const wxString& comment = wxString(), const wxString& code = "code;\n") {
    auto rule = std::make_unique<Rule>();
    // The count is read before the rule is added, so the first rule gets order 1, the second 2,
    // and so on. Order 0 therefore stays free for a test that wants a later rule to run first.
    rule->m_nExecOrder = map.m_operations.GetCount() + 1;
    for (const wxString& source : sources)
        rule->m_sources.push_back(PathOf(source));
    rule->m_dest = PathOf(dest);
    rule->m_strComment = comment;
    rule->m_strCode = code;
    // The reference must be taken before the move, because `rule` can't be relied on to hold the
    // object afterwards.
    Rule& raw = *rule;
    map.m_operations.Add(std::move(rule));
    return raw;
}

// Counterpart of AddRule for business objects: `type` is what the attribute source is asked for,
// while `name` is the first part of the paths that rules use, as in "Cust.Name" for an object
// named "Cust".
template <class Obj>
Obj& AddObj(CMapHtmlWriter::MapModel& map, const wxString& type, const wxString& name) {
    auto obj = std::make_unique<Obj>();
    obj->m_strBOType = type;
    obj->m_strVarName = name;
    Obj& raw = *obj;
    map.m_busObjs.Add(std::move(obj));
    return raw;
}

// Sets the same name as both the chosen name and the map name in the properties, so an expected
// text holds whichever of the two a page prints. Rules and business objects are added by the
// caller afterwards.
CMapHtmlWriter::MapModel Map(const wxString& name, bool comments = true) {
    CMapHtmlWriter::MapModel map;
    map.m_strName = name;
    map.m_props.m_strMapName = name;
    map.m_bShowComment = comments;
    return map;
}

// A file's text with its line ends as plain line feeds; fails the test on a bare line feed.
wxString Text(const wxString& path) {
    wxString text = wxString::FromUTF8(ReadFile(path));
    const size_t lines = text.Freq('\n');
    // Replace both converts the text and returns how many CR LF pairs it found, which must equal
    // the line feeds counted before. For "a\r\nb\n" there are 2 line feeds but 1 replacement, so
    // the check fails. The conversion happens inside the check, so the line can't be dropped
    // without changing what the callers get.
    EXPECT_EQ(text.Replace("\r\n", "\n"), lines) << path << ": every line ends with CR LF";
    return text;
}

// The text between the first `from` and the `to` after it, both included.
wxString Between(const wxString& text, const wxString& from, const wxString& to) {
    const size_t begin = text.find(from);
    // A missing `from` carries npos through to `end`, so both kinds of miss end in the "(missing)"
    // text, which then shows up in the failed comparison. The search for `to` starts at `begin`,
    // not behind `from`, so a `to` that also occurs inside `from` would match there.
    const size_t end = begin == wxString::npos ? begin : text.find(to, begin);
    return end == wxString::npos ? wxString("(missing)") : text.substr(begin, end - begin + to.length());
}

// Writes each document with a writer of its own and keeps the page path and the last error in the
// fixture, so that Page, Code and the checks after a write all refer to the same target. A test
// picks another target by assigning m_page before it writes.
class MapHtmlWriterTest : public ::testing::Test {
protected:
    // Takes the map by value, so the caller's model survives the call and can be changed and
    // written again.
    bool WriteOne(CMapHtmlWriter::MapModel map, int filter = CMapHtmlWriter::FILTER_ALL) {
        CMapHtmlWriter writer(m_attrs);
        const bool ok = writer.WriteMapDocument(std::move(map), m_page,
                                                CMapHtmlWriter::CompanionPathOf(m_page), filter);
        // The error is copied out here because the writer that owns it ends with this method.
        m_error = writer.GetLastError();
        return ok;
    }
    bool WriteTwo(CMapHtmlWriter::MapModel first, CMapHtmlWriter::MapModel second,
                  int filter = CMapHtmlWriter::FILTER_ALL) {
        CMapHtmlWriter writer(m_attrs);
        const bool ok = writer.WriteTwoMapDocument(std::move(first), std::move(second), m_page,
                                                   CMapHtmlWriter::CompanionPathOf(m_page), filter);
        m_error = writer.GetLastError();
        return ok;
    }
    wxString Page() { return Text(m_page); }
    // Derives the path as WriteOne and WriteTwo do, so it follows m_page when a test changes it.
    wxString Code() { return Text(CMapHtmlWriter::CompanionPathOf(m_page)); }

    // Must stay declared before m_page, whose initializer calls it; members are initialized in the
    // order of their declaration.
    TempDir m_dir;
    wxString m_page = m_dir.File("doc.htm");
    wxString m_error;
    // The server knows the type "Customer" only.
    CMapHtmlWriter::AttrSource m_attrs = [](const wxString& type, wxArrayString& names) {
        // Returning false stands for a type without a definition; OneMapRuleTable relies on it
        // with the type "Gone".
        if (type != "Customer")
            return false;
        // The order matters: the expected lists of unlinked attributes name them as Id, Name,
        // Address.
        for (const char* name : {"Id", "Name", "Address"})
            names.push_back(name);
        return true;
    };
};

}  // namespace

TEST(MapHtmlWriterNames, CodePageFromTheFileNameOnly) {
    struct Case { const char* page; const char* code; };
    // The cases separate the last dot of the file name from other dots. In "a.b.htm" the extension
    // is ".htm", giving "a.bJavaCode.htm"; in "rel.2/order" the dot belongs to the folder, so the
    // name counts as having no extension. An existing extension keeps its case, as ".HTML" shows.
    for (const Case& c : {Case{"/docs/doc.htm", "/docs/docJavaCode.htm"},
                          Case{"/docs/doc.HTML", "/docs/docJavaCode.HTML"},
                          Case{"/docs/order", "/docs/orderJavaCode.htm"},
                          Case{"/docs/rel.2/order", "/docs/rel.2/orderJavaCode.htm"},
                          Case{"/docs/rel.2/order.htm", "/docs/rel.2/orderJavaCode.htm"},
                          Case{"/docs/a.b.htm", "/docs/a.bJavaCode.htm"},
                          Case{"/docs/.htm", "/docs/.htmJavaCode.htm"},
                          Case{"doc.htm", "docJavaCode.htm"},
                          Case{"doc", "docJavaCode.htm"}})
        EXPECT_EQ(CMapHtmlWriter::CompanionPathOf(c.page), c.code) << c.page;
}

TEST_F(MapHtmlWriterTest, EveryTextFromTheMapIsEscaped) {
    CMapHtmlWriter::MapModel first = Map("Map<1>&\"one\"");
    AddObj<CBusObjIn>(first, "Customer", "Cust<\"&>");
    // One attribute of this object is written by the rule below and the other isn't, so "Unused"
    // must turn up in the page's list of unlinked attributes.
    CBusObjTmp& tmp = AddObj<CBusObjTmp>(first, CBusObjTmp::TypeName, "Tmp<\"&>");
    tmp.m_attrs.push_back({1, "String", "Unused<\"&>"});
    tmp.m_attrs.push_back({2, "String", "Used"});
    AddRule<COperationCustom>(first, {"Cust<\"&>.Name"}, "Tmp<\"&>.Used", "Comment <b>\"&\"</b>",
                              "if (a < b && c > 0) s = \"</PRE><script>\";\n");
    // The source path equals the first map's destination character for character. Without that
    // match the two rules would not form a flow, and their names, comments and code would be
    // missing from the pages.
    CMapHtmlWriter::MapModel second = Map("Map<2>");
    AddObj<CBusObjTmp>(second, CBusObjTmp::TypeName, "Tmp<\"&>");
    AddRule<COperationCopy>(second, {"Tmp<\"&>.Used"}, "Out.Value", "Second <i>\"&\"</i>",
                            "x = \"<&>\";\n");
    // The file name itself needs two treatments in a link: "#" becomes "%23", since a bare one
    // would start the fragment and cut the file name short, and the quote and angle brackets
    // become HTML entities. The "#0" behind the name stays as it is, being the real fragment.
    m_page = m_dir.File("a\"b#<c>.htm");

    struct Case { const char* text; bool onPage, inCode; };
    // Rule code belongs on the code page alone and unlinked attributes on the page alone; the
    // other texts appear on both. Each text must hold at least one escaped character, or its raw
    // and escaped forms would be equal and the checks below would contradict each other.
    const Case cases[] = {
        {"Map<1>&\"one\"", true, true},
        {"Map<2>", true, true},
        {"Cust<\"&>.Name", true, true},
        {"Tmp<\"&>.Used", true, true},
        {"Tmp<\"&>", true, true},
        {"Unused<\"&>", true, false},
        {"Comment <b>\"&\"</b>", true, true},
        {"Second <i>\"&\"</i>", true, true},
        {"if (a < b && c > 0) s = \"</PRE><script>\";", false, true},
        {"x = \"<&>\";", false, true},
    };
    ASSERT_TRUE(WriteTwo(first, second)) << m_error;
    const wxString page = Page(), code = Code();
    for (const Case& c : cases) {
        const wxString escaped = CMapHtmlWriter::EscapeHtml(c.text);
        // Compares with the flag instead of just expecting true, so a text that turns up on the
        // wrong page fails as well.
        EXPECT_EQ(page.Contains(escaped), c.onPage) << c.text;
        EXPECT_EQ(code.Contains(escaped), c.inCode) << c.text;
        EXPECT_FALSE(page.Contains(c.text) || code.Contains(c.text)) << c.text;
    }
    // Text that already looks escaped is escaped again: "&amp;" becomes "&amp;amp;". The "<"
    // becomes "&lt;" and not "&amp;lt;", so the ampersands that the escaping itself adds must not
    // be replaced in turn.
    EXPECT_EQ(CMapHtmlWriter::EscapeHtml("<a href=\"x\">&amp;</a>"),
              "&lt;a href=&quot;x&quot;&gt;&amp;amp;&lt;/a&gt;");
    // The links name the code page as a relative link, whatever its file name holds.
    EXPECT_TRUE(page.Contains("<A HREF=\"a&quot;b%23&lt;c&gt;JavaCode.htm#0\">Custom</A>"))
        << page;

    // The one-map page escapes the same texts.
    ASSERT_TRUE(WriteOne(first)) << m_error;
    // Just the absence of raw text is checked here, because the second map's texts don't belong in
    // this document at all.
    const wxString one = Page() + Code();
    for (const Case& c : cases)
        EXPECT_FALSE(one.Contains(c.text)) << c.text;
}

TEST_F(MapHtmlWriterTest, OneMapRuleTable) {
    CMapHtmlWriter::MapModel map = Map("Labels");
    AddObj<CBusObjIn>(map, "Customer", "Cust");
    AddObj<CBusObjIn>(map, "Gone", "Old");
    // With Customer made of Id, Name and Address, these sources use Name directly and Address
    // through two attributes below it. That leaves Id as the one unlinked attribute expected
    // further down.
    AddRule<COperationJoin>(map, {"Cust.Name", "Cust.Address.Street", "Cust.Address.City"},
                            "Out.Line", "three");
    auto& value = AddRule<COperationSetValue>(map, {}, "Out.Country", "fixed", "c = 1;\n");
    // Added second, this rule had order 2. With 0 it moves ahead of the Join and becomes entry 0,
    // which shows that entries are numbered by execution order and not by the order of adding.
    value.m_nExecOrder = 0;  // runs first

    ASSERT_TRUE(WriteOne(map)) << m_error;
    // A rule without sources still gets a row, with an empty first cell and no row span. The Join
    // takes one row per source: its first row carries the link, destination and comment cells with
    // ROWSPAN=3, so the two rows after it may hold nothing but their source cell.
    EXPECT_EQ(Between(Page(), "<TR>\n<TD></TD>", "</TABLE>"),
              "<TR>\n<TD></TD>\n"
              "<TD><A HREF=\"docJavaCode.htm#0\">Set Value</A></TD>\n"
              "<TD>Out.Country</TD>\n<TD> fixed</TD>\n</TR>\n"
              "<TR>\n<TD>Cust.Name</TD>\n"
              "<TD ROWSPAN=3><A HREF=\"docJavaCode.htm#1\">Join</A></TD>\n"
              "<TD ROWSPAN=3>Out.Line</TD>\n<TD ROWSPAN=3> three</TD>\n</TR>\n"
              "<TR>\n<TD>Cust.Address.Street</TD>\n</TR>\n"
              "<TR>\n<TD>Cust.Address.City</TD>\n</TR>\n</TABLE>");
    // A rule without sources has no "From" part, so its entry goes straight from the anchor to the
    // Transformation line.
    EXPECT_EQ(Between(Code(), "<A NAME=\"0\">", "</PRE>\n"),
              "<A NAME=\"0\"></A>\n<P><B>Transformation: Set Value</B><BR>\n"
              "<B>To Attribute:   Out.Country</B><BR>\n<B>Comment:        fixed</B><BR>\n"
              "<PRE>\nc = 1;\n</PRE>\n");
    EXPECT_EQ(Between(Code(), "<A NAME=\"1\">", "<B>Transformation"),
              "<A NAME=\"1\"></A>\n<P><B>From Attributes: </B><BR>\n<UL>\n"
              "<LI><B>Cust.Name</B>\n<LI><B>Cust.Address.Street</B>\n"
              "<LI><B>Cust.Address.City</B>\n</UL>\n<B>Transformation");
    // The business object whose type the server lacks is passed over; a child business object
    // counts as linked through an attribute below it.
    EXPECT_EQ(Between(Page(), "<H4 ALIGN=left><B>Unlinked", "</FONT>\n"),
              "<H4 ALIGN=left><B>Unlinked attributes in map 'Labels':</B></H4>\n"
              "<FONT SIZE=3 COLOR=\"black\">\n<P>Cust<UL><LI>Id\n</UL>\n</FONT>\n");

    // Comments hidden: no Comment column and no comment cells; the code page keeps them.
    map.m_bShowComment = false;
    ASSERT_TRUE(WriteOne(map, CMapHtmlWriter::FILTER_LINKED)) << m_error;
    EXPECT_FALSE(Page().Contains("Comment")) << Page();
    EXPECT_FALSE(Page().Contains("fixed"));
    // Id is still unlinked in this map; it is FILTER_LINKED that leaves the section out.
    EXPECT_FALSE(Page().Contains("Unlinked"));
    EXPECT_TRUE(Code().Contains("<B>Comment:        fixed</B><BR>\n"));
}

TEST_F(MapHtmlWriterTest, MapWithoutRules) {
    CMapHtmlWriter::MapModel map = Map("Empty");
    AddObj<CBusObjIn>(map, "Customer", "Cust");
    struct Case { int filter; bool rules, unlinked; };
    // Each filter rewrites the same two files, so every pass reads what its own write produced.
    for (const Case& c : {Case{CMapHtmlWriter::FILTER_ALL, true, true},
                          Case{CMapHtmlWriter::FILTER_LINKED, true, false},
                          Case{CMapHtmlWriter::FILTER_UNLINKED, false, true}}) {
        ASSERT_TRUE(WriteOne(map, c.filter)) << m_error;
        const wxString page = Page();
        // The expected text runs from the message across the dividing line into the next section,
        // so it can match just when both sections are shown, which is the case for FILTER_ALL.
        EXPECT_EQ(page.Contains("<P><H4>This map contains no transformation rule.</H4></P>\n"
                                "<HR size=1 width=\"60%\" color = \"red\">\n<H4 ALIGN=left><B>Unlinked"),
                  c.rules && c.unlinked) << c.filter;
        EXPECT_EQ(page.Contains("no transformation rule"), c.rules) << c.filter;
        EXPECT_EQ(page.Contains("<P>Cust<UL><LI>Id\n<LI>Name\n<LI>Address\n</UL>\n"), c.unlinked);
        EXPECT_TRUE(page.EndsWith("<P>\n<HR SIZE=1 WIDTH=\"60%\" COLOR = \"red\">\n"
                                  "<H5 ALIGN=center>Map document written by Korvath</H5>\n"
                                  "</BODY>\n</HTML>\n"));
        // The code page is the same for all three filters: with no rules there are no entries
        // between its header and its footer.
        EXPECT_EQ(Code(),
                  "<HTML>\n<HEAD>\n<TITLE>Empty Java Code</TITLE>\n</HEAD>\n<BODY>\n"
                  "<BODY BGCOLOR=\"white\">\n"
                  "<BASEFONT FACE=\"Times New Roman\" SIZE=3 COLOR=\"black\">\n"
                  "<HR SIZE=1 WIDTH=\"60%\" COLOR = \"red\">\n"
                  "<H5 ALIGN=center>Map document written by Korvath</H5>\n</BODY>\n</HTML>\n");
    }
}

// The rows are grouped by the second map's rules, each joined to the first map's rules that write
// its sources. Entries are numbered per use, not per rule: the first map's Move feeds both the
// Join and the second Move and so appears as entry 0 and again as entry 3.
TEST_F(MapHtmlWriterTest, TwoMapFlow) {
    CMapHtmlWriter::MapModel first = Map("First"), second = Map("Second", false);
    AddRule<COperationCopy>(first, {"In.Name"}, "Mid.Name", "one");
    AddRule<COperationSetValue>(first, {}, "Mid.Kind", "two");
    // Mid.Other is read by no rule of the second map, so this rule must not appear in the flow.
    AddRule<COperationCopy>(first, {"In.Other"}, "Mid.Other", "fed to nothing");
    AddRule<COperationJoin>(second, {"Mid.Name", "Mid.Kind"}, "Out.Label", "join");
    AddRule<COperationCopy>(second, {"Mid.Name"}, "Out.Name", "move");
    // Attribute paths match with regard to case: "mid.Name" is not "Mid.Name", so this rule finds
    // no producer and is left out, as is the Set Value below, which has no source to be fed
    // through.
    AddRule<COperationCopy>(second, {"mid.Name"}, "Out.Lower", "no producer");
    AddRule<COperationSetValue>(second, {}, "Out.Fixed", "no source");

    ASSERT_TRUE(WriteTwo(first, second)) << m_error;
    const wxString page = Page(), code = Code();
    EXPECT_TRUE(page.Contains("<TITLE>'First'  to  'Second'</TITLE>"));
    // The Comment column shows the first map's comments, "one" and "two", and is present although
    // the second map hides its own.
    EXPECT_EQ(Between(page, "<TH WIDTH=100>Source", "</TABLE>"),
              "<TH WIDTH=100>Source Attribute</TH>\n<TH WIDTH=100>Transformation Rule</TH>\n"
              "<TH WIDTH=100>Common Attribute</TH>\n<TH WIDTH=100>Comment</TH>\n"
              "<TH WIDTH=100>Transformation Rule</TH>\n<TH WIDTH=100>Destination Attribute</TH>\n"
              "</TR>\n"
              // The Join fed by a Move and a Set Value: two rows.
              "<TR>\n<TD>In.Name</TD>\n"
              "<TD ROWSPAN=1><A HREF=\"docJavaCode.htm#0\">Move</A></TD>\n"
              "<TD ROWSPAN=1>Mid.Name</TD>\n<TD ROWSPAN=1> one</TD>\n"
              "<TD ROWSPAN=2><A HREF=\"docJavaCode.htm#2\">Join</A></TD>\n"
              "<TD ROWSPAN=2>Out.Label</TD>\n</TR>\n"
              "<TR>\n<TD> </TD>\n"
              "<TD ROWSPAN=1><A HREF=\"docJavaCode.htm#1\">Set Value</A></TD>\n"
              "<TD ROWSPAN=1>Mid.Kind</TD>\n<TD ROWSPAN=1> two</TD>\n</TR>\n"
              // The Move fed by a Move: one row.
              "<TR>\n<TD>In.Name</TD>\n<TD><A HREF=\"docJavaCode.htm#3\">Move</A></TD>\n"
              "<TD>Mid.Name</TD>\n<TD> one</TD>\n"
              "<TD><A HREF=\"docJavaCode.htm#4\">Move</A></TD>\n<TD>Out.Name</TD>\n</TR>\n"
              "</TABLE>");
    // In a two-map document an entry first names its map, since rules of both maps share one
    // numbering.
    EXPECT_EQ(Between(code, "<A NAME=\"1\">", "<B>Transformation"),
              "<A NAME=\"1\"></A>\n<P><B>Map: First</B><BR>\n<B>Transformation");
    EXPECT_EQ(Between(code, "<A NAME=\"2\">", "<B>Transformation"),
              "<A NAME=\"2\"></A>\n<P><B>Map: Second</B><BR>\n"
              "<B>From Attribute: Mid.Name</B><BR>\n<B>Transformation");
    // Two producers and the Join give entries 0 to 2, one producer and the Move give 3 and 4, so 4
    // is the last number.
    EXPECT_TRUE(code.Contains("<A NAME=\"4\">"));
    EXPECT_FALSE(code.Contains("<A NAME=\"5\">")) << "rules outside the flow have no entry";

    // A map without rules is named, and the table is left out.
    ASSERT_TRUE(WriteTwo(first, Map("Bare")));
    EXPECT_TRUE(Page().Contains("<P><H4>Map &lt;Bare&gt; contains no transformation rule.</H4></P>\n"));
    EXPECT_FALSE(Page().Contains("<TABLE"));
}

TEST_F(MapHtmlWriterTest, FailedWritesLeaveNoFile) {
    CMapHtmlWriter::MapModel map = Map("Orders");
    AddRule<COperationCopy>(map, {"In.Id"}, "Out.Id");
    struct Case {
        const char* what;
        // A function and not a ready path, so that the file or folder a case needs is created when
        // its turn comes in the loop.
        std::function<wxString()> page;  // prepares the target; its page path
        const char* reason;
    };
    std::vector<Case> cases = {
        {"missing folder", [&] { return m_dir.File("none/doc.htm"); }, "No such file or directory"},
        {"a file in place of the folder",
         [&] { return m_dir.Write("plain", "x") + "/doc.htm"; }, "Not a directory"},
    };
    // Permissions do not hold back the superuser.
    if (geteuid() != 0)
        cases.push_back({"folder without write permission", [&] {
                             const wxString folder = m_dir.File("locked");
                             // Mode 0555 lets the folder be entered and listed but not written to,
                             // so no file can be created in it.
                             mkdir(folder.utf8_str(), 0555);
                             return folder + "/doc.htm";
                         }, "Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_page = c.page();
        EXPECT_FALSE(WriteOne(map));
        // The message names the code page and not the page, so the code page is the first of the
        // two files to be written.
        EXPECT_EQ(m_error, "The map document cannot be written to '" +
                               CMapHtmlWriter::CompanionPathOf(m_page) + "': " + c.reason + ".");
    }
    wxArrayString left;
    // Hidden files are included so that a leftover temporary file with a leading dot would show up
    // too. The one file expected is "plain", which a case above created itself.
    wxDir::GetAllFiles(m_dir.Path(), &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(left, wxArrayString(1, m_dir.File("plain")));

    // A disk that fills up while the page is written keeps both old files whole.
    m_page = m_dir.Write("old.htm", "old page");
    // This is the name that CompanionPathOf gives for "old.htm", so the write below would replace
    // both existing files.
    const wxString code = m_dir.Write("oldJavaCode.htm", "old code");
    bool written = false;
    {
        // The limit lives just inside this block. The result is kept in `written` and checked
        // outside, so that reading the files and reporting a failure don't run under the limit.
        vostrel::test::ScopedFileSizeLimit full(64);
        written = WriteOne(map);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(m_page), "old page");
    EXPECT_EQ(ReadFile(code), "old code");
    // GetAllFiles appends to the array, so the earlier listing has to be cleared or it would be
    // counted again.
    left.clear();
    wxDir::GetAllFiles(m_dir.Path(), &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    // The three are "plain", "old.htm" and "oldJavaCode.htm".
    EXPECT_EQ(left.size(), 3u) << "a temporary file was left";

    // Equal or empty paths are refused before anything is written.
    CMapHtmlWriter writer(m_attrs);
    // With equal paths one document would replace the other, so the call has to fail up front.
    EXPECT_FALSE(writer.WriteMapDocument(map, m_page, m_page, CMapHtmlWriter::FILTER_ALL));
    EXPECT_FALSE(writer.WriteMapDocument(map, wxString(), code, CMapHtmlWriter::FILTER_ALL));
    EXPECT_EQ(ReadFile(m_page), "old page");
}
