#include "textform.h"

#include <climits>
#include <optional>
#include <vector>

#include "businessobject.h"
#include "busobjspec.h"
#include "busobjspecdirectory.h"

namespace {

// Deeper nesting than this is refused rather than read recursively without end.
constexpr int kMaxDepth = 200;

const char* const kNull = "QvIgnore";

// Kinds of a line, told by its name without regard to case (the dump window's table).
enum TokenType {
    TT_BUSINESSOBJECT = 1,
    TT_VERB = 2,
    TT_ATTRIBUTE = 3,
    TT_STARTHEADER = 4,
    TT_ENDHEADER = 5,
    TT_STARTBO = 6,
    TT_ENDBO = 7,
    TT_STARTCHILD = 8,
    TT_ENDCHILD = 9,
};

const char* const kKeywords[] = {"BusinessObject", "Verb", "StartHeader", "EndHeader",
                                 "StartBO", "EndBO", "StartChild", "EndChild"};

bool IsAsciiLetter(wxUniChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiSpace(wxUniChar c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsControl(wxUniChar c) {
    const wxUint32 v = c.GetValue();
    return v < 0x20 || (v >= 0x7F && v <= 0x9F);
}

// White space beyond ASCII that a reader might drop at the ends of a value.
bool IsWideSpace(wxUniChar c) {
    const wxUint32 v = c.GetValue();
    return v == 0x85 || v == 0xA0 || v == 0x1680 || (v >= 0x2000 && v <= 0x200A) || v == 0x2028 ||
           v == 0x2029 || v == 0x202F || v == 0x205F || v == 0x3000 || v == 0xFEFF;
}

wxString TrimAscii(const wxString& s) {
    size_t b = 0, e = s.length();
    while (b < e && IsAsciiSpace(s[b]))
        ++b;
    while (e > b && IsAsciiSpace(s[e - 1]))
        --e;
    return s.Mid(b, e - b);
}

int TypeOfName(const wxString& name) {
    for (int i = 0; i < 8; ++i)
        if (name.CmpNoCase(kKeywords[i]) == 0) {
            static const int types[] = {TT_BUSINESSOBJECT, TT_VERB,  TT_STARTHEADER, TT_ENDHEADER,
                                        TT_STARTBO,        TT_ENDBO, TT_STARTCHILD,  TT_ENDCHILD};
            return types[i];
        }
    return TT_ATTRIBUTE;
}

struct Token {
    int line = 0;
    int type = TT_ATTRIBUTE;
    wxString name;
    wxString value;
    bool hasValue = false;
};

// Reads one line the way the dump window does: characters before the first letter or '<' are
// passed over; '<' starts the name after it; the first '=' or ':' ends the name and opens the
// value; '>' closes the value (or the name); a later form on the same line replaces an earlier
// one. Answers false for a line without a name start.
bool ReadLine(const wxString& line, Token& tok) {
    const size_t n = line.length();
    size_t i = 0;
    while (i < n && !IsAsciiLetter(line[i]) && line[i] != '<')
        ++i;
    if (i >= n)
        return false;
    enum { NAME, VALUE, BETWEEN } state = NAME;
    size_t start = i;
    wxString name, value;
    bool hasValue = false;
    for (; i < n; ++i) {
        const wxUniChar c = line[i];
        if (state == BETWEEN) {
            if (c == '<') {
                state = NAME, start = i + 1, name.clear(), value.clear(), hasValue = false;
            } else if (IsAsciiLetter(c)) {
                state = NAME, start = i, name.clear(), value.clear(), hasValue = false;
            }
            continue;
        }
        if (c == '<') {
            state = NAME, start = i + 1, name.clear(), value.clear(), hasValue = false;
        } else if (state == NAME && (c == '=' || c == ':')) {
            name = line.Mid(start, i - start);
            state = VALUE, start = i + 1, hasValue = true;
        } else if (c == '>') {
            if (state == VALUE)
                value = line.Mid(start, i - start);
            else
                name = line.Mid(start, i - start);
            state = BETWEEN;
        }
    }
    if (state == VALUE)
        value = line.Mid(start);
    else if (state == NAME)
        name = line.Mid(start);
    tok.name = TrimAscii(name);
    tok.value = TrimAscii(value);
    tok.hasValue = hasValue;
    tok.type = TypeOfName(tok.name);
    return true;
}

std::vector<Token> Tokenize(const wxString& text, int& lastLine) {
    std::vector<Token> tokens;
    const size_t n = text.length();
    size_t start = 0;
    int line = 1;
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && text[i] != '\n' && text[i] != '\r')
            continue;
        Token tok;
        tok.line = line;
        if (ReadLine(text.Mid(start, i - start), tok))
            tokens.push_back(std::move(tok));
        if (i < n && text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
        if (i < n)
            ++line;
    }
    lastLine = line;
    return tokens;
}

wxString Hex(wxUint32 v, int digits) {
    return wxString::Format("%0*X", digits, static_cast<unsigned>(v));
}

bool IsHexDigit(wxUniChar c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

wxString Quote(const wxString& s) {
    return "'" + s + "'";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Escapes and names

wxString BodkitTextWriter::EscapeValue(const wxString& value) {
    wxString out;
    const size_t n = value.length();
    for (size_t i = 0; i < n; ++i) {
        const wxUniChar c = value[i];
        const wxUint32 v = c.GetValue();
        const bool atEnd = i == 0 || i + 1 == n;
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (IsControl(c) || c == '<' || c == '>' || c == '[' || c == ']' ||
                 (atEnd && c == ' '))
            out += "\\x" + Hex(v, 2);
        else if (atEnd && IsWideSpace(c))
            out += v <= 0xFF ? "\\x" + Hex(v, 2) : v <= 0xFFFF ? "\\u" + Hex(v, 4) : "\\U" + Hex(v, 8);
        else if (i == 0 && value.CmpNoCase(kNull) == 0)
            out += "\\x" + Hex(v, 2);
        else
            out += c;
    }
    return out;
}

bool BodkitTextReader::UnescapeValue(const wxString& text, wxString& out, wxString& why) {
    out.clear();
    const size_t n = text.length();
    for (size_t i = 0; i < n; ++i) {
        const wxUniChar c = text[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 >= n) {
            why = "a backslash ends the value (write \\\\ for a backslash)";
            return false;
        }
        const wxUniChar e = text[++i];
        int digits = 0;
        switch (e.GetValue()) {
        case '\\': out += '\\'; continue;
        case 'n': out += '\n'; continue;
        case 'r': out += '\r'; continue;
        case 't': out += '\t'; continue;
        case 'x': digits = 2; break;
        case 'u': digits = 4; break;
        case 'U': digits = 8; break;
        default:
            why = "unknown escape \\" + wxString(e) + " (write \\\\ for a backslash)";
            return false;
        }
        wxUint32 v = 0;
        for (int k = 0; k < digits; ++k) {
            if (i + 1 >= n || !IsHexDigit(text[i + 1])) {
                why = wxString::Format("escape \\%s needs %d hex digits", wxString(e), digits);
                return false;
            }
            const wxUniChar h = text[++i];
            const wxUint32 hv = h.GetValue();
            const wxUint32 d = hv <= '9' ? hv - '0' : (hv | 0x20) - 'a' + 10;
            v = v * 16 + d;
        }
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
            why = "escape " + Quote(text.Mid(i - digits - 1, digits + 2)) + " is not a character";
            return false;
        }
        out += wxUniChar(v);
    }
    return true;
}

bool BodkitTextWriter::CheckName(const wxString& name, bool attribute, wxString& why) {
    const wxString what = attribute ? "attribute name " : "type name ";
    if (name.empty()) {
        why = "empty " + what;
        return false;
    }
    if (!IsAsciiLetter(name[0])) {
        why = what + Quote(name) + " does not begin with a letter";
        return false;
    }
    if (IsAsciiSpace(name.Last()) || IsWideSpace(name.Last())) {
        why = what + Quote(name) + " ends with a blank";
        return false;
    }
    for (wxUniChar c : name) {
        if (IsControl(c) || c == '=' || c == ':' || c == '<' || c == '>' || c == '[' || c == ']' ||
            c == '\\') {
            why = what + Quote(name) + " holds a character that the text form cannot carry";
            return false;
        }
    }
    if (attribute && TypeOfName(name) != TT_ATTRIBUTE) {
        why = what + Quote(name) + " is a line keyword of the text form";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

bool WriteBlock(const BusinessObject& object, const wxString& indent, int depth, wxString& out,
                wxString& error) {
    if (depth > kMaxDepth) {
        error = wxString::Format("business objects nested deeper than %d levels", kMaxDepth);
        return false;
    }
    const wxString& type = object.getName();
    if (!object.getTheSpec()) {
        error = "business object " + Quote(type) + " has no specification";
        return false;
    }
    if (!BodkitTextWriter::CheckName(type, false, error))
        return false;
    out << indent << "StartBO:" << type << ">\n";
    out << indent << "BusinessObject: " << type << "\n";
    out << indent << "Verb:";
    if (!object.getVerb().empty())
        out << " " << BodkitTextWriter::EscapeValue(object.getVerb());
    out << "\n";
    for (int i = 0; i < object.getAttrCount(); ++i) {
        const BOAttrType* desc = object.getAttrDesc(i);
        const wxString& name = desc->getName();
        if (!BodkitTextWriter::CheckName(name, true, error)) {
            error = "business object " + Quote(type) + ": " + error;
            return false;
        }
        const BOAttrValue value = object.getAttrValue(i);
        out << indent << name << " =";
        if (value.isNull()) {
            out << " " << kNull << "\n";
            continue;
        }
        if (value.isText()) {
            const wxString text = BodkitTextWriter::EscapeValue(value.getText());
            if (!text.empty())
                out << " " << text;
            out << "\n";
            continue;
        }
        const wxString inner = indent + "  ";
        if (BusinessObject* child = value.getObject()) {
            out << " " << child->getName() << "\n";
            out << indent << "StartChild:" << name << ">\n";
            if (!WriteBlock(*child, inner, depth + 1, out, error))
                return false;
        } else if (BusObjContainer* container = value.getContainer()) {
            out << " " << container->getObjectCount() << "\n";
            out << indent << "StartChild:" << name << ">\n";
            for (int k = 0; k < container->getObjectCount(); ++k) {
                if (BusinessObject* element = container->getObject(k)) {
                    if (!WriteBlock(*element, inner, depth + 1, out, error))
                        return false;
                    continue;
                }
                // An empty entry: a block without a BusinessObject line.
                wxString elementType = desc->getTypeName();
                if (elementType.empty())
                    elementType = container->getElementType();
                if (!BodkitTextWriter::CheckName(elementType, false, error))
                    return false;
                out << inner << "StartBO:" << elementType << ">\n";
                out << inner << "EndBO:" << elementType << ">\n";
            }
        }
        out << indent << "EndChild:" << name << ">\n";
    }
    out << indent << "EndBO:" << type << ">\n";
    return true;
}

}  // namespace

bool BodkitTextWriter::WriteObject(const BusinessObject& object, wxString& out, wxString& error) {
    wxString text;
    if (object.getTheSpec()) {
        text << "<StartHeader>\n";
        text << "<Version:" << object.getTheSpec()->getMyVer().toString() << ">\n";
        text << "<EndHeader>\n";
    }
    if (!WriteBlock(object, wxString(), 0, text, error))
        return false;
    out = text;
    return true;
}

bool BodkitTextWriter::WriteSpec(const BusObjSpec& spec, wxString& out, wxString& error) {
    const wxString& name = spec.getName();
    if (!CheckName(name, false, error))
        return false;
    wxString text;
    text << "StartBusObjSpec:" << name << ">\n";
    text << "BusObjSpec: " << name << "\n";
    text << "Version: " << spec.getMyVer().toString() << "\n";
    if (!spec.getAppText().empty())
        text << "AppText = " << EscapeValue(spec.getAppText()) << "\n";
    for (const charStr& verb : spec.getVerbsListSet()) {
        text << "Verb = " << EscapeValue(verb.getStr()) << "\n";
        if (!verb.getStr2().empty())
            text << "VerbText = " << EscapeValue(verb.getStr2()) << "\n";
    }
    for (int i = 0; i < spec.getAttrCount(); ++i) {
        const BOAttrType& a = *spec.getAttr(i);
        if (!CheckName(a.getName(), true, error)) {
            error = "specification " + Quote(name) + ": " + error;
            return false;
        }
        auto field = [&text](const char* key, const wxString& value) {
            text << "  " << key << " =";
            const wxString escaped = EscapeValue(value);
            if (!escaped.empty())
                text << " " << escaped;
            text << "\n";
        };
        text << "StartAttr:" << a.getName() << ">\n";
        field("Type", a.getTypeName());
        if (a.getTypeNum() != BOAttrType::typeNumFromName(a.getTypeName()))
            field("TypeNum", wxString::Format("%d", a.getTypeNum()));
        field("Cardinality", a.getCardinality());
        if (a.isKey())
            field("Key", "true");
        if (a.isForeignKey())
            field("ForeignKey", "true");
        if (a.isRequired())
            field("Required", "true");
        if (!a.getRelationType().empty())
            field("Relation", a.getRelationType());
        if (a.getMaxLength() != 0)
            field("MaxLength", wxString::Format("%d", a.getMaxLength()));
        if (!a.getAppSpecInfo().empty())
            field("AppSpecInfo", a.getAppSpecInfo());
        if (!a.getDefault().empty())
            field("Default", a.getDefault());
        if (!a.getComments().empty())
            field("Comments", a.getComments());
        text << "EndAttr:" << a.getName() << ">\n";
    }
    text << "EndBusObjSpec:" << name << ">\n";
    out = text;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

class Parser {
public:
    Parser(const wxString& text) { m_tokens = Tokenize(text, m_lastLine); }

    bool AtEnd() const { return m_pos >= m_tokens.size(); }
    const Token& Peek() const { return m_tokens[m_pos]; }
    bool PeekIs(const char* name) const { return !AtEnd() && Peek().name.CmpNoCase(name) == 0; }

    bool Fail(int line, const wxString& message) {
        if (m_error.empty())
            m_error = wxString::Format("line %d: ", line) + message;
        return false;
    }
    bool FailAtEnd(const wxString& message) { return Fail(m_lastLine, message); }
    const wxString& Error() const { return m_error; }

    bool Value(const Token& tok, const wxString& what, wxString& out) {
        wxString why;
        if (!BodkitTextReader::UnescapeValue(tok.value, out, why))
            return Fail(tok.line, what + ": " + why);
        return true;
    }

    // A specification block, the current token being its StartBusObjSpec line.
    std::unique_ptr<BusObjSpec> ReadSpecBlock() {
        const Token start = m_tokens[m_pos++];
        auto spec = std::make_unique<BusObjSpec>();
        wxString name;
        std::vector<charStr> verbs;
        bool haveVersion = false;
        while (true) {
            if (AtEnd()) {
                Fail(start.line, "StartBusObjSpec:" + start.value + " is never closed by EndBusObjSpec");
                return nullptr;
            }
            const Token tok = m_tokens[m_pos++];
            const wxString& key = tok.name;
            wxString value;
            if (key.CmpNoCase("EndBusObjSpec") == 0) {
                break;
            } else if (key.CmpNoCase("BusObjSpec") == 0) {
                name = tok.value;
            } else if (key.CmpNoCase("Version") == 0) {
                QvVersion version;
                if (!QvVersion::fromString(tok.value, version)) {
                    Fail(tok.line, Quote(tok.value) + " is not a version");
                    return nullptr;
                }
                spec->setMyVer(version);
                haveVersion = true;
            } else if (key.CmpNoCase("AppText") == 0) {
                if (!Value(tok, "AppText", value))
                    return nullptr;
                spec->setAppText(value);
            } else if (key.CmpNoCase("Verb") == 0) {
                if (!Value(tok, "Verb", value))
                    return nullptr;
                verbs.push_back(charStr(value));
            } else if (key.CmpNoCase("VerbText") == 0) {
                if (verbs.empty()) {
                    Fail(tok.line, "VerbText before any Verb");
                    return nullptr;
                }
                if (!Value(tok, "VerbText", value))
                    return nullptr;
                verbs.back() = charStr(verbs.back().getStr(), value);
            } else if (key.CmpNoCase("StartAttr") == 0) {
                BOAttrType attr;
                if (!ReadAttrBlock(tok, attr))
                    return nullptr;
                if (spec->getAttrIndex(attr.getName()) >= 0) {
                    Fail(tok.line, "attribute " + Quote(attr.getName()) + " is described twice");
                    return nullptr;
                }
                spec->addAttr(attr);
            } else {
                Fail(tok.line, Quote(key) + " does not belong in a specification");
                return nullptr;
            }
        }
        if (name.empty())
            name = start.value;
        if (!start.value.empty() && name != start.value) {
            Fail(start.line, "StartBusObjSpec names " + Quote(start.value) + " but BusObjSpec names " + Quote(name));
            return nullptr;
        }
        wxString why;
        if (!BodkitTextWriter::CheckName(name, false, why)) {
            Fail(start.line, why);
            return nullptr;
        }
        if (!haveVersion) {
            Fail(start.line, "specification " + Quote(name) + " has no Version line");
            return nullptr;
        }
        spec->setName(name);
        for (const charStr& verb : verbs)
            spec->addVerbsList(verb);
        return spec;
    }

    bool ReadAttrBlock(const Token& start, BOAttrType& out) {
        const wxString name = start.value;
        wxString why;
        if (!BodkitTextWriter::CheckName(name, true, why))
            return Fail(start.line, why);
        wxString type, cardinality = "1", relation, appInfo, def, comments;
        std::optional<long> typeNum;
        long maxLength = 0;
        bool key = false, foreignKey = false, required = false, haveType = false;
        while (true) {
            if (AtEnd())
                return Fail(start.line, "StartAttr:" + name + " is never closed by EndAttr");
            const Token tok = m_tokens[m_pos++];
            const wxString& k = tok.name;
            wxString value;
            if (k.CmpNoCase("EndAttr") == 0)
                break;
            if (!Value(tok, k, value))
                return false;
            auto flag = [&](bool& target) {
                if (value == "true" || value == "1")
                    target = true;
                else if (value == "false" || value == "0")
                    target = false;
                else
                    return Fail(tok.line, k + " must be true or false, not " + Quote(value));
                return true;
            };
            auto number = [&](long& target) {
                if (!value.ToLong(&target) || target < INT_MIN || target > INT_MAX)
                    return Fail(tok.line, k + " must be a number, not " + Quote(value));
                return true;
            };
            bool ok = true;
            if (k.CmpNoCase("Type") == 0)
                type = value, haveType = true;
            else if (k.CmpNoCase("TypeNum") == 0) {
                long n = 0;
                ok = number(n);
                typeNum = n;
            } else if (k.CmpNoCase("Cardinality") == 0)
                cardinality = value;
            else if (k.CmpNoCase("Key") == 0)
                ok = flag(key);
            else if (k.CmpNoCase("ForeignKey") == 0)
                ok = flag(foreignKey);
            else if (k.CmpNoCase("Required") == 0)
                ok = flag(required);
            else if (k.CmpNoCase("Relation") == 0)
                relation = value;
            else if (k.CmpNoCase("MaxLength") == 0)
                ok = number(maxLength);
            else if (k.CmpNoCase("AppSpecInfo") == 0)
                appInfo = value;
            else if (k.CmpNoCase("Default") == 0)
                def = value;
            else if (k.CmpNoCase("Comments") == 0)
                comments = value;
            else
                return Fail(tok.line, Quote(k) + " does not belong in an attribute description");
            if (!ok)
                return false;
        }
        if (!haveType)
            return Fail(start.line, "attribute " + Quote(name) + " has no Type line");
        const int num = typeNum ? static_cast<int>(*typeNum) : BOAttrType::typeNumFromName(type);
        if (num == BOTYPE_OBJECT && !BodkitTextWriter::CheckName(type, false, why))
            return Fail(start.line, "attribute " + Quote(name) + ": " + why);
        out.setAttrib(name, num, type, key, foreignKey, required, relation, static_cast<int>(maxLength),
                      appInfo, def, cardinality, comments);
        return true;
    }

    // The whole object text: specification blocks, an optional header, one object.
    std::unique_ptr<BusinessObject> ReadDocument(wxString* typeOut) {
        BusObjSpecDirectory& directory = BusObjSpecDirectory::getTheBusObjSpecDirectory();
        while (PeekIs("StartBusObjSpec")) {
            auto spec = ReadSpecBlock();
            if (!spec)
                return nullptr;
            // A specification carried by the text is added where the directory lacks it.
            directory.insert(std::move(spec));
        }
        std::optional<QvVersion> version;
        if (!AtEnd() && Peek().type == TT_STARTHEADER) {
            const Token start = m_tokens[m_pos++];
            bool first = true;
            while (true) {
                if (AtEnd()) {
                    Fail(start.line, "StartHeader is never closed by EndHeader");
                    return nullptr;
                }
                const Token tok = m_tokens[m_pos++];
                if (tok.type == TT_ENDHEADER)
                    break;
                if (tok.type != TT_ATTRIBUTE) {
                    Fail(tok.line, Quote(tok.name) + " inside the header");
                    return nullptr;
                }
                if (first && !tok.value.empty()) {
                    QvVersion v;
                    if (!QvVersion::fromString(tok.value, v)) {
                        Fail(tok.line, Quote(tok.value) + " is not a version");
                        return nullptr;
                    }
                    version = v;
                }
                first = false;
            }
        }
        if (AtEnd()) {
            FailAtEnd("the text holds no business object (no StartBO line)");
            return nullptr;
        }
        if (Peek().type != TT_STARTBO) {
            Fail(Peek().line, "expected StartBO, found " + Quote(Peek().name));
            return nullptr;
        }
        if (typeOut)
            *typeOut = Peek().value;
        std::unique_ptr<BusinessObject> object;
        bool isNull = false;
        if (!ReadBlock(wxString(), wxString(), 0, version ? &*version : nullptr, object, isNull))
            return nullptr;
        if (!AtEnd()) {
            Fail(Peek().line, Quote(Peek().name) + " after the end of the business object");
            return nullptr;
        }
        return object;
    }

private:
    // The directory's specification of a type: of that version when there is one, else the latest.
    std::shared_ptr<BusObjSpec> FindSpec(const wxString& type, const QvVersion* version) {
        BusObjSpecDirectory& directory = BusObjSpecDirectory::getTheBusObjSpecDirectory();
        BusObjSpec* found = version ? directory.find(type, *version) : nullptr;
        if (!found)
            found = directory.find(type);
        return directory.share(found);
    }

    // One StartBO .. EndBO block, the current token being its StartBO line. `expectedType` is the
    // type the holding attribute asks for ("" at the top). A child block without BusinessObject,
    // Verb or attribute lines is an empty entry (isNull).
    bool ReadBlock(const wxString& expectedType, const wxString& attrName, int depth,
                   const QvVersion* version, std::unique_ptr<BusinessObject>& out, bool& isNull) {
        const Token start = m_tokens[m_pos++];
        const bool top = depth == 0;
        if (depth > kMaxDepth)
            return Fail(start.line, wxString::Format("business objects nested deeper than %d levels", kMaxDepth));
        const wxString startType = start.value;
        if (!expectedType.empty() && !startType.empty() && startType != expectedType)
            return Fail(start.line, "attribute " + Quote(attrName) + " holds business objects of type " +
                                        Quote(expectedType) + ", not " + Quote(startType));
        std::unique_ptr<BusinessObject> object;
        std::optional<wxString> verb;
        std::vector<bool> seen;
        bool sawName = false;

        auto ensure = [&](const Token& at, const wxString& type) {
            if (object)
                return true;
            if (type.empty())
                return Fail(at.line, "the business object's type is not given (StartBO names none)");
            std::shared_ptr<BusObjSpec> spec = FindSpec(type, top ? version : nullptr);
            if (!spec)
                return Fail(at.line, "no specification of business object type " + Quote(type) + " is known");
            object = std::make_unique<BusinessObject>(std::move(spec));
            seen.assign(static_cast<size_t>(object->getAttrCount()), false);
            return true;
        };

        while (true) {
            if (AtEnd())
                return Fail(start.line, "StartBO:" + startType + " is never closed by EndBO");
            const Token& tok = Peek();
            switch (tok.type) {
            case TT_BUSINESSOBJECT: {
                if (sawName)
                    return Fail(tok.line, "a second BusinessObject line");
                if (object)
                    return Fail(tok.line, "the BusinessObject line must come before the attributes");
                const wxString type = tok.value;
                if (type.empty())
                    return Fail(tok.line, "the BusinessObject line names no type");
                if (!startType.empty() && type != startType)
                    return Fail(tok.line, "StartBO names " + Quote(startType) + " but BusinessObject names " + Quote(type));
                if (!expectedType.empty() && type != expectedType)
                    return Fail(tok.line, "attribute " + Quote(attrName) + " holds business objects of type " +
                                              Quote(expectedType) + ", not " + Quote(type));
                if (!ensure(tok, type))
                    return false;
                sawName = true;
                ++m_pos;
                break;
            }
            case TT_VERB: {
                if (verb)
                    return Fail(tok.line, "a second Verb line");
                wxString value;
                if (!Value(tok, "the verb", value))
                    return false;
                verb = value;
                ++m_pos;
                break;
            }
            case TT_ATTRIBUTE:
                if (tok.name.empty())
                    return Fail(tok.line, "a line without a name");
                if (!ensure(tok, startType))
                    return false;
                if (!ReadAttribute(*object, seen, depth))
                    return false;
                break;
            case TT_ENDBO:
                if (!tok.value.empty() && !startType.empty() && tok.value != startType)
                    return Fail(tok.line, "EndBO names " + Quote(tok.value) + " but StartBO names " + Quote(startType));
                ++m_pos;
                if (!object && !top && !verb) {
                    isNull = true;
                    return true;
                }
                if (!ensure(start, startType))
                    return false;
                if (verb)
                    object->setVerb(*verb);
                out = std::move(object);
                return true;
            case TT_STARTBO:
                return Fail(tok.line, "StartBO where no business-object attribute asks for one");
            case TT_STARTCHILD:
            case TT_ENDCHILD:
                return Fail(tok.line, Quote(tok.name) + " where no business-object attribute with a value stands before it");
            default:
                return Fail(tok.line, Quote(tok.name) + " inside a business object");
            }
        }
    }

    // One attribute line (the current token) with the children that follow it.
    bool ReadAttribute(BusinessObject& object, std::vector<bool>& seen, int depth) {
        const Token tok = m_tokens[m_pos++];
        const int index = object.getAttrIndex(tok.name);
        const BOAttrType* desc = object.getAttrDesc(index);
        if (!desc)
            return Fail(tok.line, "business object " + Quote(object.getName()) + " has no attribute " + Quote(tok.name));
        if (seen[static_cast<size_t>(index)])
            return Fail(tok.line, "attribute " + Quote(tok.name) + " appears twice");
        seen[static_cast<size_t>(index)] = true;
        const bool null = tok.value.CmpNoCase(kNull) == 0;
        if (!desc->isObjectType()) {
            if (null)
                return true;
            wxString value;
            if (!Value(tok, "attribute " + Quote(tok.name), value))
                return false;
            object.setAttrValue(index, value);
            return true;
        }
        if (null)
            return true;

        std::vector<std::unique_ptr<BusinessObject>> children;
        auto readChild = [&]() {
            std::unique_ptr<BusinessObject> child;
            bool isNull = false;
            if (!ReadBlock(desc->getTypeName(), tok.name, depth + 1, nullptr, child, isNull))
                return false;
            children.push_back(std::move(child));
            return true;
        };
        int blockLine = tok.line;
        if (!AtEnd() && Peek().type == TT_STARTCHILD) {
            const Token open = m_tokens[m_pos++];
            blockLine = open.line;
            if (!open.value.empty() && open.value != tok.name)
                return Fail(open.line, "StartChild names " + Quote(open.value) + " after attribute " + Quote(tok.name));
            while (true) {
                if (AtEnd())
                    return Fail(open.line, "StartChild:" + tok.name + " is never closed by EndChild");
                const Token& next = Peek();
                if (next.type == TT_ENDCHILD) {
                    if (!next.value.empty() && next.value != tok.name)
                        return Fail(next.line, "EndChild names " + Quote(next.value) + " but StartChild names " + Quote(tok.name));
                    ++m_pos;
                    break;
                }
                if (next.type != TT_STARTBO)
                    return Fail(next.line, "expected StartBO or EndChild for attribute " + Quote(tok.name) +
                                               ", found " + Quote(next.name));
                if (!readChild())
                    return false;
            }
        } else if (!AtEnd() && Peek().type == TT_STARTBO) {
            do {
                if (!readChild())
                    return false;
            } while (desc->isMultipleCard() && !AtEnd() && Peek().type == TT_STARTBO);
        } else {
            return Fail(tok.line, "attribute " + Quote(tok.name) +
                                      " holds business objects, but no StartChild block follows (write QvIgnore for none)");
        }

        if (!desc->isMultipleCard()) {
            if (children.size() != 1)
                return Fail(blockLine, wxString::Format("attribute %s holds one business object, not %d",
                                                        Quote(tok.name), static_cast<int>(children.size())));
            if (children[0])
                object.setAttrValue(index, std::move(children[0]));
            return true;
        }
        auto container = std::make_unique<BusObjContainer>(desc->getTypeName());
        for (size_t k = 0; k < children.size(); ++k)
            container->setObject(static_cast<int>(k), std::move(children[k]));
        object.setAttrContainer(tok.name, std::move(container));
        return true;
    }

    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_lastLine = 1;
    wxString m_error;
};

}  // namespace

std::unique_ptr<BusinessObject> BodkitTextReader::ReadObject(const wxString& text, wxString& error,
                                                             wxString* type) {
    Parser parser(text);
    std::unique_ptr<BusinessObject> object = parser.ReadDocument(type);
    if (!object)
        error = parser.Error().empty() ? wxString("the text is not a business object") : parser.Error();
    return object;
}

bool BodkitTextReader::ReadSpec(const wxString& text, BusObjSpec& out, wxString& error) {
    Parser parser(text);
    if (parser.AtEnd()) {
        error = "line 1: the text holds no specification (no StartBusObjSpec line)";
        return false;
    }
    if (!parser.PeekIs("StartBusObjSpec")) {
        parser.Fail(parser.Peek().line, "expected StartBusObjSpec, found " + Quote(parser.Peek().name));
        error = parser.Error();
        return false;
    }
    std::unique_ptr<BusObjSpec> spec = parser.ReadSpecBlock();
    if (spec && !parser.AtEnd())
        parser.Fail(parser.Peek().line, Quote(parser.Peek().name) + " after the end of the specification");
    if (!spec || !parser.Error().empty()) {
        error = parser.Error();
        return false;
    }
    out = *spec;
    return true;
}
