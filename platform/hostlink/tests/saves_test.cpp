// Saves of what two sessions read at once: a save of what another session stored since it was
// read is refused and stores nothing; two connections racing lose no update, never deadlock and
// leave no half-written row; files made before revisions keep every row and get revisions.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include "hostlink.h"
#include "hostlinktest.h"
#include "repository.h"
#include "testsupport.h"

using hostlinktest::MakeRepository;
using hostlinktest::RawSql;
using hostlinktest::Single;
using vostrel::test::IsolatedHome;

namespace {

using Changes = std::vector<CRepoChange>;

// Tells a stale refusal from other failures by the wording of the error alone. The racing test
// retries on it and gives up on anything else, so a change of that wording in the repository must
// be followed here.
bool IsStaleRefusal(const wxString& error) {
    return error.Contains("another session") &&
           (error.Contains("since it was read") || error.Contains("since they were read"));
}

// The result depends on the name alone: DataRole("Memo") has one attribute, Value, with "VAL_Memo"
// as its third field. Different names therefore give different columns, and a test can build the
// role again from its name to check what was stored.
CRepoRole DataRole(const wxString& name) {
    CRepoRole role;
    role.name = name;
    role.kind = RepoRoleKind::Data;
    role.attrs.push_back({"Value", true, "VAL_" + name, "VARCHAR", 10});
    return role;
}

// A repository "alpha" with map "m", relationship "Deals" (participant "Memo") and one instance
// whose Memo holds "start".
class SavesTest : public ::testing::Test {
protected:
    // Both sessions are open before anything is stored, so the second has to see what the first
    // writes through the file. The empty old name passed to SaveRelationship stores a new
    // definition; later saves pass "Deals" to replace it.
    void SetUp() override {
        MakeRepository("alpha", "ann", "pw of ann");
        ASSERT_TRUE(first.Open("alpha")) << first.Error();
        ASSERT_TRUE(second.Open("alpha")) << second.Error();
        Changes changes;
        ASSERT_TRUE(first.SaveMap("m", "2.0.0", "<map/>", false, nullptr, nullptr, nullptr,
                                  changes));
        CRepoRelDef def;
        def.name = "Deals";
        def.roles.push_back(DataRole("Memo"));
        bool duplicate = false;
        ASSERT_TRUE(first.SaveRelationship(def, "", duplicate, changes)) << first.Error();
        memo.role = "Memo";
        memo.value = "start";
        ASSERT_TRUE(first.CreateInstance("Deals", memo)) << first.Error();
    }

    // The Memo participant as `repo` reads it, active or not.
    CRepoPart ReadMemo(CRepository& repo) {
        // Once Memo is deactivated, the first query finds no instance and the second one supplies
        // it. The tests keep a single instance with a single participant, so the first part of the
        // first instance is the one meant.
        std::vector<CRepoInst> insts;
        EXPECT_TRUE(repo.ReadInstances("Deals", {}, insts)) << repo.Error();
        if (insts.empty()) {
            EXPECT_TRUE(repo.ReadDeactivatedParticipants("Deals", "Memo", insts)) << repo.Error();
        }
        // With nothing found, a default part is returned instead of indexing an empty vector. The
        // racing test recognises it by an id of 0.
        return insts.empty() || insts[0].parts.empty() ? CRepoPart() : insts[0].parts[0];
    }

    // A thing two sessions edit: `read` takes the session's copy, `change` stores an edit of that
    // copy (which then holds the new revision), `stored` is what the repository holds, `held` the
    // revision of the session's copy; `counted` when its revisions come from the file's counter.
    struct Thing {
        const char* name;
        // Returns nothing so that ASSERT_TRUE can be used inside. A failed assertion there leaves
        // just the lambda, and the test carries on with the old copy.
        std::function<void(CRepository&)> read;
        std::function<bool(CRepository&, const wxString& edit)> change;
        // Reads into locals and leaves the session's copy alone. Otherwise a look at the
        // repository between read and change would refresh the copy, and the save under test would
        // no longer be stale.
        std::function<wxString(CRepository&)> stored;
        std::function<std::int64_t(CRepository&)> held;
        bool counted;
    };
    // The map "m", the definition "Deals", its participant Memo and the global defaults.
    std::vector<Thing> Things() {
        // Picks the slot of a session's copy by its address: 0 for `first`, 1 for any other. The
        // lambdas capture it by value because the returned list outlives this function.
        auto at = [this](CRepository& r) { return &r == &first ? 0 : 1; };
        return {
            {"map",
             [this, at](CRepository& r) {
                 wxString text;
                 bool packed = false, found = false;
                 ASSERT_TRUE(
                     r.ReadMapText("m", "2.0.0", text, packed, found, &mapRevision[at(r)]));
             },
             [this, at](CRepository& r, const wxString& edit) {
                 Changes c;
                 // The revision goes in as the one the edit is based on and comes back as the one
                 // just stored, so a second change by the same session needs no new read.
                 return r.SaveMap("m", "2.0.0", "<map>" + edit + "</map>", false, nullptr,
                                  nullptr, nullptr, c, &mapRevision[at(r)]);
             },
             [](CRepository& r) {
                 wxString text;
                 bool packed = false, found = false;
                 r.ReadMapText("m", "2.0.0", text, packed, found);
                 return text;
             },
             [this, at](CRepository& r) { return mapRevision[at(r)]; }, true},
            {"relationship definition",
             [this, at](CRepository& r) {
                 bool found = false;
                 ASSERT_TRUE(r.ReadRelationship("Deals", defs[at(r)], found) && found);
             },
             [this, at](CRepository& r, const wxString& edit) {
                 // The edit is made in the session's copy itself, which carries its revision.
                 // After a refusal the copy still has the added role, so it has to be read again
                 // before the same edit is retried.
                 CRepoRelDef& def = defs[at(r)];
                 def.url = "jdbc:" + edit;
                 def.roles.push_back(DataRole(edit));
                 bool duplicate = false;
                 Changes c;
                 return r.SaveRelationship(def, "Deals", duplicate, c);
             },
             [](CRepository& r) {
                 CRepoRelDef def;
                 bool found = false;
                 r.ReadRelationship("Deals", def, found);
                 // Shows the name and attribute count of each role, so a role stored without its
                 // attributes is visible. After the edit "second" the text is "jdbc:second Memo(1)
                 // second(1)".
                 wxString roles;
                 for (const CRepoRole& role : def.roles)
                     roles += " " + role.name + wxString::Format("(%zu)", role.attrs.size());
                 return def.url + roles;
             },
             [this, at](CRepository& r) { return defs[at(r)].revision; }, true},
            {"participant",
             [this, at](CRepository& r) { parts[at(r)] = ReadMemo(r); },
             [this, at](CRepository& r, const wxString& edit) {
                 parts[at(r)].value = edit.utf8_string();
                 return r.UpdateParticipant("Deals", parts[at(r)]);
             },
             [this](CRepository& r) { return wxString::FromUTF8(ReadMemo(r).value); },
             [this, at](CRepository& r) { return parts[at(r)].revision; }, false},
            {"global defaults",
             [this, at](CRepository& r) { ASSERT_TRUE(r.ReadRelGlobals(globals[at(r)])); },
             [this, at](CRepository& r, const wxString& edit) {
                 // Global defaults are checked against the values that were read, not against a
                 // revision. The edit is therefore made in a separate copy, and the values read
                 // are passed along unchanged as the base.
                 CRepoRelGlobals mine = globals[at(r)];
                 mine.url = "jdbc:" + edit;
                 Changes c;
                 if (!r.SaveRelGlobals(mine, c, &globals[at(r)]))
                     return false;
                 // The base moves on only after a stored save. Moving it on a refusal would make
                 // the next comparison use values the file never held.
                 globals[at(r)] = mine;
                 return true;
             },
             [](CRepository& r) {
                 CRepoRelGlobals stored;
                 r.ReadRelGlobals(stored);
                 return stored.url;
             },
             [](CRepository&) { return std::int64_t(0); }, false},
        };
    }

    // Members are destroyed in reverse order, so being declared first makes the home outlast both
    // sessions that have files open in it.
    IsolatedHome home;
    CRepository first, second;
    CRepoPart memo;
    // The copies of the two sessions (first, second) that Things() reads and changes.
    std::int64_t mapRevision[2] = {0, 0};
    // Definitions and participants carry their revision within them; a map is saved as plain text,
    // so its revision is kept separately above.
    CRepoRelDef defs[2];
    CRepoPart parts[2];
    CRepoRelGlobals globals[2];
};

}  // namespace

// Runs the same sequence for everything Things() lists. Both sessions start from the same stored
// state, and the one that saves second must lose, whatever the kind of check behind it.
TEST_F(SavesTest, ASaveOfWhatAnotherSessionStoredSinceItWasReadIsRefused) {
    for (const Thing& t : Things()) {
        SCOPED_TRACE(t.name);
        t.read(first);
        t.read(second);
        ASSERT_TRUE(t.change(second, "second")) << second.Error();
        // Read through the first session, which thereby sees the other's save while its own copy
        // stays the old one.
        const wxString kept = t.stored(first);
        // Counted to show that the refused save leaves no row in the change list either.
        const std::string rows = Single(CRepository::PathFor("alpha"),
                                        "SELECT count(*) FROM changes");

        EXPECT_FALSE(t.change(first, "first"));
        EXPECT_TRUE(IsStaleRefusal(first.Error())) << first.Error();
        EXPECT_EQ(t.stored(second), kept) << "the other session's save stands";
        EXPECT_EQ(Single(CRepository::PathFor("alpha"), "SELECT count(*) FROM changes"), rows);
        // Read again, the same edit is stored; the other session's copy is now the old one.
        t.read(first);
        EXPECT_TRUE(t.change(first, "first")) << first.Error();
        EXPECT_TRUE(t.stored(second).Contains("first"));
        // The second session's copy dates from its own save, which the first has since replaced,
        // so the refusal works in both directions.
        EXPECT_FALSE(t.change(second, "late"));
        EXPECT_TRUE(IsStaleRefusal(second.Error())) << second.Error();
    }
}

// A name is not enough to recognise what was read. If a new row started again at a fixed first
// revision, it could carry the very number the first session holds, and the stale save would pass.
// The new row must therefore get a revision the old one did not have.
TEST_F(SavesTest, WhatWasReadBeforeADeleteAndANewSaveOfItsNameIsNeverSavedOrDeletedOverIt) {
    // The first session reads; the second deletes and stores a new one of the same name.
    {
        SCOPED_TRACE("map");
        wxString text;
        bool packed = false, found = false;
        std::int64_t revision = 0;
        ASSERT_TRUE(first.ReadMapText("m", "2.0.0", text, packed, found, &revision) && found);
        Changes c;
        ASSERT_TRUE(second.DeleteMap("m", "2.0.0", found, c) && found) << second.Error();
        ASSERT_TRUE(second.SaveMap("m", "2.0.0", "<map>theirs</map>", false, nullptr, nullptr,
                                   nullptr, c))
            << second.Error();
        // Passes the revision read before the delete; the second session's saves above pass none.
        EXPECT_FALSE(first.SaveMap("m", "2.0.0", "<map>mine</map>", false, nullptr, nullptr,
                                   nullptr, c, &revision));
        EXPECT_TRUE(IsStaleRefusal(first.Error())) << first.Error();
        ASSERT_TRUE(second.ReadMapText("m", "2.0.0", text, packed, found) && found);
        EXPECT_EQ(text, "<map>theirs</map>");
    }
    {
        SCOPED_TRACE("relationship definition");
        CRepoRelDef mine;
        bool found = false, duplicate = false;
        ASSERT_TRUE(first.ReadRelationship("Deals", mine, found) && found);
        Changes c;
        ASSERT_TRUE(second.DeleteRelationship("Deals", found, c) && found) << second.Error();
        CRepoRelDef theirs;
        theirs.name = "Deals";
        theirs.roles.push_back(DataRole("Theirs"));
        ASSERT_TRUE(second.SaveRelationship(theirs, "", duplicate, c)) << second.Error();
        // Reads afresh at each call, so the refused save and the refused delete are each checked
        // against the file.
        auto storedRoles = [&] {
            CRepoRelDef def;
            bool there = false;
            EXPECT_TRUE(second.ReadRelationship("Deals", def, there) && there);
            return def.roles;
        };

        mine.roles.push_back(DataRole("Mine"));
        EXPECT_FALSE(first.SaveRelationship(mine, "Deals", duplicate, c));
        EXPECT_TRUE(IsStaleRefusal(first.Error())) << first.Error();
        EXPECT_EQ(storedRoles(), theirs.roles);
        // The last argument is the revision the caller believes it is deleting. The second
        // session's delete above leaves it out.
        EXPECT_FALSE(first.DeleteRelationship("Deals", found, c, mine.revision));
        EXPECT_TRUE(IsStaleRefusal(first.Error())) << first.Error();
        EXPECT_EQ(storedRoles(), theirs.roles) << "nothing was deleted";
        // At the revision the other session left, the delete goes through.
        EXPECT_TRUE(first.DeleteRelationship("Deals", found, c, theirs.revision) && found)
            << first.Error();
    }
}

// On POSIX systems a file that was renamed over or unlinked lives on for whoever has it open. A
// write into it could succeed and be lost when the session closes, so the repository has to notice
// the change and refuse.
TEST_F(SavesTest, AWriteIntoAFileReplacedOrRemovedUnderTheSessionIsRefused) {
    const wxString path = CRepository::PathFor("alpha");
    const wxString backup = path + ".backup";
    // A copy of the whole file, as a backup is: taken while no program has it open.
    first.Close();
    second.Close();
    ASSERT_TRUE(wxCopyFile(path, backup));
    struct Case {
        const char* what;
        std::function<void()> spoil;
        // When true, the test also checks that the refused writes left that file as it was.
        bool remains;  // a file stays at the path
    };
    // The rename puts a different file under the same name in one step, while the session still
    // holds the one it opened.
    const Case cases[] = {
        {"replaced by a copy", [&] { ASSERT_TRUE(wxCopyFile(backup, path + ".copy"));
                                     ASSERT_EQ(rename((path + ".copy").utf8_string().c_str(),
                                                      path.utf8_string().c_str()), 0); }, true},
        {"removed", [&] { ASSERT_EQ(unlink(path.utf8_string().c_str()), 0); }, false},
    };
    // Each write a program makes, on a session opened before the file changed.
    struct Write {
        const char* name;
        std::function<bool(CRepository&)> run;
    };
    const Write writes[] = {
        {"map", [](CRepository& r) {
             Changes c;
             return r.SaveMap("m", "2.0.0", "<map>late</map>", false, nullptr, nullptr, nullptr, c);
         }},
        {"relationship definition", [](CRepository& r) {
             CRepoRelDef def;
             def.name = "Late";
             bool duplicate = false;
             Changes c;
             return r.SaveRelationship(def, "", duplicate, c);
         }},
        {"participant", [](CRepository& r) {
             CRepoPart part;
             part.role = "Memo";
             part.value = "late";
             return r.CreateInstance("Deals", part);
         }},
    };
    // Joins the contents of three tables into one string to compare. A late definition would turn
    // "Deals" into a list of two names, and an empty table makes the whole result NULL, since ||
    // with NULL gives NULL in SQLite.
    const std::string what =
        "SELECT (SELECT group_concat(text) FROM maps) || '|' || (SELECT group_concat(name) FROM "
        "rel_defs) || '|' || (SELECT group_concat(value) FROM rel_parts)";
    const std::string before = Single(backup, what.c_str());
    // Makes sure the backup really holds the rows of SetUp, so that the later comparison is not
    // one of two empty results.
    ASSERT_EQ(before, "<map/>|Deals|start");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins with the backup at the path and a session opened on it. The session is
        // closed before the copy because the case before it left it on a file that is gone from
        // the path.
        first.Close();
        ASSERT_TRUE(wxCopyFile(backup, path));
        ASSERT_TRUE(first.Open("alpha")) << first.Error();
        c.spoil();
        for (const Write& w : writes) {
            SCOPED_TRACE(w.name);
            EXPECT_FALSE(w.run(first));
            EXPECT_TRUE(first.Error().Contains("is gone or was replaced") &&
                        first.Error().Contains("Nothing was stored"))
                << first.Error();
            // Unlike a write refused by the database, this failure is reported as the repository
            // being out of reach.
            EXPECT_TRUE(first.LastFailureUnreachable());
        }
        if (c.remains) {
            EXPECT_EQ(Single(path, what.c_str()), before) << "the file at the path is unchanged";
        }
    }
}

// The order of the writes matters, as each round starts from what the last one left: the
// participant is updated, deactivated, changed and activated while inactive, and finally deleted.
// Delete must stay last because no participant remains after it.
TEST_F(SavesTest, EveryWriteOfAStoredParticipantIsRefusedOnceAnotherSessionChangedIt) {
    struct Write {
        const char* name;
        std::function<bool(CRepository&, CRepoPart&)> run;
    };
    const Write writes[] = {
        {"update", [](CRepository& r, CRepoPart& p) { return r.UpdateParticipant("Deals", p); }},
        {"deactivate",
         [](CRepository& r, CRepoPart& p) { return r.DeleteParticipant("Deals", p, true); }},
        {"activate", [](CRepository& r, CRepoPart& p) { return r.ActivateParticipant("Deals", p); }},
        {"delete",
         [](CRepository& r, CRepoPart& p) { return r.DeleteParticipant("Deals", p, false); }},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        // Both copies start at the same revision; the other session's update then makes `mine` the
        // old one.
        CRepoPart mine = ReadMemo(first), theirs = mine;
        ASSERT_NE(mine.revision, 0);
        theirs.value = std::string("theirs before ") + w.name;
        ASSERT_TRUE(second.UpdateParticipant("Deals", theirs)) << second.Error();
        // A participant's revision goes up by one with each update, and the update puts the new
        // one into the caller's copy.
        EXPECT_EQ(theirs.revision, mine.revision + 1);

        EXPECT_FALSE(w.run(first, mine));
        EXPECT_TRUE(IsStaleRefusal(first.Error())) << first.Error();
        EXPECT_EQ(ReadMemo(second).value, theirs.value);
        // With the revision the other session left, the write goes through.
        mine.revision = theirs.revision;
        EXPECT_TRUE(w.run(first, mine)) << first.Error();
    }
}

TEST_F(SavesTest, TwoConnectionsRacingLoseNoUpdateAndLeaveNoHalfWrittenRow) {
    // Rounds for each of the two threads, so 60 edits must all be found at the end.
    constexpr int kRounds = 30;
    // Each round reads, edits and saves; a refused save reads again and retries.
    auto race = [&](const std::function<bool(CRepository&, const wxString& token, bool& stale)>&
                        round) {
        // One slot for each thread, made before they start, so neither needs a lock to write its
        // own. They are looked at after both joins.
        std::vector<std::string> failures(2);
        auto run = [&](int who) {
            // Each thread opens its own connection, as two programs would, and shares no session
            // with the other.
            CRepository repo;
            if (!repo.Open("alpha")) {
                failures[who] = repo.Error().utf8_string();
                return;
            }
            for (int i = 0; i < kRounds; ++i) {
                const wxString token = wxString::Format("t%d-%d", who, i);
                // Starts as true to enter the loop and is cleared before each attempt. A stored
                // round ends the loop, a stale refusal repeats it with the same token, and any
                // other failure is noted and ends the thread.
                for (bool stale = true; stale;) {
                    stale = false;
                    if (!round(repo, token, stale) && !stale) {
                        failures[who] = repo.Error().utf8_string();
                        return;
                    }
                }
            }
        };
        std::thread a(run, 0), b(run, 1);
        a.join();
        b.join();
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
    };
    // Returns how many tokens are missing, so 0 means no update was lost. The closing ';' is part
    // of the search: without it "t0-1" would be found inside "t0-10;".
    auto tokensIn = [](const wxString& text) {
        int missing = 0;
        for (int who = 0; who < 2; ++who)
            for (int i = 0; i < kRounds; ++i)
                missing += text.Contains(wxString::Format("t%d-%d;", who, i)) ? 0 : 1;
        return missing;
    };
    const wxString path = CRepository::PathFor("alpha");

    {
        SCOPED_TRACE("map");
        race([](CRepository& r, const wxString& token, bool& stale) {
            wxString text;
            bool packed = false, found = false;
            std::int64_t revision = 0;
            if (!r.ReadMapText("m", "2.0.0", text, packed, found, &revision) || !found)
                return false;
            text += token + ";";
            // The content lists are written with the text: one source type per token.
            wxArrayString types = wxSplit(text.AfterFirst('>'), ';', '\0');
            types.pop_back();
            Changes c;
            bool ok = r.SaveMap("m", "2.0.0", text, false, &types, nullptr, nullptr, c, &revision);
            // Set only for a refusal, so that a failed read above, which leaves it false, ends the
            // thread instead of being retried for ever.
            stale = !ok && IsStaleRefusal(r.Error());
            return ok;
        });
        wxString text;
        bool packed = false, found = false;
        ASSERT_TRUE(first.ReadMapText("m", "2.0.0", text, packed, found));
        EXPECT_EQ(tokensIn(text), 0) << text;
        // Each save writes the list for all tokens so far, so the last one leaves 60 rows. Lists
        // added to earlier ones instead of replacing them would come to 1 + 2 + ... + 60 = 1830.
        EXPECT_EQ(Single(path, "SELECT count(*) FROM map_types"), std::to_string(2 * kRounds));
    }
    {
        SCOPED_TRACE("relationship definition");
        race([](CRepository& r, const wxString& token, bool& stale) {
            CRepoRelDef def;
            bool found = false, duplicate = false;
            if (!r.ReadRelationship("Deals", def, found) || !found)
                return false;
            // Both the URL and the role list get the token, so the definition's own row and its
            // role rows can be checked against each other.
            def.url += token + ";";
            def.roles.push_back(DataRole(token));
            Changes c;
            bool ok = r.SaveRelationship(def, "Deals", duplicate, c);
            stale = !ok && IsStaleRefusal(r.Error());
            return ok;
        });
        CRepoRelDef def;
        bool found = false;
        ASSERT_TRUE(first.ReadRelationship("Deals", def, found) && found);
        EXPECT_EQ(tokensIn(def.url), 0) << def.url;
        // The Memo role of SetUp and one role for each of the 60 tokens, 61 in all.
        ASSERT_EQ(def.roles.size(), size_t(1 + 2 * kRounds));
        // Each role is built again from its name and must match attribute for attribute; a role
        // whose attributes were lost or mixed up would differ.
        for (const CRepoRole& role : def.roles)
            EXPECT_EQ(role.attrs, std::vector<CRepoRoleAttr>{DataRole(role.name).attrs})
                << role.name;
    }
    {
        SCOPED_TRACE("participant");
        race([this](CRepository& r, const wxString& token, bool& stale) {
            CRepoPart part = ReadMemo(r);
            // An id of 0 is the default part ReadMemo returns when it finds nothing. `stale` stays
            // false, so the thread stops.
            if (part.id == 0)
                return false;
            part.value += (token + ";").utf8_string();
            bool ok = r.UpdateParticipant("Deals", part);
            stale = !ok && IsStaleRefusal(r.Error());
            return ok;
        });
        EXPECT_EQ(tokensIn(wxString::FromUTF8(ReadMemo(first).value)), 0);
        // One history row per stored change, each holding the value it replaced.
        EXPECT_EQ(Single(path, "SELECT count(*) FROM rel_part_history"),
                  std::to_string(2 * kRounds));
        // The value grows with each stored change, from "start" to "startt0-0;" and so on, so the
        // replaced values all differ. Two saves based on the same value would leave it in the
        // history twice.
        EXPECT_EQ(Single(path, "SELECT count(DISTINCT old_value) FROM rel_part_history"),
                  std::to_string(2 * kRounds));
    }
}

// Takes the stored file back to schema version 4 and lets Open bring it up again. The indexes are
// dropped first because SQLite refuses to drop a column that an index uses.
TEST_F(SavesTest, AFileMadeBeforeRevisionsKeepsEveryRowAndSavesWithRevisions) {
    const wxString path = CRepository::PathFor("alpha");
    first.Close();
    second.Close();
    // The file as the programs before revisions left it.
    ASSERT_TRUE(RawSql(path, "DROP INDEX maps_revision; DROP INDEX rel_defs_revision; "
                             "ALTER TABLE maps DROP COLUMN revision; "
                             "ALTER TABLE rel_defs DROP COLUMN revision; "
                             "ALTER TABLE rel_parts DROP COLUMN revision; "
                             "DROP TABLE revision_seq; "
                             "PRAGMA user_version = 4;"));
    // Taken from the old form of the file, before any session opens it, and compared with the same
    // query after the upgrade.
    const std::string rows =
        Single(path, "SELECT (SELECT group_concat(text) FROM maps) || '|' || "
                     "(SELECT group_concat(name) FROM rel_roles) || '|' || "
                     "(SELECT group_concat(value) FROM rel_parts)");
    ASSERT_EQ(rows, "<map/>|Memo|start");

    // Opening is what upgrades the file; no separate call is made.
    ASSERT_TRUE(first.Open("alpha")) << first.Error();
    EXPECT_EQ(Single(path, "PRAGMA user_version"), std::to_string(CRepository::SchemaVersion()));
    EXPECT_EQ(Single(path, "SELECT (SELECT group_concat(text) FROM maps) || '|' || "
                           "(SELECT group_concat(name) FROM rel_roles) || '|' || "
                           "(SELECT group_concat(value) FROM rel_parts)"),
              rows);
    wxString text;
    bool packed = false, found = false;
    std::int64_t revision = 0;
    ASSERT_TRUE(first.ReadMapText("m", "2.0.0", text, packed, found, &revision));
    // Rows from before revisions all come out at 1: the map here, and the definition and the
    // participant below. The next save of the map then gets 2.
    EXPECT_EQ(revision, 1);
    Changes changes;
    EXPECT_TRUE(first.SaveMap("m", "2.0.0", "<map>again</map>", false, nullptr, nullptr, nullptr,
                              changes, &revision))
        << first.Error();
    EXPECT_EQ(revision, 2);
    CRepoRelDef def;
    ASSERT_TRUE(first.ReadRelationship("Deals", def, found) && found);
    EXPECT_EQ(def.revision, 1);
    CRepoPart part = ReadMemo(first);
    EXPECT_EQ(part.revision, 1);
    part.value = "again";
    // Saves with the revision the upgrade gave, which shows that an upgraded participant can be
    // changed like a new one.
    EXPECT_TRUE(first.UpdateParticipant("Deals", part)) << first.Error();
}

// Damages the counter in five ways between a read and a save. Where a higher revision still
// exists, the save must find it and put the counter right; where none is left, it must refuse,
// because going round to a lower number could repeat one that a session still holds.
TEST_F(SavesTest, TheRevisionCounterGivesARevisionPastEveryStoredOneOrRefuses) {
    const wxString path = CRepository::PathFor("alpha");
    const std::string highest = std::to_string(INT64_MAX);
    // With two arguments max() is SQLite's scalar function, here giving the higher of the two
    // tables' highest revisions. It gives NULL if either is NULL, so both tables need a row, as
    // SetUp provides.
    const char* const highestStored =
        "SELECT max((SELECT max(revision) FROM maps), (SELECT max(revision) FROM rel_defs))";
    // What was done to the counter, knowing the revision the first session read.
    struct Spoiler {
        const char* what;
        // Builds the SQL from the revision the first session read; the first spoiler is the one
        // that uses it.
        std::function<std::string(std::int64_t read)> sql;
        bool refused;
    };
    // The entry that adds a map at the highest revision comes last because that row stays in the
    // file, and from then on no higher revision is left for any save.
    const Spoiler spoilers[] = {
        {"lowered to give the revision read again",
         [](std::int64_t read) {
             // If the revision read is 7, the counter is set to 6, and simply adding one would
             // give 7 again. The first session's old copy would then seem up to date.
             return "UPDATE revision_seq SET last = " + std::to_string(read - 1);
         },
         false},
        {"its row removed", [](std::int64_t) { return std::string("DELETE FROM revision_seq"); },
         false},
        {"its row holding no number",
         [](std::int64_t) { return std::string("UPDATE revision_seq SET last = 'seven'"); },
         false},
        {"at its highest value",
         [&](std::int64_t) { return "UPDATE revision_seq SET last = " + highest; }, true},
        {"below a map stored at the highest revision",
         [&](std::int64_t) {
             // The statement runs once for each counted thing, so it replaces the map "other"
             // where that is already there.
             return "INSERT OR REPLACE INTO maps(name, version, packed, format, state, compiled, "
                    "modified, text, revision) VALUES('other', '2.0.0', 0, 'XML', 0, 0, '', '', " +
                    highest + ")";
         },
         true},
    };
    // Numbers the edits. Deals keeps the roles added in earlier rounds, so using the same edit
    // twice would add a second role of the same name.
    int round = 0;
    for (const Spoiler& spoiler : spoilers) {
        for (const Thing& t : Things()) {
            // Participants and global defaults take no revision from the counter, so damage to it
            // says nothing about them.
            if (!t.counted)
                continue;
            SCOPED_TRACE(std::string(spoiler.what) + ", " + t.name);
            // Puts the counter back to the highest stored revision, so each round starts from a
            // whole one. The row is inserted or replaced because an earlier spoiler may have
            // removed it.
            ASSERT_TRUE(RawSql(path, "INSERT OR REPLACE INTO revision_seq(id, last) VALUES(1, (" +
                                         std::string(highestStored) + "))"));
            t.read(first);
            t.read(second);
            ASSERT_TRUE(RawSql(path, spoiler.sql(t.held(first))));
            // Read after the damage, because a spoiler may itself store a row with a higher
            // revision.
            const std::int64_t stored = std::stoll(Single(path, highestStored));
            const wxString before = t.stored(first);
            const wxString edit = wxString::Format("second%d", ++round);
            if (spoiler.refused) {
                EXPECT_FALSE(t.change(second, edit));
                EXPECT_TRUE(second.Error().Contains("revision counter") &&
                            second.Error().Contains("highest value") &&
                            second.Error().Contains("nothing was stored"))
                    << second.Error();
                EXPECT_EQ(t.stored(first), before);
                continue;
            }
            // Notes the failure and goes on with the next pair, as the checks below make no sense
            // without a stored save.
            if (!t.change(second, edit)) {
                ADD_FAILURE() << second.Error();
                continue;
            }
            // Passing the revision of the thing itself is not enough: the new one must be higher
            // than that of every map and definition in the file.
            EXPECT_GT(t.held(second), stored);
            EXPECT_EQ(Single(path, "SELECT last FROM revision_seq"),
                      std::to_string(t.held(second)))
                << "the counter is whole again";
            // The revision the first session read is never given again: its save stays refused.
            EXPECT_FALSE(t.change(first, wxString::Format("first%d", round)));
            EXPECT_TRUE(IsStaleRefusal(first.Error())) << first.Error();
        }
    }
}
