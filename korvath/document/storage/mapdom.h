#pragma once
// The XML form of a map (docs/map-format.md) held as a xerces-c DOM document.
//
// ZMDOMDocBase holds one parsed document with its name and parses, prints and saves it;
// CZMMapDOMDocBase adds what every map document carries (root element, diagram model version);
// CZMMapDOM moves the map model in and out of the document.
//
// Parsing never loads a DTD or an external entity, refuses a document type declaration, and
// keeps the current document when the new text does not parse or is not a whole map: the reason
// is kept for GetLastError. Texts are UTF-8 on disk and in the buffers.

#include <memory>
#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "busobjs.h"
#include "mapproperties.h"
#include "operations.h"

namespace xercesc_3_2 {
class DOMDocument;
class DOMElement;
}  // namespace xercesc_3_2

// Releases a parsed document.
struct CDOMDocumentDeleter {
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

    // Checks that `path` names a readable file before it is opened; `expectedName`, when given,
    // must be the name of the map it holds (checked by SetDOMDocumentFromFile).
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
    // reason in `why`.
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

class CZMMapDOMDocBase : public ZMDOMDocBase {
public:
    // Version of the map file format this program writes and reads.
    static constexpr int FormatVersion = 1;

    // Replaces the document with an empty map document of that name.
    void CreateNewDocument(const wxString& mapName);
    // The server's diagram model version the document was stored for ("" when never stamped).
    void SetModelVersion(const wxString& version);
    wxString GetModelVersion() const;

protected:
    bool AcceptDocument(xercesc_3_2::DOMDocument* doc, wxString& why) override;
    wxString ReadDocumentName(xercesc_3_2::DOMDocument* doc) override;
    xercesc_3_2::DOMElement* Root() const;
    // Runs `read` on the map's root element; a format error becomes the document's error text.
    // False when there is no map or `read` found a format error.
    template <class Read>
    bool ReadFromRoot(Read&& read) const;
};

// What the server learns of a map: the business-object types of its sources and destinations
// and the maps its Submap rules call, each listed once in map order.
struct CZMServerDiagram {
    wxArrayString m_sourceTypes;
    wxArrayString m_destinationTypes;
    wxArrayString m_submaps;
};

class CZMMapDOM : public CZMMapDOMDocBase {
public:
    // Each Get replaces the target's content; false (target untouched) without a document.
    bool GetMapProperties(CMapProperties& props) const;
    bool GetGUIBusObjs(CBusObjs& objs) const;
    bool GetGUIOperations(COperations& rules) const;
    bool GetMessages(wxString& text) const;
    bool GetServerDiagram(CZMServerDiagram& diagram) const;

    // Each Set replaces that part of the document; false without a document. The map name of
    // the properties becomes the document's name.
    bool SetMapProperties(const CMapProperties& props);
    bool GenerateServerDiagram(const CMapProperties& props, const CBusObjs& objs,
                               const COperations& rules);
    // Also gives every verb-code entry without a code-position number (or with one already used
    // in the map) a fresh number, written back into `objs`. Numbers are shared with the rules and
    // never handed out twice within one map document.
    bool SetGUIBusObjs(CBusObjs& objs);
    // The same for the rules; numbers of the verb-code entries written before are respected.
    bool SetGUIOperations(COperations& rules);
    bool SetMessages(const wxString& text);
    // Raises the document's next fresh code-position number above every number the model holds,
    // so that a fresh number never meets one that the model brought along.
    bool ReserveCodeNumbers(const CBusObjs& objs, const COperations& rules);
    // The next fresh code-position number (1 for a new document).
    int GetNextCodeNumber() const;
    void SetNextCodeNumber(int next);

    // Reads the server diagram out of a map's text without keeping it (the server's view of a
    // stored map). False when the text is not a map.
    static bool ReadServerDiagram(const wxString& text, CZMServerDiagram& diagram);

protected:
    bool AcceptDocument(xercesc_3_2::DOMDocument* doc, wxString& why) override;
};

// True when `name` may name a map: 1 to 128 characters, ASCII letters and digits, '_', '-', '.',
// blanks and printable characters beyond ASCII, not starting with '.', '-' or a blank. Such a name is safe as a file name and as a
// command-line value.
bool IsValidMapName(const wxString& name);
