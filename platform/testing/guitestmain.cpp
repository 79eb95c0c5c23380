// Main of the GUI tests: starts the wxWidgets GUI once so that a test can show a real frame or
// dialog, drive it through its events and close it. Listing the tests needs no display.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include "guitestsupport.h"

namespace {
class CTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
    // A test's failure must not be hidden by a dialog asking about an assertion.
    void OnAssertFailure(const wxChar* file, int line, const wxChar* func, const wxChar* cond,
                         const wxChar* msg) override {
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
    if (!wxEntryStart(argc, argv))
        return 2;
    if (!wxTheApp->CallOnInit())
        return 2;
    testing::UnitTest::GetInstance()->listeners().Append(new CModalActionsLeft);
    int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
