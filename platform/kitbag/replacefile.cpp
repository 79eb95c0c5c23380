/*
 * Writes new contents to a temporary file in the target's own folder and renames it over the
 * target once they are on the disk. The overload taking whole bytes hands them as one piece to the
 * overload with a callback, which does the work. After a failure the later steps are skipped,
 * apart from closing and removing the temporary file.
 */
#include "replacefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

bool ReplaceFileContents(const wxString& path, const std::string& bytes, wxString& reason) {
    return ReplaceFileContents(path, [&bytes](const FileWriter& write) { return write(bytes); }, reason);
}

bool ReplaceFileContents(const wxString& path, const std::function<bool(const FileWriter& write)>& fill,
                         wxString& reason) {
    wxFileName target(path);
    target.MakeAbsolute();
    const std::string finalPath = target.GetFullPath().utf8_string();
    std::string temp = (target.GetPath(wxPATH_GET_SEPARATOR) + "." + target.GetFullName() +
                        ".XXXXXX").utf8_string();
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        reason = wxString::FromUTF8(std::strerror(errno));
        return false;
    }
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st;
    mode_t mode = 0666;
    if (stat(finalPath.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    // mkstemp makes the file with mode 0600, so the mode chosen above has to be set explicitly.
    bool ok = fchmod(fd, mode) == 0;
    int err = ok ? 0 : errno;
    const FileWriter writePiece = [fd, &err](std::string_view piece) {
        const char* p = piece.data();
        size_t left = piece.size();
        while (left > 0) {
            const ssize_t n = write(fd, p, left);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                return false;
            }
            // write may take fewer bytes than asked, so the loop goes on with the rest.
            p += n;
            left -= static_cast<size_t>(n);
        }
        return true;
    };
    if (ok && !fill(writePiece)) {
        ok = false;
        // The callback gave up without a failed write, so there is no system error to pass on.
        if (err == 0)
            err = ECANCELED;
    }
    // The data has to be on the disk before the rename, or a crash could leave the target's name
    // on incomplete contents.
    if (ok && fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(temp.c_str(), finalPath.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        reason = wxString::FromUTF8(std::strerror(err));
    }
    return ok;
}
