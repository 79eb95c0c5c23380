// The server session compiles maps with the real map reader: every demo map compiles in name
// order, the map it calls compiled first, and each kind of fault in a map text gives a report line that leads
// to its rule or verb-code entry, while the stored map stays as it was.
#include <gtest/gtest.h>

#include <functional>

#include <hostlink.h>
#include <repository.h>
#include <testsupport.h>

#include "demorepository.h"
#include "hbxserver.h"
#include "maputils.h"
#include "mapdocument.h"

using namespace vostrel::test;

namespace {

// Runs CompileMap and CompileMapText of a server session on the demo repository that SetUp
// connects to. A fault case takes one path: Open reads the stored map into a CModel, the case's
// lambda changes one thing in it, Text turns the model back into a map text, and CompileMapText
// gets that text under the stored map's name. ParseCompileErrorLine then splits the report line,
// and its number must equal the one the lambda returned.
class ServerCompile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ConnectToDemoRepository(m_session, m_password)); }
    // ExitInstance acts on the class, not on a member, so destroying the fixture would not do it.
    void TearDown() override {
        m_session.Disconnect();
        CDataManager::ExitInstance();
    }

    struct CModel {
        CMapProperties props;
        CBusObjs objs;
        COperations rules;
        wxString message;
    };
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a
    // failure the caller still gets the model, perhaps incomplete.
    CModel Open(const wxString& name) {
        CZMMapDocument doc(&m_session);
        CModel m;
        EXPECT_TRUE(doc.OpenFromServer(name, true, false, false)) << doc.GetLastError();
        EXPECT_TRUE(doc.GetModel(m.props, m.objs, m.rules, m.message));
        return m;
    }
    // Builds the text in a new document, so it holds what the model gives and nothing is saved to
    // the server.
    wxString Text(CModel& m) {
        CZMMapDocument doc(&m_session);
        doc.CreateNew(m.props.m_strMapName);
        EXPECT_TRUE(doc.SetModel(m.props, m.objs, m.rules, m.message, true));
        wxString text;
        EXPECT_TRUE(doc.GetDOM().PrintDocumentToString(text, false));
        return text;
    }
    // The model is const but the rule found is not: the lambdas change it in place. The model
    // keeps ownership; null if no rule has this destination path.
    static COperationBase* Rule(const CModel& m, const wxString& dest) {
        for (const auto& rule : m.rules)
            if (rule->m_dest.m_strPath == dest)
                return rule.get();
        return nullptr;
    }
    // Null also when the first object of that name is not a CBusObjOut.
    static CBusObjOut* Destination(const CModel& m, const wxString& name) {
        for (const auto& obj : m.objs)
            if (obj->m_strVarName == name)
                return dynamic_cast<CBusObjOut*>(obj.get());
        return nullptr;
    }

    // Declared before the session, so it is constructed first and destroyed last.
    IsolatedHome m_home;
    CZMHBXServer m_session;
    wxString m_password;
};

}  // namespace

TEST_F(ServerCompile, EveryDemoMapCompilesInNameOrder) {
    // Without this check, finding OrderLineCopy compiled below would not show that compiling its
    // caller did it.
    for (const char* name : {"CustomerAddressLabel", "OrderLineCopy", "SalesOrderToInvoice"})
        EXPECT_FALSE(m_session.IsMapCompiled(name)) << name;
    wxArrayString report;
    EXPECT_TRUE(m_session.CompileMap("SalesOrderToInvoice", report)) << wxJoin(report, '\n');
    EXPECT_TRUE(report.empty());
    EXPECT_TRUE(m_session.IsMapCompiled("OrderLineCopy")) << "the submap is compiled first";
    // Two of the three are compiled by now, so the loop also covers compiling a map again.
    for (const char* name : {"CustomerAddressLabel", "OrderLineCopy", "SalesOrderToInvoice"}) {
        EXPECT_TRUE(m_session.CompileMap(name, report)) << name << ": " << wxJoin(report, '\n');
        EXPECT_TRUE(report.empty()) << name;
        EXPECT_TRUE(m_session.IsMapCompiled(name)) << name;
    }
}

TEST_F(ServerCompile, FaultsOfAMapTextLeadToTheirRuleOrVerbCode) {
    const wxString name = "CustomerAddressLabel";
    wxArrayString report;
    // Gives the repository a compiled class to compare with after the failed compiles.
    ASSERT_TRUE(m_session.CompileMap(name, report)) << wxJoin(report, '\n');
    CRepository repo;
    ASSERT_TRUE(repo.Open("demo"));
    wxString storedBefore, storedAfter, classBefore, classAfter;
    bool packed = false, found = false;
    ASSERT_TRUE(repo.ReadMapText(name, "2.0.0", storedBefore, packed, found));
    ASSERT_TRUE(repo.ReadCompiledClass(name, "2.0.0", classBefore, found));

    struct Case {
        const char* fault;
        std::function<int(CModel&)> spoil;  // the number the line leads to; 0: a plain line
        const char* message;                // the start of the message or plain line
    };
    const Case cases[] = {
        {"rule code",
         [](CModel& m) {
             // The undeclared name is appended to the rule's own code, so the error must lead to
             // that rule's number.
             COperationBase* rule = Rule(m, "Label.City");
             rule->m_strCode += "Label.setWithCreate(\"City\", missing);\n";
             return rule->m_nCodeNumber;
         },
         "cannot find symbol"},
        {"verb code",
         [](CModel& m) {
             CVerbCode& entry = Destination(m, "Label")->m_verbCodes.at(0);
             entry.m_strCode = "Label.setVerb(1);\n";
             return entry.m_nCodeNumber;
         },
         "incompatible types"},
        {"local declarations",
         [](CModel& m) {
             // A declaration without a variable name; it belongs to no rule or verb entry, hence
             // 0.
             m.props.m_strLocalDeclaration = "int = 1;";
             return 0;
         },
         "Map 'CustomerAddressLabel', local declarations, line 1: "},
        {"business object gone from the server",
         [](CModel& m) {
             Destination(m, "Label")->m_strBOType = "RetiredAddress";
             return 0;
         },
         "Map 'CustomerAddressLabel': business object 'Label' is of type 'RetiredAddress', "
         "which is not on the server."},
    };
    for (const Case& c : cases) {
        // A fresh model for each case keeps faults from adding up, as exactly one report line is
        // expected.
        CModel m = Open(name);
        const int number = c.spoil(m);
        EXPECT_FALSE(m_session.CompileMapText(name, Text(m), report)) << c.fault;
        ASSERT_EQ(report.size(), 1u) << c.fault << ": " << wxJoin(report, '\n');
        int parsed = 0;
        // Starts as the whole line, so a plain line, which does not parse, is still compared from
        // its beginning.
        wxString message = report[0];
        EXPECT_EQ(ParseCompileErrorLine(report[0], parsed, message), number != 0) << c.fault;
        EXPECT_EQ(parsed, number) << c.fault;
        EXPECT_TRUE(message.StartsWith(c.message)) << c.fault << ": " << message;
    }

    ASSERT_TRUE(repo.ReadMapText(name, "2.0.0", storedAfter, packed, found));
    ASSERT_TRUE(repo.ReadCompiledClass(name, "2.0.0", classAfter, found));
    EXPECT_EQ(storedAfter, storedBefore);
    EXPECT_EQ(classAfter, classBefore);
    EXPECT_TRUE(m_session.IsMapCompiled(name));
}
