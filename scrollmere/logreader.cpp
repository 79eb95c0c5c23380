#include "logreader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SReadResult CLogReader::Read(const wxString& path, CRecordStore& store, CParseContext& ctx,
                             const std::function<void(std::uint64_t)>& progress,
                             const std::atomic<bool>* cancel) {
    SReadResult res;
    const std::string name = path.utf8_string();
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) {
        res.status = errno == ENOENT ? SReadResult::MISSING : SReadResult::OPEN_ERROR;
        res.error = wxString::FromUTF8(std::strerror(errno));
        return res;
    }
    if (S_ISDIR(st.st_mode)) {
        res.status = SReadResult::OPEN_ERROR;
        res.error = wxString::FromUTF8(std::strerror(EISDIR));
        return res;
    }
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        res.status = SReadResult::OPEN_ERROR;
        res.error = wxString::FromUTF8(std::strerror(errno));
        return res;
    }
    if (::fstat(fd, &st) != 0) {
        res.status = SReadResult::OPEN_ERROR;
        res.error = wxString::FromUTF8(std::strerror(errno));
        ::close(fd);
        return res;
    }
    // The file is read up to its length at opening; what is appended later is left for Refresh.
    res.size = static_cast<std::uint64_t>(st.st_size);
    std::unique_ptr<char[]> buffer(new char[res.size + 1]);
    std::uint64_t got = 0;
    while (got < res.size) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(res.size - got, 16u << 20));
        const ssize_t n = ::read(fd, buffer.get() + got, want);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            res.status = SReadResult::READ_ERROR;
            res.error = wxString::FromUTF8(std::strerror(errno));
            break;
        }
        if (n == 0) {
            res.shrank = true;
            break;
        }
        got += static_cast<std::uint64_t>(n);
        if (progress)
            progress(got / 4);  // reading counts as a quarter of the work
    }
    ::close(fd);
    res.bytesRead = got;
    buffer[got] = 0;
    char* text = store.AdoptBuffer(std::move(buffer), got + 1);
    auto step = [&](std::uint64_t done) {
        if (progress)
            progress(res.size / 4 + done * 3 / 4);
    };
    res.count = Assemble(text, got, store, ctx, res.format, step, cancel);
    if (res.format == -1 && res.status == SReadResult::OK)
        res.status = SReadResult::UNKNOWN_FORMAT;
    res.version = res.count > 0 ? ctx.version : 0;
    return res;
}

int CLogReader::Assemble(char* text, std::size_t size, CRecordStore& store, CParseContext& ctx,
                         int& format, const std::function<void(std::uint64_t)>& progress,
                         const std::atomic<bool>* cancel) {
    // A line runs to its line feed, which is not part of it; a carriage return stays. At the end
    // of the text there is no line (a file ending in a line feed has no empty last line).
    std::size_t pos = 0;
    auto nextLine = [&](std::size_t& start, std::size_t& end) {
        if (pos >= size)
            return false;
        start = pos;
        const void* nl = std::memchr(text + pos, '\n', size - pos);
        end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text) : size;
        pos = nl ? end + 1 : size;
        return true;
    };

    std::size_t ls = 0, le = 0;
    format = -1;
    if (!nextLine(ls, le))
        return 0;  // an empty file has no first line to recognise
    format = CRecord::DetectVersion(std::string_view(text + ls, le - ls), ctx);
    if (format == -1)
        return 0;
    if (format != 3)
        pos = 0;  // the first line is read again as a record

    const double version = ctx.version;
    int count = 0;
    std::size_t lastReport = 0;
    std::size_t recStart, recEnd;
    if (!nextLine(recStart, recEnd) || recEnd == recStart)
        return 0;  // an empty line where the first record should start ends the reading
    for (;;) {
        // Lines that do not start a record belong to the record before them.
        bool more = false;
        std::size_t ns = 0, ne = 0;
        while (nextLine(ns, ne)) {
            if (CRecord::IsRecordStart(std::string_view(text + ns, ne - ns), version)) {
                more = true;
                break;
            }
            recEnd = ne;
        }
        store.Add(text + recStart, recEnd - recStart, ctx);
        ++count;
        if (progress && recEnd - lastReport > (4u << 20)) {
            progress(recEnd);
            lastReport = recEnd;
        }
        if (!more || (cancel && cancel->load(std::memory_order_relaxed)))
            break;
        recStart = ns;
        recEnd = ne;
    }
    if (progress)
        progress(size);
    return count;
}
