// The document's compile commands on the demo repository: the save questions before a compile,
// the Output lines of Compile, Compile with Submap(s), Compile Node and the compile question after
// a save, and the server's copy of the map left whole by Compile Node.
#include <gtest/gtest.h>

#include <set>

#include <duzodido.h>

#include "demodoctest.h"
#include "korvathcmds.h"
#include "korvathstrings.h"

namespace {

class DocCompile : public CDemoDocTest {
protected:
    void Open(const char* name) {
        ASSERT_TRUE(m_doc->OpenMapFromServer(name));
        Output();
    }
    wxString ServerText(const wxString& name) {
        wxString text;
        EXPECT_TRUE(m_session.LoadMapText(name, text)) << name;
        return text;
    }
    static Lines Saved() { return {LoadResString(774), LoadResString(772), ""}; }
    // What the server answers a compile of `map` today.
    Lines Compiled(bool withMap = false, const wxString& map = wxString()) {
        Lines lines;
        if (withMap)
            lines = {"", FormatResString(815, map)};
        else
            lines = {LoadResString(804)};
        wxArrayString report;
        const bool ok = m_session.CompileMap(map.empty() ? wxString("SalesOrderToInvoice") : map,
                                             report) && report.empty();
        lines.insert(lines.end(), report.begin(), report.end());
        lines.push_back(LoadResString(ok ? 806 : 805));
        return lines;
    }
};

// Every verb-code entry of the destinations, in list order.
std::vector<CVerbCode> VerbCodes(const CBusObjs& objs) {
    std::vector<CVerbCode> entries;
    for (const auto& obj : objs)
        if (auto* dest = dynamic_cast<const CBusObjOut*>(obj.get()))
            entries.insert(entries.end(), dest->m_verbCodes.begin(), dest->m_verbCodes.end());
    return entries;
}

// Each rule as "destination path=code", sorted.
std::set<wxString> RuleCodes(const COperations& rules) {
    std::set<wxString> codes;
    for (const auto& rule : rules)
        codes.insert(rule->m_dest.m_strPath + "=" + rule->m_strCode);
    return codes;
}

Lines Join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const char* const kStored = "SalesOrderToInvoice";
const char* const kNotOnServer = "Map does not exist in server. Save first?";

}  // namespace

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
        CScopedScriptedMessages messages;
        messages->answers = c.answers;
        Open("SalesOrderToInvoice");
        const wxString map = c.map;
        const bool stored = map == kStored;
        if (!stored)
            m_doc->RenameMapDocument(map);
        if (c.modified)
            m_doc->SetModifiedFlag(true);
        m_shell.m_prefs.m_bSaveMapBeforeCompile = c.saveFirst;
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
            expected = Join(expected, Compiled(false, map));
        EXPECT_EQ(Output(), expected) << c.what;
        EXPECT_EQ(m_doc->IsModified(), c.modified && !c.saves) << c.what;
        EXPECT_EQ(m_session.IsMapOnServer(map), stored || c.saves) << c.what;
        ASSERT_TRUE(m_doc->CloseMap(false));
    }
}

TEST_F(DocCompile, AMapWithoutSourceAndDestinationIsNotSentToTheServer) {
    Open("SalesOrderToInvoice");
    ASSERT_TRUE(m_doc->DeleteBusObjByName("Order", false));
    ASSERT_TRUE(m_doc->DeleteBusObjByName("Inv", false));
    Output();
    EXPECT_FALSE(m_doc->CompileMap());
    EXPECT_EQ(Output(), (Lines{LoadResString(804),
                               "Map \"SalesOrderToInvoice\" contains no source and destination "
                               "business objects. Specify source and destination business "
                               "objects in map.",
                               LoadResString(805)}));
}

TEST_F(DocCompile, CompileWithSubmapsCompilesTheMapAndEveryMapItCalls) {
    Open("SalesOrderToInvoice");
    Command(ID_MAP_COMPILE_WITH_SUBMAPS);
    EXPECT_EQ(Output(), Join(Join(Saved(), Compiled(true, "SalesOrderToInvoice")),
                             Compiled(true, "OrderLineCopy")));
}

TEST_F(DocCompile, TheCompileQuestionAfterASave) {
    for (int answer : {wxNO, wxYES}) {
        CScopedScriptedMessages messages;
        messages->answers = {answer};
        Open("CustomerAddressLabel");
        ASSERT_TRUE(m_doc->SaveMapToServer(true));
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, LoadResString(854));
        EXPECT_EQ(Output(), answer == wxYES ? Join(Saved(), Compiled(false, "CustomerAddressLabel"))
                                            : Saved());
        ASSERT_TRUE(m_doc->CloseMap(false));
    }
}

TEST_F(DocCompile, CompileNodeSavesTheMapAndLeavesTheServersCopyWhole) {
    struct Case {
        const char* what;
        bool verbCode;
        const char* key;
        const char* code;
        bool result, compiles;
    };
    const Case cases[] = {
        {"a rule", false, "Inv.Amount", "Inv.setAmount(0.0);", true, true},
        {"a rule with empty code", false, "Inv.Amount", "", true, false},
        {"no rule there", false, "Inv.NoSuch", "x();", false, false},
        {"no path", false, "", "x();", false, false},
        {"the verb code of a destination", true, "Inv", "Inv.setVerb(\"Create\");", true, true},
        {"a key below the destination", true, "Inv.Items", "x();", true, true},
        {"verb code of a source", true, "Order", "x();", false, false},
        {"an instance of another case", true, "inv", "x();", false, false},
        {"no key", true, "", "x();", false, false},
    };
    for (const Case& c : cases) {
        Open("SalesOrderToInvoice");
        m_doc->SetModifiedFlag(true);
        const COperations rulesBefore = m_doc->m_operations;
        const CBusObjs busObjsBefore = m_doc->m_busObjs;
        const bool result = c.verbCode ? m_doc->CompileVerbCodeNode(c.key, c.code)
                                       : m_doc->CompileOperationNode(c.key, c.code);
        EXPECT_EQ(result, c.result) << c.what;
        const bool saved = c.result && *c.code;
        EXPECT_EQ(Output(), saved ? Join(Saved(), Compiled()) : Lines{}) << c.what;
        EXPECT_EQ(m_doc->IsModified(), !saved) << c.what;
        // The document keeps its lists and the server holds the full map as saved.
        EXPECT_EQ(RuleCodes(m_doc->m_operations), RuleCodes(rulesBefore)) << c.what;
        CZMMapDocument stored(&m_session);
        ASSERT_TRUE(stored.OpenFromServer("SalesOrderToInvoice", true, false, false));
        CMapProperties props;
        CBusObjs objs;
        COperations rules;
        wxString message;
        ASSERT_TRUE(stored.GetModel(props, objs, rules, message));
        EXPECT_EQ(RuleCodes(rules), RuleCodes(rulesBefore)) << c.what;
        EXPECT_EQ(objs.GetCount(), busObjsBefore.GetCount()) << c.what;
        EXPECT_EQ(VerbCodes(objs), VerbCodes(m_doc->m_busObjs)) << c.what;
        ASSERT_TRUE(m_doc->CloseMap(false));
    }
}
