#pragma once
// ZMDOMDocBase: one parsed XML document (a xerces-c DOM document) with its name; it parses the
// document from a file, a buffer or a string, prints it as text and saves it to a file.
// CZMMapDOMDocBase (mapdomdocbase.h) makes it a map document.
//
// The object owns its document; one thread at a time may use an object. Parsing never loads a
// DTD or an external entity, bounds entity expansion, refuses a document type declaration, stops
// a text past the bounds of mapbounds.h (size, elements, nesting, memory), and keeps the current
// document when the new text does not parse or is not accepted by the subclass: the reason is
// kept for GetLastError. Texts are UTF-8 on disk and in the buffers.

#include <memory>
#include <string>

#include <wx/string.h>

namespace xercesc_3_2 {
class DOMDocument;
class MemoryManager;
}  // namespace xercesc_3_2

// Releases a document, then lets go of the memory manager it was parsed with (null for one made
// with the default manager).
struct CDOMDocumentDeleter {
    std::shared_ptr<xercesc_3_2::MemoryManager> m_memory;
    void operator()(xercesc_3_2::DOMDocument* doc) const;
};
using DOMDocumentPtr = std::unique_ptr<xercesc_3_2::DOMDocument, CDOMDocumentDeleter>;

class ZMDOMDocBase {
public:
    ZMDOMDocBase();
    virtual ~ZMDOMDocBase();
    ZMDOMDocBase(const ZMDOMDocBase&) = delete;
    ZMDOMDocBase& operator=(const ZMDOMDocBase&) = delete;

    // The document's name (a map's name); empty without a document.
    const wxString& GetDocumentName() const { return m_strName; }
    bool HasDocument() const { return m_doc != nullptr; }
    // The reason of the last failure.
    const wxString& GetLastError() const { return m_strError; }

    // Checks that `path` names a readable regular file before it is opened (a folder, a named
    // pipe or a device is refused with what it is); `expectedName`, when given, must be the name
    // of the map it holds (checked by SetDOMDocumentFromFile).
    bool PreDocumentOpen(const wxString& path, const wxString& expectedName);
    // Parses the file and, when it is a whole document of this kind, makes it the current one.
    bool SetDOMDocumentFromFile(const wxString& path, bool reportErrors);
    bool SetDOMDocumentFromBuffer(const char* bytes, size_t length, bool reportErrors);
    bool SetDOMDocumentFromString(const wxString& text, bool reportErrors);
    // Parses into a separate document that the caller owns (null on failure); the current one
    // stays.
    DOMDocumentPtr GetDOMDocumentFromFile(const wxString& path, bool reportErrors);
    DOMDocumentPtr GetDOMDocumentFromBuffer(const char* bytes, size_t length, bool reportErrors);

    // The document as text (UTF-8, with an XML declaration). False without a document.
    bool PrintDocumentToString(std::string& text, bool pretty) const;
    bool PrintDocumentToString(wxString& text, bool pretty) const;
    // Writes the document to a temporary file beside `path` and renames it over `path`, so that a
    // failed write leaves the old file as it was. False (with the reason) on any failure.
    bool SaveToFile(const wxString& path, bool pretty) const;
    // Writes `bytes` through a temporary file beside `path` renamed over it; false with the
    // reason in `why`, the old file untouched.
    static bool WriteFileAtomically(const wxString& path, const std::string& bytes, wxString& why);

protected:
    // Checks a freshly parsed document before it replaces the current one; false with the
    // reason in `why`. A CFormatError (xmldom.h) it throws refuses the document with its text.
    virtual bool AcceptDocument(xercesc_3_2::DOMDocument* doc, wxString& why);
    // Reads the name of an accepted document.
    virtual wxString ReadDocumentName(xercesc_3_2::DOMDocument* doc);
    void SetDocument(DOMDocumentPtr doc, const wxString& name);
    void SetDocumentName(const wxString& name) { m_strName = name; }
    xercesc_3_2::DOMDocument* Document() const { return m_doc.get(); }
    // A new empty document whose root element has the name.
    static DOMDocumentPtr MakeDocument(const char* rootName);
    void SetError(const wxString& text) const { m_strError = text; }

private:
    DOMDocumentPtr Parse(const char* bytes, size_t length, const wxString& source);

    DOMDocumentPtr m_doc;
    wxString m_strName;
    mutable wxString m_strError;
};
