// Logon, bad servers, maps and business-object definitions through CDataManager.
#include <pthread.h>
#include <sys/stat.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <wx/filefn.h>
#include <wx/filename.h>

#include "definitionfile.h"
#include "hostlink.h"
#include "hostlinktest.h"
#include "repository.h"
#include "testsupport.h"

using hostlinktest::MakeRepository;
using hostlinktest::RawSql;
using vostrel::test::IsolatedHome;
using vostrel::test::ReadFile;

namespace {

// One password for every repository these tests make, so that a refusal can come only from the
// case under test. The bad-server test also searches the error texts for it.
const char* const kServerPassword = "c0rrect horse";

// Gives each test its own home folder holding one repository, "alpha", with one account, "ann",
// and a manager already logged on to it. Tests that need a logged-off manager call Disconnect
// themselves.
class HostlinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The repository has to exist before the logon, because logging on to an unknown server is
        // an error and does not create the file. If the logon fails, the ASSERT makes gtest skip
        // the test body, though TearDown still runs.
        MakeRepository("alpha", "ann", kServerPassword);
        ASSERT_EQ(dm->LogToServer("alpha", "ann", kServerPassword), 1) << dm->GetLastError();
    }
    // Runs before the members are destroyed, so the manager is shut down while the isolated home
    // still exists.
    void TearDown() override { CDataManager::ExitInstance(); }

    // Members are initialised in the order they are declared. home must stay above dm, so that
    // InitInstance already runs inside the isolated home and not in the real one of whoever runs
    // the tests.
    IsolatedHome home;
    CDataManager* dm = CDataManager::InitInstance();
};

}  // namespace

// A server name becomes the file name "<name>.db" in the repository folder, so anything that could
// lead out of that folder, hide the file or look like an option is refused. Spaces, inner dots and
// non-ASCII letters are allowed.
TEST(ServerNames, OnlyPlainFileNamesAreAccepted) {
    struct Case {
        const char* name;
        bool ok;
    };
    // The literal "s\xc3\xbc" "d" is split in two because d is a hex digit: written together, the
    // compiler would read \xbcd as a single escape.
    for (const Case& c : {Case{"demo", true}, Case{"My Server", true}, Case{"a.b", true},
                          Case{"s\xc3\xbc" "d", true}, Case{"", false}, Case{"../x", false},
                          Case{"a/b", false}, Case{"a\\b", false}, Case{".hidden", false},
                          Case{"..", false}, Case{"-x", false}, Case{"tab\tname", false}})
        EXPECT_EQ(CRepository::IsValidServerName(wxString::FromUTF8(c.name)), c.ok) << c.name;
    // Each character here is acceptable in itself, so it is the length of 101 that gets the name
    // refused.
    EXPECT_FALSE(CRepository::IsValidServerName(wxString('x', 101)));
}

// Walks down the order of precedence: VOSTREL first, then XDG_DATA_HOME, then the home folder.
// Each step blanks the variable that decided the step before. Only the last two add a "Vostrel"
// folder to the path.
TEST(ServerNames, RepositoryFolderFollowsTheEnvironment) {
    IsolatedHome home;
    vostrel::test::ScopedEnv vostrel("VOSTREL", "/opt/v");
    EXPECT_EQ(CRepository::PathFor("demo"), "/opt/v/repository/demo.db");
    // An empty variable has to count as unset. Taken literally it would give "/repository/demo.db"
    // at the root of the file system.
    vostrel::test::ScopedEnv noVostrel("VOSTREL", "");
    vostrel::test::ScopedEnv xdg("XDG_DATA_HOME", "/data");
    EXPECT_EQ(CRepository::PathFor("demo"), "/data/Vostrel/repository/demo.db");
    vostrel::test::ScopedEnv noXdg("XDG_DATA_HOME", "");
    EXPECT_EQ(CRepository::PathFor("demo"),
              home.Path() + "/.local/share/Vostrel/repository/demo.db");
}

// The two refusals must read exactly alike; otherwise the text would reveal which user names
// exist.
TEST_F(HostlinkTest, LogonRefusesUnknownUserAndWrongPasswordAlike) {
    ASSERT_EQ(dm->LogToServer("alpha", "ann", "wrong"), 0);
    wxString wrongPassword = dm->GetLastError();
    // The fixture had logged on successfully, so this shows that a refused logon also ends the
    // session that was open before it.
    EXPECT_FALSE(dm->IsLoggedOn());
    ASSERT_EQ(dm->LogToServer("alpha", "nobody", "wrong"), 0);
    EXPECT_EQ(dm->GetLastError(), wrongPassword);
    EXPECT_EQ(wrongPassword, "Logon refused: unknown user or wrong password.");
    // No account comes with a repository.
    for (const char* user : {"admin", "demo", "root", ""})
        EXPECT_EQ(dm->LogToServer("alpha", user, user), 0) << user;
    // The user exists here, so the refusal comes from the empty password alone.
    EXPECT_EQ(dm->LogToServer("alpha", "ann", ""), 0);
    // Seven refusals have gone before, two of them for ann, and the right password still works:
    // failed attempts do not lock an account.
    EXPECT_EQ(dm->LogToServer("alpha", "ann", kServerPassword), 1);
    EXPECT_EQ(dm->GetServerName(), "alpha");
    EXPECT_EQ(dm->GetUserName(), "ann");
}

// Each server here fails for a different reason, and each must be told apart by its message while
// its file stays as it was, byte for byte.
TEST_F(HostlinkTest, BadServersGiveAClearErrorAndWriteNothing) {
    dm->Disconnect();
    wxString dir = CRepository::RepositoryDir();
    // A damaged file, a foreign SQLite file and a repository of a newer schema.
    ASSERT_TRUE(wxCopyFile(wxString(VOSTREL_TEST_DATA) + "/corrupt.db", dir + "/corrupt.db"));
    {
        // A sound SQLite database that merely belongs to something else. The table is needed
        // because sqlite3_open on its own writes no database content; the file gets its header
        // with the first change.
        sqlite3* db = nullptr;
        sqlite3_open((dir + "/foreign.db").utf8_string().c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // Starts as a complete repository with a valid account, so the raised schema number is the one
    // thing that can make the logon fail.
    MakeRepository("future", "ann", kServerPassword);
    ASSERT_TRUE(RawSql(dir + "/future.db", "PRAGMA user_version = 99"));

    struct Case {
        const char* server;
        const char* error;
    };
    for (const Case& c : {Case{"nosuch", "Unknown server 'nosuch'"},
                          Case{"../alpha", "not a valid server name"},
                          Case{"sub/alpha", "not a valid server name"},
                          Case{"", "not a valid server name"},
                          Case{"corrupt", "is damaged or is not a repository"},
                          Case{"foreign", "is not a Vostrel repository"},
                          Case{"future", "newer version of the programs (schema 99"}}) {
        // Built by plain joining, without the name check, so "../alpha" gives a path outside the
        // folder and the comparison below covers that place too.
        wxString path = dir + "/" + c.server + ".db";
        std::string before = ReadFile(path);
        EXPECT_EQ(dm->LogToServer(c.server, "ann", kServerPassword), 0) << c.server;
        EXPECT_TRUE(dm->GetLastError().Contains(c.error)) << c.server << ": " << dm->GetLastError();
        // Error texts may end up in logs or dialogs, so the password given must not be echoed in
        // them.
        EXPECT_FALSE(dm->GetLastError().Contains(kServerPassword));
        // Comparing the whole content catches a repair, a migration or a changed header, any of
        // which a careless open could cause before it refuses.
        EXPECT_EQ(ReadFile(path), before) << c.server;
        EXPECT_FALSE(dm->IsLoggedOn());
    }
    // SQLite creates a missing file by default when it opens one, so a mistyped server name could
    // otherwise leave an empty database behind.
    EXPECT_FALSE(wxFileName::Exists(dir + "/nosuch.db"));
    // An unknown server in an empty home does not even make the folder.
    IsolatedHome empty;
    // Even "alpha" is unknown now, since its file lies in the fixture's home and the lookup
    // follows the new one.
    EXPECT_EQ(dm->LogToServer("alpha", "ann", kServerPassword), 0);
    EXPECT_FALSE(wxFileName::DirExists(CRepository::RepositoryDir()));
}

// Covers two strengths of lock: one that stops writers and one that stops readers as well. In both
// cases the manager must name the lock as the reason and work again once it is gone.
TEST_F(HostlinkTest, LockedRepositoryRefusesWithoutWriting) {
    wxString path = CRepository::PathFor("alpha");
    CJDMap* map = dm->NewJDMap("m", "2.0.0");
    ASSERT_TRUE(map->SaveMap("<map>old</map>", false));
    // Set before the lock is taken, so that the blocked saves give up after a short wait and do
    // not hold up the test run.
    dm->SetBusyTimeout(100);

    // Another program holds the write lock: a save waits, fails and leaves the old text.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.utf8_string().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without waiting for a first change, so the
    // saves below are certain to meet it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(map->SaveMap("<map>new</map>", false));
    EXPECT_TRUE(dm->GetLastError().Contains("locked by another program")) << dm->GetLastError();
    // A map whose first save fails must leave no row behind, which the check that "n" is still
    // unique confirms after the lock is released.
    EXPECT_EQ(dm->NewJDMap("n", "2.0.0")->SaveMap("x", false), false);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    wxString text;
    ASSERT_TRUE(map->LoadMap(text, false));
    EXPECT_EQ(text, "<map>old</map>");
    EXPECT_EQ(dm->IsUnique(JDOBJ_MAP, "n"), 1);
    EXPECT_TRUE(map->SaveMap("<map>new</map>", false)) << "a lock is not an unreachable server";

    // A program that keeps the whole file to itself: logging on fails with the same reason.
    dm->Disconnect();
    // Setting each value to itself makes this a real write without altering the data. Together
    // with exclusive locking mode it keeps out readers too, which is what makes the logon fail and
    // not merely a save.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "UPDATE meta SET value = value;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(dm->LogToServer("alpha", "ann", kServerPassword), 0);
    EXPECT_TRUE(dm->GetLastError().Contains("locked by another program")) << dm->GetLastError();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    // In exclusive locking mode a ROLLBACK ends the transaction but the connection keeps its file
    // locks. Closing it releases them, so the last logon has to come after this line.
    sqlite3_close(other);
    EXPECT_EQ(dm->LogToServer("alpha", "ann", kServerPassword), 1);
}

// Opening is what migrates: a file that has the application id but no tables, with its schema
// number still 0, must come out as a working repository.
TEST_F(HostlinkTest, OlderSchemaIsMigratedOnOpen) {
    wxString path = CRepository::RepositoryDir() + "/old.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.utf8_string().c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA application_id = 1448301650", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    CRepository repo;
    ASSERT_TRUE(repo.Open("old")) << repo.Error();
    // This call and the two after it touch accounts, metadata and relationships in turn, so a
    // migration that left one of those parts out fails here.
    EXPECT_TRUE(repo.AddUser("ann", kServerPassword, false)) << repo.Error();
    wxString version;
    EXPECT_TRUE(repo.GetMeta("diagram_model_version", version));
    wxArrayString relationships;
    EXPECT_TRUE(repo.ListRelationshipNames(relationships)) << repo.Error();
    // Logs on through the manager while repo is still open, so the account added above must
    // already be visible to a second connection.
    EXPECT_EQ(dm->LogToServer("old", "ann", kServerPassword), 1);
}

// A map's text is stored together with a flag for plain or packed. Loading has to ask with the
// same flag: a mismatch is refused, not converted.
TEST_F(HostlinkTest, MapTextRoundTripsPlainAndPacked) {
    EXPECT_EQ(dm->GetJDMap("m", "2.0.0"), nullptr);
    CJDMap* map = dm->NewJDMap("m", "2.0.0");
    ASSERT_NE(map, nullptr);
    // IsUnique answers 1 for a free name and 0 for one that is taken. NewJDMap makes the object on
    // this side only, so the name stays free until SaveMap.
    EXPECT_EQ(dm->IsUnique(JDOBJ_MAP, "m"), 1) << "a new map reaches the server with its save";
    wxString text;
    EXPECT_FALSE(map->LoadMap(text, false));

    // Line ends and two-byte letters are in the text to show that neither is changed on the way.
    // The literal is split before the e because it would otherwise be read as part of the hex
    // escape.
    const wxString plain = wxString::FromUTF8("<map name=\"m\">\n  <rule>Gr\xc3\xbc\xc3\x9f" "e</rule>\n</map>\n");
    ASSERT_TRUE(map->SaveMap(plain, false)) << dm->GetLastError();
    EXPECT_EQ(dm->IsUnique(JDOBJ_MAP, "m"), 0);
    ASSERT_TRUE(map->LoadMap(text, false));
    EXPECT_EQ(text, plain);
    EXPECT_FALSE(map->LoadMap(text, true)) << "stored plain, asked packed";

    const wxString packed = "eJzLTSzKzEvXyclMTtVRKEotLs0BAEt3B2Y=";
    ASSERT_TRUE(map->SaveMap(packed, true));
    // Emptied first so that the check below can tell whether a refused load put anything into it.
    text.clear();
    EXPECT_FALSE(map->LoadMap(text, false)) << "stored packed, asked plain";
    EXPECT_TRUE(text.empty());
    ASSERT_TRUE(map->LoadMap(text, true));
    EXPECT_EQ(text, packed);

    // Another logon sees the same map under the fixed version.
    dm->Disconnect();
    ASSERT_EQ(dm->LogToServer("alpha", "ann", kServerPassword), 1);
    CJDMapIdentities* ids = dm->GetAllNativeMapNames();
    ASSERT_NE(ids, nullptr);
    // The map was saved twice and is listed once: a second save replaces the stored text and does
    // not add a row.
    ASSERT_EQ(ids->size(), 1u);
    EXPECT_EQ((*ids)[0].m_strName, "m");
    EXPECT_EQ((*ids)[0].m_strVersion, "2.0.0");
    EXPECT_FALSE(CJDMap::IsPreXMLMap((*ids)[0].m_strFormat));
    ASSERT_TRUE(dm->GetMap("m")->LoadMap(text, true));
    EXPECT_EQ(text, packed);
    // The lookup needs the exact version; another version of an existing name finds nothing.
    EXPECT_EQ(dm->GetJDMap("m", "1.0.0"), nullptr);
}

// A saved text may no longer match what was compiled, so each save resets the flag, even when the
// text is the same as before.
TEST_F(HostlinkTest, EverySaveClearsTheCompiledFlag) {
    CJDMap* map = dm->NewJDMap("m", "2.0.0");
    ASSERT_TRUE(map->SaveMap("<map/>", false));
    // Written straight into the database, past the manager, so the object does not know of it
    // until Refresh reads the row again.
    ASSERT_TRUE(RawSql(CRepository::PathFor("alpha"), "UPDATE maps SET compiled = 1"));
    ASSERT_EQ(map->Refresh(0), 1);
    EXPECT_TRUE(map->IsMapCompiled());
    ASSERT_TRUE(map->SaveMap("<map/>", true));
    EXPECT_FALSE(map->IsMapCompiled());
    // The check before this one sees the flag in the object. Reading the row again shows that the
    // save cleared it in the database as well.
    ASSERT_EQ(map->Refresh(0), 1);
    EXPECT_FALSE(map->IsMapCompiled());
}

// "XML" in either case means the current format; every other text tried here, the empty one
// included, counts as old.
TEST_F(HostlinkTest, OldFormatIsToldByTheFormatText) {
    struct Case {
        const char* format;
        bool old;
    };
    for (const Case& c : {Case{"XML", false}, Case{"xml", false}, Case{"", true},
                          Case{"BIN", true}, Case{"1.2", true}})
        EXPECT_EQ(CJDMap::IsPreXMLMap(c.format), c.old) << c.format;
    ASSERT_TRUE(dm->NewJDMap("legacy", "2.0.0")->SaveMap("binary", false));
    // There is no WHERE clause because "legacy" is the one map stored. The save above left it in
    // the current format, so GetJDMap has to take the format from the row for the next check to
    // hold.
    ASSERT_TRUE(RawSql(CRepository::PathFor("alpha"), "UPDATE maps SET format = 'BIN'"));
    CJDMap* map = dm->GetJDMap("legacy", "2.0.0");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->IsPreXMLMap());
    ASSERT_TRUE(map->SaveMap("<map/>", false));
    EXPECT_FALSE(map->IsPreXMLMap()) << "a saved map is in the current format";
}

// Takes a map through its states: unsaved, inactive, running, stopped, deleted. Start needs a
// saved map, and deletion needs one that is not running.
TEST_F(HostlinkTest, RunningMapIsStoppedBeforeItCanBeDeleted) {
    CJDMap* map = dm->NewJDMap("m", "2.0.0");
    EXPECT_EQ(map->Start(), 0) << "not on the server yet";
    ASSERT_TRUE(map->SaveMap("<map/>", false));
    EXPECT_EQ(map->GetObjectState(), JDSTATE_INACTIVE);
    ASSERT_EQ(map->Start(), 1);
    EXPECT_EQ(dm->DeleteMap("m", "2.0.0", 1), 0);
    EXPECT_TRUE(dm->GetLastError().Contains("running"));
    ASSERT_EQ(map->Stop(), 1);
    EXPECT_EQ(map->GetObjectState(), JDSTATE_STOPPED);
    // Reads the state back from the server, which shows that Stop stored it and did not just
    // change the object.
    EXPECT_EQ(map->RefreshObjectState(), 1);
    EXPECT_EQ(map->GetObjectState(), JDSTATE_STOPPED);
    EXPECT_EQ(dm->DeleteMap("m", "2.0.0", 1), 1);
    // With the row gone, deleting again reports 0, so a caller can tell a real deletion from one
    // that found nothing.
    EXPECT_EQ(dm->DeleteMap("m", "2.0.0", 1), 0);
    EXPECT_EQ(dm->IsUnique(JDOBJ_MAP, "m"), 1);
    EXPECT_EQ(dm->GetJDMap("m", "2.0.0"), nullptr);
    // The object stays Hostlink's until it is dropped from the lists.
    EXPECT_EQ(dm->FindObject(JDOBJ_MAP, "m"), map);
    EXPECT_EQ(map->name(), "m");
    // This gives up the object itself, whereas DeleteMap removed only the stored map. The pointer
    // is therefore not used after this line.
    EXPECT_EQ(dm->DeleteObject(JDOBJ_MAP, "m", 0), 1);
    EXPECT_EQ(dm->FindObject(JDOBJ_MAP, "m"), nullptr);
}

// Objects outlive the session, but calls on them that need the server fail once the manager has
// logged off.
TEST_F(HostlinkTest, ServerObjectAndDiagramModelVersion) {
    auto* server = dynamic_cast<CJDServer*>(dm->GetObjectA(JDOBJ_SERVER, "alpha", 1));
    ASSERT_NE(server, nullptr);
    wxString version;
    ASSERT_TRUE(server->GetDiagramModelVersion(version));
    EXPECT_EQ(version, "4.0.0");
    EXPECT_EQ(dm->IsOrbBusy(), 0);
    dm->Disconnect();
    EXPECT_EQ(dm->GetObjectA(JDOBJ_SERVER, "alpha", 0), server) << "kept across a logoff";
    EXPECT_FALSE(server->GetDiagramModelVersion(version));
    // Logged off, the list calls give null and not an empty list, so callers must test the pointer
    // before using it.
    EXPECT_EQ(dm->RefreshBONames(1), nullptr);
    EXPECT_EQ(dm->GetAllNativeMapNames(), nullptr);
    EXPECT_EQ(dm->IsUnique(JDOBJ_MAP, "m"), 1);
}

// Follows definitions from the text file through the import into the database and out again
// through the manager, checking names, order and each kind of attribute detail.
TEST_F(HostlinkTest, ImportedDefinitionsReadBackInOrder) {
    std::vector<CRepoDef> defs;
    wxString error;
    ASSERT_TRUE(CBODefinitionFile::Load(wxString(VOSTREL_TEST_DATA) + "/definitions.txt", defs,
                                        error))
        << error;
    CRepository repo;
    ASSERT_TRUE(repo.Open("alpha"));
    std::vector<CRepoChange> changes;
    ASSERT_TRUE(repo.ImportDefinitions(defs, changes)) << repo.Error();
    EXPECT_EQ(changes.size(), 3u);

    wxArrayString* names = dm->RefreshBONames(1);
    ASSERT_NE(names, nullptr);
    // The list keeps the order in which the definitions were stored. Sorted by name, Line would
    // come first.
    EXPECT_EQ(wxJoin(*names, ','), "Order,Party,Line");
    EXPECT_EQ(dm->IsUnique(JDOBJ_BUSOBJ, "Order"), 0);
    // Business-object names are told apart by case, so "order" is still free although "Order"
    // exists.
    EXPECT_EQ(dm->IsUnique(JDOBJ_BUSOBJ, "order"), 1);
    CJDBusObjDef* order = dm->GetBO("Order", 0, 0);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->GetVersion(), "2.1.0");
    EXPECT_EQ(order->GetAppText(), "table=ORD");
    const CBODefAttrArray* attrs = order->GetAttrs(0);
    ASSERT_NE(attrs, nullptr);
    ASSERT_EQ(attrs->size(), 4u);
    const CBODefAttr& id = *(*attrs)[0];
    EXPECT_EQ(id.name(0), "OrderId");
    EXPECT_TRUE(id.m_bIsKey && id.m_bIsRequired && id.IsSimple());
    EXPECT_EQ(id.m_strMaxLength, "20");
    const CBODefAttr& customer = *(*attrs)[1];
    // An attribute whose type is another business object: it is not simple, and it has a relation
    // type. This one holds a single Party, while Lines below has cardinality n and counts as
    // multiple.
    EXPECT_EQ(customer.GetTypeName(), "Party");
    EXPECT_FALSE(customer.IsSimple());
    EXPECT_FALSE(customer.IsMultiple());
    EXPECT_EQ(customer.GetRelationType(), "Containment");
    const CBODefAttr& lines = *(*attrs)[2];
    EXPECT_TRUE(lines.IsMultiple());
    EXPECT_EQ(lines.GetCardinality(), "n");
    const CBODefAttr& note = *(*attrs)[3];
    // A value with a space and one with double quotes, both of which would break if quoting were
    // lost anywhere between the file and the database.
    EXPECT_EQ(note.m_strDefaultValue, "two words");
    EXPECT_EQ(note.m_strComment, "say \"hi\"");
    const CBODefVerbArray* verbs = order->GetVerbs(0);
    ASSERT_NE(verbs, nullptr);
    ASSERT_EQ(verbs->size(), 2u);
    EXPECT_EQ((*verbs)[1]->name(), "Update");
    EXPECT_EQ((*verbs)[1]->m_strAppText, "upd");
    // Returns the very attribute held in the array, not a copy, and matches the name by case.
    EXPECT_EQ(order->GetAttribute("Lines"), (*attrs)[2]);
    EXPECT_EQ(order->GetAttribute("lines"), nullptr);
    EXPECT_EQ(dm->GetObjectA(JDOBJ_BUSOBJ, "Order", 0), order);

    EXPECT_EQ(dm->GetBO("Nope", 0, 0), nullptr);
    // The second argument decides how a missing definition is reported: 0 gives null, 1 throws.
    EXPECT_THROW(dm->GetBO("Nope", 1, 0), CJDException);
    CJDBusObjDefMap* all = dm->GetBODefs(0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->size(), 3u);
    // The map of all definitions shares its objects with GetBO, so one definition has one address
    // however it is reached.
    EXPECT_EQ((*all)["Order"], order);
}

// An import replaces a definition of the same name and is all or nothing: one bad definition keeps
// the good ones beside it out as well.
TEST_F(HostlinkTest, ReimportReplacesAndAFailedImportWritesNothing) {
    CRepository repo;
    ASSERT_TRUE(repo.Open("alpha"));
    std::vector<CRepoDef> defs;
    wxString error;
    std::vector<CRepoChange> changes;
    ASSERT_TRUE(CBODefinitionFile::Parse(
        "businessobject Party\n attribute Name String\nend\n", "a", defs, error));
    ASSERT_TRUE(repo.ImportDefinitions(defs, changes));
    CJDBusObjDef* party = dm->GetBO("Party", 0, 0);
    ASSERT_EQ(party->GetAttrs(0)->size(), 1u);
    // Kept across the coming reload to show that attribute pointers handed out earlier are not
    // freed by it.
    const CBODefAttr* oldName = (*party->GetAttrs(0))[0];

    ASSERT_TRUE(CBODefinitionFile::Parse(
        "businessobject Party version=1.1\n attribute Name String\n attribute Age Integer\n"
        "end\n",
        "b", defs, error));
    ASSERT_TRUE(repo.ImportDefinitions(defs, changes));
    EXPECT_EQ(changes.back().message, WM_JD_OBJECT_CHANGED);
    // The last argument is 1 here, where the first call passed 0, and the new content appears in
    // the same object. Code that holds the party pointer therefore sees the change without asking
    // again.
    ASSERT_EQ(dm->GetBO("Party", 0, 1), party);
    EXPECT_EQ(party->GetAttrs(0)->size(), 2u);
    EXPECT_EQ(party->GetVersion(), "1.1");
    EXPECT_EQ(oldName->name(), "Name") << "attributes read before stay valid";

    // One good and one bad definition: neither is stored.
    ASSERT_TRUE(CBODefinitionFile::Parse(
        "businessobject Good\n attribute A String\nend\n"
        "businessobject Bad\n attribute Kid Missing\nend\n",
        "c", defs, error));
    // Parse accepted this text; whether a type exists is checked at import, where the definitions
    // already stored are known.
    EXPECT_FALSE(repo.ImportDefinitions(defs, changes));
    EXPECT_TRUE(repo.Error().Contains("'Missing' is neither a simple type nor")) << repo.Error();
    EXPECT_EQ(dm->IsUnique(JDOBJ_BUSOBJ, "Good"), 1);
    // One name, Party, is left, so the failed import neither added Good nor removed what was
    // there.
    EXPECT_EQ(dm->RefreshBONames(1)->size(), 1u);
}

// Problems read "source:line: text", with "f" as the source here. Errors in a line's wording give
// that line, while rules about the finished object give the line its definition starts on.
TEST(DefinitionFile, ProblemsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             // Nothing was read, so the line number is 0. The comment-only text below has one line
             // and reports 1.
             Case{"", "f:0: the file defines no business object"},
             Case{"# only a comment\n", "f:1: the file defines no business object"},
             Case{"businessobject A\n attribute x String\n", "f:2: business object 'A' (line 1) has no 'end'"},
             Case{"attribute x String\n", "f:1: 'attribute' outside a business object"},
             Case{"businessobject A\n attribute x String\n thing y\nend\n", "f:3: unknown keyword 'thing'"},
             Case{"businessobject A\n attribute x String color=red\nend\n", "f:2: unknown option 'color=red'"},
             Case{"businessobject A\n attribute x String default=\"open\nend\n", "f:2: a double quote is not closed"},
             Case{"businessobject A\n attribute x String cardinality=n\nend\n", "f:1: Business object 'A', attribute 'x': only business-object attributes can have cardinality n."},
             Case{"businessobject A\n attribute x String\n attribute x Integer\nend\n", "f:1: Business object 'A', attribute 'x': the name is used twice."},
             Case{"businessobject A\n attribute x String maxlength=-3\nend\n", "maximum length '-3' is not a number"},
             Case{"businessobject 1A\n attribute x String\nend\n", "f:1: '1A' is not a valid business-object name."},
             Case{"businessobject A\nend\n", "f:1: Business object 'A' has no attributes."},
             Case{"businessobject A\n attribute x String\nend\nbusinessobject A\n attribute y String\nend\n", "f:4: business object 'A' is defined twice"},
             Case{"businessobject A\n attribute x String\n verb Create\n verb Create\nend\n", "verb 'Create' is listed twice"},
             Case{"businessobject A\nbusinessobject B\n", "f:2: business object 'A' (line 1) has no 'end'"},
         }) {
        std::vector<CRepoDef> defs;
        wxString error;
        EXPECT_FALSE(CBODefinitionFile::Parse(c.text, "f", defs, error)) << c.text;
        EXPECT_TRUE(error.Contains(c.error)) << c.text << "\n -> " << error;
        // The parse hands over nothing on failure, even where, as in the case of A defined twice,
        // a complete object came before the problem.
        EXPECT_TRUE(defs.empty());
    }
}

// The manager takes a map's types and called maps from a reader it is given, so the test supplies
// its own simple text form. The queries then work on those answers: by signature, by matching
// types and by calls.
TEST_F(HostlinkTest, MapContentAnswersSignatureRelatedAndDependantQueries) {
    // A reader for test maps: lines "src X", "dst Y" and "call Z".
    dm->SetMapContentReader([](const wxString& text, bool, CJDMapContent& content) {
        for (const wxString& line : wxSplit(text, '\n')) {
            wxString kind = line.BeforeFirst(' '), value = line.AfterFirst(' ');
            if (kind == "src")
                content.m_sourceTypes.push_back(value);
            else if (kind == "dst")
                content.m_destinationTypes.push_back(value);
            else if (kind == "call")
                content.m_submaps.push_back(value);
        }
        // True tells the manager that the text could be read. Lines with any other first word are
        // passed over.
        return true;
    });
    // The three maps form the whole example: A turns Customer into Order, B turns Order into
    // Invoice, and C has A's signature in different case. A and B call each other, and "Gone" does
    // not exist.
    ASSERT_TRUE(dm->NewJDMap("A", "2.0.0")->SaveMap("src Customer\ndst Order\ncall B\ncall Gone", false));
    ASSERT_TRUE(dm->NewJDMap("B", "2.0.0")->SaveMap("src Order\ndst Invoice\ncall A", false));
    ASSERT_TRUE(dm->NewJDMap("C", "2.0.0")->SaveMap("src customer\ndst ORDER", false));

    wxArrayString names, versions;
    // Types are compared without regard to case, unlike business-object names, so CUSTOMER and
    // order find both A and C.
    ASSERT_EQ(dm->GetMapsBySignature(wxArrayString(1, "CUSTOMER"), wxArrayString(1, "order"),
                                     names, versions),
              1);
    EXPECT_EQ(wxJoin(names, ','), "A,C");
    EXPECT_EQ(wxJoin(versions, ','), "2.0.0,2.0.0");
    // Success with no match is 1 and empty arrays, and the two names from the query before are
    // cleared. An empty destination list is no wildcard: B starts from Order but is not returned.
    ASSERT_EQ(dm->GetMapsBySignature(wxArrayString(1, "Order"), wxArrayString(), names, versions), 1);
    EXPECT_TRUE(names.empty());

    // With 0 the answer is the maps whose destination is a source of the named map: A and C
    // produce Order, which B takes. With 1 it runs the other way, from A's Order to B.
    wxArrayString* feeding = dm->GetSomeNativeMapNames("B", 0);
    ASSERT_NE(feeding, nullptr);
    EXPECT_EQ(wxJoin(*feeding, ','), "A,C");
    wxArrayString* fed = dm->GetSomeNativeMapNames("A", 1);
    ASSERT_NE(fed, nullptr);
    EXPECT_EQ(wxJoin(*fed, ','), "B");
    EXPECT_EQ(dm->GetSomeNativeMapNames("Nope", 1), nullptr);

    // A calls B and a map that is not there; B calls A back, which is not entered again.
    CJDObjTreeList* kids = dm->FindDependantKids(JDOBJ_MAP, "A", true);
    ASSERT_NE(kids, nullptr);
    ASSERT_EQ(kids->size(), 1u);
    const CJDObjTree& root = *(*kids)[0];
    ASSERT_NE(root.m_pObject, nullptr);
    EXPECT_EQ(root.m_pObject->name(), "A");
    ASSERT_EQ(root.m_children.size(), 2u);
    EXPECT_EQ(root.m_children[0]->m_pObject->name(), "B");
    // A called map that is not stored keeps its place as a node without an object, so code walking
    // the tree must test m_pObject.
    EXPECT_EQ(root.m_children[1]->m_pObject, nullptr);
    ASSERT_EQ(root.m_children[0]->m_children.size(), 1u);
    EXPECT_EQ(root.m_children[0]->m_children[0]->m_pObject->name(), "A");
    // A appears again under B but without children. That is what ends the tree when maps call each
    // other in a circle.
    EXPECT_TRUE(root.m_children[0]->m_children[0]->m_children.empty());
    // With false the tree stops after the direct calls, so B is listed without its own. root
    // belongs to the earlier answer and is not used from here on.
    CJDObjTreeList* direct = dm->FindDependantKids(JDOBJ_MAP, "A", false);
    ASSERT_NE(direct, nullptr);
    EXPECT_TRUE((*direct)[0]->m_children[0]->m_children.empty());
    EXPECT_EQ(dm->FindDependantKids(JDOBJ_BUSOBJ, "A", true), nullptr);
    EXPECT_EQ(dm->FindDependantKids(JDOBJ_MAP, "Nope", true), nullptr);
}

// A chain of 5,000 stored maps, each calling the next: the tree of dependants is built, walked
// and freed on a thread whose stack of 256 KB recursion on the chain's length would overflow.
TEST_F(HostlinkTest, LongChainsOfCalledMapsBuildTheWholeTree) {
    constexpr int kMaps = 5000;
    // Fills the tables directly, as 5,000 saves would be slow. i runs from 0 to 4999 and the id is
    // i + 1, so the map with id 1 is M0 and calls M1. The id limit makes M4998 the last caller,
    // and M4999 calls nothing. This relies on alpha holding no maps yet.
    ASSERT_TRUE(RawSql(
        CRepository::PathFor("alpha"),
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
            std::to_string(kMaps) +
            ")\n"
            "INSERT INTO maps(id, name, version, packed, format, state, compiled, modified, text)\n"
            "  SELECT i + 1, 'M' || i, '2.0.0', 0, 'XML', 0, 0, '2024-01-01T00:00:00Z', '' FROM n;\n"
            "INSERT INTO map_calls(map_id, submap) SELECT id, 'M' || id FROM maps WHERE id < " +
            std::to_string(kMaps) + ";"));
    // The names down the first branch of the tree, and whether its last node ends it.
    std::vector<wxString> names;
    bool endsThere = false;
    // Runs on the small-stack thread and only collects its findings; the checks follow on the main
    // thread after the join. An early return leaves names empty, which the size check then
    // reports.
    auto work = [&] {
        CJDObjTreeList* kids = dm->FindDependantKids(JDOBJ_MAP, "M0", true);
        if (!kids || kids->size() != 1)
            return;
        const CJDObjTree* node = (*kids)[0].get();
        for (; node; node = node->m_children.empty() ? nullptr : node->m_children[0].get()) {
            // A node without an object adds an empty name, which shows up as a mismatch in the
            // comparison instead of a crash on the thread.
            names.push_back(node->m_pObject ? node->m_pObject->name() : wxString());
            endsThere = node->m_children.empty();
        }
        // Asked on this thread on purpose, so that releasing the deep tree is also put to the test
        // on the small stack.
        dm->FindDependantKids(JDOBJ_MAP, "M1", false);  // frees the first answer
    };
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 262,144 bytes over 5,000 levels leave about 52 bytes for each, too little for a call frame
    // per level. On a default stack, recursion might pass unnoticed.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    // pthread_create takes a plain function pointer, which a lambda without captures converts to;
    // work itself travels through the void pointer. It lives on this stack, so the join below must
    // come before the test returns.
    ASSERT_EQ(pthread_create(&thread, &attr, [](void* w) -> void* {
        (*static_cast<decltype(work)*>(w))();
        return nullptr;
    }, &work), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    // Must stop the test on a mismatch, because the loop below indexes names up to kMaps - 1.
    ASSERT_EQ(names.size(), static_cast<size_t>(kMaps));
    for (int i = 0; i < kMaps; ++i)
        ASSERT_EQ(names[static_cast<size_t>(i)], wxString::Format("M%d", i));
    EXPECT_TRUE(endsThere);
}
