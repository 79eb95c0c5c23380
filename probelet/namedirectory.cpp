/*
 * Makes CORBA objects findable by name, either through a naming service, when m_nameService is
 * set, or through a folder with one file per object that holds its stringified reference. Publish
 * stores a reference, Resolve reads it back and asks the object whether it still exists, and
 * Remove takes it away. On the folder path each of them goes through OpenFolder, which checks the
 * folder and returns a descriptor, and then works relative to that descriptor. Publish also notes
 * its files in g_published, which Remove and the handler for ending signals use to delete the
 * files this process wrote.
 */
#include "namedirectory.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <omniORB4/Naming.hh>

#include "orb.h"

namespace probelet {
namespace {

// The longest entry read back: a stringified reference is a few hundred bytes.
constexpr off_t kMaxEntryBytes = 64 * 1024;

// A file descriptor, closed with the object.
class CFd {
public:
    explicit CFd(int fd = -1) : m_fd(fd) {}
    ~CFd() {
        // -1 stands for no descriptor, so the result of a failed open can be wrapped as it is.
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would close the same descriptor a second time, perhaps after the number has been
    // given to another file.
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// Makes the missing folders of `folder`, each private to the user.
bool MakeFolders(const std::string& folder) {
    std::string path;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from `pos + 1` skips a leading slash: "/a/b" gives "/a" and then, with no
        // slash left, the whole "/a/b".
        pos = folder.find('/', pos + 1);
        path = folder.substr(0, pos);
        if (path.empty())
            continue;
        // An existing name is accepted whatever it is; OpenFolder finds out afterwards whether the
        // last one is a proper folder.
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

std::string Octal(mode_t mode) {
    char text[8];
    // The mask drops the file type bits, leaving at most four octal digits: a folder of mode 0775
    // gives "0775".
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The entries this process has published, for Remove and for the signal handler: the folder (a
// descriptor of its own), the entry's file name and the file written. Fixed slots filled under
// the mutex and marked used last, so that the handler neither allocates nor locks.
struct SPublished {
    // Tells whether the other fields may be read. It is cleared before they change and set with
    // release order after them, which pairs with the handler's acquire load.
    std::atomic<bool> used{false};
    int folder = -1;
    dev_t device = 0;
    ino_t inode = 0;
    char name[NAME_MAX + 1] = {};
};
// Once all 64 slots are taken, further entries are still published but not noted here.
SPublished g_published[64];
// Serializes the threads that search or change the slots. The signal handler does without it,
// since the interrupted thread might be holding it.
std::mutex g_publishedMutex;

// Removes the entry of the slot when it is still the file this process wrote.
void RemoveEntry(const SPublished& entry) {
    struct stat st {};
    // Device and inode identify the file: if another process has since renamed its own entry over
    // this name, the numbers differ and that entry stays.
    if (fstatat(entry.folder, entry.name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == entry.device && st.st_ino == entry.inode)
        unlinkat(entry.folder, entry.name, 0);
}

// Ends the process as the signal would have, after removing its entries and its ORB's socket.
void RemoveEntriesAndEnd(int signal) {
    for (const SPublished& entry : g_published)
        if (entry.used.load(std::memory_order_acquire))
            RemoveEntry(entry);
    RemoveOrbFolder();
    // The default action must be back before the signal is raised again, or this handler would
    // simply run once more. Ending by the signal itself lets the parent process see the true
    // cause.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);  // delivered when the handler returns
}

// Takes over the ending signals that nobody else handles or ignores, once per process.
void HandleEndingSignals() {
    // Publish comes here after each entry it writes to the folder, but the signals are examined
    // only the first time.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
            struct sigaction old {};
            // With SA_SIGINFO the handler is held in another field, so that flag is tested before
            // sa_handler is read. A signal that is ignored, as SIGHUP is under nohup, stays
            // ignored.
            if (sigaction(signal, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) ||
                old.sa_handler != SIG_DFL)
                continue;
            struct sigaction action {};
            action.sa_handler = RemoveEntriesAndEnd;
            sigemptyset(&action.sa_mask);
            sigaction(signal, &action, nullptr);
        }
    });
}

// The slot of an entry of the folder, or null.
SPublished* FindEntry(const struct stat& folder, const std::string& name) {
    // Folders are compared by device and inode, so two spellings of one path find the same slot.
    // Relaxed loads suffice because the callers hold g_publishedMutex.
    for (SPublished& entry : g_published) {
        struct stat st {};
        if (entry.used.load(std::memory_order_relaxed) && name == entry.name &&
            fstat(entry.folder, &st) == 0 && st.st_dev == folder.st_dev &&
            st.st_ino == folder.st_ino)
            return &entry;
    }
    return nullptr;
}

// Notes the file just published as the entry `name` of the open folder.
void KeepEntry(int folder, const std::string& name, const struct stat& file) {
    struct stat st {};
    // A longer name would not fit the slot's fixed array; the entry then stays published without a
    // note.
    if (name.size() > NAME_MAX || fstat(folder, &st) != 0)
        return;
    std::lock_guard lock(g_publishedMutex);
    SPublished* entry = FindEntry(st, name);
    if (entry) {
        // Publishing a name again reuses its slot, which is withdrawn meanwhile so that the
        // handler does not combine an old device with a new inode.
        entry->used.store(false, std::memory_order_release);
    } else {
        for (SPublished& free : g_published)
            if (!free.used.load(std::memory_order_relaxed)) {
                entry = &free;
                break;
            }
        if (!entry)
            return;  // removed on a signal only while slots last
        // The slot needs a descriptor of its own, as the caller closes `folder` when Publish
        // returns. The flag keeps it from being passed on to programs this process starts.
        entry->folder = fcntl(folder, F_DUPFD_CLOEXEC, 0);
        if (entry->folder < 0)
            return;
        // Copies the terminator too; NAME_MAX characters and the terminator just fill the array.
        std::memcpy(entry->name, name.c_str(), name.size() + 1);
    }
    entry->device = file.st_dev;
    entry->inode = file.st_ino;
    entry->used.store(true, std::memory_order_release);
}

// One component only, built here for bind, unbind and resolve alike, so that all three mean the
// same binding.
CosNaming::Name NameOf(const std::string& name) {
    CosNaming::Name n;
    n.length(1);
    n[0].id = name.c_str();
    n[0].kind = "";
    return n;
}

}  // namespace

std::string CNameDirectory::ConfiguredNameService() {
    const char* value = std::getenv("VOSTREL_NAMESERVICE");
    return value ? value : "";
}

CORBA::Object_ptr CNameDirectory::NamingContext(CORBA::ORB_ptr orb, unsigned timeoutMs) const {
    CORBA::Object_var obj = orb->string_to_object(m_nameService.c_str());
    CosNaming::NamingContext_var context = CosNaming::NamingContext::_narrow(obj);
    // _narrow gives nil for a reference that is no naming context, or for nil itself; callers then
    // get an exception and need no nil test.
    if (CORBA::is_nil(context))
        throw CORBA::INV_OBJREF(0, CORBA::COMPLETED_NO);
    omniORB::setClientCallTimeout(context, timeoutMs);
    // Gives up ownership: the caller must hold the result in a _var or release it.
    return context._retn();
}

// The name becomes part of a file name. A separator or ".." could lead out of the folder, and a
// NUL would cut the path short in system calls. The test is for the substring, so "a..b" is
// refused as well.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

// An empty result is the callers' sign that the name cannot be used; they test it before they
// touch the folder.
std::string CNameDirectory::PathOf(const std::string& name) const {
    if (!IsPlainName(name) || m_folder.empty())
        return {};
    return m_folder + "/" + name + ".ior";
}

// Returns a descriptor that the caller must close, or -1. With -1, an empty `why` has a meaning of
// its own: the folder does not exist and `create` was false. Resolve relies on this to tell a
// missing entry from an unusable folder.
int CNameDirectory::OpenFolder(bool create, std::string& why) const {
    why.clear();
    if (create && !MakeFolders(m_folder)) {
        why = "Cannot create the folder " + m_folder + ": " + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    // lstat looks at the last path component itself; stat would follow a link and the link test
    // below could not succeed.
    if (lstat(m_folder.c_str(), &st) != 0) {
        if (errno != ENOENT || create)
            why = "Cannot use the folder " + m_folder + ": " + std::strerror(errno);
        return -1;
    }
    // The first test that fails sets the reason. For the mode, any write bit for group or others
    // is enough: 0775 is refused, 0755 passes.
    const std::string folder = "The folder " + m_folder + ", where Probelet and the agent publish their objects, ";
    if (S_ISLNK(st.st_mode))
        why = folder + "is a link; it must be a folder of its own.";
    else if (!S_ISDIR(st.st_mode))
        why = folder + "is not a folder.";
    else if (st.st_uid != geteuid())
        why = folder + "belongs to another user (user id " + std::to_string(st.st_uid) + ").";
    else if (st.st_mode & (S_IWGRP | S_IWOTH))
        why = folder + "can be written by other users (mode " + Octal(st.st_mode) +
              "); make it writable by its owner only.";
    if (!why.empty())
        return -1;
    // The folder opened must be the one checked.
    const int fd = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Between lstat and open the path could come to mean another folder, so device and inode of
    // the opened one are compared with those checked.
    struct stat opened {};
    if (fd < 0 || fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev ||
        opened.st_ino != st.st_ino) {
        if (fd >= 0)
            close(fd);
        why = folder + "changed while it was opened.";
        return -1;
    }
    return fd;
}

bool CNameDirectory::CheckFolder(std::string* error) const {
    // With a naming service the folder is not used for entries, so its state does not matter.
    if (!m_nameService.empty())
        return true;
    std::string why;
    // Creates the folder if need be; the descriptor served only for the check and is closed on
    // return.
    const CFd folder(OpenFolder(true, why));
    if (folder.Get() < 0 && error)
        *error = why;
    return folder.Get() >= 0;
}

bool CNameDirectory::Publish(const std::string& name, CORBA::Object_ptr obj, CORBA::ORB_ptr orb,
                             std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    const std::string path = PathOf(name);
    if (path.empty())
        return fail("not a plain object name: " + name);
    if (!m_nameService.empty()) {
        try {
            CORBA::Object_var obj2 = NamingContext(orb, 5000);
            CosNaming::NamingContext_var context = CosNaming::NamingContext::_narrow(obj2);
            // rebind replaces an existing binding, where bind would fail on the one left by an
            // earlier run.
            context->rebind(NameOf(name), obj);
            return true;
        } catch (const CORBA::Exception& e) {
            return fail("cannot bind " + name + " in the naming service: " + e._name());
        }
    }
    std::string why;
    const CFd folder(OpenFolder(true, why));
    if (folder.Get() < 0)
        return fail(why);
    CORBA::String_var ior = orb->object_to_string(obj);
    // Written to a file of its own beside the entry and renamed over it, so a reader never sees
    // half a reference; neither file is ever reached through a link.
    const std::string entry = name + ".ior";
    // Process id and serial number keep the temporary names of processes and threads apart, for
    // example ".Agent.ior.4711.0" and ".Agent.ior.4711.1".
    static std::atomic<unsigned> serial{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = "." + entry + "." + std::to_string(getpid()) + "." + std::to_string(serial++);
        // O_EXCL refuses a file that is already there, such as one left by an earlier process with
        // the same id; the loop then tries the next serial number, up to 100 times. Any other
        // error ends it at once.
        fd = openat(folder.Get(), temp.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail("cannot write " + m_folder + "/" + temp + ": " + std::strerror(errno));
    const CFd file(fd);
    const char* data = ior.in();
    std::size_t left = std::strlen(data);
    bool ok = true;
    while (ok && left > 0) {
        // write may take only part of the data, so the loop moves on by what was taken. An
        // interrupted call is repeated; 0 or another error ends the loop as a failure.
        const ssize_t n = write(file.Get(), data, left);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            data += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    struct stat written {};
    // Device and inode are read before the rename, through the descriptor. Renaming keeps both, so
    // they identify the final entry even if another process replaces it right afterwards.
    ok = ok && fstat(file.Get(), &written) == 0 &&
         renameat(folder.Get(), temp.c_str(), folder.Get(), entry.c_str()) == 0;
    if (!ok) {
        // Saved first, as unlinkat may overwrite errno and the message would then give the wrong
        // reason.
        const int err = errno;
        unlinkat(folder.Get(), temp.c_str(), 0);
        return fail("cannot write " + path + ": " + std::strerror(err));
    }
    // Noted only after the rename has succeeded, when the entry really exists under this name.
    KeepEntry(folder.Get(), entry, written);
    HandleEndingSignals();
    return true;
}

void CNameDirectory::Remove(const std::string& name) const {
    const std::string path = PathOf(name);
    if (!m_nameService.empty() && !path.empty()) {
        try {
            // Failures to reach the service or to unbind are swallowed: the caller gets no report
            // from Remove.
            CORBA::Object_var obj = NamingContext(GetOrb(), 5000);
            CosNaming::NamingContext_var context = CosNaming::NamingContext::_narrow(obj);
            context->unbind(NameOf(name));
        } catch (const CORBA::Exception&) {
        }
        return;
    }
    std::string why;
    // The folder is not created just to remove something from it. For an unusable name it is not
    // opened at all.
    const CFd folder(path.empty() ? -1 : OpenFolder(false, why));
    struct stat st {};
    if (folder.Get() < 0 || fstat(folder.Get(), &st) != 0)
        return;
    const std::string entry = name + ".ior";
    std::lock_guard lock(g_publishedMutex);
    SPublished* published = FindEntry(st, entry);
    if (!published) {
        // An entry without a slot, for example one left by an earlier run, is deleted by name
        // alone, since there is no device and inode to compare.
        unlinkat(folder.Get(), entry.c_str(), 0);
        return;
    }
    RemoveEntry(*published);
    // Withdrawn before the descriptor is closed, so a handler that starts later skips the slot and
    // does not use a closed or reused number.
    published->used.store(false, std::memory_order_release);
    close(published->folder);
    published->folder = -1;
}

// The exception tells the caller what is wrong: OBJECT_NOT_EXIST for a missing name, entry or
// object, NO_PERMISSION for a folder that fails its checks, INV_OBJREF for an entry that gives no
// usable reference. Other system exceptions of the calls to the service or the object pass
// through.
CORBA::Object_ptr CNameDirectory::Resolve(const std::string& name, CORBA::ORB_ptr orb,
                                          unsigned timeoutMs) const {
    const std::string path = PathOf(name);
    CORBA::Object_var obj;
    if (!m_nameService.empty()) {
        if (path.empty())
            throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
        CORBA::Object_var ctxObj = NamingContext(orb, timeoutMs);
        CosNaming::NamingContext_var context = CosNaming::NamingContext::_narrow(ctxObj);
        try {
            obj = context->resolve(NameOf(name));
        } catch (const CORBA::UserException&) {  // NotFound, InvalidName, ...
            throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
        }
    } else {
        if (path.empty())
            throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
        std::string why;
        const CFd folder(OpenFolder(false, why));
        if (folder.Get() < 0) {
            if (why.empty())
                throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
            throw CORBA::NO_PERMISSION(0, CORBA::COMPLETED_NO);
        }
        const std::string entry = name + ".ior";
        // O_NONBLOCK keeps the open from waiting for a writer if the entry is a named pipe; the
        // regular-file test below then refuses it. A link fails to open because of O_NOFOLLOW.
        const CFd file(openat(folder.Get(), entry.c_str(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (file.Get() < 0) {
            if (errno == ENOENT)
                throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
            throw CORBA::INV_OBJREF(0, CORBA::COMPLETED_NO);
        }
        struct stat st {};
        // The size is limited before it decides the allocation: 65536 bytes are accepted, 65537
        // are not.
        if (fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxEntryBytes)
            throw CORBA::INV_OBJREF(0, CORBA::COMPLETED_NO);
        std::string ior(static_cast<std::size_t>(st.st_size), '\0');
        std::size_t got = 0;
        while (got < ior.size()) {
            const ssize_t n = read(file.Get(), ior.data() + got, ior.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            // The file may have become shorter since fstat, or reading may fail; the text is then
            // cut to the bytes received.
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        ior.resize(got);
        // Tolerates a line end or blanks after the reference, as an editor or a script may leave
        // them.
        while (!ior.empty() && (ior.back() == '\n' || ior.back() == '\r' || ior.back() == ' '))
            ior.pop_back();
        try {
            obj = orb->string_to_object(ior.c_str());
        } catch (const CORBA::SystemException&) {
            throw CORBA::INV_OBJREF(0, CORBA::COMPLETED_NO);
        }
    }
    if (CORBA::is_nil(obj))
        throw CORBA::INV_OBJREF(0, CORBA::COMPLETED_NO);
    // Must come before _non_existent, which is a remote call and would otherwise wait without this
    // limit. The limit remains on the reference that is returned.
    omniORB::setClientCallTimeout(obj, timeoutMs);
    if (obj->_non_existent())
        throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
    // Ownership passes to the caller, who has to release the reference.
    return obj._retn();
}

}  // namespace probelet
