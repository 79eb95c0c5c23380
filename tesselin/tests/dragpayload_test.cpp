/*
 * Checks that a drag payload comes back unchanged from its serialised bytes, and that damaged
 * bytes or a payload from another process are turned away. Both tests build on one sample with
 * values that are awkward to encode.
 */
#include <gtest/gtest.h>

#include <wx/utils.h>

#include "dragpayload.h"

namespace {
CRelDragPayload Sample() {
    CRelDragPayload p;
    p.m_nKind = 3;
    p.m_strPath = wxString::FromUTF8("Customer.Address[0].Straße:1");
    p.m_strVersion = "2.0.0";
    // A length ends in a colon and the header in a newline, so this name shows that fields are
    // read by length.
    p.m_strBOName = "Cust:omer\n";
    p.m_pid = wxGetProcessId();
    p.m_token = 0xFFFFFFFFFFFFFFFFull;
    return p;
}
}  // namespace

TEST(RelDragPayload, EveryFieldSurvivesTheBytes) {
    const CRelDragPayload in = Sample();
    const std::optional<CRelDragPayload> out = CRelDragPayload::ParseOwn(in.Serialise());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->m_nKind, in.m_nKind);
    EXPECT_EQ(out->m_strPath, in.m_strPath);
    EXPECT_EQ(out->m_strVersion, in.m_strVersion);
    EXPECT_EQ(out->m_strBOName, in.m_strBOName);
    EXPECT_EQ(out->m_pid, in.m_pid);
    EXPECT_EQ(out->m_token, in.m_token);
}

TEST(RelDragPayload, BrokenBytesAndOtherProgramsAreRefused) {
    const std::string good = Sample().Serialise();
    CRelDragPayload foreign = Sample();
    foreign.m_pid = wxGetProcessId() + 1;
    EXPECT_TRUE(CRelDragPayload::Parse(foreign.Serialise()));
    EXPECT_FALSE(CRelDragPayload::ParseOwn(foreign.Serialise())) << "dragged from another program";
    // The header takes 18 characters, so substr(18) keeps the fields and the last case changes
    // only the format number.
    for (const std::string& bad :
         {std::string(), std::string("Customer.Street"), good.substr(0, good.size() - 1),
          good + "x", std::string("vostrel-reldrag 1\n99999999999:x"),
          std::string("vostrel-reldrag 1\n1:x1:a0:0:1:11:1"),
          std::string("vostrel-reldrag 2\n") + good.substr(18)})
        EXPECT_FALSE(CRelDragPayload::Parse(bad)) << bad;
}
