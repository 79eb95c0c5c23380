#pragma once
// The process ORB of Probelet and of the stand-in agent. It is created on first use with its
// endpoint on 127.0.0.1 only and with a timeout on every outgoing call, and kept until
// ShutdownOrb. (This holder belongs behind Hostlink's GetOrb once that layer offers one.)

#include <functional>

#include <omniORB4/CORBA.h>

namespace probelet {

// Timeouts applied when the ORB is created; change them before the first GetOrb.
struct OrbSettings {
    unsigned callTimeoutMs = 30000;     // every call into another process
    unsigned connectTimeoutMs = 5000;   // opening a connection to it
};
OrbSettings& GetOrbSettings();

// The process ORB (not duplicated: the holder keeps it). Throws CORBA::SystemException when the
// ORB cannot be created.
CORBA::ORB_ptr GetOrb();

// Work to do after the ORB's event loops have returned and before the ORB is destroyed (joining
// the threads that ran them).
void AtOrbShutdown(std::function<void()> fn);

// Stops the ORB, runs the AtOrbShutdown work and destroys it. Call it from the main thread, never
// from inside a call the ORB is serving. Does nothing when no ORB was created.
void ShutdownOrb();

}  // namespace probelet
