#pragma once
// The bed of a window test over the demo map SalesOrderToInvoice without a view of its own: the
// fake shell with the demo repository's session, scripted message boxes, the document, and a shown
// frame as the main window for the windows under test. A test makes its windows in the frame, then
// calls OpenDemoMap.

#include <gtest/gtest.h>

#include <wx/frame.h>

#include <datamanager.h>
#include <messageservice.h>
#include <testsupport.h>

#include "demorepository.h"
#include "fakeshell.h"
#include "hbxserver.h"

class CDemoMapWindowTest : public ::testing::Test {
protected:
    // Connects to the demo repository and makes the frame, not yet shown, of `size`.
    void StartSession(const wxSize& size) {
        m_shell.m_server = &m_session;
        m_shell.m_prefs.m_bOpenMapValidation = false;
        wxString password;
        ASSERT_TRUE(ConnectToDemoRepository(m_session, password));
        m_frame = new wxFrame(nullptr, wxID_ANY, "Korvath", wxDefaultPosition, size);
        m_shell.m_mainWindow = m_frame;
    }
    void TearDown() override {
        if (m_frame)
            m_frame->Destroy();
        vostrel::test::PumpEvents();
        m_session.Disconnect();
        CDataManager::ExitInstance();
    }
    void OpenDemoMap() { ASSERT_TRUE(m_doc->OpenMapFromServer("SalesOrderToInvoice")); }

    vostrel::test::IsolatedHome m_home;
    CFakeShell m_shell;
    CZMHBXServer m_session;
    CScopedScriptedMessages m_messages;
    CDocFixture<> m_doc;
    wxFrame* m_frame = nullptr;
};
