#pragma once
// Business-object specifications: the version of a specification, verb entries, the attribute
// descriptions and the specification itself.

#include <memory>
#include <vector>

#include <wx/string.h>

class StringMessage;

// A three-part version (major.minor.point). A part may be "latest" (getLATEST()), which sorts
// above every number; a version made only of latest parts reads and writes as "latest".
class QvVersion {
public:
    QvVersion() = default;
    QvVersion(int major, int minor, int point) : m_major(major), m_minor(minor), m_point(point) {}

    static int getLATEST();

    int getMajor() const { return m_major; }
    int getMinor() const { return m_minor; }
    int getPoint() const { return m_point; }

    // "1.0.0"; a latest part is written "latest"; all three latest gives "latest".
    wxString toString() const;
    // Reads what toString writes; false (and `out` untouched) for anything else.
    static bool fromString(const wxString& text, QvVersion& out);

    friend bool operator==(const QvVersion&, const QvVersion&) = default;
    friend bool operator<(const QvVersion& a, const QvVersion& b);

private:
    int m_major = 0;
    int m_minor = 0;
    int m_point = 0;
};

// A pair of texts; a specification keeps one per verb (the verb name, and an optional second
// text that belongs to the application).
class charStr {
public:
    charStr() = default;
    // A null `second` (as when built from a C string) is the empty text.
    explicit charStr(const wxString& first, const wxString& second = wxString())
        : m_str(first), m_str2(second) {}

    const wxString& getStr() const { return m_str; }
    const wxString& getStr2() const { return m_str2; }

    friend bool operator==(const charStr&, const charStr&) = default;

private:
    wxString m_str;
    wxString m_str2;
};

// Type numbers of attributes. 0 is a child business object (a container of them when the
// attribute has multiple cardinality); any other number is a simple attribute held as text.
enum BOTypeNum {
    BOTYPE_OBJECT = 0,
    BOTYPE_BOOLEAN = 1,
    BOTYPE_INTEGER = 2,
    BOTYPE_FLOAT = 3,
    BOTYPE_DOUBLE = 4,
    BOTYPE_STRING = 5,
    BOTYPE_DATE = 6,
    BOTYPE_LONGTEXT = 7,
};

// The description of one attribute of a specification.
class BOAttrType {
public:
    BOAttrType() = default;

    // Fills every field, in the order the server's attribute definitions give them.
    // `cardinality` is "1" for a single value; any other text (as "n") is multiple cardinality.
    void setAttrib(const wxString& name, int typeNum, const wxString& typeName, bool isKey,
                   bool isForeignKey, bool isRequired, const wxString& relationType, int maxLength,
                   const wxString& appSpecInfo, const wxString& defaultValue,
                   const wxString& cardinality, const wxString& comments);

    const wxString& getName() const { return m_name; }
    // BOTypeNum; 0 for a business-object-typed attribute.
    int getTypeNum() const { return m_typeNum; }
    // The simple type's name ("String"), or the child business object's type name.
    const wxString& getTypeName() const { return m_typeName; }
    const wxString& getCardinality() const { return m_cardinality; }
    // True for any cardinality other than "1" (and other than empty).
    bool isMultipleCard() const;
    bool isObjectType() const { return m_typeNum == BOTYPE_OBJECT; }
    bool isKey() const { return m_isKey; }
    bool isForeignKey() const { return m_isForeignKey; }
    bool isRequired() const { return m_isRequired; }
    const wxString& getRelationType() const { return m_relationType; }
    int getMaxLength() const { return m_maxLength; }
    const wxString& getAppSpecInfo() const { return m_appSpecInfo; }
    const wxString& getDefault() const { return m_default; }
    const wxString& getComments() const { return m_comments; }

    // Type number of a type name: Boolean 1, Integer 2, Float 3, Double 4, String 5, Date 6,
    // LongText 7 (exact comparison); any other name (a business-object type) 0.
    static int typeNumFromName(const wxString& typeName);

    friend bool operator==(const BOAttrType&, const BOAttrType&) = default;

private:
    wxString m_name;
    int m_typeNum = BOTYPE_STRING;
    wxString m_typeName;
    bool m_isKey = false;
    bool m_isForeignKey = false;
    bool m_isRequired = false;
    wxString m_relationType;
    int m_maxLength = 0;
    wxString m_appSpecInfo;
    wxString m_default;
    wxString m_cardinality = "1";
    wxString m_comments;
};

// The specification of one business-object type: name, version, verbs and attributes.
// A specification is handed to the directory (BusObjSpecDirectory) and from then on belongs to it.
class BusObjSpec {
public:
    BusObjSpec() = default;
    // Reads the specification's text form (see bodkit.h). On malformed text the specification
    // stays empty (getName() is empty) and getParseError() tells why.
    explicit BusObjSpec(StringMessage& message);
    BusObjSpec(const BusObjSpec&) = default;
    BusObjSpec& operator=(const BusObjSpec&) = default;

    void setName(const wxString& name) { m_name = name; }
    const wxString& getName() const { return m_name; }
    void setMyVer(const QvVersion& version) { m_version = version; }
    const QvVersion& getMyVer() const { return m_version; }
    const QvVersion& getVersion() const { return m_version; }
    void setAppText(const wxString& text) { m_appText = text; }
    const wxString& getAppText() const { return m_appText; }

    // Appends a verb entry (the verb name is its first text).
    void addVerbsList(const charStr& verb) { m_verbs.push_back(verb); }
    // The verb entries in the order they were added.
    const std::vector<charStr>& getVerbsListSet() const { return m_verbs; }
    bool hasVerb(const wxString& verb) const;

    // Replaces the attribute list. setAttrCount then cuts the list to `count` entries or pads it
    // with empty descriptions; setting the list alone is enough.
    void setAttrList(std::vector<BOAttrType> attrs) { m_attrs = std::move(attrs); }
    void setAttrCount(int count);
    void addAttr(const BOAttrType& attr) { m_attrs.push_back(attr); }
    int getAttrCount() const { return static_cast<int>(m_attrs.size()); }
    // Null outside 0 .. count-1.
    const BOAttrType* getAttr(int index) const;
    // Null when no attribute has that name (exact comparison).
    const BOAttrType* getAttrDesc(const wxString& name) const;
    // -1 when no attribute has that name.
    int getAttrIndex(const wxString& name) const;

    // The specification's text form; null when a name cannot be carried by it (the reason in
    // `error` when given).
    std::unique_ptr<StringMessage> toStringMessage(wxString* error = nullptr) const;

    const wxString& getParseError() const { return m_parseError; }

private:
    wxString m_name;
    QvVersion m_version;
    wxString m_appText;
    std::vector<charStr> m_verbs;
    std::vector<BOAttrType> m_attrs;
    wxString m_parseError;
};
