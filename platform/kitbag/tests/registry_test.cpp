/*
 * Exercises stored settings through real files, with an isolated home set up at the start of each
 * test. Values are written through one instance and read back through another, which shows that
 * they went through the file. The other tests cover defaults for missing or malformed data,
 * refused profile names and the information kept in the Common profile.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <wx/filename.h>

#include "registry.h"
#include "testsupport.h"

using vostrel::test::IsolatedHome;
using vostrel::test::ReadFile;

TEST(Registry, ValuesRoundTripAcrossInstances) {
    IsolatedHome home;
    {
        CZMUtilWinRegistry reg("Scrollmere", "Config");
        EXPECT_TRUE(reg.SetInt("Columns", 7));
        EXPECT_TRUE(reg.SetInt("Negative", -12));
        EXPECT_TRUE(reg.SetString("Folder", wxString::FromUTF8("/tmp/dir with blanks/é")));
        // Zero and bytes above 0x7F would not survive as plain text in the file, so they put the
        // hex form to the test.
        EXPECT_TRUE(reg.SetBinary("Placement", {0x00, 0x7F, 0xFF, 0x10}));
    }
    // The writing instance is gone by now, so these values can only come from the file.
    CZMUtilWinRegistry reg("Scrollmere", "Config");
    EXPECT_EQ(reg.GetInt("Columns", 0), 7);
    EXPECT_EQ(reg.GetInt("Negative", 0), -12);
    EXPECT_EQ(reg.GetString("Folder", ""), wxString::FromUTF8("/tmp/dir with blanks/é"));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(reg.GetBinary("Placement", bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0x7F, 0xFF, 0x10}));
    // Sections of one profile are apart; the file is named after the profile.
    CZMUtilWinRegistry other("Scrollmere", "Settings");
    EXPECT_EQ(other.GetInt("Columns", 3), 3);
    EXPECT_TRUE(wxFileName::FileExists(CZMUtilWinRegistry::ProfilePath("Scrollmere")));
    EXPECT_EQ(CZMUtilWinRegistry::ProfilePath("Scrollmere"),
              home.Path() + "/config/Vostrel/Scrollmere.conf");
}

TEST(Registry, MissingValuesAndFilesGiveDefaults) {
    IsolatedHome home;
    CZMUtilWinRegistry reg("Nothing", "Here");
    EXPECT_EQ(reg.GetInt("Missing", 42), 42);
    EXPECT_EQ(reg.GetString("Missing", "def"), "def");
    // The vector starts non-empty so that a failed read that cleared it would be noticed.
    std::vector<std::uint8_t> bytes{1};
    EXPECT_FALSE(reg.GetBinary("Missing", bytes));
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{1});
    EXPECT_TRUE(reg.GetXMLCompressionEnabled());
    // Reading alone never creates the file.
    EXPECT_FALSE(wxFileName::FileExists(CZMUtilWinRegistry::ProfilePath("Nothing")));
}

TEST(Registry, MalformedFileGivesDefaultsAndIsNotRewrittenByReads) {
    IsolatedHome home;
    const std::string garbage = "[Config\nColumns=notanumber\n\x01\x02 binary junk\n[Config]\nBad=zz\n";
    // An ofstream does not create folders, so the whole path has to be made first.
    wxFileName::Mkdir(CZMUtilWinRegistry::ConfigDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString path = CZMUtilWinRegistry::ProfilePath("Broken");
    {
        std::ofstream(path.utf8_string(), std::ios::binary) << garbage;
    }
    {
        CZMUtilWinRegistry reg("Broken", "Config");
        EXPECT_EQ(reg.GetInt("Columns", 5), 5);
        std::vector<std::uint8_t> bytes;
        EXPECT_FALSE(reg.GetBinary("Bad", bytes));  // not hex
    }
    // Compared after the instance is destroyed, so a write made by its destructor would be caught
    // as well.
    EXPECT_EQ(ReadFile(path), garbage);
}

TEST(Registry, ProfileNamesThatAreNotPlainFileNamesAreRefused) {
    IsolatedHome home;
    for (const char* name : {"../escape", "a/b", "", "..", "."}) {
        EXPECT_EQ(CZMUtilWinRegistry::ProfilePath(name), "") << name;
        // An instance for a refused name can still be made; its writes fail and its reads give the
        // default.
        CZMUtilWinRegistry reg(name, "S");
        EXPECT_FALSE(reg.SetInt("k", 1)) << name;
        EXPECT_EQ(reg.GetInt("k", 9), 9) << name;
    }
}

TEST(Registry, CommonUserInformation) {
    IsolatedHome home;
    EXPECT_EQ(CZMUtilWinRegistry("Common").GetUserInfo("admin").m_strUserName, "");
    CZMUtilWinRegistry("Common").SetUserInfo("admin", {"Org", "Ops", "DodEza"});
    const auto info = CZMUtilWinRegistry("Common").GetUserInfo("admin");
    EXPECT_EQ(info.m_strOrganization, "Org");
    EXPECT_EQ(info.m_strUserName, "DodEza");
    EXPECT_TRUE(wxFileName::FileExists(home.Path() + "/config/Vostrel/Common.conf"));
    CZMUtilWinRegistry common("Common");
    common.SetXMLCompressionEnabled(false);
    // The setter returns nothing, so its effect is checked through a fresh instance; false cannot
    // be mistaken for the default, which is on.
    EXPECT_FALSE(CZMUtilWinRegistry("Common").GetXMLCompressionEnabled());
}
