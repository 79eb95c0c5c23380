/*
 * Opens a file for reading, accepts it only when the descriptor turns out to be a regular file,
 * and otherwise keeps a status and a reason in words. The size recorded at opening bounds the
 * reads, so a file that keeps growing still has an end. Read advances m_done, and ReadAll calls it
 * repeatedly for what is left, while ReadAt takes its own offset and leaves that state alone.
 * After a refusal, a read error or Close, all three fail.
 */
#include "userfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

wxString SystemText(int err) { return wxString::FromUTF8(std::strerror(err)); }

bool IsLink(const std::string& name) {
    struct stat st;
    // lstat looks at the entry itself; stat would follow the link and never report one.
    return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// What a file that is not a regular one is, in the words of a refusal: "it is a folder", or "it
// is a link to a folder" when `name` is a link to it.
wxString Describe(mode_t mode, const std::string& name) {
    const char* what = "something other than a file";
    if (S_ISDIR(mode))
        what = "a folder";
    else if (S_ISFIFO(mode))
        what = "a named pipe";
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        what = "a device";
    else if (S_ISSOCK(mode))
        what = "a socket";
    return wxString(IsLink(name) ? "it is a link to " : "it is ") + what;
}

}  // namespace

CUserFile::CUserFile(const wxString& path, ELinks links) {
    const std::string name = path.utf8_string();
    // Not blocking: a named pipe without a writer or a device would hold the opening up. Nothing
    // is read before the descriptor is known to be a regular file.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                            (links == REFUSE_LINKS ? O_NOFOLLOW : 0));
    if (fd < 0) {
        const int err = errno;
        struct stat st;
        // ELOOP also comes from a loop of links earlier in the path, so the entry itself is
        // checked before it is called a link.
        if (links == REFUSE_LINKS && err == ELOOP && IsLink(name))
            Refuse(NOT_A_FILE, "it is a link");
        else if (err == ENOENT || err == ENOTDIR)
            Refuse(MISSING, IsLink(name) ? wxString("it is a link to a file that does not exist")
                                         : SystemText(err));
        // A socket cannot be opened, nor a device without its driver: say what they are.
        else if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            Refuse(NOT_A_FILE, Describe(st.st_mode, name));
        else
            Refuse(OPEN_ERROR, SystemText(err));
        return;
    }
    // Asked of the descriptor and not of the path, so the answer is about the very file that will
    // be read, even if the path names another by now.
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close may change errno.
        const int err = errno;
        ::close(fd);
        Refuse(OPEN_ERROR, SystemText(err));
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        Refuse(NOT_A_FILE, Describe(st.st_mode, name));
        return;
    }
    // Not blocking was needed only for the opening; the reads use the ordinary mode.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    m_fd = fd;
    m_owner = st.st_uid;
    m_permissions = st.st_mode & 07777;
    m_size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
    m_status = OPEN;
}

CUserFile::~CUserFile() { Close(); }

void CUserFile::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    // Marks the file as closed, so that a second Close, such as the destructor's, does nothing.
    m_fd = -1;
}

void CUserFile::Refuse(EStatus status, const wxString& reason) {
    m_status = status;
    m_reason = reason;
}

long CUserFile::Read(char* into, std::size_t count) {
    if (m_fd < 0 || m_status != OPEN)
        return -1;
    // m_done never passes m_size, so the difference cannot wrap: with size 5 and 2 bytes done,
    // asking for 8 gives 3.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_size - m_done));
    if (count == 0)
        return 0;
    for (;;) {
        const ssize_t n = ::read(m_fd, into, count);
        if (n > 0) {
            m_done += static_cast<std::uint64_t>(n);
            return static_cast<long>(n);
        }
        // The end came before the recorded size, so the file was cut after opening. This is noted
        // but is no error, and the status stays OPEN.
        if (n == 0) {
            m_shrank = true;
            return 0;
        }
        if (errno != EINTR) {
            Refuse(READ_ERROR, SystemText(errno));
            return -1;
        }
    }
}

long CUserFile::ReadAt(char* into, std::size_t count, std::uint64_t offset) const {
    if (m_fd < 0 || m_status != OPEN) {
        // This const method records no status or reason; errno tells the caller, here as after a
        // failed pread.
        errno = EBADF;
        return -1;
    }
    // Has to come before the subtraction below, which would wrap for an offset past the size.
    if (offset >= m_size)
        return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_size - offset));
    for (;;) {
        const ssize_t n = ::pread(m_fd, into, count, static_cast<off_t>(offset));
        if (n >= 0)
            return static_cast<long>(n);
        if (errno != EINTR)
            return -1;
    }
}

bool CUserFile::ReadAll(std::string& bytes) {
    if (m_fd < 0 || m_status != OPEN)
        return false;
    const std::size_t start = bytes.size();
    const std::uint64_t left = m_size - m_done;
    try {
        bytes.resize(start + static_cast<std::size_t>(left));
    } catch (const std::exception&) {  // std::bad_alloc or std::length_error
        Refuse(READ_ERROR, wxString::Format("it is too large to be read (%llu bytes)",
                                            static_cast<unsigned long long>(m_size)));
        return false;
    }
    std::size_t got = 0;
    long n;
    // One Read may give less than was asked, so this goes on until 0, at the recorded size or an
    // earlier end, or -1 on an error.
    while ((n = Read(bytes.data() + start + got, static_cast<std::size_t>(left) - got)) > 0)
        got += static_cast<std::size_t>(n);
    // Cuts off the part that was sized in advance but not filled, for example four of six bytes
    // when the file shrank to two.
    bytes.resize(start + got);
    return n == 0;
}
