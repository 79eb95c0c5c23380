// Stored database passwords: sealed under a key file of the user's own beside the repository, so
// that the repository file never holds them; read back as stored; clear values of older files
// sealed when they open; a missing, foreign or unreadable key file refused with a clear message
// and nothing lost.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include "hostlink.h"
#include "hostlinktest.h"
#include "repository.h"
#include "testsupport.h"

using hostlinktest::MakeRepository;
using hostlinktest::RawSql;
using vostrel::test::IsolatedHome;

namespace {

const char* const kDefPassword = "relation-pass-4417";
const char* const kGlobalPassword = "global-pass-9902";

std::string Bytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether `text` is anywhere in the repository's files (its journal files too).
bool FileHolds(const std::string& text) {
    for (const char* suffix : {"", "-wal", "-shm"})
        if (Bytes(CRepository::PathFor("alpha") + suffix).find(text) != std::string::npos)
            return true;
    return false;
}

class PasswordsTest : public ::testing::Test {
protected:
    void SetUp() override { MakeRepository("alpha", "ann", "pw of ann"); }

    // Stores relationship "Deals" with `password` and the global defaults with `global`.
    static void Store(CRepository& repo, const char* password, const char* global) {
        CRepoRelDef def;
        def.name = "Deals";
        def.password = password;
        bool duplicate = false;
        std::vector<CRepoChange> changes;
        ASSERT_TRUE(repo.SaveRelationship(def, "", duplicate, changes)) << repo.Error();
        CRepoRelGlobals globals;
        globals.password = global;
        ASSERT_TRUE(repo.SaveRelGlobals(globals, changes)) << repo.Error();
    }
    // The two passwords as a new connection reads them; empty texts when it cannot.
    static std::pair<wxString, wxString> ReadBack(wxString* error = nullptr) {
        CRepository repo;
        EXPECT_TRUE(repo.Open("alpha")) << repo.Error();
        CRepoRelDef def;
        CRepoRelGlobals globals;
        bool found = false;
        const bool ok = repo.ReadRelationship("Deals", def, found) && found &&
                        repo.ReadRelGlobals(globals);
        if (error)
            *error = ok ? wxString() : repo.Error();
        return ok ? std::make_pair(def.password, globals.password)
                  : std::make_pair(wxString(), wxString());
    }

    IsolatedHome home;
};

}  // namespace

TEST_F(PasswordsTest, NoStoredPasswordIsInTheRepositoryFileAndEachReadsBack) {
    {
        CRepository repo;
        ASSERT_TRUE(repo.Open("alpha")) << repo.Error();
        Store(repo, kDefPassword, kGlobalPassword);
    }
    EXPECT_FALSE(FileHolds(kDefPassword));
    EXPECT_FALSE(FileHolds(kGlobalPassword));
    EXPECT_EQ(ReadBack(), std::make_pair(wxString(kDefPassword), wxString(kGlobalPassword)));
    struct stat st {};
    ASSERT_EQ(stat(CRepository::KeyPathFor("alpha").utf8_string().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Bytes(CRepository::PathFor("alpha")).find(Bytes(CRepository::KeyPathFor("alpha"))),
              std::string::npos)
        << "the key is never kept in the repository";
}

TEST_F(PasswordsTest, ClearPasswordsOfAnOlderFileAreSealedWhenItOpens) {
    // As the programs before sealing left them, without a key file.
    ASSERT_TRUE(RawSql(CRepository::PathFor("alpha"),
                       std::string("INSERT INTO rel_defs(name, name_key, version, identity, "
                                   "is_static, cached, url, login, password, db_type, state) "
                                   "VALUES('Deals', 'deals', '1.0.0', 0, 0, 0, '', '', '") +
                           kDefPassword + "', 0, 1); UPDATE rel_globals SET password = '" +
                           kGlobalPassword + "';"));
    ASSERT_TRUE(FileHolds(kDefPassword));
    EXPECT_EQ(ReadBack(), std::make_pair(wxString(kDefPassword), wxString(kGlobalPassword)));
    EXPECT_FALSE(FileHolds(kDefPassword));
    EXPECT_FALSE(FileHolds(kGlobalPassword));
    EXPECT_TRUE(wxFileExists(CRepository::KeyPathFor("alpha")));
}

TEST_F(PasswordsTest, AMissingForeignOrUnreadableKeyFileIsRefusedClearlyAndLosesNothing) {
    {
        CRepository repo;
        ASSERT_TRUE(repo.Open("alpha")) << repo.Error();
        Store(repo, kDefPassword, kGlobalPassword);
    }
    const wxString keyPath = CRepository::KeyPathFor("alpha");
    const std::string key = Bytes(keyPath);
    auto writeKey = [&](const std::string& bytes, int mode) {
        unlink(keyPath.utf8_string().c_str());
        std::ofstream(keyPath.utf8_string(), std::ios::binary) << bytes;
        chmod(keyPath.utf8_string().c_str(), mode);
    };
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"missing", [&] { unlink(keyPath.utf8_string().c_str()); }},
        {"readable by others", [&] { writeKey(key, 0644); }},
        {"another key", [&] { writeKey(std::string(key.size(), 'k'), 0600); }},
        {"cut short", [&] { writeKey(key.substr(1), 0600); }},
    };
    const std::string rows = Bytes(CRepository::PathFor("alpha"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        wxString error;
        EXPECT_EQ(ReadBack(&error), std::make_pair(wxString(), wxString()));
        EXPECT_TRUE(error.Contains(keyPath)) << error;
        // No save makes a new key or stores over the sealed values meanwhile.
        CRepository repo;
        ASSERT_TRUE(repo.Open("alpha")) << repo.Error();
        CRepoRelDef other;
        other.name = "Other";
        other.password = "another password";
        bool duplicate = false;
        std::vector<CRepoChange> changes;
        EXPECT_FALSE(repo.SaveRelationship(other, "", duplicate, changes));
        EXPECT_TRUE(repo.Error().Contains(keyPath)) << repo.Error();
        repo.Close();
        EXPECT_EQ(Bytes(CRepository::PathFor("alpha")), rows);
        writeKey(key, 0600);
        EXPECT_EQ(ReadBack(), std::make_pair(wxString(kDefPassword), wxString(kGlobalPassword)));
    }
}
