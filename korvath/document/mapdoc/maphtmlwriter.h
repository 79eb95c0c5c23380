#pragma once
// CMapHtmlWriter: writes a map's HTML document, a page for a browser, and its code page beside
// it. The page lists the map's rules as a table of linked attributes, each rule linking to its
// entry (kind, attributes, comment and code) on the code page, and the attributes that no rule
// touches; the two-map page shows the flow of two maps chained through the attributes that the
// first map's rules write and the second map's rules read. Every text taken from a map (names,
// paths, comments, code) is escaped for HTML.
//
// The writer works on copies of the maps' models that the caller loaded; the attribute lists of
// server business objects come from a function the caller gives. One instance per document on the
// caller's stack; any one thread. Both pages are built in memory and each is written to a
// temporary file renamed over its target, so a failed write leaves no cut file; failures come
// back as false with the reason in GetLastError.

#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "busobjs.h"
#include "mapproperties.h"
#include "operations.h"

class CMapHtmlWriter {
public:
    // One map as the pages show it.
    struct MapModel {
        wxString m_strName;         // the name the map was chosen by, for the two-map title
        CMapProperties m_props;
        CBusObjs m_busObjs;
        COperations m_operations;
        bool m_bShowComment = false;
    };
    // The top-level attribute names of a server business-object type, in definition order;
    // false when the server has no such type or no definition of it.
    using AttrSource = std::function<bool(const wxString& type, wxArrayString& names)>;
    // Which destination attributes the page shows.
    enum { FILTER_ALL = 0, FILTER_LINKED = 1, FILTER_UNLINKED = 2 };

    // The line that ends both pages.
    static constexpr const char* OrganisationLine = "Map document written by Korvath";

    explicit CMapHtmlWriter(AttrSource attrs);

    // Writes the page of one map to `pagePath` and its code page to `companionPath`. False when
    // a path is empty, both paths are equal, or a file cannot be written.
    bool WriteMapDocument(MapModel map, const wxString& pagePath, const wxString& companionPath,
                          int filter);
    // Writes the page of two chained maps (the first map's destinations feeding the second map's
    // sources) and its code page; fails as WriteMapDocument.
    bool WriteTwoMapDocument(MapModel first, MapModel second, const wxString& pagePath,
                             const wxString& companionPath, int filter);
    // Why the last write failed.
    const wxString& GetLastError() const { return m_strError; }

    // The text with & < > " replaced by their HTML entities.
    static wxString EscapeHtml(const wxString& text);
    // The code page's path for a page path: "JavaCode" inserted before the extension of the file
    // name ("doc.htm" gives "docJavaCode.htm"), or "JavaCode.htm" appended to a file name without
    // one. Only the file name counts: a dot in a folder's name or a leading dot is no extension.
    static wxString CompanionPathOf(const wxString& pagePath);

private:
    bool Begin(const wxString& pagePath, const wxString& companionPath);
    bool Commit();
    void WriteHeader(const wxString& title);
    void WriteLinkedAttributes();
    void WriteTwoMapLinkedAttributes();
    void WriteUnlinkedAttributes(const MapModel& map);
    void WriteFooter();
    // The rule table's heading, its start and its first two header cells.
    void WriteTableStart(int cellPadding);
    void WriteTableEnd();
    // The table cell linking to entry `number`; with a row span above 0 it spans that many rows.
    wxString LinkCell(int number, const COperationBase& rule, int rowSpan) const;
    // The code page's anchor line of entry `number`.
    void WriteAnchor(int number);
    // The part of an entry from its Transformation line on.
    void WriteEntryTail(const COperationBase& rule);

    AttrSource m_attrs;
    MapModel m_first, m_second;
    wxString m_page, m_code;         // the texts built, with plain line feeds
    wxString m_strPagePath, m_strCompanionPath;
    wxString m_strCompanionHref;     // the code page's file name as the page's links carry it
    wxString m_strError;
};
