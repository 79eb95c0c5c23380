// Reading business-object dumps into the dump window's tree.
#include "bodump.h"

#include <gtest/gtest.h>

namespace {
// The tree as "label=value" lines, children indented by two blanks.
void Flatten(const CBODump::SNode& node, int depth, wxString& out) {
    for (const auto& c : node.children) {
        out += wxString(' ', 2 * depth) + c->label + "=" + c->value + "\n";
        Flatten(*c, depth + 1, out);
    }
}
wxString Tree(const CBODump& d) {
    wxString s;
    Flatten(d.GetRoot(), 0, s);
    return s;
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
        const CBODump::SNode* node = &d.GetRoot();
        for (int i = 0; i < kLevels; ++i) {
            ASSERT_EQ(node->children.size(), 1u) << "level " << i;
            const CBODump::SNode& attr = *node->children[0];
            ASSERT_EQ(attr.label, "Node[0].Update") << "level " << i;
            ASSERT_EQ(attr.value, wxString::Format("%d", i));
            ASSERT_EQ(attr.children.size(), 1u) << "level " << i;
            node = attr.children[0].get();
            ASSERT_EQ(node->label, "Node");
        }
        ASSERT_EQ(node->children.size(), 1u);
        EXPECT_EQ(node->children[0]->label, "Leaf");
        EXPECT_TRUE(node->children[0]->children.empty());
    }
}
