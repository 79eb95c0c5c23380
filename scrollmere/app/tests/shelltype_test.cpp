// The desktop registration of the log file type and the framework's print command.
#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/utils.h>

#include "shelltype.h"
#include "testsupport.h"

using namespace vostrel::test;

// Two layers of escaping meet in the Exec line. Inside the quotes a backslash goes before each
// quote, backtick, dollar sign and backslash, then every backslash is doubled again for the
// entry's string value. So $ gets two backslashes in front, and one backslash becomes four. A
// percent sign is doubled, as a single one would begin a field code.
TEST(LogFileType, EntryOpensLogsAndPrintsWithTheProgramQuoted) {
    struct Case { const char* program; const char* exec; };
    for (const Case& c : {Case{"/opt/vostrel/bin/scrollmere", "\"/opt/vostrel/bin/scrollmere\""},
                          Case{"/a b/scroll$x", "\"/a b/scroll\\\\$x\""},
                          Case{"/q\"u`o\\te", "\"/q\\\\\"u\\\\`o\\\\\\\\te\""},
                          Case{"/100%/scrollmere", "\"/100%%/scrollmere\""}}) {
        const wxString text = LogFileTypeEntryText(c.program);
        // The surrounding newlines make the match cover a whole line. Opening takes %F, a list of
        // files, while printing takes %f, a single file, which fits the one path IsPrintCommand
        // accepts.
        EXPECT_NE(text.find(wxString("\nExec=") + c.exec + " %F\n"), wxString::npos) << text;
        EXPECT_NE(text.find(wxString("\nExec=") + c.exec + " /p %f\n"), wxString::npos) << text;
        EXPECT_NE(text.find("\nMimeType=text/x-log;\n"), wxString::npos);
    }
    // A newline in the program's path would begin a second Exec line in the entry, so no text at
    // all is returned.
    EXPECT_EQ(LogFileTypeEntryText("/bin/evil\nExec=rm"), "");
    EXPECT_EQ(LogFileTypeEntryText(""), "");
}

TEST(LogFileType, RegistrationWritesOnlyWhatChanged) {
    IsolatedHome home;
    const wxString path = LogFileTypeEntryPath();
    EXPECT_EQ(path, home.Path() + "/data/applications/vostrel-scrollmere.desktop");
    ASSERT_TRUE(RegisterLogFileType("/usr/bin/scrollmere"));
    EXPECT_EQ(wxString::FromUTF8(ReadFile(path)), LogFileTypeEntryText("/usr/bin/scrollmere"));
    // Unchanged text: the file is left alone (same inode, no temporary file left). Its time is
    // set back a day, so that any write would show.
    const wxDateTime before = wxDateTime::Now().Subtract(wxDateSpan::Day()).ResetTime();
    // ResetTime has cut the time to midnight, so it holds whole seconds and the comparison below
    // cannot fail on lost fractions.
    ASSERT_TRUE(wxFileName(path).SetTimes(nullptr, &before, nullptr));
    ASSERT_TRUE(RegisterLogFileType("/usr/bin/scrollmere"));
    EXPECT_EQ(wxFileName(path).GetModificationTime(), before);
    ASSERT_TRUE(RegisterLogFileType("/opt/scrollmere"));
    EXPECT_EQ(wxString::FromUTF8(ReadFile(path)), LogFileTypeEntryText("/opt/scrollmere"));
    EXPECT_FALSE(wxFileName::FileExists(path + ".tmp"));
    wxString error;
    // A path that yields no entry text makes the registration fail and fill in the error.
    EXPECT_FALSE(RegisterLogFileType("/bad\npath", &error));
    EXPECT_FALSE(error.empty());
}

// Exactly two arguments make a print command: the switch, with a slash or a dash and in either
// case, and one file. A missing file, a second file or /pt is refused.
TEST(LogFileType, PrintCommand) {
    struct Case { std::vector<wxString> args; bool print; const char* path; };
    for (const Case& c : {Case{{"/p", "a.log"}, true, "a.log"}, Case{{"-P", "/x/b.log"}, true, "/x/b.log"},
                          Case{{"a.log"}, false, ""}, Case{{"/p"}, false, ""},
                          Case{{"/pt", "a.log"}, false, ""}, Case{{"/p", "a.log", "b.log"}, false, ""}}) {
        wxString path;
        EXPECT_EQ(IsPrintCommand(c.args, &path), c.print) << c.args.size();
        // The path is checked only for accepted commands; what a refusal leaves in it is not laid
        // down here.
        if (c.print) {
            EXPECT_EQ(path, c.path);
        }
    }
}
