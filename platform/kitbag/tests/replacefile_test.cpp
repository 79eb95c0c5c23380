// Replacing a file through a temporary file beside it: the contents, the mode the file keeps or
// gets, and a failed write that leaves the file as it was.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/dir.h>

#include "replacefile.h"
#include "testsupport.h"

using namespace vostrel::test;

namespace {
// The two ways of handing the contents over: whole, and in pieces.
struct SForm {
    const char* what;
    bool (*replace)(const wxString& path, const std::string& bytes, wxString& reason);
};
const SForm kForms[] = {
    {"whole", [](const wxString& path, const std::string& bytes, wxString& reason) {
         return ReplaceFileContents(path, bytes, reason);
     }},
    {"in pieces", [](const wxString& path, const std::string& bytes, wxString& reason) {
         return ReplaceFileContents(
             path,
             [&bytes](const FileWriter& write) {
                 for (std::size_t at = 0; at < bytes.size(); at += 3)
                     if (!write(std::string_view(bytes).substr(at, 3)))
                         return false;
                 return true;
             },
             reason);
     }},
};

// The files in a folder, as names.
std::vector<wxString> FilesIn(const TempDir& dir) {
    wxArrayString found;
    wxDir::GetAllFiles(dir.Path(), &found, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
    std::vector<wxString> names;
    for (const wxString& f : found)
        names.push_back(f.AfterLast('/'));
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

// A new file gets the mode that the umask gives a new file; a replaced one keeps its own mode,
// whatever the umask.
TEST(ReplaceFile, NewFilesFollowTheUmaskAndReplacedOnesKeepTheirMode) {
    struct Case { const char* what; unsigned umask; unsigned existing; unsigned mode; };
    const Case cases[] = {
        {"a new file, umask 022", 022, 0, 0644},
        {"a new file, umask 077", 077, 0, 0600},
        {"a file of mode 0644, umask 077", 077, 0644, 0644},
        {"a file of mode 0640, umask 022", 022, 0640, 0640},
    };
    for (const SForm& form : kForms)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(form.what) + ": " + c.what);
            TempDir dir;
            const wxString path = dir.File("saved.txt");
            if (c.existing) {
                dir.Write("saved.txt", "old contents");
                ASSERT_EQ(chmod(path.utf8_string().c_str(), c.existing), 0);
            }
            ScopedUmask mask(c.umask);
            wxString reason;
            ASSERT_TRUE(form.replace(path, "new contents\n", reason)) << reason;
            EXPECT_EQ(ReadFile(path), "new contents\n");
            EXPECT_EQ(FileMode(path), c.mode) << std::oct << FileMode(path);
            EXPECT_EQ(FilesIn(dir), std::vector<wxString>{"saved.txt"});
        }
}

// A write that fails on the way (the disk full) leaves the file as it was, with its mode, and no
// temporary file beside it; the reason is the system's.
TEST(ReplaceFile, AFailedWriteLeavesTheFileAsItWas) {
    for (const SForm& form : kForms) {
        SCOPED_TRACE(form.what);
        TempDir dir;
        const wxString path = dir.Write("saved.txt", "old contents");
        ASSERT_EQ(chmod(path.utf8_string().c_str(), 0640), 0);
        wxString reason;
        {
            ScopedFileSizeLimit full(8);
            EXPECT_FALSE(form.replace(path, "contents longer than the disk takes", reason));
        }
        EXPECT_EQ(reason, "File too large");
        EXPECT_EQ(ReadFile(path), "old contents");
        EXPECT_EQ(FileMode(path), 0640u);
        EXPECT_EQ(FilesIn(dir), std::vector<wxString>{"saved.txt"});
    }
}
