/*
 * Answers whether two object trees are equal and writes the lines by which one becomes the other,
 * both with explicit stacks of pending work. The equality test pops a pair, compares its
 * attributes, queues the child pairs and stops at the first difference; the order of the pairs has
 * no influence on its answer. The history walk keeps finished lines on the same stack as the
 * objects still to be compared, because there the order of the output counts. Both walks fetch an
 * attribute from the two objects by one index, so the objects need matching attribute lists.
 */
#include "compare.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "bodkit.h"
#include "tclcommand.h"

namespace {

using Pairs = std::vector<std::pair<const BusinessObject*, const BusinessObject*>>;

int EntryCount(const BusObjContainer* c) { return c ? c->getObjectCount() : 0; }

// Queues the entry pairs of two containers; false when they differ in count or in which entries
// are empty.
bool QueueEntries(const BusObjContainer* a, const BusObjContainer* b, Pairs& work) {
    // The count test also guards the loop: an absent `a` counts 0 entries, so it gets past here
    // only when `b` has none, and `a->getObject` is then not reached.
    if (!b || EntryCount(a) != b->getObjectCount())
        return false;
    for (int j = 0; j < b->getObjectCount(); ++j) {
        const BusinessObject* x = a->getObject(j);
        const BusinessObject* y = b->getObject(j);
        if (!x != !y)
            return false;
        // Two empty entries match and need no further look.
        if (x)
            work.emplace_back(x, y);
    }
    // Only the counts and the empty places are settled here; the contents wait in `work` for
    // DrainIdentical.
    return true;
}

// True when every queued pair, and every pair below them, is identical.
bool DrainIdentical(Pairs& work) {
    while (!work.empty()) {
        // Copied out, since pop_back ends the element and the pushes below may move the storage.
        const auto [a, b] = work.back();
        work.pop_back();
        // The pairs queued during the walk have both sides present, so this concerns the pair a
        // caller starts with: two absent objects count as not identical.
        if (!a || !b)
            return false;
        for (int i = 0; i < a->getAttrCount(); ++i) {
            const BOAttrType* desc = a->getAttrDesc(i);
            const BOAttrValue va = a->getAttrValue(i);
            const BOAttrValue vb = b->getAttrValue(i);
            if (!desc->isObjectType()) {
                // Null and blank are different values even where their texts agree, hence the
                // separate null test.
                if (va.isNull() != vb.isNull() || va.getText() != vb.getText())
                    return false;
            } else if (desc->isMultipleCard()) {
                const int na = EntryCount(va.getContainer());
                const int nb = EntryCount(vb.getContainer());
                // An absent container equals an empty one. With 0 and 2 entries the pair fails
                // here; with 3 and 2 it passes and QueueEntries finds the difference.
                if ((na > 0) != (nb > 0))
                    return false;
                if (na > 0 && !QueueEntries(va.getContainer(), vb.getContainer(), work))
                    return false;
            } else {
                const BusinessObject* ca = va.getObject();
                const BusinessObject* cb = vb.getObject();
                if (!ca != !cb)
                    return false;
                if (ca)
                    work.emplace_back(ca, cb);
            }
        }
    }
    return true;
}

// The history's text of a simple value.
wxString HistoryValue(const BOAttrValue& v) {
    // Null and empty text get different words, so the history keeps them apart.
    if (v.isNull())
        return "QvIgnore";
    const wxString text = v.getText();
    return text.empty() ? wxString("QvBlank") : text;
}

}  // namespace

bool CCompare::IsIdentical(const BusinessObject* a, const BusinessObject* b) {
    Pairs work{{a, b}};
    return DrainIdentical(work);
}

bool CCompare::AreContainersIdentical(const BusObjContainer* a, const BusObjContainer* b) {
    Pairs work;
    return QueueEntries(a, b, work) && DrainIdentical(work);
}

// Identical objects give no line, so each level compares its children without asking first
// whether they are identical: the output is the same, and a deep object is walked once.
void CCompare::Compare(const BusinessObject* a, const BusinessObject* b, const wxString& variable,
                       const wxString& prefix) {
    // One step of the walk: a line to write, or a pair of objects to compare.
    struct Step {
        const BusinessObject* a = nullptr;
        const BusinessObject* b = nullptr;
        wxString text;  // the prefix of a pair; the line itself when `line`
        bool line = false;
    };
    std::vector<Step> stack{{a, b, prefix, false}};
    std::vector<Step> steps;
    while (!stack.empty()) {
        // Moved out before the pop, because the steps found below are pushed onto the same stack.
        Step step = std::move(stack.back());
        stack.pop_back();
        if (step.line) {
            m_writeLine(step.text);
            continue;
        }
        if (!step.b)
            continue;
        const BusinessObject& B = *step.b;
        steps.clear();
        // An object without a counterpart gets its creating line first and is then walked with no
        // first side, which makes every simple attribute in it give a line.
        const auto create = [&](const BusinessObject* child, const wxString& childPrefix) {
            if (!child)
                return;
            steps.push_back({nullptr, nullptr,
                             ProbeletTcl::SetAttrCreate(variable, child->getName(), child->getName(),
                                                        child->getVerb()),
                             true});
            steps.push_back({nullptr, child, childPrefix, false});
        };
        for (int i = 0; i < B.getAttrCount(); ++i) {
            const BOAttrType* desc = B.getAttrDesc(i);
            const BOAttrValue vb = B.getAttrValue(i);
            const BOAttrValue va = step.a ? step.a->getAttrValue(i) : BOAttrValue();
            if (!desc->isObjectType()) {
                // Without a first object nothing is skipped, so null attributes are written too,
                // as QvIgnore.
                if (step.a && va.isNull() == vb.isNull() && va.getText() == vb.getText())
                    continue;
                steps.push_back({nullptr, nullptr,
                                 ProbeletTcl::SetAttr(variable, step.text + desc->getName(),
                                                      HistoryValue(vb)),
                                 true});
            } else if (desc->isMultipleCard()) {
                const BusObjContainer* cb = vb.getContainer();
                if (!cb)
                    continue;
                const BusObjContainer* ca = va.getContainer();
                const int na = EntryCount(ca);
                const int nb = cb->getObjectCount();
                for (int j = 0; j < nb; ++j) {
                    const BusinessObject* child = cb->getObject(j);
                    if (!child)
                        continue;
                    // The index counts from 0 and includes empty entries: an object named Item in
                    // the third place gets the prefix "Item(2).".
                    const wxString childPrefix =
                        wxString::Format("%s(%d).", child->getName(), j);
                    // `j < na` also proves that `ca` is present, as an absent container counts 0.
                    if (j < na)
                        steps.push_back({ca->getObject(j), child, childPrefix, false});
                    else
                        create(child, childPrefix);
                }
            } else {
                const BusinessObject* cb = vb.getObject();
                if (!cb)
                    continue;
                if (const BusinessObject* ca = va.getObject())
                    steps.push_back({ca, cb, cb->getName() + ".", false});
                else
                    create(cb, cb->getName() + ".");
            }
        }
        std::move(steps.rbegin(), steps.rend(), std::back_inserter(stack));
    }
}
