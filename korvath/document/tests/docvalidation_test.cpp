// Map validation on open, on demand and against the demo repository that the repository tool
// makes, after its business-object definitions were changed behind the map's back: the Output
// lines, the questions and the repaired rules.
#include <gtest/gtest.h>

#include <duzodido.h>
#include <hostlink.h>
#include <repository.h>
#include <testsupport.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "demorepository.h"
#include "fakeshell.h"
#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathstrings.h"
#include "maputils.h"

using namespace vostrel::test;

namespace {

using Lines = std::vector<wxString>;

// A rule table that holds incomplete rules.
class CIncompleteTableView : public CRecordingView, public CIncompleteRuleTable {
public:
    // The return value does not depend on `report`; the flag only decides whether the lines are
    // written. They go through the active document, so they land in the same Output that the tests
    // compare.
    bool CheckIncompleteRules(bool report) override {
        if (report && m_incomplete) {
            CKorvathDoc::GetActiveDoc()->AddOutput("Table tab: Incomplete transformation rule at "
                                                   "row 7.");
            CKorvathDoc::GetActiveDoc()->AddOutput(wxString());
        }
        return m_incomplete;
    }
    bool m_incomplete = false;
};

// Each test gets its own home, shell, session and document. Members are destroyed in reverse
// order, so the document goes first, while the session and the shell it uses still exist. The
// scripted messages are not a member: the tests create them where they need answers or want to
// count questions.
class DocValidation : public ::testing::Test {
protected:
    void SetUp() override {
        m_shell.m_server = &m_session;
        ASSERT_TRUE(ConnectToDemoRepository(m_session, m_password));
        // The fixture deletes this view together with the document; m_view only borrows it.
        m_view = m_doc.AddViewOf<CIncompleteTableView>();
    }
    void TearDown() override {
        m_session.Disconnect();
        CDataManager::ExitInstance();
    }

    // Changes a definition in the repository and connects the session afresh, so that it reads
    // the changed definitions.
    void ChangeDefinition(const wxString& name, const std::function<void(CRepoDef&)>& change) {
        // The whole definition is read, changed in memory and imported again, so what `change`
        // leaves alone is written back as it was read. A failing ASSERT leaves only this helper,
        // not the calling test, which then runs on with the old definition.
        CRepository repo;
        ASSERT_TRUE(repo.Open("demo"));
        CRepoDef def;
        bool found = false;
        ASSERT_TRUE(repo.ReadDefinition(name, def, found) && found) << name;
        change(def);
        std::vector<CRepoChange> changes;
        ASSERT_TRUE(repo.ImportDefinitions({def}, changes)) << repo.Error();
        Reconnect();
    }
    void DeleteDefinition(const wxString& name) {
        CRepository repo;
        ASSERT_TRUE(repo.Open("demo"));
        std::vector<CRepoChange> changes;
        ASSERT_TRUE(repo.DeleteDefinition(name, changes)) << repo.Error();
        Reconnect();
    }
    // Cached definitions would hide the change, so the session is closed and the data manager shut
    // down before connecting again, in the same order as in TearDown. The password is the one
    // SetUp received.
    void Reconnect() {
        m_session.Disconnect();
        CDataManager::ExitInstance();
        ASSERT_TRUE(m_session.Connect("demo", "demo", m_password));
    }
    static std::function<void(CRepoDef&)> Retype(const wxString& attr, const wxString& type) {
        // The names are captured by value because the returned function runs after the arguments
        // are gone. An attribute name that is not in the definition changes nothing and reports
        // nothing.
        return [=](CRepoDef& def) {
            for (CRepoAttr& a : def.attrs)
                if (a.name == attr)
                    a.typeName = type;
        };
    }
    // The Output lines since the last call.
    Lines Output() { return m_shell.TakeOutput(); }
    // Kind and destination of every rule, in list order.
    Lines Rules() {
        Lines rules;
        // List order matters here: the tests use it to see that a converted rule kept its place
        // and which rules a deletion took out.
        for (const auto& rule : m_doc->m_operations)
            rules.push_back(GetOperationTypeName(rule.get()) + " " + rule->m_dest.m_strPath);
        return rules;
    }
    Lines Asked(CScopedScriptedMessages& messages) {
        Lines asked;
        for (const auto& shown : messages->shown)
            asked.push_back(shown.text);
        return asked;
    }

    IsolatedHome m_home;
    CFakeShell m_shell;
    CZMHBXServer m_session;
    wxString m_password;
    CDocFixture<> m_doc;
    CIncompleteTableView* m_view = nullptr;
};

// The last entry is the empty line that closes the block. Tests join this block with the lines
// expected before and after it.
const Lines kOperationsOk = {"Validating transformation rule...",
                             "Checking for cyclic transformation rules...",
                             "No cyclic transformation rule found. Map is OK.",
                             "Transformation rules validation OK", ""};

// The first `n` lines (all of them when there are fewer).
Lines Head(Lines lines, size_t n) {
    // `lines` is a copy, so the caller's list keeps its length. Without the minimum, resize would
    // pad a short list with empty lines and blur a failed comparison.
    lines.resize(std::min(lines.size(), n));
    return lines;
}

}  // namespace

TEST_F(DocValidation, OpeningADemoMapValidatesItCleanly) {
    CScopedScriptedMessages messages;
    ASSERT_TRUE(m_doc->OpenMapFromServer("SalesOrderToInvoice"));
    // The order is part of the check: first the server's definitions, then the rules among
    // themselves, and the "opened" line last.
    EXPECT_EQ(Output(), Concat({{"Validating map with server...", "Map validation with server OK."},
                                kOperationsOk,
                                {"", "Map <SalesOrderToInvoice> opened.", ""}}));
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_TRUE(m_shell.m_serverTabs);
}

TEST_F(DocValidation, OpeningRepairsChangedTypesInPlaceAndConvertsIncompatibleRules) {
    // An order's total becomes a date (no longer convertible to the Double of Work.Net), its id
    // an integer (still convertible to the invoice's text).
    // The demo map's standard rules keep generated code.
    ASSERT_TRUE(m_doc->OpenMapFromServer("SalesOrderToInvoice"));
    // Only rules marked as generated get new code during a repair, so the mark is set on all but
    // the Custom ones and saved with the map. The reopening below then meets both kinds.
    for (const auto& rule : m_doc->m_operations)
        rule->m_bGenerated = typeid(*rule) != typeid(COperationCustom);
    ASSERT_TRUE(m_doc->SaveMapToServer(false));
    ASSERT_TRUE(m_doc->CloseMap(false));
    // Drops the lines of the first opening, saving and closing, so that the comparison below sees
    // the second opening alone.
    Output();
    ChangeDefinition("SalesOrder", [](CRepoDef& def) {
        Retype("Total", "Date")(def);
        Retype("OrderId", "Integer")(def);
    });
    CScopedScriptedMessages messages;
    ASSERT_TRUE(m_doc->OpenMapFromServer("SalesOrderToInvoice"));
    const Lines before = {"Move Inv.OrderId", "Move Work.Net",   "Custom Inv.Amount",
                          "Custom Inv.InvoiceId", "Set Value Inv.DueDate", "Submap Inv.Items[0]"};
    Lines expected = before;
    // Index 1 is the rule at execution order 2, Work.Net. It is the only one whose kind changes,
    // and it stays at its place in the list.
    expected[1] = "Custom Work.Net";
    EXPECT_EQ(Rules(), expected);
    // Three rules read a retyped attribute, and each ends differently. Order 1 turns an Integer
    // into text, so its code is generated anew. Order 2 would turn a Date into a Double, so
    // generation fails and the rule becomes Custom. Order 4 is Custom already, so its type is
    // corrected and its code left alone.
    EXPECT_EQ(
        Output(),
        Concat({{"Validating map with server...",
                 "Error: Transformation at execution order 1 (Destination Attribute "
                 "<Inv.OrderId>): source attribute \"Order.OrderId\" has inconsistent type "
                 "information. (Type used: \"String\" --> Type in server: \"Integer\")",
                 "\tFixing type info for transformation...",
                 "\tRegenerating code for transformation...", "\tCode regeneration successful.",
                 "Error: Transformation at execution order 2 (Destination Attribute <Work.Net>): "
                 "source attribute \"Order.Total\" has inconsistent type information. (Type "
                 "used: \"Double\" --> Type in server: \"Date\")",
                 "\tFixing type info for transformation...",
                 "\tRegenerating code for transformation...",
                 "\tCode regeneration failed. Transformation Rule was converted to \"Custom\".",
                 "Error: Transformation at execution order 4 (Destination Attribute "
                 "<Inv.InvoiceId>): source attribute \"Order.OrderId\" has inconsistent type "
                 "information. (Type used: \"String\" --> Type in server: \"Integer\")",
                 "\tFixing type info for transformation...",
                 "\tTransformation contains customized code. Will not regenerate.",
                 "Map validation with server failed.",
                 "Transformation rules with type inconsistencies were regenerated. Incompatible "
                 "transformations were converted to \"Custom\"."},
                kOperationsOk,
                {"", "Map <SalesOrderToInvoice> opened.", ""}}));
    // Quiet regeneration asks nothing, not even about the incompatible conversion.
    EXPECT_TRUE(messages->shown.empty());
    const COperationBase* move = m_doc->Indexes().FindOperation("Inv.OrderId");
    ASSERT_TRUE(move);
    EXPECT_EQ(move->m_sources[0].m_strAttrType, "Integer");
    EXPECT_TRUE(move->m_bGenerated);
    const COperationBase* net = m_doc->Indexes().FindOperation("Work.Net");
    ASSERT_TRUE(net);
    // The converted rule takes over the server's type as well, so the source no longer disagrees
    // with the definition although no code could be generated. Its code must not be empty either.
    EXPECT_EQ(net->m_sources[0].m_strAttrType, "Date");
    EXPECT_FALSE(net->m_strCode.empty());
    // Replacing a rule in the list must also replace it in the lookup index; otherwise
    // FindOperation would still hand out the old object.
    EXPECT_TRUE(m_doc->Indexes().AgreeWithLists());
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(DocValidation, QuietCodeGenerationStillFailsForIncompatibleTypes) {
    // `quiet` changes the number of questions, not the result: Date fails and String succeeds with
    // either setting, and only the loud runs ask, once each. Double to Double needs no conversion
    // and asks nothing even when loud.
    struct Case {
        const char* sourceType;
        bool quiet;
        bool generated;
        size_t questions;
    };
    // Work.Net is a Double: a Date cannot become one, a String may lose data.
    const Case cases[] = {
        {"Date", true, false, 0}, {"Date", false, false, 1},
        {"String", true, true, 0}, {"String", false, true, 1},
        {"Double", false, true, 0},
    };
    ASSERT_TRUE(m_doc->OpenMapFromServer("SalesOrderToInvoice"));
    for (const Case& c : cases) {
        CScopedScriptedMessages messages;
        // A new rule for each case, built from the map's own Work.Net rule and never added to the
        // map, so the source type set here does not reach the next case.
        auto rule = std::make_unique<COperationCopy>();
        rule->m_sources.push_back(m_doc->Indexes().FindOperation("Work.Net")->m_sources[0]);
        rule->m_sources[0].m_strAttrType = c.sourceType;
        rule->m_dest = m_doc->Indexes().FindOperation("Work.Net")->m_dest;
        EXPECT_EQ(m_doc->GenerateOperationCode(rule.get(), c.quiet), c.generated)
            << c.sourceType << c.quiet;
        EXPECT_EQ(messages->shown.size(), c.questions) << c.sourceType << c.quiet;
    }
}

TEST_F(DocValidation, OpeningAMapWhoseBusinessObjectIsGoneAsksBeforeOpening) {
    DeleteDefinition("Invoice");
    struct Case {
        int answer;
        bool open;
    };
    // The No case comes first because it leaves the map closed, so the Yes case starts from a
    // document without an open map.
    for (const Case& c : {Case{wxNO, false}, Case{wxYES, true}}) {
        CScopedScriptedMessages messages;
        messages->answers = {c.answer};
        EXPECT_EQ(m_doc->OpenMapFromServer("SalesOrderToInvoice"), c.open);
        EXPECT_EQ(m_doc->m_bMapOpen, c.open);
        // These three lines come before the question and are the same for both answers; what
        // follows depends on the answer and is not compared.
        EXPECT_EQ(Head(Output(), 3),
                  (Lines{"Validating map with server...",
                         "Error: Business object type Invoice (Inv) does not exist in server.",
                         "Map validation with server failed."}));
        EXPECT_EQ(Asked(messages),
                  Lines{FormatResString(796, "SalesOrderToInvoice", "\tInvoice\n")});
        // No rule was checked, none was lost.
        EXPECT_EQ(m_doc->m_operations.GetCount(), 6);
        if (c.open) {
            // After Yes the map is open although the server lacks one of its types, so the server
            // tabs stay off, in contrast to a clean opening.
            EXPECT_FALSE(m_shell.m_serverTabs);
        }
    }
}

TEST_F(DocValidation, OpeningOffersToDeleteRulesUsingAttributesTheServerLacks) {
    ChangeDefinition("Customer", [](CRepoDef& def) {
        std::erase_if(def.attrs, [](const CRepoAttr& a) { return a.name == "Status"; });
    });
    struct Case {
        int answer;
        Lines rules;
        Lines closing;
        bool modified;
    };
    // No keeps the four rules, the invalid one included, and leaves the map unmodified. Yes
    // removes only the Join, the one rule that reads Cust.Status, and marks the map as modified.
    const Case cases[] = {
        {wxNO,
         {"Move Label.AddressId", "Join Label.Street", "Split Label.City",
          "Set Value Label.Country"},
         {"Map validation with server failed."}, false},
        {wxYES, {"Move Label.AddressId", "Split Label.City", "Set Value Label.Country"},
         {"Map validation with server failed.", "Invalid transformation rules have been deleted."},
         true},
    };
    for (const Case& c : cases) {
        CScopedScriptedMessages messages;
        messages->answers = {c.answer};
        ASSERT_TRUE(m_doc->OpenMapFromServer("CustomerAddressLabel"));
        EXPECT_EQ(Rules(), c.rules);
        const Lines lines = Output();
        // Two lines are common to both cases and the closing lines follow, so three lines are
        // compared for No and four for Yes.
        EXPECT_EQ(Head(lines, 2 + c.closing.size()),
                  Concat({{"Validating map with server...",
                           "Error: Transformation at execution order 2 (Destination Attribute "
                           "<Label.Street>) uses invalidate attribute \"Cust.Status\"."},
                          c.closing}));
        // at(0) throws when nothing was asked, so a missing question fails the test instead of
        // reading past the end.
        EXPECT_EQ(Asked(messages).at(0),
                  FormatResString(797, "CustomerAddressLabel", "\tCust.Status\n"));
        EXPECT_EQ(m_doc->IsModified(), c.modified);
        EXPECT_TRUE(m_doc->Indexes().AgreeWithLists());
        m_doc->CloseMap(false);
        // Throws away what is left of this opening and closing; otherwise the next case would find
        // those lines in front of its own.
        Output();
    }
}

TEST_F(DocValidation, ValidateMapCommandReportsAndRepairs) {
    EXPECT_FALSE(m_doc.Enabled(ID_MAP_VALIDATE));
    ASSERT_TRUE(m_doc->OpenMapFromServer("CustomerAddressLabel"));
    EXPECT_TRUE(m_doc.Enabled(ID_MAP_VALIDATE));
    Output();
    const Lines head = {"", LoadResString(801)};
    const Lines indexOk = {"Validating business object index...", "Business object index OK."};
    struct Case {
        const char* name;
        std::function<void()> change;
        std::deque<int> answers;
        Lines lines;
        std::vector<int> questions;  // string ids
        bool modified;
        // Written the way CRecordingView records it: "4" is a hint without a map hint, while "7 2
        // Label.Country" is hint, action and key.
        const char* hint;            // an update the views received, or null
    };
    // The cases run in this order on one open map and their changes add up. The incomplete flag
    // set by the second case holds until the third clears it, and the third case's repair is still
    // there when the last one adds its empty source.
    const Case cases[] = {
        {"clean", [] {}, {}, Concat({head, indexOk, kOperationsOk, {LoadResString(803)}}), {},
         false, "4"},
        {"incomplete rules in the table, cancelled", [this] { m_view->m_incomplete = true; },
         {wxCANCEL},
         Concat({head,
                 {"Table tab: Incomplete transformation rule at row 7.", "",
                  LoadResString(802)}}),
         {859}, false, nullptr},
        {"execution orders repaired",
         [this] {
             m_view->m_incomplete = false;
             // The fourth rule should have order 4. Setting it to 9 leaves a gap, which the
             // command offers to close; the answer Yes puts the 4 back and marks the map as
             // modified.
             m_doc->m_operations.GetAt(3)->m_nExecOrder = 9;
         },
         {wxYES}, Concat({head, indexOk, kOperationsOk, {LoadResString(803)}}), {771}, true,
         "7 2 Label.Country"},
        {"an empty source cannot be left",
         [this] {
             // The first rule is a Move, so one extra source breaks two rules at once: its path is
             // empty, and a Move takes a single source. Both errors are expected in the Output.
             m_doc->m_operations.GetAt(0)->m_sources.push_back(COperationBase::BOAttrPath());
         },
         {},
         Concat({head, indexOk,
                 {"Validating transformation rule...",
                  "Checking for cyclic transformation rules...",
                  "No cyclic transformation rule found. Map is OK.",
                  "Error: Transformation rule (Execution order = 1) has a source with an empty "
                  "attribute path.",
                  "Error: Transformation move (Execution order = 1): Must have only one source "
                  "attribute.",
                  "Transformation rules validation failed", "", LoadResString(802)}}),
         {}, false, "4"},
    };
    for (const Case& c : cases) {
        CScopedScriptedMessages messages;
        messages->answers = c.answers;
        c.change();
        // The flag and the recorded updates are cleared after the case's change and before the
        // command, so whatever is found afterwards was caused by the command.
        m_doc->Modify(false);
        m_view->m_updates.clear();
        m_doc.Command(ID_MAP_VALIDATE);
        EXPECT_EQ(Output(), c.lines) << c.name;
        Lines asked;
        for (int id : c.questions)
            asked.push_back(LoadResString(id));
        EXPECT_EQ(Asked(messages), asked) << c.name;
        EXPECT_EQ(m_doc->IsModified(), c.modified) << c.name;
        const Lines& updates = m_view->m_updates;
        // The expected update may stand anywhere among others. A null hint is stricter: the
        // cancelled command must not have updated the views at all.
        if (c.hint) {
            EXPECT_NE(std::find(updates.begin(), updates.end(), c.hint), updates.end()) << c.name;
        } else {
            EXPECT_TRUE(updates.empty()) << c.name;
        }
    }
    // The repaired order outlasts the failed validation of the last case.
    EXPECT_EQ(m_doc->m_operations.GetAt(3)->m_nExecOrder, 4);
}

TEST_F(DocValidation, AMapWithoutANameIsNotSaved) {
    ASSERT_TRUE(m_doc->OpenMapFromServer("CustomerAddressLabel"));
    // Drops the lines of the opening, so that only those of the refused save are compared.
    Output();
    m_doc->m_mapProps.m_strMapName.clear();
    m_doc->m_bNeedServerName = false;
    EXPECT_FALSE(m_doc->SaveMapToServer(false));
    EXPECT_EQ(Output(), (Lines{"", "Error: The map has no name.", LoadResString(802),
                               LoadResString(773)}));
}
