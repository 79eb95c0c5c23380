#include "logreader.h"

#include <algorithm>
#include <cstring>

#include "userfile.h"

namespace {

// Assembles records from a text that arrives piece by piece (each read of the file), so the lines
// are parsed while they are still in the processor's cache. Only complete lines are looked at
// until the end of the text.
class CAssembler {
public:
    CAssembler(char* text, CRecordStore& store, CParseContext& ctx, const std::atomic<bool>* cancel)
        : m_text(text), m_store(store), m_ctx(ctx), m_cancel(cancel) {}

    // The text is there up to `avail`; `final` when nothing more comes.
    void Feed(std::size_t avail, bool final);
    int Count() const { return m_count; }
    int Format() const { return m_format; }

private:
    // A line runs to its line feed, which is not part of it; a carriage return stays. At the end
    // of the text there is no line (a file ending in a line feed has no empty last line).
    bool NextLine(std::size_t avail, bool final, std::size_t& start, std::size_t& end);
    void Emit() {
        m_store.Add(m_text + m_recStart, m_recEnd - m_recStart, m_ctx);
        ++m_count;
    }

    enum EState { DETECT, FIRST, INRECORD, DONE };
    char* m_text;
    CRecordStore& m_store;
    CParseContext& m_ctx;
    const std::atomic<bool>* m_cancel;
    EState m_state = DETECT;
    std::size_t m_pos = 0;      // start of the next line
    std::size_t m_scanned = 0;  // no line feed between m_pos and here
    std::size_t m_recStart = 0, m_recEnd = 0;
    double m_version = 0;
    int m_count = 0;
    int m_format = -1;
};

bool CAssembler::NextLine(std::size_t avail, bool final, std::size_t& start, std::size_t& end) {
    if (m_pos >= avail)
        return false;
    const std::size_t from = std::max(m_pos, m_scanned);
    const void* nl = from < avail ? std::memchr(m_text + from, '\n', avail - from) : nullptr;
    if (!nl) {
        if (!final) {
            m_scanned = avail;
            return false;
        }
        start = m_pos;
        end = avail;
        m_pos = m_scanned = avail;
        return true;
    }
    start = m_pos;
    end = static_cast<std::size_t>(static_cast<const char*>(nl) - m_text);
    m_pos = m_scanned = end + 1;
    return true;
}

void CAssembler::Feed(std::size_t avail, bool final) {
    std::size_t s = 0, e = 0;
    if (m_state == DETECT) {
        if (!NextLine(avail, final, s, e)) {
            if (final)
                m_state = DONE;  // an empty file has no first line to recognise
            return;
        }
        m_format = CRecord::DetectVersion(std::string_view(m_text + s, e - s), m_ctx);
        if (m_format == -1) {
            m_state = DONE;
            return;
        }
        if (m_format != 3)
            m_pos = m_scanned = 0;  // the first line is read again as a record
        m_version = m_ctx.version;
        m_state = FIRST;
    }
    if (m_state == FIRST) {
        if (!NextLine(avail, final, s, e)) {
            if (final)
                m_state = DONE;
            return;
        }
        if (e == s) {
            m_state = DONE;  // an empty line where the first record should start ends the reading
            return;
        }
        m_recStart = s;
        m_recEnd = e;
        m_state = INRECORD;
    }
    while (m_state == INRECORD) {
        if (!NextLine(avail, final, s, e)) {
            if (final) {
                Emit();
                m_state = DONE;
            }
            return;
        }
        // Lines that do not start a record belong to the record before them.
        if (!CRecord::IsRecordStart(std::string_view(m_text + s, e - s), m_version)) {
            m_recEnd = e;
            continue;
        }
        Emit();
        if (m_cancel && m_cancel->load(std::memory_order_relaxed)) {
            m_state = DONE;
            return;
        }
        m_recStart = s;
        m_recEnd = e;
    }
}

}  // namespace

SReadResult CLogReader::Read(const wxString& path, CRecordStore& store, CParseContext& ctx,
                             const std::function<void(std::uint64_t)>& progress,
                             const std::atomic<bool>* cancel) {
    SReadResult res;
    // Only a regular file is read, and only up to its length at opening; what is appended later
    // is left for Refresh.
    CUserFile file(path);
    if (!file.IsOpen()) {
        res.status = file.Status() == CUserFile::MISSING ? SReadResult::MISSING
                                                         : SReadResult::OPEN_ERROR;
        res.error = file.Reason();
        return res;
    }
    res.size = file.Size();
    CBuffer buffer(res.size + 1);
    char* text = buffer.data();
    CAssembler assembler(text, store, ctx, cancel);
    std::uint64_t got = 0;
    while (got < res.size) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(res.size - got, 2u << 20));
        const long n = file.Read(text + got, want);
        if (n < 0) {
            res.status = SReadResult::READ_ERROR;
            res.error = file.Reason();
            break;
        }
        if (n == 0) {
            res.shrank = true;
            break;
        }
        got += static_cast<std::uint64_t>(n);
        assembler.Feed(got, false);
        if (progress)
            progress(got);
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
    }
    file.Close();
    res.bytesRead = got;
    text[got] = 0;
    assembler.Feed(got, true);
    store.AdoptBuffer(std::move(buffer));
    res.format = assembler.Format();
    res.count = assembler.Count();
    if (res.format == -1 && res.status == SReadResult::OK)
        res.status = SReadResult::UNKNOWN_FORMAT;
    res.version = res.count > 0 ? ctx.version : 0;
    return res;
}

int CLogReader::Assemble(char* text, std::size_t size, CRecordStore& store, CParseContext& ctx,
                         int& format, const std::function<void(std::uint64_t)>& progress,
                         const std::atomic<bool>* cancel) {
    CAssembler assembler(text, store, ctx, cancel);
    assembler.Feed(size, true);
    if (progress)
        progress(size);
    format = assembler.Format();
    return assembler.Count();
}
