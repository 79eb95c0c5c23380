#pragma once
// The process ORB of Probelet and of the stand-in agent. It is created on first use with a timeout
// on every outgoing call and kept until ShutdownOrb. It listens only on a Unix-domain socket
// (mode 0600) in a folder of its own that only this process's user can enter (made new with
// mkdtemp, mode 0700, under $XDG_RUNTIME_DIR when that is the user's own private folder, else
// under /tmp): no other local user can reach its objects, and it opens no TCP port. The folder
// goes with ShutdownOrb (RemoveOrbFolder for a process that ends without it); folders that killed
// processes left are removed by the next ORB made. (This holder belongs behind Hostlink's GetOrb
// once that layer offers one.)

#include <cstdint>
#include <functional>
#include <string>

#include <omniORB4/CORBA.h>

namespace probelet {

// The largest message the ORB sends or takes unless told otherwise: 256 MB.
inline constexpr std::uint64_t kMaxMessageBytes = 256ull * 1024 * 1024;

// The message limit of a process: the number of bytes in the environment variable
// VOSTREL_ORB_MAX_MESSAGE when it holds a positive number (tests lower it; the agent inherits it
// from Probelet), else kMaxMessageBytes.
std::uint64_t ConfiguredMaxMessageBytes();

// Settings applied when the ORB is created; change them before the first GetOrb.
struct OrbSettings {
    unsigned callTimeoutMs = 30000;     // every call into another process
    unsigned connectTimeoutMs = 5000;   // opening a connection to it
    // The largest message sent or taken. What Probelet checks before it sends a file reads it
    // at that time; the ORB takes it when it is created.
    std::uint64_t maxMessageBytes = ConfiguredMaxMessageBytes();
};
OrbSettings& GetOrbSettings();

// The process ORB (not duplicated: the holder keeps it). Throws CORBA::INITIALIZE when no
// private folder can be made for its socket, CORBA::SystemException when the ORB cannot be
// created.
CORBA::ORB_ptr GetOrb();

// The folder that holds the ORB's socket; "" while there is no ORB.
std::string OrbFolder();

// Removes the ORB's socket and its folder: for a process that ends without ShutdownOrb. Only the
// things this process made; safe to call more than once.
void RemoveOrbFolder();

// True when `e` says that a message between the two processes was larger than the limit of one
// side (the sender's or the receiver's).
bool IsMessageTooLarge(const CORBA::SystemException& e);

// Work to do after the ORB's event loops have returned and before the ORB is destroyed (joining
// the threads that ran them).
void AtOrbShutdown(std::function<void()> fn);

// Stops the ORB, runs the AtOrbShutdown work, destroys it and removes its folder. Call it from
// the main thread, never from inside a call the ORB is serving. Does nothing when no ORB was
// created.
void ShutdownOrb();

}  // namespace probelet
