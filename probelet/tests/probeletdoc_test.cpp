/*
 * Runs CProbeletDoc against real files in a home folder made for the test. The fixture creates the
 * product folder there; a test puts profile.prf in place before it constructs the document, then
 * compares the parsed profiles, the connection's profile, the log text and the messages gathered
 * in m_messages. Tests that write and read back keep the writing document in an inner scope, so
 * that a second document sees only what reached the disk. The plain tests near the end need no
 * fixture and check two functions on strings alone.
 */
#include <regex>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "duzodido.h"
#include "hostilefiles.h"
#include "probeletdoc.h"
#include "responsecallback.h"
#include "testsupport.h"

using vostrel::test::IsolatedHome;
using vostrel::test::ReadFile;

namespace {

// Eight blanks, then a date and a time, as in "        05/03/2024 09:15:00". The tests append it
// to the pattern of an entry, and regex_match must consume the whole text, so nothing may follow
// the stamp.
const char kStamp[] = R"(        \d\d/\d\d/\d{4} \d\d:\d\d:\d\d)";

class ProbeletDocTest : public testing::Test {
protected:
    // The members are built before this body runs, so Folder() already has its home path. The FULL
    // flag also creates missing parent folders.
    ProbeletDocTest() { wxFileName::Mkdir(Folder(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL); }
    wxString Folder() const { return m_home.Path() + "/vostrel"; }
    wxString ProfilePath() const { return Folder() + "/profile.prf"; }
    // The temporary wxFile closes at the end of the statement, so the bytes are on disk before a
    // document is constructed. Passing pointer and length keeps NUL bytes, which the malformed
    // file needs.
    void WriteProfileFile(const std::string& bytes) const {
        wxFile(ProfilePath(), wxFile::write).Write(bytes.data(), bytes.size());
    }
    IsolatedHome m_home;
    CScopedScriptedMessages m_messages;
};

TEST_F(ProbeletDocTest, TwoLinesGiveTwoProfilesAndTheConnectionTakesTheLast) {
    WriteProfileFile("S1 pass1 C1 /a/one.cfg\nS2 pass2 C2 /a/two.cfg\n");
    CProbeletDoc doc;
    ASSERT_EQ(doc.Profiles().size(), 2u);
    EXPECT_EQ(doc.Profiles()[0]->m_server, "S1");
    EXPECT_EQ(doc.Profiles()[0]->m_password, "pass1");  // a clear password of an older file
    const CServerEvent::Profile p = doc.Connection().GetProfile();
    EXPECT_EQ(p.m_server, "S2");
    EXPECT_EQ(p.m_password, "pass2");
    EXPECT_EQ(p.m_connector, "C2");
    EXPECT_EQ(p.m_configPath, "/a/two.cfg");
}

TEST_F(ProbeletDocTest, EmptyFileGivesOneProfileOfPresetsAndNoFileNone) {
    {
        CProbeletDoc doc;  // no file: no profiles, the defaults
        EXPECT_TRUE(doc.Profiles().empty());
        EXPECT_EQ(doc.Connection().GetProfile().m_configPath, Folder() + "/MeshportSystem.cfg");
    }
    // A file of no bytes differs from a missing one: it yields one record, and with no word to
    // replace them its fields keep their presets. The config path is then empty, not the default
    // path seen above.
    WriteProfileFile("");
    CProbeletDoc doc;
    ASSERT_EQ(doc.Profiles().size(), 1u);
    const CProfileRecord& p = *doc.Profiles()[0];
    EXPECT_EQ(p.m_server, "Vostrel");
    EXPECT_EQ(p.m_password, "");
    EXPECT_EQ(p.m_connector, "Pgavqteg7Fclthoieu");
    EXPECT_EQ(p.m_configPath, "");
}

TEST_F(ProbeletDocTest, WordsOfAnyLengthReadWholeAndMissingWordsKeepTheOnesBefore) {
    const std::string longServer(60, 's'), longPath = "/" + std::string(700, 'p');
    // The second line stops after two words, so its record takes the connector "C" and the long
    // path from the record before it. The lengths of 60 and 701 characters would expose a reader
    // that cuts words at a small fixed buffer.
    WriteProfileFile(longServer + " pw C " + longPath + "\nS2 pw2");
    CProbeletDoc doc;
    ASSERT_EQ(doc.Profiles().size(), 2u);
    EXPECT_EQ(doc.Profiles()[0]->m_server, wxString(longServer));
    EXPECT_EQ(doc.Profiles()[0]->m_configPath, wxString(longPath));
    EXPECT_EQ(doc.Profiles()[1]->m_server, "S2");
    EXPECT_EQ(doc.Profiles()[1]->m_connector, "C");
    EXPECT_EQ(doc.Profiles()[1]->m_configPath, wxString(longPath));
}

TEST_F(ProbeletDocTest, WrittenProfilesHaveTheLineFormatAndNoClearPassword) {
    {
        CProbeletDoc doc;
        doc.AddProfile("S1", "secret one", "C1", "/cfg/one.cfg");
        doc.AddProfile("S2", "", "C2", "/cfg/two.cfg");
        ASSERT_TRUE(doc.WriteProfiles());
    }
    const std::string bytes = ReadFile(ProfilePath());
    // The match covers the whole file, so it fixes the order of the words, the single blanks and
    // the newline after each record. An empty password must also give a word with at least one hex
    // digit; otherwise a reader that counts words would take C2 for the password.
    EXPECT_TRUE(std::regex_match(bytes, std::regex("S1 pw1:[0-9a-f]+ C1 /cfg/one.cfg\n"
                                                   "S2 pw1:[0-9a-f]+ C2 /cfg/two.cfg\n")))
        << bytes;
    EXPECT_EQ(bytes.find("secret"), std::string::npos);
    CProbeletDoc doc;
    ASSERT_EQ(doc.Profiles().size(), 2u);
    EXPECT_EQ(doc.Profiles()[0]->m_password, "secret one");
    EXPECT_EQ(doc.Profiles()[1]->m_password, "");
    EXPECT_EQ(doc.Connection().GetProfile().m_server, "S2");
}

TEST_F(ProbeletDocTest, PathWithABlankIsFiveWordsAndReadsBackShifted) {
    {
        CProbeletDoc doc;
        // The file then holds S1, the stored password, C1, /my and files/a.cfg. Four words fill
        // the first record; the fifth starts a second one as its server, and that record's other
        // fields carry over from the first.
        doc.AddProfile("S1", "p", "C1", "/my files/a.cfg");
        ASSERT_TRUE(doc.WriteProfiles());
    }
    CProbeletDoc doc;
    ASSERT_EQ(doc.Profiles().size(), 2u);
    EXPECT_EQ(doc.Profiles()[0]->m_configPath, "/my");
    EXPECT_EQ(doc.Profiles()[1]->m_server, "files/a.cfg");
    EXPECT_EQ(doc.Profiles()[1]->m_connector, "C1");
}

TEST_F(ProbeletDocTest, MalformedFileIsReportedAndLeftAlone) {
    // The explicit length keeps the NUL after "S1 p", where a plain C string would end. The
    // literal has 12 characters of its own, so 13 also takes in its closing NUL.
    const std::string junk("S1 p\0C1\xff\xfe x\n", 13);
    WriteProfileFile(junk);
    CProbeletDoc doc;
    EXPECT_TRUE(doc.Profiles().empty());
    ASSERT_EQ(m_messages->shown.size(), 1u);
    EXPECT_TRUE(m_messages->shown[0].text.Contains("is not a profile file"));
    EXPECT_EQ(m_messages->shown[0].caption, "Information");
    // Comparing every byte shows that refusing the file did not rewrite or empty it.
    EXPECT_EQ(ReadFile(ProfilePath()), junk);
}

TEST_F(ProbeletDocTest, FailedWriteIsReportedAndLeavesNothingBehind) {
    CProbeletDoc doc;
    doc.AddProfile("S2", "p", "C2", "y");
    wxFileName::Mkdir(ProfilePath());  // a folder where the file should be: the rename fails
    EXPECT_FALSE(doc.WriteProfiles());
    ASSERT_EQ(m_messages->shown.size(), 1u);
    // The style can carry button flags as well, so only the icon bits are compared.
    EXPECT_EQ(m_messages->shown[0].style & wxICON_ERROR, wxICON_ERROR);
    EXPECT_TRUE(wxDirExists(ProfilePath()));
    wxArrayString left;
    // The trailing * also finds a temporary file whose name begins with profile.prf. With
    // wxDIR_FILES alone the search lists files and does not descend, so the folder standing at
    // that path adds nothing.
    wxDir::GetAllFiles(Folder(), &left, "profile.prf*", wxDIR_FILES);
    EXPECT_TRUE(left.empty());
}

TEST_F(ProbeletDocTest, LogEntriesEndWithTheirTimeStampAndEmptyTextClears) {
    CProbeletDoc doc;
    // The line break belongs to the caller's text: the log adds the stamp behind an entry but no
    // newline before it, as "Disconnected" shows below.
    doc.AddLogText("\nBinding to the Agent.....");
    doc.AddLogText("\nConnector is Ready");
    const std::string log = doc.GetLogText().utf8_string();
    EXPECT_TRUE(std::regex_match(
        log, std::regex(std::string("\nBinding to the Agent\\.\\.\\.\\.\\.") + kStamp +
                        "\nConnector is Ready" + kStamp)))
        << log;
    doc.AddLogText("");
    EXPECT_EQ(doc.GetLogText(), "");
    doc.AddLogText("Disconnected");
    EXPECT_TRUE(std::regex_match(doc.GetLogText().utf8_string(),
                                 std::regex(std::string("Disconnected") + kStamp)));
}

TEST_F(ProbeletDocTest, LogFromAnotherThreadArrivesOnTheUserInterfaceThread) {
    CProbeletDoc doc;
    // join() returns after AddLogText has finished, so the empty log checked next means that the
    // text was queued, not that the thread was slow.
    std::thread([&] { doc.AddLogText("\nfrom the ORB"); }).join();
    EXPECT_EQ(doc.GetLogText(), "");  // not touched from that thread
    // No event loop runs in the test, so the queued text has to be delivered by hand on this
    // thread.
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    EXPECT_TRUE(doc.GetLogText().StartsWith("\nfrom the ORB        "));
}

TEST_F(ProbeletDocTest, HistoryFileHoldsTheLinesWrittenWhileOn) {
    CProbeletDoc doc;
    // The connector name forms the start of the history file's name: "Conn" gives ConnCmdlog.txt.
    doc.Connection().SetProfile("S", "", "Conn", "");
    const wxString path = Folder() + "/ConnCmdlog.txt";
    EXPECT_EQ(doc.HistoryPath(), path);
    doc.WriteHistory("not written");
    // OnHistory is a toggle: this call opens the file, the next one closes it. Lines written
    // before the first or after the second are dropped without a message.
    doc.OnHistory();
    ASSERT_TRUE(doc.IsHistoryOn());
    doc.WriteHistory("set c1 [bo create Customer Create]");
    doc.WriteHistory("event trigger $c1");
    doc.OnHistory();
    EXPECT_FALSE(doc.IsHistoryOn());
    doc.WriteHistory("not written");
    EXPECT_EQ(ReadFile(path), "set c1 [bo create Customer Create]\nevent trigger $c1\n");
    doc.OnHistory();  // on again: a fresh file
    // Read while history is still on and before a new line is written, so the old content must go
    // when the file is opened.
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_TRUE(m_messages->shown.empty());
}

TEST_F(ProbeletDocTest, ConnectorNameNeverNamesAHistoryFileElsewhere) {
    CProbeletDoc doc;
    // The names climb out of the folder, step into a subfolder, or consist of periods alone. Each
    // must give an empty path, leave history off and show one message, hence three in the end.
    for (const wxString connector : {"../evil", "a/b", ".."}) {
        doc.Connection().SetProfile("S", "", connector, "");
        EXPECT_EQ(doc.HistoryPath(), "");
        doc.OnHistory();
        EXPECT_FALSE(doc.IsHistoryOn());
    }
    ASSERT_EQ(m_messages->shown.size(), 3u);
    EXPECT_EQ(m_messages->shown[0].text, "Cannot Open the History file");
    // Joined to the product folder unchecked, "../evil" would have led to this path in the home
    // folder.
    EXPECT_FALSE(wxFileExists(m_home.Path() + "/evilCmdlog.txt"));
}

TEST(ProbeletPaths, ProductFolder) {
    EXPECT_EQ(CServerEvent::ProductFolderFrom("/opt/v", "/x/y/z/probelet"), "/opt/v");
    // With no folder given, the program's path loses its last three parts: /A/B/C/probelet leaves
    // /A, while /B/C/probelet has nothing left and gives an empty text.
    EXPECT_EQ(CServerEvent::ProductFolderFrom("", "/A/B/C/probelet"), "/A");
    EXPECT_EQ(CServerEvent::ProductFolderFrom("", "/B/C/probelet"), "");
    EXPECT_EQ(CServerEvent::ProductFolderFrom("", "probelet"), "");
}

TEST(ProbeletResponse, ErrorReportShowsWhatFollowsTheLastColon) {
    // The text has two colons and the cut is at the second; the blank after it stays.
    EXPECT_EQ(ResponseErrorText("#ERROR:server: no such object"), " no such object");
    EXPECT_EQ(ResponseErrorText("#no colon here"), "#no colon here");
}

}  // namespace

TEST_F(ProbeletDocTest, ProfileFileThatIsNoRegularFileGivesNoProfilesAndSaysWhatItIs) {
    vostrel::test::TempDir dir;
    for (const vostrel::test::SHostileFile& f : vostrel::test::HostileFiles(
             dir, wxString(VOSTREL_TEST_DATA) + "/hostile", "profile.prf")) {
        // Points the product folder at the one that holds this case's profile.prf, so it must be
        // set before the document is constructed.
        vostrel::test::ScopedEnv product("VOSTREL", wxFileName(f.path).GetPath());
        // The message list outlives each turn of the loop; without clearing it, the count below
        // would include earlier cases.
        m_messages->shown.clear();
        CProbeletDoc doc;
        EXPECT_TRUE(doc.Profiles().empty()) << f.kind;
        EXPECT_EQ(doc.Connection().GetProfilePath(), f.path);
        EXPECT_EQ(doc.Connection().GetProfile().m_server, "Vostrel") << f.kind;
        if (!f.exists) {
            EXPECT_TRUE(m_messages->shown.empty()) << f.kind;  // no file: no profiles yet
            continue;
        }
        ASSERT_EQ(m_messages->shown.size(), 1u) << f.kind;
        const wxString& text = m_messages->shown[0].text;
        EXPECT_TRUE(text.StartsWith("The profile file \"" + f.path + "\" can't be read (")) << text;
        EXPECT_TRUE(text.Contains(f.says)) << text;
    }
}
