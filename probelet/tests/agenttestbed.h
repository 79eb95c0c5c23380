#pragma once
// The test bed of Probelet with the stand-in connector agent: a home of its own holding the
// product folder that starts the agent (agentfolder.h), a document whose profile names a
// connector of its own, scripted message boxes, and the start of the agent through the start
// file. The agent this bed started is ended when it goes. For the
// user-interface thread of a test; waiting runs the event loop until what is awaited holds.

#include <functional>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "agentfolder.h"
#include "duzodido.h"
#include "probeletdoc.h"
#include "responsecallback.h"
#include "testsupport.h"

namespace probelettest {

inline const auto* g_orbEnvironment = testing::AddGlobalTestEnvironment(new OrbEnvironment);

// Runs the event loop until `done` holds: what the agent tells reaches this process as events.
inline bool WaitFor(const std::function<bool()>& done) {
    vostrel::test::WaitUntil(done);
    return done();
}

class CAgentTestBed {
public:
    // The connector is named after the running test and numbered by the beds made so far in
    // this process: a callback servant stays registered until the process ends, so a test that
    // runs again in the same process (repeated, or after one that used its name) needs a name
    // no earlier bed took.
    CAgentTestBed()
        : CAgentTestBed(wxString::Format(
              "%s%u", testing::UnitTest::GetInstance()->current_test_info()->name(), ++s_beds)) {}
    // A connector name of its own per bed: servants stay registered for the whole process.
    explicit CAgentTestBed(const wxString& connector) {
        const wxString config = PrepareAgentFolder(Folder());
        m_doc = std::make_unique<CProbeletDoc>();
        m_doc->Connection().SetProfile("Srv", "secret pw", connector, config);
    }
    virtual ~CAgentTestBed() {
        m_doc.reset();
        EndTidily(m_pid);  // only the agent this bed started
    }
    wxString Folder() const { return m_home.Path() + "/vostrel"; }

    // Chooses the profile and starts the agent; true once it has reported itself.
    bool Connect() {
        if (!m_doc->Connection().CreateCallback())
            return false;
        EXPECT_TRUE(m_doc->Connection().GetServant()->WaitActive(5000));
        return StartAndWait();
    }
    // The wait also ends when the agent's process does: an agent that dies before it reports,
    // without a word from Probelet, fails the start instead of hanging the test.
    bool StartAndWait() {
        m_doc->Connection().ConnectAgent();
        m_pid = m_doc->Connection().GetAgentPid();
        const CEndWatch agent(m_pid);
        WaitFor([&] {
            return m_doc->IsConnectorStarted() || !m_messages->shown.empty() || agent.Ended();
        });
        return m_doc->IsConnectorStarted();
    }
    void ReplaceStartFile(const std::string& script) {
        const wxString path = Folder() + "/bin/ProbeletCmd.bat";
        wxRemoveFile(path);
        std::ofstream(path.utf8_string()) << script;
        chmod(path.utf8_string().c_str(), 0755);
    }
    // The texts of the message boxes shown so far.
    std::vector<wxString> Shown() {
        std::vector<wxString> out;
        for (const auto& s : m_messages->shown)
            out.push_back(s.text);
        return out;
    }

    vostrel::test::IsolatedHome m_home;
    CScopedScriptedMessages m_messages;
    std::unique_ptr<CProbeletDoc> m_doc;
    pid_t m_pid = 0;

private:
    static inline unsigned s_beds = 0;
};

}  // namespace probelettest
