#include "sorter.h"

#include <algorithm>
#include <cstring>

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

// One row to sort: per sort key a 16-byte prefix that orders like the full comparison, and per
// key whether equal prefixes still need the full comparison.
struct SItem {
    std::uint64_t key[6];  // key k: key[2k] then key[2k+1]
    std::uint32_t row;
    std::uint32_t inexact : 3;  // bit k: key k's prefix does not hold the whole text
    std::uint32_t pos : 29;     // place before the sort within its run (keeps equal rows in order)
};

bool IsAsciiText(std::string_view v) {
    for (char c : v)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::uint64_t Fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

// Fifteen lower-cased bytes, then the length (16 for "longer, or not ASCII from somewhere in the
// prefix": compare in full). Bytes that are not ASCII sort after every ASCII byte.
void TextKey(std::string_view v, std::uint64_t& hi, std::uint64_t& lo, bool& inexact) {
    hi = lo = 0;
    const std::size_t n = std::min<std::size_t>(v.size(), 15);
    std::size_t i = 0;
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(v[i]);
        const std::uint64_t b = c >= 0x80 ? 0xFF : Fold(c);
        if (i < 8)
            hi |= b << (56 - 8 * i);
        else
            lo |= b << (56 - 8 * (i - 8));
        if (c >= 0x80) {
            inexact = true;
            lo |= 16;
            return;
        }
    }
    if (v.size() > 15) {
        inexact = true;
        lo |= 16;
        return;
    }
    lo |= v.size();
}

void KeyOf(const CRecord& r, int field, std::uint64_t& hi, std::uint64_t& lo, bool& inexact) {
    switch (field) {
    case FIELD_TIME:
        hi = static_cast<std::uint64_t>(r.GetTime().secs) ^ (std::uint64_t(1) << 63);
        lo = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.GetMilliseconds())) ^ (std::uint64_t(1) << 63);
        return;
    case FIELD_MSGID:
        hi = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.GetMsgNumber())) ^ (std::uint64_t(1) << 63);
        lo = 0;
        return;
    default:
        TextKey(r.Field(field), hi, lo, inexact);
        return;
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
    std::vector<SItem> a(n), b;
    for (std::size_t i = 0; i < n; ++i) {
        const CRecord& r = store[rows[i]];
        SItem& it = a[i];
        it.inexact = 0;
        for (int k = 0; k < 3; ++k) {
            bool inexact = false;
            std::uint64_t hi = 0, lo = 0;
            if (k < nk)
                KeyOf(r, keys.fields[k], hi, lo, inexact);
            const bool desc = k < nk && !keys.ascending[k];
            it.key[2 * k] = desc ? ~hi : hi;
            it.key[2 * k + 1] = desc ? ~lo : lo;
            it.inexact |= inexact ? 1u << k : 0u;
        }
        it.row = rows[i];
        it.pos = static_cast<std::uint32_t>(i % kRun);
        if ((i & 0xFFFFF) == 0xFFFFF && keepGoing && !keepGoing(0.1 * double(i) / double(n)))
            return false;
    }
    const int* fields = keys.fields;
    const bool* asc = keys.ascending;
    // Prefixes decide in key order. Rows equal on a prefix that does not hold the whole text are
    // left together (later keys must not decide before that text does) for the runs below.
    auto less = [](const SItem& x, const SItem& y) {
        for (int k = 0; k < 3; ++k) {
            if (x.key[2 * k] != y.key[2 * k])
                return x.key[2 * k] < y.key[2 * k];
            if (x.key[2 * k + 1] != y.key[2 * k + 1])
                return x.key[2 * k + 1] < y.key[2 * k + 1];
            if (x.inexact & (1u << k))
                return false;
        }
        return false;
    };

    // Sorted runs (equal rows ordered by their place, so the result is as a stable sort's), then
    // merge passes; the caller may stop between any two steps.
    auto lessInRun = [&less](const SItem& x, const SItem& y) {
        if (less(x, y))
            return true;
        if (less(y, x))
            return false;
        return x.pos < y.pos;
    };
    std::size_t passes = 1;
    for (std::size_t w = kRun; w < n; w *= 2)
        ++passes;
    double done = 0, step = 0.9 / double(passes);
    for (std::size_t s = 0; s < n; s += kRun) {
        std::sort(a.begin() + s, a.begin() + std::min(n, s + kRun), lessInRun);
        if (keepGoing && !keepGoing(0.1 + done + step * double(s) / double(n)))
            return false;
    }
    done += step;
    if (keepGoing && !keepGoing(0.1 + done))
        return false;
    b.resize(n);
    for (std::size_t w = kRun; w < n; w *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * w) {
            const std::size_t mid = std::min(n, lo + w), hi = std::min(n, lo + 2 * w);
            std::merge(a.begin() + lo, a.begin() + mid, a.begin() + mid, a.begin() + hi,
                       b.begin() + lo, less);
            if (keepGoing && !keepGoing(0.1 + done + step * double(hi) / double(n)))
                return false;
        }
        a.swap(b);
        done += step;
    }
    // Rows whose prefixes are all equal but do not hold the whole text are sorted further on
    // the next fifteen bytes of the first such key, run by run, reading each text only as deep
    // as the rows differ.
    struct SRun {
        std::size_t begin, end;
        std::uint32_t depth[3];
    };
    std::vector<SRun> work;
    auto sameKeys = [](const SItem& x, const SItem& y) {
        for (int k = 0; k < 3; ++k) {
            if (x.key[2 * k] != y.key[2 * k] || x.key[2 * k + 1] != y.key[2 * k + 1])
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
    const std::uint32_t none[3] = {0, 0, 0};
    pushRuns(0, n, none);
    std::size_t handled = 0;
    while (!work.empty()) {
        const SRun run = work.back();
        work.pop_back();
        int k = 0;
        while (!(a[run.begin].inexact & (1u << k)))
            ++k;
        const std::uint32_t depth = run.depth[k] + 15;
        bool full = false;
        for (std::size_t i = run.begin; i < run.end && !full; ++i) {
            std::string_view v = store[a[i].row].Field(fields[k]);
            full = !IsAsciiText(v.substr(std::min<std::size_t>(run.depth[k], v.size()), 15));
            bool inexact = false;
            std::uint64_t hi, lo;
            TextKey(v.substr(std::min<std::size_t>(depth, v.size())), hi, lo, inexact);
            a[i].key[2 * k] = asc[k] ? hi : ~hi;
            a[i].key[2 * k + 1] = asc[k] ? lo : ~lo;
            a[i].inexact = inexact ? (a[i].inexact | (1u << k)) : (a[i].inexact & ~(1u << k) & 7u);
        }
        if (full) {
            // Text that is not ASCII: compare in full from this key on.
            std::stable_sort(a.begin() + run.begin, a.begin() + run.end, [&](const SItem& x, const SItem& y) {
                return CRecord::Compare(store[x.row], store[y.row], fields + k, asc + k, nk - k) < 0;
            });
        } else {
            std::stable_sort(a.begin() + run.begin, a.begin() + run.end, less);
            std::uint32_t next[3] = {run.depth[0], run.depth[1], run.depth[2]};
            next[k] = depth;
            pushRuns(run.begin, run.end, next);
        }
        handled += run.end - run.begin;
        if (keepGoing && handled > (1u << 16)) {
            handled = 0;
            if (!keepGoing(0.99))
                return false;
        }
    }

    for (std::size_t i = 0; i < n; ++i)
        rows[i] = a[i].row;
    if (keepGoing)
        keepGoing(1.0);
    return true;
}
