// Main of the GUI tests: starts a virtual display of the process's own and the wxWidgets GUI on
// it once, so that a test can show a real frame or dialog, drive it through the display's input
// and close it. Listing the tests needs no display.
#include <cstdio>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include "guitestsupport.h"
#include "privatedisplay.h"

namespace {
// Set when a toolkit assertion fails while no test runs (as the toolkit ends): the run fails.
bool g_assertOutsideTests = false;

class CTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
    // A toolkit assertion fails the running test with its text, and never shows a dialog.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override {
        if (!testing::UnitTest::GetInstance()->current_test_info()) {
            std::fprintf(stderr, "%s:%d: wx assertion in %s: %s %s\n",
                         wxString(file).utf8_string().c_str(), line,
                         wxString(func).utf8_string().c_str(),
                         wxString(cond).utf8_string().c_str(), wxString(msg).utf8_string().c_str());
            g_assertOutsideTests = true;
            return;
        }
        ADD_FAILURE_AT(wxString(file).utf8_string().c_str(), line)
            << "wx assertion in " << wxString(func) << ": " << wxString(cond) << " "
            << wxString(msg);
    }
};

// A test that waited for a modal dialog which never opened fails, and leaves nothing waiting.
class CModalActionsLeft : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { vostrel::test::ExpectNoModalActionLeft(); }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(CTestApp);

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    vostrel::test::CPrivateDisplay display;
    if (!display.Ready()) {
        std::fprintf(stderr, "No display for the window tests: %s\n", display.Error().c_str());
        return 2;
    }
    if (!wxEntryStart(argc, argv))
        return 2;
    if (!wxTheApp->CallOnInit())
        return 2;
    // The toolkit's own trace lines, shown only for a trace mask that no test sets, are not even
    // made: making those of a drag and drop on GTK leaks the names of the dragged formats.
    if (wxLog::GetTraceMasks().empty())
        wxLog::SetComponentLevel("wx", wxLOG_Debug);
    testing::UnitTest::GetInstance()->listeners().Append(new CModalActionsLeft);
    int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc != 0 || g_assertOutsideTests ? 1 : 0;
}
