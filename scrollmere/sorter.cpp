#include "sorter.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>
#include <type_traits>
#include <unordered_map>

#include "record.h"

CSortKeys& CSortKeys::Current() {
    static CSortKeys keys;
    return keys;
}

int CRecord::CompareRecords(const CRecord& a, const CRecord& b) {
    const CSortKeys& keys = CSortKeys::Current();
    return Compare(a, b, keys.fields, keys.ascending, std::clamp(keys.count, 0, 3));
}

namespace {

// One row to sort: per sort key an 8-byte code that orders like the full comparison, and per key
// whether equal codes still need a closer look (a text longer than its prefix, a time whose
// milliseconds do not fit).
struct SItem {
    std::uint64_t key[3];
    std::uint32_t row;
    std::uint32_t inexact : 3;
    std::uint32_t pos : 29;  // place before the sort within its run (keeps equal rows in order)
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

// Exact ranks of a text field when it has few distinct values (types, systems, threads): equal
// ranks for texts equal without regard to case. Empty when the field has too many values.
std::vector<std::uint32_t> RankField(const CRecordStore& store, const std::vector<std::uint32_t>& rows, int field) {
    constexpr std::size_t kMaxDistinct = 1 << 16;
    std::unordered_map<std::string_view, std::uint32_t, SHashText> ids;
    std::vector<std::uint32_t> id(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto [it, added] = ids.try_emplace(store[rows[i]].Field(field), static_cast<std::uint32_t>(ids.size()));
        id[i] = it->second;
        if (added && (ids.size() > kMaxDistinct || (i >= 100000 && ids.size() > i / 8)))
            return {};
    }
    std::vector<std::string_view> values(ids.size());
    for (const auto& [text, n] : ids)
        values[n] = text;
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
    for (std::uint32_t& x : id)
        x = rank[x];
    return id;
}

// Orders the rows of a run whose texts of one field agree up to `depth`, by the rest of those
// texts without regard to case, and codes key k of each row with the number of its group of equal
// texts (reversed for a descending key), so that later keys decide within a group. Each text is
// read once per fifteen bytes that rows share; rows keep their order within a group.
void ResolveText(const CRecordStore& store, SItem* items, std::size_t m, int field, std::uint32_t depth,
                 bool ascending, int k) {
    struct SLoc {
        const char* p;
        std::uint32_t len;
        std::uint32_t at;
        std::uint64_t hi, lo;
    };
    auto suffix = [](const SLoc& l, std::size_t d) {
        return std::string_view(l.p, l.len).substr(std::min<std::size_t>(d, l.len));
    };
    std::vector<SLoc> loc(m);
    for (std::size_t i = 0; i < m; ++i) {
        std::string_view v = store[items[i].row].Field(field);
        loc[i] = {v.data(), static_cast<std::uint32_t>(v.size()), static_cast<std::uint32_t>(i), 0, 0};
    }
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
        bool ascii = true;
        for (std::size_t j = seg.lo; j < seg.hi && ascii; ++j) {
            SLoc& l = loc[j];
            const std::string_view part = suffix(l, seg.depth).substr(0, 15);
            if (!IsAsciiText(part)) {
                ascii = false;
                break;
            }
            std::uint64_t hi = 0, lo = 0;
            for (std::size_t b = 0; b < part.size(); ++b) {
                const std::uint64_t c = Fold(static_cast<unsigned char>(part[b]));
                if (b < 8)
                    hi |= c << (56 - 8 * b);
                else
                    lo |= c << (56 - 8 * (b - 8));
            }
            const std::size_t rest = l.len > seg.depth ? l.len - seg.depth : 0;
            l.hi = hi;
            l.lo = lo | (rest > 15 ? 16 : rest);
        }
        if (!ascii) {
            std::stable_sort(loc.begin() + seg.lo, loc.begin() + seg.hi, [&](const SLoc& x, const SLoc& y) {
                return logtext::CompareNoCase(suffix(x, seg.depth), suffix(y, seg.depth)) < 0;
            });
            for (std::size_t j = seg.lo + 1; j < seg.hi; ++j)
                if (logtext::CompareNoCase(suffix(loc[j - 1], seg.depth), suffix(loc[j], seg.depth)) != 0)
                    starts[j] = 1;
            continue;
        }
        std::stable_sort(loc.begin() + seg.lo, loc.begin() + seg.hi, [](const SLoc& x, const SLoc& y) {
            return x.hi != y.hi ? x.hi < y.hi : x.lo < y.lo;
        });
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
    std::vector<SItem> copy(items, items + m);
    std::uint64_t group = 0;
    for (std::size_t j = 0; j < m; ++j) {
        if (j > 0 && starts[j])
            ++group;
        SItem it = copy[loc[j].at];
        it.key[k] = ascending ? group : ~group;
        it.inexact = it.inexact & ~(1u << k) & 7u;
        items[j] = it;
    }
}

}  // namespace

bool SortRows(const CRecordStore& store, std::vector<std::uint32_t>& rows, const CSortKeys& keys,
              const KeepGoingFn& keepGoing) {
    const int nk = std::clamp(keys.count, 0, 3);
    if (nk == 0 || rows.size() < 2)
        return true;
    const std::size_t n = rows.size();
    constexpr std::size_t kRun = 1 << 17;
    const int* fields = keys.fields;
    const bool* asc = keys.ascending;

    // How each key is coded: time and number exactly, a text by its rank or by its prefix.
    std::vector<std::uint32_t> ranks[3];
    for (int k = 0; k < nk; ++k)
        if (fields[k] != FIELD_TIME && fields[k] != FIELD_MSGID) {
            ranks[k] = RankField(store, rows, fields[k]);
            if (keepGoing && !keepGoing(0.05 * (k + 1) / nk))
                return false;
        }

    // Two item arrays (the merge writes from one into the other), in pages of their own.
    CBuffer bufA(n * sizeof(SItem)), bufB;
    SItem* a = reinterpret_cast<SItem*>(bufA.data());
    SItem* b = nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        const CRecord& r = store[rows[i]];
        SItem& it = *new (&a[i]) SItem;
        it.inexact = 0;
        for (int k = 0; k < 3; ++k) {
            std::uint64_t code = 0;
            bool inexact = false;
            if (k < nk) {
                switch (fields[k]) {
                case FIELD_TIME: {
                    // Seconds and milliseconds; milliseconds beyond 1022 (or negative) look closer.
                    const int ms = r.GetMilliseconds();
                    std::uint64_t m = ms < 0 ? 0 : ms > 1022 ? 1023 : static_cast<std::uint64_t>(ms) + 1;
                    inexact = ms < 0 || ms > 1022;
                    code = (static_cast<std::uint64_t>(r.GetTime().secs + (std::int64_t(1) << 42)) << 10) | m;
                    break;
                }
                case FIELD_MSGID:
                    code = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.GetMsgNumber()) + (std::int64_t(1) << 32));
                    break;
                default:
                    code = ranks[k].empty() ? TextCode(r.Field(fields[k]), inexact) : ranks[k][i];
                    break;
                }
                if (!asc[k])
                    code = ~code;
            }
            it.key[k] = code;
            it.inexact |= inexact ? 1u << k : 0u;
        }
        it.row = rows[i];
        it.pos = static_cast<std::uint32_t>(i % kRun);
        if ((i & 0xFFFFF) == 0xFFFFF && keepGoing && !keepGoing(0.05 + 0.05 * double(i) / double(n)))
            return false;
    }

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
    auto lessInRun = [&less](const SItem& x, const SItem& y) {
        if (less(x, y))
            return true;
        if (less(y, x))
            return false;
        return x.pos < y.pos;
    };

    // Sorted runs (equal rows by their place, so the result is a stable sort's), then merge
    // passes; the caller may stop between any two steps.
    std::size_t passes = 1;
    for (std::size_t w = kRun; w < n; w *= 2)
        ++passes;
    double done = 0.1;
    const double step = 0.85 / double(passes);
    for (std::size_t s = 0; s < n; s += kRun) {
        std::sort(a + s, a + std::min(n, s + kRun), lessInRun);
        if (keepGoing && !keepGoing(done + step * double(s) / double(n)))
            return false;
    }
    done += step;
    if (n > kRun) {
        bufB = CBuffer(n * sizeof(SItem));
        b = reinterpret_cast<SItem*>(bufB.data());
    }
    for (std::size_t w = kRun; w < n; w *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * w) {
            const std::size_t mid = std::min(n, lo + w), hi = std::min(n, lo + 2 * w);
            std::merge(a + lo, a + mid, a + mid, a + hi, b + lo, less);
            if (keepGoing && !keepGoing(done + step * double(hi) / double(n)))
                return false;
        }
        std::swap(a, b);
        done += step;
    }

    // Rows whose codes are equal but not whole are sorted further, run by run: a text on its next
    // seven bytes (reading each text only as deep as the rows differ), anything else in full.
    struct SRun {
        std::size_t begin, end;
        std::uint32_t depth[3];
    };
    std::vector<SRun> work;
    auto sameKeys = [](const SItem& x, const SItem& y) {
        for (int k = 0; k < 3; ++k) {
            if (x.key[k] != y.key[k])
                return false;
            if (x.inexact & (1u << k))
                return true;
        }
        return true;
    };
    auto pushRuns = [&](std::size_t begin, std::size_t end, const std::uint32_t* depth) {
        for (std::size_t i = begin; i < end;) {
            std::size_t j = i + 1;
            while (j < end && sameKeys(a[i], a[j]))
                ++j;
            if (j - i > 1 && a[i].inexact)
                work.push_back({i, j, {depth[0], depth[1], depth[2]}});
            i = j;
        }
    };
    const std::uint32_t start[3] = {0, 0, 0};
    pushRuns(0, n, start);
    std::size_t handled = 0;
    while (!work.empty()) {
        const SRun run = work.back();
        work.pop_back();
        int k = 0;
        while (!(a[run.begin].inexact & (1u << k)))
            ++k;
        if (fields[k] == FIELD_TIME) {
            // Milliseconds that do not fit the code: compare in full from this key on.
            std::stable_sort(a + run.begin, a + run.end, [&](const SItem& x, const SItem& y) {
                return CRecord::Compare(store[x.row], store[y.row], fields + k, asc + k, nk - k) < 0;
            });
        } else {
            ResolveText(store, a + run.begin, run.end - run.begin, fields[k], run.depth[k], asc[k], k);
            std::stable_sort(a + run.begin, a + run.end, less);
            pushRuns(run.begin, run.end, run.depth);
        }
        handled += run.end - run.begin;
        if (keepGoing && handled > (1u << 16)) {
            handled = 0;
            if (!keepGoing(0.97))
                return false;
        }
    }

    for (std::size_t i = 0; i < n; ++i)
        rows[i] = a[i].row;
    if (keepGoing)
        keepGoing(1.0);
    return true;
}
