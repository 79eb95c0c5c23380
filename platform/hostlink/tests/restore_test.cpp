// A backup put back over a repository file by mv or cp, while or after another program had the
// file open with log files beside it: the file opens as the backup, undamaged, and nothing of the
// file it replaced reaches it; a log or journal that belongs to the file (a crash) is taken in.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/filefn.h>

#include "hostlinktest.h"
#include "repository.h"
#include "testsupport.h"

using hostlinktest::Contents;
using hostlinktest::CRunningProgram;
using hostlinktest::MakeRepository;
using hostlinktest::PutBack;
using hostlinktest::PutBackBy;
using hostlinktest::RunProgram;
using hostlinktest::Single;
using vostrel::test::IsolatedHome;

namespace {

using Changes = std::vector<CRepoChange>;

// What programs before the rollback journal did: the file in write-ahead log mode, a change that
// stays in the log.
const char* const kLaterThroughALog =
    "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
    "UPDATE rel_defs SET name = 'Later', name_key = 'later'; "
    "INSERT INTO users(name, hash) VALUES('eve', '-');";

class RestoreTest : public ::testing::Test {
protected:
    // Makes the repository of `server` holding the relationship definition "Kept"; its path.
    wxString MakeKept(const wxString& server) {
        MakeRepository(server, "ann", "pw of ann");
        CRepository repo;
        EXPECT_TRUE(repo.Open(server)) << repo.Error();
        CRepoRelDef def;
        def.name = "Kept";
        bool duplicate = false;
        Changes changes;
        EXPECT_TRUE(repo.SaveRelationship(def, "", duplicate, changes)) << repo.Error();
        return CRepository::PathFor(server);
    }

    // The stored URL of "Kept", read through a session of the programs.
    wxString KeptUrl(const wxString& server) {
        CRepository repo;
        CRepoRelDef def;
        bool found = false;
        EXPECT_TRUE(repo.Open(server) && repo.ReadRelationship("Kept", def, found) && found)
            << repo.Error();
        return def.url;
    }

    IsolatedHome home;
};

}  // namespace

TEST_F(RestoreTest, ABackupPutBackOpensAsTheBackupAndNothingOfTheReplacedFileReachesIt) {
    struct Case {
        const char* what;
        PutBackBy how;
        bool earlierProgram;  // else a program of this build, which holds the file
        bool running;         // the program still runs when the file is opened
    };
    const Case cases[] = {
        {"moved, an earlier program running", PutBackBy::Move, true, true},
        {"moved, an earlier program killed", PutBackBy::Move, true, false},
        {"copied, an earlier program running", PutBackBy::Copy, true, true},
        {"copied, an earlier program killed", PutBackBy::Copy, true, false},
        {"moved, this program running", PutBackBy::Move, false, true},
        {"copied, this program running", PutBackBy::Copy, false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString server = wxString::Format("restore%d", ++n);
        const wxString path = MakeKept(server);
        const wxString backup = path + ".backup";
        ASSERT_TRUE(wxCopyFile(path, backup));
        const std::string backupRows = Contents(backup);

        // After the backup, the program renames Kept and adds a user.
        std::unique_ptr<CRunningProgram> earlier;
        CRepository mine;
        if (c.earlierProgram) {
            earlier = std::make_unique<CRunningProgram>(
                "hostlink_peer", std::vector<std::string>{"raw", path.utf8_string(),
                                                          kLaterThroughALog});
            ASSERT_EQ(earlier->ReadLine(), "written");
            if (!c.running) {
                EXPECT_EQ(earlier->End(), 0);
            }
            ASSERT_TRUE(wxFileExists(path + "-wal")) << "its log lies beside the file";
        } else {
            ASSERT_TRUE(mine.Open(server)) << mine.Error();
            CRepoRelDef def;
            bool found = false, duplicate = false;
            ASSERT_TRUE(mine.ReadRelationship("Kept", def, found) && found);
            def.name = "Later";
            Changes changes;
            ASSERT_TRUE(mine.SaveRelationship(def, "Kept", duplicate, changes)) << mine.Error();
            ASSERT_TRUE(mine.AddUser("eve", "pw of eve", false)) << mine.Error();
        }

        ASSERT_NO_FATAL_FAILURE(PutBack(backup, path, c.how));
        const auto listed = RunProgram("vostrel-repo", {"list", server.utf8_string()});
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_NE(listed.out.find("\n  Kept 1.0.0"), std::string::npos) << listed.out;
        EXPECT_EQ(listed.out.find("Later"), std::string::npos) << listed.out;
        EXPECT_EQ(listed.out.find("\n  eve\n"), std::string::npos) << listed.out;
        EXPECT_FALSE(wxFileExists(path + "-wal")) << "no log of another file is left beside it";

        // What holds the replaced file writes nothing into this one, before it ends or as it
        // ends.
        if (!c.earlierProgram) {
            CRepoRelDef def;
            def.name = "Mine";
            bool duplicate = false;
            Changes changes;
            EXPECT_FALSE(mine.SaveRelationship(def, "", duplicate, changes));
            EXPECT_TRUE(mine.Error().Contains("is gone or was replaced")) << mine.Error();
            mine.Close();
        } else if (earlier) {
            earlier->End();
        }
        EXPECT_EQ(Single(path, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(Contents(path), backupRows);
    }
}

TEST_F(RestoreTest, ALogOrJournalOfTheFileItselfIsTakenInAndTheFileKeepsNoLogAfterwards) {
    // A change stored in the file's own write-ahead log, as programs before the rollback journal
    // stored it.
    const std::string savedThroughALog =
        "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
        "UPDATE rel_defs SET url = 'saved';";
    // A stored change, then a write cut short after part of it reached the file.
    const std::string cutShort =
        "PRAGMA cache_size = 1; UPDATE rel_defs SET url = 'saved'; BEGIN; "
        "UPDATE rel_defs SET url = 'cut short'; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO users(name, hash) SELECT 'cut' || i, hex(randomblob(500)) FROM n;";
    struct Case {
        const char* what;
        std::string sql;
        const char* leftBeside;
        bool running;  // the program that wrote it still holds the file at the first opening
    };
    const Case cases[] = {
        {"the log of a killed earlier program", savedThroughALog, "-wal", false},
        {"the log of an earlier program still running", savedThroughALog, "-wal", true},
        {"the journal of a write cut short", cutShort, "-journal", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString server = wxString::Format("crash%d", ++n);
        const wxString path = MakeKept(server);
        CRunningProgram writer("hostlink_peer", {"raw", path.utf8_string(), c.sql});
        ASSERT_EQ(writer.ReadLine(), "written");
        if (c.running) {
            EXPECT_EQ(KeptUrl(server), "saved") << "read through the log the program holds";
            EXPECT_EQ(Single(path, "PRAGMA journal_mode"), "wal")
                << "kept while another program writes through it";
        }
        EXPECT_EQ(writer.End(), 0);
        ASSERT_TRUE(wxFileExists(path + c.leftBeside));

        EXPECT_EQ(KeptUrl(server), "saved");
        EXPECT_EQ(Single(path, "SELECT count(*) FROM users WHERE name LIKE 'cut%'"), "0");
        EXPECT_EQ(Single(path, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(Single(path, "PRAGMA journal_mode"), "delete");
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(wxFileExists(path + suffix)) << suffix;
    }
}
