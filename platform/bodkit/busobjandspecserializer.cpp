/*
 * Turns business objects into text and back, in memory or through files. The in-memory form puts
 * specifications ahead of the object: one walk visits the held objects, another the child types
 * their attributes name, and a shared set keeps each specification from being written twice. The
 * file form holds the object alone and replaces the target only once fully written. Reading a file
 * checks its bytes, then leaves the parsing to BusinessObject.
 */
#include "busobjandspecserializer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <wx/filename.h>

#include "businessobject.h"
#include "busobjspecdirectory.h"
#include "stringmessage.h"
#include "textform.h"
#include "userfile.h"

namespace {

// The specifications an object needs: its own, those of the objects it holds, and those of the
// child types its attributes name (when the directory knows them), each once, parents first.
// Both walks keep a stack of what is still to visit, so that neither a deep object nor a long
// chain of specifications makes them recurse.
void CollectSpecs(const BusObjSpec* first, std::vector<const BusObjSpec*>& out,
                  std::set<const BusObjSpec*>& seen) {
    BusObjSpecDirectory& directory = BusObjSpecDirectory::getTheBusObjSpecDirectory();
    std::vector<const BusObjSpec*> pending{first};
    while (!pending.empty()) {
        const BusObjSpec* spec = pending.back();
        pending.pop_back();
        // Null stands for an object without a specification or a child type not found. The set
        // also ends cycles: if A names B and B names A, the second A is dropped here.
        if (!spec || !seen.insert(spec).second)
            continue;
        out.push_back(spec);
        // Pushed last first because the stack returns the latest entry: with child types B then C,
        // B and what it leads to come out ahead of C.
        for (int i = spec->getAttrCount() - 1; i >= 0; --i) {
            const BOAttrType* attr = spec->getAttr(i);
            if (attr->isObjectType())
                pending.push_back(directory.find(attr->getTypeName()));
        }
    }
}

void CollectObjectSpecs(const BusinessObject& top, std::vector<const BusObjSpec*>& out,
                        std::set<const BusObjSpec*>& seen) {
    std::vector<const BusinessObject*> pending{&top};
    while (!pending.empty()) {
        const BusinessObject& object = *pending.back();
        pending.pop_back();
        CollectSpecs(object.getTheSpec(), out, seen);
        // The children last first, so that they are visited in their order.
        for (int i = object.getAttrCount() - 1; i >= 0; --i) {
            const BOAttrValue value = object.getAttrValue(i);
            if (const BusObjContainer* container = value.getContainer())
                for (int k = container->getObjectCount() - 1; k >= 0; --k)
                    if (const BusinessObject* element = container->getObject(k))
                        pending.push_back(element);
            if (const BusinessObject* child = value.getObject())
                pending.push_back(child);
        }
    }
}

wxString SystemError(const wxString& what, const wxString& path) {
    return what + " " + path + ": " + wxString::FromUTF8(std::strerror(errno));
}

}  // namespace

bool BusObjAndSpecSerializer::serialize(const BusinessObject& object, wxString& out, wxString* error) {
    std::vector<const BusObjSpec*> specs;
    std::set<const BusObjSpec*> seen;
    CollectObjectSpecs(object, specs, seen);
    wxString text, why;
    for (const BusObjSpec* spec : specs) {
        wxString specText;
        if (!BodkitTextWriter::WriteSpec(*spec, specText, why)) {
            if (error)
                *error = why;
            return false;
        }
        text += specText;
    }
    wxString objectText;
    if (!object.toText(objectText, error))
        return false;
    // Assigned only here, so a failure above leaves the caller's text as it was. The reader needs
    // a type's specification before the object, hence the order.
    out = text + objectText;
    return true;
}

wxString BusObjAndSpecSerializer::serialize(const BusinessObject& object) {
    wxString out;
    return serialize(object, out) ? out : wxString();
}

std::unique_ptr<BusinessObject> BusObjAndSpecSerializer::deSerialize(const wxString& text, wxString* error) {
    return BusinessObject::fromText(text, error);
}

bool BusObjAndSpecSerializer::serializeToFile(const BusinessObject& object, const wxString& path,
                                              wxString* error) {
    auto fail = [error](const wxString& why) {
        if (error)
            *error = why;
        return false;
    };
    std::string text;
    wxString why;
    if (!object.toUtf8(text, &why))
        return fail(why);
    const std::string target(path.utf8_str());
    if (target.empty())
        return fail("no file name given");
    wxFileName name(path);
    const wxString dir = name.GetPath().empty() ? wxString(".") : name.GetPath();
    // The temporary file shares the target's folder because rename cannot cross file systems. For
    // out/a.bo the template is out/.a.bo.XXXXXX; mkstemp overwrites the X's in place, so temp then
    // holds the real name.
    std::string temp = std::string((dir + "/." + name.GetFullName()).utf8_str()) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return fail(SystemError("Cannot create a temporary file beside", path));
    // The new file gets the mode of the one it replaces, or the usual mode of a new file.
    struct stat st {};
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        // umask can be read only by setting it, so it is put back at once. With a mask of 022 a
        // new file gets 0644.
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    const char* data = text.data();
    size_t left = text.size();
    bool ok = fchmod(fd, mode) == 0;
    while (ok && left > 0) {
        const ssize_t written = ::write(fd, data, left);
        // A signal that came before any byte was written is no failure: the same bytes are tried
        // again. After a short write of 4 bytes out of 10, the next round writes the other 6.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            ok = false;
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    // Forces the data to disk before the rename, so that after a crash the target name does not
    // stand for unwritten contents.
    ok = ok && fsync(fd) == 0;
    // Kept because close may change errno before the message is built.
    const int savedErrno = errno;
    ok = (::close(fd) == 0) && ok;
    // The rename runs only when ok is true, so ok still true inside the branch means that the
    // rename itself failed and errno is its own.
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        if (ok)
            why = SystemError("Cannot replace", path);
        else {
            errno = savedErrno;
            why = SystemError("Cannot write", path);
        }
        std::remove(temp.c_str());
        return fail(why);
    }
    return true;
}

std::unique_ptr<BusinessObject> BusObjAndSpecSerializer::deSerializeFromFile(const wxString& path,
                                                                           wxString* error) {
    auto fail = [error](const wxString& why) -> std::unique_ptr<BusinessObject> {
        if (error)
            *error = why;
        return nullptr;
    };
    CUserFile file(path);
    std::string bytes;
    if (!file.ReadAll(bytes))
        return fail((file.IsOpen() ? "Cannot read " : "Cannot open ") + path + ": " +
                    file.Reason());
    file.Close();
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    // Tested here because fromUtf8 takes invalid bytes as an empty text, which would hide the real
    // cause.
    if (!BodkitTextReader::IsValidUtf8(bytes))
        return fail(path + " is not UTF-8 text");
    wxString why;
    std::unique_ptr<BusinessObject> object = BusinessObject::fromUtf8(bytes, &why);
    if (!object)
        return fail(path + ", " + why);
    return object;
}
