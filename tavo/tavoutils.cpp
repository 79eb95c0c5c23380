/*
 * Reads, writes and types attributes addressed by a dotted path, and formats or checks their
 * texts. The three path methods share one loop: CAttrPathStep::Split takes off the first
 * component, the method moves to the child it names, and the remainder is split again until no
 * head is left; the last `rest` is then the attribute name. They differ in how they reach a child:
 * reading gives up when it is missing, writing creates it, and the type lookup builds a temporary
 * one from the type name.
 */
#include "tavoutils.h"

#include <charconv>
#include <climits>
#include <memory>

#include "bodkit.h"

namespace {
// An element index beyond this is refused: setting one would fill the container with empty
// entries up to it.
constexpr long kMaxIndex = 100000;
}  // namespace

// "Lines[12].Name" gives head "Lines", index 12 and rest "Name"; "Name" alone gives an empty head
// and rest "Name". A last component is not searched for brackets and stays whole in `rest`.
CAttrPathStep CAttrPathStep::Split(const wxString& path) {
    CAttrPathStep step;
    const size_t dot = path.find('.');
    if (dot == wxString::npos) {
        step.rest = path;
        return step;
    }
    const wxString component = path.substr(0, dot);
    step.rest = path.substr(dot + 1);
    const size_t open = component.find('[');
    if (open == wxString::npos)
        return step;
    step.head = component.substr(0, open);
    wxString digits;
    for (size_t i = open + 1; i < component.length() && component[i] >= '0' && component[i] <= '9'; ++i)
        digits += component[i];
    // Brackets without digits, as in "Lines[].Name", mean element 0.
    if (digits.empty())
        return step;
    // The length is tested first, so that the number always fits a long of 32 bits. 100000 is
    // still accepted, 100001 is not.
    if (digits.length() > 9 || !digits.ToLong(&step.index) || step.index > kMaxIndex) {
        step.index = 0;
        step.indexValid = false;
    }
    return step;
}

wxString CTavoUtils::GetAttrValueText(const wxString& path, const BusinessObject* object) {
    CAttrPathStep step = CAttrPathStep::Split(path);
    while (object && !step.head.empty()) {
        const BOAttrType* desc = object->getAttrDesc(step.head);
        if (desc && desc->getTypeNum() == BOTYPE_OBJECT) {
            // Only an attribute of multiple cardinality uses the index; for a single child any
            // number in the brackets is ignored.
            if (desc->isMultipleCard()) {
                const BusObjContainer* box = object->getAttrContainer(step.head);
                if (!box || !step.indexValid)
                    return wxString();
                object = box->getObject(static_cast<int>(step.index));
            } else {
                object = object->getAttrObject(step.head);
            }
            if (!object)
                return wxString();
        }
        // Each Split shortens the path by a component, so the loop comes to an end.
        step = CAttrPathStep::Split(step.rest);
    }
    return object ? object->getAttrText(step.rest) : wxString();
}

// Children created on the way stay in the object even when a later step fails and the result is
// false.
bool CTavoUtils::SetAttrValueText(const wxString& path, const wxString& value, int type,
                                  BusinessObject* object) {
    CAttrPathStep step = CAttrPathStep::Split(path);
    while (object && !step.head.empty()) {
        const BOAttrType* desc = object->getAttrDesc(step.head);
        if (desc && desc->getTypeNum() == BOTYPE_OBJECT) {
            const wxString childType = desc->getTypeName();
            if (desc->isMultipleCard()) {
                if (!step.indexValid)
                    return false;
                const int index = static_cast<int>(step.index);
                BusObjContainer* box = object->getAttrContainer(step.head);
                if (!box || box->getObjectCount() == 0) {
                    object->setAttrContainer(step.head,
                                             std::make_unique<BusObjContainer>(childType));
                    // Fetched again because the former pointer was null or belonged to the
                    // container just replaced.
                    box = object->getAttrContainer(step.head);
                    if (!box || !box->setObject(index, std::make_unique<BusinessObject>(childType)))
                        return false;
                }
                object = box->getObject(index);
            } else {
                // An existing child is kept, with the values it already holds.
                if (!object->getAttrObject(step.head))
                    object->setAttrValue(step.head, std::make_unique<BusinessObject>(childType));
                object = object->getAttrObject(step.head);
            }
        }
        step = CAttrPathStep::Split(step.rest);
    }
    return object && object->setAttrValue(step.rest, value, type);
}

int CTavoUtils::GetAttrTypeNum(const wxString& path, const BusinessObject* object) {
    if (!object)
        return -1;
    std::unique_ptr<BusinessObject> walk;
    CAttrPathStep step = CAttrPathStep::Split(path);
    while (!step.head.empty()) {
        const BOAttrType* desc = object->getAttrDesc(step.head);
        if (desc && desc->getTypeNum() == BOTYPE_OBJECT) {
            // The new object is built before the assignment frees the previous one, to which
            // `object` may still point; `object` must therefore move on right after. The caller's
            // object is neither changed nor freed.
            walk = std::make_unique<BusinessObject>(desc->getTypeName());
            object = walk.get();
        }
        step = CAttrPathStep::Split(step.rest);
    }
    return object->getAttrType(step.rest);
}

wxString CTavoUtils::BracketedNumber(long n) {
    char text[24] = "[";
    // A 64-bit number takes at most 20 characters, so 24 bytes hold it with both brackets; the
    // limit passed keeps one byte for the closing one. to_chars writes no terminating zero, hence
    // the explicit length below.
    char* end = std::to_chars(text + 1, text + sizeof text - 1, n).ptr;
    *end++ = ']';
    return wxString::FromAscii(text, static_cast<size_t>(end - text));
}

wxString CTavoUtils::GetTypeName(int type) {
    static const char* const names[] = {"Object", "Boolean", "Integer", "Float",
                                        "Double", "String",  "Date",    "LongText"};
    // The table is indexed by the type number, so its order must follow the numbers 0 to 7.
    if (type < 0 || type >= static_cast<int>(std::size(names)))
        return wxString();
    return names[type];
}

bool CTavoUtils::IsValueOfType(const wxString& value, int type) {
    if (value.empty())
        return true;
    switch (type) {
    case BOTYPE_BOOLEAN: {
        const wxString v = value.Lower();
        return v == "true" || v == "false" || v == "0" || v == "1";
    }
    case BOTYPE_INTEGER: {
        wxLongLong_t n = 0;
        // The whole text must convert: "12" passes, "12a" does not.
        return value.ToLongLong(&n);
    }
    case BOTYPE_FLOAT:
    case BOTYPE_DOUBLE: {
        double d = 0;
        // Reads by the rules of the C locale, so the decimal separator is a point whatever the
        // user's locale.
        return value.ToCDouble(&d);
    }
    default:
        return true;
    }
}
