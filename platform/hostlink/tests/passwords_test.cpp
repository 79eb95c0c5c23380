// Stored database passwords: sealed under a key file of the user's own beside the repository, so
// that the repository file never holds them; read back as stored; clear values of older files
// sealed when they open; a missing, foreign or unreadable key file refused with a clear message
// and nothing lost.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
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
using hostlinktest::StoreSealedRelationship;
using vostrel::test::IsolatedHome;

namespace {

// The two passwords differ, so a definition's password returned in place of the global one, or the
// reverse, fails the pair that ReadBack gives. Both are long enough that a byte search of the
// files does not hit them by chance.
const char* const kDefPassword = "relation-pass-4417";
const char* const kGlobalPassword = "global-pass-9902";

// A file that cannot be opened gives an empty string and no failure. FileHolds relies on this for
// journal files that are not there.
std::string Bytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether `text` is anywhere in the repository's files (its journal files too).
bool FileHolds(const std::string& text) {
    // The journal files count too, since a page may still sit in one of them after a write. An
    // absent one reads as empty, and a search for a password in it finds nothing.
    for (const char* suffix : {"", "-wal", "-shm"})
        if (Bytes(CRepository::PathFor("alpha") + suffix).find(text) != std::string::npos)
            return true;
    return false;
}

// The home member is constructed before SetUp runs, so the repository "alpha" is made with the
// isolated home already in place.
class PasswordsTest : public ::testing::Test {
protected:
    void SetUp() override { MakeRepository("alpha", "ann", "pw of ann"); }

    // Stores relationship "Deals" with `password` and the global defaults with `global`.
    static void Store(CRepository& repo, const char* password, const char* global) {
        // The assertions below return from Store alone. A test goes on after a failed save here,
        // and its later expectations then fail as well.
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
        // A connection of its own makes the result come from the files and not from what the
        // storing object still holds in memory. Opening must succeed even where the key file is
        // bad; the reads that follow are what get refused.
        CRepository repo;
        EXPECT_TRUE(repo.Open("alpha")) << repo.Error();
        CRepoRelDef def;
        CRepoRelGlobals globals;
        bool found = false;
        // The chain stops at the first failure, so with a bad key the error is the one from
        // reading the definition and the global defaults are not tried.
        const bool ok = repo.ReadRelationship("Deals", def, found) && found &&
                        repo.ReadRelGlobals(globals);
        if (error)
            *error = ok ? wxString() : repo.Error();
        // Both passwords or neither: one failed read empties the pair, so a half-read result
        // cannot pass for a whole one.
        return ok ? std::make_pair(def.password, globals.password)
                  : std::make_pair(wxString(), wxString());
    }

    IsolatedHome home;
};

}  // namespace

TEST_F(PasswordsTest, NoStoredPasswordIsInTheRepositoryFileAndEachReadsBack) {
    {
        // The block closes the writing connection before the files are searched, so the search
        // sees what is left on disk afterwards.
        CRepository repo;
        ASSERT_TRUE(repo.Open("alpha")) << repo.Error();
        Store(repo, kDefPassword, kGlobalPassword);
    }
    EXPECT_FALSE(FileHolds(kDefPassword));
    EXPECT_FALSE(FileHolds(kGlobalPassword));
    EXPECT_EQ(ReadBack(), std::make_pair(wxString(kDefPassword), wxString(kGlobalPassword)));
    struct stat st {};
    ASSERT_EQ(stat(CRepository::KeyPathFor("alpha").utf8_string().c_str(), &st), 0);
    // The mask drops the file-type bits: a regular file with mode 0100600 gives 0600, readable and
    // writable by its owner and nobody else.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // An empty key would be found at position 0 and fail this check, so a key file that could not
    // be read does not pass unnoticed.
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
    // Shows that the clear text really is in the file first; without this the later searches could
    // succeed on a row that was never written.
    ASSERT_TRUE(FileHolds(kDefPassword));
    // ReadBack opens the repository, and that opening does the sealing. It has to come before the
    // searches below, which look at the file as the opening left it.
    EXPECT_EQ(ReadBack(), std::make_pair(wxString(kDefPassword), wxString(kGlobalPassword)));
    EXPECT_FALSE(FileHolds(kDefPassword));
    EXPECT_FALSE(FileHolds(kGlobalPassword));
    // No key file was there before, so the opening also has to make one.
    EXPECT_TRUE(wxFileExists(CRepository::KeyPathFor("alpha")));
}

TEST_F(PasswordsTest, AMissingForeignOrUnreadableKeyFileIsRefusedClearlyAndLosesNothing) {
    {
        CRepository repo;
        ASSERT_TRUE(repo.Open("alpha")) << repo.Error();
        Store(repo, kDefPassword, kGlobalPassword);
    }
    const wxString keyPath = CRepository::KeyPathFor("alpha");
    // The right key is kept in memory, because each case below destroys or moves the file and the
    // loop has to put it back.
    const std::string key = Bytes(keyPath);
    const std::string file = keyPath.utf8_string();
    // The old entry is removed first: writing to a link would go through to its target, and
    // opening a pipe would wait for a reader. The temporary stream closes at the end of its
    // statement, so the bytes are written before the mode is set.
    auto writeKey = [&](const std::string& bytes, int mode) {
        std::filesystem::remove(file);
        std::ofstream(file, std::ios::binary) << bytes;
        chmod(file.c_str(), mode);
    };
    // What takes the key file's place; `says` is in the refusal. None of them may hold a read up.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* says;
    };
    // "Another key" has the right length, so its content alone gives it away, while "cut short"
    // lacks one byte and fails on length. The last link leads to the right key with the right mode
    // and is still refused, which shows that the link itself is the reason.
    const Case cases[] = {
        {"missing", [&] { unlink(file.c_str()); }, "No such file or directory"},
        {"readable by others", [&] { writeKey(key, 0644); }, "only you can read"},
        {"another key", [&] { writeKey(std::string(key.size(), 'k'), 0600); },
         "not the key the passwords were sealed with"},
        {"cut short", [&] { writeKey(key.substr(1), 0600); }, "does not hold a key"},
        {"a named pipe", [&] { unlink(file.c_str()); ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         "it is a named pipe"},
        {"a folder", [&] { unlink(file.c_str()); ASSERT_EQ(mkdir(file.c_str(), 0700), 0); },
         "it is a folder"},
        {"a link to an endless device",
         [&] { unlink(file.c_str()); ASSERT_EQ(symlink("/dev/zero", file.c_str()), 0); },
         "it is a link"},
        {"a link to the key", [&] {
             writeKey(key, 0600);
             ASSERT_EQ(rename(file.c_str(), (file + ".kept").c_str()), 0);
             ASSERT_EQ(symlink((file + ".kept").c_str(), file.c_str()), 0);
         }, "it is a link"},
    };
    // A byte-for-byte copy of the repository file, taken once the storing connection is closed. A
    // refused read or save must leave the file exactly like it.
    const std::string rows = Bytes(CRepository::PathFor("alpha"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        wxString error;
        EXPECT_EQ(ReadBack(&error), std::make_pair(wxString(), wxString()));
        EXPECT_TRUE(error.Contains(keyPath)) << error;
        EXPECT_TRUE(error.Contains(c.says)) << error;
        // No save makes a new key or stores over the sealed values meanwhile.
        wxString saveError;
        EXPECT_FALSE(StoreSealedRelationship("alpha", "Other", "another password", &saveError));
        EXPECT_TRUE(saveError.Contains(keyPath)) << saveError;
        EXPECT_EQ(Bytes(CRepository::PathFor("alpha")), rows);
        // Putting the key back shows that the sealed values outlived the case, and gives the next
        // case a good key file to spoil.
        writeKey(key, 0600);
        EXPECT_EQ(ReadBack(), std::make_pair(wxString(kDefPassword), wxString(kGlobalPassword)));
    }
}

TEST_F(PasswordsTest, WithoutItsKeyFileTheDefinitionsWithoutAPasswordAreReadAndTheOthersNamed) {
    {
        CRepository repo;
        ASSERT_TRUE(repo.Open("alpha")) << repo.Error();
        // The global password is empty, so "Deals" is the one entry here that needs the key.
        Store(repo, kDefPassword, "");
        CRepoRelDef open;
        open.name = "Open";
        bool duplicate = false;
        std::vector<CRepoChange> changes;
        ASSERT_TRUE(repo.SaveRelationship(open, "", duplicate, changes)) << repo.Error();
    }
    ASSERT_EQ(unlink(CRepository::KeyPathFor("alpha").utf8_string().c_str()), 0);
    CRepository repo;
    // Opening works without the key file; it is missed when a sealed password has to be read.
    ASSERT_TRUE(repo.Open("alpha")) << repo.Error();
    std::vector<CRepoRelDef> defs;
    wxArrayString locked;
    // Given a list for the locked names, the read succeeds with what it can read and puts the
    // others there. Error() still tells why, although the call returned true.
    ASSERT_TRUE(repo.ReadAllRelationships(defs, &locked)) << repo.Error();
    ASSERT_EQ(defs.size(), 1u);
    EXPECT_EQ(defs[0].name, "Open");
    EXPECT_EQ(locked, wxArrayString(1, "Deals"));
    EXPECT_TRUE(repo.Error().Contains(CRepository::KeyPathFor("alpha"))) << repo.Error();
    // Asked for every definition or for that one, the read is refused as before.
    EXPECT_FALSE(repo.ReadAllRelationships(defs));
    CRepoRelDef def;
    bool found = false;
    EXPECT_FALSE(repo.ReadRelationship("Deals", def, found));
    EXPECT_TRUE(repo.ReadRelationship("Open", def, found) && found) << repo.Error();
}
