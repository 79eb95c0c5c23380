#include "orb.h"

#include <mutex>
#include <string>
#include <vector>

namespace probelet {
namespace {
std::mutex g_mutex;
CORBA::ORB_var g_orb;
std::vector<std::function<void()>>& ShutdownWork() {
    static auto* work = new std::vector<std::function<void()>>;  // lives to the end of the process
    return *work;
}
}  // namespace

OrbSettings& GetOrbSettings() {
    static OrbSettings settings;
    return settings;
}

CORBA::ORB_ptr GetOrb() {
    std::lock_guard lock(g_mutex);
    if (CORBA::is_nil(g_orb)) {
        const OrbSettings& s = GetOrbSettings();
        std::vector<std::string> args = {
            "vostrel",
            "-ORBendPoint", "giop:tcp:127.0.0.1:",
            "-ORBnativeCharCodeSet", "UTF-8",
            "-ORBclientCallTimeOutPeriod", std::to_string(s.callTimeoutMs),
            "-ORBclientConnectTimeOutPeriod", std::to_string(s.connectTimeoutMs),
        };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(args.size());
        g_orb = CORBA::ORB_init(argc, argv.data(), "omniORB4");
    }
    return g_orb.in();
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
}

}  // namespace probelet
