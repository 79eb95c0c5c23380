// Test-data files (.bo) through the demo repository's conversion: a saved object reads back whole
// and opens in Scrollmere's dump reader; a save the server or the disk refuses leaves the old
// file and says why; files that are cut, empty, binary, of an unknown type, too large or no
// regular files are refused with a message and give nothing.
#include <unistd.h>

#include <gtest/gtest.h>

#include <bodkit.h>
#include <hostilefiles.h>
#include <messageservice.h>

#include "bodump.h"
#include "demodoctest.h"

using namespace vostrel::test;

namespace {

const wxString kData = VOSTREL_TEST_DATA;

class TestDataFile : public CDemoDocTest {
protected:
    // A sales order with a value, a child object and two lines, one of them with a verb of its
    // own.
    BusinessObjectPtr MakeOrder() {
        BusinessObjectPtr order = m_doc->CreateTestObj("SalesOrder");
        EXPECT_NE(order, nullptr);
        if (!order)
            return nullptr;
        order->setAttrValue("OrderId", "SO-1");
        order->setAttrValue("Total", "12.5");
        BusinessObjectPtr address = m_doc->CreateTestObj("Address");
        address->setAttrValue("City", "Bern");
        order->setAttrValue("ShipTo", address.release());
        for (const char* verb : {"Create", "Delete"}) {
            BusinessObjectPtr line = m_doc->CreateTestObj("OrderLine");
            line->setVerb(verb);
            order->setAttrValue("Lines", line.release());
        }
        return order;
    }
    static wxString Text(const BusinessObject& obj) {
        wxString text;
        EXPECT_TRUE(obj.toText(text));
        return text;
    }

    CScopedScriptedMessages m_messages;
    TempDir m_dir;
};

}  // namespace

TEST_F(TestDataFile, ASavedObjectReadsBackWholeAndOpensInTheDumpReader) {
    BusinessObjectPtr order = MakeOrder();
    ASSERT_NE(order, nullptr);
    const wxString path = m_dir.File("order.bo");
    ASSERT_TRUE(m_doc->SaveTestData(path, order.get()));
    BusinessObjectPtr loaded = m_doc->LoadTestData(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Text(*loaded), Text(*order));
    EXPECT_TRUE(m_messages->shown.empty());

    // Scrollmere's dump reader shows the saved file as the object it holds.
    CBODump dump(wxString::FromUTF8(ReadFile(path)));
    EXPECT_EQ(dump.GetName(), "SalesOrder");
    EXPECT_EQ(dump.GetVerb(), "Create");
    EXPECT_FALSE(dump.IsRawOnly());
    wxString top;
    for (const auto& item : dump.GetRoot().children)
        top += item->label + "=" + item->value + ";";
    EXPECT_TRUE(top.Contains("OrderId=SO-1;")) << top;
    EXPECT_TRUE(top.Contains("Total=12.5;")) << top;

    // A null object writes nothing.
    EXPECT_FALSE(m_doc->SaveTestData(m_dir.File("none.bo"), nullptr));
    EXPECT_FALSE(wxFileExists(m_dir.File("none.bo")));
}

TEST_F(TestDataFile, ARefusedSaveLeavesTheOldFileAndSaysWhy) {
    BusinessObjectPtr order = MakeOrder();
    ASSERT_NE(order, nullptr);
    const wxString path = m_dir.Write("order.bo", "the old contents\n");
    // A value that is no number: the server's conversion refuses the object.
    order->setAttrValue("Total", "twelve");
    EXPECT_FALSE(m_doc->SaveTestData(path, order.get()));
    ASSERT_EQ(m_messages->shown.size(), 1u);
    EXPECT_TRUE(m_messages->shown[0].text.StartsWith("The test data cannot be saved to"))
        << m_messages->shown[0].text;
    EXPECT_TRUE(m_messages->shown[0].text.Contains("'twelve'")) << m_messages->shown[0].text;
    EXPECT_EQ(ReadFile(path), "the old contents\n");

    // A file that cannot be written: a folder in its place, a folder that does not exist.
    order->setAttrValue("Total", "12");
    const wxString folder = m_dir.File("folder.bo");
    ASSERT_TRUE(wxMkdir(folder));
    for (const wxString& target : {folder, m_dir.File("absent/order.bo")}) {
        m_messages->shown.clear();
        EXPECT_FALSE(m_doc->SaveTestData(target, order.get())) << target;
        ASSERT_EQ(m_messages->shown.size(), 1u) << target;
        EXPECT_TRUE(m_messages->shown[0].text.StartsWith("The file '" + target +
                                                         "' cannot be written: "))
            << m_messages->shown[0].text;
    }
    EXPECT_TRUE(wxDirExists(folder));
    EXPECT_EQ(ReadFile(path), "the old contents\n");
}

TEST_F(TestDataFile, FilesThatHoldNoObjectAreRefusedWithAMessage) {
    BusinessObjectPtr order = MakeOrder();
    ASSERT_NE(order, nullptr);
    const wxString whole = m_dir.File("whole.bo");
    ASSERT_TRUE(m_doc->SaveTestData(whole, order.get()));
    const std::string text = ReadFile(whole);
    const wxString large = m_dir.Write("large.bo", text);
    ASSERT_EQ(::truncate(large.utf8_string().c_str(), CKorvathDoc::kMaxTestDataBytes + 1), 0);

    struct Case {
        wxString path;
        const char* says;
    };
    const char* const invalid = "This file is not a valid business object file.";
    std::vector<Case> cases = {
        {m_dir.Write("cut.bo", text.substr(0, text.size() / 2)), invalid},
        {m_dir.Write("empty.bo", ""), invalid},
        {m_dir.Write("binary.bo", std::string("\x89PNG\r\n\x1a\n\xff\xfe\0\x01", 12)), invalid},
        {m_dir.Write("ghost.bo", "StartBO:Ghost>\nBusinessObject: Ghost\nVerb:\nEndBO:Ghost>\n"),
         invalid},
        {kData + "/order-to-invoice.zmm", invalid},
        {large, "is larger than 32 MB"},
        {m_dir.File("missing.bo"), "does not exist"},
    };
    for (const SHostileFile& f : HostileFiles(m_dir, kData + "/hostile", "test.bo"))
        cases.push_back({f.path, f.says});
    for (const Case& c : cases) {
        m_messages->shown.clear();
        EXPECT_EQ(m_doc->LoadTestData(c.path), nullptr) << c.path;
        ASSERT_EQ(m_messages->shown.size(), 1u) << c.path;
        EXPECT_TRUE(m_messages->shown[0].text.Contains(c.says))
            << c.path << ": " << m_messages->shown[0].text;
        EXPECT_NE(m_messages->shown[0].style & wxICON_STOP, 0) << c.path;
    }
}

TEST_F(TestDataFile, TheTypesThatATextNamesAreRegistered) {
    // No type of the text is known before (the directory is the process's: the types are ones
    // that no other test here reaches, as the order's lines reach Discount), and nothing fails
    // on an empty text.
    m_doc->RegisterSpecsInMessage(wxString());
    const char* const types[] = {"ContactInfo", "Product"};
    for (const char* type : types)
        ASSERT_EQ(getTheBusObjSpecDirectory().find(type), nullptr) << type;
    m_doc->RegisterSpecsInMessage(
        "StartBO:ContactInfo>\nBusinessObject: ContactInfo\nVerb:\nEndBO:ContactInfo>\n"
        "StartBusObjSpec:Product>\nBusObjSpec: Product\n");
    for (const char* type : types)
        EXPECT_NE(getTheBusObjSpecDirectory().find(type), nullptr) << type;
}
