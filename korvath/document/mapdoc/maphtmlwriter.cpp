/*
 * Builds two HTML pages in memory, the tables in m_page and the Java code in m_code, and writes
 * both at the end. Both public write methods take the same path: Begin checks the paths and clears
 * the buffers, the models are moved in and their rules sorted, the section writers append between
 * WriteHeader and WriteFooter, and Commit replaces the files. A running number ties the pages
 * together: LinkCell puts it in a link on the first page and WriteAnchor marks the rule's entry
 * with it on the second, so both must get the same number for a rule.
 */
#include "maphtmlwriter.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "mappaths.h"
#include "replacefile.h"

namespace {

const char* const kRule = "<HR size=1 width=\"60%\" color = \"red\">\n";

wxString Num(int n) {
    return wxString::Format("%d", n);
}

// The index must be below the number of sources; callers handle a rule without sources themselves.
wxString SourcePath(const COperationBase& rule, size_t i) {
    return CMapHtmlWriter::EscapeHtml(rule.m_sources[i].m_strPath);
}

// The text goes in as it is, so callers escape it first. A rowSpan of 0 means an ordinary cell
// without the attribute.
wxString Cell(const wxString& text, int rowSpan) {
    return (rowSpan > 0 ? "<TD ROWSPAN=" + Num(rowSpan) + ">" : wxString("<TD>")) + text +
           "</TD>\n";
}

// The larger of 1 and the rule's number of sources: the rows a first-map rule takes.
int RowsOf(const COperationBase& rule) {
    // A rule without sources still needs one row for its other cells.
    return std::max<int>(1, static_cast<int>(rule.m_sources.size()));
}

// Percent-encodes the characters that would change what a relative link names.
wxString HrefOf(const wxString& fileName) {
    wxString out;
    for (wxUniChar c : fileName) {
        // The percent sign is encoded as well, or a browser would decode a name that really
        // contains "%20". A colon could be taken for the end of a URL scheme. For example,
        // "a#1.htm" becomes "a%231.htm".
        if (c == '%' || c == '#' || c == '?' || c == ':')
            out += wxString::Format("%%%02X", static_cast<unsigned>(c.GetValue()));
        else
            out += c;
    }
    // Ampersands and quotes are legal in file names on some systems and would otherwise break the
    // HREF attribute.
    return CMapHtmlWriter::EscapeHtml(out);
}

// The page text as written: UTF-8 with every line ending a carriage return and a line feed.
std::string FileBytes(const wxString& text) {
    wxString crlf = text;
    // Existing pairs are reduced to line feeds first; otherwise the next step would turn "\r\n"
    // into "\r\r\n".
    crlf.Replace("\r\n", "\n");
    crlf.Replace("\n", "\r\n");
    return crlf.utf8_string();
}

}  // namespace

CMapHtmlWriter::CMapHtmlWriter(AttrSource attrs) : m_attrs(std::move(attrs)) {}

// Works on one character at a time, so the ampersands it adds are not escaped again. Calling it
// twice on the same text does change it: "<" becomes "&lt;" and then "&amp;lt;". Single quotes
// stay, so attribute values built from the result need double quotes.
wxString CMapHtmlWriter::EscapeHtml(const wxString& text) {
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text) {
        switch (c.GetValue()) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// Puts "JavaCode" before the extension and keeps the directory, so "/out/map.html" gives
// "/out/mapJavaCode.html".
wxString CMapHtmlWriter::CompanionPathOf(const wxString& pagePath) {
    const size_t slash = pagePath.find_last_of('/');
    const size_t nameStart = slash == wxString::npos ? 0 : slash + 1;
    const size_t dot = pagePath.find_last_of('.');
    // A dot in a directory name or at the start of the file name is no extension. For "/v1.2/map"
    // the last dot is at 3 and the name starts at 6, so the result is "/v1.2/mapJavaCode.htm".
    if (dot == wxString::npos || dot <= nameStart)
        return pagePath + "JavaCode.htm";
    return pagePath.substr(0, dot) + "JavaCode" + pagePath.substr(dot);
}

bool CMapHtmlWriter::Begin(const wxString& pagePath, const wxString& companionPath) {
    // Clearing the buffers and the last error lets one writer produce several documents in turn.
    m_page.clear();
    m_code.clear();
    m_strError.clear();
    if (pagePath.empty() || companionPath.empty()) {
        m_strError = "No file name was given for the map document.";
        return false;
    }
    // With one shared name, the second write in Commit would replace the first page. The paths are
    // compared as plain text.
    if (pagePath == companionPath) {
        m_strError = "The map document and its code page cannot share the file name '" +
                     pagePath + "'.";
        return false;
    }
    m_strPagePath = pagePath;
    m_strCompanionPath = companionPath;
    const size_t slash = companionPath.find_last_of('/');
    // The link holds the file name alone, so the two pages can be moved together; they have to lie
    // in the same directory, as CompanionPathOf arranges.
    m_strCompanionHref = HrefOf(slash == wxString::npos ? companionPath
                                                        : companionPath.substr(slash + 1));
    return true;
}

bool CMapHtmlWriter::Commit() {
    // The code page goes first, so that a written page never links to a missing one.
    wxString reason;
    for (const auto& [path, text] : {std::pair{m_strCompanionPath, &m_code},
                                     std::pair{m_strPagePath, &m_page}}) {
        // The first failure ends the loop. If the table page fails, the code page written just
        // before it stays on disk.
        if (!ReplaceFileContents(path, FileBytes(*text), reason)) {
            m_strError = "The map document cannot be written to '" + path + "': " + reason + ".";
            return false;
        }
    }
    return true;
}

bool CMapHtmlWriter::WriteMapDocument(MapModel map, const wxString& pagePath,
                                      const wxString& companionPath, int filter) {
    if (!Begin(pagePath, companionPath))
        return false;
    m_first = std::move(map);
    // Execution order decides both the order of the rows and the link numbers, so sorting comes
    // before any section is written.
    m_first.m_operations.SortByExecOrder();
    WriteHeader(EscapeHtml(m_first.m_props.m_strMapName));
    if (filter != FILTER_UNLINKED)
        WriteLinkedAttributes();
    // The dividing line is needed only when both sections appear; each of the other two filters
    // leaves one of them out.
    if (filter == FILTER_ALL)
        m_page += kRule;
    if (filter != FILTER_LINKED)
        WriteUnlinkedAttributes(m_first);
    WriteFooter();
    return Commit();
}

// Treats the first map's destinations as the second map's sources. The linked table shows the
// chains through both maps, while unlinked attributes are listed for each map separately.
bool CMapHtmlWriter::WriteTwoMapDocument(MapModel first, MapModel second,
                                         const wxString& pagePath, const wxString& companionPath,
                                         int filter) {
    if (!Begin(pagePath, companionPath))
        return false;
    m_first = std::move(first);
    m_second = std::move(second);
    m_first.m_operations.SortByExecOrder();
    m_second.m_operations.SortByExecOrder();
    WriteHeader(EscapeHtml(
        wxString::Format("'%s'  to  '%s'", m_first.m_strName, m_second.m_strName)));
    if (filter != FILTER_UNLINKED)
        WriteTwoMapLinkedAttributes();
    if (filter == FILTER_ALL)
        m_page += kRule;
    if (filter != FILTER_LINKED) {
        WriteUnlinkedAttributes(m_first);
        WriteUnlinkedAttributes(m_second);
    }
    WriteFooter();
    return Commit();
}

// Starts both pages, so it runs once after Begin. The title is inserted unchanged and must already
// be escaped.
void CMapHtmlWriter::WriteHeader(const wxString& title) {
    m_page += "<HTML>\n<HEAD>\n<TITLE>" + title + "</TITLE>\n</HEAD>\n<BODY>\n";
    m_page += "<BODY bgcolor=\"white\">\n";
    m_page += "<BASEFONT face=\"Times New Roman\" size=7 color=\"black\">\n";
    m_page += kRule;
    m_page += "<P align=center>\n";
    m_page += "<H3 align=center>" + title + "</H3>\n";
    m_page += kRule;
    m_code += "<HTML>\n<HEAD>\n<TITLE>" + title + " Java Code</TITLE>\n</HEAD>\n<BODY>\n";
    m_code += "<BODY BGCOLOR=\"white\">\n";
    m_code += "<BASEFONT FACE=\"Times New Roman\" SIZE=3 COLOR=\"black\">\n";
}

// Closes both pages and has to be the last append before Commit.
void CMapHtmlWriter::WriteFooter() {
    const wxString end = "<HR SIZE=1 WIDTH=\"60%\" COLOR = \"red\">\n<H5 ALIGN=center>" +
                         EscapeHtml(OrganisationLine) + "</H5>\n</BODY>\n</HTML>\n";
    m_page += "<P>\n" + end;
    m_code += end;
}

// The number must be the one given to WriteAnchor for the same rule; number 3 links to the code
// page's file name followed by "#3".
wxString CMapHtmlWriter::LinkCell(int number, const COperationBase& rule, int rowSpan) const {
    return (rowSpan > 0 ? "<TD ROWSPAN=" + Num(rowSpan) + "><A HREF=\"" : wxString("<TD><A HREF=\"")) +
           m_strCompanionHref + "#" + Num(number) + "\">" +
           EscapeHtml(GetOperationTypeName(&rule)) + "</A></TD>\n";
}

void CMapHtmlWriter::WriteAnchor(int number) {
    m_code += "<A NAME=\"" + Num(number) + "\"></A>\n";
}

// Completes a code page entry that the caller has opened with its anchor, paragraph and source
// lines. PRE keeps the code's line breaks and indentation.
void CMapHtmlWriter::WriteEntryTail(const COperationBase& rule) {
    m_code += "<B>Transformation: " + EscapeHtml(GetOperationTypeName(&rule)) + "</B><BR>\n";
    m_code += "<B>To Attribute:   " + EscapeHtml(rule.m_dest.m_strPath) + "</B><BR>\n";
    m_code += "<B>Comment:        " + EscapeHtml(rule.m_strComment) + "</B><BR>\n";
    m_code += "<PRE>\n" + EscapeHtml(rule.m_strCode) + "</PRE>\n";
}

// Leaves the heading row open: the caller adds its remaining column headings and then the closing
// TR, because the columns depend on the document and the comment flags.
void CMapHtmlWriter::WriteTableStart(int cellPadding) {
    m_page += "<H4 ALIGN=left><B>Linked Attributes:</B></H4>\n";
    m_page += "<CENTER><TABLE BORDER=1 CELLPADDING=" + Num(cellPadding) +
              " CELLSPACING=0 WIDTH=500>\n";
    m_page += "<TR BGCOLOR=\"#0099ff\">\n<TH WIDTH=100>Source Attribute</TH>\n"
              "<TH WIDTH=100>Transformation Rule</TH>\n";
}

void CMapHtmlWriter::WriteTableEnd() {
    m_page += "</TABLE></CENTER>\n<P>\n";
    m_page += "<H5>The table shows how an attribute of a source business object is mapped to an "
              "attribute of a destination business object. To display Java code for a particular "
              "attribute, click its transformation rule hyperlink.</H5>\n";
    m_page += "<P>\n";
}

void CMapHtmlWriter::WriteLinkedAttributes() {
    // An empty map gets a sentence instead of a table and adds no entries to the code page.
    if (m_first.m_operations.IsEmpty()) {
        m_page += "<P><H4>This map contains no transformation rule.</H4></P>\n";
        return;
    }
    const bool comments = m_first.m_bShowComment;
    WriteTableStart(1);
    m_page += "<TH WIDTH=100>Destination Attribute</TH>\n";
    if (comments)
        m_page += "<TH WIDTH=100>Comment</TH>\n";
    m_page += "</TR>\n";

    int number = 0;
    for (const auto& item : m_first.m_operations) {
        const COperationBase& rule = *item;
        const size_t n = rule.m_sources.size();
        // With three sources the rule, destination and comment cells span 3 rows: the first row
        // holds source 0 and these cells, and the next two hold one source cell each. With fewer
        // than two sources no span is needed.
        const int span = n >= 2 ? static_cast<int>(n) : 0;
        const wxString dest = EscapeHtml(rule.m_dest.m_strPath);
        WriteAnchor(number);
        m_page += "<TR>\n" + Cell(n == 0 ? wxString() : SourcePath(rule, 0), 0);
        m_page += LinkCell(number, rule, span) + Cell(dest, span);
        if (comments)
            m_page += Cell(" " + EscapeHtml(rule.m_strComment), span);
        m_page += "</TR>\n";
        for (size_t i = 1; i < n; ++i)
            m_page += "<TR>\n" + Cell(SourcePath(rule, i), 0) + "</TR>\n";

        // WriteEntryTail does not open a paragraph, so a rule without sources opens it here too.
        if (n == 0) {
            m_code += "<P>";
        } else if (n == 1) {
            m_code += "<P><B>From Attribute: " + SourcePath(rule, 0) + "</B><BR>\n";
        } else {
            m_code += "<P><B>From Attributes: </B><BR>\n<UL>\n";
            for (size_t i = 0; i < n; ++i)
                m_code += "<LI><B>" + SourcePath(rule, i) + "</B>\n";
            m_code += "</UL>\n";
        }
        WriteEntryTail(rule);
        // Advances once per rule, after both the link and the anchor have used the number.
        ++number;
    }
    WriteTableEnd();
}

void CMapHtmlWriter::WriteTwoMapLinkedAttributes() {
    for (const MapModel* map : {&m_first, &m_second}) {
        // A chain needs rules in both maps. The first empty one is reported and ends the section
        // before a table has been started.
        if (map->m_operations.IsEmpty()) {
            m_page += "<P><H4>Map &lt;" + EscapeHtml(map->m_props.m_strMapName) +
                      "&gt; contains no transformation rule.</H4></P>\n";
            return;
        }
    }
    // The first map's rules by destination path (exact text, index parts included).
    std::map<wxString, const COperationBase*> producers;
    // When several rules write the same destination, the last in execution order is kept. The
    // pointers stay valid because the first map's rules are not changed while the table is built.
    for (const auto& rule : m_first.m_operations)
        producers[rule->m_dest.m_strPath] = rule.get();

    const bool comments1 = m_first.m_bShowComment, comments2 = m_second.m_bShowComment;
    WriteTableStart(2);
    m_page += "<TH WIDTH=100>Common Attribute</TH>\n";
    if (comments1)
        m_page += "<TH WIDTH=100>Comment</TH>\n";
    m_page += "<TH WIDTH=100>Transformation Rule</TH>\n<TH WIDTH=100>Destination Attribute</TH>\n";
    if (comments2)
        m_page += "<TH WIDTH=100>Comment</TH>\n";
    m_page += "</TR>\n";

    // The link, destination and comment cells of a rule.
    auto ruleCells = [this](int number, const COperationBase& rule, int span, bool comments) {
        wxString cells = LinkCell(number, rule, span) + Cell(EscapeHtml(rule.m_dest.m_strPath), span);
        if (comments)
            cells += Cell(" " + EscapeHtml(rule.m_strComment), span);
        return cells;
    };
    auto entry = [this](int number, const MapModel& map, const COperationBase& rule,
                        bool consumer) {
        WriteAnchor(number);
        m_code += "<P><B>Map: " + EscapeHtml(map.m_props.m_strMapName) + "</B><BR>\n";
        const size_t n = rule.m_sources.size();
        if (n == 1 || (consumer && n > 0)) {
            m_code += "<B>From Attribute: " + SourcePath(rule, 0) + "</B><BR>\n";
        } else if (n > 1) {
            m_code += "<B>From Attributes: </B><BR>\n<UL>\n";
            for (size_t i = 0; i < n; ++i)
                m_code += "<LI><B>" + SourcePath(rule, i) + "</B>\n";
            m_code += "</UL>\n";
        }
        WriteEntryTail(rule);
    };

    int counter = 0;
    for (const auto& item : m_second.m_operations) {
        const COperationBase& consumer = *item;
        // A rule without sources takes nothing from the first map, so it can form no chain.
        if (consumer.m_sources.empty())
            continue;
        std::vector<const COperationBase*> feeds;
        for (const auto& source : consumer.m_sources) {
            auto found = producers.find(source.m_strPath);
            // One source that no first-map rule produces is enough to leave the whole rule out of
            // the table; the shorter feeds list signals this after the loop.
            if (found == producers.end())
                break;
            feeds.push_back(found->second);
        }
        if (feeds.size() != consumer.m_sources.size())
            continue;
        int rows = 0;
        // Each feed takes one row per source and at least one. Feeds with 3 and 0 sources give 3 +
        // 1 = 4 rows, which the second map's cells span.
        for (const COperationBase* feed : feeds)
            rows += RowsOf(*feed);
        // Feeds are numbered first and the second map's rule comes after them. With counter 5 and
        // two feeds, the feeds get 5 and 6, the rule gets 7, and the next chain starts at 8.
        const int consumerNumber = counter + static_cast<int>(feeds.size());

        // One row means a single feed with at most one source, so no cell needs a span.
        if (rows == 1) {
            const COperationBase& feed = *feeds[0];
            m_page += "<TR>\n" + Cell(feed.m_sources.empty() ? wxString() : SourcePath(feed, 0), 0);
            m_page += ruleCells(counter, feed, 0, comments1);
            m_page += ruleCells(consumerNumber, consumer, 0, comments2) + "</TR>\n";
        } else {
            for (size_t j = 0; j < feeds.size(); ++j) {
                const COperationBase& feed = *feeds[j];
                m_page += "<TR>\n" + Cell(feed.m_sources.empty() ? wxString(" ")
                                                                  : SourcePath(feed, 0), 0);
                m_page += ruleCells(counter + static_cast<int>(j), feed, RowsOf(feed), comments1);
                // These cells span all the rows of the chain, so they are written only in its
                // first row; repeating them would push later rows out of their columns.
                if (j == 0)
                    m_page += ruleCells(consumerNumber, consumer, rows, comments2);
                m_page += "</TR>\n";
                for (size_t i = 1; i < feed.m_sources.size(); ++i)
                    m_page += "<TR>\n" + Cell(SourcePath(feed, i), 0) + "</TR>\n";
            }
        }
        // The code entries repeat the numbering of the links above. A feed used by several chains
        // gets a new number and entry each time, so no anchor name occurs twice.
        for (size_t j = 0; j < feeds.size(); ++j)
            entry(counter + static_cast<int>(j), m_first, *feeds[j], false);
        entry(consumerNumber, m_second, consumer, true);
        counter = consumerNumber + 1;
    }
    WriteTableEnd();
}

// Lists, for each business object of the map, the attributes that no rule uses as source or
// destination. It adds nothing to the code page.
void CMapHtmlWriter::WriteUnlinkedAttributes(const MapModel& map) {
    m_page += "<H4 ALIGN=left><B>Unlinked attributes in map '" +
              EscapeHtml(map.m_props.m_strMapName) + "':</B></H4>\n";
    m_page += "<FONT SIZE=3 COLOR=\"black\">\n";

    // Every path a rule uses, without index parts, with each of its shorter forms but the first
    // segment alone (a child business object counts as linked when any attribute below it is).
    std::set<wxString> linked;
    auto addPath = [&linked](const wxString& path) {
        // Index parts are dropped because the names looked up below carry none.
        wxString key = StripIndexes(path);
        linked.insert(key);
        for (size_t dot = key.find_last_of('.'); dot != wxString::npos;
             dot = key.find_last_of('.')) {
            key.Truncate(dot);
            // For "Order.Address.City" the set receives the full path and "Order.Address"; cutting
            // to "Order" leaves no dot and ends the loop.
            if (key.find('.') == wxString::npos)
                break;
            linked.insert(key);
        }
    };
    for (const auto& rule : map.m_operations) {
        for (const auto& source : rule->m_sources)
            addPath(source.m_strPath);
        addPath(rule->m_dest.m_strPath);
    }

    for (const auto& obj : map.m_busObjs) {
        wxArrayString names;
        // A temporary business object carries its attributes in the map itself. For other objects
        // the names come from the callback given to the constructor.
        if (const auto* tmp = dynamic_cast<const CBusObjTmp*>(obj.get())) {
            for (const CTmpAttr& attr : tmp->m_attrs)
                names.push_back(attr.m_strName);
        } else if (!m_attrs || !m_attrs(obj->m_strBOType, names)) {
            // Without attribute names nothing can be said about the object, so it is left out,
            // heading included. This also covers a writer built without a callback.
            continue;
        }
        m_page += "<P>" + EscapeHtml(obj->m_strVarName) + "<UL>";
        for (const wxString& name : names)
            if (!linked.count(obj->m_strVarName + "." + name))
                m_page += "<LI>" + EscapeHtml(name) + "\n";
        m_page += "</UL>\n";
    }
    m_page += "</FONT>\n";
}
