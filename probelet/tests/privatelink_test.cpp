// Probelet's and the agent's ORBs can be reached only by their own user: each listens on a Unix
// socket in a folder private to the user, neither listens on TCP, and a process of another user
// cannot connect to either socket.

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "agenttestbed.h"
#include "orb.h"

namespace {

// The inodes of the sockets that process `pid` holds open.
std::set<unsigned long> SocketInodes(pid_t pid) {
    std::set<unsigned long> inodes;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    DIR* dir = opendir(fds.c_str());
    if (!dir)
        return inodes;
    while (dirent* entry = readdir(dir)) {
        char target[64] = {};
        const std::string link = fds + "/" + entry->d_name;
        if (readlink(link.c_str(), target, sizeof target - 1) > 0 &&
            std::strncmp(target, "socket:[", 8) == 0)
            inodes.insert(std::stoul(target + 8));
    }
    closedir(dir);
    return inodes;
}

// The rows of a /proc/net table, each split into its words, without the heading.
std::vector<std::vector<std::string>> Rows(const char* table) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream words(line);
        rows.emplace_back();
        for (std::string w; words >> w;)
            rows.back().push_back(w);
    }
    return rows;
}

// The TCP ports process `pid` listens on (IPv4 and IPv6).
std::vector<std::string> TcpListeners(pid_t pid) {
    const std::set<unsigned long> inodes = SocketInodes(pid);
    std::vector<std::string> ports;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"})
        for (const auto& row : Rows(table))  // sl local remote st ... uid timeout inode
            if (row.size() > 9 && row[3] == "0A" && inodes.count(std::stoul(row[9])))
                ports.push_back(row[1]);
    return ports;
}

// The paths of the Unix sockets process `pid` listens on.
std::vector<std::string> UnixListeners(pid_t pid) {
    const std::set<unsigned long> inodes = SocketInodes(pid);
    std::vector<std::string> paths;
    for (const auto& row : Rows("/proc/net/unix"))  // Num RefCount Protocol Flags Type St Inode Path
        if (row.size() > 7 && row[3] == "00010000" && inodes.count(std::stoul(row[6])))
            paths.push_back(row[7]);
    return paths;
}

// The socket of the ORB of process `pid`: its one listening Unix socket in a folder of its
// own; "" (and a failure) otherwise.
std::string OrbSocket(pid_t pid) {
    std::string found;
    for (const std::string& path : UnixListeners(pid))
        if (path.find("/vostrel-orb-") != std::string::npos) {
            EXPECT_TRUE(found.empty()) << "two ORB sockets: " << found << " and " << path;
            found = path;
        }
    EXPECT_FALSE(found.empty()) << "process " << pid << " listens on no ORB socket";
    return found;
}

// errno of a connection to the Unix socket `path`; 0 when it was made.
int ConnectError(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return ENAMETOOLONG;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    const int rc = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const int error = rc == 0 ? 0 : errno;
    close(fd);
    return error;
}

class PrivateLinks : public testing::Test, public probelettest::CAgentTestBed {};

TEST_F(PrivateLinks, BothOrbsListenOnlyOnAUnixSocketInAFolderOfTheirUser) {
    ASSERT_TRUE(Connect());
    std::set<std::string> folders;
    for (pid_t pid : {getpid(), m_pid}) {
        SCOPED_TRACE(pid == getpid() ? "Probelet" : "the agent");
        EXPECT_EQ(TcpListeners(pid), std::vector<std::string>{});
        const std::string socket = OrbSocket(pid);
        ASSERT_FALSE(socket.empty());
        const std::string folder = socket.substr(0, socket.rfind('/'));
        folders.insert(folder);
        struct stat st {};
        ASSERT_EQ(lstat(folder.c_str(), &st), 0) << folder;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << folder;
        EXPECT_EQ(st.st_uid, geteuid()) << folder;
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
        ASSERT_EQ(lstat(socket.c_str(), &st), 0) << socket;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << socket;
        EXPECT_EQ(ConnectError(socket), 0) << socket;  // its own user reaches it
    }
    EXPECT_EQ(folders.size(), 2u);
    EXPECT_EQ(probelet::OrbFolder() + "/orb", OrbSocket(getpid()));

    // An agent that ends takes its socket's folder with it.
    const std::string agentFolder = OrbSocket(m_pid).substr(0, OrbSocket(m_pid).rfind('/'));
    m_doc->Connection().Disconnect();
    probelettest::WaitForEnd(m_pid);
    EXPECT_FALSE(m_doc->IsConnectorStarted());
    struct stat st {};
    EXPECT_NE(lstat(agentFolder.c_str(), &st), 0) << agentFolder << " is left behind";
}

TEST_F(PrivateLinks, AProcessOfAnotherUserReachesNeitherOrb) {
    if (geteuid() != 0)
        GTEST_SKIP() << "a process of another user can be made only when the test runs as root";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr) << "no user nobody";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    ASSERT_TRUE(Connect());
    const std::string sockets[] = {OrbSocket(getpid()), OrbSocket(m_pid)};
    for (const std::string& socket : sockets)
        ASSERT_EQ(ConnectError(socket), 0) << socket;

    // The other user's process reports the user it runs as and the errno of each connection.
    int results[2];
    ASSERT_EQ(pipe2(results, O_CLOEXEC), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int report[3] = {-1, -1, -1};
        if (setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0) {
            report[0] = static_cast<int>(geteuid());
            report[1] = ConnectError(sockets[0]);
            report[2] = ConnectError(sockets[1]);
        }
        (void)!write(results[1], report, sizeof report);
        _exit(0);
    }
    close(results[1]);
    int report[3] = {-1, -1, -1};
    const ssize_t got = read(results[0], report, sizeof report);
    close(results[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof report));
    ASSERT_EQ(report[0], static_cast<int>(uid)) << "the process did not become user nobody";
    EXPECT_EQ(report[1], EACCES) << "Probelet's ORB: " << std::strerror(report[1]);
    EXPECT_EQ(report[2], EACCES) << "the agent's ORB: " << std::strerror(report[2]);
    // Both still serve their own user.
    EXPECT_TRUE(m_doc->Connection().Execute("set x 1"));
}

}  // namespace
