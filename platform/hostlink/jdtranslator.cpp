#include "jdtranslator.h"

#include <algorithm>
#include <array>
#include <utility>

#include <wx/arrstr.h>

#include "repository.h"

namespace {

// The simple types in the order of the conversion table.
const std::array<const char*, 8> kSimpleTypes = {"Boolean", "Integer", "Long",   "Float",
                                                 "Double",  "String",  "Date",   "LongText"};

int SimpleTypeIndex(const wxString& type) {
    for (size_t i = 0; i < kSimpleTypes.size(); ++i)
        if (type == kSimpleTypes[i])
            return static_cast<int>(i);
    return -1;
}

// Rows: source type; columns: destination type (order of kSimpleTypes).
const int kConversion[8][8] = {
    //        Bool Int Long Flt Dbl Str Date LText
    /*Bool*/  {0,   2,  2,   2,  2,  0,  2,   0},
    /*Int*/   {2,   0,  0,   1,  0,  0,  2,   0},
    /*Long*/  {2,   1,  0,   1,  1,  0,  2,   0},
    /*Flt*/   {2,   1,  1,   0,  0,  0,  2,   0},
    /*Dbl*/   {2,   1,  1,   1,  0,  0,  2,   0},
    /*Str*/   {1,   1,  1,   1,  1,  0,  1,   0},
    /*Date*/  {2,   2,  2,   2,  2,  0,  0,   0},
    /*LText*/ {1,   1,  1,   1,  1,  0,  1,   0},
};

const char* const kKeywords[] = {
    "abstract", "assert",     "boolean",   "break",     "byte",      "case",     "catch",
    "char",     "class",      "const",     "continue",  "default",   "do",       "double",
    "else",     "enum",       "extends",   "final",     "finally",   "float",    "for",
    "goto",     "if",         "implements", "import",   "instanceof", "int",     "interface",
    "long",     "native",     "new",       "package",   "private",   "protected", "public",
    "return",   "short",      "static",    "strictfp",  "super",     "switch",   "synchronized",
    "this",     "throw",      "throws",    "transient", "try",       "void",     "volatile",
    "while",    "true",       "false",     "null",      "var",       "yield",    "record",
    "_"};

bool IsAsciiLetter(wxUniChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(wxUniChar c) {
    return c >= '0' && c <= '9';
}

wxString Escape(const wxString& text) {
    wxString out;
    out.reserve(text.length() + 8);
    for (wxUniChar c : text) {
        const wxUint32 v = c.GetValue();
        switch (v) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (v >= 0x20 && v < 0x7f) {
            out += c;
        } else if (v < 0x20 || v == 0x7f) {
            // Octal escape: always three digits, so a following digit cannot join it.
            out += wxString::Format("\\%03o", static_cast<unsigned>(v));
        } else if (v <= 0xffff) {
            out += wxString::Format("\\u%04x", static_cast<unsigned>(v));
        } else {
            // Outside the basic plane: the UTF-16 surrogate pair.
            const wxUint32 u = v - 0x10000;
            out += wxString::Format("\\u%04x\\u%04x", static_cast<unsigned>(0xd800 + (u >> 10)),
                                    static_cast<unsigned>(0xdc00 + (u & 0x3ff)));
        }
    }
    return out;
}

// A well-formed attribute path: names without ".", "[" or "]", each optionally followed by a
// decimal index in square brackets, joined by ".".
bool IsAttrPath(const wxString& path) {
    if (path.empty())
        return false;
    size_t i = 0;
    const size_t n = path.length();
    while (true) {
        size_t start = i;
        while (i < n && path[i] != '.' && path[i] != '[' && path[i] != ']')
            ++i;
        if (i == start)
            return false;
        if (i < n && path[i] == '[') {
            ++i;
            size_t digits = i;
            while (i < n && IsDigit(path[i]))
                ++i;
            if (i == digits || i - digits > 9 || i >= n || path[i] != ']')
                return false;
            ++i;
        }
        if (i == n)
            return true;
        if (path[i] != '.')
            return false;
        ++i;
    }
}

// The attribute path without an index on its last name ("Lines[0]" and "Lines" give "Lines").
wxString SubmapContainerPath(const wxString& path) {
    const size_t dot = path.rfind('.');
    const size_t open = path.find('[', dot == wxString::npos ? 0 : dot);
    return open == wxString::npos ? path : path.substr(0, open);
}

bool IsNumberLiteral(const wxString& text) {
    size_t i = 0;
    const size_t n = text.length();
    if (i < n && text[i] == '-')
        ++i;
    if (i >= n)
        return false;
    if (!IsDigit(text[i]) && !(text[i] == '.' && i + 1 < n && IsDigit(text[i + 1])))
        return false;
    for (; i < n; ++i) {
        const wxUniChar c = text[i];
        if (IsDigit(c) || IsAsciiLetter(c) || c == '.' || c == '_')
            continue;
        if ((c == '+' || c == '-') && i > 0 &&
            (text[i - 1] == 'e' || text[i - 1] == 'E' || text[i - 1] == 'p' || text[i - 1] == 'P'))
            continue;
        return false;
    }
    return true;
}

// A name, or names joined by "." (Integer.MAX_VALUE).
bool IsQualifiedName(const wxString& text) {
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        const wxString part = text.substr(start, dot == wxString::npos ? wxString::npos : dot - start);
        if (!CJDTranslator::IsJavaIdentifier(part))
            return false;
        if (dot == wxString::npos)
            return true;
        start = dot + 1;
    }
}

// A condition that stays one expression inside "if (...)": Java tokens on one line, with
// balanced round and square brackets, well-formed string and character literals without unicode
// escapes, and none of the tokens that start a statement, a block, a comment or a lambda.
bool IsSafeCondition(const wxString& text) {
    const size_t n = text.length();
    std::vector<wxUniChar> open;
    bool any = false;
    for (size_t i = 0; i < n;) {
        const wxUniChar c = text[i];
        const wxUint32 v = c.GetValue();
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        any = true;
        if (c == '"' || c == '\'') {
            const wxUniChar quote = c;
            ++i;
            bool closed = false;
            while (i < n) {
                const wxUint32 w = text[i].GetValue();
                if (w < 0x20 || w == 0x7f)
                    return false;
                if (text[i] == '\\') {
                    if (i + 1 >= n)
                        return false;
                    const wxUniChar e = text[i + 1];
                    if (e == 'u' || !(wxString("btnfrs\"'\\01234567").Find(e) != wxNOT_FOUND))
                        return false;
                    i += 2;
                    continue;
                }
                if (text[i] == quote) {
                    closed = true;
                    ++i;
                    break;
                }
                ++i;
            }
            if (!closed)
                return false;
            continue;
        }
        if (v >= 0x7f || v < 0x20)
            return false;
        if (IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '$' || c == '.') {
            ++i;
            continue;
        }
        if (c == '(' || c == '[') {
            open.push_back(c);
            ++i;
            continue;
        }
        if (c == ')' || c == ']') {
            if (open.empty() || open.back() != (c == ')' ? '(' : '['))
                return false;
            open.pop_back();
            ++i;
            continue;
        }
        if (wxString("+-*/%<>=!&|^~?:,").Find(c) == wxNOT_FOUND)
            return false;  // ; { } @ # \ ` and the like
        if (i + 1 < n) {
            const wxUniChar d = text[i + 1];
            if (c == '/' && (d == '/' || d == '*'))
                return false;
            if ((c == '-' && d == '>') || (c == ':' && d == ':'))
                return false;
        }
        ++i;
    }
    return any && open.empty();
}

// A checked condition with every character outside ASCII (only possible inside its string and
// character literals) written as a unicode escape, so that all generated code is ASCII.
wxString AsciiCondition(const wxString& text) {
    wxString out;
    for (wxUniChar c : text) {
        const wxUint32 v = c.GetValue();
        if (v < 0x80) {
            out += c;
        } else if (v <= 0xffff) {
            out += wxString::Format("\\u%04x", static_cast<unsigned>(v));
        } else {
            const wxUint32 u = v - 0x10000;
            out += wxString::Format("\\u%04x\\u%04x", static_cast<unsigned>(0xd800 + (u >> 10)),
                                    static_cast<unsigned>(0xdc00 + (u & 0x3ff)));
        }
    }
    return out;
}

// Lines of generated code with their indentation (in tabs).
class CodeWriter {
public:
    void Line(int tabs, const wxString& text) {
        if (!m_text.empty())
            m_text += "\n";
        if (!text.empty())
            m_text += wxString('\t', tabs) + text;
    }
    const wxString& Text() const { return m_text; }

private:
    wxString m_text;
};

// "Inst.Attr" for messages and comments.
wxString Describe(const CJDBusObjAttr& attr) {
    if (attr.IsConstant())
        return attr.GetAttrName();
    wxString text = attr.GetBOName();
    if (!attr.GetAttrName().empty())
        text += (text.empty() ? "" : ".") + attr.GetAttrName();
    return text;
}

}  // namespace

bool CJDTranslator::IsJavaIdentifier(const wxString& name) {
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.length(); ++i) {
        const wxUniChar c = name[i];
        if (!(IsAsciiLetter(c) || c == '_' || c == '$' || (i > 0 && IsDigit(c))))
            return false;
    }
    for (const char* keyword : kKeywords)
        if (name == keyword)
            return false;
    return true;
}

wxString CJDTranslator::RuntimeSourceDir() {
    return HOSTLINK_JAVA_DIR;
}

wxString CJDTranslator::JavaStringLiteral(const wxString& text) {
    return "\"" + Escape(text) + "\"";
}

wxString CJDTranslator::JavaEscapedText(const wxString& text) {
    return Escape(text);
}

int CJDTranslator::ConversionLevel(const wxString& sourceType, const wxString& destType) const {
    if (sourceType.empty() || destType.empty())
        return JDCONV_INCOMPATIBLE;
    const int s = SimpleTypeIndex(sourceType);
    const int d = SimpleTypeIndex(destType);
    if (s < 0 || d < 0)
        return (s < 0 && d < 0 && sourceType == destType) ? JDCONV_SAFE : JDCONV_INCOMPATIBLE;
    return kConversion[s][d];
}

bool CJDTranslator::IsWholeContainer(const CJDBusObjAttr& attr) const {
    if (!m_readDefinition || attr.IsConstant() || attr.IsTemporary() || attr.GetAttrName().empty() ||
        !IsAttrPath(attr.GetAttrName()))
        return false;
    const wxArrayString names = wxSplit(attr.GetAttrName(), '.', '\0');
    wxString type = attr.GetBODefName();
    for (size_t i = 0; i < names.size(); ++i) {
        const wxString name = names[i].BeforeFirst('[');
        CRepoDef def;
        if (!m_readDefinition(type, def))
            return false;
        const auto found = std::find_if(def.attrs.begin(), def.attrs.end(),
                                        [&](const CRepoAttr& a) { return a.name == name; });
        if (found == def.attrs.end() || found->isSimple)
            return false;
        if (i + 1 == names.size()) {
            const wxString index = names[i].AfterFirst('[');
            return found->cardinality != "1" && (index.empty() || index == "0]");
        }
        type = found->typeName;
    }
    return false;
}

bool CJDTranslator::Fail(const wxString& text, wxString& code) {
    m_strError = text;
    code.clear();
    return false;
}

namespace {

// What the translation of one rule needs to know of an attribute, checked.
struct CAttrCode {
    wxString object;   // Java expression of the business object
    wxString path;     // attribute path inside it ("" for the object itself)
    wxString name;     // "Inst.Attr", for comments and messages
    wxString bo;       // the instance name, for messages
};

// The Java expression of the attribute's business object; false with a reason when the
// attribute cannot be written into code.
bool AttrCode(const CJDBusObjAttr& attr, bool allowWholeObject, CAttrCode& out, wxString& why) {
    out.name = Describe(attr);
    out.bo = attr.GetBOName();
    if (attr.IsConstant()) {
        why = "A constant cannot be used here.";
        return false;
    }
    if (attr.IsTemporary()) {
        out.object = "getTmpBusObj(" + CJDTranslator::JavaStringLiteral(attr.GetBOName()) + ")";
    } else {
        if (!CJDTranslator::IsJavaIdentifier(attr.GetBOName())) {
            why = wxString::Format("The business object name '%s' cannot be used in Java code.",
                                   attr.GetBOName());
            return false;
        }
        out.object = attr.GetBOName();
    }
    out.path = attr.GetAttrName();
    if (out.path.empty()) {
        if (!allowWholeObject) {
            why = wxString::Format("'%s' names no attribute.", out.name);
            return false;
        }
        return true;
    }
    if (!IsAttrPath(out.path)) {
        why = wxString::Format("The attribute path '%s' is not well formed.", out.path);
        return false;
    }
    return true;
}

wxString ReadExpr(const CAttrCode& a) {
    return a.path.empty() ? a.object : a.object + ".get(" + CJDTranslator::JavaStringLiteral(a.path) + ")";
}

wxString InvalidDataText(const CAttrCode& dest, const wxString& what) {
    wxString message;
    if (dest.path.empty())
        message = wxString::Format("Invalid data encountered when attempting to set business object '%s': %s",
                                   dest.bo, what);
    else
        message = wxString::Format("Invalid data encountered when attempting to set '%s' attribute of "
                                   "business object '%s': %s",
                                   dest.path, dest.bo, what);
    return message;
}

wxString InvalidData(const CAttrCode& dest, const wxString& what) {
    return "invalidData(" + CJDTranslator::JavaStringLiteral(InvalidDataText(dest, what)) + ");";
}

// The value in the variable `var` converted to the destination type and stored.
void ConvertAndStore(CodeWriter& w, int tabs, const wxString& var, const CAttrCode& dest,
                     const wxString& destType) {
    w.Line(tabs, "Object _zm_converted = MapConversion.toType(" + var + ", " +
                     CJDTranslator::JavaStringLiteral(destType) + ");");
    w.Line(tabs, "if (_zm_converted == null)");
    w.Line(tabs, "{");
    // The message names the value that could not be converted.
    w.Line(tabs + 1, "invalidData(" + CJDTranslator::JavaStringLiteral(InvalidDataText(dest, "the value '")) +
                         " + MapConversion.toText(" + var + ") + " +
                         CJDTranslator::JavaStringLiteral("' could not be converted to " + destType + ".") +
                         ");");
    w.Line(tabs, "}");
    w.Line(tabs, "else");
    w.Line(tabs, "{");
    if (dest.path.empty())
        w.Line(tabs + 1, dest.object + ".assign((BusObj) _zm_converted);");
    else
        w.Line(tabs + 1, dest.object + ".setWithCreate(" + CJDTranslator::JavaStringLiteral(dest.path) +
                             ", _zm_converted);");
    w.Line(tabs, "}");
}

}  // namespace

bool CJDTranslator::Icopy(const CJDBusObjAttrList& sources, const CJDBusObjAttrList& dests,
                          wxString& code) {
    m_strError.clear();
    code.clear();
    if (sources.size() != 1 || dests.size() != 1)
        return Fail("A Move needs exactly one source and one destination.", code);
    const CJDBusObjAttr& src = sources[0];
    CAttrCode dest;
    wxString why;
    if (!AttrCode(dests[0], false, dest, why))
        return Fail(why, code);
    const wxString destType = dests[0].GetType();
    if (destType.empty())
        return Fail(wxString::Format("The destination '%s' has no type.", dest.name), code);

    CodeWriter w;
    w.Line(0, "{");
    if (src.IsConstant()) {
        const wxString& value = src.GetAttrName();
        wxString expr;
        bool isNull = false;
        if (value.length() >= 2 && value.StartsWith("\"") && value.EndsWith("\"")) {
            if (ConversionLevel("String", destType) == JDCONV_INCOMPATIBLE)
                return Fail(wxString::Format("A text cannot be set into '%s' of type %s.", dest.name, destType),
                            code);
            expr = JavaStringLiteral(value.Mid(1, value.length() - 2));
        } else if (value == "null") {
            isNull = true;
        } else if (value == "true" || value == "false" || IsNumberLiteral(value) || IsQualifiedName(value)) {
            if (SimpleTypeIndex(destType) < 0)
                return Fail(wxString::Format("A value cannot be set into the business object '%s'.", dest.name),
                            code);
            expr = value;
        } else {
            return Fail(wxString::Format("The value %s is neither a text nor a single Java literal or name.",
                                         value),
                        code);
        }
        w.Line(1, "// Set value " + JavaEscapedText(value) + " into " + JavaEscapedText(dest.name));
        if (isNull) {
            if (dest.path.empty())
                w.Line(1, dest.object + ".assign(null);");
            else
                w.Line(1, dest.object + ".setWithCreate(" + JavaStringLiteral(dest.path) + ", null);");
        } else {
            w.Line(1, "Object _zm_value = " + expr + ";");
            ConvertAndStore(w, 1, "_zm_value", dest, destType);
        }
        w.Line(0, "}");
        code = w.Text();
        return true;
    }

    CAttrCode source;
    if (!AttrCode(src, false, source, why))
        return Fail(why, code);
    if (ConversionLevel(src.GetType(), destType) == JDCONV_INCOMPATIBLE)
        return Fail(wxString::Format("Cannot convert '%s' of type %s to '%s' of type %s.", source.name,
                                     src.GetType(), dest.name, destType),
                    code);
    w.Line(1, "// Move " + JavaEscapedText(source.name) + " to " + JavaEscapedText(dest.name));
    w.Line(1, "Object _zm_value = " + ReadExpr(source) + ";");
    w.Line(1, "if (_zm_value == null)");
    w.Line(1, "{");
    w.Line(2, InvalidData(dest, "the source value of '" + source.name + "' was 'null'."));
    w.Line(1, "}");
    w.Line(1, "else");
    w.Line(1, "{");
    ConvertAndStore(w, 2, "_zm_value", dest, destType);
    w.Line(1, "}");
    w.Line(0, "}");
    code = w.Text();
    return true;
}

bool CJDTranslator::Ijoin(const CJDBusObjAttrList& sources, const CJDBusObjAttrList& dests,
                          wxString& code) {
    m_strError.clear();
    code.clear();
    if (sources.empty() || dests.size() != 1)
        return Fail("A Join needs at least one source and exactly one destination.", code);
    CAttrCode dest;
    wxString why;
    if (!AttrCode(dests[0], false, dest, why))
        return Fail(why, code);
    const wxString destType = dests[0].GetType();
    if (ConversionLevel("String", destType) == JDCONV_INCOMPATIBLE)
        return Fail(wxString::Format("A joined text cannot be set into '%s' of type %s.", dest.name, destType),
                    code);

    std::vector<CAttrCode> parts(sources.size());
    wxString names;
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!AttrCode(sources[i], false, parts[i], why))
            return Fail(why, code);
        if (ConversionLevel(sources[i].GetType(), "String") != JDCONV_SAFE)
            return Fail(wxString::Format("'%s' of type %s cannot be joined as text.", parts[i].name,
                                         sources[i].GetType()),
                        code);
        names += (i ? ", " : "") + parts[i].name;
    }

    CodeWriter w;
    w.Line(0, "{");
    w.Line(1, "// Join " + JavaEscapedText(names) + " to " + JavaEscapedText(dest.name));
    wxString allNull;
    for (size_t i = 0; i < parts.size(); ++i) {
        w.Line(1, wxString::Format("Object _zm_part%d = ", static_cast<int>(i)) + ReadExpr(parts[i]) + ";");
        allNull += wxString::Format("%s(_zm_part%d == null)", i ? " && " : "", static_cast<int>(i));
    }
    w.Line(1, "if (" + allNull + ")");
    w.Line(1, "{");
    w.Line(2, InvalidData(dest, "every source value was 'null'."));
    w.Line(1, "}");
    w.Line(1, "else");
    w.Line(1, "{");
    w.Line(2, "StringBuilder _zm_joined = new StringBuilder();");
    for (size_t i = 0; i < parts.size(); ++i) {
        wxString before, after;
        for (const CJDDelimiter& d : sources[i].GetDelimiters())
            (d.GetLevel() == 2 ? after : before) += d.GetText();
        if (!before.empty())
            w.Line(2, "_zm_joined.append(" + JavaStringLiteral(before) + ");");
        w.Line(2, wxString::Format("if (_zm_part%d != null)", static_cast<int>(i)));
        w.Line(3, wxString::Format("_zm_joined.append(MapConversion.toText(_zm_part%d));", static_cast<int>(i)));
        if (!after.empty())
            w.Line(2, "_zm_joined.append(" + JavaStringLiteral(after) + ");");
    }
    w.Line(2, "Object _zm_value = _zm_joined.toString();");
    ConvertAndStore(w, 2, "_zm_value", dest, destType);
    w.Line(1, "}");
    w.Line(0, "}");
    code = w.Text();
    return true;
}

bool CJDTranslator::Isplit(const CJDBusObjAttrList& sources, const CJDBusObjAttrList& dests,
                           wxString& code) {
    m_strError.clear();
    code.clear();
    if (sources.size() != 1 || dests.size() != 1)
        return Fail("A Split needs exactly one source and one destination.", code);
    CAttrCode source, dest;
    wxString why;
    if (!AttrCode(sources[0], false, source, why) || !AttrCode(dests[0], false, dest, why))
        return Fail(why, code);
    const wxString destType = dests[0].GetType();
    if (ConversionLevel(sources[0].GetType(), "String") != JDCONV_SAFE)
        return Fail(wxString::Format("'%s' of type %s cannot be split as text.", source.name,
                                     sources[0].GetType()),
                    code);
    if (ConversionLevel("String", destType) == JDCONV_INCOMPATIBLE)
        return Fail(wxString::Format("A part of a text cannot be set into '%s' of type %s.", dest.name, destType),
                    code);
    wxString cuts;
    for (const CJDDelimiter& d : sources[0].GetDelimiters())
        cuts += d.GetText();
    const int index = dests[0].GetDelimiters().empty() ? 0 : dests[0].GetDelimiters().front().GetLevel();
    if (index < 0)
        return Fail(wxString::Format("The part index %d is negative.", index), code);

    CodeWriter w;
    w.Line(0, "{");
    w.Line(1, wxString::Format("// Split %s at %s, part %d, to %s", JavaEscapedText(source.name),
                               JavaStringLiteral(cuts), index, JavaEscapedText(dest.name)));
    w.Line(1, "Object _zm_value = MapConversion.splitPart(" + ReadExpr(source) + ", " +
                  JavaStringLiteral(cuts) + wxString::Format(", %d);", index));
    w.Line(1, "if (_zm_value == null)");
    w.Line(1, "{");
    w.Line(2, InvalidData(dest, wxString::Format("the source value of '%s' was 'null' or has no part %d.",
                                                 source.name, index)));
    w.Line(1, "}");
    w.Line(1, "else");
    w.Line(1, "{");
    ConvertAndStore(w, 2, "_zm_value", dest, destType);
    w.Line(1, "}");
    w.Line(0, "}");
    code = w.Text();
    return true;
}

bool CJDTranslator::CallSubMap(const CJDBusObjAttrList& sources, const CJDBusObjAttrList& dests,
                               const wxString& submapName, const wxString& submapType,
                               const wxString& condition, wxString& code) {
    m_strError.clear();
    code.clear();
    if (sources.empty() || dests.size() != 1)
        return Fail("A Submap needs at least one source and exactly one destination.", code);
    if (submapName.empty())
        return Fail("The Submap names no map.", code);
    if (!submapType.empty() && submapType != "ZmMap")
        return Fail(wxString::Format("Submaps of type '%s' are not supported.", submapType), code);
    const wxString cond = wxString(condition).Trim(true).Trim(false);
    if (!cond.empty() && !IsSafeCondition(cond))
        return Fail(wxString::Format("The condition '%s' is not a single Java expression.", condition), code);

    CAttrCode dest;
    wxString why;
    if (!AttrCode(dests[0], true, dest, why))
        return Fail(why, code);
    if (dests[0].GetType().empty() || SimpleTypeIndex(dests[0].GetType()) >= 0)
        return Fail(wxString::Format("The destination '%s' is not a business object.", dest.name), code);
    wxString list, names;
    CAttrCode first;
    for (size_t i = 0; i < sources.size(); ++i) {
        CAttrCode a;
        if (!AttrCode(sources[i], true, a, why))
            return Fail(why, code);
        if (sources[i].GetType().empty() || SimpleTypeIndex(sources[i].GetType()) >= 0)
            return Fail(wxString::Format("The source '%s' is not a business object.", a.name), code);
        list += (i ? ", " : "") +
                (a.path.empty() ? a.object : a.object + ".getBusObj(" + JavaStringLiteral(a.path) + ")");
        names += (i ? ", " : "") + a.name;
        if (i == 0)
            first = a;
    }
    // Between two attributes of cardinality n every child is mapped, in order.
    const bool everyChild =
        sources.size() == 1 && IsWholeContainer(sources[0]) && IsWholeContainer(dests[0]);

    CodeWriter w;
    w.Line(0, "{");
    w.Line(1, "// Submap " + JavaEscapedText(submapName) + " from " + JavaEscapedText(names) + " to " +
                  JavaEscapedText(dest.name));
    int tabs = 1;
    if (!cond.empty()) {
        w.Line(1, "if ((" + AsciiCondition(cond) + "))");
        w.Line(1, "{");
        tabs = 2;
    }
    wxString stored = dest.path.empty() ? wxString() : JavaStringLiteral(dest.path);
    if (everyChild) {
        // The children's results fill the destination's children from the first on.
        w.Line(tabs, "BusObjArray _zm_children = " + first.object + ".getBusObjArray(" +
                         JavaStringLiteral(SubmapContainerPath(first.path)) + ");");
        w.Line(tabs, "int _zm_count = (_zm_children == null) ? 0 : _zm_children.size();");
        w.Line(tabs, "int _zm_stored = 0;");
        w.Line(tabs, "for (int _zm_child = 0; _zm_child < _zm_count; _zm_child++)");
        w.Line(tabs, "{");
        ++tabs;
        list = "_zm_children.get(_zm_child)";
        stored = JavaStringLiteral(SubmapContainerPath(dest.path) + "[") + " + _zm_stored + \"]\"";
    }
    w.Line(tabs, "BusObj[] _zm_sources = new BusObj[] { " + list + " };");
    w.Line(tabs, "BusObj[] _zm_results = runSubmap(" + JavaStringLiteral(submapName) + ", _zm_sources);");
    w.Line(tabs, "if ((_zm_results == null) || (_zm_results.length == 0) || (_zm_results[0] == null))");
    w.Line(tabs, "{");
    w.Line(tabs + 1, InvalidData(dest, "the submap '" + submapName + "' gave no business object."));
    w.Line(tabs, "}");
    w.Line(tabs, "else");
    w.Line(tabs, "{");
    if (dest.path.empty())
        w.Line(tabs + 1, dest.object + ".assign(_zm_results[0]);");
    else
        w.Line(tabs + 1, dest.object + ".setWithCreate(" + stored + ", _zm_results[0]);");
    if (everyChild)
        w.Line(tabs + 1, "_zm_stored++;");
    w.Line(tabs, "}");
    if (everyChild)
        w.Line(--tabs, "}");
    if (!cond.empty())
        w.Line(1, "}");
    w.Line(0, "}");
    code = w.Text();
    return true;
}
