// Opening an old map from the server on a real main window: the question, the status window
// while the converter runs, and the converted map.
#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include <duzodido.h>
#include <hostlink.h>
#include <repository.h>
#include <testsupport.h>

#include "hostlinktest.h"
#include "fakeshell.h"
#include "hbxserver.h"
#include "mapdocument.h"
#include "maptestmodel.h"

using namespace vostrel::test;

namespace {

// The label of a shown dialog's static text that holds `text`; "" when no dialog shows it.
wxString FindShownText(const wxString& prefix) {
    for (wxWindow* top : wxTopLevelWindows) {
        if (!top->IsShown())
            continue;
        for (wxWindow* child : top->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                if (text->GetLabel().StartsWith(prefix))
                    return text->GetLabel();
    }
    return wxString();
}

}  // namespace

TEST(MapConversionWindow, StatusWindowShowsWhileTheConverterRuns) {
    IsolatedHome home;
    hostlinktest::MakeRepository("srv", "alice", "s3cret");
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Korvath");
    frame->Show();
    CFakeShell shell;
    shell.m_mainWindow = frame;
    shell.m_strServerName = "srv";
    shell.m_strUserName = "alice";
    shell.m_strPassword = "s3cret";
    {
        CZMHBXServer session;
        shell.m_server = &session;
        ASSERT_TRUE(session.Connect("srv", "alice", "s3cret"));
        CTestModel legacy = MakeRichModel("Legacy");
        CZMMapDocument store(&session);
        store.CreateNew("Legacy");
        store.SetModel(legacy.props, legacy.objs, legacy.rules, legacy.message, true);
        ASSERT_TRUE(store.SaveToServer(true));
        session.Disconnect();
        ASSERT_TRUE(hostlinktest::RawSql(CRepository::PathFor("srv"),
                                         "UPDATE maps SET format='1.2' WHERE name='Legacy'"));
        ASSERT_TRUE(session.Connect("srv", "alice", "s3cret"));

        CZMMapDocument::SetConverterPath(wxString(VOSTREL_TEST_DATA) + "/fake-quillfen");
        ScopedEnv mapEnv("FAKE_QUILLFEN_MAP", wxString(VOSTREL_TEST_DATA) + "/order-to-invoice.zmm");
        // The converter waits on a pipe until the windows have been looked at: once it reads the
        // pipe it runs, so the window that says so is up, and the look happens on the UI thread.
        TempDir dir;
        ScopedEnv wait("FAKE_QUILLFEN_WAIT", dir.Pipe("go"));
        wxString seen;
        std::thread converterRuns([&] {
            const int go = open(dir.File("go").fn_str(), O_WRONLY);
            wxTheApp->CallAfter([&seen, go] {
                seen = FindShownText("Converting map");
                close(go);
            });
        });

        CScopedScriptedMessages messages;
        messages->answers.push_back(wxYES);
        CZMMapDocument doc(&session);
        const bool opened = doc.OpenFromServer("Legacy", false, true, true);
        converterRuns.join();
        ASSERT_TRUE(opened) << doc.GetLastError();
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_TRUE(messages->shown[0].text.StartsWith("'Legacy' is an old map."));
        EXPECT_EQ(seen, "Converting map 'Legacy' ...");
        PumpEvents();
        EXPECT_EQ(FindShownText("Converting map"), "");
        EXPECT_EQ(doc.GetDOM().GetDocumentName(), "OrderToInvoice");
        session.Disconnect();
    }
    CDataManager::ExitInstance();
    frame->Destroy();
    PumpEvents();
}
