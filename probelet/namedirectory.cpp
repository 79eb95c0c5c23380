#include "namedirectory.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <omniORB4/Naming.hh>

#include "orb.h"

namespace probelet {
namespace {

bool MakeFolders(const std::string& folder) {
    std::string path;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        path = folder.substr(0, pos);
        if (path.empty())
            continue;
        if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st {};
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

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
    if (CORBA::is_nil(context))
        throw CORBA::INV_OBJREF(0, CORBA::COMPLETED_NO);
    omniORB::setClientCallTimeout(context, timeoutMs);
    return context._retn();
}

bool IsPlainName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

std::string CNameDirectory::PathOf(const std::string& name) const {
    if (!IsPlainName(name) || m_folder.empty())
        return {};
    return m_folder + "/" + name + ".ior";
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
            context->rebind(NameOf(name), obj);
            return true;
        } catch (const CORBA::Exception& e) {
            return fail("cannot bind " + name + " in the naming service: " + e._name());
        }
    }
    if (!MakeFolders(m_folder))
        return fail("cannot create the folder " + m_folder + ": " + std::strerror(errno));
    CORBA::String_var ior = orb->object_to_string(obj);
    // Written beside the entry and renamed over it, so a reader never sees half a reference.
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return fail("cannot write " + temp + ": " + std::strerror(errno));
    const std::size_t len = std::strlen(ior.in());
    bool ok = write(fd, ior.in(), len) == static_cast<ssize_t>(len);
    ok = (close(fd) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return fail("cannot write " + path + ": " + std::strerror(errno));
    }
    return true;
}

void CNameDirectory::Remove(const std::string& name) const {
    const std::string path = PathOf(name);
    if (!m_nameService.empty() && !path.empty()) {
        try {
            CORBA::Object_var obj = NamingContext(GetOrb(), 5000);
            CosNaming::NamingContext_var context = CosNaming::NamingContext::_narrow(obj);
            context->unbind(NameOf(name));
        } catch (const CORBA::Exception&) {
        }
        return;
    }
    if (!path.empty())
        std::remove(path.c_str());
}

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
        std::ifstream in(path);
        if (path.empty() || !in)
            throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string ior = ss.str();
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
    omniORB::setClientCallTimeout(obj, timeoutMs);
    if (obj->_non_existent())
        throw CORBA::OBJECT_NOT_EXIST(0, CORBA::COMPLETED_NO);
    return obj._retn();
}

}  // namespace probelet
