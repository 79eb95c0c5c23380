#pragma once
// The name directory through which Probelet and the connector agent find each other's objects:
// one file per object name in a folder (the product folder's "run" folder), holding the object's
// stringified reference. The folder is private to the user; an object name must be a plain file
// name, so no name reaches a file outside the folder. When a naming service is configured (the
// environment variable VOSTREL_NAMESERVICE holds its corbaloc address) the names are bound there
// instead, in its root context.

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
    // The file of an entry; "" for a name that is not plain.
    std::string PathOf(const std::string& name) const;

    // Publishes `obj` under `name` (replacing an earlier entry). False, with a reason, on failure.
    bool Publish(const std::string& name, CORBA::Object_ptr obj, CORBA::ORB_ptr orb,
                 std::string* error = nullptr) const;
    // Removes the entry `name` when it is there.
    void Remove(const std::string& name) const;

    // The object published under `name`, checked to answer within `timeoutMs`. Throws
    // CORBA::OBJECT_NOT_EXIST when there is no such entry or the object is gone,
    // CORBA::INV_OBJREF for an unreadable entry, and the ORB's exception (TRANSIENT,
    // COMM_FAILURE, ...) when the object does not answer.
    CORBA::Object_ptr Resolve(const std::string& name, CORBA::ORB_ptr orb,
                              unsigned timeoutMs) const;

private:
    // The naming service's root context, with the call timeout set; throws when unreachable.
    CORBA::Object_ptr NamingContext(CORBA::ORB_ptr orb, unsigned timeoutMs) const;

    std::string m_folder;
    std::string m_nameService;
};

}  // namespace probelet
