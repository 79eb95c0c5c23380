/*
 * Turns map text into a xerces DOM tree and back. Text from a buffer, string or file goes through
 * one bounded parse, then through AcceptDocument and ReadDocumentName, and only then replaces the
 * held document, so a refused text leaves the old one in place. Printing walks the tree into UTF-8
 * bytes, and a file save prints completely before it hands them to the file replacement. A parsed
 * document shares ownership of the memory manager its nodes came from, which lets it outlive the
 * parser and the call that built it.
 */
#include "domdocbase.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <wx/filename.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include "mapbounds.h"
#include "replacefile.h"
#include "userfile.h"
#include "xmldom.h"

using namespace xercesc_3_2;
using namespace xmldom;

namespace {

// ---------------------------------------------------------------- printing

class CPrinter {
public:
    // Output is appended to the caller's string, which is held by reference and must outlive the
    // printer.
    CPrinter(std::string& out, bool pretty) : m_out(out), m_pretty(pretty) {}

    void Document(const DOMDocument* doc) {
        m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        // Only the root element is written; other nodes at document level are not printed.
        if (const DOMElement* root = doc->getDocumentElement())
            Element(root);
        m_out += '\n';
    }

private:
    // Writes the element and everything in it, with a stack of the open elements instead of
    // recursion.
    void Element(const DOMElement* top) {
        struct SOpen {
            const DOMElement* el;
            const DOMNode* next;  // the next child to write
            int depth;
            bool elementsOnly;
        };
        std::vector<SOpen> open;
        // The start tag; an element with children stays open until they are written.
        auto start = [&](const DOMElement* el, int depth) {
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
            // A childless element is closed at once and never pushed on the stack.
            if (!child) {
                m_out += "/>";
                return;
            }
            m_out += '>';
            // One text node among the children turns indentation off for this element, because
            // added white space would become part of its text. Pretty printing puts b on its own
            // line when a holds only b, but leaves it in place when a holds "x" followed by b.
            bool elementsOnly = true;
            for (const DOMNode* c = child; c; c = c->getNextSibling())
                if (c->getNodeType() != DOMNode::ELEMENT_NODE)
                    elementsOnly = false;
            open.push_back({el, child, depth, elementsOnly});
        };
        start(top, 0);
        while (!open.empty()) {
            SOpen& current = open.back();
            const DOMNode* c = current.next;
            // No child is left, so the end tag is due. It gets its own line only if the children
            // got theirs, at the depth of the start tag.
            if (!c) {
                if (m_pretty && current.elementsOnly)
                    Indent(current.depth);
                m_out += "</";
                Ascii(current.el->getTagName());
                m_out += '>';
                open.pop_back();
                continue;
            }
            // Advanced before start() runs, since its push_back may move the vector's storage and
            // leave `current` dangling. Nothing after that call may use `current` in this pass.
            current.next = c->getNextSibling();
            if (c->getNodeType() == DOMNode::ELEMENT_NODE) {
                const int depth = current.depth + 1;
                if (m_pretty && current.elementsOnly)
                    Indent(depth);
                start(static_cast<const DOMElement*>(c), depth);
            } else if (c->getNodeType() == DOMNode::TEXT_NODE ||
                       c->getNodeType() == DOMNode::CDATA_SECTION_NODE) {
                // A CDATA section comes out as ordinary escaped text, which parses back to the
                // same characters. Other node types, such as comments, are not written.
                Escaped(c->getNodeValue(), false);
            }
        }
    }

    void Indent(int depth) {
        // The line break goes before a tag, not after it: depth 2 gives a newline and four blanks.
        m_out += '\n';
        m_out.append(static_cast<size_t>(depth) * 2, ' ');
    }

    // For names made of ASCII characters only, as each 16-bit unit is narrowed to one byte without
    // encoding.
    void Ascii(const XMLCh* s) {
        for (; *s; ++s)
            m_out += static_cast<char>(*s);
    }

    // Spreads the code point over one to four bytes, six bits in each continuation byte. U+20AC
    // takes the three-byte branch: E0 | 2 gives E2, 80 | 2 gives 82 and 80 | 2C gives AC.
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
            // Here continue moves the for loop to the next character, while break leaves only the
            // switch and lets the character be encoded below.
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
            // Joins a UTF-16 surrogate pair into one code point: D83D DE00 gives 10000 + (3D <<
            // 10) + 200 = 1F600 in hex. Looking at s[1] stays inside the text, since after the
            // last unit it is the closing NUL, which fails the test.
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
    // The handlers record and do not throw; Parse looks at the text once its loop has ended.
    void error(const SAXParseException& e) override { Keep(e); }
    void fatalError(const SAXParseException& e) override { Keep(e); }
    void resetErrors() override { m_strText.clear(); }
    void Keep(const SAXParseException& e) {
        // The first error is kept, with its position; later ones do not overwrite it.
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
        // The entity is replaced by an empty source. The parser takes over the returned object but
        // not the bytes, which are static and so outlive it.
        static const XMLByte empty[1] = {0};
        return new MemBufInputSource(empty, 0, "refused-entity");
    }
};

// Counts the bytes that xerces holds for one parse and for the document built by it. The
// document keeps this manager for its whole life (CDOMDocumentDeleter), so the count stays
// right until it is released.
class CCountedMemory : public MemoryManager {
public:
    // Exceptions take their memory from the global manager, so they do not depend on this object's
    // life.
    MemoryManager* getExceptionMemoryManager() override { return XMLPlatformUtils::fgMemoryManager; }
    void* allocate(XMLSize_t size) override {
        // Each block carries its size in a header that keeps the block's alignment.
        auto* block = static_cast<std::max_align_t*>(
            XMLPlatformUtils::fgMemoryManager->allocate(size + sizeof(std::max_align_t)));
        *reinterpret_cast<XMLSize_t*>(block) = size;
        // Added only after the allocation succeeded, so one that throws leaves the count right.
        // The header itself is not counted.
        m_bytes += size;
        return block + 1;
    }
    void deallocate(void* p) override {
        if (!p)
            return;
        // Steps back over the header to find the size, so only pointers handed out by allocate may
        // come here.
        auto* block = static_cast<std::max_align_t*>(p) - 1;
        m_bytes -= *reinterpret_cast<XMLSize_t*>(block);
        XMLPlatformUtils::fgMemoryManager->deallocate(block);
    }
    std::size_t Bytes() const { return m_bytes; }

private:
    std::atomic<std::size_t> m_bytes{0};
};

// A DOM parser that counts the elements it has read and how deep they nest, so that the parse
// loop can stop a text past the bounds.
class CBoundedParser : public XercesDOMParser {
public:
    explicit CBoundedParser(MemoryManager* memory) : XercesDOMParser(nullptr, memory) {}

    void startElement(const XMLElementDecl& decl, const unsigned int urlId,
                      const XMLCh* const prefix, const RefVectorOf<XMLAttr>& attrs,
                      const XMLSize_t attrCount, const bool isEmpty, const bool isRoot) override {
        // Counted before the base builds the node. For an element a holding only an empty b, the
        // depth goes 1, 2 and back to 1; two elements are counted and the deepest stays 2.
        ++m_elements;
        const int inside = ++m_depth;
        m_deepest = std::max(m_deepest, inside);
        XercesDOMParser::startElement(decl, urlId, prefix, attrs, attrCount, isEmpty, isRoot);
        // An empty element is closed here, unless the base closed it through endElement.
        if (isEmpty && m_depth == inside)
            --m_depth;
    }
    void endElement(const XMLElementDecl& decl, const unsigned int urlId, const bool isRoot,
                    const XMLCh* const prefix) override {
        --m_depth;
        XercesDOMParser::endElement(decl, urlId, isRoot, prefix);
    }

    std::size_t Elements() const { return m_elements; }
    int Deepest() const { return m_deepest; }

private:
    std::size_t m_elements = 0;
    int m_depth = 0, m_deepest = 0;
};

// The bound that the parse so far has passed, as the end of a sentence about `source`; "" while
// it stays within them.
wxString PassedBound(const CBoundedParser& parser, const CCountedMemory& memory) {
    using namespace mapbounds;
    // A value equal to its bound still passes. A text past several bounds is reported for the
    // first one tested: depth, then elements, then memory.
    if (parser.Deepest() > kMaxDepth)
        return wxString::Format("nests elements more than %d deep; no map does", kMaxDepth);
    if (parser.Elements() > kMaxElements)
        return wxString::Format("holds more than %zu elements; no map is that large", kMaxElements);
    if (memory.Bytes() > kMaxDocumentBytes)
        return wxString::Format("needs more than %zu MB of memory as a document; no map is that "
                                "large", Megabytes(kMaxDocumentBytes));
    return wxString();
}

// Reads the whole file, or one byte more than a map's text may hold (the parse refuses that);
// only a regular file is read (see CUserFile).
bool ReadFileBytes(const wxString& path, std::string& bytes, wxString& why) {
    CUserFile file(path);
    bytes.clear();
    char buf[65536];
    long n = 0;
    // The size is tested before each read, so the bytes may pass the bound by up to one buffer;
    // Parse then refuses them by their length. After the loop only a negative n means a failed
    // read: zero is the end of the file, and a positive n means that the bound stopped the loop.
    while (bytes.size() <= mapbounds::kMaxTextBytes && (n = file.Read(buf, sizeof buf)) > 0)
        bytes.append(buf, static_cast<size_t>(n));
    if (n >= 0)
        return true;
    why = wxString::Format("The file '%s' cannot be read: %s.", path, file.Reason());
    return false;
}

}  // namespace

void CDOMDocumentDeleter::operator()(DOMDocument* doc) const {
    // Releasing the document gives its nodes back to their manager, which the deleter's own share
    // keeps alive until this call is over.
    if (doc)
        doc->release();
}

ZMDOMDocBase::ZMDOMDocBase() {
    InitXerces();
}

ZMDOMDocBase::~ZMDOMDocBase() = default;

bool ZMDOMDocBase::PreDocumentOpen(const wxString& path, const wxString&) {
    // Only tries to open the file. The methods that read it open the path again and report their
    // own failure, so a file that vanishes in between is still noticed.
    const CUserFile file(path);
    if (file.Status() == CUserFile::MISSING) {
        SetError(wxString::Format("The file '%s' does not exist.", path));
        return false;
    }
    if (!file.IsOpen()) {
        SetError(wxString::Format("The file '%s' cannot be read: %s.", path, file.Reason()));
        return false;
    }
    return true;
}

DOMDocumentPtr ZMDOMDocBase::Parse(const char* bytes, size_t length, const wxString& source) {
    if (length == 0) {
        SetError(wxString::Format("%s is empty.", source));
        return nullptr;
    }
    if (length > mapbounds::kMaxTextBytes) {
        SetError(wxString::Format("%s is larger than %zu MB; no map is that large.", source,
                                  mapbounds::Megabytes(mapbounds::kMaxTextBytes)));
        return nullptr;
    }
    // Declared before the parser: the parser and the document it builds give their memory back
    // to it.
    auto memory = std::make_shared<CCountedMemory>();
    CBoundedParser parser(memory.get());
    CParseErrors errors;
    CNoEntities noEntities;
    SecurityManager security;
    // A document type declaration is refused only after the parse, so the expansion of entities
    // declared in it has to be limited while the parse runs.
    security.setEntityExpansionLimit(100);
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    // Without namespace processing, tag and attribute names stay as written, and a prefix needs no
    // declaration.
    parser.setDoNamespaces(false);
    parser.setDoSchema(false);
    parser.setLoadExternalDTD(false);
    parser.setSkipDTDValidation(true);
    parser.setDisableDefaultEntityResolution(true);
    parser.setCreateEntityReferenceNodes(false);
    // Comments get no nodes, so they neither affect the printer's indentation nor survive a save
    // of the document.
    parser.setCreateCommentNodes(false);
    parser.setSecurityManager(&security);
    parser.setEntityResolver(&noEntities);
    parser.setErrorHandler(&errors);
    MemBufInputSource input(reinterpret_cast<const XMLByte*>(bytes), length, "map");
    // Token by token, so that the bounds are checked while the document grows.
    wxString bound;
    try {
        XMLPScanToken token;
        bool more = parser.parseFirst(input, token);
        while (more) {
            // Checked before each further step, so the parse stops soon after a bound is passed
            // instead of building the whole tree first.
            bound = PassedBound(parser, *memory);
            if (!bound.empty()) {
                // Ends the unfinished scan, as the loop is left before the parser reached the end
                // of the text.
                parser.parseReset(token);
                break;
            }
            // False means that there is nothing more to scan, not that the text was good; the
            // error checks below decide that.
            more = parser.parseNext(token);
        }
    } catch (const XMLException& e) {
        errors.m_strText = FromX(e.getMessage());
    } catch (const DOMException& e) {
        errors.m_strText = FromX(e.getMessage());
    } catch (...) {
        // Reached for what derives from neither class above, such as xerces's
        // OutOfMemoryException.
        errors.m_strText = "unreadable text";
    }
    // Tested before the errors, because a parse stopped by a bound may have recorded none, and its
    // half-built document must not be adopted.
    if (!bound.empty()) {
        SetError(wxString::Format("%s %s.", source, bound));
        return nullptr;
    }
    if (!errors.m_strText.empty() || parser.getErrorCount() > 0) {
        SetError(wxString::Format("%s is not well-formed XML (%s).", source,
                                  errors.m_strText.empty() ? wxString("unreadable text")
                                                           : errors.m_strText));
        return nullptr;
    }
    // Ownership passes from the parser to this pointer. The deleter takes a share of `memory`,
    // without which the manager would be gone on return while the nodes still need it.
    DOMDocumentPtr doc(parser.adoptDocument(), CDOMDocumentDeleter{memory});
    if (!doc || !doc->getDocumentElement()) {
        SetError(wxString::Format("%s holds no XML document.", source));
        return nullptr;
    }
    // The printer writes no such declaration either, so an accepted one would be lost at the next
    // save.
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

// Only parses: AcceptDocument is not asked and the held document stays as it is.
DOMDocumentPtr ZMDOMDocBase::GetDOMDocumentFromFile(const wxString& path, bool) {
    std::string bytes;
    wxString why;
    if (!ReadFileBytes(path, bytes, why)) {
        SetError(why);
        return nullptr;
    }
    return Parse(bytes.data(), bytes.size(), wxString::Format("The file '%s'", path));
}

// The base accepts every document. A refusal is either false with the reason in `why`, or a thrown
// CFormatError; SetDOMDocumentFromBuffer turns both into its error text.
bool ZMDOMDocBase::AcceptDocument(DOMDocument*, wxString&) {
    return true;
}

wxString ZMDOMDocBase::ReadDocumentName(DOMDocument*) {
    return wxString();
}

void ZMDOMDocBase::SetDocument(DOMDocumentPtr doc, const wxString& name) {
    // Lets go of the document held until now, so node pointers taken from it must not be used
    // after this.
    m_doc = std::move(doc);
    m_strName = name;
}

DOMDocumentPtr ZMDOMDocBase::MakeDocument(const char* rootName) {
    InitXerces();
    static const XMLCh ls[] = {'L', 'S', 0};
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(ls);
    CName root(rootName);
    // Created without a document type, as Parse demands of a map text. This document does not use
    // CCountedMemory, so its size is not counted.
    return DOMDocumentPtr(impl->createDocument(nullptr, root, nullptr));
}

bool ZMDOMDocBase::SetDOMDocumentFromBuffer(const char* bytes, size_t length, bool report) {
    DOMDocumentPtr doc = GetDOMDocumentFromBuffer(bytes, length, report);
    if (!doc)
        return false;
    wxString why;
    try {
        // Runs while the old document is still held, so a refusal only drops the new one.
        if (!AcceptDocument(doc.get(), why)) {
            SetError(why);
            return false;
        }
    } catch (const CFormatError& e) {
        SetError(e.m_strText);
        return false;
    }
    // Read before the move, which leaves `doc` empty.
    wxString name = ReadDocumentName(doc.get());
    SetDocument(std::move(doc), name);
    return true;
}

bool ZMDOMDocBase::SetDOMDocumentFromString(const wxString& text, bool report) {
    // Kept in a local, since only a pointer to its bytes is passed on.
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
        // The reason left by the buffer call is built into the new message before SetError
        // replaces it, so the user sees both the path and the cause.
        SetError(wxString::Format("The file '%s' cannot be opened as a map: %s", path,
                                  m_strError));
        return false;
    }
    return true;
}

bool ZMDOMDocBase::PrintDocumentToString(std::string& text, bool pretty) const {
    // Cleared first, so a failure leaves an empty text and not an earlier one.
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
    // Unlike the byte version, this one leaves the caller's text untouched on failure.
    if (!PrintDocumentToString(bytes, pretty))
        return false;
    text = wxString::FromUTF8(bytes.data(), bytes.size());
    return true;
}

bool ZMDOMDocBase::SaveToFile(const wxString& path, bool pretty) const {
    std::string bytes;
    // The whole text is printed in memory before the path is touched, so a failed print cannot
    // harm an existing file.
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
    wxString reason;
    if (ReplaceFileContents(path, bytes, reason))
        return true;
    // Wraps the bare reason into a full sentence with the path; `why` is left alone on success.
    why = wxString::Format("The map cannot be saved to '%s': %s.", path, reason);
    return false;
}
