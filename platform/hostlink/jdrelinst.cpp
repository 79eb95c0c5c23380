/*
 * Holds relationship instances whose participants exist either as a run in a fetch's shared
 * compact set or as objects, and turns the first form into the second on demand.
 * CJDStoredParts::Add packs the values as they arrive and ValueOf rebuilds them. SetStoredParts
 * ties an instance to its run; calls that change or search the list go through MakeParts first,
 * which builds the objects and drops the set, while VisitPartValues reads both forms in place.
 */
#include "jdrelinst.h"

#include <algorithm>
#include <cstring>
#include <atomic>

#include "jdparticipant.h"
#include "jdrelationdef.h"
#include "jdrole.h"

namespace {

long NextLocalInstanceId() {
    // Atomic because the relationship service builds instances on several threads at once.
    static std::atomic<long> next{1};
    return next++;
}

// Texts of a fetch are kept in blocks of this size (a longer text gets a block of its own).
constexpr size_t kBlockSize = 1 << 20;
// A role's value is kept whole again after this many kept against it, so that a part read alone
// costs one copy whatever the order the set was filled in.
constexpr std::uint32_t kBaseUses = 32;

// How many of the first `most` bytes of `a` and `b` are equal: equal words are passed over a
// word at a time, the rest byte by byte.
size_t CommonPrefix(const char* a, const char* b, size_t most) {
    size_t n = 0;
    // memcpy reads words at any alignment. A differing word ends this loop uncounted and the byte
    // loop finds the exact place: with 13 equal bytes of 20, the first word gives 8, the second
    // differs, and five single steps give 13.
    for (std::uint64_t x, y; n + 8 <= most; n += 8) {
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y)
            break;
    }
    while (n < most && a[n] == b[n])
        ++n;
    return n;
}

// How many of the last `most` bytes before `aEnd` and `bEnd` are equal.
size_t CommonSuffix(const char* aEnd, const char* bEnd, size_t most) {
    size_t n = 0;
    for (std::uint64_t x, y; n + 8 <= most; n += 8) {
        std::memcpy(&x, aEnd - n - 8, 8);
        std::memcpy(&y, bEnd - n - 8, 8);
        if (x != y)
            break;
    }
    while (n < most && *(aEnd - n - 1) == *(bEnd - n - 1))
        ++n;
    return n;
}

}  // namespace

std::string_view CJDStoredParts::Keep(std::string_view text) {
    if (text.empty())
        return {};
    if (text.size() > kBlockSize / 4) {
        // A block of its own, put before the block being filled, which stays last.
        auto block = std::make_unique_for_overwrite<char[]>(text.size());
        std::copy(text.begin(), text.end(), block.get());
        const char* at = block.get();
        // m_used and m_size describe the last block, so a long text must not become last while
        // another is being filled. When it is the very first block both are still 0, and the next
        // short text opens a block.
        m_blocks.insert(m_blocks.empty() ? m_blocks.end() : m_blocks.end() - 1, std::move(block));
        return {at, text.size()};
    }
    if (m_blocks.empty() || m_size - m_used < text.size()) {
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
        m_used = 0;
        m_size = kBlockSize;
    }
    char* at = m_blocks.back().get() + m_used;
    std::copy(text.begin(), text.end(), at);
    m_used += text.size();
    return {at, text.size()};
}

void CJDStoredParts::Add(Part part, std::string_view value, std::string_view roleName) {
    const auto index = static_cast<std::uint32_t>(parts.size());
    // Indexes only grow, which keeps m_names sorted for the binary search in NameOf.
    if (!part.role && !roleName.empty())
        m_names.emplace_back(index, Keep(roleName));
    auto base = std::find_if(m_bases.begin(), m_bases.end(),
                             [&](const SBase& b) { return b.role == part.role; });
    if (part.role && base != m_bases.end() && base->uses < kBaseUses) {
        const Part& b = parts[base->index];
        const std::string_view whole(b.kept, b.keptSize);
        // Prefix and suffix are stored in 16 bits, hence the limit; the suffix may use only what
        // the prefix left, so the two never overlap in the shorter text.
        const size_t most = std::min({whole.size(), value.size(), size_t(UINT16_MAX)});
        const size_t prefix = CommonPrefix(value.data(), whole.data(), most);
        const size_t suffix = CommonSuffix(value.data() + value.size(),
                                           whole.data() + whole.size(), most - prefix);
        const size_t middle = value.size() - prefix - suffix;
        // Kept against the base when the middle is at most half the value: of 100 bytes with 60
        // equal in front and 25 at the end, 15 are stored; with a middle of 51 the value is stored
        // whole.
        if (middle * 2 <= value.size()) {
            const std::string_view kept = Keep(value.substr(prefix, middle));
            part.kept = kept.data();
            part.keptSize = static_cast<std::uint32_t>(kept.size());
            part.base = base->index;
            part.prefix = static_cast<std::uint16_t>(prefix);
            part.suffix = static_cast<std::uint16_t>(suffix);
            ++base->uses;
            parts.push_back(part);
            return;
        }
    }
    const std::string_view kept = Keep(value);
    part.kept = kept.data();
    part.keptSize = static_cast<std::uint32_t>(kept.size());
    part.base = kWhole;
    // A value stored whole becomes the new base of its role. Parts kept against the former base
    // still find it by index.
    if (part.role) {
        if (base == m_bases.end())
            m_bases.push_back({part.role, index, 0});
        else
            *base = {part.role, index, 0};
    }
    parts.push_back(part);
}

void CJDStoredParts::ValueOf(size_t index, std::string& out) const {
    const Part& p = parts[index];
    if (p.base == kWhole) {
        out.assign(p.kept, p.keptSize);
        return;
    }
    // A base is itself stored whole, so one step is enough and no chain has to be followed.
    const Part& b = parts[p.base];
    out.resize(size_t(p.prefix) + p.keptSize + p.suffix);
    char* at = std::copy_n(b.kept, p.prefix, out.data());
    at = std::copy_n(p.kept, p.keptSize, at);
    std::copy_n(b.kept + b.keptSize - p.suffix, p.suffix, at);
}

std::string_view CJDStoredParts::NameOf(size_t index) const {
    auto it = std::lower_bound(m_names.begin(), m_names.end(), index,
                               [](const auto& entry, size_t i) { return entry.first < i; });
    return it != m_names.end() && it->first == index ? it->second : std::string_view();
}

CJDRelInst::CJDRelInst(const wxString& name, CJDRelationDef* definition, long id, int identity,
                       CJDObj* parent)
    : CJDObj(definition ? definition->GetManager() : nullptr, JDOBJ_RELINST, name),
      m_def(definition),
      m_id(id),
      m_localId(NextLocalInstanceId()),
      m_identity(identity),
      m_parent(parent) {}

CJDRelInst::CJDRelInst(CJDRelationDef* definition, long id, int identity, CJDObj* parent)
    : CJDRelInst(wxString(), definition, id, identity, parent) {
    // name() then asks the definition each time, so these instances follow a rename.
    m_namedAfterDef = definition != nullptr;
}

wxString CJDRelInst::name(int) const { return m_namedAfterDef ? m_def->name() : m_name; }

CJDRelInst::~CJDRelInst() {
    for (CJDParticipant* p : m_parts)
        delete p;
}

void CJDRelInst::SetStoredParts(std::shared_ptr<const CJDStoredParts> set, size_t first,
                                size_t count) {
    MakeParts();  // an earlier set's participants are made now
    if (!set || count == 0)
        return;
    m_stored = std::move(set);
    m_storedFirst = static_cast<std::uint32_t>(first);
    m_storedCount = static_cast<std::uint32_t>(count);
}

void CJDRelInst::MakeParts() const {
    if (!m_stored)
        return;
    // The local pointer keeps the set's texts alive while the objects are built from them; the
    // instance itself has let go of the set by then.
    const std::shared_ptr<const CJDStoredParts> set = std::move(m_stored);
    m_stored.reset();
    std::vector<CJDParticipant*> made;
    made.reserve(m_storedCount + m_parts.size());
    auto* self = const_cast<CJDRelInst*>(this);
    for (size_t i = m_storedFirst; i < size_t(m_storedFirst) + m_storedCount; ++i) {
        const CJDStoredParts::Part& p = set->parts[i];
        const std::string_view stored = p.role ? std::string_view() : set->NameOf(i);
        const wxString name = p.role ? p.role->name()
                                     : wxString::FromUTF8(stored.data(), stored.size());
        auto* part = new CJDParticipant(name, p.role, self);
        std::string value;
        set->ValueOf(i, value);
        part->AssignStored(p.serverId, m_id, std::move(value), p.modified, p.action, p.active,
                           p.revision);
        made.push_back(part);
    }
    // Participants added by hand go behind the fetch's run, which keeps the indexes
    // VisitPartValues reports equal to those of the finished list.
    made.insert(made.end(), m_parts.begin(), m_parts.end());
    m_parts.swap(made);
    m_storedCount = 0;
}

void CJDRelInst::VisitPartValues(
    const std::function<bool(size_t index, CJDRole* role, std::string_view value)>& visit) const {
    const size_t stored = m_stored ? m_storedCount : 0;
    std::string value;
    for (size_t i = 0; i < stored; ++i) {
        // One buffer serves the whole loop, so a view passed to visit is good only during that
        // call. visit must not call anything that makes the participants, because the loop still
        // reads m_stored.
        m_stored->ValueOf(m_storedFirst + i, value);
        if (!visit(i, m_stored->parts[m_storedFirst + i].role, value))
            return;
    }
    for (size_t i = 0; i < m_parts.size(); ++i) {
        const std::string value = m_parts[i]->ValueText().utf8_string();
        if (!visit(stored + i, m_parts[i]->getRole(), value))
            return;
    }
}

void CJDRelInst::setInstanceID(long id) {
    // Waiting participants are made under the old ID first, then the loop moves them to the new
    // one together with those added by hand.
    MakeParts();
    m_id = id;
    for (CJDParticipant* p : m_parts)
        p->setInstanceId(id);
}

void CJDRelInst::AddParticipant(CJDParticipant* participant) {
    if (!participant)
        return;
    MakeParts();
    participant->SetParent(this);
    m_parts.push_back(participant);
}

void CJDRelInst::AddParticipant(std::unique_ptr<CJDParticipant> participant) {
    AddParticipant(participant.release());
}

bool CJDRelInst::DeleteParticipant(CJDParticipant* participant) {
    MakeParts();
    auto it = std::find(m_parts.begin(), m_parts.end(), participant);
    if (it == m_parts.end())
        return false;
    m_parts.erase(it);
    delete participant;
    return true;
}

CJDParticipant* CJDRelInst::FindParticipant(long localId) const {
    // Local IDs belong to participant objects, so waiting participants must be made before they
    // can be searched.
    MakeParts();
    for (CJDParticipant* p : m_parts)
        if (p->getLocalID() == localId)
            return p;
    return nullptr;
}
