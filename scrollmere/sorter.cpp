#include "sorter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <numeric>
#include <type_traits>
#include <unordered_map>

#include "logtext.h"
#include "recordstore.h"
#include "taskteam.h"

CSortKeys& CSortKeys::Current() {
    static CSortKeys keys;
    return keys;
}

int CRecord::CompareRecords(const CRecord& a, const CRecord& b) {
    const CSortKeys& keys = CSortKeys::Current();
    return Compare(a, b, keys.fields, keys.ascending, std::clamp(keys.count, 0, 3));
}

namespace {

// Jobs smaller than this (elements touched) run on the calling thread.
constexpr std::size_t kInlineWork = 1 << 15;

// Runs numbered tasks on the engine's threads while the calling thread tells the progress function
// how far they are, now and then. When the progress function says stop, tasks that have begun
// finish and the others are skipped. Tasks never touch the rows the caller sorts, only work arrays,
// so a stop at any point leaves the rows as they were.
class CParallel {
public:
    explicit CParallel(const KeepGoingFn& keepGoing)
        : m_keepGoing(keepGoing), m_threads(CTaskTeam::ProcessorThreads()) {}
    std::size_t Threads() const { return m_threads; }
    bool Stopped() const { return m_stopped; }

    // Asks the progress function; false once stopped.
    bool Report(double fraction) {
        if (!m_stopped && m_keepGoing && !m_keepGoing(fraction))
            m_stopped = true;
        return !m_stopped;
    }

    // Runs task(i) for i in [0, count), progress going from `from` to `to`; `work` is the number
    // of elements the tasks touch in all. False when stopped.
    template <class Task>
    bool Run(std::size_t count, Task&& task, double from, double to, std::size_t work) {
        if (m_stopped)
            return false;
        const std::size_t nthreads = std::min<std::size_t>(m_threads, count);
        if (nthreads <= 1 || work < kInlineWork) {
            for (std::size_t i = 0; i < count; ++i)
                task(i);
            return Report(to);
        }
        CTaskTeam::Watch watch;
        if (m_keepGoing)
            watch = [&](std::size_t finished) {
                return m_keepGoing(from + (to - from) * double(finished) / double(count));
            };
        if (!CTaskTeam::Run(count, static_cast<unsigned>(nthreads), [&](std::size_t i, unsigned) { task(i); },
                            watch)) {
            m_stopped = true;
            return false;
        }
        return Report(to);
    }

private:
    const KeepGoingFn& m_keepGoing;
    std::size_t m_threads;
    bool m_stopped = false;
};

// How many of the first k elements of the stable merge of sorted a[0..na) and b[0..nb) come from
// a (of equal elements, a's come first).
template <class T, class Less>
std::size_t CoRank(const T* a, std::size_t na, const T* b, std::size_t nb, std::size_t k, Less& less) {
    std::size_t lo = k > nb ? k - nb : 0, hi = std::min(k, na);
    while (lo < hi) {
        const std::size_t i = lo + (hi - lo) / 2;
        if (!less(b[k - i - 1], a[i]))
            lo = i + 1;  // a[i] goes before b[k-i-1]: take more of a
        else
            hi = i;
    }
    return lo;
}

// Sorts a[0..n) stably: blocks sorted side by side on the threads by `blockSort` (a stable sort of
// [first, last)), then merged pairwise by `less`, each merge cut into pieces that the threads write
// side by side. `tmp` holds n elements too. Returns where the result is (a or tmp), or nullptr when
// stopped.
template <class T, class Less, class BlockSort>
T* ParallelStableSort(CParallel& par, T* a, T* tmp, std::size_t n, Less less, BlockSort blockSort, double from,
                      double to) {
    if (n < 2)
        return a;
    const std::size_t threads = par.Threads();
    const std::size_t block = std::max<std::size_t>(1 << 14, (n + 4 * threads - 1) / (4 * threads));
    const std::size_t blocks = (n + block - 1) / block;
    std::size_t passes = 0;
    for (std::size_t w = block; w < n; w *= 2)
        ++passes;
    const double step = (to - from) / double(passes + 1);
    if (!par.Run(
            blocks, [&](std::size_t i) { blockSort(a + i * block, a + std::min(n, (i + 1) * block)); },
            from, from + step, n))
        return nullptr;
    const std::size_t piece = block;
    double done = from + step;
    for (std::size_t w = block; w < n; w *= 2) {
        const std::size_t pairs = (n + 2 * w - 1) / (2 * w);
        const std::size_t perPair = (2 * w + piece - 1) / piece;
        auto merge = [&](std::size_t t) {
            const std::size_t lo = (t / perPair) * 2 * w;
            const std::size_t mid = std::min(n, lo + w), hi = std::min(n, lo + 2 * w);
            const std::size_t k0 = (t % perPair) * piece;
            if (lo + k0 >= hi)
                return;
            const std::size_t k1 = std::min(hi - lo, k0 + piece);
            const T* x = a + lo;
            const T* y = a + mid;
            const std::size_t nx = mid - lo, ny = hi - mid;
            const std::size_t i0 = CoRank(x, nx, y, ny, k0, less), i1 = CoRank(x, nx, y, ny, k1, less);
            std::merge(x + i0, x + i1, y + (k0 - i0), y + (k1 - i1), tmp + lo + k0, less);
        };
        if (!par.Run(pairs * perPair, merge, done, done + step, n))
            return nullptr;
        std::swap(a, tmp);
        done += step;
    }
    return a;
}

// Sorts a[0..n) stably, on the threads when `par` is given, and leaves the result in a.
template <class T, class Less, class BlockSort>
bool StableSort(CParallel* par, T* a, T* tmp, std::size_t n, Less less, BlockSort blockSort, double from, double to) {
    if (std::is_sorted(a, a + n, less))
        return true;
    if (!par) {
        blockSort(a, a + n);
        return true;
    }
    T* sorted = ParallelStableSort(*par, a, tmp, n, less, blockSort, from, to);
    if (!sorted)
        return false;
    if (sorted != a)
        std::memcpy(static_cast<void*>(a), sorted, n * sizeof(T));
    return true;
}

// One row to sort: per sort key an 8-byte code that orders like the full comparison, and per key
// whether equal codes still need a closer look (a text longer than its prefix, a time whose
// milliseconds do not fit).
struct SItem {
    std::uint64_t key[3];
    std::uint32_t row;
    std::uint32_t inexact : 3;
    std::uint32_t pos : 29;  // place within a block while it is sorted (keeps equal rows in order)
};
static_assert(sizeof(SItem) == 32);
static_assert(std::is_trivially_copyable_v<SItem> && std::is_trivially_destructible_v<SItem>);

constexpr std::size_t kChunk = 7;  // text bytes per code

bool IsAsciiText(std::string_view v) {
    for (char c : v)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::uint64_t Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// Seven lower-cased bytes, then the length (8 for "longer, or not ASCII": look closer). Bytes
// that are not ASCII sort after every ASCII byte.
std::uint64_t TextCode(std::string_view v, bool& inexact) {
    std::uint64_t k = 0;
    const std::size_t n = std::min(v.size(), kChunk);
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(v[i]);
        if (c >= 0x80) {
            inexact = true;
            return k | (std::uint64_t(0xFF) << (56 - 8 * i)) | 8;
        }
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        k |= std::uint64_t(c) << (56 - 8 * i);
    }
    if (v.size() > kChunk) {
        inexact = true;
        return k | 8;
    }
    return k | v.size();
}

// FNV-1a: short field texts hash fast inline.
struct SHashText {
    std::size_t operator()(std::string_view v) const noexcept {
        std::uint64_t h = 1469598103934665603ull;
        for (char c : v)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

// Exact ranks of a text field when it has few distinct values (types, systems, threads), one
// 32-bit number a row in `id`: equal ranks for texts equal without regard to case. Empty when the
// field has too many values. Each thread numbers the values of its own block of rows (so it is the
// first to touch that part of `id`, whose pages are fresh or kept from an earlier sort); the numbers
// are then turned into ranks. False when stopped.
bool RankField(CParallel& par, const CRecordStore& store, const std::vector<std::uint32_t>& rows, int field,
               CBuffer& id, double from, double to) {
    constexpr std::size_t kMaxDistinct = 1 << 16;
    using Map = std::unordered_map<std::string_view, std::uint32_t, SHashText>;
    const std::size_t n = rows.size();
    const std::size_t block = std::max<std::size_t>(1 << 16, (n + par.Threads() - 1) / par.Threads());
    const std::size_t blocks = (n + block - 1) / block;
    std::vector<Map> maps(blocks);
    std::atomic<bool> tooMany{false};
    id = CBuffer(n * sizeof(std::uint32_t));
    std::uint32_t* ids = reinterpret_cast<std::uint32_t*>(id.data());
    const bool done = par.Run(
        blocks,
        [&](std::size_t b) {
            Map& seen = maps[b];
            const std::size_t s = b * block, e = std::min(n, s + block);
            for (std::size_t i = s; i < e; ++i) {
                auto [it, added] =
                    seen.try_emplace(store[rows[i]].Field(field), static_cast<std::uint32_t>(seen.size()));
                ids[i] = it->second;
                if (added && (seen.size() > kMaxDistinct || (i - s >= 16384 && seen.size() > (i - s) / 8))) {
                    tooMany = true;
                    return;
                }
                if ((i & 0xFFFF) == 0 && tooMany.load(std::memory_order_relaxed))
                    return;
            }
        },
        from, to, n);
    if (!done)
        return false;
    if (tooMany) {
        id = CBuffer();
        return true;
    }
    // Every distinct text of all blocks, ordered; then each block's numbers become ranks.
    Map all;
    for (const Map& m : maps)
        for (const auto& [text, unused] : m)
            all.try_emplace(text, static_cast<std::uint32_t>(all.size()));
    if (all.size() > kMaxDistinct) {
        id = CBuffer();
        return true;
    }
    std::vector<std::string_view> values(all.size());
    for (const auto& [text, k] : all)
        values[k] = text;
    std::vector<std::uint32_t> order(values.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
        return logtext::CompareNoCase(values[x], values[y]) < 0;
    });
    std::vector<std::uint32_t> rank(values.size());
    std::uint32_t r = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && logtext::CompareNoCase(values[order[i - 1]], values[order[i]]) != 0)
            ++r;
        rank[order[i]] = r;
    }
    std::vector<std::vector<std::uint32_t>> local(blocks);
    for (std::size_t b = 0; b < blocks; ++b) {
        local[b].resize(maps[b].size());
        for (const auto& [text, k] : maps[b])
            local[b][k] = rank[all[text]];
    }
    return par.Run(
        blocks,
        [&](std::size_t b) {
            const std::size_t s = b * block, e = std::min(n, s + block);
            for (std::size_t i = s; i < e; ++i)
                ids[i] = local[b][ids[i]];
        },
        to, to, n);
}

// Orders the rows of a run whose texts of one field agree up to `depth`, by the rest of those
// texts without regard to case, and codes key k of each row with the number of its group of equal
// texts (reversed for a descending key), so that later keys decide within a group. Each text is
// read once per fifteen bytes that rows share; rows keep their order within a group. `spare` holds
// m items of scratch. Large runs use the threads of `par` (when given). False when stopped.
bool ResolveText(CParallel* par, const CRecordStore& store, SItem* items, SItem* spare, std::size_t m, int field,
                 std::uint32_t depth, bool ascending, int k) {
    struct SLoc {
        const char* p;
        std::uint32_t len;
        std::uint32_t at;
        std::uint64_t hi, lo;
    };
    static_assert(std::is_trivially_copyable_v<SLoc>);
    auto suffix = [](const SLoc& l, std::size_t d) {
        return std::string_view(l.p, l.len).substr(std::min<std::size_t>(d, l.len));
    };
    constexpr std::size_t kBlock = 1 << 15;
    // Runs body(lo, hi) over [begin, end) in blocks, on the threads when the range is large.
    auto forBlocks = [&](std::size_t begin, std::size_t end, auto&& body) {
        const std::size_t len = end - begin;
        if (!par || len < 4 * kBlock) {
            body(begin, end);
            return true;
        }
        return par->Run(
            (len + kBlock - 1) / kBlock,
            [&](std::size_t b) { body(begin + b * kBlock, std::min(end, begin + (b + 1) * kBlock)); }, 0.95, 0.95,
            len);
    };
    static_assert(sizeof(SLoc) == sizeof(SItem));
    CBuffer locBuffer(m * sizeof(SLoc));
    SLoc* loc = reinterpret_cast<SLoc*>(locBuffer.data());
    SLoc* tmp = reinterpret_cast<SLoc*>(spare);  // free until the items are copied at the end
    if (!forBlocks(0, m, [&](std::size_t lo, std::size_t hi) {
            for (std::size_t i = lo; i < hi; ++i) {
                std::string_view v = store[items[i].row].Field(field);
                loc[i] = {v.data(), static_cast<std::uint32_t>(v.size()), static_cast<std::uint32_t>(i), 0, 0};
            }
        }))
        return false;
    // Within a segment the rows are in their first order, so `at` breaks ties as a stable sort would.
    auto sortLoc = [&](std::size_t lo, std::size_t hi, auto less) {
        CParallel* p = par && hi - lo >= 4 * kBlock ? par : nullptr;
        auto blockSort = [&less](SLoc* first, SLoc* last) {
            std::sort(first, last, [&less](const SLoc& x, const SLoc& y) {
                return less(x, y) || (!less(y, x) && x.at < y.at);
            });
        };
        return StableSort(p, loc + lo, tmp + lo, hi - lo, less, blockSort, 0.95, 0.95);
    };
    std::vector<std::uint8_t> starts(m, 0);
    starts[0] = 1;
    struct SSeg {
        std::size_t lo, hi;
        std::size_t depth;
    };
    std::vector<SSeg> todo{{0, m, depth}};
    while (!todo.empty()) {
        const SSeg seg = todo.back();
        todo.pop_back();
        std::atomic<bool> ascii{true};
        if (!forBlocks(seg.lo, seg.hi, [&](std::size_t lo, std::size_t hi) {
                for (std::size_t j = lo; j < hi && ascii.load(std::memory_order_relaxed); ++j) {
                    SLoc& l = loc[j];
                    const std::string_view part = suffix(l, seg.depth).substr(0, 15);
                    if (!IsAsciiText(part)) {
                        ascii = false;
                        return;
                    }
                    std::uint64_t hi8 = 0, lo8 = 0;
                    for (std::size_t b = 0; b < part.size(); ++b) {
                        const std::uint64_t c = Fold(static_cast<unsigned char>(part[b]));
                        if (b < 8)
                            hi8 |= c << (56 - 8 * b);
                        else
                            lo8 |= c << (56 - 8 * (b - 8));
                    }
                    const std::size_t rest = l.len > seg.depth ? l.len - seg.depth : 0;
                    l.hi = hi8;
                    l.lo = lo8 | (rest > 15 ? 16 : rest);
                }
            }))
            return false;
        if (!ascii) {
            const std::size_t d = seg.depth;
            if (!sortLoc(seg.lo, seg.hi, [&suffix, d](const SLoc& x, const SLoc& y) {
                    return logtext::CompareNoCase(suffix(x, d), suffix(y, d)) < 0;
                }))
                return false;
            for (std::size_t j = seg.lo + 1; j < seg.hi; ++j)
                if (logtext::CompareNoCase(suffix(loc[j - 1], d), suffix(loc[j], d)) != 0)
                    starts[j] = 1;
            continue;
        }
        if (!sortLoc(seg.lo, seg.hi,
                     [](const SLoc& x, const SLoc& y) { return x.hi != y.hi ? x.hi < y.hi : x.lo < y.lo; }))
            return false;
        for (std::size_t j = seg.lo; j < seg.hi;) {
            std::size_t e = j + 1;
            while (e < seg.hi && loc[e].hi == loc[j].hi && loc[e].lo == loc[j].lo)
                ++e;
            starts[j] = 1;
            if (e - j > 1 && (loc[j].lo & 0xFF) == 16)
                todo.push_back({j, e, seg.depth + 15});
            j = e;
        }
    }
    // The items in text order, coded with their group numbers; each block of rows counts the
    // groups that begin in it first, so the blocks can be written side by side.
    // (The sorts are done with tmp, which shares the spare items.)
    if (!forBlocks(0, m, [&](std::size_t lo, std::size_t hi) {
            std::memcpy(static_cast<void*>(spare + lo), items + lo, (hi - lo) * sizeof(SItem));
        }))
        return false;
    const std::size_t blocks = (m + kBlock - 1) / kBlock;
    std::vector<std::uint64_t> firstGroup(blocks + 1, 0);
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint64_t begun = 0;
        for (std::size_t j = std::max<std::size_t>(1, b * kBlock), e = std::min(m, (b + 1) * kBlock); j < e; ++j)
            begun += starts[j];
        firstGroup[b + 1] = firstGroup[b] + begun;
    }
    return forBlocks(0, m, [&](std::size_t lo, std::size_t hi) {
        std::uint64_t group = firstGroup[lo / kBlock];
        for (std::size_t j = lo; j < hi; ++j) {
            if (j > 0 && starts[j])
                ++group;
            SItem it = spare[loc[j].at];
            it.key[k] = ascending ? group : ~group;
            it.inexact = it.inexact & ~(1u << k) & 7u;
            items[j] = it;
        }
    });
}

// Rows already in the order of the keys need no sort; rows in the reverse order (a header click
// that turns the direction) need the order of their groups of equal rows reversed, each group
// keeping its own order, as a stable sort would leave them. One look at neighbours decides.
enum class EOrder { NONE, SORTED, REVERSED, STOPPED };

EOrder CheckOrder(CParallel& par, const CRecordStore& store, std::vector<std::uint32_t>& rows, const CSortKeys& keys,
                  int nk) {
    const std::size_t n = rows.size();
    constexpr std::size_t kBlock = 1 << 15;
    std::atomic<bool> notAscending{false}, notDescending{false};
    std::vector<std::uint8_t> same(n, 0);  // same[i]: row i equals row i-1 on every key
    const bool done = par.Run(
        (n + kBlock - 1) / kBlock,
        [&](std::size_t b) {
            const std::size_t s = std::max<std::size_t>(1, b * kBlock), e = std::min(n, (b + 1) * kBlock);
            for (std::size_t i = s; i < e; ++i) {
                if ((i & 255) == 0 && notAscending.load(std::memory_order_relaxed) &&
                    notDescending.load(std::memory_order_relaxed))
                    return;
                const int c = CRecord::Compare(store[rows[i - 1]], store[rows[i]], keys.fields, keys.ascending, nk);
                if (c > 0)
                    notAscending.store(true, std::memory_order_relaxed);
                else if (c < 0)
                    notDescending.store(true, std::memory_order_relaxed);
                else
                    same[i] = 1;
            }
        },
        0.0, 0.02, n);
    if (!done)
        return EOrder::STOPPED;
    if (!notAscending)
        return EOrder::SORTED;
    if (notDescending)
        return EOrder::NONE;
    std::vector<std::uint32_t> out(n);
    std::size_t o = 0;
    for (std::size_t e = n; e > 0;) {
        std::size_t s = e - 1;
        while (s > 0 && same[s])
            --s;
        std::copy(rows.begin() + static_cast<std::ptrdiff_t>(s), rows.begin() + static_cast<std::ptrdiff_t>(e),
                  out.begin() + static_cast<std::ptrdiff_t>(o));
        o += e - s;
        e = s;
    }
    rows.swap(out);
    return EOrder::REVERSED;
}

}  // namespace

bool SortRows(const CRecordStore& store, std::vector<std::uint32_t>& rows, const CSortKeys& keys,
              const KeepGoingFn& keepGoing) {
    const int nk = std::clamp(keys.count, 0, 3);
    if (nk == 0 || rows.size() < 2)
        return true;
    const std::size_t n = rows.size();
    const int* fields = keys.fields;
    const bool* asc = keys.ascending;
    CParallel par(keepGoing);

    switch (CheckOrder(par, store, rows, keys, nk)) {
    case EOrder::STOPPED:
        return false;
    case EOrder::SORTED:
    case EOrder::REVERSED:
        if (keepGoing)
            keepGoing(1.0);
        return true;
    case EOrder::NONE:
        break;
    }

    // How each key is coded: time and number exactly, a text by its rank or by its prefix.
    CBuffer ranks[3];
    for (int k = 0; k < nk; ++k)
        if (fields[k] != FIELD_TIME && fields[k] != FIELD_MSGID &&
            !RankField(par, store, rows, fields[k], ranks[k], 0.02 + 0.03 * k / nk, 0.02 + 0.03 * (k + 1) / nk))
            return false;

    // Two item arrays (the merges write from one into the other), in pages of their own.
    CBuffer bufA(n * sizeof(SItem)), bufB(n * sizeof(SItem));
    SItem* a = reinterpret_cast<SItem*>(bufA.data());
    SItem* b = reinterpret_cast<SItem*>(bufB.data());
    constexpr std::size_t kBlock = 1 << 15;
    if (!par.Run(
            (n + kBlock - 1) / kBlock,
            [&](std::size_t blk) {
                for (std::size_t i = blk * kBlock, e = std::min(n, (blk + 1) * kBlock); i < e; ++i) {
                    const CRecord& r = store[rows[i]];
                    SItem& it = *new (&a[i]) SItem;
                    it.inexact = 0;
                    for (int k = 0; k < 3; ++k) {
                        std::uint64_t code = 0;
                        bool inexact = false;
                        if (k < nk) {
                            switch (fields[k]) {
                            case FIELD_TIME: {
                                // Seconds and milliseconds; milliseconds beyond 1021 (or negative)
                                // look closer.
                                const int ms = r.GetMilliseconds();
                                std::uint64_t m = ms < 0 ? 0 : ms > 1021 ? 1023 : static_cast<std::uint64_t>(ms) + 1;
                                inexact = ms < 0 || ms > 1021;
                                code = (static_cast<std::uint64_t>(r.GetTime().secs + (std::int64_t(1) << 42)) << 10) | m;
                                break;
                            }
                            case FIELD_MSGID:
                                code = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.GetMsgNumber()) +
                                                                  (std::int64_t(1) << 32));
                                break;
                            default:
                                code = ranks[k] ? reinterpret_cast<const std::uint32_t*>(ranks[k].data())[i]
                                                : TextCode(r.Field(fields[k]), inexact);
                                break;
                            }
                            if (!asc[k])
                                code = ~code;
                        }
                        it.key[k] = code;
                        it.inexact |= inexact ? 1u << k : 0u;
                    }
                    it.row = rows[i];
                }
            },
            0.05, 0.1, n))
        return false;

    // Codes decide in key order. Rows equal on a code that does not hold the whole value stay
    // together (a later key must not decide before that value does) for the runs below.
    auto less = [](const SItem& x, const SItem& y) {
        for (int k = 0; k < 3; ++k) {
            if (x.key[k] != y.key[k])
                return x.key[k] < y.key[k];
            if (x.inexact & (1u << k))
                return false;
        }
        return false;
    };
    // Blocks are sorted by code and then by their place in the block.
    auto sortItems = [&less](SItem* first, SItem* last) {
        if (last - first >= (std::ptrdiff_t(1) << 29)) {
            std::stable_sort(first, last, less);
            return;
        }
        for (SItem* it = first; it != last; ++it)
            it->pos = static_cast<std::uint32_t>(it - first);
        std::sort(first, last,
                  [&less](const SItem& x, const SItem& y) { return less(x, y) || (!less(y, x) && x.pos < y.pos); });
    };
    SItem* sorted = ParallelStableSort(par, a, b, n, less, sortItems, 0.1, 0.9);
    if (!sorted)
        return false;
    if (sorted != a)
        std::swap(a, b);

    // Rows whose codes are equal but not whole are sorted further, run by run: a text on its next
    // bytes (reading each text only as deep as the rows differ), anything else in full. Runs are
    // independent: large ones use all threads one after the other, small ones one thread each.
    struct SRun {
        std::size_t begin, end;
        std::uint32_t depth[3];
    };
    auto sameKeys = [](const SItem& x, const SItem& y) {
        for (int k = 0; k < 3; ++k) {
            if (x.key[k] != y.key[k])
                return false;
            if (x.inexact & (1u << k))
                return true;
        }
        return true;
    };
    auto pushRuns = [&](std::size_t begin, std::size_t end, const std::uint32_t* depth, std::vector<SRun>& out) {
        for (std::size_t i = begin; i < end;) {
            std::size_t j = i + 1;
            while (j < end && sameKeys(a[i], a[j]))
                ++j;
            if (j - i > 1 && a[i].inexact)
                out.push_back({i, j, {depth[0], depth[1], depth[2]}});
            i = j;
        }
    };
    // Sorts one run further (on the threads of p when given); its parts that still need a closer
    // look go to `out`. False when stopped.
    auto resolveRun = [&](const SRun& run, CParallel* p, std::vector<SRun>& out) {
        const std::size_t m = run.end - run.begin;
        int k = 0;
        while (!(a[run.begin].inexact & (1u << k)))
            ++k;
        if (fields[k] == FIELD_TIME) {
            // Milliseconds that do not fit the code: compare in full from this key on.
            auto full = [&, k](const SItem& x, const SItem& y) {
                return CRecord::Compare(store[x.row], store[y.row], fields + k, asc + k, nk - k) < 0;
            };
            return StableSort(
                p, a + run.begin, b + run.begin, m, full,
                [&full](SItem* first, SItem* last) { std::stable_sort(first, last, full); }, 0.95, 0.95);
        }
        if (!ResolveText(p, store, a + run.begin, b + run.begin, m, fields[k], run.depth[k], asc[k], k) ||
            !StableSort(p, a + run.begin, b + run.begin, m, less, sortItems, 0.95, 0.95))
            return false;
        pushRuns(run.begin, run.end, run.depth, out);
        return true;
    };
    std::vector<SRun> work;
    const std::uint32_t start[3] = {0, 0, 0};
    pushRuns(0, n, start, work);
    const std::size_t large = std::max<std::size_t>(1 << 16, n / (2 * par.Threads()));
    while (!work.empty()) {
        std::vector<SRun> next, small;
        for (const SRun& run : work) {
            if (run.end - run.begin < large)
                small.push_back(run);
            else if (!resolveRun(run, &par, next))
                return false;
        }
        std::sort(small.begin(), small.end(),
                  [](const SRun& x, const SRun& y) { return x.end - x.begin > y.end - y.begin; });
        std::size_t total = 0;
        for (const SRun& run : small)
            total += run.end - run.begin;
        if (!par.Run(
                small.size(),
                [&](std::size_t i) {
                    std::vector<SRun> local{small[i]};
                    while (!local.empty()) {
                        const SRun run = local.back();
                        local.pop_back();
                        resolveRun(run, nullptr, local);
                    }
                },
                0.9, 0.99, total))
            return false;
        work.swap(next);
    }

    // The rows in their new order, written by threads that nothing stops once they begin.
    if (!par.Report(0.99))
        return false;
    const KeepGoingFn noStop;
    CParallel writer(noStop);
    writer.Run(
        (n + kBlock - 1) / kBlock,
        [&](std::size_t blk) {
            for (std::size_t i = blk * kBlock, e = std::min(n, (blk + 1) * kBlock); i < e; ++i)
                rows[i] = a[i].row;
        },
        1.0, 1.0, n);
    if (keepGoing)
        keepGoing(1.0);
    return true;
}
