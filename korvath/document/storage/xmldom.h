#pragma once
// The XML plumbing under the map's form: text conversion between wxString and the UTF-16 of
// xerces-c, element and attribute names converted once, and writing and reading the elements,
// attributes and texts of a xerces-c DOM document.
//
// Free functions over nodes that the caller's document owns; they keep no state beyond the
// once-only start of xerces-c (InitXerces), so any thread may use them on a document no other
// thread uses at the same time. A text or attribute value that XML cannot carry is written
// base64-encoded and read back as it was. A reader that meets a value of the wrong form throws
// CFormatError, whose message says where.

#include <string>

#include <wx/string.h>

#include <xercesc/util/XercesDefs.hpp>

namespace xercesc_3_2 {
class DOMElement;
}  // namespace xercesc_3_2

namespace xmldom {

// Starts xerces-c once for the process; every use of its DOM comes after it.
void InitXerces();

// UTF-16 (xerces) to wxString (UTF-32 on this platform); lone surrogates become U+FFFD.
wxString FromX(const XMLCh* s);
// wxString to UTF-16 for xerces.
std::u16string ToX(const wxString& s);
const XMLCh* X(const std::u16string& s);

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

// True when XML 1.0 can carry every character of the text.
bool IsXmlClean(const wxString& s);

// The attribute that marks an element whose text is base64-encoded, and its value.
inline const CName kEncoding("encoding");
inline const char* const kBase64 = "base64";

// ---------------------------------------------------------------- writing elements

// Sets the attribute; a value XML cannot carry goes base64-encoded under the name + "B64".
void SetAttr(xercesc_3_2::DOMElement* el, const CName& name, const wxString& value);
void SetAttrInt(xercesc_3_2::DOMElement* el, const CName& name, int value);
void SetAttrBool(xercesc_3_2::DOMElement* el, const CName& name, bool value);
// A new empty child element, after the others.
xercesc_3_2::DOMElement* AddElement(xercesc_3_2::DOMElement* parent, const CName& name);
// A child element holding the text; nothing for an empty text.
void AddText(xercesc_3_2::DOMElement* parent, const CName& name, const wxString& text);
// Replaces the child element of that name (keeping its place) with a new empty one.
xercesc_3_2::DOMElement* ReplaceChild(xercesc_3_2::DOMElement* parent, const CName& name);

// ---------------------------------------------------------------- reading elements

// A failure of reading a map document: the message says where.
struct CFormatError {
    wxString m_strText;
};

// Throws CFormatError with the text.
[[noreturn]] void Fail(const wxString& text);

// The attribute's value, decoded when it was written base64-encoded; "" when it is missing.
wxString GetAttr(const xercesc_3_2::DOMElement* el, const CName& name);
wxString ElementName(const xercesc_3_2::DOMElement* el);
// The attribute as a number; `def` when it is missing, CFormatError when it is not a number.
int GetAttrInt(const xercesc_3_2::DOMElement* el, const CName& name, int def = 0);
// The attribute as "true" or "false"; false when it is missing, CFormatError for other text.
bool GetAttrBool(const xercesc_3_2::DOMElement* el, const CName& name);
bool Is(const xercesc_3_2::DOMElement* el, const CName& name);
// The first child element; null for a null parent or one without child elements.
xercesc_3_2::DOMElement* FirstChild(const xercesc_3_2::DOMElement* parent);
xercesc_3_2::DOMElement* Next(const xercesc_3_2::DOMElement* el);
// The first child element of that name, or null.
xercesc_3_2::DOMElement* Child(const xercesc_3_2::DOMElement* parent, const CName& name);
// The element's text, decoded when it is base64-encoded; "" for a null element.
wxString ElementText(const xercesc_3_2::DOMElement* el);
wxString ChildText(const xercesc_3_2::DOMElement* parent, const CName& name);

}  // namespace xmldom
