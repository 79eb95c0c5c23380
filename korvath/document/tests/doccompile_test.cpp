// The document's compile commands on the demo repository and the server's compiler: the save
// questions before a compile, the Output lines of Compile, Compile with Submap(s), Compile Node and
// the compile question after a save, each error leading to its rule or verb code, and the
// server's copy of the map left whole by Compile Node.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <duzodido.h>

#include "demodoctest.h"
#include "korvathcmds.h"
#include "korvathstrings.h"

namespace {

// Runs the document's menu commands and direct compile calls, then compares the Output lines, the
// modified flag and the server's state with what each case expects. The fixture opens a map, drops
// the lines written so far, lets a test change rules, verb code or declarations in place, and
// reads back what the command added. Expected lists are joined from a save part and a compile
// part, so a refused or unsaved run shows up as a missing part. The table tests share one server
// between their cases, so each case closes its map and puts back the stored copy that the next one
// starts from.
const char* const kBroken = "int broken = ;";

class DocCompile : public CDemoDocTest {
public:
    CKorvathDoc& Doc() { return m_doc.doc(); }
    // Reading Output() here throws away the lines that opening wrote, so a test's next look starts
    // at its own command. A failed ASSERT ends this helper, not the calling test.
    void Open(const char* name) {
        ASSERT_TRUE(m_doc->OpenMapFromServer(name));
        Output();
    }
    // The map that SalesOrderToInvoice calls must be compiled before it.
    void CompileCalledMap() {
        wxArrayString report;
        ASSERT_TRUE(m_session.CompileMap("OrderLineCopy", report)) << report[0];
    }
    static Lines Saved() {
        return vostrel::test::Concat({kSaveValidation, {LoadResString(774), LoadResString(772), ""}});
    }
    static Lines Compiled() { return {LoadResString(804), LoadResString(806)}; }
    static Lines Failed(const wxString& line) {
        return {LoadResString(804), line, LoadResString(805)};
    }
    // The Output lines since the last look, each compiler message cut off after the place it
    // names ("... <Inv.Amount>: ", "... line 1: ").
    Lines Heads() {
        // A place in angle brackets is tried first: "Compile Error: at business object <Inv>:
        // reason" keeps everything up to and including ">: ". Lines with neither form stay whole.
        Lines lines = Output();
        for (wxString& line : lines) {
            size_t cut = line.find(">: ");
            if (cut == wxString::npos && line.StartsWith("Map '") && line.Contains(", line "))
                cut = line.find(": ", line.find(", line ")) - 1;
            if (cut != wxString::npos)
                line = line.substr(0, cut + 3);
        }
        return lines;
    }
    COperationBase* Rule(const char* path) { return m_doc->Indexes().FindOperation(path); }
    // EXPECT is used because a function that returns a value cannot contain a gtest ASSERT; on
    // failure the test goes on with whatever text holds.
    wxString ServerText(const wxString& name) {
        wxString text;
        EXPECT_TRUE(m_session.LoadMapText(name, text)) << name;
        return text;
    }
    // Returns the entry itself, so tests edit the open document through it. The map must still
    // have "Inv" as a destination with at least one verb-code entry, since neither the cast nor
    // the index is checked.
    CVerbCode& InvoiceVerbCode() {
        return dynamic_cast<CBusObjOut*>(m_doc->Indexes().FindBusObj("Inv"))->m_verbCodes[0];
    }
};

// Every verb-code entry of the destinations, in list order.
std::vector<CVerbCode> VerbCodes(const CBusObjs& objs) {
    std::vector<CVerbCode> entries;
    // The cast gives null for an object that is not a destination, which leaves sources out of the
    // list.
    for (const auto& obj : objs)
        if (auto* dest = dynamic_cast<const CBusObjOut*>(obj.get()))
            entries.insert(entries.end(), dest->m_verbCodes.begin(), dest->m_verbCodes.end());
    return entries;
}

// Each rule as "destination path=code", sorted.
std::set<wxString> RuleCodes(const COperations& rules) {
    // A set makes the comparison independent of rule order; two rules with the same path and code
    // would count as one entry.
    std::set<wxString> codes;
    for (const auto& rule : rules)
        codes.insert(rule->m_dest.m_strPath + "=" + rule->m_strCode);
    return codes;
}

// The first list is taken by value, so appending leaves the caller's list unchanged.
Lines Join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const char* const kStored = "CustomerAddressLabel";
const char* const kNotOnServer = "Map does not exist in server. Save first?";

}  // namespace

// Compile and Compile with Submap(s) need both an open map and a connection, while Compile All
// needs just the connection. The map is still open after Disconnect, so the last checks show that
// losing the connection alone turns the commands off.
TEST_F(DocCompile, CompileCommandsAreEnabledForAnOpenMapWhileConnected) {
    EXPECT_FALSE(Enabled(ID_MAP_COMPILE));
    EXPECT_FALSE(Enabled(ID_MAP_COMPILE_WITH_SUBMAPS));
    EXPECT_TRUE(Enabled(ID_MAP_COMPILE_ALL));
    Open("SalesOrderToInvoice");
    EXPECT_TRUE(Enabled(ID_MAP_COMPILE));
    EXPECT_TRUE(Enabled(ID_MAP_COMPILE_WITH_SUBMAPS));
    m_session.Disconnect();
    for (int id : {ID_MAP_COMPILE, ID_MAP_COMPILE_WITH_SUBMAPS, ID_MAP_COMPILE_ALL})
        EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(DocCompile, CompileSavesOrAsksFirstAsThePreferenceSays) {
    struct Case {
        const char* what;
        bool saveFirst;
        bool modified;
        const char* map;
        std::deque<int> answers;
        std::vector<wxString> questions;
        // These differ in one row: a stored, unchanged map compiles without being saved. Where a
        // question is asked, Yes gives both and No or Cancel gives neither.
        bool saves, compiles;
    };
    const Case cases[] = {
        {"the preference saves without asking", true, true, kStored, {}, {}, true, true},
        {"a stored unchanged map compiles at once", false, false, kStored, {}, {}, false, true},
        {"a changed map is saved on Yes", false, true, kStored, {wxYES}, {LoadResString(751)},
         true, true},
        {"No leaves it", false, true, kStored, {wxNO}, {LoadResString(751)}, false, false},
        {"Cancel leaves it", false, true, kStored, {wxCANCEL}, {LoadResString(751)}, false,
         false},
        {"a map the server lacks is saved on Yes", false, false, "NewOne", {wxYES},
         {kNotOnServer}, true, true},
        {"No leaves a map the server lacks", false, false, "NewTwo", {wxNO}, {kNotOnServer},
         false, false},
    };
    for (const Case& c : cases) {
        // Created anew for each case, so the questions gathered below belong to this case alone.
        CScopedScriptedMessages messages;
        messages->answers = c.answers;
        Open(kStored);
        const wxString map = c.map;
        // map is a wxString, so this compares the text and not the pointers.
        const bool stored = map == kStored;
        // Renaming the open document is what makes it a map the server lacks; the stored one keeps
        // its old name there.
        if (!stored)
            m_doc->RenameMapDocument(map);
        if (c.modified)
            m_doc->SetModifiedFlag(true);
        m_shell.m_prefs.m_bSaveMapBeforeCompile = c.saveFirst;
        // Drops whatever the rename or the flag change may have written, leaving the command's own
        // lines to compare.
        Output();
        Command(ID_MAP_COMPILE);
        std::vector<wxString> asked;
        for (const auto& shown : messages->shown)
            asked.push_back(shown.text);
        EXPECT_EQ(asked, c.questions) << c.what;
        Lines expected;
        if (c.saves)
            expected = Saved();
        if (c.compiles)
            expected = Join(expected, Compiled());
        EXPECT_EQ(Output(), expected) << c.what;
        // The flag survives only when a changed map was not saved, as after No or Cancel.
        EXPECT_EQ(m_doc->IsModified(), c.modified && !c.saves) << c.what;
        EXPECT_EQ(m_session.IsMapOnServer(map), stored || c.saves) << c.what;
        EXPECT_EQ(m_session.IsMapCompiled(map), c.compiles) << c.what;
        ASSERT_TRUE(m_doc->CloseMap(false));
        if (stored) {
            // The next case starts from a map that is not compiled.
            Open(kStored);
            // Saving replaces the compiled copy with an uncompiled one, and the false argument
            // keeps the compile question from being asked.
            ASSERT_TRUE(m_doc->SaveMapToServer(false));
            ASSERT_TRUE(m_doc->CloseMap(false));
        }
    }
}

TEST_F(DocCompile, EachErrorLeadsToItsRuleOrVerbCode) {
    using Change = std::function<void(DocCompile&)>;
    struct Case {
        const char* what;
        Change change;
        Lines compiled;
        const char* frame;  // the code window the error line opens
    };
    // The order matters: the first row needs OrderLineCopy not yet compiled, and what a row
    // compiles on the server stays for the rows after it. The first row also shows that compiling
    // the called map adds no Output lines of its own.
    const Case cases[] = {
        {"a called map not compiled is compiled first", [](DocCompile&) {}, Compiled(), nullptr},
        {"a clean map", [](DocCompile& t) { t.CompileCalledMap(); }, Compiled(), nullptr},
        {"a rule's unclosed brace", [](DocCompile& t) { t.Rule("Inv.Amount")->m_strCode = "if (true) {\n"; },
         Failed("Compile Error: at destination attribute <Inv.Amount>: "), "Inv.Amount"},
        {"rule code", [](DocCompile& t) { t.Rule("Inv.Amount")->m_strCode = kBroken; },
         Failed("Compile Error: at destination attribute <Inv.Amount>: "), "Inv.Amount"},
        {"verb code", [](DocCompile& t) { t.InvoiceVerbCode().m_strCode = kBroken; },
         Failed("Compile Error: at business object <Inv>: "), "Inv"},
        {"a declaration", [](DocCompile& t) { t.Doc().m_mapProps.m_strFileDeclaration = kBroken; },
         Failed("Map 'SalesOrderToInvoice', file declarations, line 1: "), nullptr},
    };
    // The command saves the changed map even when its compile then fails, so the text is kept here
    // and written back after each case.
    const wxString original = ServerText("SalesOrderToInvoice");
    for (const Case& c : cases) {
        Open("SalesOrderToInvoice");
        c.change(*this);
        m_doc->SetModifiedFlag(true);
        Output();
        Command(ID_MAP_COMPILE);
        const Lines lines = Heads();
        EXPECT_EQ(lines, Join(Saved(), c.compiled)) << c.what;
        EXPECT_FALSE(m_doc->IsModified()) << c.what;
        // A save ends in three lines and a compile adds at least two, so a case with its expected
        // lines gets in here whether or not the compile succeeded.
        if (lines.size() > 4) {
            // With the windows closed first, a frame found below must have been opened by
            // GoToOutputLine.
            m_doc->CodeFrames().CloseAllCodeFrames();
            // The last line but one is the error line after a failure. After a success it is the
            // compile's opening line, which names no place, so false is expected.
            EXPECT_EQ(m_doc->GoToOutputLine(m_shell.m_output[m_shell.m_output.size() - 2]),
                      c.frame != nullptr) << c.what;
            if (c.frame) {
                // A dot marks a destination attribute, so "Inv.Amount" is looked up as a rule's
                // window and "Inv" as a business object's.
                const auto kind = wxString(c.frame).Contains(".") ? CCodeFrame::OperationFrame
                                                                  : CCodeFrame::BusObjFrame;
                EXPECT_NE(m_doc->CodeFrames().Find(kind, c.frame), nullptr) << c.what;
            }
        }
        m_doc->CodeFrames().CloseAllCodeFrames();
        ASSERT_TRUE(m_doc->CloseMap(false));
        ASSERT_TRUE(m_session.SaveMapText("SalesOrderToInvoice", original));
    }
}

// The save clears the modified flag before the compile fails. Filling in the missing key
// afterwards makes the document differ from the stored copy, so the flag must come back; with the
// key already present, the same error leaves it clear.
TEST_F(DocCompile, AnErrorGivingAVerbCodeEntryItsKeyMarksTheMapModified) {
    CompileCalledMap();
    Open("SalesOrderToInvoice");
    InvoiceVerbCode().m_strKeyPath.clear();
    InvoiceVerbCode().m_strCode = kBroken;
    Command(ID_MAP_COMPILE);
    EXPECT_EQ(Heads(), Join(Saved(), Failed("Compile Error: at business object <Inv>: ")));
    EXPECT_EQ(InvoiceVerbCode().m_strKeyPath, "Inv");
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(DocCompile, AMapWithoutSourceAndDestinationIsNotSentToTheServer) {
    Open("SalesOrderToInvoice");
    ASSERT_TRUE(m_doc->DeleteBusObjByName("Order", false));
    ASSERT_TRUE(m_doc->DeleteBusObjByName("Inv", false));
    Output();
    // CompileMap is called directly and not through the menu command, so no save lines come before
    // the compile's.
    EXPECT_FALSE(m_doc->CompileMap());
    EXPECT_EQ(Output(), (Lines{LoadResString(804),
                               "Map \"SalesOrderToInvoice\" contains no source and destination "
                               "business objects. Specify source and destination business "
                               "objects in map.",
                               LoadResString(805)}));
}

// OrderLineCopy is deliberately not compiled beforehand. Each map gets its own block of an empty
// line, its name and a result, with the called map's block before the caller's.
TEST_F(DocCompile, CompileWithSubmapsCompilesTheCalledMapsFirst) {
    Open("SalesOrderToInvoice");
    Command(ID_MAP_COMPILE_WITH_SUBMAPS);
    EXPECT_EQ(Output(), Join(Saved(), {"", FormatResString(815, "OrderLineCopy"),
                                       LoadResString(806), "",
                                       FormatResString(815, "SalesOrderToInvoice"),
                                       LoadResString(806)}));
    EXPECT_TRUE(m_session.IsMapCompiled("OrderLineCopy"));
    EXPECT_TRUE(m_session.IsMapCompiled("SalesOrderToInvoice"));
}

TEST_F(DocCompile, TheCompileQuestionAfterASave) {
    for (int answer : {wxNO, wxYES}) {
        CScopedScriptedMessages messages;
        messages->answers = {answer};
        Open("CustomerAddressLabel");
        // The true argument asks the compile question. The save succeeds with either answer, and
        // No just leaves out the compile lines.
        ASSERT_TRUE(m_doc->SaveMapToServer(true));
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, LoadResString(854));
        EXPECT_EQ(Output(), answer == wxYES ? Join(Saved(), Compiled()) : Saved());
        EXPECT_EQ(m_session.IsMapCompiled("CustomerAddressLabel"), answer == wxYES);
        ASSERT_TRUE(m_doc->CloseMap(false));
    }
}

TEST_F(DocCompile, CompileNodeCompilesOnePieceAndLeavesTheServersCopyWhole) {
    CompileCalledMap();
    using Change = std::function<void(DocCompile&)>;
    struct Case {
        const char* what;
        Change change;  // made in the document before Compile Node
        bool verbCode;
        const char* key;
        wxString code;
        // Tells whether the piece was found, not whether it compiled: rows with broken code still
        // expect true, with the error in the Output lines.
        bool result;
        Lines compiled;  // after the save's lines
    };
    const Change none = [](DocCompile&) {};
    // Breaks a rule other than the one compiled; success then proves that the other rule's code
    // was left out of the compile.
    const Change otherRuleBroken = [](DocCompile& t) {
        t.Rule("Inv.InvoiceId")->m_strCode = kBroken;
    };
    const Change declarationBroken = [](DocCompile& t) {
        t.Doc().m_mapProps.m_strFileDeclaration = kBroken;
    };
    // The refused rows cover an unknown path, an empty key, a source object and a name differing
    // in case, so "inv" does not match "Inv".
    const Case cases[] = {
        {"a rule", none, false, "Inv.Amount", "", true, Compiled()},
        {"a rule with broken code", none, false, "Inv.Amount", kBroken, true,
         Failed("Compile Error: at destination attribute <Inv.Amount>: ")},
        {"only that rule is compiled", otherRuleBroken, false, "Inv.Amount", "", true,
         Compiled()},
        {"the messages name the map", declarationBroken, false, "Inv.Amount", "", true,
         Failed("Map 'SalesOrderToInvoice', file declarations, line 1: ")},
        {"no rule there", none, false, "Inv.NoSuch", "x();", false, {}},
        {"no path", none, false, "", "x();", false, {}},
        {"the verb code of a destination", none, true, "Inv", "", true, Compiled()},
        {"broken verb code", none, true, "Inv", kBroken, true,
         Failed("Compile Error: at business object <Inv>: ")},
        {"verb code of a source", none, true, "Order", "x();", false, {}},
        {"an instance of another case", none, true, "inv", "x();", false, {}},
        {"no key", none, true, "", "x();", false, {}},
    };
    const wxString original = ServerText("SalesOrderToInvoice");
    for (const Case& c : cases) {
        Open("SalesOrderToInvoice");
        c.change(*this);
        // Set so that the flag tells afterwards whether the call saved the map.
        m_doc->SetModifiedFlag(true);
        // An empty code in the table stands for the piece's own code.
        wxString code = c.code;
        // The piece is looked up only in rows that expect to find it; a refused row's key may have
        // no rule behind it.
        if (code.empty() && c.result)
            code = c.verbCode ? InvoiceVerbCode().m_strCode : Rule(c.key)->m_strCode;
        // Taken after the row's change, so the expected rules include one broken on purpose. Code
        // passed to the call, such as kBroken for "Inv.Amount", must not turn up in the document
        // or on the server.
        const COperations rulesBefore = m_doc->m_operations;
        const bool result = c.verbCode ? m_doc->CompileVerbCodeNode(c.key, code)
                                       : m_doc->CompileOperationNode(c.key, code);
        EXPECT_EQ(result, c.result) << c.what;
        const bool saved = c.result;
        // A refused call writes no lines at all, not even those of a save.
        EXPECT_EQ(Heads(), saved ? Join(Saved(), c.compiled) : Lines{}) << c.what;
        EXPECT_EQ(m_doc->IsModified(), !saved) << c.what;
        // The document keeps its lists, the server holds the full map as saved, not compiled.
        EXPECT_EQ(RuleCodes(m_doc->m_operations), RuleCodes(rulesBefore)) << c.what;
        // This also holds for refused rows, which save nothing: they change no rule or verb code,
        // so the server's original still matches the document.
        const CTestModel stored = StoredMap("SalesOrderToInvoice");
        EXPECT_EQ(RuleCodes(stored.rules), RuleCodes(rulesBefore)) << c.what;
        EXPECT_EQ(VerbCodes(stored.objs), VerbCodes(m_doc->m_busObjs)) << c.what;
        if (saved) {
            // Even a successful node compile covers one piece, so the whole map must not count as
            // compiled.
            EXPECT_FALSE(m_session.IsMapCompiled("SalesOrderToInvoice")) << c.what;
        }
        ASSERT_TRUE(m_doc->CloseMap(false));
        // The rows with another rule or the declaration broken were saved that way and would spoil
        // the following cases.
        ASSERT_TRUE(m_session.SaveMapText("SalesOrderToInvoice", original));
    }
}
