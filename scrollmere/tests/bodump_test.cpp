// Reading business-object dumps into the dump window's tree.
#include "bodump.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {
// The tree as "label=value" lines, children indented by two blanks.
void Flatten(const CBODump& d, CBODump::ItemId parent, int depth, wxString& out) {
    for (CBODump::ItemId c = d.FirstChild(parent); c != CBODump::NoItem; c = d.NextSibling(c)) {
        out += wxString(' ', 2 * depth) + d.Label(c) + "=" + d.Value(c) + "\n";
        Flatten(d, c, depth + 1, out);
    }
}
wxString Tree(const CBODump& d) {
    wxString s;
    Flatten(d, CBODump::RootItem, 0, s);
    return s;
}

// The only child of `item`; fails the test when it has none or several.
CBODump::ItemId OnlyChild(const CBODump& d, CBODump::ItemId item) {
    const CBODump::ItemId child = d.FirstChild(item);
    EXPECT_NE(child, CBODump::NoItem);
    EXPECT_EQ(d.NextSibling(child), CBODump::NoItem);
    return child;
}
}  // namespace

TEST(BODumpTokens, LineForms) {
    struct Case { const char* line; const char* name; const char* value; int type; };
    const Case cases[] = {
        {"Name = Joe", "Name", "Joe", CBODump::TOKEN_ATTRIBUTE},
        {"  Phone: QvIgnore", "Phone", "<null>", CBODump::TOKEN_ATTRIBUTE},
        {"<Version:3.0.0>", "Version", "3.0.0", CBODump::TOKEN_ATTRIBUTE},
        {"<StartHeader>", "StartHeader", "", CBODump::TOKEN_STARTHEADER},
        {"StartBO:Customer>", "StartBO", "Customer", CBODump::TOKEN_STARTBO},
        {"endbo:Customer>", "endbo", "Customer", CBODump::TOKEN_ENDBO},
        {"verb: Create", "verb", "Create", CBODump::TOKEN_VERB},
        {"Time: 12:30:01", "Time", "12:30:01", CBODump::TOKEN_ATTRIBUTE},
        {"<a:1><b:2>", "b", "2", CBODump::TOKEN_ATTRIBUTE},
        {"123 Count = 5", "Count", "5", CBODump::TOKEN_ATTRIBUTE},
        {"Flag", "Flag", "", CBODump::TOKEN_ATTRIBUTE},
    };
    for (const Case& c : cases) {
        CBODump::SToken t;
        EXPECT_EQ(CBODump::NextToken(c.line, 0, t), CBODump::npos) << c.line;
        EXPECT_EQ(t.name, c.name) << c.line;
        EXPECT_EQ(t.value, c.value) << c.line;
        EXPECT_EQ(t.type, c.type) << c.line;
    }
    CBODump::SToken t;
    EXPECT_EQ(CBODump::NextToken("  \r\n 12 ", 0, t), CBODump::npos);
    EXPECT_TRUE(t.name.empty());
    EXPECT_EQ(CBODump::NextToken("a=1\r\nb=2", 0, t), 4u);
}

TEST(BODump, SimpleObject) {
    CBODump d("StartBO:Customer>\nBusinessObject: Customer\nVerb: Create\nName = Joe\n"
              "Phone: QvIgnore\nEndBO:Customer>\n");
    EXPECT_EQ(d.GetName(), "Customer");
    EXPECT_EQ(d.GetVerb(), "Create");
    EXPECT_EQ(d.GetVersion(), "");
    EXPECT_FALSE(d.IsRawOnly());
    EXPECT_EQ(Tree(d), "Name=Joe\nPhone=<null>\n");
}

TEST(BODump, HeaderChildrenAndEmptyEntries) {
    CBODump d("<StartHeader>\n<Version:3.0.0>\n<EndHeader>\nStartBO:Customer>\n"
              "BusinessObject: Customer\nVerb: Create\nName = Joe\nAddress = Address\n"
              "StartChild:Address>\nStartBO:Address>\nBusinessObject: Address\nVerb: Update\n"
              "City = Paris\nEndBO:Address>\nEndChild:Address>\nLines = 1\nStartChild:Lines>\n"
              "StartBO:Line>\nEndBO:Line>\nEndChild:Lines>\nAfter = 1\nEndBO:Customer>\n");
    EXPECT_EQ(d.GetVersion(), "3.0.0");
    EXPECT_EQ(d.GetName(), "Customer");
    EXPECT_FALSE(d.IsRawOnly());
    EXPECT_EQ(Tree(d), "Name=Joe\nAddress[0].Update=Address\n  Address=\n    City=Paris\n"
                       "Line=<null>\n  Line=\nAfter=1\n");
}

// An attribute holding a list of objects is named after the last object of the list.
TEST(BODump, AListsHolderIsNamedAfterItsLastObject) {
    const auto object = [](const char* name, const char* verb) {
        return std::string("StartBO:") + name + ">\nBusinessObject: " + name + "\nVerb: " + verb + "\nEndBO:" + name + ">\n";
    };
    struct Case { std::string list; const char* label; };
    const Case cases[] = {
        {object("Line", "Create") + object("Line", "Create") + object("Note", "Update"), "Note[0].Update"},
        {object("Note", "Update") + object("Line", "Create") + object("Line", "Create"), "Line[0].Create"},
        {object("Line", "Create") + "StartBO:Gap>\nEndBO:Gap>\n" + object("Line", "Create"), "Line[0].Create"},
    };
    for (const Case& c : cases) {
        const CBODump d("StartBO:Order>\nBusinessObject: Order\nLines = 3\nStartChild:Lines>\n" + c.list +
                        "EndChild:Lines>\nEndBO:Order>\n");
        const CBODump::ItemId lines = d.FirstChild(CBODump::RootItem);
        EXPECT_EQ(d.Label(lines), c.label) << c.list;
        EXPECT_EQ(d.Value(lines), c.list.find("Gap") == std::string::npos ? "3" : "<null>") << c.list;
        EXPECT_EQ(d.ItemCount(), 4u) << c.list;
    }
}

TEST(BODump, HeaderThenObjectLinesOutsideABlockIsRawOnly) {
    CBODump d("<StartHeader>\n<Version:3.0.0>\n<EndHeader>\nBusinessObject: Customer\n");
    EXPECT_EQ(d.GetVersion(), "3.0.0");
    EXPECT_TRUE(d.IsRawOnly());
}

TEST(BODump, RawTextAndBadInput) {
    EXPECT_EQ(CBODump::MakeRawText("a\r\n\r\n\nb\rc\n"), "a\r\nb\r\nc\r\n");
    // Nothing readable, unclosed blocks, stray ends: an empty or partial tree, never a failure.
    for (const char* text : {"", "\r\n\r\n", "<<<>>>", "StartBO:X>\nA = 1\nStartBO:Y>\n",
                             "EndBO:X>\nEndChild>\n= = =\n", "StartBO"}) {
        CBODump d(text);
        EXPECT_EQ(d.GetText(), text);
    }
    CBODump unclosed("StartBO:X>\nA = 1\nStartBO:Y>\nB = 2");
    EXPECT_EQ(Tree(unclosed), "Y=<null>\n  Y=\n    B=2\n");
}

// Text beyond ASCII: UTF-8, and bytes that are no UTF-8, read as Latin-1 as the log's texts are.
// The dump keeps its bytes as given; names, values and the raw text come out as text.
TEST(BODump, UnicodeAndLatin1Dumps) {
    struct Case { const char* what; std::string bytes; const char* text; };
    const Case cases[] = {
        {"UTF-8", "StartBO:Kunde>\nBusinessObject: K\u00fcnde\nVerb: \u00c4ndern\nStra\u00dfe: K\u00f6ln\n"
                  "Name = Zo\u00eb\nEndBO:Kunde>\n",
         "StartBO:Kunde>\nBusinessObject: K\u00fcnde\nVerb: \u00c4ndern\nStra\u00dfe: K\u00f6ln\n"
         "Name = Zo\u00eb\nEndBO:Kunde>\n"},
        {"Latin-1", "StartBO:Kunde>\nBusinessObject: K\xfcnde\nVerb: \xc4ndern\nStra\xdf" "e: K\xf6ln\n"
                    "Name = Zo\xeb\nEndBO:Kunde>\n",
         "StartBO:Kunde>\nBusinessObject: K\u00fcnde\nVerb: \u00c4ndern\nStra\u00dfe: K\u00f6ln\n"
         "Name = Zo\u00eb\nEndBO:Kunde>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CBODump d(c.bytes);
        EXPECT_EQ(d.GetBytes(), c.bytes);
        EXPECT_EQ(d.GetText(), wxString::FromUTF8(c.text));
        EXPECT_EQ(d.GetName(), wxString::FromUTF8("K\u00fcnde"));
        EXPECT_EQ(d.GetVerb(), wxString::FromUTF8("\u00c4ndern"));
        EXPECT_EQ(Tree(d), wxString::FromUTF8("Stra\u00dfe=K\u00f6ln\nName=Zo\u00eb\n"));
        wxString raw = wxString::FromUTF8(c.text);
        raw.Replace("\n", "\r\n");
        EXPECT_EQ(d.GetRawText(), raw);
    }
}

// The raw text handed out in pieces for the raw view: however small the pieces, none splits a
// character, and together they are the raw text.
TEST(BODump, RawTextInPiecesKeepsCharactersWhole) {
    const wxString text = wxString::FromUTF8("a\r\n\r\n\u00c4\u00df\u20ac\U0001F600\nb\r\u00e9");
    const CBODump d(text);
    for (std::size_t size : {1u, 2u, 3u, 1000u}) {
        std::string joined;
        d.ForEachRawPiece("\n", size, [&](std::string_view piece) {
            EXPECT_FALSE(wxString::FromUTF8(piece.data(), piece.size()).empty()) << size;
            joined += piece;
        });
        EXPECT_EQ(wxString::FromUTF8(joined), wxString::FromUTF8("a\n\u00c4\u00df\u20ac\U0001F600\nb\n\u00e9")) << size;
    }
}

// Reading a large dump tells how far it is, in bytes, up to its whole length.
TEST(BODump, ReadingTellsHowFarItIs) {
    std::string text = "StartBO:Order>\nBusinessObject: Order\nVerb: Create\n";
    std::size_t attributes = 0;
    for (; text.size() < (std::size_t(3) << 20); ++attributes)
        text += "Attribute" + std::to_string(attributes) + " = value\n";
    text += "EndBO:Order>\n";
    std::vector<std::uint64_t> told;
    const CBODump d(text, [&](std::uint64_t done) { told.push_back(done); });
    ASSERT_GE(told.size(), 3u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_EQ(told.back(), text.size());
    EXPECT_EQ(d.ItemCount(), attributes);
    EXPECT_EQ(d.GetName(), "Order");
}

// Objects nested 50,000 deep, closed by their EndBO lines or cut short: the whole tree is built
// and freed, each level an attribute item named after its child object, holding that object.
TEST(BODump, DeepNestingBuildsTheWholeTree) {
    constexpr int kLevels = 50000;
    wxString open = "StartBO:Top>\nBusinessObject: Top\nVerb: Create\n";
    for (int i = 0; i < kLevels; ++i)
        open << "Child = " << i << "\nStartBO:Node>\nBusinessObject: Node\nVerb: Update\n";
    open << "Leaf = 1\n";
    wxString closed = open;
    for (int i = 0; i <= kLevels; ++i)
        closed << "EndBO:Node>\n";
    struct Case { const char* what; wxString text; };
    for (const Case& c : {Case{"closed", closed}, Case{"cut short", open}}) {
        SCOPED_TRACE(c.what);
        CBODump d(c.text);
        EXPECT_EQ(d.GetName(), "Top");
        EXPECT_EQ(d.GetVerb(), "Create");
        CBODump::ItemId node = CBODump::RootItem;
        for (int i = 0; i < kLevels; ++i) {
            const CBODump::ItemId attr = OnlyChild(d, node);
            ASSERT_FALSE(HasFailure()) << "level " << i;
            ASSERT_EQ(d.Label(attr), "Node[0].Update") << "level " << i;
            ASSERT_EQ(d.Value(attr), wxString::Format("%d", i));
            node = OnlyChild(d, attr);
            ASSERT_FALSE(HasFailure()) << "level " << i;
            ASSERT_EQ(d.Label(node), "Node");
        }
        const CBODump::ItemId leaf = OnlyChild(d, node);
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(d.Label(leaf), "Leaf");
        EXPECT_FALSE(d.HasChildren(leaf));
    }
}

// What a cell shows of a long text: its first characters only, whole ones, in UTF-8 and Latin-1
// dumps, of values, labels made of a child's name and verb, and "<null>".
TEST(BODump, TheFirstCharactersOfAText) {
    struct Case { const char* what; std::string bytes; };
    const Case cases[] = {
        {"UTF-8", "StartBO:X>\nStart = Stra\u00dfe \u20ac\U0001F600 K\u00f6ln\nPhone: QvIgnore\nAddress = a\n"
                  "StartBO:A>\nBusinessObject: Stra\u00dfe\nVerb: \u00c4ndern\nEndBO:A>\nEndBO:X>\n"},
        {"Latin-1", "StartBO:X>\nStart = Stra\xdf" "e \xa4\xb5 K\xf6ln\nPhone: QvIgnore\nAddress = a\n"
                    "StartBO:A>\nBusinessObject: Stra\xdf" "e\nVerb: \xc4ndern\nEndBO:A>\nEndBO:X>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CBODump d(c.bytes);
        const CBODump::ItemId start = d.FirstChild(CBODump::RootItem);
        const CBODump::ItemId phone = d.NextSibling(start);
        const CBODump::ItemId address = d.NextSibling(phone);
        for (std::size_t n : {0u, 1u, 4u, 5u, 7u, 8u, 100u}) {
            EXPECT_EQ(d.Value(start, n), d.Value(start).Left(n)) << n;
            EXPECT_EQ(d.Label(start, n), d.Label(start).Left(n)) << n;
            EXPECT_EQ(d.Value(phone, n), wxString("<null>").Left(n)) << n;
            EXPECT_EQ(d.Label(address, n), d.Label(address).Left(n)) << n;
        }
        EXPECT_EQ(d.Label(address), wxString::FromUTF8("Stra\u00dfe[0].\u00c4ndern"));
    }
}

// A file's text ends at its first NUL byte: the tree and the texts are read from the bytes before
// it, and the bytes after it are kept, as the file holds them, for Save As.
TEST(BODump, AFilesTextEndsAtItsFirstNul) {
    const std::string bytes("StartBO:X>\nBusinessObject: X\nA = 1\n\0B = 2\nEndBO:X>\n\0\xff", 48);
    struct Case { CBODump::ETextEnd end; const char* tree; std::size_t textBytes; };
    for (const Case& c : {Case{CBODump::ETextEnd::FirstNul, "A=1\n", 35},
                          Case{CBODump::ETextEnd::AllBytes, "A=1\nB=2\n", 48}}) {
        const CBODump d(bytes, {}, c.end);
        EXPECT_EQ(d.GetBytes(), bytes);
        EXPECT_EQ(d.GetTextBytes(), std::string_view(bytes).substr(0, c.textBytes));
        EXPECT_EQ(d.GetName(), "X");
        EXPECT_EQ(Tree(d), c.tree);
    }
    const CBODump cut(bytes, {}, CBODump::ETextEnd::FirstNul);
    EXPECT_EQ(cut.GetText(), "StartBO:X>\nBusinessObject: X\nA = 1\n");
    EXPECT_EQ(cut.GetRawText(), "StartBO:X>\r\nBusinessObject: X\r\nA = 1\r\n");
    EXPECT_FALSE(cut.IsLatin1()) << "the bytes after the NUL are not read";
}
