/*
 * Checks the 16-byte record of a participant copy: Write makes it, Read takes it back, and
 * IsWrittenAs accepts it only for the copy whose process id and token it carries.
 */
#include <gtest/gtest.h>

#include <wx/utils.h>

#include "participantclip.h"

TEST(ParticipantClip, OnlyTheOwnCopyIsRecognised) {
    const CParticipantClip copy = CParticipantClip::NewForThisProcess();
    const std::vector<unsigned char> bytes = copy.Write();
    ASSERT_EQ(bytes.size(), 16u);
    EXPECT_EQ(bytes[0], 5);  // the kind leads
    EXPECT_TRUE(copy.IsWrittenAs(bytes.data(), bytes.size()));

    // Both copies come from this process, so only the token can tell them apart.
    const CParticipantClip otherCopy = CParticipantClip::NewForThisProcess();
    EXPECT_FALSE(otherCopy.IsWrittenAs(bytes.data(), bytes.size()));
    const CParticipantClip otherProcess(copy.GetProcessId() + 1, copy.GetToken());
    // Even its own record is refused when one byte is missing.
    EXPECT_FALSE(otherProcess.IsWrittenAs(otherProcess.Write().data() + 0, 15));
    EXPECT_FALSE(copy.IsWrittenAs(otherProcess.Write().data(), 16));

    // Korvath's record of the same format: 340 bytes, its kind at offset 328.
    std::vector<unsigned char> korvath(340, 0);
    // This record leads with 5 as well, so the first byte alone must not decide.
    korvath[0] = 5;
    korvath[328] = 17;
    CParticipantClip read;
    EXPECT_FALSE(CParticipantClip::Read(korvath.data(), korvath.size(), read));
    std::vector<unsigned char> otherKind = bytes;
    otherKind[0] = 3;
    EXPECT_FALSE(CParticipantClip::Read(otherKind.data(), otherKind.size(), read));
    EXPECT_FALSE(CParticipantClip::Read(nullptr, 16, read));
    ASSERT_TRUE(CParticipantClip::Read(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.GetProcessId(), static_cast<std::uint32_t>(wxGetProcessId()));
}
