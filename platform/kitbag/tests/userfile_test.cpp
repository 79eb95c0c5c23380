/*
 * Checks that CUserFile opens regular files only, says why it refuses the rest, and reads no
 * further than the size found at opening. Refusals are tried on a table of unusual entries,
 * including a socket bound for the test. The reading tests change the file after it is opened or
 * ask for more than is left, then compare the bytes and the position reached. A closed file has to
 * answer -1.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "hostilefiles.h"
#include "testsupport.h"
#include "userfile.h"

using namespace vostrel::test;

namespace {

// A socket bound at `path` (closed when the test ends; the entry stays until the folder goes).
class CBoundSocket {
public:
    // Nothing ever listens on the socket; binding it is enough to create the entry in the folder.
    explicit CBoundSocket(const wxString& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string name = path.utf8_string();
        // The address starts zeroed and the last byte is left out of the copy, so the name stays
        // terminated.
        std::strncpy(addr.sun_path, name.c_str(), sizeof addr.sun_path - 1);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << name;
    }
    ~CBoundSocket() { ::close(m_fd); }

private:
    int m_fd;
};

}  // namespace

TEST(UserFile, WhatIsNoRegularFileIsRefusedWithWhatItIs) {
    TempDir dir;
    std::vector<SHostileFile> files =
        HostileFiles(dir, wxString(VOSTREL_TEST_DATA) + "/hostile", "notes.txt");
    CBoundSocket socket(dir.File("socket.txt"));
    files.push_back({"a socket", dir.File("socket.txt"), "it is a socket", true});
    files.push_back({"nothing", dir.File("absent.txt"), "No such file or directory", false});
    // Using a file as if it were a folder fails with ENOTDIR, which counts as missing, not as
    // something of the wrong kind.
    files.push_back({"a path through a file", dir.Write("plain.txt", "x") + "/notes.txt",
                     "Not a directory", false});
    for (const SHostileFile& f : files) {
        CUserFile file(f.path);
        EXPECT_FALSE(file.IsOpen()) << f.kind;
        EXPECT_EQ(file.Status(), f.exists ? CUserFile::NOT_A_FILE : CUserFile::MISSING) << f.kind;
        EXPECT_NE(file.Reason().Find(f.says), wxNOT_FOUND) << f.kind << ": " << file.Reason();
        // Filled beforehand, so that a refused read that touched the string would show.
        std::string bytes = "kept";
        EXPECT_FALSE(file.ReadAll(bytes)) << f.kind;
        EXPECT_EQ(bytes, "kept") << f.kind;
        char buffer[8];
        EXPECT_EQ(file.Read(buffer, sizeof buffer), -1) << f.kind;
    }
}

TEST(UserFile, WithLinksRefusedOnlyTheFileItselfOpensAndTellsItsOwnerAndPermissions) {
    TempDir dir;
    const wxString path = dir.Write("key", "secret");
    ASSERT_EQ(::chmod(path.utf8_string().c_str(), 0640), 0);
    const wxString link = dir.File("link");
    ASSERT_EQ(::symlink(path.utf8_string().c_str(), link.utf8_string().c_str()), 0);
    struct Case { const wxString& path; CUserFile::ELinks links; bool opens; };
    for (const Case& c : {Case{path, CUserFile::REFUSE_LINKS, true},
                          Case{link, CUserFile::FOLLOW_LINKS, true},
                          Case{link, CUserFile::REFUSE_LINKS, false}}) {
        CUserFile file(c.path, c.links);
        EXPECT_EQ(file.IsOpen(), c.opens) << c.path << " " << c.links;
        if (c.opens) {
            // Through the link, too, the owner and permissions are those of the file it leads to,
            // not of the link.
            EXPECT_EQ(file.Owner(), ::geteuid());
            EXPECT_EQ(file.Permissions(), 0640u);
        } else {
            EXPECT_EQ(file.Status(), CUserFile::NOT_A_FILE);
            EXPECT_EQ(file.Reason(), "it is a link");
        }
    }
}

TEST(UserFile, ReadingStopsAtTheSizeKnownAtOpen) {
    // The file holds `before` when it is opened; then `after` is written over it (a longer text
    // grows it, a shorter one cuts it).
    struct Case { std::string before, after, read; bool shrank; };
    // When abcdef is cut to ab, ReadAll still succeeds with the two bytes left, and only Shrank
    // tells of the cut. When abc grows to abcdef, the three new bytes are left out.
    for (const Case& c : {Case{"abc", "abcdef", "abc", false}, Case{"abcdef", "ab", "ab", true},
                          Case{"", "grown", "", false}, Case{"same", "same", "same", false}}) {
        TempDir dir;
        const wxString path = dir.Write("log.txt", c.before);
        CUserFile file(path);
        ASSERT_TRUE(file.IsOpen()) << file.Reason();
        EXPECT_EQ(file.Status(), CUserFile::OPEN);
        EXPECT_EQ(file.Size(), c.before.size());
        // Truncating rewrites the same file, so the open descriptor sees the new contents. The
        // stream is a temporary, which has written everything by the end of the statement.
        std::ofstream(path.utf8_string(), std::ios::binary | std::ios::trunc) << c.after;
        // The marker in front shows that ReadAll appends to the string and does not replace it.
        std::string bytes = ">";
        EXPECT_TRUE(file.ReadAll(bytes)) << c.before;
        EXPECT_EQ(bytes, ">" + c.read);
        EXPECT_EQ(file.Done(), c.read.size());
        EXPECT_EQ(file.Shrank(), c.shrank) << c.before;
        EXPECT_TRUE(file.Reason().empty());
    }
}

TEST(UserFile, ReadsInPiecesUpToTheSize) {
    TempDir dir;
    CUserFile file(dir.Write("pieces.txt", "12345"));
    char buffer[8] = {};
    struct Step { std::size_t ask; long got; std::uint64_t done; };
    // Of the five bytes the first read takes two, the second asks for eight and gets the three
    // left, and the third gets 0 because the size is reached, which does not count as shrinking.
    for (const Step& s : {Step{2, 2, 2}, Step{8, 3, 5}, Step{8, 0, 5}}) {
        EXPECT_EQ(file.Read(buffer, s.ask), s.got) << s.ask;
        EXPECT_EQ(file.Done(), s.done);
    }
    EXPECT_EQ(std::string(buffer, 3), "345");
    EXPECT_FALSE(file.Shrank());
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Read(buffer, 1), -1);
}

TEST(UserFile, ReadsAtOffsetsUpToTheSizeAtOpening) {
    TempDir dir;
    const wxString path = dir.Write("parts.txt", "0123456789");
    CUserFile file(path);
    std::ofstream(path.utf8_string(), std::ios::binary | std::ios::app) << "grown";
    struct Case { std::size_t ask; std::uint64_t at; long got; const char* bytes; };
    // At offset 8 only two of the ten original bytes are left, so asking for four gives 89; the
    // appended text stays out of reach even for offset 10.
    for (const Case& c : {Case{4, 0, 4, "0123"}, Case{4, 8, 2, "89"}, Case{4, 10, 0, ""},
                          Case{4, 99, 0, ""}}) {
        // Zeroed and longer than the four bytes asked for, so what was read ends in a null and
        // compares as a string.
        char buffer[8] = {};
        EXPECT_EQ(file.ReadAt(buffer, c.ask, c.at), c.got) << c.at;
        EXPECT_EQ(std::string(buffer), c.bytes) << c.at;
    }
    // Reading at offsets leaves the position of Read() where it was.
    char buffer[4] = {};
    EXPECT_EQ(file.Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "012");
    file.Close();
    EXPECT_EQ(file.ReadAt(buffer, 1, 0), -1);
}
