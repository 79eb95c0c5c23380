// Writes of the repository: one that fails part-way stores nothing and leaves the repository ready
// for the next write, by this program or another.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "definitionfile.h"
#include "hostlink.h"
#include "hostlinktest.h"
#include "repository.h"
#include "testsupport.h"

using hostlinktest::MakeRepository;
using hostlinktest::Contents;
using hostlinktest::RawSql;
using vostrel::test::IsolatedHome;

namespace {

using Changes = std::vector<CRepoChange>;

// A text that does not parse marks the running test as failed, with the parser's error, but does
// not stop it: the caller still gets whatever definitions were filled in.
std::vector<CRepoDef> Definitions(const char* text) {
    std::vector<CRepoDef> defs;
    wxString error;
    EXPECT_TRUE(CBODefinitionFile::Parse(text, "test", defs, error)) << error;
    return defs;
}

}  // namespace

TEST(RepositoryWrites, AWriteThatFailsPartWayStoresNothingAndTheNextOneWorks) {
    // The map case below holds these by reference, so they must stay declared ahead of the table
    // and live as long as it does.
    const wxArrayString types(1, "Party"), calls(1, "m");
    struct Case {
        const char* write;
        const char* failingTable;  // its next insert fails, after the write stored other rows
        // How many entries the write adds to its Changes once it succeeds. AddUser takes no
        // Changes, so its case expects 0.
        size_t notices;
        std::function<bool(CRepository&, Changes&)> run;
    };
    const Case cases[] = {
        {"import a definition", "bo_verbs", 1,
         [](CRepository& r, Changes& c) {
             return r.ImportDefinitions(
                 Definitions("businessobject Order\n attribute Buyer Party\n verb Create\nend\n"),
                 c);
         }},
        {"replace a definition", "bo_attrs", 1,
         [](CRepository& r, Changes& c) {
             return r.ImportDefinitions(
                 Definitions("businessobject Party version=2\n attribute Id Integer\nend\n"), c);
         }},
        {"delete a definition", "changes", 1,
         [](CRepository& r, Changes& c) { return r.DeleteDefinition("Party", c); }},
        {"save a new map", "map_calls", 1,
         [&](CRepository& r, Changes& c) {
             return r.SaveMap("n", "2.0.0", "<map/>", false, &types, &types, &calls, c);
         }},
        {"save a map again", "changes", 1,
         [](CRepository& r, Changes& c) {
             return r.SaveMap("m", "2.0.0", "<map>new</map>", true, nullptr, nullptr, nullptr, c);
         }},
        {"change a map's state", "changes", 1,
         [](CRepository& r, Changes& c) {
             bool found = false;
             return r.SetMapState("m", "2.0.0", JDSTATE_RUNNING, found, c);
         }},
        {"delete a map", "changes", 1,
         [](CRepository& r, Changes& c) {
             bool found = false;
             return r.DeleteMap("m", "2.0.0", found, c);
         }},
        {"add a user", "users", 0,
         [](CRepository& r, Changes&) { return r.AddUser("bob", "pw of bob", false); }},
    };
    // Each case gets its own home with a new repository holding the definition Party and the map
    // m, so what one case stores or deletes cannot help or hinder the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        IsolatedHome home;
        MakeRepository("alpha", "ann", "pw of ann");
        CRepository repo;
        ASSERT_TRUE(repo.Open("alpha")) << repo.Error();
        Changes changes;
        ASSERT_TRUE(repo.ImportDefinitions(
            Definitions("businessobject Party\n attribute Name String\n verb Create\nend\n"),
            changes));
        ASSERT_TRUE(repo.SaveMap("m", "2.0.0", "<map/>", false, &types, nullptr, nullptr, changes));
        // The set-up writes reported changes too. Dropped here, they count neither against the
        // empty check after the failure nor in the notices of the retry.
        changes.clear();
        const wxString path = CRepository::PathFor("alpha");
        // In SQLite, RAISE(ABORT) undoes just the statement that hit the trigger and leaves the
        // transaction open with its earlier rows. Those rows vanish only if the repository rolls
        // the whole write back, which is what the comparison with `before` shows.
        ASSERT_TRUE(RawSql(path, std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") +
                                     c.failingTable +
                                     " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
        const std::string before = Contents(path);

        EXPECT_FALSE(c.run(repo, changes));
        EXPECT_TRUE(repo.Error().Contains("refused by the test")) << repo.Error();
        // A refused insert is a failure of the write, not of reaching the file, and callers can
        // tell the two apart by this.
        EXPECT_FALSE(repo.LastFailureUnreachable());
        // A change reported for a write that was rolled back would announce something the file
        // does not hold.
        EXPECT_TRUE(changes.empty());
        EXPECT_EQ(Contents(path), before);
        // Another program writes at once: the failed write keeps no lock.
        ASSERT_TRUE(RawSql(path, "DROP TRIGGER refuse"));

        // The same write runs on the same session, not opened again, so a transaction left open by
        // the failure would show up here.
        EXPECT_TRUE(c.run(repo, changes)) << repo.Error();
        EXPECT_EQ(changes.size(), c.notices);
        EXPECT_NE(Contents(path), before);
    }
}
