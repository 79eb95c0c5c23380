// The reader of a test run's results: the types the texts name are registered on the window
// thread before the worker parses the texts, the objects come back in the texts' order (null for
// a text that gives none) from the event loop only, and a dropped or replaced read, or a reader
// destroyed while reading, hands nothing over.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include <bodkit.h>
#include <testsupport.h>

#include "testresultreader.h"

using vostrel::test::PumpEvents;
using vostrel::test::WaitUntil;

namespace {

using Objects = std::vector<std::unique_ptr<BusinessObject>>;

// A specification of `type` with the simple attributes `attrs`, put in the directory.
void RegisterSpec(const wxString& type, std::initializer_list<const char*> attrs) {
    auto spec = std::make_unique<BusObjSpec>();
    spec->setName(type);
    spec->setMyVer(QvVersion(1, 0, 0));
    for (const char* name : attrs) {
        BOAttrType attr;
        attr.setAttrib(name, BOTYPE_STRING, "String", false, false, false, wxString(), 0,
                       wxString(), wxString(), "1", wxString());
        spec->addAttr(attr);
    }
    getTheBusObjSpecDirectory().insert(std::move(spec));
}

// The text of an object of `type` whose attribute Number holds `number`, as the map runtime
// writes results: no specification ahead of it.
wxString ResultText(const wxString& type, const std::string& number) {
    return "StartBO:" + type + ">\nBusinessObject: " + type + "\nVerb: Create\nNumber = " +
           wxString::FromUTF8(number) + "\nEndBO:" + type + ">\n";
}

// A reader whose callbacks record what they are given, on which thread, and register the
// specification of each type asked for, as the window thread does from the server.
struct CRecordingReader {
    CRecordingReader()
        : reader(
              [this](const std::vector<wxString>& types) {
                  onWindowThread = onWindowThread && std::this_thread::get_id() == window;
                  for (const wxString& type : types) {
                      registered.push_back(type);
                      RegisterSpec(type, {"Number"});
                  }
              },
              [this](Objects objects) {
                  onWindowThread = onWindowThread && std::this_thread::get_id() == window;
                  done.push_back(std::move(objects));
              }) {}

    std::thread::id window = std::this_thread::get_id();
    bool onWindowThread = true;
    std::vector<wxString> registered;
    std::vector<Objects> done;
    CTestResultReader reader;
};

wxArrayString Texts(std::initializer_list<wxString> texts) {
    wxArrayString out;
    for (const wxString& text : texts)
        out.push_back(text);
    return out;
}

}  // namespace

TEST(TestResultReader, TheNamedTypesAreRegisteredBeforeTheTextsAreParsedAndTheObjectsComeInOrder) {
    CRecordingReader r;
    r.reader.Read(Texts({ResultText("RdrInvoice", "1"), "no business object here",
                         ResultText("RdrCredit", "2"), ResultText("RdrInvoice", "3")}));
    // Nothing is handed over inside Read: both steps come from the event loop.
    EXPECT_TRUE(r.reader.IsReading());
    EXPECT_TRUE(r.registered.empty());
    EXPECT_TRUE(r.done.empty());
    WaitUntil([&] { return !r.reader.IsReading(); });
    EXPECT_TRUE(r.onWindowThread);
    EXPECT_EQ(r.registered, (std::vector<wxString>{"RdrInvoice", "RdrCredit"}));
    ASSERT_EQ(r.done.size(), 1u);
    const Objects& objects = r.done[0];
    ASSERT_EQ(objects.size(), 4u);
    struct Case { int index; const char* type; const char* number; };
    for (const Case& c : {Case{0, "RdrInvoice", "1"}, Case{2, "RdrCredit", "2"},
                          Case{3, "RdrInvoice", "3"}}) {
        ASSERT_NE(objects[c.index], nullptr) << c.index;
        EXPECT_EQ(objects[c.index]->getName(), c.type) << c.index;
        EXPECT_EQ(objects[c.index]->getAttrText("Number"), c.number) << c.index;
    }
    EXPECT_EQ(objects[1], nullptr) << "a text that is no object gives none";
}

TEST(TestResultReader, ADroppedOrReplacedReadHandsNothingOver) {
    CRecordingReader r;
    r.reader.Read(Texts({ResultText("RdrDropped", "1")}));
    r.reader.Cancel();
    EXPECT_FALSE(r.reader.IsReading());
    WaitUntil([&] { return !r.reader.IsWorking(); });
    PumpEvents();
    EXPECT_TRUE(r.registered.empty());
    EXPECT_TRUE(r.done.empty());

    // A second read replaces the first: only its types are registered, only its objects come.
    r.reader.Read(Texts({ResultText("RdrFirst", "1")}));
    r.reader.Read(Texts({ResultText("RdrSecond", "2")}));
    WaitUntil([&] { return !r.reader.IsReading() && !r.reader.IsWorking(); });
    PumpEvents();
    EXPECT_EQ(r.registered, std::vector<wxString>{"RdrSecond"});
    ASSERT_EQ(r.done.size(), 1u);
    ASSERT_EQ(r.done[0].size(), 1u);
    ASSERT_NE(r.done[0][0], nullptr);
    EXPECT_EQ(r.done[0][0]->getAttrText("Number"), "2");
}

// Destroyed while its worker reads a large text, the reader waits for the worker, and nothing
// is handed over afterwards.
TEST(TestResultReader, AReaderDestroyedWhileReadingHandsNothingOver) {
    RegisterSpec("RdrLarge", {"Number"});
    int calls = 0;
    {
        CTestResultReader reader([&](const std::vector<wxString>&) { ++calls; },
                                 [&](Objects) { ++calls; });
        reader.Read(Texts({ResultText("RdrLarge", std::string(std::size_t(4) << 20, '8'))}));
    }
    PumpEvents();
    EXPECT_EQ(calls, 0);
}
