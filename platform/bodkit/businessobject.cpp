/*
 * Keeps the values of a business object in one slot per attribute of its specification: a UTF-8
 * text, a child object or a container of children, with an empty slot standing for null. Setters
 * that take a name look up its index, and the attribute's description then decides whether the
 * value fits. Each parent owns its children, while specifications are shared between objects.
 * Destroying, cloning and setting defaults work through a list of pending objects instead of
 * recursing, so deep nesting cannot exhaust the stack. Text goes in and out through
 * BodkitTextReader and BodkitTextWriter.
 */
#include "businessobject.h"

#include <utility>
#include <vector>

#include "busobjspecdirectory.h"
#include "stringmessage.h"
#include "textform.h"

// ---------------------------------------------------------------------------------------------
// BusObjContainer

BusObjContainer::BusObjContainer(const wxString& elementType) : m_elementType(elementType) {}

BusObjContainer::~BusObjContainer() = default;

// A null answer means either an index out of range or an empty entry; compare with getObjectCount
// to tell them apart. The container keeps ownership.
BusinessObject* BusObjContainer::getObject(int index) const {
    if (index < 0 || index >= getObjectCount())
        return nullptr;
    return m_objects[static_cast<size_t>(index)].get();
}

// Null passes because a container may hold empty entries, and a container without an element type
// takes objects of any type.
bool BusObjContainer::accepts(const BusinessObject* object) const {
    return !object || m_elementType.empty() || object->getName() == m_elementType;
}

bool BusObjContainer::setObject(int index, std::unique_ptr<BusinessObject> object) {
    if (index < 0 || !accepts(object.get()))
        return false;
    // An index past the end grows the container with empty entries: setting index 4 in a container
    // of 2 makes it 5 long and leaves 2 and 3 empty.
    if (index >= getObjectCount())
        m_objects.resize(static_cast<size_t>(index) + 1);
    m_objects[static_cast<size_t>(index)] = std::move(object);
    return true;
}

// Takes ownership at once, so the object is freed even when it is refused; the caller must not
// touch it after a false answer.
bool BusObjContainer::setObject(int index, BusinessObject* object) {
    return setObject(index, std::unique_ptr<BusinessObject>(object));
}

// Answers the index of the new entry, or -1 when the type does not fit. A null object is appended
// as an empty entry.
int BusObjContainer::insertObject(std::unique_ptr<BusinessObject> object) {
    if (!accepts(object.get()))
        return -1;
    m_objects.push_back(std::move(object));
    return getObjectCount() - 1;
}

int BusObjContainer::insertObject(BusinessObject* object) {
    return insertObject(std::unique_ptr<BusinessObject>(object));
}

bool BusObjContainer::removeObject(int index) {
    if (index < 0 || index >= getObjectCount())
        return false;
    // Later entries move down by one, so a loop that removes several should run from the end.
    m_objects.erase(m_objects.begin() + index);
    return true;
}

void BusObjContainer::removeAllObjects() {
    m_objects.clear();
}

std::unique_ptr<BusObjContainer> BusObjContainer::clone() const {
    auto copy = std::make_unique<BusObjContainer>(m_elementType);
    // Empty entries are copied as empty, so that each object keeps its index.
    for (const auto& object : m_objects)
        copy->m_objects.push_back(object ? object->clone() : nullptr);
    return copy;
}

// ---------------------------------------------------------------------------------------------
// BusinessObject

BusinessObject::BusinessObject(const wxString& type) {
    BusObjSpecDirectory& directory = BusObjSpecDirectory::getTheBusObjSpecDirectory();
    attach(directory.share(directory.find(type)));
    // For a type without a specification the name is kept here, so getName still answers it. Such
    // an object has no attributes, and its setters answer false.
    if (!m_spec)
        m_unread = std::make_unique<SUnread>(SUnread{type, wxString()});
}

BusinessObject::BusinessObject(const char* type)
    : BusinessObject(type ? wxString::FromUTF8(type) : wxString()) {}

BusinessObject::BusinessObject(std::shared_ptr<BusObjSpec> spec) {
    attach(std::move(spec));
    if (!m_spec)
        m_unread = std::make_unique<SUnread>();
}

// A constructor cannot answer null as fromUtf8 does, so a failed read leaves an object without
// attributes whose getParseError gives the reason.
BusinessObject::BusinessObject(StringMessage& message) {
    wxString error, type;
    std::unique_ptr<BusinessObject> read = BodkitTextReader::ReadObject(message.getUtf8(), error, &type);
    if (!read) {
        m_unread = std::make_unique<SUnread>(SUnread{type, error});
        return;
    }
    m_unread = std::move(read->m_unread);
    m_spec = std::move(read->m_spec);
    m_verb = std::move(read->m_verb);
    m_slots = std::move(read->m_slots);
}

BusinessObject::~BusinessObject() {
    // The objects below are taken out level by level, so that each one is freed childless.
    std::vector<std::unique_ptr<BusinessObject>> pending;
    auto detach = [&pending](std::vector<Slot>& slots) {
        for (Slot& s : slots) {
            if (s.object)
                pending.push_back(std::move(s.object));
            if (s.container)
                for (auto& element : s.container->m_objects)
                    if (element)
                        pending.push_back(std::move(element));
        }
    };
    detach(m_slots);
    // The destructor of next runs at the end of each pass with its slots already emptied, so the
    // calls go only one level deeper, however long the chain of children is.
    while (!pending.empty()) {
        std::unique_ptr<BusinessObject> next = std::move(pending.back());
        pending.pop_back();
        detach(next->m_slots);
    }
}

std::unique_ptr<BusinessObject> BusinessObject::fromText(const wxString& text, wxString* error) {
    return fromUtf8(text.utf8_string(), error);
}

std::unique_ptr<BusinessObject> BusinessObject::fromUtf8(std::string_view text, wxString* error) {
    wxString why;
    std::unique_ptr<BusinessObject> read = BodkitTextReader::ReadObject(text, why, nullptr);
    // The caller's error is written only on failure; after a successful read it still holds what
    // it held before.
    if (!read && error)
        *error = why;
    return read;
}

// Drops the values held so far: the object starts again with one null slot per attribute, or with
// none when there is no specification.
void BusinessObject::attach(std::shared_ptr<BusObjSpec> spec) {
    m_spec = std::move(spec);
    m_slots.clear();
    if (m_spec)
        m_slots.resize(static_cast<size_t>(m_spec->getAttrCount()));
}

const wxString& BusinessObject::getName() const {
    static const wxString none;
    return m_spec ? m_spec->getName() : m_unread ? m_unread->type : none;
}

const wxString& BusinessObject::getParseError() const {
    static const wxString none;
    return m_unread ? m_unread->parseError : none;
}

BusinessObject::Slot* BusinessObject::slot(int index) {
    if (index < 0 || index >= getAttrCount())
        return nullptr;
    // The shared specification can have gained attributes since attach, so the slots are extended
    // here. That may move them in memory, so a Slot pointer fetched earlier must not be used
    // afterwards.
    if (static_cast<size_t>(index) >= m_slots.size())
        m_slots.resize(static_cast<size_t>(getAttrCount()));
    return &m_slots[static_cast<size_t>(index)];
}

// Cannot extend the slots, so an attribute added to the specification later has no slot here, and
// getAttrValue reports it as null.
const BusinessObject::Slot* BusinessObject::slot(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_slots.size() || index >= getAttrCount())
        return nullptr;
    return &m_slots[static_cast<size_t>(index)];
}

int BusinessObject::getAttrCount() const {
    return m_spec ? m_spec->getAttrCount() : 0;
}

const BOAttrType* BusinessObject::getAttrDesc(const wxString& name) const {
    return m_spec ? m_spec->getAttrDesc(name) : nullptr;
}

const BOAttrType* BusinessObject::getAttrDesc(int index) const {
    return m_spec ? m_spec->getAttr(index) : nullptr;
}

// Answers -1 for an unknown name. slot turns that into a null pointer, so the getters and setters
// by name need no check of their own.
int BusinessObject::getAttrIndex(const wxString& name) const {
    return m_spec ? m_spec->getAttrIndex(name) : -1;
}

int BusinessObject::getAttrType(const wxString& name) const {
    const BOAttrType* desc = getAttrDesc(name);
    return desc ? desc->getTypeNum() : -1;
}

BOAttrValue BusinessObject::getAttrValue(const wxString& name) const {
    return getAttrValue(getAttrIndex(name));
}

// An unknown attribute and a null one both give an empty BOAttrValue; getAttrIndex tells them
// apart.
BOAttrValue BusinessObject::getAttrValue(int index) const {
    const Slot* s = slot(index);
    if (!s)
        return BOAttrValue();
    if (s->text)
        return BOAttrValue(&*s->text);
    if (s->object)
        return BOAttrValue(s->object.get());
    if (s->container)
        return BOAttrValue(s->container.get());
    return BOAttrValue();
}

wxString BusinessObject::getAttrText(const wxString& name) const {
    return getAttrValue(name).getText();
}

bool BusinessObject::setAttrValue(const wxString& name, const wxString& value, int type) {
    return setAttrValue(getAttrIndex(name), value, type);
}

// The type argument is ignored; the specification alone decides what the attribute holds.
bool BusinessObject::setAttrValue(int index, const wxString& value, int /*type*/) {
    return setAttrUtf8(index, value.utf8_string());
}

bool BusinessObject::setAttrUtf8(int index, std::string value) {
    const BOAttrType* desc = getAttrDesc(index);
    Slot* s = slot(index);
    if (!desc || !s || desc->isObjectType())
        return false;
    // An empty string is stored as a value and is not the same as null. The text is not checked
    // against the attribute's type, so an Integer attribute accepts letters too.
    s->text = std::move(value);
    return true;
}

bool BusinessObject::setAttrValue(const wxString& name, const char* value, int type) {
    return setAttrValue(getAttrIndex(name), value, type);
}

bool BusinessObject::setAttrValue(int index, const char* value, int type) {
    // A null pointer makes the attribute null, whether it is simple or holds objects.
    if (!value)
        return setAttrNull(index);
    return setAttrValue(index, wxString::FromUTF8(value), type);
}

bool BusinessObject::setAttrValue(const wxString& name, std::unique_ptr<BusinessObject> object, int type) {
    return setAttrValue(getAttrIndex(name), std::move(object), type);
}

// For multiple cardinality each call appends an entry, and the container is made on the first one;
// otherwise the new child replaces and frees the old. A null object clears the whole attribute,
// including all entries of a container. A refused object is freed.
bool BusinessObject::setAttrValue(int index, std::unique_ptr<BusinessObject> object, int /*type*/) {
    if (!object)
        return setAttrNull(index);
    const BOAttrType* desc = getAttrDesc(index);
    Slot* s = slot(index);
    if (!desc || !s || !desc->isObjectType())
        return false;
    if (!desc->getTypeName().empty() && object->getName() != desc->getTypeName())
        return false;
    if (desc->isMultipleCard()) {
        if (!s->container)
            s->container = std::make_unique<BusObjContainer>(desc->getTypeName());
        return s->container->insertObject(std::move(object)) >= 0;
    }
    s->object = std::move(object);
    return true;
}

bool BusinessObject::setAttrValue(const wxString& name, BusinessObject* object, int type) {
    return setAttrValue(getAttrIndex(name), std::unique_ptr<BusinessObject>(object), type);
}

// The object belongs to this call from here on, also when it is refused, so pass only one that
// nothing else owns.
bool BusinessObject::setAttrValue(int index, BusinessObject* object, int type) {
    return setAttrValue(index, std::unique_ptr<BusinessObject>(object), type);
}

// Without this overload a literal nullptr would fit the char, object and unique_ptr versions
// alike, and the call would be ambiguous.
bool BusinessObject::setAttrValue(const wxString& name, std::nullptr_t, int) {
    return setAttrNull(name);
}

bool BusinessObject::setAttrValue(int index, std::nullptr_t, int) {
    return setAttrNull(index);
}

bool BusinessObject::setAttrNull(const wxString& name) {
    return setAttrNull(getAttrIndex(name));
}

bool BusinessObject::setAttrNull(int index) {
    Slot* s = slot(index);
    if (!s)
        return false;
    s->text.reset();
    s->object.reset();
    s->container.reset();
    return true;
}

bool BusinessObject::setAttrContainer(const wxString& name, std::unique_ptr<BusObjContainer> container) {
    const int index = getAttrIndex(name);
    const BOAttrType* desc = getAttrDesc(index);
    Slot* s = slot(index);
    if (!desc || !s || !desc->isObjectType() || !desc->isMultipleCard())
        return false;
    // All entries are checked before anything changes, so a refusal leaves the old container in
    // place. The entries are tested themselves because a container without an element type can
    // hold mixed ones. A null container makes the attribute null.
    if (container && !desc->getTypeName().empty()) {
        for (int i = 0; i < container->getObjectCount(); ++i) {
            const BusinessObject* element = container->getObject(i);
            if (element && element->getName() != desc->getTypeName())
                return false;
        }
    }
    s->container = std::move(container);
    return true;
}

// Overwrites values already set: a simple attribute gets its default, or becomes null when it has
// none. Children that exist are treated the same way, but none are created.
void BusinessObject::setDefaultAttrValues() {
    std::vector<BusinessObject*> pending{this};
    while (!pending.empty()) {
        BusinessObject* object = pending.back();
        pending.pop_back();
        for (int i = 0; i < object->getAttrCount(); ++i) {
            const BOAttrType* desc = object->getAttrDesc(i);
            Slot* s = object->slot(i);
            if (!desc || !s)
                continue;
            if (!desc->isObjectType()) {
                if (desc->getDefault().empty())
                    s->text.reset();
                else
                    s->text = desc->getDefault().utf8_string();
                continue;
            }
            if (s->object)
                pending.push_back(s->object.get());
            if (s->container)
                for (const auto& element : s->container->m_objects)
                    if (element)
                        pending.push_back(element.get());
        }
    }
}

// Copies everything but the children, which clone adds. The specification is shared, and a parse
// error is not carried over.
std::unique_ptr<BusinessObject> BusinessObject::copyOwnValues() const {
    auto copy = std::make_unique<BusinessObject>(m_spec);
    if (m_unread)
        copy->m_unread = std::make_unique<SUnread>(SUnread{m_unread->type, wxString()});
    copy->m_verb = m_verb;
    // The constructor made slots for the specification's present count, which can differ from the
    // source's. Equal lengths let clone use the same index on both sides.
    copy->m_slots.resize(m_slots.size());
    for (size_t i = 0; i < m_slots.size(); ++i)
        copy->m_slots[i].text = m_slots[i].text;
    return copy;
}

std::unique_ptr<BusinessObject> BusinessObject::clone() const {
    std::unique_ptr<BusinessObject> top = copyOwnValues();
    // Each copied object whose children are still to copy, beside the object it copies.
    std::vector<std::pair<const BusinessObject*, BusinessObject*>> pending{{this, top.get()}};
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        for (size_t i = 0; i < from->m_slots.size(); ++i) {
            const Slot& source = from->m_slots[i];
            Slot& target = to->m_slots[i];
            if (source.object) {
                target.object = source.object->copyOwnValues();
                // The list may hold plain pointers because each object lives on the heap and stays
                // put while the vectors that own it grow.
                pending.emplace_back(source.object.get(), target.object.get());
            }
            if (source.container) {
                target.container = std::make_unique<BusObjContainer>(source.container->m_elementType);
                for (const auto& element : source.container->m_objects) {
                    target.container->m_objects.push_back(element ? element->copyOwnValues() : nullptr);
                    if (element)
                        pending.emplace_back(element.get(), target.container->m_objects.back().get());
                }
            }
        }
    }
    return top;
}

// Attributes are matched by name, so the two objects may be of different types. Where the target
// lacks the attribute, or it differs in kind or cardinality, the target is left as it is. Copying
// onto itself is ruled out because the slots are cleared before they are filled.
void BusinessObject::copy(BusinessObject* target) const {
    if (!target || target == this)
        return;
    target->m_verb = m_verb;
    for (int i = 0; i < getAttrCount(); ++i) {
        const BOAttrType* desc = getAttrDesc(i);
        const int t = target->getAttrIndex(desc->getName());
        const BOAttrType* targetDesc = target->getAttrDesc(t);
        Slot* to = target->slot(t);
        if (!targetDesc || !to || targetDesc->isObjectType() != desc->isObjectType() ||
            targetDesc->isMultipleCard() != desc->isMultipleCard())
            continue;
        const Slot* from = slot(i);
        // Cleared first, so that an attribute that is null here becomes null in the target too.
        to->text.reset();
        to->object.reset();
        to->container.reset();
        if (!from)
            continue;
        to->text = from->text;
        if (from->object)
            to->object = from->object->clone();
        if (from->container)
            to->container = from->container->clone();
    }
}

std::unique_ptr<StringMessage> BusinessObject::toStringMessage(wxString* error) const {
    std::string text;
    if (!toUtf8(text, error))
        return nullptr;
    return std::make_unique<StringMessage>(StringMessage::fromUtf8(std::move(text)));
}

// Writes to out only after the whole conversion has succeeded, so a failure leaves the caller's
// text unchanged.
bool BusinessObject::toText(wxString& out, wxString* error) const {
    std::string text;
    if (!toUtf8(text, error))
        return false;
    out = wxString::FromUTF8(text.data(), text.size());
    return true;
}

bool BusinessObject::toUtf8(std::string& out, wxString* error) const {
    wxString why;
    // The writer works directly on the caller's string, so after a false answer its content must
    // not be relied on.
    if (!BodkitTextWriter::WriteObject(*this, out, why)) {
        if (error)
            *error = why;
        return false;
    }
    return true;
}
