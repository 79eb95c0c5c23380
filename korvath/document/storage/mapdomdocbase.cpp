/*
 * Builds an empty map document and decides whether a parsed one is a map. CreateNewDocument writes
 * the root's format and name attributes, the same ones that AcceptDocument checks and
 * ReadDocumentName reads back. The model version goes through Root(), which gives null while there
 * is no document.
 */
#include "mapdomdocbase.h"

#include <xercesc/dom/DOM.hpp>

#include "mapformat.h"
#include "xmldom.h"

using namespace xercesc_3_2;
using namespace mapformat;
using namespace xmldom;

void CZMMapDOMDocBase::CreateNewDocument(const wxString& mapName) {
    DOMDocumentPtr doc = MakeDocument(kMap.Ascii());
    DOMElement* root = doc->getDocumentElement();
    SetAttrInt(root, kFormat, FormatVersion);
    SetAttr(root, kName, mapName);
    // Handed over last, so the base class receives a document that already carries its format and
    // name.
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

// The checks go from root element to format to name, and the first that fails sets `why`. The
// model version is not checked, so a map without one is accepted.
bool CZMMapDOMDocBase::AcceptDocument(DOMDocument* doc, wxString& why) {
    DOMElement* root = doc->getDocumentElement();
    if (!Is(root, kMap)) {
        why = wxString::Format("The XML is not a map: its root element is <%s>, not <map>.",
                               ElementName(root));
        return false;
    }
    // A missing attribute reads as 0, which the next check refuses together with negative numbers.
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

