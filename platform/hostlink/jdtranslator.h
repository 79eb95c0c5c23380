#pragma once
// The server's code translator: writes the Java code of the standard transformation rules (Move,
// Join, Split, Set Value, Submap) and judges conversions between attribute types.
//
// The code is one Java block, meant for a method of a map class that extends
// vostrel.map.BaseMap (the map runtime library in platform/hostlink/java/) and that holds one
// BusObj field per source and destination business object, named by its instance name. It uses
// BusObj, BusObjArray, MapConversion and BaseMap's dataValidationLevel, invalidData,
// getTmpBusObj and runSubmap.
//
// Every text that reaches the code goes in as a Java string literal (JavaStringLiteral) or is
// checked first (instance names must be Java identifiers, a Set Value value that is not text must
// be a single literal or name, a Submap condition a single expression). Input that cannot be
// written safely makes the call fail: the caller keeps or converts the rule (Custom).

#include <functional>
#include <vector>

#include <wx/string.h>

struct CRepoDef;

// One delimiter of an attribute: a text and a level. What it means depends on the rule:
// Join: level 1 texts go before the attribute's value, level 2 texts after it;
// Split: on the source, each text is a character at which the value is cut; on the destination,
// the level is the index (from 0) of the part that the destination takes.
class CJDDelimiter {
public:
    CJDDelimiter() = default;
    CJDDelimiter(const wxString& text, int level) : m_strText(text), m_nLevel(level) {}

    const wxString& GetText() const { return m_strText; }
    int GetLevel() const { return m_nLevel; }
    void SetText(const wxString& text) { m_strText = text; }
    void SetLevel(int level) { m_nLevel = level; }

    bool operator==(const CJDDelimiter&) const = default;

private:
    wxString m_strText;
    int m_nLevel = 1;
};
using CJDDelimiterList = std::vector<CJDDelimiter>;

// One source or destination of a rule, as plain data.
//
// Three forms, told by which names are empty:
// - attribute of a business object: BO name = the instance name (a Java identifier), BO definition
//   name = its business-object type, attribute name = the attribute's path inside the object
//   ("Name", "Address[0].City"; empty for the object itself, which only Submap accepts), type =
//   the attribute's type (a simple type or, for a child object, its business-object type);
// - attribute of a temporary business object: BO definition name empty, type not empty; BO name =
//   the temporary object's instance name (empty is allowed, then all temporary objects share one
//   store), attribute name and type as above;
// - constant (the source of Set Value): BO name, BO definition name and type empty; the attribute
//   name is the value: text when it is enclosed in double-quote characters (the enclosed text is
//   the value, taken literally), otherwise a Java literal (number, true, false, null) or name.
class CJDBusObjAttr {
public:
    void SetBOName(const wxString& name) { m_strBOName = name; }
    void SetBODefName(const wxString& name) { m_strBODefName = name; }
    void SetBODefVer(const wxString& version) { m_strBODefVer = version; }
    void SetAttrName(const wxString& name) { m_strAttrName = name; }
    void SetType(const wxString& type) { m_strType = type; }
    void SetDelimiters(CJDDelimiterList delimiters) { m_delimiters = std::move(delimiters); }

    const wxString& GetBOName() const { return m_strBOName; }
    const wxString& GetBODefName() const { return m_strBODefName; }
    const wxString& GetBODefVer() const { return m_strBODefVer; }
    const wxString& GetAttrName() const { return m_strAttrName; }
    const wxString& GetType() const { return m_strType; }
    const CJDDelimiterList& GetDelimiters() const { return m_delimiters; }

    bool IsConstant() const { return m_strBODefName.empty() && m_strType.empty(); }
    bool IsTemporary() const { return m_strBODefName.empty() && !m_strType.empty(); }

    bool operator==(const CJDBusObjAttr&) const = default;

private:
    wxString m_strBOName;
    wxString m_strBODefName;
    wxString m_strBODefVer;
    wxString m_strAttrName;
    wxString m_strType;
    CJDDelimiterList m_delimiters;
};
using CJDBusObjAttrList = std::vector<CJDBusObjAttr>;

// Results of CJDTranslator::ConversionLevel.
enum {
    JDCONV_SAFE = 0,          // every value converts exactly
    JDCONV_POSSIBLE_LOSS = 1, // a value may fail to convert or lose precision
    JDCONV_INCOMPATIBLE = 2,  // no value converts
};

class CJDTranslator {
public:
    // Move, and Set Value when the source is a constant: one source, one destination; the value
    // is converted to the destination's type. False (and empty code) when the code cannot be
    // written: wrong counts, incompatible types, names or values that cannot go into the code.
    bool Icopy(const CJDBusObjAttrList& sources, const CJDBusObjAttrList& dests, wxString& code);
    // Join: one or more sources of simple types, one destination; the sources' texts are joined
    // with their level 1 delimiter texts before and level 2 texts after each.
    bool Ijoin(const CJDBusObjAttrList& sources, const CJDBusObjAttrList& dests, wxString& code);
    // Split: one source (its delimiter texts are the cut characters), one destination whose first
    // delimiter's level is the index of the part taken.
    bool Isplit(const CJDBusObjAttrList& sources, const CJDBusObjAttrList& dests, wxString& code);
    // Submap: runs the map `submapName` on the sources' business objects (the source attributes'
    // types are business-object types) when `condition` (a Java boolean expression; empty: always)
    // holds, and stores its first destination object at the destination. The submap type must be
    // "ZmMap" or empty. One source and a destination that are both attributes of cardinality n
    // (named without an index on their last name, or with [0]; the definitions tell, see
    // SetDefinitionReader) map every child of the source, in order, into the destination's
    // children from the first on.
    bool CallSubMap(const CJDBusObjAttrList& sources, const CJDBusObjAttrList& dests,
                    const wxString& submapName, const wxString& submapType,
                    const wxString& condition, wxString& code);

    // How values of one attribute type convert to another: JDCONV_SAFE, JDCONV_POSSIBLE_LOSS or
    // JDCONV_INCOMPATIBLE. Simple types: Boolean, Integer, Long, Float, Double, String, Date,
    // LongText (exact names); any other non-empty name is a business-object type, which converts
    // only to itself. An empty type is incompatible with everything.
    int ConversionLevel(const wxString& sourceType, const wxString& destType) const;

    // Reads the definition of a business-object type; false when the type is unknown or cannot be
    // read.
    using DefinitionReader = std::function<bool(const wxString& type, CRepoDef& def)>;
    // The server's definitions, by which the translator knows an attribute's cardinality. Without
    // them (or when a type cannot be read) a Submap maps one business object.
    void SetDefinitionReader(DefinitionReader reader) { m_readDefinition = std::move(reader); }

    // Why the last translation failed.
    const wxString& GetLastError() const { return m_strError; }

    // The Java package of the map runtime library.
    static wxString RuntimePackage() { return "vostrel.map"; }
    // The folder that holds the runtime library's source (vostrel/map/*.java below it).
    static wxString RuntimeSourceDir();
    // The text as a Java string literal with its quotes. Only printable ASCII is written as it
    // is; quotes, backslashes and every other character are escaped, so that no text can end the
    // literal, break the line or form a unicode escape.
    static wxString JavaStringLiteral(const wxString& text);
    // The same escaping without the quotes: for text inside a string literal or a line comment.
    static wxString JavaEscapedText(const wxString& text);
    // A Java identifier of ASCII letters, digits, "_" and "$" that is not a keyword or literal.
    static bool IsJavaIdentifier(const wxString& name);

private:
    bool Fail(const wxString& text, wxString& code);
    // Whether the attribute is a whole attribute of cardinality n of a business object: its path
    // ends in such an attribute's name, without an index or with [0].
    bool IsWholeContainer(const CJDBusObjAttr& attr) const;

    wxString m_strError;
    DefinitionReader m_readDefinition;
};
