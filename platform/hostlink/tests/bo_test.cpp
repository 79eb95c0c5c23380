// The server's conversion of business objects between their text form and file text.
#include <gtest/gtest.h>

#include "bodkit.h"
#include "definitionfile.h"
#include "hostlink.h"
#include "hostlinktest.h"
#include "repository.h"
#include "testsupport.h"

using vostrel::test::IsolatedHome;
using vostrel::test::ReadFile;

namespace {
class BusObjTextTest : public ::testing::Test {
protected:
    // The order matters: the repository and its user must exist before definitions can be
    // imported, and the import comes before the logon so that the session starts with the
    // definitions in place. The ASSERTs end the set-up at the first failed step.
    void SetUp() override {
        hostlinktest::MakeRepository("bo", "eve", "bo-pass");
        std::vector<CRepoDef> defs;
        wxString error;
        ASSERT_TRUE(CBODefinitionFile::Load(wxString(VOSTREL_TEST_DATA) + "/definitions.txt",
                                            defs, error));
        CRepository repo;
        std::vector<CRepoChange> changes;
        ASSERT_TRUE(repo.Open("bo") && repo.ImportDefinitions(defs, changes));
        server = dynamic_cast<CJDServer*>(dm->GetObjectA(JDOBJ_SERVER, "bo", 1));
        ASSERT_EQ(dm->LogToServer("bo", "eve", "bo-pass"), 1);
    }
    void TearDown() override { CDataManager::ExitInstance(); }

    // Members are initialized in the order they are declared, so the isolated home is set up
    // before InitInstance() runs, and it is destroyed after TearDown() has ended the instance.
    IsolatedHome home;
    CDataManager* dm = CDataManager::InitInstance();
    CJDServer* server = nullptr;
};
}  // namespace

// Takes order.bo through IloadBO to the object text, parses that with BusinessObject::fromText and
// checks plain attributes, a list and a single child object.
TEST_F(BusObjTextTest, FileTextReadsAgainstTheServersDefinitions) {
    wxString fileText = wxString::FromUTF8(ReadFile(wxString(VOSTREL_TEST_DATA) + "/order.bo"));
    wxString objectText = server->IloadBO(fileText);
    ASSERT_FALSE(objectText.empty()) << dm->GetLastError();

    std::unique_ptr<BusinessObject> order = BusinessObject::fromText(objectText);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->getName(), "Order");
    EXPECT_EQ(order->getVerb(), "Create");
    EXPECT_EQ(order->getAttrText("OrderId"), "A-17");
    EXPECT_EQ(order->getAttrText("Note"), "two words");
    BOAttrValue lines = order->getAttrValue("Lines");
    // Asserted, not expected, because the next lines dereference the container.
    ASSERT_NE(lines.getContainer(), nullptr);
    ASSERT_EQ(lines.getContainer()->getObjectCount(), 2);
    // Index 1 is the second of the two lines; its Price has to arrive as null, not as zero or an
    // empty text.
    EXPECT_TRUE(lines.getContainer()->getObject(1)->isAttrNull("Price"));
    ASSERT_NE(order->getAttrValue("Customer").getObject(), nullptr);
    EXPECT_EQ(order->getAttrValue("Customer").getObject()->getAttrText("Name"), "Joe");

    // And back to a file: the same object again.
    wxString again = server->IsaveBO(objectText);
    ASSERT_FALSE(again.empty()) << dm->GetLastError();
    // The comparison is between object texts, so IsaveBO need not reproduce order.bo byte for
    // byte, just a file that loads to the same object.
    EXPECT_EQ(server->IloadBO(again), objectText);
}

TEST_F(BusObjTextTest, UnreadableTextGivesNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             Case{"", "cannot be read"},
             Case{"not a business object at all", "cannot be read"},
             Case{"StartBO:Ghost>\nBusinessObject: Ghost\nVerb:\nX = 1\nEndBO:Ghost>\n",
                  "cannot be read"},
             Case{"StartBO:Party>\nBusinessObject: Party\nVerb:\nAge = 3\nEndBO:Party>\n",
                  "cannot be read"},
         }) {
        EXPECT_TRUE(server->IloadBO(c.text).empty()) << c.text;
        // The error is read before IsaveBO runs, so the text checked is the one IloadBO left.
        EXPECT_TRUE(dm->GetLastError().Contains(c.error)) << c.text << ": " << dm->GetLastError();
        EXPECT_TRUE(server->IsaveBO(c.text).empty()) << c.text;
    }
    // Without a session the same call must fail for a different reason: the error has to name the
    // missing logon, not the text.
    dm->Disconnect();
    EXPECT_TRUE(server->IloadBO("StartBO:Party>\nBusinessObject: Party\nEndBO:Party>\n").empty());
    EXPECT_TRUE(dm->GetLastError().Contains("Not logged on"));
}

TEST_F(BusObjTextTest, CutFilesAndValuesOfTheWrongTypeAreRefusedBothWays) {
    const wxString whole =
        wxString::FromUTF8(ReadFile(wxString(VOSTREL_TEST_DATA) + "/order.bo"));
    // The uncut file has to load first; otherwise the refusals below would prove nothing about the
    // cuts.
    ASSERT_FALSE(server->IloadBO(whole).empty()) << dm->GetLastError();
    // Cut inside the header, inside a child block, inside the list of lines, before the end.
    for (const char* cutBefore : {"<EndHeader>", "  Name = Joe", "  Qty = 1", "EndBO:Order>"}) {
        const int at = whole.Find(cutBefore);
        // wxNOT_FOUND is -1, which Left() would take as a huge count and return the whole file, so
        // a marker missing from order.bo must stop the test here.
        ASSERT_NE(at, wxNOT_FOUND) << cutBefore;
        EXPECT_TRUE(server->IloadBO(whole.Left(at)).empty()) << "cut before " << cutBefore;
        EXPECT_FALSE(dm->GetLastError().empty());
    }
    struct Case {
        const char* from;
        const char* to;
        const char* error;
    };
    for (const Case& c : {Case{"Qty = 3", "Qty = three", "'three' of attribute Lines[0].Qty"},
                          Case{"Price = 9.5", "Price = 9,5", "'9,5' of attribute Lines[0].Price"},
                          Case{"Qty = 1", "Qty = 1.5", "Lines[1].Qty is not of type Integer"}}) {
        wxString text = whole;
        // Replace() changes each occurrence and returns how many there were. Exactly one keeps the
        // expected position true: "Qty = 3" stands in the first line, reported as Lines[0], and
        // "Qty = 1" in the second, Lines[1].
        ASSERT_EQ(text.Replace(c.from, c.to), 1u) << c.from;
        EXPECT_TRUE(server->IloadBO(text).empty()) << c.to;
        EXPECT_TRUE(dm->GetLastError().Contains(c.error)) << dm->GetLastError();
        // The altered file text is also handed to IsaveBO, which must not return a result for it
        // either.
        EXPECT_TRUE(server->IsaveBO(text).empty()) << c.to;
    }
}
