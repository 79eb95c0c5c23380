#pragma once
// CZMMapDOM: the XML form of a map (docs/map-format.md) held as a xerces-c DOM document; it moves
// the map model (properties, business objects, rules, messages) in and out of the document and
// writes the server's diagram of the map. The plumbing under it: ZMDOMDocBase (domdocbase.h)
// parses, prints and saves the document, CZMMapDOMDocBase (mapdomdocbase.h) makes it a map.
//
// One thread at a time may use an object. Parsing never loads a DTD or an external entity,
// refuses a document type declaration, and keeps the current document when the new text does
// not parse or is not a whole map: the reason is kept for GetLastError. Texts are UTF-8 on disk
// and in the buffers.

#include <wx/arrstr.h>
#include <wx/string.h>

#include "busobjs.h"
#include "mapdomdocbase.h"
#include "mapproperties.h"
#include "operations.h"

namespace xercesc_3_2 {
class DOMDocument;
}  // namespace xercesc_3_2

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
// blanks and printable characters beyond ASCII, not starting with '.', '-' or a blank. Such a
// name is safe as a file name and as a command-line value.
bool IsValidMapName(const wxString& name);
