#pragma once
// The name directory through which Probelet and the connector agent find each other's objects:
// one file per object name in a folder (the product folder's "run" folder), holding the object's
// stringified reference. When a naming service is configured (the environment variable
// VOSTREL_NAMESERVICE holds its corbaloc address) the names are bound there instead, in its root
// context.
//
// Nobody else may take the folder over: it is made private to the user when missing, and an
// existing one must be a real folder (not a link), the user's own and writable by nobody else,
// or it is refused with a message. An entry is written to a file created exclusively beside it,
// never through a link, and renamed into place, so a reader never sees half a reference; reading
// opens only a regular file, never through a link. An object name must be a plain file name, so
// no name reaches a file outside the folder.
//
// A process removes the entries it published when it ends on SIGHUP, SIGINT, SIGQUIT or SIGTERM
// (unless it handles or ignores that signal itself), as Remove would: only an entry that is still
// the one it wrote. Any thread may use an object.

#include <string>

#include <omniORB4/CORBA.h>

namespace probelet {

// True when `name` can name an entry: not empty, no '/', '\\' or NUL, no "..".
bool IsPlainName(const std::string& name);

class CNameDirectory {
public:
    explicit CNameDirectory(std::string folder, std::string nameService = ConfiguredNameService())
        : m_folder(std::move(folder)), m_nameService(std::move(nameService)) {}

    // The naming service of VOSTREL_NAMESERVICE; "" when none is configured.
    static std::string ConfiguredNameService();

    const std::string& Folder() const { return m_folder; }
    // The naming service used instead of the folder; "" when the folder is used.
    const std::string& NameService() const { return m_nameService; }
    // The file of an entry; "" for a name that is not plain.
    std::string PathOf(const std::string& name) const;

    // Makes the folder when it is missing and checks it as described above; true at once with a
    // naming service. False with the reason, which names the folder and what is wrong with it.
    bool CheckFolder(std::string* error = nullptr) const;

    // Publishes `obj` under `name` (replacing an earlier entry). False, with a reason, on failure.
    bool Publish(const std::string& name, CORBA::Object_ptr obj, CORBA::ORB_ptr orb,
                 std::string* error = nullptr) const;
    // Removes the entry `name` when it is there and is not one that another process published
    // over this process's own.
    void Remove(const std::string& name) const;

    // The object published under `name`, checked to answer within `timeoutMs`. Throws
    // CORBA::OBJECT_NOT_EXIST when there is no such entry or the object is gone,
    // CORBA::INV_OBJREF for an entry that is unreadable, no regular file or a link,
    // CORBA::NO_PERMISSION for a folder that CheckFolder refuses, and the ORB's exception
    // (TRANSIENT, COMM_FAILURE, ...) when the object does not answer.
    CORBA::Object_ptr Resolve(const std::string& name, CORBA::ORB_ptr orb,
                              unsigned timeoutMs) const;

private:
    // The naming service's root context, with the call timeout set; throws when unreachable.
    CORBA::Object_ptr NamingContext(CORBA::ORB_ptr orb, unsigned timeoutMs) const;
    // The checked folder, opened (a descriptor the caller closes); -1 with the reason, or with
    // `why` empty when the folder is missing and `create` is not set.
    int OpenFolder(bool create, std::string& why) const;

    std::string m_folder;
    std::string m_nameService;
};

}  // namespace probelet
