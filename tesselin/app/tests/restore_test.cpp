// A backup of the repository put back over it by mv or cp, while or after a program that wrote
// after the backup held it with its log beside it: Tesselin shows what the backup holds.
#include "tesselintest.h"

#include <unistd.h>

#include <algorithm>

#include <wx/filefn.h>

#include <hostlinktest.h>

#include "reltree.h"

using hostlinktest::Contents;
using hostlinktest::CRunningProgram;
using hostlinktest::PutBack;
using hostlinktest::PutBackBy;
using hostlinktest::Single;

TEST_F(CTesselinTest, ABackupPutBackOverTheRepositoryShowsTheBackupsRelationships) {
    struct Case {
        const char* what;
        PutBackBy how;
        bool running;  // the program that wrote after the backup still runs
    };
    const Case cases[] = {
        {"moved, the other program running", PutBackBy::Move, true},
        {"moved, the other program killed", PutBackBy::Move, false},
        {"copied, the other program running", PutBackBy::Copy, true},
        {"copied, the other program killed", PutBackBy::Copy, false},
    };
    const wxString path = CRepository::PathFor("demo");
    const wxString backup = path + ".backup";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            unlink((path + suffix).utf8_string().c_str());
        password = MakeDemoRepository();
        ASSERT_TRUE(wxCopyFile(path, backup, true));
        const std::string backupRows = Contents(backup);
        const std::string backupNames =
            Single(backup, "SELECT group_concat(name, '|') FROM (SELECT name FROM rel_defs "
                           "ORDER BY name)");
        ASSERT_NE(backupNames.find("Client"), std::string::npos) << backupNames;

        // A program of the kind that wrote through a write-ahead log renames every relationship.
        CRunningProgram other(
            "hostlink_peer",
            {"raw", path.utf8_string(),
             "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
             "UPDATE rel_defs SET name = 'Later' || name, name_key = 'later' || name_key;"});
        ASSERT_EQ(other.ReadLine(), "written");
        if (!c.running) {
            EXPECT_EQ(other.End(), 0);
        }
        ASSERT_TRUE(wxFileExists(path + "-wal"));
        ASSERT_NO_FATAL_FAILURE(PutBack(backup, path, c.how));

        ASSERT_NO_FATAL_FAILURE(StartOnDemo());
        std::vector<wxString> shown = Labels(*Tree(), Tree()->GetRootItem());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(wxJoin(wxArrayString(shown.size(), shown.data()), '|'),
                  wxString::FromUTF8(backupNames));
        Stop();
        CDataManager::ExitInstance();
        other.End();
        EXPECT_EQ(Contents(path), backupRows);
    }
}
