// Server notices reach registered windows: for this process's changes, for another process's
// changes to the same repository, and when the repository goes away.
#include <unistd.h>

#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "hostlink.h"
#include "hostlinktest.h"
#include "repository.h"
#include "testsupport.h"

using hostlinktest::MakeRepository;
using hostlinktest::RawSql;
using hostlinktest::RunProgram;
using vostrel::test::IsolatedHome;
using vostrel::test::PumpEvents;
using vostrel::test::WaitUntil;

namespace {

// Used both for the repository user in SetUp and, through the environment, for the peer process,
// so the two sides must agree on it.
const char* const kNoticesPassword = "n0tice-me";

// One received event, copied out field by field so it outlives the event. The object pointer is
// not owned; for a deleted object, compare it only and do not dereference it.
struct Notice {
    int message, type;
    wxString name;
    int state;
    CJDObj* object;
};

// A frame that records every notice it receives.
class CNoticeFrame : public wxFrame {
public:
    // One handler is bound to all six notice types, so received keeps a single arrival order
    // across them. The tests index into that order.
    CNoticeFrame() : wxFrame(nullptr, wxID_ANY, "notices") {
        auto record = [this](CJDNoticeEvent& e) {
            received.push_back({e.GetMessage(), e.GetObjectType(), e.GetObjectName(),
                                e.GetObjectState(), e.GetObject()});
        };
        for (const auto* type : {&wxEVT_JD_OBJECT_CREATED, &wxEVT_JD_OBJECT_DELETED,
                                 &wxEVT_JD_OBJECTS_RELOADED, &wxEVT_JD_OBJECT_CHANGED,
                                 &wxEVT_JD_SERVER_DOWN, &wxEVT_JD_OBJECT_STATE_CHANGED})
            Bind(*type, record);
    }
    // Grows for the life of the frame and is never cleared, so indexes and counts in the tests are
    // running totals.
    std::vector<Notice> received;
};

// Each test gets its own home directory, a repository "beta" and a logged-on manager, with one
// frame listening to everything.
class NoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        MakeRepository("beta", "bob", kNoticesPassword);
        ASSERT_EQ(dm->LogToServer("beta", "bob", kNoticesPassword), 1) << dm->GetLastError();
        frame = new CNoticeFrame();
        // A null object registers the frame for notices about every object rather than a
        // particular one.
        dm->UniteObject(nullptr, frame);
    }
    void TearDown() override {
        // The manager goes first, while the frame it has registered still exists. Destroy() on a
        // top-level window only schedules the deletion, so the events pumped afterwards carry it
        // out.
        CDataManager::ExitInstance();
        frame->Destroy();
        PumpEvents();
    }
    // Runs the peer program as a second process on the same repository.
    void Peer(const std::vector<std::string>& args) {
        // Repository and user always lead the arguments; the caller adds the command and its
        // operands. RunProgram returns an exit code, so the peer has finished its change by the
        // time this helper returns.
        std::vector<std::string> all{"beta", "bob"};
        all.insert(all.end(), args.begin(), args.end());
        auto r = RunProgram("hostlink_peer", all, "", {std::string("VOSTREL_PASSWORD=") + kNoticesPassword});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    // Lets the event loop run (with the manager's timer) until `count` notices arrived.
    void WaitFor(size_t count) {
        // The count is the total since SetUp, not the number of new notices: a test that has seen
        // 2 and expects 2 more waits for 4.
        WaitUntil([&] { return frame->received.size() >= count; });
    }

    // Members are initialized in this order, so the isolated home is in place before the manager
    // instance is created, and it is destroyed after the others.
    IsolatedHome home;
    CDataManager* dm = CDataManager::InitInstance();
    CNoticeFrame* frame = nullptr;
};

}  // namespace

TEST_F(NoticeTest, OwnChangesReachTheWindowsRegisteredForThem) {
    auto* mapWatcher = new CNoticeFrame();
    CJDMap* map = dm->NewJDMap("m", "2.0.0");
    ASSERT_TRUE(map->SaveMap("<map/>", false));
    dm->UniteObject(map, mapWatcher);
    dm->UniteObject(map, frame);  // also registered for all: told once
    EXPECT_TRUE(frame->received.empty()) << "notices are queued, not sent from inside a call";
    ASSERT_TRUE(map->SaveMap("<map>2</map>", false));
    ASSERT_TRUE(dm->NewJDMap("other", "2.0.0")->SaveMap("<map/>", false));
    ASSERT_EQ(map->Start(), 1);
    ASSERT_EQ(map->Stop(), 1);
    ASSERT_EQ(dm->DeleteMap("other", "2.0.0", 1), 1);
    // Delivers everything queued so far in one go: six notices, in the order the calls were made.
    PumpEvents();

    std::vector<std::pair<int, wxString>> all;
    for (const Notice& n : frame->received)
        all.emplace_back(n.message, n.name);
    // The first save of a map counts as a creation and a later one as a change. Four of the six
    // concern "m", for which frame is registered twice, yet each is listed once.
    std::vector<std::pair<int, wxString>> expected{
        {WM_JD_OBJECT_CREATED, "m"},         {WM_JD_OBJECT_CHANGED, "m"},
        {WM_JD_OBJECT_CREATED, "other"},     {WM_JD_OBJECT_STATE_CHANGED, "m"},
        {WM_JD_OBJECT_STATE_CHANGED, "m"},   {WM_JD_OBJECT_DELETED, "other"}};
    EXPECT_EQ(all, expected);
    EXPECT_EQ(frame->received[0].type, JDOBJ_MAP);
    EXPECT_NE(frame->received.back().object, nullptr) << "a deleted map is still handed over";

    // The creating save came before this window was registered, and "other" is not its map. That
    // leaves the second save, the start and the stop.
    ASSERT_EQ(mapWatcher->received.size(), 3u);
    EXPECT_EQ(mapWatcher->received[0].message, WM_JD_OBJECT_CHANGED);
    EXPECT_EQ(mapWatcher->received[2].message, WM_JD_OBJECT_STATE_CHANGED);
    EXPECT_EQ(mapWatcher->received[2].state, JDSTATE_STOPPED);
    EXPECT_EQ(mapWatcher->received[2].object, map);

    // A withdrawn or destroyed window hears nothing more.
    dm->DisbandObject(map, mapWatcher);
    ASSERT_TRUE(map->SaveMap("<map>3</map>", false));
    PumpEvents();
    EXPECT_EQ(mapWatcher->received.size(), 3u);
    dm->UniteObject(map, mapWatcher);
    // Destroyed while still registered, with no DisbandObject call. The save that follows must get
    // through without touching the deleted window.
    mapWatcher->Destroy();
    PumpEvents();
    ASSERT_TRUE(map->SaveMap("<map>4</map>", false));
    PumpEvents();
}

TEST_F(NoticeTest, AnotherProcessSavesAMapAndThisOneIsTold) {
    dm->SetNoticeInterval(30);
    Peer({"save-map", "shared", "<map>from the peer</map>", "0"});
    WaitFor(1);  // through the timer
    EXPECT_EQ(frame->received[0].message, WM_JD_OBJECT_CREATED);
    EXPECT_EQ(frame->received[0].type, JDOBJ_MAP);
    EXPECT_EQ(frame->received[0].name, "shared");
    // This process never created "shared", so the lookup has to find what the peer stored.
    CJDMap* map = dm->GetJDMap("shared", "2.0.0");
    ASSERT_NE(map, nullptr);
    wxString text;
    ASSERT_TRUE(map->LoadMap(text, false));
    EXPECT_EQ(text, "<map>from the peer</map>");

    // The last argument goes with the flag of LoadMap: the map saved with "1" is read back with
    // true, the earlier one with "0" was read with false.
    Peer({"save-map", "shared", "cGFja2Vk", "1"});
    WaitFor(2);
    EXPECT_EQ(frame->received[1].message, WM_JD_OBJECT_CHANGED);
    ASSERT_TRUE(map->LoadMap(text, true));
    EXPECT_EQ(text, "cGFja2Vk");

    // The object handed over with a state notice already reports the new state.
    Peer({"start-map", "shared"});
    Peer({"stop-map", "shared"});
    WaitFor(4);
    EXPECT_EQ(frame->received[3].message, WM_JD_OBJECT_STATE_CHANGED);
    EXPECT_EQ(frame->received[3].state, JDSTATE_STOPPED);
    ASSERT_EQ(frame->received[3].object, map);
    EXPECT_EQ(map->GetObjectState(), JDSTATE_STOPPED);

    // This process's own changes are not told twice when the other process writes again.
    ASSERT_TRUE(dm->NewJDMap("mine", "2.0.0")->SaveMap("<map/>", false));
    // The total reaches six: four from before, one for saving "mine" here, one for this deletion.
    Peer({"delete-map", "shared"});
    WaitFor(6);
    ASSERT_TRUE(dm->CheckForChanges());  // a notice told twice would come now
    PumpEvents();
    EXPECT_EQ(frame->received.size(), 6u);
    EXPECT_EQ(frame->received[4].name, "mine");
    EXPECT_EQ(frame->received[5].message, WM_JD_OBJECT_DELETED);
    // With the map deleted by the peer, its name counts as free again here.
    EXPECT_EQ(dm->IsUnique(JDOBJ_MAP, "shared"), 1);
}

TEST_F(NoticeTest, DefinitionsImportedElsewhereRefreshTheNameList) {
    // This first call also fills the cached list while it is still empty. Without it, the final
    // check could not tell a refreshed list from one read for the first time.
    ASSERT_EQ(dm->RefreshBONames(0)->size(), 0u);
    std::string file = (home.Path() + "/defs.txt").utf8_string();
    FILE* f = fopen(file.c_str(), "w");
    fputs("businessobject Party\n attribute Name String\nend\n", f);
    // Closing flushes the text to disk, which must happen before the other program reads the file.
    fclose(f);
    auto r = RunProgram("vostrel-repo", {"import", "beta", file});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(dm->CheckForChanges());
    PumpEvents();
    ASSERT_EQ(frame->received.size(), 1u);
    EXPECT_EQ(frame->received[0].message, WM_JD_OBJECT_CREATED);
    EXPECT_EQ(frame->received[0].type, JDOBJ_BUSOBJ);
    EXPECT_EQ(frame->received[0].name, "Party");
    EXPECT_EQ(dm->RefreshBONames(0)->size(), 1u) << "the cached list was dropped";
}

TEST_F(NoticeTest, LostChangesAskForAReload) {
    // Another writer's changes of which the oldest were already pruned from the log.
    ASSERT_TRUE(RawSql(CRepository::PathFor("beta"),
                       "INSERT INTO changes(writer, message, type, name, state) VALUES"
                       "('x', 1124, 21, 'a', 0), ('x', 1124, 21, 'b', 0);"
                       "DELETE FROM changes WHERE name = 'a';"));
    // The row for "a" is gone before the manager has looked, leaving a gap ahead of "b". The
    // reload notice must come first, and the surviving change is still reported after it.
    ASSERT_TRUE(dm->CheckForChanges());
    PumpEvents();
    ASSERT_EQ(frame->received.size(), 2u);
    EXPECT_EQ(frame->received[0].message, WM_JD_OBJECTS_RELOADED);
    EXPECT_EQ(frame->received[1].name, "b");
}

TEST_F(NoticeTest, VanishedRepositoryReportsTheServerDownOnce) {
    // Shows that checking works while the file is there, so the failures below come from its
    // removal.
    ASSERT_TRUE(dm->CheckForChanges());
    // Unlinking removes only the name; a handle already open on the file would keep working, so
    // the loss has to be noticed by other means than a failing read.
    ASSERT_EQ(unlink(CRepository::PathFor("beta").utf8_string().c_str()), 0);
    EXPECT_FALSE(dm->CheckForChanges());
    // The second failed check must not queue another notice, which is why exactly one is expected.
    EXPECT_FALSE(dm->CheckForChanges());
    PumpEvents();
    ASSERT_EQ(frame->received.size(), 1u);
    EXPECT_EQ(frame->received[0].message, WM_JD_SERVER_DOWN);
    EXPECT_EQ(frame->received[0].type, JDOBJ_SERVER);
    EXPECT_EQ(frame->received[0].name, "beta");
    // Once the server is down, calls that need the repository return null, even before Disconnect.
    EXPECT_EQ(dm->GetAllNativeMapNames(), nullptr);
    EXPECT_EQ(dm->NewJDMap("m", "2.0.0"), nullptr);
    dm->Disconnect();
    EXPECT_FALSE(dm->IsLoggedOn());
}
