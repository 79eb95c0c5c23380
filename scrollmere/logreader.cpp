#include "logreader.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <cerrno>
#include <limits>
#include <mutex>
#include <vector>

#include "taskteam.h"
#include "userfile.h"

namespace {

bool Cancelled(const std::atomic<bool>* cancel) { return cancel && cancel->load(std::memory_order_relaxed); }

// Cuts a text into the texts of its records, line by line. A line runs to its line feed, which is
// not part of it; a carriage return stays. At the end of the text there is no line (a text ending
// in a line feed has no empty last line). Lines that do not start a record belong to the record
// before them. The text may arrive block by block: only complete lines are looked at until the
// end of the text. A cutter is a small value; a copy goes on from where the original was.
class CRecordCutter {
public:
    // Cuts a file from its start: the format is recognised from the first line (which sets the
    // version of `ctx`), and the line after it (for formats 1 and 2 the first line itself) starts
    // the first record whatever it holds; an empty line there means no records at all.
    CRecordCutter(const char* text, CParseContext& ctx) : m_text(text), m_ctx(&ctx) {}
    // Cuts the records of a file of `version` whose first line starts after `cut`: the line
    // through `cut` and the lines up to the first record start belong to the records before.
    // With EndAfter, a piece in which no record starts is passed over without reading further.
    static CRecordCutter After(const char* text, double version, std::size_t cut) {
        return CRecordCutter(text, version, cut, SKIP);
    }
    // Cuts the records of a file of `version` from `start`, the start of a record's first line.
    static CRecordCutter At(const char* text, double version, std::size_t start) {
        return CRecordCutter(text, version, start, FIRST);
    }

    // Records whose first line starts after `last` are left (the cutting ends before them).
    void EndAfter(std::size_t last) { m_last = last; }
    // Reads the lines before the first record, up to its first line; true once it has begun.
    bool Start(std::size_t avail, bool final);
    // Cuts the text there up to `avail` (`final` when no more comes): emit(start, end) is called
    // with the bounds of each record's text, in order, and ends the cutting by answering false.
    template <class Emit>
    void Feed(std::size_t avail, bool final, Emit&& emit);

    int Format() const { return m_format; }
    // The end of the first line of the record being cut (after Start).
    std::size_t RecordLineEnd() const { return m_recEnd; }

private:
    enum EState { DETECT, FIRST, SKIP, SEEK, INRECORD, DONE };
    CRecordCutter(const char* text, double version, std::size_t pos, EState state)
        : m_text(text), m_state(state), m_pos(pos), m_scanned(pos), m_version(version) {}

    bool NextLine(std::size_t avail, bool final, std::size_t& start, std::size_t& end);
    bool IsRecordStart(std::size_t start, std::size_t end) const {
        return CRecord::IsRecordStart(std::string_view(m_text + start, end - start), m_version);
    }

    const char* m_text;
    CParseContext* m_ctx = nullptr;  // set the version of (DETECT only)
    EState m_state = DETECT;
    std::size_t m_pos = 0;      // start of the next line
    std::size_t m_scanned = 0;  // no line feed between m_pos and here
    std::size_t m_recStart = 0, m_recEnd = 0;
    std::size_t m_last = std::numeric_limits<std::size_t>::max();
    double m_version = 0;
    int m_format = -1;
};

bool CRecordCutter::NextLine(std::size_t avail, bool final, std::size_t& start, std::size_t& end) {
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

bool CRecordCutter::Start(std::size_t avail, bool final) {
    std::size_t s = 0, e = 0;
    // Each state reads one more line; without one yet, it waits for more text (or ends at the end).
    while (m_state != INRECORD && m_state != DONE) {
        if (m_state == SKIP) {
            // The line through the cut goes with the records before it. Only lines that start no
            // later than the last place are looked at: a line feed before it ends that line.
            const std::size_t to = std::min(avail, m_last);
            const void* nl = m_pos < to ? std::memchr(m_text + m_pos, '\n', to - m_pos) : nullptr;
            if (!nl) {
                if (final || m_last < avail)
                    m_state = DONE;
                return false;
            }
            m_pos = m_scanned = static_cast<std::size_t>(static_cast<const char*>(nl) - m_text) + 1;
            m_state = SEEK;
        }
        if (m_state == SEEK && m_pos > m_last) {
            m_state = DONE;  // no record starts here: the record before runs on
            break;
        }
        if (!NextLine(avail, final, s, e)) {
            if (final)
                m_state = DONE;
            return false;
        }
        switch (m_state) {
        case DETECT:
            m_format = CRecord::DetectVersion(std::string_view(m_text + s, e - s), *m_ctx);
            if (m_format == -1) {
                m_state = DONE;
                break;
            }
            if (m_format != 3)
                m_pos = m_scanned = 0;  // the first line is read again as a record
            m_version = m_ctx->version;
            m_state = FIRST;
            break;
        case FIRST:
            // An empty line where the first record should start ends the reading.
            if (e == s) {
                m_state = DONE;
                break;
            }
            m_recStart = s;
            m_recEnd = e;
            m_state = INRECORD;
            break;
        default:  // SEEK
            if (IsRecordStart(s, e)) {
                m_recStart = s;
                m_recEnd = e;
                m_state = INRECORD;
            }
            break;
        }
    }
    return m_state == INRECORD;
}

template <class Emit>
void CRecordCutter::Feed(std::size_t avail, bool final, Emit&& emit) {
    if (!Start(avail, final))
        return;
    std::size_t s = 0, e = 0;
    while (m_state == INRECORD) {
        if (!NextLine(avail, final, s, e)) {
            if (final) {
                emit(m_recStart, m_recEnd);
                m_state = DONE;
            }
            return;
        }
        if (!IsRecordStart(s, e)) {
            m_recEnd = e;
            continue;
        }
        if (!emit(m_recStart, m_recEnd) || s > m_last) {
            m_state = DONE;
            return;
        }
        m_recStart = s;
        m_recEnd = e;
    }
}

// Builds each record cut from a text into a store, on one thread; stops when cancelled.
struct SAddRecords {
    char* text;
    CRecordStore& store;
    CParseContext& ctx;
    const std::atomic<bool>* cancel;
    int count = 0;
    bool operator()(std::size_t start, std::size_t end) {
        store.Add(text + start, end - start, ctx);
        ++count;
        return !Cancelled(cancel);
    }
};

// Tells the progress of a reading from any of its threads, one call at a time and rising.
class CProgressTeller {
public:
    explicit CProgressTeller(const std::function<void(std::uint64_t)>& progress) : m_progress(progress) {}
    void Tell(std::uint64_t done) {
        if (!m_progress)
            return;
        std::lock_guard lock(m_mutex);
        if (m_told && done <= m_done)
            return;
        m_done = done;
        m_told = true;
        m_progress(done);
    }
    // Adds to the work done, of which half is told: reading the file, then building its records.
    void AddHalf(std::uint64_t bytes) { Tell((m_half += bytes) / 2); }

private:
    const std::function<void(std::uint64_t)>& m_progress;
    std::mutex m_mutex;
    std::uint64_t m_done = 0;
    bool m_told = false;
    std::atomic<std::uint64_t> m_half{0};
};

// Takes the length of an opened log file into `res`; false, with the reason in `res`, when it
// could not be opened (only a regular file is).
bool OpenLog(const CUserFile& file, SReadResult& res) {
    if (!file.IsOpen()) {
        res.status = file.Status() == CUserFile::MISSING ? SReadResult::MISSING
                                                         : SReadResult::OPEN_ERROR;
        res.error = file.Reason();
        return false;
    }
    res.size = file.Size();
    return true;
}

// What reading a span of a file gave: the bytes read, and why it ended early (the file ended,
// a read failed, or the reading was stopped).
struct SSpanRead {
    std::uint64_t got = 0;
    bool ended = false;
    int error = 0;
};

// Reads bytes [from, to) of the open file into the same places of `text`, a block at a time, and
// tells `block` the bytes read so far (from `from` on) after each; `block` stops the reading by
// answering false.
template <class Block>
SSpanRead ReadSpan(const CUserFile& file, char* text, std::uint64_t from, std::uint64_t to,
                   Block&& block) {
    constexpr std::uint64_t kBlock = 2u << 20;
    SSpanRead r;
    while (from + r.got < to) {
        const std::size_t want = static_cast<std::size_t>(std::min(to - from - r.got, kBlock));
        const long n = file.ReadAt(text + from + r.got, want, from + r.got);
        if (n < 0) {
            r.error = errno;
            break;
        }
        if (n == 0) {
            r.ended = true;
            break;
        }
        r.got += static_cast<std::uint64_t>(n);
        if (!block(r.got))
            break;
    }
    return r;
}

// Sets what reading the file gave into the result, and ends the text after what was read.
void Finish(const SSpanRead& read, char* text, SReadResult& res) {
    res.bytesRead = read.got;
    res.shrank = read.ended;
    if (read.error) {
        res.status = SReadResult::READ_ERROR;
        res.error = wxString::FromUTF8(std::strerror(read.error));
    }
    text[read.got] = 0;
}

// Reads the file on this thread, assembling the records of each block as it arrives, so the lines
// are parsed while they are still in the processor's cache. Returns the records read.
int ReadInOne(const CUserFile& file, char* text, SReadResult& res, CRecordStore& store, CParseContext& ctx,
              CProgressTeller& told, const std::atomic<bool>* cancel) {
    CRecordCutter cutter(text, ctx);
    SAddRecords add{text, store, ctx, cancel};
    const SSpanRead read = ReadSpan(file, text, 0, res.size, [&](std::uint64_t got) {
        cutter.Feed(got, false, add);
        told.Tell(got);
        return !Cancelled(cancel);
    });
    Finish(read, text, res);
    cutter.Feed(read.got, true, add);
    res.format = cutter.Format();
    return add.count;
}

// One piece of a file read side by side with others: the records whose first line starts after
// `cut` and no later than `next` (the next piece's cut), for the first piece those from the first
// record on.
struct SPiece {
    std::size_t cut = 0, next = std::numeric_limits<std::size_t>::max();
    std::size_t start = 0, end = 0;  // the text of its records
    std::uint32_t count = 0;         // records found
    std::uint32_t first = 0;         // index of its first record among those of the file
    std::uint32_t built = 0;         // records built
    CParseContext ctx;               // the bounds of their times
};

// Reads the file cut into pieces of `pieceBytes`, on `threads` threads: the file is read side by
// side into its buffer; the pieces' records are counted, so that each record has its place in the
// store; then built there side by side. The first piece starts as the file does; each other one
// at its first record start. Returns the records read (those of the pieces before a stop).
int ReadInPieces(const CUserFile& file, char* text, std::uint64_t pieceBytes, unsigned threads, SReadResult& res,
                 CRecordStore& store, CParseContext& ctx, CProgressTeller& told, const std::atomic<bool>* cancel) {
    const std::uint64_t size = res.size;
    std::vector<SSpanRead> spans(static_cast<std::size_t>((size + pieceBytes - 1) / pieceBytes));
    CTaskTeam::Run(spans.size(), threads, [&](std::size_t i, unsigned) {
        const std::uint64_t from = i * pieceBytes;
        std::uint64_t before = 0;
        spans[i] = ReadSpan(file, text, from, std::min(size, from + pieceBytes), [&](std::uint64_t got) {
            told.AddHalf(got - before);
            before = got;
            return !Cancelled(cancel);
        });
    });
    // The text runs up to the first span that came short.
    SSpanRead whole{size, false, 0};
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].got < std::min(size - i * pieceBytes, pieceBytes)) {
            whole = spans[i];
            whole.got += i * pieceBytes;
            break;
        }
    }
    Finish(whole, text, res);
    const std::size_t avail = static_cast<std::size_t>(whole.got);

    CRecordCutter head(text, ctx);
    const bool any = head.Start(avail, true);
    res.format = head.Format();
    if (!any || Cancelled(cancel))
        return 0;
    // Cuts after the first record's first line, so that no other piece can take that line.
    std::vector<SPiece> pieces(1);
    for (std::uint64_t cut = pieceBytes; cut < avail; cut += pieceBytes) {
        if (cut < head.RecordLineEnd())
            continue;
        pieces.back().next = static_cast<std::size_t>(cut);
        pieces.emplace_back().cut = static_cast<std::size_t>(cut);
    }
    CTaskTeam::Run(pieces.size(), threads, [&](std::size_t i, unsigned) {
        SPiece& p = pieces[i];
        CRecordCutter cutter = i == 0 ? head : CRecordCutter::After(text, ctx.version, p.cut);
        cutter.EndAfter(p.next);
        cutter.Feed(avail, true, [&p](std::size_t start, std::size_t) {
            if (p.count++ == 0)
                p.start = start;
            return true;
        });
    });
    // A piece's records end where the next piece's begin.
    std::uint64_t total = 0;
    for (SPiece& p : pieces) {
        p.first = static_cast<std::uint32_t>(total);
        total += p.count;
    }
    std::size_t end = avail;
    for (std::size_t i = pieces.size(); i-- > 0;) {
        if (pieces[i].count > 0) {
            pieces[i].end = end;
            end = pieces[i].start;
        }
    }
    if (Cancelled(cancel))
        return 0;

    const std::uint32_t base = store.Size();
    store.Reserve(static_cast<std::uint32_t>(total));
    std::vector<CTextArena> arenas(threads);
    CTaskTeam::Run(pieces.size(), threads, [&](std::size_t i, unsigned thread) {
        SPiece& p = pieces[i];
        p.ctx = ctx.ForPiece();
        if (p.count > 0) {
            // Only the records' own texts are read: the threads next to this one change theirs.
            CRecordCutter cutter = CRecordCutter::At(text, ctx.version, p.start);
            cutter.Feed(p.end, true, [&](std::size_t start, std::size_t end) {
                store.BuildAt(base + p.first + p.built, text + start, end - start, p.ctx, arenas[thread]);
                return ++p.built < p.count && !Cancelled(cancel);
            });
        }
        told.AddHalf((i + 1 < pieces.size() ? pieces[i + 1].cut : avail) - p.cut);
    });
    // Joined in file order, up to the first piece that a stop left unfinished.
    std::uint32_t kept = 0;
    for (const SPiece& p : pieces) {
        ctx.JoinPiece(p.ctx);
        kept += p.built;
        if (p.built < p.count)
            break;
    }
    store.Commit(kept);
    for (CTextArena& arena : arenas)
        store.TakeTexts(std::move(arena));
    return static_cast<int>(kept);
}

// The length of the pieces of a file read on `threads` threads: a few pieces per thread, so that
// threads that end early take on more, of at least 1 MB and at most 16 MB.
std::uint64_t PieceLength(std::uint64_t size, unsigned threads, std::size_t asked) {
    if (asked > 0)
        return asked;
    return std::clamp<std::uint64_t>(size / (std::uint64_t(threads) * 4), 1u << 20, 16u << 20);
}

}  // namespace

SReadResult CLogReader::Read(const wxString& path, CRecordStore& store, CParseContext& ctx,
                             const std::function<void(std::uint64_t)>& progress,
                             const std::atomic<bool>* cancel, const SReadPlan& plan) {
    SReadResult res;
    const CUserFile file(path);
    if (!OpenLog(file, res))
        return res;
    // The file is read up to its length at opening; what is appended later is left for Refresh.
    CBuffer buffer(res.size + 1);
    CProgressTeller told(progress);
    const unsigned threads = plan.threads > 0 ? plan.threads : CTaskTeam::ProcessorThreads();
    const std::uint64_t piece = PieceLength(res.size, threads, plan.pieceBytes);
    if (threads > 1 && res.size >= 2 * piece)
        res.count = ReadInPieces(file, buffer.data(), piece, threads, res, store, ctx, told, cancel);
    else
        res.count = ReadInOne(file, buffer.data(), res, store, ctx, told, cancel);
    store.AdoptBuffer(std::move(buffer));
    if (res.bytesRead > 0)
        told.Tell(res.bytesRead);  // also when no record was built
    if (res.format == -1 && res.status == SReadResult::OK)
        res.status = SReadResult::UNKNOWN_FORMAT;
    res.version = res.count > 0 ? ctx.version : 0;
    return res;
}
