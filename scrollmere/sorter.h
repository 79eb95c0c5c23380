#pragma once
// Sorting the shown rows: an array of record indexes is sorted by up to three keys. The sort can
// be stopped between steps; a stopped sort leaves the array exactly as it was.

#include <cstdint>
#include <functional>
#include <vector>

class CRecordStore;

// The sort keys of the run: up to three fields, each ascending or descending.
struct CSortKeys {
    int count = 0;
    int fields[3] = {0, 0, 0};
    bool ascending[3] = {true, true, true};
    // 1-based place of the first key's field among the visible columns chosen in the sort dialog
    // (0 when it is not visible).
    int headerColumn = 0;

    // Replaces the keys by one field (a click on a column header).
    void SetSingle(int field, bool asc) {
        count = 1;
        fields[0] = field;
        ascending[0] = asc;
    }
    // The keys of the process.
    static CSortKeys& Current();
};

// Told how far the sort is (0..1) now and then; returns false to stop it.
using KeepGoingFn = std::function<bool(double)>;

// Sorts `rows` (indexes into `store`) by `keys`. Records equal on every key keep their order.
// Returns false when `keepGoing` stopped it; `rows` is then unchanged. With no keys nothing
// changes and the result is true. The work runs on one thread per processor while the calling
// thread waits; `keepGoing` is called on the calling thread only. Rows already in the order of the
// keys cost one look at each pair of neighbours, and so do rows in the opposite order (a second
// click on the same column header), which get their groups of equal rows in reverse order.
bool SortRows(const CRecordStore& store, std::vector<std::uint32_t>& rows, const CSortKeys& keys,
              const KeepGoingFn& keepGoing = {});
