#pragma once
// The cases a program's save is tried with when the file chooser is answered with a name that
// the program completes with its extension: the chooser confirmed only the name as typed, so the
// program asks before it replaces a file under the completed name (ConfirmCompletedSavePath). For
// window tests whose questions a scripted message service answers; each test runs its own save
// command, as a user reaches it, between Prepare and Check.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/string.h>

#include <messageservice.h>
#include <testsupport.h>

namespace vostrel::test {

// One save into a folder where "keep.<ext>" holds a file of the user's.
struct SCompletedSave {
    const char* name;  // the name the chooser answers, without the extension
    bool whole;        // whether the extension is typed too
    int answer;        // the answer to the program's question; 0 when it may ask none
    bool replaced;     // whether keep.<ext> holds what the save writes afterwards

    // A name typed without the extension, answered No and Yes; typed whole, which the chooser
    // asked about; and one that no file has.
    static const std::vector<SCompletedSave>& Cases() {
        static const std::vector<SCompletedSave> cases = {
            {"keep", false, wxNO, false},
            {"keep", false, wxYES, true},
            {"keep", true, 0, true},
            {"fresh", false, 0, false},
        };
        return cases;
    }
    // What keep.<ext> holds before each save.
    static constexpr const char* kUsersFile = "the user's own file\n";

    wxString Typed(const wxString& ext) const { return name + (whole ? "." + ext : wxString()); }
    wxString Describe(const wxString& ext) const {
        return Typed(ext) + (answer == wxNO ? ", No" : answer == wxYES ? ", Yes" : ", not asked");
    }

    // Puts the user's file in place, takes away the new one, and scripts the chooser's answer
    // and the question's.
    void Prepare(CScriptedMessageService& messages, const TempDir& dir,
                 const wxString& ext) const {
        dir.Write("keep." + ext, kUsersFile);
        if (wxFileExists(dir.File("fresh." + ext)))
            wxRemoveFile(dir.File("fresh." + ext));
        messages.shown.clear();
        messages.answers.clear();
        if (answer)
            messages.answers = {answer};
        messages.files = {{dir.File(Typed(ext))}};
    }

    // The program asked the chooser's question under `caption`, No its default, exactly when it
    // had to; keep.<ext> is the user's file byte for byte, or holds what the save writes (text
    // that contains `savedMark`); fresh.<ext> was written only when it was the name.
    void Check(const CScriptedMessageService& messages, const TempDir& dir, const wxString& ext,
               const wxString& caption, const std::string& savedMark) const {
        if (answer) {
            EXPECT_EQ(messages.shown.size(), 1u);
            if (!messages.shown.empty()) {
                EXPECT_EQ(messages.shown[0].text,
                          "A file named \"keep." + ext + "\" already exists.  Do you want to "
                          "replace it?\n\nThe file already exists in \"" + dir.Path() +
                          "\".  Replacing it will overwrite its contents.");
                EXPECT_EQ(messages.shown[0].caption, caption);
                EXPECT_EQ(messages.shown[0].style & (wxYES_NO | wxNO_DEFAULT),
                          wxYES_NO | wxNO_DEFAULT);
            }
        } else {
            EXPECT_TRUE(messages.shown.empty()) << messages.shown[0].text;
        }
        const std::string keep = ReadFile(dir.File("keep." + ext));
        if (replaced) {
            EXPECT_NE(keep.find(savedMark), std::string::npos) << keep;
        } else {
            EXPECT_EQ(keep, kUsersFile);
        }
        EXPECT_EQ(wxFileExists(dir.File("fresh." + ext)), name == std::string("fresh"));
    }
};

}  // namespace vostrel::test
