// The map's XML form without windows: a map written to text or to a file reads back field for
// field, and refused input leaves its reason and the open map as it was.
#include <gtest/gtest.h>

#include <string>

#include <testsupport.h>

#include "mapdom.h"
#include "maptestmodel.h"

using namespace vostrel::test;

namespace {

// The fixtures of the document's storage tests.
const wxString kData = wxString(VOSTREL_SOURCE_DIR) + "/korvath/document/tests/data";

// Writes every part of the model into a new map document; numbers given out land in `m`.
void Write(CZMMapDOM& dom, CTestModel& m) {
    // The document has to exist first: the setters below are declared to return false without one.
    dom.CreateNewDocument(m.props.m_strMapName);
    dom.SetModelVersion("4.0.0");
    ASSERT_TRUE(dom.SetMapProperties(m.props));
    ASSERT_TRUE(dom.GenerateServerDiagram(m.props, m.objs, m.rules));
    // Business objects go in before the rules, since both share one range of code-position numbers
    // and SetGUIOperations is declared to respect those already written.
    ASSERT_TRUE(dom.SetGUIBusObjs(m.objs));
    ASSERT_TRUE(dom.SetGUIOperations(m.rules));
    ASSERT_TRUE(dom.SetMessages(m.message));
}

CTestModel Read(const CZMMapDOM& dom) {
    CTestModel m;
    // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
    // returns void.
    EXPECT_TRUE(dom.GetMapProperties(m.props));
    EXPECT_TRUE(dom.GetGUIBusObjs(m.objs));
    EXPECT_TRUE(dom.GetGUIOperations(m.rules));
    EXPECT_TRUE(dom.GetMessages(m.message));
    return m;
}

std::string Print(const CZMMapDOM& dom, bool pretty) {
    std::string text;
    EXPECT_TRUE(dom.PrintDocumentToString(text, pretty)) << dom.GetLastError();
    return text;
}

}  // namespace

// Checks the round trip in both directions: the model read back equals the model written, and the
// document read back prints as the same text. Three ways of carrying the text go through the same
// comparisons.
TEST(MapDOM, WrittenMapReadsBackFieldForField) {
    TempDir dir;
    CTestModel saved = MakeRichModel();
    CZMMapDOM dom;
    Write(dom, saved);
    CZMServerDiagram diagram;
    ASSERT_TRUE(dom.GetServerDiagram(diagram));
    // Each expected list holds a single name, so a type or submap listed twice fails as well as a
    // missing one.
    EXPECT_EQ(diagram.m_sourceTypes, wxArrayString(1, "Customer"));
    EXPECT_EQ(diagram.m_destinationTypes, wxArrayString(1, "Invoice"));
    EXPECT_EQ(diagram.m_submaps, wxArrayString(1, "ContactToContact"));
    // The stored fixture is this map as the program writes it, byte for byte.
    EXPECT_EQ(Print(dom, true), ReadFile(kData + "/order-to-invoice.zmm"));

    struct Case { const char* way; bool pretty; bool file; };
    for (const Case& c : {Case{"compact text", false, false}, Case{"indented text", true, false},
                          Case{"file", true, true}}) {
        SCOPED_TRACE(c.way);
        const std::string text = Print(dom, c.pretty);
        CZMMapDOM read;
        if (c.file) {
            const wxString path = dir.File("map.zmm");
            ASSERT_TRUE(dom.SaveToFile(path, c.pretty)) << dom.GetLastError();
            // Saving has to put exactly the printed bytes on disk.
            EXPECT_EQ(ReadFile(path), text);
            ASSERT_TRUE(read.PreDocumentOpen(path, wxString()));
            ASSERT_TRUE(read.SetDOMDocumentFromFile(path, true)) << read.GetLastError();
        } else {
            ASSERT_TRUE(read.SetDOMDocumentFromString(wxString::FromUTF8(text), true))
                << read.GetLastError();
        }
        EXPECT_EQ(read.GetDocumentName(), "OrderToInvoice");
        EXPECT_EQ(read.GetModelVersion(), "4.0.0");
        // Fresh code-position numbers are taken from this counter, so it has to survive being
        // stored.
        EXPECT_EQ(read.GetNextCodeNumber(), dom.GetNextCodeNumber());
        // `saved` was passed to Write by reference, so it already holds the numbers given out
        // there and they are compared too.
        ExpectSameModel(saved, Read(read));
        CZMServerDiagram again;
        // Reads the diagram straight from the text, independently of the document in `read`.
        ASSERT_TRUE(CZMMapDOM::ReadServerDiagram(wxString::FromUTF8(text), again));
        EXPECT_EQ(again.m_sourceTypes, diagram.m_sourceTypes);
        EXPECT_EQ(again.m_destinationTypes, diagram.m_destinationTypes);
        EXPECT_EQ(again.m_submaps, diagram.m_submaps);
        // What was read prints as the same text.
        EXPECT_EQ(Print(read, c.pretty), text);
    }
}

// One object holding a good map is given each bad text in turn. Every case must return false,
// explain itself and leave the map as it was; as the object is shared, damage done by one case
// would show in the following ones too.
TEST(MapDOM, RefusedInputLeavesItsReasonAndTheOpenMap) {
    TempDir dir;
    // The external entity case points at this file. Its content must not turn up in the error
    // text.
    const wxString secret = dir.Write("secret.txt", "top secret");
    CTestModel open = MakeRichModel();
    CZMMapDOM dom;
    Write(dom, open);
    // The reference for the unchanged map, and also the source of the truncated case.
    const std::string good = Print(dom, true);
    // The root element is left open so that each case can add its own <messages> and close it.
    const std::string map = "<map format=\"1\" name=\"X\"><properties/><businessObjects/><rules/>";

    // Texts past the bounds of what a map may cost to open, each under <messages>, whose
    // content a map does not read.
    auto inMessages = [&map](const std::string& inner) {
        return map + "<messages>" + inner + "</messages></map>";
    };
    std::string deep, many, attributes, attributed;
    // The closing tags keep the text well-formed and about 100,000 elements stay below the limit
    // of 500,000, so the depth is what gets it refused.
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    // Siblings this time: the depth is only 3 and the text about 2.4 MB, which leaves the element
    // count as the bound that is passed.
    for (int i = 0; i < 600000; ++i)
        many += "<a/>";
    for (int i = 0; i < 50; ++i)
        attributes += " a" + std::to_string(i) + "=\"x\"";
    // One element with its 50 attributes takes 394 bytes, so 30 MB holds about 80,000 elements and
    // 4 million attributes. That is under both the text and the element limit, and only the memory
    // needed for the document is too much.
    while (attributed.size() < (std::size_t{30} << 20))
        attributed += "<e" + attributes + "/>";

    struct Case { const char* what; std::string text; const char* reason; };
    // `reason` is a fragment looked for anywhere in the error text. "not a map" and "format 9"
    // match the messages of CZMMapDOMDocBase::AcceptDocument, the latter with the file's own
    // format number in it.
    const Case cases[] = {
        {"external entity",
         "<!DOCTYPE map [<!ENTITY x SYSTEM \"file://" + secret.utf8_string() + "\">]>" + map +
             "<messages>&x;</messages></map>",
         "document type declaration"},
        {"entity expansion",
         "<!DOCTYPE map [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]>" +
             map + "<messages>&d;&d;&d;&d;&d;&d;&d;&d;</messages></map>",
         "entity expansions"},
        {"malformed", ReadFile(kData + "/not-xml.zmm"), "not well-formed XML"},
        {"truncated", good.substr(0, good.size() / 2), "not well-formed XML"},
        {"empty", "", "is empty"},
        {"not a map", ReadFile(kData + "/not-a-map.xml"), "not a map"},
        {"newer format", ReadFile(kData + "/newer-format.zmm"), "format 9"},
        {"unknown object", ReadFile(kData + "/unknown-busobj.zmm"),
         "unknown business object 'Ghost'"},
        {"nested 100,000 deep", inMessages(deep), "nests elements more than 64 deep"},
        {"600,000 elements", inMessages(many), "holds more than 500000 elements"},
        {"33 MB", inMessages(std::string(std::size_t{33} << 20, 'x')), "is larger than 32 MB"},
        {"30 MB of attributes", inMessages(attributed),
         "needs more than 512 MB of memory as a document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(dom.SetDOMDocumentFromBuffer(c.text.data(), c.text.size(), true));
        EXPECT_NE(dom.GetLastError().Find(c.reason), wxNOT_FOUND) << dom.GetLastError();
        EXPECT_EQ(dom.GetLastError().Find("top secret"), wxNOT_FOUND);
        EXPECT_EQ(dom.GetDocumentName(), "OrderToInvoice");
        // Comparing the whole printed text catches a partial change that the name alone would not
        // show.
        EXPECT_EQ(Print(dom, true), good);
    }
}
