/*
 * Moves wxString values in and out of xerces-c elements and attributes. ToX and FromX convert
 * between wxString and the UTF-16 of xerces. A text with characters that XML 1.0 cannot carry is
 * written as base64 and marked, and GetAttr and ElementText look for the mark and decode it.
 * Malformed values end in Fail, which throws CFormatError, so callers of the readers must be ready
 * to catch it. InitXerces has to run before any other use of xerces.
 */
#include "xmldom.h"

#include <climits>
#include <mutex>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "mappacking.h"

using namespace xercesc_3_2;

namespace xmldom {

namespace {

// A character XML 1.0 can carry.
bool IsXmlChar(char32_t c) {
    // Leaves out the control characters below 0x20 except tab, line feed and carriage return, the
    // surrogates, and U+FFFE and U+FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

wxString DecodeBase64Text(const wxString& b64, const char* where) {
    std::string bytes;
    if (!Base64Decode(b64.utf8_string(), bytes))
        Fail(wxString::Format("The %s holds broken base64 text.", where));
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

}  // namespace

void InitXerces() {
    static std::once_flag once;
    // Threads arriving during the first call wait until it is done. If Initialize throws, the next
    // caller tries again.
    std::call_once(once, [] { XMLPlatformUtils::Initialize(); });
}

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
            // Joins a surrogate pair into one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The second unit is then skipped.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner is no character, so the replacement character takes
            // its place.
            c = 0xFFFD;
        }
        w.push_back(static_cast<wchar_t>(c));
    }
    out = w;
    return out;
}

std::u16string ToX(const wxString& s) {
    std::u16string out;
    out.reserve(s.length());
    for (wxUniChar ch : s) {
        char32_t c = ch.GetValue();
        if (c >= 0x10000) {
            // The reverse of the pairing in FromX: 0x1F600 less 0x10000 is 0xF600, whose upper
            // bits 0x3D and lower ten bits 0x200 give D83D DE00.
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
    // The pointer is valid only while `s` lives and is unchanged. In X(ToX(value)) the temporary
    // lasts until the end of the full expression, so the result must not be kept in a variable.
    return reinterpret_cast<const XMLCh*>(s.c_str());
}

bool IsXmlClean(const wxString& s) {
    for (wxUniChar ch : s)
        if (!IsXmlChar(ch.GetValue()))
            return false;
    return true;
}

// ---------------------------------------------------------------- writing elements

void SetAttr(DOMElement* el, const CName& name, const wxString& value) {
    if (IsXmlClean(value)) {
        el->setAttribute(name, X(ToX(value)));
    } else {
        // A value XML cannot carry goes base64-encoded under the name + "B64".
        std::string b64 = Base64Encode(value.utf8_string());
        // For example, `value` becomes `valueB64`, the second name that GetAttr tries.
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

// An empty text adds no element at all; ChildText gives an empty string for a missing child, so it
// still reads back the same.
void AddText(DOMElement* parent, const CName& name, const wxString& text) {
    if (text.empty())
        return;
    DOMElement* el = AddElement(parent, name);
    DOMDocument* doc = parent->getOwnerDocument();
    if (IsXmlClean(text)) {
        el->appendChild(doc->createTextNode(X(ToX(text))));
    } else {
        // This attribute is what tells ElementText to decode the content.
        el->setAttribute(kEncoding, X(ToX(kBase64)));
        el->appendChild(doc->createTextNode(X(ToX(wxString(Base64Encode(text.utf8_string()))))));
    }
}

// Returns an empty element for the caller to fill. It takes the place of the first child of that
// name, keeping its position among the siblings, or goes to the end when there is none.
DOMElement* ReplaceChild(DOMElement* parent, const CName& name) {
    DOMElement* fresh = parent->getOwnerDocument()->createElement(name);
    if (DOMElement* old = Child(parent, name)) {
        parent->replaceChild(fresh, old);
        // replaceChild only detaches the old element; release gives its memory back to the
        // document and is allowed only once the element has no parent.
        old->release();
    } else {
        parent->appendChild(fresh);
    }
    return fresh;
}

// ---------------------------------------------------------------- reading elements

[[noreturn]] void Fail(const wxString& text) {
    // Since this never returns, GetAttrBool can end in a call to it without a return value.
    throw CFormatError{text};
}

// The plain attribute wins over the base64 one. With neither the result is empty, so a missing
// attribute and an empty one look alike.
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

// `def` stands in only for a missing attribute; one that is present but malformed throws.
int GetAttrInt(const DOMElement* el, const CName& name, int def) {
    const DOMAttr* a = el->getAttributeNode(name);
    if (!a)
        return def;
    wxString text = FromX(a->getValue());
    long value = 0;
    // The range is tested before the cast because long may be wider than int: "2147483648", one
    // above INT_MAX, is refused instead of wrapping round.
    if (!text.ToLong(&value) || value < INT_MIN || value > INT_MAX)
        Fail(wxString::Format("The attribute '%s' of <%s> is not a number: '%s'.", name.Ascii(),
                              ElementName(el), text));
    return static_cast<int>(value);
}

// A missing attribute counts as false. Only the exact words pass, so "1" or "True" throws.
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
    // Steps over text and comments between the elements. Accepting null lets Child and ChildText
    // work on a parent that was not found.
    return parent ? parent->getFirstElementChild() : nullptr;
}

DOMElement* Next(const DOMElement* el) {
    return el->getNextElementSibling();
}

// Looks at direct children only, and the first match wins.
DOMElement* Child(const DOMElement* parent, const CName& name) {
    for (DOMElement* el = FirstChild(parent); el; el = Next(el))
        if (Is(el, name))
            return el;
    return nullptr;
}

wxString ElementText(const DOMElement* el) {
    if (!el)
        return wxString();
    // getTextContent joins the text of all nested elements as well, not just the element's own.
    wxString text = FromX(el->getTextContent());
    if (GetAttr(el, kEncoding) == kBase64)
        return DecodeBase64Text(text, ElementName(el).utf8_str());
    return text;
}

wxString ChildText(const DOMElement* parent, const CName& name) {
    return ElementText(Child(parent, name));
}

}  // namespace xmldom
