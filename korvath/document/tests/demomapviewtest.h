#pragma once
// The bed of a map view's window test: the fake shell with the demo repository's session, a frame
// as the main window holding the view's window, a recording view beside the view under test (it
// hears the hints the view sends), scripted message boxes, and the demo map SalesOrderToInvoice
// opened from the server. The view is created with Create(frame, document), which answers its
// grid window.

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <datamanager.h>
#include <messageservice.h>
#include <testsupport.h>

#include "demorepository.h"
#include "fakeshell.h"
#include "hbxserver.h"

template <class View>
class CDemoMapViewTest : public ::testing::Test {
protected:
    using Lines = std::vector<wxString>;

    void SetUp() override {
        m_shell.m_server = &m_session;
        m_shell.m_prefs.m_bOpenMapValidation = false;
        wxString password;
        ASSERT_TRUE(ConnectToDemoRepository(m_session, password));
        m_frame = new wxFrame(nullptr, wxID_ANY, "Korvath", wxDefaultPosition, FrameSize());
        m_shell.m_mainWindow = m_frame;
        m_others = m_doc.AddView();
        m_view = m_doc.template AddViewOf<View>();
        m_grid = m_view->Create(m_frame, &m_doc.doc());
        m_frame->Show();
        // Laid out at the frame's size.
        vostrel::test::WaitUntil([&] {
            return m_grid->GetGridWindow()->GetClientSize().x > FrameSize().x / 2;
        });
        OpenDemoMap();
    }
    // The size of the frame that holds the view.
    virtual wxSize FrameSize() const { return wxSize(900, 600); }
    void TearDown() override {
        m_frame->Destroy();
        vostrel::test::PumpEvents();
        m_session.Disconnect();
        CDataManager::ExitInstance();
    }

    void OpenDemoMap() {
        m_doc->CloseMap(false);
        ASSERT_TRUE(m_doc->OpenMapFromServer("SalesOrderToInvoice"));
        m_doc->Modify(false);
        Hints();
        m_messages->shown.clear();
    }
    // The hints the other view heard since the last call, as "hint action key".
    Lines Hints() {
        Lines out = m_others->m_updates;
        m_others->m_updates.clear();
        return out;
    }
    // The texts of the message boxes shown since the last call.
    Lines Texts() {
        Lines out;
        for (const auto& shown : m_messages->shown)
            out.push_back(shown.text);
        m_messages->shown.clear();
        return out;
    }

    vostrel::test::IsolatedHome m_home;
    CFakeShell m_shell;
    CZMHBXServer m_session;
    CScopedScriptedMessages m_messages;
    CDocFixture<> m_doc;
    CRecordingView* m_others = nullptr;
    View* m_view = nullptr;
    decltype(std::declval<View&>().GetGrid()) m_grid = nullptr;
    wxFrame* m_frame = nullptr;
};
