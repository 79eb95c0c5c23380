/*
 * Tests the attribute types, the specification directory, the specification's text form, the word
 * scanner, business objects in memory and their serializer. The directory belongs to the process,
 * so what one test registers is still there for the next; tests therefore use type names of their
 * own or share the customer types of RegisterCustomer. Registering those again changes nothing,
 * because inserting an existing name and version keeps the earlier specification. Failures are
 * checked by the message as well as by the result.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <wx/dir.h>

#include "bodkittest.h"
#include "hostilefiles.h"
#include "testsupport.h"

using namespace bodkittest;
using vostrel::test::TempDir;

// Type names are compared exactly, so "string" is no simple type and gets 0, as a business-object
// type such as "TAddress" does. For the cardinality, blanks around "1" do not count and an empty
// text is single.
TEST(AttrTypes, TypeNumbersAndCardinality) {
    struct Case { const char* type; int num; };
    for (const Case& c : {Case{"Boolean", 1}, Case{"Integer", 2}, Case{"Float", 3}, Case{"Double", 4},
                          Case{"String", 5}, Case{"Date", 6}, Case{"LongText", 7}, Case{"string", 0},
                          Case{"TAddress", 0}})
        EXPECT_EQ(BOAttrType::typeNumFromName(c.type), c.num) << c.type;
    for (const char* card : {"n", "N", "2", "0..n"})
        EXPECT_TRUE(Attr("A", "TLine", card).isMultipleCard()) << card;
    for (const char* card : {"1", " 1 ", ""})
        EXPECT_FALSE(Attr("A", "TLine", card).isMultipleCard()) << card;
}

TEST(SpecDirectory, LookupByNameAndVersion) {
    BusObjSpecDirectory& dir = getTheBusObjSpecDirectory();
    const int latest = QvVersion::getLATEST();
    // The three versions share one name, so the lookup by name alone has to choose between them.
    for (QvVersion v : {QvVersion(1, 0, 0), QvVersion(2, 1, 0), QvVersion(latest, latest, latest)}) {
        auto spec = std::make_unique<BusObjSpec>();
        spec->setName("TVersioned");
        spec->setMyVer(v);
        // release gives the pointer away for good, which fits only an insert that succeeds. The
        // refused duplicate below is passed with get, so its unique_ptr still frees it.
        EXPECT_TRUE(dir.insert(spec.release()));
    }
    auto duplicate = std::make_unique<BusObjSpec>();
    duplicate->setName("TVersioned");
    duplicate->setMyVer(QvVersion(1, 0, 0));
    EXPECT_FALSE(dir.insert(duplicate.get()));  // refused; the caller keeps it
    EXPECT_NE(dir.find("TVersioned", QvVersion(1, 0, 0)), duplicate.get());
    ASSERT_TRUE(dir.find("TVersioned", QvVersion(2, 1, 0)));
    // The latest version wins over 2.1.0 although it was not asked for by version.
    EXPECT_EQ(dir.find("TVersioned")->getVersion().toString(), "latest");
    EXPECT_EQ(dir.find("TVersioned", QvVersion(3, 0, 0)), nullptr);
    // A name that is only the beginning of a stored one must not match: the search ends next to
    // the "TVersioned" entries, and the comparison of the full name gives null.
    EXPECT_EQ(dir.find("TVersione"), nullptr);

    QvVersion parsed;
    EXPECT_TRUE(QvVersion::fromString("latest", parsed));
    EXPECT_EQ(parsed, QvVersion(latest, latest, latest));
    EXPECT_TRUE(QvVersion::fromString("3.0.12", parsed));
    EXPECT_EQ(parsed, QvVersion(3, 0, 12));
    // Each text misses the three-part form in its own way: nothing at all, a part too few, a part
    // that is no number, a part too many, and a negative part.
    for (const char* bad : {"", "3.0", "3.0.x", "1.2.3.4", "-1.0.0"})
        EXPECT_FALSE(QvVersion::fromString(bad, parsed)) << bad;
}

TEST(SpecDirectory, UpdateReplacesButEarlierObjectsKeepTheirSpec) {
    Register("TUpdated", {Attr("Old", "String")});
    // Made before the update, so it holds the earlier specification by a shared handle, which
    // outlives the entry in the directory.
    BusinessObject before("TUpdated");
    auto replacement = new BusObjSpec();
    replacement->setName("TUpdated");
    replacement->setMyVer(QvVersion(1, 0, 0));
    replacement->addAttr(Attr("New", "String"));
    // The replacement has the same name and version as the registered specification; with another
    // version both would stay in the directory side by side.
    getTheBusObjSpecDirectory().update(replacement);
    BusinessObject after("TUpdated");
    EXPECT_EQ(before.getAttrDesc(0)->getName(), "Old");
    EXPECT_EQ(after.getAttrDesc(0)->getName(), "New");
    EXPECT_EQ(after.getTheSpec(), replacement);
}

TEST(Spec, TextFormRoundTripAndErrors) {
    BusObjSpec spec;
    spec.setName("TSpecText");
    spec.setMyVer(QvVersion(2, 0, 1));
    spec.setAppText("app\ninfo");
    spec.addVerbsList(charStr("Create"));
    spec.addVerbsList(charStr("Update", "u=1"));
    BOAttrType a;
    // Gives the fields values that differ from a fresh attribute's, so that a field lost on the
    // way shows in the comparison. The angle brackets in the comments text are separators of the
    // form and must come back as plain characters.
    a.setAttrib("Id", 2, "Integer", true, true, true, "Containment", 10, "ais", "0", "1", "the <key>");
    spec.addAttr(a);
    spec.addAttr(Attr("Children", "TNote", "n"));
    auto message = spec.toStringMessage();
    ASSERT_TRUE(message);
    BusObjSpec back(*message);
    EXPECT_EQ(back.getParseError(), "");
    EXPECT_EQ(back.getName(), "TSpecText");
    EXPECT_EQ(back.getVersion(), QvVersion(2, 0, 1));
    EXPECT_EQ(back.getAppText(), "app\ninfo");
    EXPECT_EQ(back.getVerbsListSet(), spec.getVerbsListSet());
    ASSERT_EQ(back.getAttrCount(), 2);
    // Compares every field of the attribute at once, since the equality of BOAttrType is the
    // defaulted one.
    EXPECT_EQ(*back.getAttr(0), a);
    EXPECT_EQ(*back.getAttr(1), *spec.getAttr(1));

    // "Key = maybe" is the fifth line of this text, the line the message has to name. The name X
    // was already read by then, yet the specification must end up without one.
    StringMessage broken("StartBusObjSpec:X>\nBusObjSpec: X\nVersion: 1.0.0\nStartAttr:A>\nKey = maybe\n");
    BusObjSpec bad(broken);
    EXPECT_TRUE(bad.getName().empty());
    EXPECT_TRUE(bad.getParseError().StartsWith("line 5: Key must be true or false")) << bad.getParseError();
}

TEST(StringMessage, TokensFindTheTypesOfAText) {
    // Runs of separators count as one gap, so "Name = Joe" gives two words with nothing for the
    // equals sign, and the blanks before the last "BusObjSpec" give no empty word.
    StringMessage message("StartBO:TCustomer>\nBusinessObject: TCustomer\nName = Joe\n  BusObjSpec: TLine\n");
    std::vector<wxString> tokens;
    wxString token;
    while (message.nextToken(token))
        tokens.push_back(token);
    EXPECT_EQ(tokens, (std::vector<wxString>{"StartBO", "TCustomer", "BusinessObject", "TCustomer", "Name",
                                             "Joe", "BusObjSpec", "TLine"}));
    // The call that ended the loop also emptied the token, so the last word does not linger in it.
    EXPECT_TRUE(token.empty());
}

TEST(BusinessObject, ValuesChildrenContainersAndCopies) {
    RegisterCustomer();
    BusinessObject customer("TCustomer");
    ASSERT_TRUE(customer.getTheSpec());
    BusinessObject other("TCustomer");
    // Compares addresses, not texts: getName of both objects refers to the name stored in their
    // common specification.
    EXPECT_EQ(&customer.getName(), &other.getName());  // one specification, one name object
    // 0 is a valid answer, the type number of a business-object attribute; an unknown attribute is
    // told apart by -1.
    EXPECT_EQ(customer.getAttrType("Lines"), 0);
    EXPECT_EQ(customer.getAttrType("Nothing"), -1);

    EXPECT_FALSE(customer.setAttrValue("Address", "text"));                              // not simple
    EXPECT_FALSE(customer.setAttrValue("Name", std::make_unique<BusinessObject>("TAddress")));  // not an object
    EXPECT_FALSE(customer.setAttrValue("Address", std::make_unique<BusinessObject>("TLine")));  // wrong type
    EXPECT_TRUE(customer.isAttrNull("Address"));

    // Setting an object on a multiple attribute appends to its container, made on first use.
    EXPECT_TRUE(customer.setAttrValue("Lines", new BusinessObject("TLine")));
    EXPECT_TRUE(customer.setAttrValue("Lines", new BusinessObject("TLine")));
    // This pointer is used again after setDefaultAttrValues, so the container has to stay the same
    // object while defaults are filled in.
    BusObjContainer* lines = customer.getAttrContainer("Lines");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->getObjectCount(), 2);
    // Setting entry 4 of a container with two entries makes it grow to five; entries 2 and 3 in
    // between are empty. A read of entry 3 and one past the end both give null, so only the count
    // tells them apart.
    EXPECT_TRUE(lines->setObject(4, std::make_unique<BusinessObject>("TLine")));
    EXPECT_EQ(lines->getObjectCount(), 5);
    EXPECT_EQ(lines->getObject(3), nullptr);
    EXPECT_EQ(lines->getObject(9), nullptr);
    // A container takes only objects of its own type; the refusal is -1 because a successful
    // insert answers an index.
    EXPECT_EQ(lines->insertObject(std::make_unique<BusinessObject>("TAddress")), -1);
    // Removing entry 4 leaves four entries, so the same index is out of range the second time. The
    // copied container further down is expected to have these four, two of them empty.
    EXPECT_TRUE(lines->removeObject(4));
    EXPECT_FALSE(lines->removeObject(4));

    // Defaults: simple attributes get the specification's default or null; children follow.
    customer.setAttrValue("Name", "x");
    customer.setAttrValue("Address", new BusinessObject("TAddress"));
    // Name has no default in its specification and becomes null, dropping "x". The call reaches
    // the child address, whose City defaults to "Paris", and the lines in the container, whose Qty
    // defaults to "1".
    customer.setDefaultAttrValues();
    EXPECT_TRUE(customer.isAttrNull("Name"));
    EXPECT_EQ(customer.getAttrObject("Address")->getAttrText("City"), "Paris");
    EXPECT_EQ(lines->getObject(0)->getAttrText("Qty"), "1");

    // clone is deep; copy writes values into another object.
    customer.setVerb("Update");
    auto twin = customer.clone();
    // Changes only the twin; a clone that shared its child with the original would turn the
    // customer's City into "Rome" as well.
    twin->getAttrObject("Address")->setAttrValue("City", "Rome");
    EXPECT_EQ(customer.getAttrObject("Address")->getAttrText("City"), "Paris");
    BusinessObject target("TCustomer");
    twin->copy(&target);
    EXPECT_EQ(target.getVerb(), "Update");
    EXPECT_EQ(target.getAttrObject("Address")->getAttrText("City"), "Rome");
    EXPECT_EQ(target.getAttrContainer("Lines")->getObjectCount(), 4);
    // Equal values in distinct objects: the target has a child of its own, not the twin's.
    EXPECT_NE(target.getAttrObject("Address"), twin->getAttrObject("Address"));

    // Without a specification there are no attributes, but the object still answers the type name
    // it was asked for.
    BusinessObject unknown("NoSuchType");
    EXPECT_EQ(unknown.getTheSpec(), nullptr);
    EXPECT_EQ(unknown.getName(), "NoSuchType");
    EXPECT_EQ(unknown.getAttrCount(), 0);
}

// An object nested 100,000 levels deep through the API, alternating a child object and a
// container entry, each level's Name telling its level: copying, defaults and freeing go level by
// level, and the text form refuses it with a message.
TEST(BusinessObject, DeepObjectsCopyAndFreeWithoutRecursion) {
    constexpr int kLevels = 100000;
    Register("TDeep", {Attr("Name", "String", "1", "default"), Attr("Child", "TDeep"),
                       Attr("More", "TDeep", "n")});
    // The bottom object gets no Name, so it reads as empty until defaults are set. It makes the
    // chain kLevels + 1 objects long.
    auto top = std::make_unique<BusinessObject>("TDeep");
    // Builds from the bottom up, so the last parent made is level 0 and becomes the top. Even
    // levels hold the next one in Child, odd levels as the first entry of More.
    for (int level = kLevels - 1; level >= 0; --level) {
        auto parent = std::make_unique<BusinessObject>("TDeep");
        parent->setAttrValue("Name", wxString::Format("%d", level));
        ASSERT_TRUE(parent->setAttrValue(level % 2 ? "More" : "Child", std::move(top)));
        top = std::move(parent);
    }
    // The level of each object down to the bottom, and how many there are.
    auto levels = [](const BusinessObject& object) {
        std::vector<wxString> names;
        // Follows the chain in a loop, since a recursive walk of this depth could itself exhaust
        // the stack. An object with a More container continues there, any other one in Child; the
        // bottom has neither, which gives null and ends the loop.
        for (const BusinessObject* o = &object; o;) {
            names.push_back(o->getAttrText("Name"));
            const BusObjContainer* more = o->getAttrContainer("More");
            o = more ? more->getObject(0) : o->getAttrObject("Child");
        }
        return names;
    };
    auto clone = top->clone();
    BusinessObject copied("TDeep");
    clone->copy(&copied);
    struct Case { const char* what; const BusinessObject* object; };
    for (const Case& c : {Case{"clone", clone.get()}, Case{"copy", &copied}}) {
        const std::vector<wxString> names = levels(*c.object);
        ASSERT_EQ(names.size(), static_cast<size_t>(kLevels + 1)) << c.what;
        EXPECT_EQ(names[1], "1") << c.what;
        EXPECT_EQ(names[kLevels - 1], wxString::Format("%d", kLevels - 1)) << c.what;
        EXPECT_TRUE(names[kLevels].empty()) << c.what;
    }
    clone->setDefaultAttrValues();
    // The bottom's Name was null before, so "default" here shows that the defaults reached the
    // deepest object.
    EXPECT_EQ(levels(*clone)[kLevels], "default");
    EXPECT_EQ(levels(*top)[kLevels], "");  // the original is untouched

    wxString text, error;
    // Only the text form limits the depth, so the object that could be cloned and copied above is
    // refused here with a message.
    EXPECT_FALSE(top->toText(text, &error));
    EXPECT_TRUE(error.Contains("nested deeper than")) << error;
    EXPECT_FALSE(BusObjAndSpecSerializer::serialize(*top, text, &error));
    EXPECT_TRUE(error.Contains("nested deeper than")) << error;
}

TEST(Serializer, CarriesSpecificationsToADirectoryThatLacksThem) {
    // Specifications made here are not in the directory until the text is read.
    auto note = std::make_shared<BusObjSpec>();
    note->setName("TCarriedNote");
    note->addAttr(Attr("Text", "String"));
    auto holder = std::make_shared<BusObjSpec>();
    holder->setName("TCarried");
    holder->setMyVer(QvVersion(4, 2, 0));
    holder->addAttr(Attr("Note", "TCarriedNote"));
    // Built from the shared handle itself, which is how an object can have a specification that
    // the directory does not know.
    BusinessObject object(holder);
    auto child = std::make_unique<BusinessObject>(note);
    child->setAttrValue("Text", "hello");
    ASSERT_TRUE(object.setAttrValue("Note", std::move(child)));
    const wxString text = BusObjAndSpecSerializer::serialize(object);
    ASSERT_FALSE(text.empty());
    // Writing must not register anything, otherwise the reading below would prove nothing.
    EXPECT_EQ(getTheBusObjSpecDirectory().find("TCarried"), nullptr);

    wxString error;
    auto back = BusObjAndSpecSerializer::deSerialize(text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->getAttrObject("Note")->getAttrText("Text"), "hello");
    ASSERT_TRUE(getTheBusObjSpecDirectory().find("TCarried", QvVersion(4, 2, 0)));
    // The object read back uses the specification that reading placed in the directory, not
    // `holder`. It is the only version under that name, so the lookup by name finds it.
    EXPECT_EQ(back->getTheSpec(), getTheBusObjSpecDirectory().find("TCarried"));
}

TEST(Serializer, FilesRoundTripAndAFailedWriteKeepsTheOldFile) {
    RegisterCustomer();
    TempDir dir;
    BusinessObject customer("TCustomer");
    // A letter outside ASCII and a line break in one value: the first depends on the file's
    // encoding, the second on escaping, since a value takes one line.
    customer.setAttrValue("Name", wxString::FromUTF8("Zoë\nline 2"));
    const wxString path = dir.File("customer.bo");
    wxString error;
    ASSERT_TRUE(BusObjAndSpecSerializer::serializeToFile(customer, path, &error)) << error;
    auto back = BusObjAndSpecSerializer::deSerializeFromFile(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->getAttrText("Name"), wxString::FromUTF8("Zoë\nline 2"));

    // An object without a text form leaves the existing file alone, and no temporary file behind.
    const std::string before = vostrel::test::ReadFile(path);
    BusinessObject unknown("NoSuchType");
    // The type has no specification, so no text can be made and the file must keep its earlier
    // bytes.
    EXPECT_FALSE(BusObjAndSpecSerializer::serializeToFile(unknown, path, &error));
    EXPECT_EQ(vostrel::test::ReadFile(path), before);
    wxArrayString files;
    // Counts hidden files too, so that a temporary file with a dotted name would also raise the
    // number above the one file expected.
    EXPECT_EQ(wxDir::GetAllFiles(dir.Path(), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 1u);

    // The directory "missing" does not exist, so the write fails on the file itself though the
    // object is fine; the message names the path.
    EXPECT_FALSE(BusObjAndSpecSerializer::serializeToFile(customer, dir.File("missing/x.bo"), &error));
    EXPECT_TRUE(error.Contains("missing/x.bo")) << error;
    EXPECT_FALSE(BusObjAndSpecSerializer::deSerializeFromFile(dir.File("none.bo"), &error));
    EXPECT_TRUE(error.StartsWith("Cannot open")) << error;
    // The file opens and the error lies in its text: Who, on the third line, is no attribute of
    // TCustomer.
    const wxString garbage = dir.Write("bad.bo", "StartBO:TCustomer>\nBusinessObject: TCustomer\nWho = x\n");
    EXPECT_FALSE(BusObjAndSpecSerializer::deSerializeFromFile(garbage, &error));
    EXPECT_TRUE(error.Contains("line 3: business object 'TCustomer' has no attribute 'Who'")) << error;
}

TEST(Serializer, FilesThatAreNoRegularFilesAreRefusedWithWhatTheyAre) {
    TempDir dir;
    // Each entry brings its path, its kind for the test's output and the words the message must
    // contain, so a general failure to open is not enough.
    for (const vostrel::test::SHostileFile& f :
         vostrel::test::HostileFiles(dir, wxString(VOSTREL_TEST_DATA) + "/hostile", "object.bo")) {
        wxString error;
        EXPECT_FALSE(BusObjAndSpecSerializer::deSerializeFromFile(f.path, &error)) << f.kind;
        EXPECT_TRUE(error.StartsWith("Cannot open " + f.path + ": ")) << error;
        EXPECT_TRUE(error.Contains(f.says)) << f.kind << ": " << error;
    }
}
