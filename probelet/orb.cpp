#include "orb.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace probelet {
namespace {
std::mutex g_mutex;
CORBA::ORB_var g_orb;
std::vector<std::function<void()>>& ShutdownWork() {
    static auto* work = new std::vector<std::function<void()>>;  // lives to the end of the process
    return *work;
}

// The socket's file name inside the ORB's folder.
constexpr char kSocketName[] = "orb";

// The ORB's folder and socket, kept in fixed buffers so that RemoveOrbFolder needs neither a
// lock nor an allocation (it runs in the name directory's signal handler too).
char g_folder[sizeof(sockaddr_un::sun_path)] = {};
char g_socket[sizeof(sockaddr_un::sun_path)] = {};

// True when `folder` is a real folder (not a link) of this user that nobody else may enter.
bool IsPrivateFolder(const std::string& folder) {
    struct stat st {};
    return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

// Removes the socket folders under `base` that processes of this user left when they ended
// without removing them (killed): a folder is taken only when its socket is there and nobody
// listens on it any more, and it is a minute old (a socket just bound may not listen yet).
void RemoveLeftFolders(const std::string& base) {
    const time_t minuteAgo = time(nullptr) - 60;
    DIR* dir = opendir(base.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind("vostrel-orb-", 0) != 0)
            continue;
        const std::string folder = base + "/" + name;
        const std::string socket = folder + "/" + kSocketName;
        struct stat st {};
        if (!IsPrivateFolder(folder) || socket.size() >= sizeof(sockaddr_un::sun_path) ||
            lstat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_mtime > minuteAgo)
            continue;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            continue;
        const bool nobodyListens =
            connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
            errno == ECONNREFUSED;
        close(fd);
        if (nobodyListens && unlink(socket.c_str()) == 0)
            rmdir(folder.c_str());
    }
    closedir(dir);
}

// Makes a new private folder for the socket and returns the socket's path; "" when none can be
// made. The user's runtime folder comes first when it is private and its path leaves room for
// the socket's name (a socket's path holds at most 107 bytes).
std::string MakeSocketPath() {
    std::vector<std::string> bases;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/' &&
                                                             IsPrivateFolder(runtime))
        bases.emplace_back(runtime);
    bases.emplace_back("/tmp");
    for (const std::string& base : bases) {
        RemoveLeftFolders(base);
        std::string folder = base + "/vostrel-orb-XXXXXX";
        if (folder.size() + 1 + sizeof kSocketName > sizeof g_socket || !mkdtemp(folder.data()))
            continue;
        const std::string socket = folder + "/" + kSocketName;
        // mkdtemp made it just now, the user's own; the mode is set whatever the umask.
        if (chmod(folder.c_str(), 0700) != 0 || !IsPrivateFolder(folder)) {
            rmdir(folder.c_str());
            continue;
        }
        std::memcpy(g_folder, folder.c_str(), folder.size() + 1);
        std::memcpy(g_socket, socket.c_str(), socket.size() + 1);
        return socket;
    }
    return {};
}

}  // namespace

std::uint64_t ConfiguredMaxMessageBytes() {
    const char* value = std::getenv("VOSTREL_ORB_MAX_MESSAGE");
    if (!value || !*value)
        return kMaxMessageBytes;
    char* end = nullptr;
    errno = 0;
    const unsigned long long bytes = std::strtoull(value, &end, 10);
    if (errno != 0 || *end != '\0' || bytes == 0 || value[0] == '-')
        return kMaxMessageBytes;
    return bytes;
}

OrbSettings& GetOrbSettings() {
    static OrbSettings settings;
    return settings;
}

CORBA::ORB_ptr GetOrb() {
    std::lock_guard lock(g_mutex);
    if (CORBA::is_nil(g_orb)) {
        const OrbSettings& s = GetOrbSettings();
        const std::string socket = MakeSocketPath();
        if (socket.empty())
            throw CORBA::INITIALIZE(0, CORBA::COMPLETED_NO);
        std::vector<std::string> args = {
            "vostrel",
            "-ORBendPoint", "giop:unix:" + socket,
            "-ORBunixTransportPermission", "0600",
            "-ORBnativeCharCodeSet", "UTF-8",
            "-ORBclientCallTimeOutPeriod", std::to_string(s.callTimeoutMs),
            "-ORBclientConnectTimeOutPeriod", std::to_string(s.connectTimeoutMs),
            "-ORBgiopMaxMsgSize", std::to_string(s.maxMessageBytes),
        };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(args.size());
        try {
            g_orb = CORBA::ORB_init(argc, argv.data(), "omniORB4");
        } catch (...) {
            RemoveOrbFolder();
            throw;
        }
    }
    return g_orb.in();
}

std::string OrbFolder() {
    std::lock_guard lock(g_mutex);
    return CORBA::is_nil(g_orb) ? std::string() : std::string(g_folder);
}

void RemoveOrbFolder() {
    if (g_socket[0])
        unlink(g_socket);
    if (g_folder[0])
        rmdir(g_folder);
    g_socket[0] = '\0';
    g_folder[0] = '\0';
}

bool IsMessageTooLarge(const CORBA::SystemException& e) {
    if (!CORBA::MARSHAL::_downcast(&e))
        return false;
    const CORBA::ULong minor = e.minor();
    return minor == omni::MARSHAL_MessageSizeExceedLimit ||
           minor == omni::MARSHAL_MessageSizeExceedLimitOnClient ||
           minor == omni::MARSHAL_MessageSizeExceedLimitOnServer;
}

void AtOrbShutdown(std::function<void()> fn) {
    std::lock_guard lock(g_mutex);
    ShutdownWork().push_back(std::move(fn));
}

void ShutdownOrb() {
    CORBA::ORB_var orb;
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(g_mutex);
        if (CORBA::is_nil(g_orb))
            return;
        orb = g_orb._retn();
        work.swap(ShutdownWork());
    }
    try {
        orb->shutdown(true);
    } catch (const CORBA::Exception&) {
    }
    for (auto& fn : work)
        fn();
    try {
        orb->destroy();
    } catch (const CORBA::Exception&) {
    }
    RemoveOrbFolder();
}

}  // namespace probelet
