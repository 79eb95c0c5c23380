// The process ORB's settings read from the environment and the failures it names.

#include <gtest/gtest.h>

#include "orb.h"
#include "testsupport.h"

namespace {

// Text that is not entirely a positive number in range leaves the built-in limit in force: "12x"
// is not read as 12, and the 23-digit number does not fit in 64 bits. The setting must be read
// afresh on every call, since the cases change it within one process.
TEST(OrbMessageLimit, TheEnvironmentLowersItOnlyWithAPositiveNumber) {
    struct Case { const char* value; std::uint64_t bytes; };
    for (const Case& c : {Case{"1048576", 1048576}, Case{"1", 1},
                          Case{"", probelet::kMaxMessageBytes},
                          Case{"0", probelet::kMaxMessageBytes},
                          Case{"-5", probelet::kMaxMessageBytes},
                          Case{"12x", probelet::kMaxMessageBytes},
                          Case{"MB", probelet::kMaxMessageBytes},
                          Case{"99999999999999999999999", probelet::kMaxMessageBytes}}) {
        const vostrel::test::ScopedEnv env("VOSTREL_ORB_MAX_MESSAGE", c.value);
        EXPECT_EQ(probelet::ConfiguredMaxMessageBytes(), c.bytes) << '"' << c.value << '"';
    }
    // The cases above compare with the constant itself and would pass whatever its value, so this
    // pins it at 268435456 bytes.
    EXPECT_EQ(probelet::kMaxMessageBytes, 256u * 1024 * 1024);
}

TEST(OrbMessageLimit, OnlyAMessageOverALimitIsTooLarge) {
    struct Case { CORBA::SystemException* e; bool tooLarge; };
    // Three minor codes count as too large, and the completion status plays no part: `either` is
    // COMPLETED_MAYBE.
    CORBA::MARSHAL onClient(omni::MARSHAL_MessageSizeExceedLimitOnClient, CORBA::COMPLETED_NO);
    CORBA::MARSHAL onServer(omni::MARSHAL_MessageSizeExceedLimitOnServer, CORBA::COMPLETED_NO);
    CORBA::MARSHAL either(omni::MARSHAL_MessageSizeExceedLimit, CORBA::COMPLETED_MAYBE);
    CORBA::MARSHAL other(omni::MARSHAL_InvalidEnumValue, CORBA::COMPLETED_NO);
    // This carries the same minor code as `onClient` but is another exception type, so both type
    // and code must match.
    CORBA::COMM_FAILURE lost(omni::MARSHAL_MessageSizeExceedLimitOnClient, CORBA::COMPLETED_NO);
    CORBA::TRANSIENT refused(omni::TRANSIENT_ConnectFailed, CORBA::COMPLETED_NO);
    for (const Case& c : {Case{&onClient, true}, Case{&onServer, true}, Case{&either, true},
                          Case{&other, false}, Case{&lost, false}, Case{&refused, false}})
        EXPECT_EQ(probelet::IsMessageTooLarge(*c.e), c.tooLarge)
            << c.e->_name() << " " << std::hex << c.e->minor();
}

}  // namespace
