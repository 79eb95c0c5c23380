#pragma once
// Business objects: a verb and one value per attribute of the object's specification. A simple
// attribute holds a text or nothing (null); a business-object attribute holds a child object or
// nothing; one with multiple cardinality holds a container of child objects or nothing.
// An object owns its children and containers; a container owns its objects. Objects may nest to
// any depth: freeing, copying and setting defaults work level by level, without recursion.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "busobjspec.h"

class BusinessObject;
class StringMessage;

// The child objects of one multiple-cardinality attribute. Entries may be empty (null), so that
// the indexes of the others stay when one in the middle is removed.
class BusObjContainer {
public:
    // `elementType` is the business-object type every entry must have ("" accepts any).
    explicit BusObjContainer(const wxString& elementType = wxString());
    ~BusObjContainer();
    BusObjContainer(const BusObjContainer&) = delete;
    BusObjContainer& operator=(const BusObjContainer&) = delete;

    const wxString& getElementType() const { return m_elementType; }
    // Number of entries, empty ones included.
    int getObjectCount() const { return static_cast<int>(m_objects.size()); }
    // The entry at `index`; null for an empty entry or an index out of range.
    BusinessObject* getObject(int index) const;
    // Puts `object` (null for an empty entry) at `index`, deleting what was there; the container
    // grows with empty entries up to `index`. False for a negative index or an object of another
    // type; the object is then deleted. The container takes the object in every case.
    bool setObject(int index, std::unique_ptr<BusinessObject> object);
    bool setObject(int index, BusinessObject* object);
    bool setObject(int index, std::nullptr_t) { return setObject(index, std::unique_ptr<BusinessObject>()); }
    // Appends `object` (takes it); answers its index, or -1 (object deleted) for another type.
    int insertObject(std::unique_ptr<BusinessObject> object);
    int insertObject(BusinessObject* object);
    // Removes the entry at `index` (later entries move down by one); false when out of range.
    bool removeObject(int index);
    void removeAllObjects();

    // A deep copy.
    std::unique_ptr<BusObjContainer> clone() const;

private:
    friend class BusinessObject;  // takes the entries apart and copies them level by level
    bool accepts(const BusinessObject* object) const;
    wxString m_elementType;
    std::vector<std::unique_ptr<BusinessObject>> m_objects;
};

// What one attribute holds: nothing, a text, a child object or a container. Points into the
// object it was read from; valid until that attribute is changed.
class BOAttrValue {
public:
    BOAttrValue() = default;
    // A text in UTF-8 (as objects keep their texts).
    explicit BOAttrValue(const std::string* utf8) : m_text(utf8) {}
    explicit BOAttrValue(BusinessObject* object) : m_object(object) {}
    explicit BOAttrValue(BusObjContainer* container) : m_container(container) {}

    bool isNull() const { return !m_text && !m_object && !m_container; }
    bool isText() const { return m_text != nullptr; }
    // The text of a simple attribute; empty for anything else.
    wxString getText() const { return m_text ? wxString::FromUTF8(m_text->data(), m_text->size()) : wxString(); }
    // The same in UTF-8, without a copy; null for anything but a text.
    const std::string* getUtf8() const { return m_text; }
    BusinessObject* getObject() const { return m_object; }
    BusObjContainer* getContainer() const { return m_container; }

private:
    const std::string* m_text = nullptr;
    BusinessObject* m_object = nullptr;
    BusObjContainer* m_container = nullptr;
};

class BusinessObject {
public:
    // An object of a type, every attribute null, no verb. When the directory knows no
    // specification of the type the object has none (getTheSpec() is null) and no attributes.
    explicit BusinessObject(const wxString& type);
    explicit BusinessObject(const char* type);
    // An object of that specification (which must belong to the directory or outlive the object).
    explicit BusinessObject(std::shared_ptr<BusObjSpec> spec);
    // Reads the text form (see bodkit.h). Specifications written ahead of the object are added to
    // the directory where it lacks them. On malformed text, or when no specification of the type
    // is known, the object has no specification and getParseError() tells why (with the line).
    explicit BusinessObject(StringMessage& message);
    ~BusinessObject();
    BusinessObject(const BusinessObject&) = delete;
    BusinessObject& operator=(const BusinessObject&) = delete;

    // Reads the text form; null (and the reason, with its line, in `error`) on any failure.
    static std::unique_ptr<BusinessObject> fromText(const wxString& text, wxString* error = nullptr);
    // The same from UTF-8 text (as files and the connector link carry it), without converting it
    // first. Text that is not valid UTF-8 reads as the empty text.
    static std::unique_ptr<BusinessObject> fromUtf8(std::string_view text, wxString* error = nullptr);

    // The specification; null when none is known.
    BusObjSpec* getTheSpec() const { return m_spec.get(); }
    // The type name: the specification's own name object when there is a specification, so two
    // objects of one specification give the same object; else the type the object was made with.
    const wxString& getName() const;
    const wxString& getParseError() const;

    // The verb; empty for none.
    wxString getVerb() const { return wxString::FromUTF8(m_verb.data(), m_verb.size()); }
    void setVerb(const wxString& verb) { m_verb = verb.utf8_string(); }
    // The verb in UTF-8, as the text form carries it.
    const std::string& getVerbUtf8() const { return m_verb; }
    void setVerbUtf8(std::string verb) { m_verb = std::move(verb); }

    int getAttrCount() const;
    // Null for an unknown name or index.
    const BOAttrType* getAttrDesc(const wxString& name) const;
    const BOAttrType* getAttrDesc(int index) const;
    // -1 for an unknown name.
    int getAttrIndex(const wxString& name) const;
    // The attribute's type number; -1 for an unknown name.
    int getAttrType(const wxString& name) const;

    // What the attribute holds (isNull() also for an unknown name or index).
    BOAttrValue getAttrValue(const wxString& name) const;
    BOAttrValue getAttrValue(int index) const;
    // The text of a simple attribute; empty when null or not simple.
    wxString getAttrText(const wxString& name) const;
    bool isAttrNull(const wxString& name) const { return getAttrValue(name).isNull(); }
    BusinessObject* getAttrObject(const wxString& name) const { return getAttrValue(name).getObject(); }
    BusObjContainer* getAttrContainer(const wxString& name) const { return getAttrValue(name).getContainer(); }

    // Sets a simple attribute's text (type: the caller's type number, not consulted). False for an
    // unknown attribute or one that holds business objects.
    bool setAttrValue(const wxString& name, const wxString& value, int type = BOTYPE_STRING);
    bool setAttrValue(int index, const wxString& value, int type = BOTYPE_STRING);
    bool setAttrValue(const wxString& name, const char* value, int type = BOTYPE_STRING);
    bool setAttrValue(int index, const char* value, int type = BOTYPE_STRING);
    // Sets a simple attribute's text given in (valid) UTF-8; as setAttrValue otherwise.
    bool setAttrUtf8(int index, std::string value);
    // Gives a business-object attribute a child (takes it). On a multiple-cardinality attribute
    // the child is appended to the attribute's container, which is made when missing. False (and
    // the child deleted) for an unknown or simple attribute or a child of another type.
    bool setAttrValue(const wxString& name, std::unique_ptr<BusinessObject> object, int type = BOTYPE_OBJECT);
    bool setAttrValue(int index, std::unique_ptr<BusinessObject> object, int type = BOTYPE_OBJECT);
    bool setAttrValue(const wxString& name, BusinessObject* object, int type = BOTYPE_OBJECT);
    bool setAttrValue(int index, BusinessObject* object, int type = BOTYPE_OBJECT);
    // Null for any kind of attribute (a child or container is deleted).
    bool setAttrValue(const wxString& name, std::nullptr_t, int type = BOTYPE_OBJECT);
    bool setAttrValue(int index, std::nullptr_t, int type = BOTYPE_OBJECT);
    bool setAttrNull(const wxString& name);
    bool setAttrNull(int index);
    // Replaces a multiple-cardinality attribute's container (takes it; null for none).
    bool setAttrContainer(const wxString& name, std::unique_ptr<BusObjContainer> container);

    // Every simple attribute gets its default text (null when the specification gives none);
    // child objects and containers are kept and their objects set to defaults in turn.
    void setDefaultAttrValues();

    // A deep copy (specification shared).
    std::unique_ptr<BusinessObject> clone() const;
    // Copies the verb and every attribute value into `target`, attribute by attribute name; an
    // attribute that `target` lacks, or holds with another kind, is left alone there.
    void copy(BusinessObject* target) const;

    // The text form; null when a name cannot be carried by it (the reason in `error`).
    std::unique_ptr<StringMessage> toStringMessage(wxString* error = nullptr) const;
    // The text form; false (and the reason in `error`) when a name cannot be carried by it.
    bool toText(wxString& out, wxString* error = nullptr) const;
    // The text form in UTF-8, without a wide copy of it on the way.
    bool toUtf8(std::string& out, wxString* error = nullptr) const;

private:
    struct Slot {
        std::optional<std::string> text;  // UTF-8: half or less of a wide copy
        std::unique_ptr<BusinessObject> object;
        std::unique_ptr<BusObjContainer> container;
    };
    void attach(std::shared_ptr<BusObjSpec> spec);
    // A copy of the type, verb and texts, with the attributes that hold objects still null.
    std::unique_ptr<BusinessObject> copyOwnValues() const;
    Slot* slot(int index);
    const Slot* slot(int index) const;

    // What only an object without a specification keeps: the type it was made with and why its
    // text could not be read. Objects with a specification (nearly all) go without it.
    struct SUnread {
        wxString type;
        wxString parseError;
    };
    std::unique_ptr<SUnread> m_unread;
    std::shared_ptr<BusObjSpec> m_spec;
    std::string m_verb;  // UTF-8
    std::vector<Slot> m_slots;
};
