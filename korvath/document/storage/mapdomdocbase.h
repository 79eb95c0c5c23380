#pragma once
// CZMMapDOMDocBase: a ZMDOMDocBase that holds a map document (docs/map-format.md): what every
// map document carries, its root element with the format version, the map's name and the
// server's diagram model version. CZMMapDOM (mapdom.h) moves the map model in and out of it.
//
// One thread at a time may use an object. A parsed document that is not a map, or is written
// in a newer format, is refused with the reason in GetLastError and the current one stays.

#include <wx/string.h>

#include "domdocbase.h"

namespace xercesc_3_2 {
class DOMDocument;
class DOMElement;
}  // namespace xercesc_3_2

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
    // False when there is no map or `read` found a format error. Defined in mapdom.cpp, where
    // the readers of the map's parts use it.
    template <class Read>
    bool ReadFromRoot(Read&& read) const;
};
