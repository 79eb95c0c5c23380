/*
 * Tests the text form of business objects in both directions: what is written must read back as
 * the same object, and malformed text must be refused with its line and reason. RoundTrip writes
 * and reads an object, Same compares two object trees, and DumpWindowToken reads a line
 * independently of Bodkit's reader, so that an error common to writer and reader would still show.
 * The tests build on the customer types of RegisterCustomer, which may be called in each test
 * because a repeated registration keeps the first one.
 */
#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/file.h>
#include <wx/wxcrt.h>

#include "bodkittest.h"

using namespace bodkittest;

namespace {

// True when both objects hold the same type, verb and values, children and empty entries included.
bool Same(const BusinessObject* a, const BusinessObject* b, wxString& where) {
    // Two missing objects are equal, a missing and a present one are not; this lets empty
    // container entries be compared by the same function.
    if (!a || !b)
        return a == b;
    if (a->getName() != b->getName() || a->getVerb() != b->getVerb() || a->getAttrCount() != b->getAttrCount()) {
        where = a->getName();
        return false;
    }
    // `where` is set before the comparison of each attribute, so after a mismatch it names the
    // attribute last reached, such as "TAddress.City" for a difference inside the child address.
    for (int i = 0; i < a->getAttrCount(); ++i) {
        const BOAttrValue va = a->getAttrValue(i), vb = b->getAttrValue(i);
        where = a->getName() + "." + a->getAttrDesc(i)->getName();
        if (va.isNull() != vb.isNull() || va.isText() != vb.isText() || va.getText() != vb.getText())
            return false;
        if (!Same(va.getObject(), vb.getObject(), where))
            return false;
        // The negations turn the pointers into truth values: what must agree is whether a
        // container is there. A missing container and an empty one are different values.
        if (!va.getContainer() != !vb.getContainer())
            return false;
        if (va.getContainer()) {
            if (va.getContainer()->getObjectCount() != vb.getContainer()->getObjectCount())
                return false;
            for (int k = 0; k < va.getContainer()->getObjectCount(); ++k)
                if (!Same(va.getContainer()->getObject(k), vb.getContainer()->getObject(k), where))
                    return false;
        }
    }
    return true;
}

// A failure is recorded here but does not stop the test, and the result is then null, so callers
// check it before using it.
std::unique_ptr<BusinessObject> RoundTrip(const BusinessObject& object, wxString* textOut = nullptr) {
    wxString text, error;
    EXPECT_TRUE(object.toText(text, &error)) << error;
    if (textOut)
        *textOut = text;
    auto back = BusinessObject::fromText(text, &error);
    EXPECT_TRUE(back) << error << "\n" << text;
    return back;
}

// The dump window's reading of one line (name and value, trimmed; '<' restarts the name, the
// first '=' or ':' opens the value, '>' closes it), kept apart from Bodkit's own reader.
std::pair<wxString, wxString> DumpWindowToken(const wxString& line) {
    // Skips indentation and other leading characters up to the first letter or '<'.
    size_t i = 0;
    while (i < line.length() && !wxIsalpha(line[i]) && line[i] != '<')
        ++i;
    wxString name, value;
    bool open = false, closed = false;
    // For "<Verb:Create>" the '<' starts a fresh name, ':' opens the value and '>' closes it,
    // giving Verb and Create. Once a value is open, further '=' and ':' belong to it, so "Name =
    // a=b: c" gives the value "a=b: c". Text after a '>' is ignored until another '<' starts over.
    for (; i < line.length(); ++i) {
        const wxUniChar c = line[i];
        if (c == '<')
            name.clear(), value.clear(), open = false, closed = false;
        else if (!open && !closed && (c == '=' || c == ':'))
            open = true;
        else if (c == '>')
            open = false, closed = true;
        else if (closed)
            continue;
        else
            (open ? value : name) += c;
    }
    // Trims both ends of name and value, which is why blanks at the ends of a value survive only
    // when they are escaped.
    return {name.Trim(true).Trim(false), value.Trim(true).Trim(false)};
}

}  // namespace

TEST(TextForm, AwkwardValuesRoundTripAndStayOnOneReadableLine) {
    RegisterCustomer();
    struct Case { const char* label; wxString value; const char* shown; };
    // `shown` is the value as it stands in the text. Only what would be misread is escaped: of "
    // two  " the outermost blank on each side, which protects the blanks next to it from trimming,
    // and of "qvignore" the first letter, which is enough to keep it from being taken for the null
    // keyword.
    const Case cases[] = {
        {"empty", "", ""},
        {"blanks at the ends", "  two  ", "\\x20 two \\x20"},
        {"equals and colon", "a=b: c", "a=b: c"},
        {"angle brackets", "<b>x</b>", "\\x3Cb\\x3Ex\\x3C/b\\x3E"},
        {"the null text", "<null>", "\\x3Cnull\\x3E"},
        {"null keyword as text", "qvignore", "\\x71vignore"},
        {"line breaks", "one\ntwo\r\nthree", "one\\ntwo\\r\\nthree"},
        {"tab and backslash", "C:\\dir\tx", "C:\\\\dir\\tx"},
        {"square brackets", "[2002/04/23 11:22:33]", "\\x5B2002/04/23 11:22:33\\x5D"},
        {"non-ASCII", wxString::FromUTF8("Zürich – 東京"), "Zürich – 東京"},
        {"wide blank at the end", wxString::FromUTF8("x\u3000"), "x\\u3000"},
        {"lone blank", " ", "\\x20"},
        {"EndBO inside", "EndBO:TCustomer>", "EndBO:TCustomer\\x3E"},
    };
    for (const Case& c : cases) {
        BusinessObject customer("TCustomer");
        // The verb gets the same value as the attribute, so its line has to pass the same
        // escaping.
        customer.setVerb(c.value);
        ASSERT_TRUE(customer.setAttrValue("Name", c.value)) << c.label;
        wxString text;
        auto back = RoundTrip(customer, &text);
        ASSERT_TRUE(back) << c.label;
        EXPECT_EQ(back->getAttrText("Name"), c.value) << c.label;
        // An empty value, and one spelled like the null keyword, must not come back as null.
        EXPECT_FALSE(back->isAttrNull("Name")) << c.label;
        EXPECT_EQ(back->getVerb(), c.value) << c.label;
        // The dump window shows the attribute on one line with the escaped text.
        wxString nameLine;
        // The null character as wxSplit's escape character keeps the backslashes of the text; with
        // the default one, a backslash, they could be taken as escapes for the separator.
        for (const wxString& line : wxSplit(text, '\n', '\0'))
            if (line.StartsWith("Name"))
                nameLine = line;
        const auto [name, shown] = DumpWindowToken(nameLine);
        EXPECT_EQ(name, "Name") << c.label;
        EXPECT_EQ(shown, wxString::FromUTF8(c.shown)) << c.label;
    }
}

TEST(TextForm, NullAndEmptyAreDistinct) {
    RegisterCustomer();
    BusinessObject customer("TCustomer");
    customer.setAttrValue("Name", "");
    wxString text;
    auto back = RoundTrip(customer, &text);
    ASSERT_TRUE(back);
    // An empty value leaves nothing after the equals sign, not even a blank, while the attribute
    // that was never set is written with the keyword QvIgnore. That is how the reader tells the
    // two apart.
    EXPECT_TRUE(text.Contains("\nName =\n"));
    EXPECT_TRUE(text.Contains("\nComment = QvIgnore\n"));
    EXPECT_FALSE(back->isAttrNull("Name"));
    EXPECT_TRUE(back->isAttrNull("Comment"));
    EXPECT_TRUE(back->getVerb().empty());
}

TEST(TextForm, NestedChildrenAndMultipleCardinality) {
    RegisterCustomer();
    BusinessObject customer("TCustomer");
    customer.setVerb("Create");
    customer.setAttrValue("CustomerId", "42");
    auto address = std::make_unique<BusinessObject>("TAddress");
    address->setVerb("Update");
    // The line break sits in a child's value, so escaping has to work inside nested objects as
    // well.
    address->setAttrValue("City", "Lyon\nCedex");
    ASSERT_TRUE(customer.setAttrValue("Address", std::move(address)));
    for (int i = 0; i < 3; ++i) {
        auto line = std::make_unique<BusinessObject>("TLine");
        line->setAttrValue("Item", wxString::Format("item %d", i));
        if (i == 0) {
            auto notes = std::make_unique<BusObjContainer>("TNote");
            auto note = std::make_unique<BusinessObject>("TNote");
            note->setAttrValue("Text", "deep");
            // Setting entry 2 of an empty container makes three entries, and the count of 3 is
            // checked after reading.
            notes->setObject(2, std::move(note));  // entries 0 and 1 stay empty
            line->setAttrContainer("Notes", std::move(notes));
        }
        if (i == 2)
            line->setAttrContainer("Notes", std::make_unique<BusObjContainer>("TNote"));  // present, empty
        ASSERT_TRUE(customer.setAttrValue("Lines", std::move(line)));
    }
    // Replaces the second line by nothing without moving the third, so the count stays 3 and the
    // entry at index 2 is still "item 2".
    customer.getAttrContainer("Lines")->setObject(1, nullptr);  // an empty entry in the middle

    wxString text;
    auto back = RoundTrip(customer, &text);
    ASSERT_TRUE(back);
    wxString where;
    EXPECT_TRUE(Same(&customer, back.get(), where)) << where << "\n" << text;
    BusObjContainer* lines = back->getAttrContainer("Lines");
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->getObjectCount(), 3);
    EXPECT_EQ(lines->getObject(1), nullptr);
    EXPECT_EQ(lines->getObject(0)->getAttrContainer("Notes")->getObjectCount(), 3);
    EXPECT_EQ(lines->getObject(0)->getAttrContainer("Notes")->getObject(2)->getAttrText("Text"), "deep");
    ASSERT_TRUE(lines->getObject(2)->getAttrContainer("Notes"));
    EXPECT_EQ(lines->getObject(2)->getAttrContainer("Notes")->getObjectCount(), 0);
    EXPECT_TRUE(lines->getObject(1) == nullptr);
    EXPECT_EQ(back->getAttrObject("Address")->getAttrText("City"), "Lyon\nCedex");
    // Writing the read object again gives the same text.
    wxString again;
    // The text has one spelling per object: writing what was read must neither reorder nor respell
    // anything.
    ASSERT_TRUE(back->toText(again));
    EXPECT_EQ(again, text);
}

// Checks the form against a stored file instead of text written a moment before, so a change made
// to writer and reader alike is noticed too.
TEST(TextForm, FixtureFileReadsAndWritesBackUnchanged) {
    RegisterCustomer();
    const wxString path = wxString(VOSTREL_TEST_DATA) + "/customer.bo";
    wxString error;
    auto customer = BusObjAndSpecSerializer::deSerializeFromFile(path, &error);
    ASSERT_TRUE(customer) << error;
    EXPECT_EQ(customer->getName(), "TCustomer");
    EXPECT_EQ(customer->getVerb(), "Create");
    EXPECT_EQ(customer->getAttrText("Name"), "Joe <Senior>");
    EXPECT_TRUE(customer->isAttrNull("Comment"));
    EXPECT_EQ(customer->getAttrObject("Address")->getVerb(), "Update");
    EXPECT_EQ(customer->getAttrContainer("Lines")->getObjectCount(), 2);
    wxString text;
    ASSERT_TRUE(customer->toText(text));
    // Reads the file without Bodkit, so the comparison is with its text as stored, including line
    // ends and spacing.
    wxFile file(path);
    wxString original;
    ASSERT_TRUE(file.ReadAll(&original, wxConvUTF8));
    EXPECT_EQ(text, original);
}

TEST(TextForm, ReadsTheDumpWindowsLineForms) {
    RegisterCustomer();
    // As a server might write it: CR LF, blank lines, <name:value> forms, no StartChild lines,
    // a dump cut out of a log (no '>' after the last EndBO).
    const wxString text =
        "<StartHeader>\r\n<Version:1.0.0>\r\n<EndHeader>\r\n\r\n"
        "StartBO:TCustomer>\r\nBusinessObject: TCustomer\r\n<Verb:Create>\r\n"
        "Name = Joe\r\nComment: qvIGNORE\r\n"
        "Address = TAddress\r\nStartBO:TAddress>\r\nBusinessObject: TAddress\r\nVerb: Update\r\n"
        "City=Nice\r\nEndBO:TAddress>\r\n"
        "EndBO:TCustomer";
    wxString error;
    auto customer = BusinessObject::fromText(text, &error);
    ASSERT_TRUE(customer) << error;
    EXPECT_EQ(customer->getVerb(), "Create");
    EXPECT_EQ(customer->getAttrText("Name"), "Joe");
    // The null keyword counts in other letter cases as well, here "qvIGNORE", and after a colon as
    // after an equals sign.
    EXPECT_TRUE(customer->isAttrNull("Comment"));
    // The child's block follows its attribute line directly, and its own EndBO ends it, so the
    // customer's closing line is matched to the customer.
    EXPECT_EQ(customer->getAttrObject("Address")->getAttrText("City"), "Nice");
}

TEST(TextForm, MalformedTextGivesAnErrorWithItsLine) {
    RegisterCustomer();
    struct Case { const char* label; wxString text; const char* error; };
    const wxString head = "StartBO:TCustomer>\nBusinessObject: TCustomer\n";
    const Case cases[] = {
        {"empty text", "", "line 1: the text holds no business object"},
        {"no EndBO", head + "Name = x\n", "line 1: StartBO:TCustomer is never closed by EndBO"},
        {"unknown attribute", head + "Nmae = x\nEndBO:TCustomer>\n", "line 3: business object 'TCustomer' has no attribute 'Nmae'"},
        {"unknown escape", head + "Name = C:\\data\nEndBO:TCustomer>\n", "line 3: attribute 'Name': unknown escape \\d"},
        {"short hex escape", head + "Name = \\x4\nEndBO:TCustomer>\n", "line 3: attribute 'Name': escape \\x needs 2 hex digits"},
        {"unknown type", "StartBO:Nobody>\nBusinessObject: Nobody\nEndBO:Nobody>\n", "line 2: no specification of business object type 'Nobody' is known"},
        {"attribute twice", head + "Name = a\nName = b\nEndBO:TCustomer>\n", "line 4: attribute 'Name' appears twice"},
        {"StartChild not closed", head + "Lines = 1\nStartChild:Lines>\nStartBO:TLine>\nEndBO:TLine>\n", "line 4: StartChild:Lines is never closed"},
        {"text after the object", head + "EndBO:TCustomer>\nName = x\n", "line 4: 'Name' after the end of the business object"},
        {"child of another type", head + "Address = TLine\nStartChild:Address>\nStartBO:TLine>\n", "line 5: attribute 'Address' holds business objects of type 'TAddress', not 'TLine'"},
        {"two children for one", head + "Address = TAddress\nStartChild:Address>\nStartBO:TAddress>\nEndBO:TAddress>\nStartBO:TAddress>\nEndBO:TAddress>\nEndChild:Address>\nEndBO:TCustomer>\n", "line 4: attribute 'Address' holds one business object, not 2"},
        {"object without block", head + "Address = TAddress\nEndBO:TCustomer>\n", "line 3: attribute 'Address' holds business objects, but no StartChild block follows"},
        {"header not closed", "<StartHeader>\n<Version:1.0.0>\n" + head, "line 3: 'StartBO' inside the header"},
        {"bad version", "<StartHeader>\n<Version:one>\n<EndHeader>\n" + head, "line 2: 'one' is not a version"},
        {"type names differ", "StartBO:TCustomer>\nBusinessObject: TAddress\nEndBO:TCustomer>\n", "line 2: StartBO names 'TCustomer' but BusinessObject names 'TAddress'"},
        {"junk before", "hello\n" + head, "line 1: expected StartBO, found 'hello'"},
        {"stray EndChild", head + "EndChild:Lines>\n", "line 3: 'EndChild' where no business-object attribute"},
    };
    for (const Case& c : cases) {
        wxString error;
        EXPECT_FALSE(BusinessObject::fromText(c.text, &error)) << c.label;
        // Compares the beginning only, so a message may go on with more detail after the expected
        // words.
        EXPECT_TRUE(error.StartsWith(c.error)) << c.label << ": " << error;
        // The constructor form gives an object without specification and the same reason.
        StringMessage message(c.text);
        // This constructor cannot answer null, so failure shows in the missing specification and
        // in getParseError.
        BusinessObject object(message);
        EXPECT_EQ(object.getTheSpec(), nullptr) << c.label;
        EXPECT_EQ(object.getParseError(), error) << c.label;
    }
}

TEST(TextForm, DeepNestingIsRefusedNotOverflowed) {
    Register("TNode", {Attr("Child", "TNode")});
    wxString text;
    // Opens 100,000 objects and closes none. The message asked for is the one about depth, so the
    // reader has to stop at its limit instead of going on to the missing EndBO.
    for (int i = 0; i < 100000; ++i)
        text << "StartBO:TNode>\nChild = TNode\n";
    wxString error;
    EXPECT_FALSE(BusinessObject::fromText(text, &error));
    EXPECT_TRUE(error.Contains("nested deeper than")) << error;
    // The hostile file of this kind, carrying its own specification, read as a .bo file is.
    const wxString file = VOSTREL_TEST_DATA "/hostile/deep-nesting.bo";
    EXPECT_FALSE(BusObjAndSpecSerializer::deSerializeFromFile(file, &error));
    // The whole message is compared here: reading from a file puts the path before the line, and
    // the limit of 200 levels is part of the text.
    EXPECT_EQ(error, file + ", line 411: business objects nested deeper than 200 levels");
}

TEST(TextForm, NamesTheFormCannotCarryAreRefusedOnWriting) {
    // A colon separates name and value in the form, so a line starting with "Bad:Name" would read
    // back as an attribute "Bad".
    Register("TOdd", {Attr("Bad:Name", "String")});
    BusinessObject odd("TOdd");
    wxString text, error;
    EXPECT_FALSE(odd.toText(text, &error));
    EXPECT_TRUE(error.Contains("'Bad:Name'")) << error;
    // The variant returning a message has no error parameter here and reports the same refusal as
    // null.
    EXPECT_EQ(odd.toStringMessage(), nullptr);
    BusinessObject unknown("NoSuchType");
    EXPECT_FALSE(unknown.toText(text, &error));
    EXPECT_TRUE(error.Contains("has no specification")) << error;
}

TEST(TextForm, LargeNestedObjectsRoundTripThroughTheWideAndTheUtf8Forms) {
    RegisterCustomer();
    // Values that need escapes at either end or inside, non-ASCII text and long runs, in turn.
    const wxString values[] = {"plain", " blank ends ", "QVIGNORE", "a\\b<c>[d]\te", "",
                               wxString::FromUTF8("Zürich – 東京\u3000"), wxString(5000, 'x'),
                               wxString::FromUTF8("\u00A0x\u0085")};
    // Elements, not bytes: the size of the array divided by that of one string, which gives 8. The
    // remainders below use it to stay inside the array.
    const int kValues = sizeof values / sizeof values[0];
    BusinessObject customer("TCustomer");
    customer.setVerb(values[1]);
    customer.setAttrValue("Name", values[3]);
    auto address = std::make_unique<BusinessObject>("TAddress");
    address->setAttrValue("City", values[5]);
    ASSERT_TRUE(customer.setAttrValue("Address", std::move(address)));
    // The verb, item, quantity and notes repeat with periods 2, 8, 5 and 4, so the lines go
    // through many combinations of them.
    for (int i = 0; i < 3000; ++i) {
        auto line = std::make_unique<BusinessObject>("TLine");
        line->setVerb(i % 2 ? "Create" : "");
        line->setAttrValue("Item", values[i % kValues]);
        if (i % 5 != 4)
            line->setAttrValue("Qty", wxString::Format("%d", i));
        auto notes = std::make_unique<BusObjContainer>("TNote");
        for (int k = 0; k < i % 4; ++k) {
            auto note = std::make_unique<BusinessObject>("TNote");
            note->setAttrValue("Text", values[(i + k) % kValues]);
            notes->setObject(k * 2, std::move(note));  // every other entry stays empty
        }
        line->setAttrContainer("Notes", std::move(notes));
        ASSERT_TRUE(customer.setAttrValue("Lines", std::move(line)));
    }

    wxString wide, error;
    std::string utf8;
    ASSERT_TRUE(customer.toText(wide, &error)) << error;
    ASSERT_TRUE(customer.toUtf8(utf8, &error)) << error;
    // The wide and the UTF-8 writer must agree byte for byte, so either form can be read in place
    // of the other.
    EXPECT_EQ(utf8, wide.utf8_string());
    struct Case { const char* label; std::unique_ptr<BusinessObject> back; };
    StringMessage message = StringMessage::fromUtf8(utf8);
    // Three ways into the reader for the same text: the wide string, the UTF-8 string and a
    // message holding the UTF-8 bytes.
    Case cases[] = {{"wide", BusinessObject::fromText(wide, &error)},
                    {"UTF-8", BusinessObject::fromUtf8(utf8, &error)},
                    {"message", std::make_unique<BusinessObject>(message)}};
    for (Case& c : cases) {
        // The object built from the message is there even when reading failed, so the pointer
        // alone says nothing for that case; its specification does.
        ASSERT_TRUE(c.back && c.back->getTheSpec()) << c.label << ": " << error;
        wxString where;
        EXPECT_TRUE(Same(&customer, c.back.get(), where)) << c.label << ": " << where;
        std::string again;
        ASSERT_TRUE(c.back->toUtf8(again));
        // Compared inside EXPECT_TRUE, so a mismatch does not print both of these very long texts.
        EXPECT_TRUE(again == utf8) << c.label;
    }
}

TEST(TextForm, Utf8TextIsCheckedBeforeItIsRead) {
    RegisterCustomer();
    const std::string object = "StartBO:TCustomer>\nBusinessObject: TCustomer\nName = ";
    wxString emptyError;
    // Records the message for an empty text; each invalid text below must give exactly this one,
    // with no line number from inside its object.
    EXPECT_FALSE(BusinessObject::fromText(wxString(), &emptyError));
    struct Case { const char* label; std::string bytes; };
    // The first literal is split in two because a hex escape takes all hex digits that follow, and
    // the letter b would be one of them. The cut sequence has the first two bytes of a three-byte
    // character, and the overlong one spends two bytes on a character that needs one.
    const Case cases[] = {
        {"stray continuation byte", object + "a\x80" "b\nEndBO:TCustomer>\n"},
        {"overlong slash", object + "\xC0\xAF\nEndBO:TCustomer>\n"},
        {"surrogate", object + "\xED\xA0\x80\nEndBO:TCustomer>\n"},
        {"cut sequence at the end", object + "\xE6\x9D"},
        {"past U+10FFFF", object + "\xF4\x90\x80\x80\nEndBO:TCustomer>\n"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(StringMessage::isValidUtf8(c.bytes)) << c.label;
        // Read as wxString::FromUTF8 would give it: as the empty text.
        wxString error;
        EXPECT_FALSE(BusinessObject::fromUtf8(c.bytes, &error)) << c.label;
        EXPECT_EQ(error, emptyError) << c.label;
    }
    // The counterpart with valid sequences of two and four bytes, showing that the check refuses
    // malformed bytes and not everything outside ASCII.
    const std::string good = object + "Z\xC3\xBCrich \xF0\x9F\x9A\xA2\nEndBO:TCustomer>\n";
    EXPECT_TRUE(StringMessage::isValidUtf8(good));
    auto customer = BusinessObject::fromUtf8(good);
    ASSERT_TRUE(customer);
    EXPECT_EQ(customer->getAttrText("Name"), wxString::FromUTF8("Z\xC3\xBCrich \xF0\x9F\x9A\xA2"));
}
