/*
 * Holds the versions, attribute descriptions and specifications that business objects are built
 * on. A version part may be a number or "latest", kept as the largest int so that plain comparison
 * sorts it last. Specifications are read and written through the text form's reader and writer,
 * and attributes are found by a linear search on their exact names.
 */
#include "busobjspec.h"

#include <limits>
#include <tuple>

#include "stringmessage.h"
#include "textform.h"

int QvVersion::getLATEST() {
    return std::numeric_limits<int>::max();
}

// Compares major, then minor, then point, as numbers: 4.2.9 comes before 4.10.0, and 4.10.0 before
// 4.latest.0.
bool operator<(const QvVersion& a, const QvVersion& b) {
    return std::tie(a.m_major, a.m_minor, a.m_point) < std::tie(b.m_major, b.m_minor, b.m_point);
}

wxString QvVersion::toString() const {
    const int latest = getLATEST();
    if (m_major == latest && m_minor == latest && m_point == latest)
        return "latest";
    auto part = [latest](int n) { return n == latest ? wxString("latest") : wxString::Format("%d", n); };
    return part(m_major) + "." + part(m_minor) + "." + part(m_point);
}

bool QvVersion::fromString(const wxString& text, QvVersion& out) {
    const wxString t = text;
    if (t == "latest") {
        out = QvVersion(getLATEST(), getLATEST(), getLATEST());
        return true;
    }
    int parts[3] = {0, 0, 0};
    wxString rest = t;
    for (int i = 0; i < 3; ++i) {
        const wxString piece = i < 2 ? rest.BeforeFirst('.') : rest;
        if (i < 2) {
            if (!rest.Contains("."))
                return false;
            rest = rest.AfterFirst('.');
        }
        if (piece == "latest") {
            parts[i] = getLATEST();
            continue;
        }
        // Nine digits give at most 999999999, which fits a 32-bit int, so the cast below loses
        // nothing.
        if (piece.empty() || piece.length() > 9)
            return false;
        long n = 0;
        for (wxUniChar c : piece)
            if (c < '0' || c > '9')
                return false;
        if (!piece.ToLong(&n))
            return false;
        parts[i] = static_cast<int>(n);
    }
    out = QvVersion(parts[0], parts[1], parts[2]);
    return true;
}

void BOAttrType::setAttrib(const wxString& name, int typeNum, const wxString& typeName, bool isKey,
                           bool isForeignKey, bool isRequired, const wxString& relationType,
                           int maxLength, const wxString& appSpecInfo, const wxString& defaultValue,
                           const wxString& cardinality, const wxString& comments) {
    m_name = name;
    m_typeNum = typeNum;
    m_typeName = typeName;
    m_isKey = isKey;
    m_isForeignKey = isForeignKey;
    m_isRequired = isRequired;
    m_relationType = relationType;
    m_maxLength = maxLength;
    m_appSpecInfo = appSpecInfo;
    m_default = defaultValue;
    m_cardinality = cardinality;
    m_comments = comments;
}

// Blanks around the value are ignored: "" and " 1 " mean single, anything else, such as "n", means
// multiple.
bool BOAttrType::isMultipleCard() const {
    const wxString c = wxString(m_cardinality).Trim(true).Trim(false);
    return !c.empty() && c != "1";
}

int BOAttrType::typeNumFromName(const wxString& typeName) {
    // The position plus one is the type number (Boolean 1, LongText 7), so the order must stay.
    // Names match by exact case; any other name counts as a business-object type.
    static const char* const names[] = {"Boolean", "Integer", "Float", "Double", "String", "Date", "LongText"};
    for (int i = 0; i < 7; ++i)
        if (typeName == names[i])
            return i + 1;
    return BOTYPE_OBJECT;
}

BusObjSpec::BusObjSpec(StringMessage& message) {
    wxString error;
    if (!BodkitTextReader::ReadSpec(message.getText(), *this, error)) {
        *this = BusObjSpec();
        // Set after the reset above, which would otherwise wipe the reason along with whatever had
        // been read.
        m_parseError = error;
    }
}

bool BusObjSpec::hasVerb(const wxString& verb) const {
    for (const charStr& v : m_verbs)
        if (v.getStr() == verb)
            return true;
    return false;
}

void BusObjSpec::setAttrCount(int count) {
    // Growing adds default attributes and shrinking drops the last ones. Do not keep a pointer
    // from getAttr across this call.
    m_attrs.resize(count < 0 ? 0 : static_cast<size_t>(count));
}

const BOAttrType* BusObjSpec::getAttr(int index) const {
    if (index < 0 || index >= getAttrCount())
        return nullptr;
    return &m_attrs[static_cast<size_t>(index)];
}

const BOAttrType* BusObjSpec::getAttrDesc(const wxString& name) const {
    // An unknown name gives index -1, which getAttr turns into null.
    return getAttr(getAttrIndex(name));
}

int BusObjSpec::getAttrIndex(const wxString& name) const {
    for (size_t i = 0; i < m_attrs.size(); ++i)
        if (m_attrs[i].getName() == name)
            return static_cast<int>(i);
    return -1;
}

std::unique_ptr<StringMessage> BusObjSpec::toStringMessage(wxString* error) const {
    wxString text, why;
    if (!BodkitTextWriter::WriteSpec(*this, text, why)) {
        if (error)
            *error = why;
        return nullptr;
    }
    return std::make_unique<StringMessage>(text);
}
