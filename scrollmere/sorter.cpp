#include "sorter.h"

#include <algorithm>
#include <cstring>

#include "record.h"

CSortKeys& CSortKeys::Current() {
    static CSortKeys keys;
    return keys;
}

namespace {

// One row to sort: a prefix key per sort key that orders like the full comparison, and per key
// whether equal prefixes still need the full comparison.
struct SItem {
    std::uint64_t key[3];
    std::uint32_t row;
    std::uint32_t inexact;
};

// Prefix of a text for case-blind ordering: seven lower-cased bytes, then the length (8 for
// "longer, or holds other than ASCII": compare in full).
std::uint64_t TextKey(std::string_view v, bool& inexact) {
    std::uint64_t k = 0;
    std::size_t n = std::min<std::size_t>(v.size(), 7);
    std::size_t i = 0;
    for (; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(v[i]);
        if (c >= 0x80)
            break;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        k |= std::uint64_t(c) << (56 - 8 * i);
    }
    if (i < n) {  // not ASCII from here: sorts after every ASCII character
        k |= std::uint64_t(0xFF) << (56 - 8 * i);
        inexact = true;
        return k | 8;
    }
    if (v.size() > 7) {
        inexact = true;
        return k | 8;
    }
    return k | v.size();
}

std::uint64_t KeyOf(const CRecord& r, int field, bool& inexact) {
    switch (field) {
    case FIELD_TIME: {
        const std::uint64_t s = static_cast<std::uint64_t>(r.GetTime().secs + (std::int64_t(1) << 39));
        const int ms = r.GetMilliseconds();
        std::uint64_t m;
        if (ms < 0) {
            m = 0;
            inexact = true;
        } else if (ms >= (1 << 20) - 2) {
            m = (1 << 20) - 1;
            inexact = true;
        } else {
            m = static_cast<std::uint64_t>(ms) + 1;
        }
        return (s << 20) | m;
    }
    case FIELD_MSGID:
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(r.GetMsgNumber()) + (std::int64_t(1) << 31));
    default:
        return TextKey(r.Field(field), inexact);
    }
}

}  // namespace

bool SortRows(const CRecordStore& store, std::vector<std::uint32_t>& rows, const CSortKeys& keys,
              const KeepGoingFn& keepGoing) {
    const int nk = std::clamp(keys.count, 0, 3);
    if (nk == 0 || rows.size() < 2)
        return true;
    const std::size_t n = rows.size();
    std::vector<SItem> a(n), b;
    for (std::size_t i = 0; i < n; ++i) {
        const CRecord& r = store[rows[i]];
        SItem& it = a[i];
        it.inexact = 0;
        for (int k = 0; k < 3; ++k) {
            bool inexact = false;
            std::uint64_t key = k < nk ? KeyOf(r, keys.fields[k], inexact) : 0;
            it.key[k] = (k < nk && !keys.ascending[k]) ? ~key : key;
            it.inexact |= inexact ? 1u << k : 0u;
        }
        it.row = rows[i];
        if ((i & 0xFFFFF) == 0xFFFFF && keepGoing && !keepGoing(0.1 * double(i) / double(n)))
            return false;
    }
    const int* fields = keys.fields;
    const bool* asc = keys.ascending;
    // Keys decide in order; equal prefixes that do not hold the whole value are compared in full
    // from that key on (the keys before it are equal).
    auto less = [&store, fields, asc, nk](const SItem& x, const SItem& y) {
        for (int k = 0; k < 3; ++k) {
            if (x.key[k] != y.key[k])
                return x.key[k] < y.key[k];
            if ((x.inexact | y.inexact) & (1u << k))
                return CRecord::Compare(store[x.row], store[y.row], fields + k, asc + k, nk - k) < 0;
        }
        return false;
    };

    // Sorted runs, then merge passes; the caller may stop between any two steps.
    constexpr std::size_t kRun = 1 << 14;
    std::size_t passes = 1;
    for (std::size_t w = kRun; w < n; w *= 2)
        ++passes;
    double done = 0, step = 0.9 / double(passes);
    for (std::size_t s = 0; s < n; s += kRun) {
        std::stable_sort(a.begin() + s, a.begin() + std::min(n, s + kRun), less);
        if (keepGoing && (s / kRun) % 16 == 15 && !keepGoing(0.1 + done + step * double(s) / double(n)))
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
    for (std::size_t i = 0; i < n; ++i)
        rows[i] = a[i].row;
    if (keepGoing)
        keepGoing(1.0);
    return true;
}
