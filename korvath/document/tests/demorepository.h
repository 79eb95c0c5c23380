#pragma once
// The demo repository for the tests that need a server with business objects and maps: the
// repository tool makes it in the test's home (an IsolatedHome), and a session logs on to it as
// the demo user.

#include <gtest/gtest.h>

#include <repository.h>
#include <testsupport.h>

#include "hbxserver.h"
#include "hostlinktest.h"

// Makes the demo repository and connects `session` as the demo user, whose password `password`
// receives. A failure says which step failed.
inline ::testing::AssertionResult ConnectToDemoRepository(CZMHBXServer& session,
                                                         wxString& password) {
    auto made = hostlinktest::RunProgram("vostrel-repo", {"init-demo"});
    if (made.exitCode != 0)
        return ::testing::AssertionFailure() << "init-demo failed: " << made.err;
    std::string text =
        vostrel::test::ReadFile(CRepository::RepositoryDir() + "/demo-demo.password");
    if (text.empty())
        return ::testing::AssertionFailure() << "no password file";
    text.pop_back();
    password = wxString::FromUTF8(text);
    if (!session.Connect("demo", "demo", password))
        return ::testing::AssertionFailure() << session.GetLastError().utf8_string();
    return ::testing::AssertionSuccess();
}
