/*
 * Flattens the differences of two object trees into rows by walking them with a stack of resumable
 * frames. Build pops a frame and hands it to the step function of its kind, which adds rows until
 * it meets something nested; it then puts its own frame back and opens a deeper one above it. The
 * deeper level is thus finished first, and its rows directly follow their parent row. Rows are
 * added before it is known whether anything under them differs, and they are taken off the end
 * again when nothing did. Parts present on one side only are listed in full.
 */
#include "comparerows.h"

#include <algorithm>

#include "bodkit.h"

namespace {

const std::string kPresent = "Present";
const std::string kNotPresent = "Not Present";

std::string CompareRowUtf8(const wxString& text) { return text.utf8_string(); }
// A simple attribute's value; empty when null.
std::string CompareRowValue(const BOAttrValue& value) {
    // Null gives the same empty text as a blank value, so a caller that must tell them apart has
    // to look at the pointer itself.
    const std::string* text = value.getUtf8();
    return text ? *text : std::string();
}
std::string CompareRowIndex(int j) { return "[" + std::to_string(j) + "]"; }

// One level of the walk, resumed at `next` after the levels it opened are done.
struct Frame {
    // Pair compares two present objects and PairEntries two containers that both have entries;
    // List and ListEntries write out an object or a container that the other side lacks.
    enum Kind { Pair, PairEntries, List, ListEntries } kind;
    const BusinessObject* a = nullptr;  // Pair: first object; List: the object listed
    const BusinessObject* b = nullptr;
    const BusObjContainer* ca = nullptr;  // *Entries: the containers (ListEntries: ca alone)
    const BusObjContainer* cb = nullptr;
    int parent = -1;  // the row the level's rows hang under
    int side = 1;     // List*: the side of the object listed (1 first, 2 second)
    int next = 0;     // the next attribute or entry
    // Kept in the frame because the frame is put back and resumed between entries; a local
    // variable would forget what earlier entries showed.
    bool entriesDiffer = false;  // PairEntries: counts or empty entries differ
    bool dropIfEmpty = false;    // Pair: the parent row goes when the pair shows no difference
};

// Rows refer to their parents by index, which stays valid because rows are only appended or cut
// off at the end.
class CRowBuilder {
public:
    std::vector<SCompareRow> m_rows;
    std::vector<Frame> m_stack;

    // The parent must have been added before, since its depth is read here. The returned index is
    // the `parent` for the rows beneath the new one.
    int Add(std::string name, std::string type, std::string first, std::string second,
            int parent) {
        const int depth = parent < 0 ? 0 : m_rows[parent].m_depth + 1;
        m_rows.push_back({std::move(name), std::move(type), std::move(first), std::move(second),
                          parent, depth});
        return static_cast<int>(m_rows.size()) - 1;
    }
    // Side 1 gives the texts "Present" and "Not Present", side 2 the reverse.
    int AddMarked(std::string name, std::string type, int side, int parent) {
        return Add(std::move(name), std::move(type), side == 1 ? kPresent : kNotPresent,
                   side == 1 ? kNotPresent : kPresent, parent);
    }
    void Open(Frame frame) { m_stack.push_back(frame); }

    // Each Step carries one frame on until it opens a deeper level (true: the frame was put
    // back beneath it) or ends.
    bool StepPair(Frame& f);
    bool StepPairEntries(Frame& f);
    bool StepList(Frame& f);
    bool StepListEntries(Frame& f);
};

int Count(const BusObjContainer* c) { return c ? c->getObjectCount() : 0; }

bool CRowBuilder::StepPair(Frame& f) {
    const BusinessObject& A = *f.a;
    const BusinessObject& B = *f.b;
    while (f.next < A.getAttrCount()) {
        // Advanced before the frame can be put back, so a resumed frame goes on with the following
        // attribute and does not repeat this one.
        const int i = f.next++;
        const BOAttrType* desc = A.getAttrDesc(i);
        const BOAttrValue va = A.getAttrValue(i);
        const BOAttrValue vb = B.getAttrValue(i);
        if (!desc->isObjectType()) {
            const std::string* x = va.getUtf8();
            const std::string* y = vb.getUtf8();
            // Equal means both null or both set to the same text. A null against a blank value is
            // a difference, and its row shows two empty texts.
            if ((x == nullptr) == (y == nullptr) && (!x || *x == *y))
                continue;
            Add(CompareRowUtf8(desc->getName()), CompareRowUtf8(desc->getTypeName()),
                CompareRowValue(va), CompareRowValue(vb), f.parent);
        } else if (desc->isMultipleCard()) {
            const int na = Count(va.getContainer());
            const int nb = Count(vb.getContainer());
            if (na == 0 && nb == 0)
                continue;
            // Has a meaning only when one count is 0: 3 and 0 entries give side 1, 0 and 2 give
            // side 2. When both have entries the value is not used.
            const int side = nb == 0 ? 1 : 2;
            std::string name = CompareRowUtf8(desc->getName());
            std::string type = CompareRowUtf8(desc->getTypeName());
            const int row = na && nb ? Add(std::move(name), std::move(type), kPresent, kPresent,
                                           f.parent)
                                     : AddMarked(std::move(name), std::move(type), side, f.parent);
            // The frame goes back first and the deeper one on top of it; the other order would
            // continue this object before its container's rows are written.
            m_stack.push_back(f);
            if (na && nb)
                Open({Frame::PairEntries, nullptr, nullptr, va.getContainer(), vb.getContainer(),
                      row});
            else
                Open({Frame::ListEntries, nullptr, nullptr,
                      side == 1 ? va.getContainer() : vb.getContainer(), nullptr, row, side});
            return true;
        } else {
            const BusinessObject* ca = va.getObject();
            const BusinessObject* cb = vb.getObject();
            if (!ca && !cb)
                continue;
            // The row takes its name and its type from the child object itself, not from the
            // attribute's description.
            const BusinessObject* shown = ca ? ca : cb;
            const std::string name = CompareRowUtf8(shown->getName());
            const int row = ca && cb ? Add(name, name, kPresent, kPresent, f.parent)
                                     : AddMarked(name, name, ca ? 1 : 2, f.parent);
            m_stack.push_back(f);
            if (ca && cb) {
                Frame child{Frame::Pair, ca, cb, nullptr, nullptr, row};
                // The row just added is provisional: the child's frame removes it at its end if it
                // has added nothing below.
                child.dropIfEmpty = true;
                Open(child);
            }
            else
                Open({Frame::List, shown, nullptr, nullptr, nullptr, row, ca ? 1 : 2});
            return true;
        }
    }
    // Two children that turned out identical have no row at all.
    if (f.dropIfEmpty && static_cast<int>(m_rows.size()) == f.parent + 1)
        m_rows.pop_back();
    return false;
}

bool CRowBuilder::StepPairEntries(Frame& f) {
    const int na = Count(f.ca);
    const int nb = Count(f.cb);
    // Tested on the first visit only; the flag then travels with the frame.
    if (f.next == 0 && na != nb)
        f.entriesDiffer = true;
    while (f.next < std::max(na, nb)) {
        const int j = f.next++;
        const BusinessObject* x = j < na ? f.ca->getObject(j) : nullptr;
        const BusinessObject* y = j < nb ? f.cb->getObject(j) : nullptr;
        std::string index = CompareRowIndex(j);
        // A present pair keeps its index row even when identical, so that the rows of a container
        // that does differ show every position. The test at the end removes them if no entry
        // differed.
        if (j < std::min(na, nb) && x && y) {
            const int row = Add(std::move(index), std::string(), kPresent, kPresent, f.parent);
            m_stack.push_back(f);
            Open({Frame::Pair, x, y, nullptr, nullptr, row});
            return true;
        }
        // Two empty entries are no difference, but their row is needed for the count at the end.
        if (!x && !y) {
            Add(std::move(index), std::string(), kNotPresent, kNotPresent, f.parent);
            continue;
        }
        // An entry on one side only must set the flag: if its object has no attributes, it adds
        // just its index row, and the count of rows alone would look like that of an identical
        // entry.
        f.entriesDiffer = true;
        const int side = x ? 1 : 2;
        const int row = AddMarked(std::move(index), std::string(), side, f.parent);
        m_stack.push_back(f);
        Open({Frame::List, x ? x : y, nullptr, nullptr, nullptr, row, side});
        return true;
    }
    // Containers whose entries are pairwise identical have no row: only the index rows, with
    // nothing under them, were added.
    if (!f.entriesDiffer && static_cast<int>(m_rows.size()) == f.parent + 1 + na)
        m_rows.resize(f.parent);
    return false;
}

bool CRowBuilder::StepList(Frame& f) {
    const BusinessObject& X = *f.a;
    while (f.next < X.getAttrCount()) {
        const int i = f.next++;
        const BOAttrType* desc = X.getAttrDesc(i);
        const BOAttrValue v = X.getAttrValue(i);
        // Simple attributes are listed even when null, with an empty text, since the whole object
        // is missing on the other side.
        if (!desc->isObjectType()) {
            std::string value = CompareRowValue(v);
            Add(CompareRowUtf8(desc->getName()), CompareRowUtf8(desc->getTypeName()),
                f.side == 1 ? value : std::string(), f.side == 2 ? value : std::string(),
                f.parent);
        } else if (desc->isMultipleCard()) {
            // An absent container gets no row; a present one without entries gets a row with
            // nothing under it.
            if (!v.getContainer())
                continue;
            const int row = AddMarked(CompareRowUtf8(desc->getName()),
                                      CompareRowUtf8(desc->getTypeName()), f.side, f.parent);
            m_stack.push_back(f);
            Open({Frame::ListEntries, nullptr, nullptr, v.getContainer(), nullptr, row, f.side});
            return true;
        } else if (const BusinessObject* child = v.getObject()) {
            const std::string name = CompareRowUtf8(child->getName());
            const int row = AddMarked(name, name, f.side, f.parent);
            m_stack.push_back(f);
            Open({Frame::List, child, nullptr, nullptr, nullptr, row, f.side});
            return true;
        }
    }
    return false;
}

bool CRowBuilder::StepListEntries(Frame& f) {
    while (f.next < Count(f.ca)) {
        const int j = f.next++;
        const int row = AddMarked(CompareRowIndex(j), std::string(), f.side, f.parent);
        // An empty entry keeps its index row and the loop goes on, as there is nothing to open.
        if (const BusinessObject* child = f.ca->getObject(j)) {
            m_stack.push_back(f);
            Open({Frame::List, child, nullptr, nullptr, nullptr, row, f.side});
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<SCompareRow> CCompareRows::Build(const BusinessObject& a, const BusinessObject& b) {
    CRowBuilder builder;
    // The first pair has no row of its own, hence parent -1. Its `dropIfEmpty` must stay false:
    // with no rows the size 0 would equal -1 + 1, and pop_back would be called on an empty vector.
    builder.Open({Frame::Pair, &a, &b, nullptr, nullptr, -1});
    while (!builder.m_stack.empty()) {
        // A copy, because the step pushes onto m_stack, which may move its elements while the
        // frame is in use.
        Frame f = builder.m_stack.back();
        builder.m_stack.pop_back();
        switch (f.kind) {
        case Frame::Pair: builder.StepPair(f); break;
        case Frame::PairEntries: builder.StepPairEntries(f); break;
        case Frame::List: builder.StepList(f); break;
        case Frame::ListEntries: builder.StepListEntries(f); break;
        }
    }
    // A member is not moved implicitly on return; without the move all rows would be copied.
    return std::move(builder.m_rows);
}
