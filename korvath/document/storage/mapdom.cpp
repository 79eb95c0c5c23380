#include "mapdom.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>

#include "mappacking.h"

using namespace xercesc_3_2;

namespace {

// ---------------------------------------------------------------- text conversion

void InitXerces() {
    static std::once_flag once;
    std::call_once(once, [] { XMLPlatformUtils::Initialize(); });
}

// UTF-16 (xerces) to wxString (UTF-32 on this platform); lone surrogates become U+FFFD.
wxString FromX(const XMLCh* s) {
    wxString out;
    if (!s)
        return out;
    size_t n = XMLString::stringLen(s);
    std::wstring w;
    w.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        w.push_back(static_cast<wchar_t>(c));
    }
    out = w;
    return out;
}

// wxString to UTF-16 for xerces.
std::u16string ToX(const wxString& s) {
    std::u16string out;
    out.reserve(s.length());
    for (wxUniChar ch : s) {
        char32_t c = ch.GetValue();
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

const XMLCh* X(const std::u16string& s) {
    return reinterpret_cast<const XMLCh*>(s.c_str());
}

// Element and attribute names are ASCII; they are converted once and kept.
class CName {
public:
    CName(const char* ascii) : m_ascii(ascii) {
        for (const char* p = ascii; *p; ++p)
            m_x.push_back(static_cast<char16_t>(*p));
    }
    operator const XMLCh*() const { return X(m_x); }
    const char* Ascii() const { return m_ascii; }
private:
    const char* m_ascii;
    std::u16string m_x;
};

// A character XML 1.0 can carry.
bool IsXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool IsXmlClean(const wxString& s) {
    for (wxUniChar ch : s)
        if (!IsXmlChar(ch.GetValue()))
            return false;
    return true;
}

// ---------------------------------------------------------------- names of the format

const CName kMap("map"), kFormat("format"), kName("name"), kModelVersion("modelVersion"),
    kNextCodeNumber("nextCodeNumber"), kProperties("properties"), kVersion("version"),
    kTraceLevel("traceLevel"), kImplicitTransaction("implicitTransaction"),
    kValidationLevel("dataValidationLevel"), kFailOnInvalid("failOnInvalidData"),
    kFileDeclaration("fileDeclaration"), kLocalDeclaration("localDeclaration"),
    kBusinessObjects("businessObjects"), kSource("source"), kDestination("destination"),
    kTemporary("temporary"), kBusinessObject("businessObject"), kIndex("index"), kType("type"),
    kInstance("instance"), kLeft("left"), kTop("top"), kRight("right"), kBottom("bottom"),
    kVerbCode("verbCode"), kNumber("number"), kKeyPath("keyPath"), kSetting("setting"),
    kCode("code"), kAttribute("attribute"), kId("id"), kRules("rules"), kRule("rule"),
    kKind("kind"), kExecOrder("execOrder"), kDisplayOrder("displayOrder"),
    kGenerated("generated"), kComment("comment"), kPath("path"), kAttrType("attrType"),
    kBOType("boType"), kTmpAttr("temporary"), kIsBusObj("isBusObj"), kMultiple("multiple"),
    kDelimiter("delimiter"), kSubStrIndex("subStringIndex"), kSubmapType("submapType"),
    kSubmapName("submapName"), kCondition("condition"), kValueIsText("valueIsText"),
    kValue("value"), kMessages("messages"), kServerDiagram("serverDiagram"),
    kSubmap("submap"), kEncoding("encoding");

const char* const kBase64 = "base64";

// ---------------------------------------------------------------- writing elements

void SetAttr(DOMElement* el, const CName& name, const wxString& value) {
    if (IsXmlClean(value)) {
        el->setAttribute(name, X(ToX(value)));
    } else {
        // A value XML cannot carry goes base64-encoded under the name + "B64".
        std::string b64 = Base64Encode(value.utf8_string());
        std::u16string n = ToX(wxString(name.Ascii()) + "B64");
        el->setAttribute(X(n), X(ToX(wxString(b64))));
    }
}

void SetAttrInt(DOMElement* el, const CName& name, int value) {
    el->setAttribute(name, X(ToX(wxString::Format("%d", value))));
}

void SetAttrBool(DOMElement* el, const CName& name, bool value) {
    el->setAttribute(name, X(ToX(value ? "true" : "false")));
}

DOMElement* AddElement(DOMElement* parent, const CName& name) {
    DOMElement* el = parent->getOwnerDocument()->createElement(name);
    parent->appendChild(el);
    return el;
}

// A child element holding the text; nothing for an empty text.
void AddText(DOMElement* parent, const CName& name, const wxString& text) {
    if (text.empty())
        return;
    DOMElement* el = AddElement(parent, name);
    DOMDocument* doc = parent->getOwnerDocument();
    if (IsXmlClean(text)) {
        el->appendChild(doc->createTextNode(X(ToX(text))));
    } else {
        el->setAttribute(kEncoding, X(ToX(kBase64)));
        el->appendChild(doc->createTextNode(X(ToX(wxString(Base64Encode(text.utf8_string()))))));
    }
}

// ---------------------------------------------------------------- reading elements

// A failure of reading a map document: the message says where.
struct CFormatError {
    wxString m_strText;
};

[[noreturn]] void Fail(const wxString& text) {
    throw CFormatError{text};
}

wxString DecodeBase64Text(const wxString& b64, const char* where) {
    std::string bytes;
    if (!Base64Decode(b64.utf8_string(), bytes))
        Fail(wxString::Format("The %s holds broken base64 text.", where));
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

wxString GetAttr(const DOMElement* el, const CName& name) {
    if (const DOMAttr* a = el->getAttributeNode(name))
        return FromX(a->getValue());
    std::u16string n = ToX(wxString(name.Ascii()) + "B64");
    if (const DOMAttr* a = el->getAttributeNode(X(n)))
        return DecodeBase64Text(FromX(a->getValue()), name.Ascii());
    return wxString();
}

wxString ElementName(const DOMElement* el) {
    return FromX(el->getTagName());
}

int GetAttrInt(const DOMElement* el, const CName& name, int def = 0) {
    const DOMAttr* a = el->getAttributeNode(name);
    if (!a)
        return def;
    wxString text = FromX(a->getValue());
    long value = 0;
    if (!text.ToLong(&value) || value < INT_MIN || value > INT_MAX)
        Fail(wxString::Format("The attribute '%s' of <%s> is not a number: '%s'.", name.Ascii(),
                              ElementName(el), text));
    return static_cast<int>(value);
}

bool GetAttrBool(const DOMElement* el, const CName& name) {
    const DOMAttr* a = el->getAttributeNode(name);
    if (!a)
        return false;
    wxString text = FromX(a->getValue());
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    Fail(wxString::Format("The attribute '%s' of <%s> is neither true nor false: '%s'.",
                          name.Ascii(), ElementName(el), text));
}

bool Is(const DOMElement* el, const CName& name) {
    return XMLString::equals(el->getTagName(), name);
}

DOMElement* FirstChild(const DOMElement* parent) {
    return parent ? parent->getFirstElementChild() : nullptr;
}

DOMElement* Next(const DOMElement* el) {
    return el->getNextElementSibling();
}

DOMElement* Child(const DOMElement* parent, const CName& name) {
    for (DOMElement* el = FirstChild(parent); el; el = Next(el))
        if (Is(el, name))
            return el;
    return nullptr;
}

wxString ElementText(const DOMElement* el) {
    if (!el)
        return wxString();
    wxString text = FromX(el->getTextContent());
    if (GetAttr(el, kEncoding) == kBase64)
        return DecodeBase64Text(text, ElementName(el).utf8_str());
    return text;
}

wxString ChildText(const DOMElement* parent, const CName& name) {
    return ElementText(Child(parent, name));
}

// ---------------------------------------------------------------- printing

class CPrinter {
public:
    CPrinter(std::string& out, bool pretty) : m_out(out), m_pretty(pretty) {}

    void Document(const DOMDocument* doc) {
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        if (const DOMElement* root = doc->getDocumentElement())
            Element(root, 0);
        m_out += '\n';
    }

private:
    void Element(const DOMElement* el, int depth) {
        m_out += '<';
        Ascii(el->getTagName());
        const DOMNamedNodeMap* attrs = el->getAttributes();
        for (XMLSize_t i = 0, n = attrs->getLength(); i < n; ++i) {
            const DOMNode* a = attrs->item(i);
            m_out += ' ';
            Ascii(a->getNodeName());
            m_out += "=\"";
            Escaped(a->getNodeValue(), true);
            m_out += '"';
        }
        const DOMNode* child = el->getFirstChild();
        if (!child) {
            m_out += "/>";
            return;
        }
        m_out += '>';
        bool elementsOnly = true;
        for (const DOMNode* c = child; c; c = c->getNextSibling())
            if (c->getNodeType() != DOMNode::ELEMENT_NODE)
                elementsOnly = false;
        for (const DOMNode* c = child; c; c = c->getNextSibling()) {
            if (c->getNodeType() == DOMNode::ELEMENT_NODE) {
                if (m_pretty && elementsOnly)
                    Indent(depth + 1);
                Element(static_cast<const DOMElement*>(c), depth + 1);
            } else if (c->getNodeType() == DOMNode::TEXT_NODE ||
                       c->getNodeType() == DOMNode::CDATA_SECTION_NODE) {
                Escaped(c->getNodeValue(), false);
            }
        }
        if (m_pretty && elementsOnly)
            Indent(depth);
        m_out += "</";
        Ascii(el->getTagName());
        m_out += '>';
    }

    void Indent(int depth) {
        m_out += '\n';
        m_out.append(static_cast<size_t>(depth) * 2, ' ');
    }

    void Ascii(const XMLCh* s) {
        for (; *s; ++s)
            m_out += static_cast<char>(*s);
    }

    void Utf8(char32_t c) {
        if (c < 0x80) {
            m_out += static_cast<char>(c);
        } else if (c < 0x800) {
            m_out += static_cast<char>(0xC0 | (c >> 6));
            m_out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            m_out += static_cast<char>(0xE0 | (c >> 12));
            m_out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            m_out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            m_out += static_cast<char>(0xF0 | (c >> 18));
            m_out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            m_out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            m_out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // Escapes what a parser would change: markup characters, and in attributes the white space
    // that attribute normalisation would turn into blanks; a carriage return everywhere.
    void Escaped(const XMLCh* s, bool attribute) {
        if (!s)
            return;
        for (; *s; ++s) {
            char32_t c = *s;
            switch (c) {
            case '&': m_out += "&amp;"; continue;
            case '<': m_out += "&lt;"; continue;
            case '>': m_out += "&gt;"; continue;
            case '\r': m_out += "&#13;"; continue;
            case '"':
                if (attribute) { m_out += "&quot;"; continue; }
                break;
            case '\t':
                if (attribute) { m_out += "&#9;"; continue; }
                break;
            case '\n':
                if (attribute) { m_out += "&#10;"; continue; }
                break;
            default: break;
            }
            if (c >= 0xD800 && c <= 0xDBFF && s[1] >= 0xDC00 && s[1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (s[1] - 0xDC00);
                ++s;
            }
            Utf8(c);
        }
    }

    std::string& m_out;
    bool m_pretty;
};

// ---------------------------------------------------------------- parsing

class CParseErrors : public ErrorHandler {
public:
    void warning(const SAXParseException&) override {}
    void error(const SAXParseException& e) override { Keep(e); }
    void fatalError(const SAXParseException& e) override { Keep(e); }
    void resetErrors() override { m_strText.clear(); }
    void Keep(const SAXParseException& e) {
        if (m_strText.empty())
            m_strText = wxString::Format("line %llu, column %llu: %s",
                                         static_cast<unsigned long long>(e.getLineNumber()),
                                         static_cast<unsigned long long>(e.getColumnNumber()),
                                         FromX(e.getMessage()));
    }
    wxString m_strText;
};

// Refuses every external entity: nothing is fetched from files or the network.
class CNoEntities : public EntityResolver {
public:
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override {
        static const XMLByte empty[1] = {0};
        return new MemBufInputSource(empty, 0, "refused-entity");
    }
};

bool ReadFileBytes(const wxString& path, std::string& bytes, wxString& why) {
    FILE* f = std::fopen(path.utf8_string().c_str(), "rb");
    if (!f) {
        why = wxString::Format("The file '%s' cannot be read: %s.", path,
                               wxString::FromUTF8(std::strerror(errno)));
        return false;
    }
    bytes.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok)
        why = wxString::Format("The file '%s' cannot be read.", path);
    return ok;
}

}  // namespace

void CDOMDocumentDeleter::operator()(DOMDocument* doc) const {
    if (doc)
        doc->release();
}

// ==================================================================== ZMDOMDocBase

ZMDOMDocBase::ZMDOMDocBase() {
    InitXerces();
}

ZMDOMDocBase::~ZMDOMDocBase() = default;

bool ZMDOMDocBase::PreDocumentOpen(const wxString& path, const wxString&) {
    if (path.empty() || !wxFileName::FileExists(path)) {
        SetError(wxString::Format("The file '%s' does not exist.", path));
        return false;
    }
    if (!wxFileName::IsFileReadable(path)) {
        SetError(wxString::Format("The file '%s' cannot be read.", path));
        return false;
    }
    return true;
}

DOMDocumentPtr ZMDOMDocBase::Parse(const char* bytes, size_t length, const wxString& source) {
    if (length == 0) {
        SetError(wxString::Format("%s is empty.", source));
        return nullptr;
    }
    XercesDOMParser parser;
    CParseErrors errors;
    CNoEntities noEntities;
    SecurityManager security;
    security.setEntityExpansionLimit(100);
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    parser.setDoNamespaces(false);
    parser.setDoSchema(false);
    parser.setLoadExternalDTD(false);
    parser.setSkipDTDValidation(true);
    parser.setDisableDefaultEntityResolution(true);
    parser.setCreateEntityReferenceNodes(false);
    parser.setCreateCommentNodes(false);
    parser.setSecurityManager(&security);
    parser.setEntityResolver(&noEntities);
    parser.setErrorHandler(&errors);
    MemBufInputSource input(reinterpret_cast<const XMLByte*>(bytes), length, "map");
    try {
        parser.parse(input);
    } catch (const XMLException& e) {
        errors.m_strText = FromX(e.getMessage());
    } catch (const DOMException& e) {
        errors.m_strText = FromX(e.getMessage());
    } catch (...) {
        errors.m_strText = "unreadable text";
    }
    if (!errors.m_strText.empty() || parser.getErrorCount() > 0) {
        SetError(wxString::Format("%s is not well-formed XML (%s).", source,
                                  errors.m_strText.empty() ? wxString("unreadable text")
                                                           : errors.m_strText));
        return nullptr;
    }
    DOMDocumentPtr doc(parser.adoptDocument());
    if (!doc || !doc->getDocumentElement()) {
        SetError(wxString::Format("%s holds no XML document.", source));
        return nullptr;
    }
    if (doc->getDoctype()) {
        SetError(wxString::Format("%s carries a document type declaration; map documents have "
                                  "none.", source));
        return nullptr;
    }
    return doc;
}

DOMDocumentPtr ZMDOMDocBase::GetDOMDocumentFromBuffer(const char* bytes, size_t length, bool) {
    return Parse(bytes, length, "The map text");
}

DOMDocumentPtr ZMDOMDocBase::GetDOMDocumentFromFile(const wxString& path, bool) {
    std::string bytes;
    wxString why;
    if (!ReadFileBytes(path, bytes, why)) {
        SetError(why);
        return nullptr;
    }
    return Parse(bytes.data(), bytes.size(), wxString::Format("The file '%s'", path));
}

bool ZMDOMDocBase::AcceptDocument(DOMDocument*, wxString&) {
    return true;
}

wxString ZMDOMDocBase::ReadDocumentName(DOMDocument*) {
    return wxString();
}

void ZMDOMDocBase::SetDocument(DOMDocumentPtr doc, const wxString& name) {
    m_doc = std::move(doc);
    m_strName = name;
}

DOMDocumentPtr ZMDOMDocBase::MakeDocument(const char* rootName) {
    InitXerces();
    static const XMLCh ls[] = {'L', 'S', 0};
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(ls);
    CName root(rootName);
    return DOMDocumentPtr(impl->createDocument(nullptr, root, nullptr));
}

bool ZMDOMDocBase::SetDOMDocumentFromBuffer(const char* bytes, size_t length, bool report) {
    DOMDocumentPtr doc = GetDOMDocumentFromBuffer(bytes, length, report);
    if (!doc)
        return false;
    wxString why;
    try {
        if (!AcceptDocument(doc.get(), why)) {
            SetError(why);
            return false;
        }
    } catch (const CFormatError& e) {
        SetError(e.m_strText);
        return false;
    }
    wxString name = ReadDocumentName(doc.get());
    SetDocument(std::move(doc), name);
    return true;
}

bool ZMDOMDocBase::SetDOMDocumentFromString(const wxString& text, bool report) {
    std::string bytes = text.utf8_string();
    return SetDOMDocumentFromBuffer(bytes.data(), bytes.size(), report);
}

bool ZMDOMDocBase::SetDOMDocumentFromFile(const wxString& path, bool report) {
    std::string bytes;
    wxString why;
    if (!ReadFileBytes(path, bytes, why)) {
        SetError(why);
        return false;
    }
    if (!SetDOMDocumentFromBuffer(bytes.data(), bytes.size(), report)) {
        SetError(wxString::Format("The file '%s' cannot be opened as a map: %s", path,
                                  m_strError));
        return false;
    }
    return true;
}

bool ZMDOMDocBase::PrintDocumentToString(std::string& text, bool pretty) const {
    text.clear();
    if (!m_doc) {
        SetError("There is no map document to print.");
        return false;
    }
    CPrinter printer(text, pretty);
    printer.Document(m_doc.get());
    return true;
}

bool ZMDOMDocBase::PrintDocumentToString(wxString& text, bool pretty) const {
    std::string bytes;
    if (!PrintDocumentToString(bytes, pretty))
        return false;
    text = wxString::FromUTF8(bytes.data(), bytes.size());
    return true;
}

bool ZMDOMDocBase::SaveToFile(const wxString& path, bool pretty) const {
    std::string bytes;
    if (!PrintDocumentToString(bytes, pretty))
        return false;
    wxString why;
    if (!WriteFileAtomically(path, bytes, why)) {
        SetError(why);
        return false;
    }
    return true;
}

bool ZMDOMDocBase::WriteFileAtomically(const wxString& path, const std::string& bytes,
                                       wxString& why) {
    wxFileName target(path);
    target.MakeAbsolute();
    std::string finalPath = target.GetFullPath().utf8_string();
    std::string temp = (target.GetPath(wxPATH_GET_SEPARATOR) + "." + target.GetFullName() +
                        ".XXXXXX").utf8_string();
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        why = wxString::Format("The map cannot be saved to '%s': %s.", path,
                               wxString::FromUTF8(std::strerror(errno)));
        return false;
    }
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    struct stat st;
    mode_t mode = 0666;
    if (stat(finalPath.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode &= ~mask;
    }
    bool ok = fchmod(fd, mode) == 0;
    int err = ok ? 0 : errno;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (ok && left > 0) {
        ssize_t n = write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            err = errno;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (ok && fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && rename(temp.c_str(), finalPath.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        why = wxString::Format("The map cannot be saved to '%s': %s.", path,
                               wxString::FromUTF8(std::strerror(err)));
    }
    return ok;
}

// ==================================================================== CZMMapDOMDocBase

void CZMMapDOMDocBase::CreateNewDocument(const wxString& mapName) {
    DOMDocumentPtr doc = MakeDocument(kMap.Ascii());
    DOMElement* root = doc->getDocumentElement();
    SetAttrInt(root, kFormat, FormatVersion);
    SetAttr(root, kName, mapName);
    SetDocument(std::move(doc), mapName);
}

DOMElement* CZMMapDOMDocBase::Root() const {
    return Document() ? Document()->getDocumentElement() : nullptr;
}

void CZMMapDOMDocBase::SetModelVersion(const wxString& version) {
    if (DOMElement* root = Root())
        SetAttr(root, kModelVersion, version);
}

wxString CZMMapDOMDocBase::GetModelVersion() const {
    DOMElement* root = Root();
    return root ? GetAttr(root, kModelVersion) : wxString();
}

bool CZMMapDOMDocBase::AcceptDocument(DOMDocument* doc, wxString& why) {
    DOMElement* root = doc->getDocumentElement();
    if (!Is(root, kMap)) {
        why = wxString::Format("The XML is not a map: its root element is <%s>, not <map>.",
                               ElementName(root));
        return false;
    }
    int format = GetAttrInt(root, kFormat, 0);
    if (format < 1) {
        why = "The XML is not a map: the <map> element carries no format version.";
        return false;
    }
    if (format > FormatVersion) {
        why = wxString::Format("The map is written in format %d; this program reads format %d "
                               "and older.", format, FormatVersion);
        return false;
    }
    if (GetAttr(root, kName).empty()) {
        why = "The map has no name.";
        return false;
    }
    return true;
}

wxString CZMMapDOMDocBase::ReadDocumentName(DOMDocument* doc) {
    return GetAttr(doc->getDocumentElement(), kName);
}

// ==================================================================== CZMMapDOM

namespace {

// Rule kinds as the format names them.
const char* RuleKindName(const COperationBase* rule) {
    if (dynamic_cast<const COperationCopy*>(rule)) return "Move";
    if (dynamic_cast<const COperationJoin*>(rule)) return "Join";
    if (dynamic_cast<const COperationSplit*>(rule)) return "Split";
    if (dynamic_cast<const COperationSubMap*>(rule)) return "Submap";
    if (dynamic_cast<const COperationSetValue*>(rule)) return "SetValue";
    if (dynamic_cast<const COperationCustom*>(rule)) return "Custom";
    return "Incomplete";
}

std::unique_ptr<COperationBase> MakeRule(const wxString& kind) {
    if (kind == "Move") return std::make_unique<COperationCopy>();
    if (kind == "Join") return std::make_unique<COperationJoin>();
    if (kind == "Split") return std::make_unique<COperationSplit>();
    if (kind == "Submap") return std::make_unique<COperationSubMap>();
    if (kind == "SetValue") return std::make_unique<COperationSetValue>();
    if (kind == "Custom") return std::make_unique<COperationCustom>();
    if (kind == "Incomplete") return std::make_unique<COperationBase>();
    Fail(wxString::Format("A rule has the unknown kind '%s'.", kind));
}

void WritePath(DOMElement* el, const COperationBase::BOAttrPath& path) {
    SetAttr(el, kPath, path.m_strPath);
    if (!path.m_strAttrType.empty())
        SetAttr(el, kAttrType, path.m_strAttrType);
    if (!path.m_strBOType.empty())
        SetAttr(el, kBOType, path.m_strBOType);
    if (path.m_bTmpAttr)
        SetAttrBool(el, kTmpAttr, true);
    if (path.m_bIsBO)
        SetAttrBool(el, kIsBusObj, true);
    if (path.m_bMultiCard)
        SetAttrBool(el, kMultiple, true);
}

void ReadPath(const DOMElement* el, COperationBase::BOAttrPath& path) {
    path.m_strPath = GetAttr(el, kPath);
    path.m_strAttrType = GetAttr(el, kAttrType);
    path.m_strBOType = GetAttr(el, kBOType);
    path.m_bTmpAttr = GetAttrBool(el, kTmpAttr);
    path.m_bIsBO = GetAttrBool(el, kIsBusObj);
    path.m_bMultiCard = GetAttrBool(el, kMultiple);
}

void ReadBusObjs(const DOMElement* list, CBusObjs& out) {
    CBusObjs objs;
    for (DOMElement* el = FirstChild(list); el; el = Next(el)) {
        std::unique_ptr<CBusObjBase> obj;
        if (Is(el, kSource)) {
            obj = std::make_unique<CBusObjIn>();
        } else if (Is(el, kDestination)) {
            auto out = std::make_unique<CBusObjOut>();
            for (DOMElement* v = FirstChild(el); v; v = Next(v)) {
                if (!Is(v, kVerbCode))
                    continue;
                CVerbCode code;
                code.m_nCodeNumber = GetAttrInt(v, kNumber);
                code.m_strKeyPath = GetAttr(v, kKeyPath);
                code.m_strSetting = GetAttr(v, kSetting);
                code.m_strCode = ChildText(v, kCode);
                out->m_verbCodes.push_back(std::move(code));
            }
            obj = std::move(out);
        } else if (Is(el, kTemporary)) {
            auto tmp = std::make_unique<CBusObjTmp>();
            for (DOMElement* a = FirstChild(el); a; a = Next(a)) {
                if (!Is(a, kAttribute))
                    continue;
                CTmpAttr attr;
                attr.m_nId = GetAttrInt(a, kId);
                attr.m_strType = GetAttr(a, kType);
                attr.m_strName = GetAttr(a, kName);
                tmp->m_attrs.push_back(std::move(attr));
            }
            obj = std::move(tmp);
        } else if (Is(el, kBusinessObject)) {
            obj = std::make_unique<CBusObjBase>();
        } else {
            Fail(wxString::Format("The business objects hold an unknown element <%s>.",
                                  ElementName(el)));
        }
        obj->m_nIndex = GetAttrInt(el, kIndex);
        obj->m_strBOType = GetAttr(el, kType);
        obj->m_strVarName = GetAttr(el, kInstance);
        obj->m_strVersion = GetAttr(el, kVersion);
        obj->m_rect.left = GetAttrInt(el, kLeft, -1);
        obj->m_rect.top = GetAttrInt(el, kTop, -1);
        obj->m_rect.right = GetAttrInt(el, kRight, 0);
        obj->m_rect.bottom = GetAttrInt(el, kBottom, 0);
        if (obj->m_strVarName.empty())
            Fail("A business object of the map has no instance name.");
        objs.Add(std::move(obj));
    }
    out = std::move(objs);
}

void ReadRules(const DOMElement* list, COperations& out) {
    COperations rules;
    for (DOMElement* el = FirstChild(list); el; el = Next(el)) {
        if (!Is(el, kRule))
            Fail(wxString::Format("The rules hold an unknown element <%s>.", ElementName(el)));
        std::unique_ptr<COperationBase> rule = MakeRule(GetAttr(el, kKind));
        rule->m_nCodeNumber = GetAttrInt(el, kNumber);
        rule->m_nExecOrder = GetAttrInt(el, kExecOrder);
        rule->m_nDisplayOrder = GetAttrInt(el, kDisplayOrder);
        rule->m_strType = GetAttr(el, kType);
        rule->m_bGenerated = GetAttrBool(el, kGenerated);
        auto* join = dynamic_cast<COperationJoin*>(rule.get());
        auto* split = dynamic_cast<COperationSplit*>(rule.get());
        auto* submap = dynamic_cast<COperationSubMap*>(rule.get());
        auto* setValue = dynamic_cast<COperationSetValue*>(rule.get());
        for (DOMElement* c = FirstChild(el); c; c = Next(c)) {
            if (Is(c, kSource)) {
                COperationBase::BOAttrPath path;
                ReadPath(c, path);
                rule->m_sources.push_back(std::move(path));
            } else if (Is(c, kDestination)) {
                ReadPath(c, rule->m_dest);
            } else if (Is(c, kComment)) {
                rule->m_strComment = ElementText(c);
            } else if (Is(c, kCode)) {
                rule->m_strCode = ElementText(c);
            } else if (Is(c, kDelimiter) && join) {
                join->m_delimiters.push_back(ElementText(c));
            } else if (Is(c, kDelimiter) && split) {
                split->m_strDelimiter = ElementText(c);
            } else if (Is(c, kCondition) && submap) {
                submap->m_strCondition = ElementText(c);
            } else if (Is(c, kValue) && setValue) {
                setValue->m_strValue = ElementText(c);
            }
        }
        if (split)
            split->m_nSubStrIndex = GetAttrInt(el, kSubStrIndex);
        if (submap) {
            submap->m_strSubMapType = GetAttr(el, kSubmapType);
            submap->m_strSubMapName = GetAttr(el, kSubmapName);
        }
        if (setValue)
            setValue->m_bIsString = GetAttrBool(el, kValueIsText);
        rules.Add(std::move(rule));
    }
    out = std::move(rules);
}

// Every rule end names a business object of the map.
void CheckRuleEnds(const CBusObjs& objs, const COperations& rules) {
    std::unordered_set<std::wstring> names;
    for (const auto& obj : objs)
        if (!names.insert(obj->m_strVarName.ToStdWstring()).second)
            Fail(wxString::Format("The map holds the business object '%s' twice.",
                                  obj->m_strVarName));
    auto check = [&](const COperationBase::BOAttrPath& path) {
        if (path.m_strPath.empty())
            return;
        wxString inst = path.GetBOVarName();
        if (!names.count(inst.ToStdWstring()))
            Fail(wxString::Format("The rule of '%s' names the unknown business object '%s'.",
                                  path.m_strPath, inst));
    };
    for (const auto& rule : rules) {
        check(rule->m_dest);
        for (const auto& source : rule->m_sources)
            check(source);
    }
}

// The code-position numbers in use by the elements under `list` (rules or verb codes).
void CollectNumbers(const DOMElement* parent, const CName& listName, std::set<int>& used) {
    const DOMElement* list = Child(parent, listName);
    for (DOMElement* el = FirstChild(list); el; el = Next(el)) {
        if (Is(el, kRule)) {
            if (int n = GetAttrInt(el, kNumber); n > 0)
                used.insert(n);
        }
        for (DOMElement* v = FirstChild(el); v; v = Next(v))
            if (Is(v, kVerbCode))
                if (int n = GetAttrInt(v, kNumber); n > 0)
                    used.insert(n);
    }
}

// Keeps each positive number seen first (and not reserved) and gives the others fresh ones from
// `next`, which ends above every number in use.
class CNumberer {
public:
    CNumberer(const std::set<int>& reserved, int next) : m_used(reserved), m_next(next) {}
    void Note(int n) {
        if (n >= m_next)
            m_next = n + 1;
    }
    void Assign(int& number) {
        if (number > 0 && m_used.insert(number).second)
            return;
        while (m_used.count(m_next))
            ++m_next;
        number = m_next++;
        m_used.insert(number);
    }
    int NextNumber() const { return m_next; }
private:
    std::set<int> m_used;
    int m_next;
};

// The numberer for one section of the map: the numbers the other section already holds are
// taken, and fresh numbers start at the document's next number. A damaged document reserves
// nothing.
CNumberer NumbersBesides(DOMElement* root, const CName& otherSection) {
    std::set<int> reserved;
    int next = 1;
    try {
        CollectNumbers(root, otherSection, reserved);
        next = std::max(1, GetAttrInt(root, kNextCodeNumber, 1));
    } catch (const CFormatError&) {
        reserved.clear();
    }
    CNumberer numbers(reserved, next);
    for (int n : reserved)
        numbers.Note(n);
    return numbers;
}

}  // namespace

bool CZMMapDOM::AcceptDocument(DOMDocument* doc, wxString& why) {
    if (!CZMMapDOMDocBase::AcceptDocument(doc, why))
        return false;
    DOMElement* root = doc->getDocumentElement();
    if (!Child(root, kProperties) || !Child(root, kBusinessObjects) || !Child(root, kRules)) {
        why = "The XML is not a whole map: it lacks its properties, business objects or rules.";
        return false;
    }
    GetAttrInt(root, kNextCodeNumber);
    CBusObjs objs;
    COperations rules;
    ReadBusObjs(Child(root, kBusinessObjects), objs);
    ReadRules(Child(root, kRules), rules);
    CheckRuleEnds(objs, rules);
    DOMElement* props = Child(root, kProperties);
    GetAttrInt(props, kTraceLevel);
    GetAttrInt(props, kValidationLevel);
    GetAttrBool(props, kImplicitTransaction);
    GetAttrBool(props, kFailOnInvalid);
    ChildText(props, kFileDeclaration);
    ChildText(props, kLocalDeclaration);
    ChildText(root, kMessages);
    return true;
}

template <class Read>
bool CZMMapDOMDocBase::ReadFromRoot(Read&& read) const {
    DOMElement* root = Root();
    if (!root)
        return false;
    try {
        read(root);
    } catch (const CFormatError& e) {
        SetError(e.m_strText);
        return false;
    }
    return true;
}

bool CZMMapDOM::GetMapProperties(CMapProperties& props) const {
    return ReadFromRoot([&](DOMElement* root) {
        CMapProperties p;
        p.m_strMapName = GetAttr(root, kName);
        if (DOMElement* el = Child(root, kProperties)) {
            p.m_strVersion = GetAttr(el, kVersion);
            p.m_nTraceLevel = GetAttrInt(el, kTraceLevel);
            p.m_bImplicitDBTransaction = GetAttrBool(el, kImplicitTransaction);
            p.m_nDataValidationLevel = GetAttrInt(el, kValidationLevel);
            p.m_bFailOnInvalidData = GetAttrBool(el, kFailOnInvalid);
            p.m_strFileDeclaration = ChildText(el, kFileDeclaration);
            p.m_strLocalDeclaration = ChildText(el, kLocalDeclaration);
        }
        props = p;
    });
}

bool CZMMapDOM::GetGUIBusObjs(CBusObjs& objs) const {
    return ReadFromRoot(
        [&](DOMElement* root) { ReadBusObjs(Child(root, kBusinessObjects), objs); });
}

bool CZMMapDOM::GetGUIOperations(COperations& rules) const {
    return ReadFromRoot([&](DOMElement* root) { ReadRules(Child(root, kRules), rules); });
}

bool CZMMapDOM::GetMessages(wxString& text) const {
    return ReadFromRoot([&](DOMElement* root) { text = ChildText(root, kMessages); });
}

bool CZMMapDOM::GetServerDiagram(CZMServerDiagram& diagram) const {
    DOMElement* root = Root();
    if (!root)
        return false;
    CZMServerDiagram d;
    for (DOMElement* el = FirstChild(Child(root, kServerDiagram)); el; el = Next(el)) {
        if (Is(el, kSource))
            d.m_sourceTypes.Add(GetAttr(el, kType));
        else if (Is(el, kDestination))
            d.m_destinationTypes.Add(GetAttr(el, kType));
        else if (Is(el, kSubmap))
            d.m_submaps.Add(GetAttr(el, kName));
    }
    diagram = d;
    return true;
}

namespace {

// Replaces the child element of that name (keeping its place) with a new empty one.
DOMElement* ReplaceChild(DOMElement* parent, const CName& name) {
    DOMElement* fresh = parent->getOwnerDocument()->createElement(name);
    if (DOMElement* old = Child(parent, name)) {
        parent->replaceChild(fresh, old);
        old->release();
    } else {
        parent->appendChild(fresh);
    }
    return fresh;
}

}  // namespace

bool CZMMapDOM::SetMapProperties(const CMapProperties& props) {
    DOMElement* root = Root();
    if (!root)
        return false;
    SetAttr(root, kName, props.m_strMapName);
    DOMElement* el = ReplaceChild(root, kProperties);
    SetAttr(el, kVersion, props.m_strVersion);
    SetAttrInt(el, kTraceLevel, props.m_nTraceLevel);
    SetAttrBool(el, kImplicitTransaction, props.m_bImplicitDBTransaction);
    SetAttrInt(el, kValidationLevel, props.m_nDataValidationLevel);
    SetAttrBool(el, kFailOnInvalid, props.m_bFailOnInvalidData);
    AddText(el, kFileDeclaration, props.m_strFileDeclaration);
    AddText(el, kLocalDeclaration, props.m_strLocalDeclaration);
    SetDocumentName(props.m_strMapName);
    return true;
}

bool CZMMapDOM::GenerateServerDiagram(const CMapProperties&, const CBusObjs& objs,
                                      const COperations& rules) {
    DOMElement* root = Root();
    if (!root)
        return false;
    DOMElement* el = ReplaceChild(root, kServerDiagram);
    std::set<wxString> sources, destinations, submaps;
    for (const auto& obj : objs) {
        bool isIn = dynamic_cast<const CBusObjIn*>(obj.get()) != nullptr;
        bool isOut = dynamic_cast<const CBusObjOut*>(obj.get()) != nullptr;
        if (!isIn && !isOut)
            continue;
        std::set<wxString>& seen = isIn ? sources : destinations;
        if (!seen.insert(obj->m_strBOType.Lower()).second)
            continue;
        SetAttr(AddElement(el, isIn ? kSource : kDestination), kType, obj->m_strBOType);
    }
    for (const auto& rule : rules) {
        auto* submap = dynamic_cast<const COperationSubMap*>(rule.get());
        if (!submap || submap->m_strSubMapName.empty() ||
            !submaps.insert(submap->m_strSubMapName).second)
            continue;
        SetAttr(AddElement(el, kSubmap), kName, submap->m_strSubMapName);
    }
    return true;
}

bool CZMMapDOM::SetGUIBusObjs(CBusObjs& objs) {
    DOMElement* root = Root();
    if (!root)
        return false;
    CNumberer numbers = NumbersBesides(root, kRules);
    for (const auto& obj : objs)
        if (auto* out = dynamic_cast<CBusObjOut*>(obj.get()))
            for (const CVerbCode& code : out->m_verbCodes)
                numbers.Note(code.m_nCodeNumber);

    DOMElement* list = ReplaceChild(root, kBusinessObjects);
    for (const auto& obj : objs) {
        const CName* kind = &kBusinessObject;
        if (dynamic_cast<CBusObjIn*>(obj.get()))
            kind = &kSource;
        else if (dynamic_cast<CBusObjOut*>(obj.get()))
            kind = &kDestination;
        else if (dynamic_cast<CBusObjTmp*>(obj.get()))
            kind = &kTemporary;
        DOMElement* el = AddElement(list, *kind);
        SetAttrInt(el, kIndex, obj->m_nIndex);
        SetAttr(el, kType, obj->m_strBOType);
        SetAttr(el, kInstance, obj->m_strVarName);
        SetAttr(el, kVersion, obj->m_strVersion);
        SetAttrInt(el, kLeft, obj->m_rect.left);
        SetAttrInt(el, kTop, obj->m_rect.top);
        SetAttrInt(el, kRight, obj->m_rect.right);
        SetAttrInt(el, kBottom, obj->m_rect.bottom);
        if (auto* out = dynamic_cast<CBusObjOut*>(obj.get())) {
            for (CVerbCode& code : out->m_verbCodes) {
                numbers.Assign(code.m_nCodeNumber);
                DOMElement* v = AddElement(el, kVerbCode);
                SetAttrInt(v, kNumber, code.m_nCodeNumber);
                SetAttr(v, kKeyPath, code.m_strKeyPath);
                SetAttr(v, kSetting, code.m_strSetting);
                AddText(v, kCode, code.m_strCode);
            }
        } else if (auto* tmp = dynamic_cast<CBusObjTmp*>(obj.get())) {
            for (const CTmpAttr& attr : tmp->m_attrs) {
                DOMElement* a = AddElement(el, kAttribute);
                SetAttrInt(a, kId, attr.m_nId);
                SetAttr(a, kType, attr.m_strType);
                SetAttr(a, kName, attr.m_strName);
            }
        }
    }
    SetAttrInt(root, kNextCodeNumber, numbers.NextNumber());
    return true;
}

bool CZMMapDOM::SetGUIOperations(COperations& rules) {
    DOMElement* root = Root();
    if (!root)
        return false;
    CNumberer numbers = NumbersBesides(root, kBusinessObjects);
    for (const auto& rule : rules)
        numbers.Note(rule->m_nCodeNumber);

    DOMElement* list = ReplaceChild(root, kRules);
    for (const auto& rule : rules) {
        numbers.Assign(rule->m_nCodeNumber);
        DOMElement* el = AddElement(list, kRule);
        el->setAttribute(kKind, X(ToX(RuleKindName(rule.get()))));
        SetAttrInt(el, kNumber, rule->m_nCodeNumber);
        SetAttrInt(el, kExecOrder, rule->m_nExecOrder);
        SetAttrInt(el, kDisplayOrder, rule->m_nDisplayOrder);
        SetAttr(el, kType, rule->m_strType);
        SetAttrBool(el, kGenerated, rule->m_bGenerated);
        if (auto* split = dynamic_cast<const COperationSplit*>(rule.get()))
            SetAttrInt(el, kSubStrIndex, split->m_nSubStrIndex);
        if (auto* submap = dynamic_cast<const COperationSubMap*>(rule.get())) {
            SetAttr(el, kSubmapType, submap->m_strSubMapType);
            SetAttr(el, kSubmapName, submap->m_strSubMapName);
        }
        if (auto* setValue = dynamic_cast<const COperationSetValue*>(rule.get()))
            SetAttrBool(el, kValueIsText, setValue->m_bIsString);
        for (const auto& source : rule->m_sources)
            WritePath(AddElement(el, kSource), source);
        if (!rule->m_dest.m_strPath.empty() || !rule->m_dest.m_strAttrType.empty())
            WritePath(AddElement(el, kDestination), rule->m_dest);
        AddText(el, kComment, rule->m_strComment);
        AddText(el, kCode, rule->m_strCode);
        if (auto* join = dynamic_cast<const COperationJoin*>(rule.get())) {
            // Every delimiter is written, empty ones too: their positions matter.
            for (const wxString& d : join->m_delimiters) {
                DOMElement* de = AddElement(el, kDelimiter);
                if (!d.empty()) {
                    if (IsXmlClean(d)) {
                        de->appendChild(root->getOwnerDocument()->createTextNode(X(ToX(d))));
                    } else {
                        de->setAttribute(kEncoding, X(ToX(kBase64)));
                        de->appendChild(root->getOwnerDocument()->createTextNode(
                            X(ToX(wxString(Base64Encode(d.utf8_string()))))));
                    }
                }
            }
        }
        if (auto* split = dynamic_cast<const COperationSplit*>(rule.get()))
            AddText(el, kDelimiter, split->m_strDelimiter);
        if (auto* submap = dynamic_cast<const COperationSubMap*>(rule.get()))
            AddText(el, kCondition, submap->m_strCondition);
        if (auto* setValue = dynamic_cast<const COperationSetValue*>(rule.get()))
            AddText(el, kValue, setValue->m_strValue);
    }
    SetAttrInt(root, kNextCodeNumber, numbers.NextNumber());
    return true;
}

bool CZMMapDOM::SetMessages(const wxString& text) {
    DOMElement* root = Root();
    if (!root)
        return false;
    DOMElement* el = ReplaceChild(root, kMessages);
    if (!text.empty()) {
        // The element stays (empty) so that the document keeps its order of parts.
        if (IsXmlClean(text)) {
            el->appendChild(root->getOwnerDocument()->createTextNode(X(ToX(text))));
        } else {
            el->setAttribute(kEncoding, X(ToX(kBase64)));
            el->appendChild(root->getOwnerDocument()->createTextNode(
                X(ToX(wxString(Base64Encode(text.utf8_string()))))));
        }
    }
    return true;
}

bool CZMMapDOM::ReserveCodeNumbers(const CBusObjs& objs, const COperations& rules) {
    if (!Root())
        return false;
    int next = GetNextCodeNumber();
    for (const auto& rule : rules)
        next = std::max(next, rule->m_nCodeNumber + 1);
    for (const auto& obj : objs)
        if (auto* out = dynamic_cast<const CBusObjOut*>(obj.get()))
            for (const CVerbCode& code : out->m_verbCodes)
                next = std::max(next, code.m_nCodeNumber + 1);
    SetNextCodeNumber(next);
    return true;
}

int CZMMapDOM::GetNextCodeNumber() const {
    DOMElement* root = Root();
    if (!root)
        return 1;
    try {
        return std::max(1, GetAttrInt(root, kNextCodeNumber, 1));
    } catch (const CFormatError&) {
        return 1;
    }
}

void CZMMapDOM::SetNextCodeNumber(int next) {
    if (DOMElement* root = Root())
        SetAttrInt(root, kNextCodeNumber, std::max(1, next));
}

bool CZMMapDOM::ReadServerDiagram(const wxString& text, CZMServerDiagram& diagram) {
    CZMMapDOM dom;
    if (!dom.SetDOMDocumentFromString(text, false))
        return false;
    return dom.GetServerDiagram(diagram);
}

bool IsValidMapName(const wxString& name) {
    if (name.empty() || name.length() > 128)
        return false;
    wxUniChar first = name[0];
    if (first == '.' || first == '-' || first == ' ')
        return false;
    for (wxUniChar ch : name) {
        char32_t c = ch.GetValue();
        bool ok = (c < 0x80 && (std::isalnum(static_cast<int>(c)) || c == '_' || c == '-' ||
                                c == '.' || c == ' ')) ||
                  (c >= 0xA0 && c != 0x2028 && c != 0x2029 && c != 0xFEFF && c < 0xFFFE);
        if (!ok)
            return false;
    }
    return true;
}
