// Business objects of several MB loaded from .bo files through Edit > Load BO with the stand-in
// agent: sent whole, refused before sending when over the message limit, and a message that the
// agent's side refuses (its limit lower than Probelet's) told as such while the connector stays
// up.

#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "bodkit.h"
#include "orb.h"
#include "probeletwindow.h"
#include "testsupport.h"

using namespace vostrel::test;

namespace {

using probelettest::ProbeletWindow;

constexpr std::uint64_t kMB = 1024 * 1024;

// Writes a Customer object whose Name holds `nameBytes` letters; returns the file's size.
std::uint64_t WriteLargeObject(const wxString& path, std::size_t nameBytes) {
    std::ofstream out(path.utf8_string(), std::ios::binary);
    out << "<StartHeader>\n<Version:1.0.0>\n<EndHeader>\nStartBO:Customer>\n"
           "BusinessObject: Customer\nVerb: Create\nName = "
        << std::string(nameBytes, 'n') << "\nId = 7\nEndBO:Customer>\n";
    out.close();
    return static_cast<std::uint64_t>(wxFileName::GetSize(path).GetValue());
}

// Probelet's message limit lowered for the life of the object.
class ScopedMessageLimit {
public:
    explicit ScopedMessageLimit(std::uint64_t bytes)
        : m_old(probelet::GetOrbSettings().maxMessageBytes) {
        probelet::GetOrbSettings().maxMessageBytes = bytes;
    }
    ~ScopedMessageLimit() { probelet::GetOrbSettings().maxMessageBytes = m_old; }

private:
    std::uint64_t m_old;
};

class LargeObjects : public ProbeletWindow {
protected:
    // Reading an object of a few MB into objects takes the agent seconds on a busy machine: the
    // calls get more time than the tests' usual 5 seconds.
    LargeObjects() { CServerEvent::SetCallTimeout(60000); }
    ~LargeObjects() override { CServerEvent::SetCallTimeout(0); }

    // Edit > Load BO with the file `path` chosen.
    void LoadBO(const wxString& path) {
        m_messages->files.push_back({path});
        Choose("Edit/Load BO");
    }
    // The Name of the instance `name`; "" when there is none.
    wxString NameOf(const wxString& name) {
        const auto* instance = Doc().FindInstance(name);
        return instance ? instance->m_object->getAttrText("Name") : wxString();
    }

    TempDir m_dir;
};

TEST_F(LargeObjects, AnObjectOfSeveralMBIsSentWholeAndOneOverTheLimitIsRefusedBeforeSending) {
    const wxString path = m_dir.Path() + "/large.bo";
    const std::uint64_t size = WriteLargeObject(path, 3 * kMB);
    Start();
    ASSERT_TRUE(Connect());
    WaitForDefinitions();

    LoadBO(path);
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
    ASSERT_TRUE(TreeItem("Customer_0.Create").IsOk());
    EXPECT_EQ(NameOf("Customer_0"), wxString(3 * kMB, 'n'));
    // The agent holds it whole: a collaboration answers with it.
    TclQuery("collab call OrderSync $Customer_0");
    WaitUntil([&] { return Response().HasRow() || !m_messages->shown.empty(); });
    ASSERT_TRUE(Response().HasRow()) << Shown()[0];
    EXPECT_EQ(Response().ShownObject()->getAttrText("Name"), wxString(3 * kMB, 'n'));

    // Over the limit: told with the file's size and the limit; nothing reaches the agent (its
    // own limit would have taken the file), the connector stays up.
    const ScopedMessageLimit limit(kMB);
    LoadBO(path);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "The file \"" + path + "\" holds " + CServerEvent::SizeText(size) +
                              ", more than the 1.0 MB (1048576 bytes) that can be sent to the "
                              "connector in one message. Nothing was sent.");
    EXPECT_EQ(m_messages->shown[0].style & wxICON_ERROR, wxICON_ERROR);
    EXPECT_FALSE(TreeItem("Customer_1.Create").IsOk());
    EXPECT_EQ(Doc().Instances().size(), 1u);
    EXPECT_TRUE(Doc().IsConnectorStarted());
}

TEST_F(LargeObjects, AMessageTheAgentsSideRefusesIsToldAndTheConnectorStaysUp) {
    const wxString path = m_dir.Path() + "/large.bo";
    WriteLargeObject(path, 3 * kMB);
    // The agent takes messages of 1 MB at most; Probelet's own limit lets the file go.
    const ScopedEnv agentLimit("VOSTREL_ORB_MAX_MESSAGE", "1048576");
    Start();
    ASSERT_TRUE(Connect());
    WaitForDefinitions();

    LoadBO(path);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0],
              "The call did not complete: the connector closed the connection, as it does for a "
              "message over its size limit. The connector is still up.");
    EXPECT_FALSE(TreeItem("Customer_0.Create").IsOk());
    EXPECT_TRUE(Doc().IsConnectorStarted());
    EXPECT_TRUE(probelettest::Alive(m_pid));

    // The connector still works: a small object made in the tree reaches it.
    m_messages->shown.clear();
    CreateInstance("Customer", "small");
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
    EXPECT_TRUE(TreeItem("small.Create").IsOk());
}

}  // namespace

namespace {

// An answer of tens of MB (a collaboration that sends the object back): Probelet takes it from
// the link at once and reads it on the window's thread, so the agent's report does not time out;
// it arrives whole and the connector stays up.
TEST_F(LargeObjects, AnAnswerOfTensOfMBComesBackWhole) {
    const std::size_t nameBytes = 64 * kMB;
    const wxString path = m_dir.Path() + "/large.bo";
    WriteLargeObject(path, nameBytes);
    Start();
    ASSERT_TRUE(Connect());
    WaitForDefinitions();
    LoadBO(path);
    ASSERT_TRUE(Shown().empty()) << Shown()[0];

    TclQuery("collab call OrderSync $Customer_0");
    WaitUntil([&] { return Response().HasRow() || !m_messages->shown.empty(); });
    ASSERT_TRUE(Shown().empty()) << Shown()[0];
    EXPECT_EQ(Row(), "Customer.Create");
    const BusinessObject* answer = Response().ShownObject();
    ASSERT_NE(answer, nullptr);
    const wxString name = answer->getAttrText("Name");
    EXPECT_EQ(name.length(), nameBytes);
    EXPECT_EQ(name.find_first_not_of('n'), wxString::npos);
    EXPECT_EQ(answer->getAttrText("Id"), "7");
    EXPECT_TRUE(Doc().IsConnectorStarted());
}

}  // namespace
