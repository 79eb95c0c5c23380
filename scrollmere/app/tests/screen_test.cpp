// What a user sees of Scrollmere's grid after each way its rows change: the colours its window
// holds on the display, as last painted. The test has a display of its own, so nothing covers it.
#include <functional>

#include <gtest/gtest.h>

#include "apptest.h"
#include "configlook.h"
#include "guitestsupport.h"
#include "scrollmereappids.h"

using namespace vostrel::test;

namespace {

// Points inside the first cells of the rows a program that opened tagged.log shows.
std::vector<wxPoint> RowPoints(CApp& app) {
    std::vector<wxPoint> points;
    for (int row = 1; row <= 5; ++row)
        for (const char* header : {"Type", "SubSystem"})
            points.push_back(app.Inside(row, app.Col(header)));
    return points;
}

// True when the screen shows at every point what the grid draws for the document now.
bool ScreenShowsTheDocument(CApp& app, const std::vector<wxPoint>& points) {
    for (const wxPoint& pt : points)
        if (app.Shown(pt) != app.Drawn(pt))
            return false;
    return true;
}

// Opens a file as File > Open does.
void OpenThroughTheDialog(CApp& app, const wxString& path) {
    app.msgs->files.push_back({path});
    app.Command(wxID_OPEN);
}

}  // namespace

TEST(ScrollmereScreen, TheGridShowsWhatIsOpenAfterEveryOpenAddReplaceAndRefresh) {
    // Each case starts from a program that opened a copy of tagged.log (five rows, an error first).
    using Act = std::function<void(CApp&, const TempDir&, const wxString& opened)>;
    struct Case { const char* what; int openAction; Act act; int rows; const char* firstType; };
    const Case cases[] = {
        {"Refresh after the file was deleted", CConfig::OPEN_ASK,
         [](CApp& app, const TempDir&, const wxString& opened) {
             wxRemoveFile(opened);
             app.Command(ID_LOG_REFRESH);
         }, 0, ""},
        {"Refresh after the file was emptied", CConfig::OPEN_ASK,
         [](CApp& app, const TempDir& dir, const wxString&) {
             dir.Write("opened.log", "");
             app.Command(ID_LOG_REFRESH);
         }, 0, ""},
        {"Replace by a folder named like a log", CConfig::OPEN_REPLACE,
         [](CApp& app, const TempDir& dir, const wxString&) {
             wxMkdir(dir.File("folder.log"));
             OpenThroughTheDialog(app, dir.File("folder.log"));
         }, 0, ""},
        {"Add a folder named like a log", CConfig::OPEN_ADD,
         [](CApp& app, const TempDir& dir, const wxString&) {
             wxMkdir(dir.File("folder.log"));
             OpenThroughTheDialog(app, dir.File("folder.log"));
         }, 5, "Error"},
        {"Replace by another log", CConfig::OPEN_REPLACE,
         [](CApp& app, const TempDir&, const wxString&) {
             OpenThroughTheDialog(app, Data("format1.log"));
         }, 3, "Warning"},
        {"Add another log", CConfig::OPEN_ADD,
         [](CApp& app, const TempDir&, const wxString&) {
             OpenThroughTheDialog(app, Data("format2.log"));
         }, 8, "Error"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const wxString opened = dir.Write("opened.log", ReadFile(Data("tagged.log")));
        CApp app({opened});
        app.shell.GetFrame()->Raise();
        const std::vector<wxPoint> points = RowPoints(app);
        SCOPED_TRACE(c.what);
        WaitUntil([&] { return ScreenShowsTheDocument(app, points); });  // the rows have shown
        ASSERT_EQ(app.Shown(points[0]), GetBkColor(app.shell.GetConfig(), KIND_ERROR)) << c.what;
        app.shell.GetConfig().SetOpenAction(c.openAction);

        c.act(app, dir, opened);
        EXPECT_EQ(app.Doc().GetRecordCount(), c.rows) << c.what;
        EXPECT_EQ(app.Grid().GetRowCount(), c.rows) << c.what;
        EXPECT_EQ(app.Cell(1, "Type"), c.firstType) << c.what;
        // Ends once the screen shows exactly the document's rows, not the ones it no longer holds.
        WaitUntil([&] { return ScreenShowsTheDocument(app, points); });
    }
}
