// The question before a save replaces a file under a name the program completed: asked only when
// the program added to the chosen name and something of the completed name exists, and naming
// the file's folder whole also for a name given without one.
#include "messageservice.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

using vostrel::test::TempDir;

namespace {
// Makes `path` the working folder for the life of the object.
struct SWorkingFolder {
    explicit SWorkingFolder(const wxString& path) : before(wxGetCwd()) {
        EXPECT_TRUE(wxSetWorkingDirectory(path));
    }
    ~SWorkingFolder() { wxSetWorkingDirectory(before); }
    wxString before;
};
}  // namespace

TEST(ConfirmCompletedSavePath, AsksOnlyAboutAnExistingFileUnderAnAddedName) {
    TempDir dir;
    dir.Write("keep.bo", "kept");
    ASSERT_TRUE(wxFileName::Mkdir(dir.File("folder.bo")));
    const SWorkingFolder inDir(dir.Path());
    struct Case {
        wxString chosen, completed;
        int answer;      // the answer to the question; 0 when none may be asked
        bool goesOn;     // what the helper returns
        wxString shown;  // the file and folder the question names
    };
    const Case cases[] = {
        {dir.File("keep"), dir.File("keep.bo"), wxNO, false, "keep.bo\" already exists"},
        {dir.File("keep"), dir.File("keep.bo"), wxYES, true, "keep.bo\" already exists"},
        {dir.File("keep.bo"), dir.File("keep.bo"), 0, true, ""},
        {dir.File("fresh"), dir.File("fresh.bo"), 0, true, ""},
        {dir.File("folder"), dir.File("folder.bo"), wxNO, false, "folder.bo\" already exists"},
        // A name given without its folder lies in the working folder, which the question names.
        {"keep", "keep.bo", wxNO, false, "exists in \"" + wxGetCwd() + "\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen + " -> " + c.completed);
        CScopedScriptedMessages messages;
        if (c.answer)
            messages->answers = {c.answer};
        EXPECT_EQ(ConfirmCompletedSavePath(c.chosen, c.completed, "Caption"), c.goesOn);
        if (!c.answer) {
            EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
            continue;
        }
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_TRUE(messages->shown[0].text.Contains(c.shown)) << messages->shown[0].text;
        EXPECT_EQ(messages->shown[0].caption, "Caption");
        EXPECT_EQ(messages->shown[0].style & (wxYES_NO | wxNO_DEFAULT), wxYES_NO | wxNO_DEFAULT);
    }
    EXPECT_EQ(vostrel::test::ReadFile(dir.File("keep.bo")), "kept");
}
