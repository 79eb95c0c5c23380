// A delivered program meets a toolkit assertion: it says so on standard error, with the place
// and the text, and goes on.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/debug.h>

#include <testsupport.h>

#include "programstart.h"

TEST(ProgramAssertions, AreWrittenToStandardErrorAndTheProgramGoesOn) {
    vostrel::test::TempDir dir;
    const wxString log = dir.File("stderr.txt");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = open(log.fn_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);

    const wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    ReportAssertionsOnStandardError();
    const int line = __LINE__ + 1;
    wxFAIL_MSG("can't check this item");
    wxSetAssertHandler(previous);

    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    const std::string written = vostrel::test::ReadFile(log);
    EXPECT_NE(written.find("programstart_test.cpp:" + std::to_string(line) + ":"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("can't check this item"), std::string::npos) << written;
}
