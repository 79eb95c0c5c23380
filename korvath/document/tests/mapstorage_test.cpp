// The map's XML form: round trips through map files, code-position numbers, bad map files and
// the packing of the server copy.
#include <gtest/gtest.h>

#include <set>

#include <wx/dir.h>

#include <duzodido.h>
#include <hostilefiles.h>
#include <testsupport.h>

#include "fakeshell.h"
#include "korvathdoc.h"
#include "mapdocument.h"
#include "mappacking.h"
#include "maptestmodel.h"

using namespace vostrel::test;

namespace {

// Puts a map model through its XML document and checks what comes back, both in memory and through
// files in a temporary directory. Store starts a new document and writes a model into it,
// ReadModel pulls the records back out, and CodeNumbers flattens the code-position numbers into a
// list for comparing. SetModel writes those numbers into the records handed to it, so a model must
// go through Store before it can serve as the expected value. The later tests cover refused files,
// a save that fails halfway, the packed text form and the names a map may have.
const wxString kData = VOSTREL_TEST_DATA;

// A failed read is recorded with EXPECT because gtest's ASSERT macros need a function that returns
// void. The caller then gets whatever was filled in, so its own checks may fail as well.
CTestModel ReadModel(const CZMMapDocument& doc) {
    CTestModel m;
    EXPECT_TRUE(doc.GetModel(m.props, m.objs, m.rules, m.message));
    return m;
}

// The model is taken by non-const reference because SetModel numbers its records in place. A
// failed ASSERT leaves this helper but not the calling test.
void Store(CZMMapDocument& doc, CTestModel& m) {
    doc.CreateNew(m.props.m_strMapName);
    ASSERT_TRUE(doc.SetModel(m.props, m.objs, m.rules, m.message, true));
}

// The order is fixed: rules first, in list order, then the verb codes of the output objects. Index
// i below the rule count is therefore rule i, which the numbering test relies on when it cuts out
// index 6.
std::vector<int> CodeNumbers(const CTestModel& m) {
    std::vector<int> numbers;
    for (const auto& rule : m.rules)
        numbers.push_back(rule->m_nCodeNumber);
    // The cast yields null for input and temporary objects, so they are passed over; of the
    // business objects, output ones alone contribute verb codes here.
    for (const auto& obj : m.objs)
        if (auto* out = dynamic_cast<const CBusObjOut*>(obj.get()))
            for (const CVerbCode& code : out->m_verbCodes)
                numbers.push_back(code.m_nCodeNumber);
    return numbers;
}

}  // namespace

TEST(MapFile, SavedMapOpensEqualFieldForField) {
    IsolatedHome home;
    TempDir dir;
    CTestModel saved = MakeRichModel();
    CZMMapDocument doc;
    // Storing first gives the records of the saved model their final code numbers, so the
    // comparison after reopening is made against a numbered model.
    Store(doc, saved);
    const wxString path = dir.File("map.zmm");
    ASSERT_TRUE(doc.SaveToFile(path)) << doc.GetLastError();

    CZMMapDocument reopened;
    ASSERT_TRUE(reopened.OpenFromFile(path)) << reopened.GetLastError();
    EXPECT_EQ(reopened.GetDOM().GetDocumentName(), "OrderToInvoice");
    ExpectSameModel(saved, ReadModel(reopened));

    // What was read and written again is the same text.
    CTestModel again = ReadModel(reopened);
    // The second document is built from what was read, not from the original model. Equal printed
    // text therefore also catches a value that changes on the way through but that the record
    // comparison does not look at.
    CZMMapDocument second;
    Store(second, again);
    std::string a, b;
    doc.GetDOM().PrintDocumentToString(a, true);
    second.GetDOM().PrintDocumentToString(b, true);
    EXPECT_EQ(a, b);
}

TEST(MapFile, FixtureOpensWithEveryKind) {
    CZMMapDocument doc;
    ASSERT_TRUE(doc.OpenFromFile(kData + "/order-to-invoice.zmm")) << doc.GetLastError();
    CTestModel m = ReadModel(doc);
    EXPECT_EQ(m.props.m_strMapName, "OrderToInvoice");
    EXPECT_EQ(m.objs.GetCount(), 3);
    EXPECT_EQ(m.rules.GetCount(), 7);
    EXPECT_EQ(doc.GetDOM().GetModelVersion(), "4.0.0");
}

TEST(MapFile, DocumentedExampleOpens) {
    std::string doc = ReadFile(wxString(VOSTREL_SOURCE_DIR) + "/docs/map-format.md");
    // The first xml fence in the page is the example under test, so another one placed above it
    // would be taken instead. The marker is 7 characters long, three backticks, "xml" and the line
    // break, and skipping them puts start on the first character of the XML.
    size_t start = doc.find("```xml\n");
    ASSERT_NE(start, std::string::npos);
    start += 7;
    std::string xml = doc.substr(start, doc.find("```", start) - start);
    CZMMapDocument map;
    ASSERT_TRUE(map.GetDOM().SetDOMDocumentFromBuffer(xml.data(), xml.size(), true))
        << map.GetDOM().GetLastError();
    CTestModel m = ReadModel(map);
    EXPECT_EQ(m.props.m_strMapName, "CustomerToAccount");
    ASSERT_EQ(m.rules.GetCount(), 2);
    EXPECT_EQ(dynamic_cast<COperationJoin*>(m.rules.GetAt(0))->m_delimiters,
              (std::vector<wxString>{"", " ", ""}));
    EXPECT_EQ(m.message, "1000\tError\tCustomer %1 has no name");
}

TEST(MapFile, CodeNumbersAreUniqueStableAndWrittenBack) {
    CTestModel m = MakeRichModel();
    // Two rules claim the same number: the first keeps it, the second gets a fresh one.
    m.rules.GetAt(1)->m_nCodeNumber = 5;
    CZMMapDocument doc;
    Store(doc, m);
    std::vector<int> numbers = CodeNumbers(m);
    std::set<int> unique(numbers.begin(), numbers.end());
    // A set drops duplicates, so equal sizes mean that no number occurs twice. With zero absent as
    // well, every rule and verb code has a number of its own.
    EXPECT_EQ(unique.size(), numbers.size());
    EXPECT_EQ(unique.count(0), 0u);
    EXPECT_EQ(m.rules.GetAt(0)->m_nCodeNumber, 5);
    EXPECT_NE(m.rules.GetAt(1)->m_nCodeNumber, 5);
    auto* out = dynamic_cast<CBusObjOut*>(m.objs.GetAt(1));
    // A number that nothing else claims survives the store: settling the clash over 5 must not
    // renumber the other records.
    EXPECT_EQ(out->m_verbCodes[1].m_nCodeNumber, 7);

    // Saving again keeps every number; a rule removed does not hand its number to a new one.
    const int removed = m.rules.GetAt(6)->m_nCodeNumber;
    // Both values have to be read before RemoveAt, since the list owns the rule and drops it
    // there. A set is sorted ascending, so its last element is the highest number in use.
    const int highest = *unique.rbegin();
    m.rules.RemoveAt(6);
    // SetModel is called directly from here on. Store would call CreateNew first, and the point is
    // what the same document does across several saves.
    ASSERT_TRUE(doc.SetModel(m.props, m.objs, m.rules, m.message, true));
    // The expected list is the old one without index 6: the first six numbers, then those from
    // index 7 on, in unchanged order.
    std::vector<int> kept(numbers.begin(), numbers.begin() + 6);
    kept.insert(kept.end(), numbers.begin() + 7, numbers.end());
    EXPECT_EQ(CodeNumbers(m), kept);
    auto fresh = std::make_unique<COperationCustom>();
    fresh->m_dest = TestPath("Inv.Note");
    // The list takes ownership in the next step, so the plain pointer is kept to read the number
    // that SetModel writes into this very record.
    COperationBase* added = fresh.get();
    m.rules.Add(std::move(fresh));
    ASSERT_TRUE(doc.SetModel(m.props, m.objs, m.rules, m.message, true));
    // The new number must lie above the highest ever given, even if the removed rule held it.
    // Taking the highest remaining number plus one would not be enough: with 8 removed and 7 left,
    // it would give 8 out again.
    EXPECT_GT(added->m_nCodeNumber, highest);
    EXPECT_NE(added->m_nCodeNumber, removed);
    // The numbers are in the document, too.
    ExpectSameModel(m, ReadModel(doc));
}

TEST(MapFile, BadFilesAreRefusedAndTheOpenMapStays) {
    IsolatedHome home;
    TempDir dir;
    CTestModel m = MakeRichModel();
    CZMMapDocument doc;
    Store(doc, m);
    const wxString good = dir.File("good.zmm");
    ASSERT_TRUE(doc.SaveToFile(good));
    std::string whole = ReadFile(good);
    // Half of a good map starts as valid XML and then breaks off with elements still open, so the
    // error shows up during parsing and not at the first byte.
    dir.Write("truncated.zmm", whole.substr(0, whole.size() / 2));
    dir.Write("empty.zmm", "");
    // The secret file must never be read into a map.
    dir.Write("secret.txt", "top secret");
    // The entity names a local file and is used inside the messages, where its text would end up
    // in the map. The expected error speaks of the document type declaration, so the file is
    // refused for having one at all.
    dir.Write("entity.zmm", "<?xml version=\"1.0\"?>\n<!DOCTYPE map [<!ENTITY x SYSTEM \"file://" +
                                dir.File("secret.txt").utf8_string() +
                                "\">]>\n<map format=\"1\" name=\"X\"><properties/>"
                                "<businessObjects/><rules/><messages>&x;</messages></map>");
    // Past the bounds of what a map may cost to open: far too many elements, a file larger than
    // any map (read no further than the bound).
    const std::string head = "<map format=\"1\" name=\"X\"><properties/><businessObjects/><rules/>";
    std::string many = head + "<messages>";
    // 600000 elements of 4 bytes come to about 2.4 MB. That is past the bound of 500000 elements
    // but far below 32 MB, so the element count is what gets refused. The closing tags keep the
    // file well-formed, which rules out a syntax error as the cause.
    for (int i = 0; i < 600000; ++i)
        many += "<a/>";
    dir.Write("many.zmm", many + "</messages></map>");
    // The opposite case: 40 << 20 is 41943040 bytes of plain text in a handful of elements, so the
    // size bound of 32 MB is what is met.
    dir.Write("large.zmm", head + "<messages>" + std::string(std::size_t{40} << 20, 'x') +
                               "</messages></map>");

    struct Case { wxString file; const char* expected; };
    std::vector<Case> cases = {
        {kData + "/not-xml.zmm", "not well-formed XML"},
        {kData + "/not-a-map.xml", "not a map"},
        {kData + "/unknown-busobj.zmm", "unknown business object 'Ghost'"},
        {kData + "/newer-format.zmm", "format 9"},
        {kData + "/bad-number.zmm", "is not a number"},
        {dir.File("truncated.zmm"), "not well-formed XML"},
        {dir.File("empty.zmm"), "is empty"},
        {dir.File("entity.zmm"), "document type declaration"},
        {dir.File("missing.zmm"), "does not exist"},
        {kData + "/hostile/deep-nesting.zmm", "nests elements more than 64 deep"},
        {dir.File("many.zmm"), "holds more than 500000 elements"},
        {dir.File("large.zmm"), "is larger than 32 MB"},
    };
    // The shared hostile files bring their own expected text and go through the same checks as the
    // cases above.
    for (const SHostileFile& f : HostileFiles(dir, kData + "/hostile", "map.zmm"))
        cases.push_back({f.path, f.says});
    for (const Case& c : cases) {
        // A new recorder for each case starts with an empty list, so the count below shows that
        // this one failure raised exactly one message box.
        CScopedScriptedMessages messages;
        EXPECT_FALSE(doc.OpenFromFile(c.file)) << c.file;
        EXPECT_NE(doc.GetLastError().Find(c.expected), wxNOT_FOUND)
            << c.file << ": " << doc.GetLastError();
        ASSERT_EQ(messages->shown.size(), 1u) << c.file;
        EXPECT_EQ(messages->shown[0].text, doc.GetLastError());
        EXPECT_EQ(doc.GetDOM().GetDocumentName(), "OrderToInvoice");
        // The same document is used for the whole loop. A refused file that altered part of the
        // open map would show here, right after the case that did it.
        ExpectSameModel(m, ReadModel(doc));
    }
}

TEST(MapFile, FailedWriteKeepsTheOldFileAndTheMapModified) {
    IsolatedHome home;
    TempDir dir;
    CFakeShell shell;
    wxDocManager manager;
    CKorvathDoc kdoc;
    CTestModel m = MakeRichModel();
    kdoc.m_mapProps = m.props;
    kdoc.m_busObjs = m.objs;
    kdoc.m_operations = m.rules;
    kdoc.m_bMapOpen = true;
    // The flag is set by hand so that the check after the failed save can tell whether the save
    // cleared it too early.
    kdoc.Modify(true);

    const wxString path = dir.Write("map.zmm", "old contents");
    // A file-size limit makes every write beyond 64 bytes fail, as a full disk would.
    bool saved = false;
    {
        // The limit lasts as long as this block. The result is carried out in a variable so that
        // the checks and the second save run with the limit lifted.
        ScopedFileSizeLimit full(64);
        saved = kdoc.SaveMapToFile(path);
    }

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(path), "old contents");
    EXPECT_TRUE(kdoc.IsModified());
    EXPECT_EQ(shell.m_output.back(), "Map cannot be saved to file.");
    EXPECT_TRUE(kdoc.m_strLocalPath.empty());
    wxArrayString left;
    // Hidden files are listed too, so a temporary file with a leading dot would be counted. The
    // one file expected is map.zmm itself.
    wxDir::GetAllFiles(dir.Path(), &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    EXPECT_EQ(left.size(), 1u) << "the temporary file was not removed";

    // The same document saves once there is room, so the failed attempt left nothing behind that
    // blocks a retry. The path and the modified flag change on success, not before.
    ASSERT_TRUE(kdoc.SaveMapToFile(path));
    EXPECT_FALSE(kdoc.IsModified());
    EXPECT_EQ(kdoc.m_strLocalPath, path);
    EXPECT_EQ(shell.m_output.back(), "Map has been saved to file \"" + path + "\"");
    // The numbers given on save reached the document's own rules.
    for (const auto& rule : kdoc.m_operations)
        EXPECT_GT(rule->m_nCodeNumber, 0);
    kdoc.m_bMapOpen = false;
}

TEST(MapPacking, RoundTripAndDamage) {
    CTestModel m = MakeRichModel();
    CZMMapDocument doc;
    Store(doc, m);
    wxString text, packed, unpacked, why;
    ASSERT_TRUE(doc.GetDOM().PrintDocumentToString(text, true));
    ASSERT_TRUE(PackMapText(text, packed));
    // Base64 turns 3 bytes into 4 characters, so the compression has to win back more than that. A
    // text of 1200 bytes must shrink below 900, because 900 bytes already give 1200 characters
    // again.
    EXPECT_LT(packed.length(), text.length());
    ASSERT_TRUE(UnpackMapText(packed, unpacked, why)) << why;
    EXPECT_EQ(unpacked, text);

    // The three texts fail in different ways: characters outside the base64 alphabet, a packed
    // text that breaks off in the middle, and sound base64 whose bytes are not a zlib stream.
    const wxString damaged[] = {"not base64 at all!", packed.Left(packed.length() / 2),
                                wxString(Base64Encode("plain bytes, no zlib stream"))};
    for (const wxString& bad : damaged) {
        EXPECT_FALSE(UnpackMapText(bad, unpacked, why)) << bad.Left(20);
        EXPECT_FALSE(why.empty());
    }
    std::string bytes;
    // Lengths 0 to 4 go through every remainder of 3 and so every padding: "f" needs two signs,
    // "fo" one, "foo" none. The output string is reused, so decoding must replace its contents and
    // not append.
    for (const char* s : {"", "f", "fo", "foo", "foob"}) {
        ASSERT_TRUE(Base64Decode(Base64Encode(s), bytes));
        EXPECT_EQ(bytes, s);
    }
}

TEST(MapNames, ValidNames) {
    struct Case { const char* name; bool valid; };
    // Position matters as well as the character: a dot inside "2.1" is accepted while a leading
    // dot is not. FromUTF8 is needed for the umlaut, whose bytes would otherwise be read in the
    // current locale's encoding.
    for (const Case& c : {Case{"OrderToInvoice", true}, Case{"Order to Invoice 2.1", true},
                          Case{"Bestellung_Übersicht", true}, Case{"", false},
                          Case{"../etc/passwd", false}, Case{"a/b", false}, Case{"-rf", false},
                          Case{".hidden", false}, Case{"semi;colon", false},
                          Case{"tab\tname", false}, Case{"quote\"s", false}})
        EXPECT_EQ(IsValidMapName(wxString::FromUTF8(c.name)), c.valid) << c.name;
}
