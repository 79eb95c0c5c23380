/*
 * Gathers the paths that a file reader should refuse, each with the words expected in its message.
 * The two stored links are only checked, while the folder, the pipe and the device link are
 * created on each call. A step that fails adds a test failure but does not end the list, so
 * callers get all five entries either way.
 */
#include "hostilefiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/filename.h>

namespace vostrel::test {

namespace {

// The path of `name` in a new sub-folder `folder` of `dir`.
wxString Place(const TempDir& dir, const char* folder, const wxString& name) {
    // Makes only the sub-folder; the caller creates the entry itself at the returned path.
    wxFileName::Mkdir(dir.File(folder), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return dir.File(folder) + "/" + name;
}

}  // namespace

std::vector<SHostileFile> HostileFiles(const TempDir& dir, const wxString& stored,
                                       const wxString& name) {
    std::vector<SHostileFile> files{
        {"a link that leads nowhere", stored + "/dangling/" + name, "does not exist", false},
        {"a link to a folder", stored + "/folder-link/" + name, "it is a link to a folder", true},
    };
    for (const SHostileFile& f : files) {
        struct stat st;
        // lstat looks at the link itself. stat would follow it, failing on the dangling one and
        // reporting a folder for the other.
        if (::lstat(f.path.utf8_string().c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            ADD_FAILURE() << f.path << " is not the link it should be (a checkout without links?)";
    }
    const wxString folder = Place(dir, "folder", name);
    wxFileName::Mkdir(folder);
    files.push_back({"a folder", folder, "it is a folder", true});
    const wxString pipe = Place(dir, "pipe", name);
    // Opening a pipe for reading normally blocks until a writer comes, so a reader must look at
    // the file's type before it opens it.
    if (::mkfifo(pipe.utf8_string().c_str(), 0600) != 0)
        ADD_FAILURE() << "cannot make the named pipe " << pipe;
    files.push_back({"a named pipe", pipe, "it is a named pipe", true});
    const wxString device = Place(dir, "device", name);
    if (::symlink("/dev/zero", device.utf8_string().c_str()) != 0)
        ADD_FAILURE() << "cannot make the link " << device;
    files.push_back({"a link to an endless device", device, "it is a link to a device", true});
    return files;
}

}  // namespace vostrel::test
