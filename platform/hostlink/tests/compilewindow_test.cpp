// A compile leaves the windows live: while the helper JVM works, the UI thread paints.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>

#include "hostlink.h"
#include "hostlinktest.h"
#include "testsupport.h"

using vostrel::test::IsolatedHome;
using vostrel::test::TempDir;
using vostrel::test::WaitUntil;

TEST(CompileWindow, TheWindowIsPaintedWhileTheHelperCompiles) {
    IsolatedHome home;
    hostlinktest::MakeRepository("win", "ann", "pw");
    CDataManager* dm = CDataManager::InitInstance();
    ASSERT_EQ(dm->LogToServer("win", "ann", "pw"), 1) << dm->GetLastError();
    // Stands in for real map content: one rule is enough to give the helper something to compile.
    dm->SetMapContentReader([](const wxString&, bool, CJDMapContent& content) {
        content.m_rules = {{3, "Out.A", "int a = 1;\n", {}}};
        return true;
    });
    CJDMap* map = dm->NewJDMap("Live", "2.0.0");
    ASSERT_TRUE(map && map->SaveMap("text", false));

    TempDir dir;
    const wxString painted = dir.File("painted");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "compile");
    // The file is the trace a paint leaves, visible to the shell script as well. The wxPaintDC is
    // needed even though nothing is drawn, since creating it marks the window's damaged area as
    // handled.
    frame->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(frame);
        wxFFile(painted, "w");
    });
    frame->Show();
    WaitUntil([&] { return wxFileName::FileExists(painted); });
    // Removes the trace of the first paint, so that the file can come back only through a later
    // one, which Refresh() requests and the event loop delivers.
    ASSERT_TRUE(wxRemoveFile(painted));
    frame->Refresh();
    // The helper answers only once the window has been painted again.
    dm->SetMapCompilerCommand({"/bin/sh", "-c",
                               "echo 'READY 1'; read request; while [ ! -e \"$0\" ]; do sleep 0.01; "
                               "done; echo 'DIAG 0 answered'; echo 'END FAILED'",
                               painted});
    wxArrayString report;
    // sh takes the argument after the script as $0, here the path of the trace file. CompileMap
    // must therefore let paint events through while it waits, or the script keeps looping; END
    // FAILED then makes it return false.
    EXPECT_FALSE(map->CompileMap(report));
    EXPECT_EQ(wxJoin(report, '\n'), "Map 'Live': answered");
    frame->Destroy();
    CDataManager::ExitInstance();
}
