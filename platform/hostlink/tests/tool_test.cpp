// The repository tool as users run it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/regex.h>

#include "hostilefiles.h"
#include "bodkit.h"
#include "hostlink.h"
#include "hostlinktest.h"
#include "repository.h"
#include "testsupport.h"

using hostlinktest::RunProgram;
using vostrel::test::IsolatedHome;
using vostrel::test::ReadFile;

namespace {
// Runs the vostrel-repo program as a child process and checks its exit code, its output and the
// files it leaves behind. Where output is not enough, the test opens the same repository in its
// own process through the data manager. The fixture gives each test a fresh IsolatedHome, so a
// test first creates the server it needs and then runs commands on it. In these tests exit code 1
// means the request was refused and 2 means the command line itself was wrong.
class ToolTest : public ::testing::Test {
protected:
    // GoogleTest calls this before the fixture's members are destroyed, so the manager goes away
    // while the home still exists.
    void TearDown() override { CDataManager::ExitInstance(); }
    // Members initialise in declaration order, so the home must stay above dm: InitInstance then
    // runs with the isolated home already in place.
    IsolatedHome home;
    CDataManager* dm = CDataManager::InitInstance();
};
}  // namespace

TEST_F(ToolTest, InitDemoMakesARepositoryAndAPrivatePasswordFile) {
    auto r = RunProgram("vostrel-repo", {"init-demo"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    wxString passwordFile = CRepository::RepositoryDir() + "/demo-demo.password";
    EXPECT_NE(r.out.find(passwordFile.utf8_string()), std::string::npos) << r.out;
    struct stat st {};
    ASSERT_EQ(stat(passwordFile.utf8_string().c_str(), &st), 0);
    // The mask drops the file-type bits that stat also reports, leaving exactly read and write for
    // the owner.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(CRepository::PathFor("demo").utf8_string().c_str(), &st), 0);
    // Only the group and other bits are tested here, so the owner's own bits are left open.
    EXPECT_EQ(st.st_mode & 0077, 0u) << "the repository holds password hashes";
    std::string password = ReadFile(passwordFile);
    ASSERT_FALSE(password.empty());
    // Drops the newline that ends the file. The assertion above must come first, because pop_back
    // on an empty string is undefined.
    password.pop_back();
    EXPECT_GE(password.size(), 16u);
    EXPECT_EQ(r.out.find(password), std::string::npos) << "the password is not printed";

    ASSERT_EQ(dm->LogToServer("demo", "demo", wxString::FromUTF8(password)), 1)
        << dm->GetLastError();
    wxArrayString* names = dm->RefreshBONames(1);
    ASSERT_NE(names, nullptr);
    EXPECT_GE(names->size(), 6u);
    int multipleChildren = 0, singleChildren = 0, withVerbs = 0;
    for (const wxString& n : *names) {
        CJDBusObjDef* def = dm->GetBO(n, 0, 0);
        ASSERT_NE(def, nullptr);
        for (const CBODefAttr* a : *def->GetAttrs(0)) {
            if (!a->IsSimple())
                ++(a->IsMultiple() ? multipleChildren : singleChildren);
        }
        // Adds 1 for a definition with at least one verb, so the later comparison with
        // names->size() demands a verb of every definition.
        withVerbs += !def->GetVerbs(0)->empty();
    }
    EXPECT_GE(multipleChildren, 2);
    EXPECT_GE(singleChildren, 2);
    EXPECT_EQ(withVerbs, static_cast<int>(names->size()));
    // Relationships over the demo business objects: every participant's type and attribute is
    // one the server has.
    CJDRelationDefMap* rels = dm->GetRelationshipDefs(0);
    ASSERT_NE(rels, nullptr) << dm->GetLastError();
    EXPECT_GE(rels->size(), 2u);
    int boParticipants = 0;
    for (const auto& [name, rel] : *rels)
        for (const auto& [roleName, role] : *rel->getRoles(0)) {
            // The cast gives null for a role whose type is not a business object; such roles have
            // no definition to look up and are skipped.
            auto* bo = dynamic_cast<CJDRoleBO*>(role->getRoleType());
            if (!bo)
                continue;
            ++boParticipants;
            CJDBusObjDef* def = dm->GetBO(bo->getBusinessObjectName(), 0, 0);
            ASSERT_NE(def, nullptr) << name << "." << roleName;
            EXPECT_FALSE(bo->m_mapKeyAttrs.empty()) << name << "." << roleName;
            // Cuts a key path down to its first attribute: "Lines[0].Item" becomes "Lines[0]" and
            // then "Lines". A path with neither character passes through whole.
            for (const CJDRoleBOAttr* a : bo->Attrs())
                EXPECT_NE(def->GetAttribute(a->name().BeforeFirst('.').BeforeFirst('[')), nullptr)
                    << name << "." << roleName << " " << a->name();
        }
    EXPECT_GE(boParticipants, 4);
    // Every demo relationship has instances, each participant with a key value (business
    // objects) or data that the service reads back.
    auto* server = static_cast<CJDServer*>(dm->GetObjectA(JDOBJ_SERVER, "demo", 0));
    for (const auto& [name, rel] : *rels) {
        CJDRelService* svc = server->GetRelService(rel, 0);
        ASSERT_EQ(svc->init(), 1);
        svc->IretrieveRelationshipInstance();
        EXPECT_GE(svc->GetRelInsts().size(), 3u) << name;
        for (CJDRelInst* inst : svc->GetRelInsts())
            for (CJDParticipant* p : inst->GetSetOfParts()) {
                auto* bo = dynamic_cast<CJDRoleBO*>(p->getRole()->getRoleType());
                // A participant that is not a business object carries its value as plain data, so
                // that is checked instead of key attributes.
                if (!bo) {
                    EXPECT_FALSE(p->getPartData().empty()) << name;
                    continue;
                }
                ASSERT_NE(p->getPartDataObj(), nullptr);
                for (const auto& [path, attr] : bo->m_mapKeyAttrs)
                    EXPECT_FALSE(p->getPartDataObj()->getAttrText(path).empty())
                        << name << " " << path;
            }
    }
    dm->Disconnect();

    // A second run refuses and leaves both files as they were.
    std::string db = ReadFile(CRepository::PathFor("demo"));
    auto again = RunProgram("vostrel-repo", {"init-demo"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("already exists"), std::string::npos) << again.err;
    // The password lost its newline above, so it is put back to compare the whole file.
    EXPECT_EQ(ReadFile(passwordFile), password + "\n");
    EXPECT_EQ(ReadFile(CRepository::PathFor("demo")), db);
}

TEST_F(ToolTest, AddUserReadsThePasswordFromStandardInput) {
    ASSERT_EQ(RunProgram("vostrel-repo", {"create", "gamma"}).exitCode, 0);
    // The third argument is the child's standard input. The line end is not part of the password,
    // as the logon with "first-pw" shows.
    auto r = RunProgram("vostrel-repo", {"add-user", "gamma", "carol"}, "first-pw\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(dm->LogToServer("gamma", "carol", "first-pw"), 1);
    dm->Disconnect();

    auto dup = RunProgram("vostrel-repo", {"add-user", "gamma", "carol"}, "other\n");
    EXPECT_EQ(dup.exitCode, 1);
    EXPECT_NE(dup.err.find("already exists"), std::string::npos);
    ASSERT_EQ(RunProgram("vostrel-repo", {"add-user", "gamma", "carol", "--replace"}, "second-pw\n")
                  .exitCode,
              0);
    // The old password must stop working; otherwise --replace would only have added a second valid
    // one.
    EXPECT_EQ(dm->LogToServer("gamma", "carol", "first-pw"), 0);
    EXPECT_EQ(dm->LogToServer("gamma", "carol", "second-pw"), 1);
    dm->Disconnect();

    // No password, and never one on the command line.
    EXPECT_EQ(RunProgram("vostrel-repo", {"add-user", "gamma", "dave"}, "").exitCode, 1);
    EXPECT_EQ(RunProgram("vostrel-repo", {"add-user", "gamma", "dave", "secret"}).exitCode, 2);
    // Carol alone in the list shows that neither attempt for dave left an account and that
    // --replace did not add a second entry.
    auto list = RunProgram("vostrel-repo", {"list", "gamma", "users"});
    EXPECT_EQ(list.out, "Users (1):\n  carol\n");
}

TEST_F(ToolTest, CommandLineAndFileProblemsWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err;
    };
    wxString bad = home.Path() + "/bad.txt";
    {
        FILE* f = fopen(bad.utf8_string().c_str(), "w");
        // Attribute x is valid and y is not, so an import that stored definitions before checking
        // the whole text would leave something for the list below to show.
        fputs("businessobject A\n attribute x String\n attribute y Nowhere\nend\n", f);
        fclose(f);
    }
    ASSERT_EQ(RunProgram("vostrel-repo", {"create", "delta"}).exitCode, 0);
    for (const Case& c : {
             Case{{}, 2, "Usage"},
             Case{{"frobnicate"}, 2, "Usage"},
             Case{{"create", "delta"}, 1, "already exists"},
             Case{{"create", "../up"}, 1, "not a valid server name"},
             Case{{"list", "nowhere"}, 1, "Unknown server 'nowhere'"},
             Case{{"import", "delta", "/no/such/file"}, 1, "Cannot read '/no/such/file'"},
             Case{{"import", "delta", bad.utf8_string()}, 1, "'Nowhere' is neither a simple type"},
             Case{{"list", "delta", "Nope"}, 1, "no business-object definition 'Nope'"},
         }) {
        auto r = RunProgram("vostrel-repo", c.args);
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // The name "../up" would land beside the repository directory if it were joined to the path
    // unchecked.
    EXPECT_FALSE(wxFileName::Exists(CRepository::RepositoryDir() + "/../up.db"));
    auto list = RunProgram("vostrel-repo", {"list", "delta", "definitions"});
    EXPECT_EQ(list.out, "Business-object definitions (0):\n");
    // The same server still accepts a good file, so the refused imports did not leave it unusable.
    auto good = RunProgram("vostrel-repo",
                    {"import", "delta", std::string(VOSTREL_TEST_DATA) + "/definitions.txt"});
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_NE(RunProgram("vostrel-repo", {"list", "delta", "Order"}).out.find("attribute Lines Line cardinality=n"),
              std::string::npos);
}

TEST_F(ToolTest, ImportRefusesWhatIsNoRegularFileAndKeepsTheDefinitions) {
    ASSERT_EQ(RunProgram("vostrel-repo", {"create", "delta"}).exitCode, 0);
    const std::string data = VOSTREL_TEST_DATA;
    ASSERT_EQ(RunProgram("vostrel-repo", {"import", "delta", data + "/definitions.txt"}).exitCode,
              0);
    // The printed list serves as a snapshot of the stored definitions, taken again after each
    // refused import.
    auto definitions = [] {
        return RunProgram("vostrel-repo", {"list", "delta", "definitions"}).out;
    };
    const std::string before = definitions();
    vostrel::test::TempDir dir;
    for (const vostrel::test::SHostileFile& f :
         vostrel::test::HostileFiles(dir, data + "/hostile", "definitions.txt")) {
        const std::string path = f.path.utf8_string();
        auto r = RunProgram("vostrel-repo", {"import", "delta", path});
        EXPECT_EQ(r.exitCode, 1) << f.kind << ": " << r.err;
        EXPECT_NE(r.err.find("Cannot read '" + path + "': "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(f.says), std::string::npos) << f.kind << ": " << r.err;
        EXPECT_EQ(definitions(), before) << f.kind;
    }
}

TEST_F(ToolTest, AKeyFileThatIsANamedPipeIsRefusedClearlyWithoutWaiting) {
    ASSERT_EQ(RunProgram("vostrel-repo", {"create", "delta"}).exitCode, 0);
    wxString error;
    ASSERT_TRUE(hostlinktest::StoreSealedRelationship("delta", "Deals", "relation-pass", &error))
        << error;
    const std::string key = CRepository::KeyPathFor("delta").utf8_string();
    // StoreSealedRelationship must have run before this, since unlink succeeds only if the key
    // file exists. The name must then be free, because mkfifo fails on an existing path.
    ASSERT_EQ(unlink(key.c_str()), 0);
    ASSERT_EQ(mkfifo(key.c_str(), 0600), 0);
    // Opening a pipe for reading normally blocks until a writer appears, and nothing here ever
    // writes. A tool that simply opened the key file would hang.
    auto r = RunProgram("vostrel-repo", {"list", "delta", "relationships"});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.err.find("The key file '" + key + "'"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("it is a named pipe"), std::string::npos) << r.err;
}
