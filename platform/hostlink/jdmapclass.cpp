/*
 * Turns a map's content into Java source while recording, line by line, which piece of the map
 * each line came from, so a compiler error can be traced back to that piece. Write fills the
 * source, the origins and the list of unbalanced pieces, and ReportLine reads all three, so it has
 * to follow the Write whose source was compiled. The static functions need no such state:
 * CalledMaps scans one piece's code for calls by literal name, with the same comment and literal
 * skipper that the brace check uses.
 */
#include "jdmapclass.h"

#include <vector>

#include <wx/tokenzr.h>

#include "datamanager.h"
#include "jdmapcompiler.h"
#include "jdtranslator.h"

namespace {

// The compiler's text on one line: its lines trimmed and joined with "; ", tabs as blanks.
wxString OneLine(const wxString& text) {
    // With wxTOKEN_STRTOK a run of line ends counts as one separator, and parts left empty by
    // trimming are dropped too. "error:\r\n\n\tfoo\n" therefore becomes "error:; foo".
    wxString out;
    wxStringTokenizer lines(text, "\r\n", wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        wxString part = lines.GetNextToken();
        part.Replace("\t", " ");
        part.Trim(true).Trim(false);
        if (part.empty())
            continue;
        if (!out.empty())
            out += "; ";
        out += part;
    }
    return out;
}

// When a comment or a string, text-block or character literal of Java code starts at `i`, moves
// `i` to its last character (to the end of the code when it is not closed) and returns true;
// `open` then says whether a block comment or text block was left open.
bool SkipJavaCommentOrLiteral(const wxString& code, size_t& i, bool& open) {
    const size_t n = code.length();
    const wxUniChar c = code[i];
    const wxUniChar next = i + 1 < n ? code[i + 1] : wxUniChar(0);
    open = false;
    if (c == '/' && next == '/') {
        // Stops on the line end itself, or at the code's length when there is none. Callers' loops
        // then step past it, so every caller must test `i` against the length before reading
        // again.
        while (i < n && code[i] != '\n')
            ++i;
    } else if (c == '/' && next == '*') {
        const size_t end = code.find("*/", i + 2);
        open = end == wxString::npos;
        i = open ? n : end + 1;
    } else if (c == '"' && code.compare(i, 3, "\"\"\"") == 0) {
        const size_t end = code.find("\"\"\"", i + 3);
        open = end == wxString::npos;
        i = open ? n : end + 2;
    } else if (c == '"' || c == '\'') {
        // An unclosed string or character literal ends at its line end and is not told as open,
        // because it can't swallow the lines after it. A backslash skips the next character, so an
        // escaped quote doesn't close the literal; a backslash at the very end leaves `i` beyond
        // the length.
        for (++i; i < n && code[i] != c && code[i] != '\n'; ++i)
            if (code[i] == '\\')
                ++i;
    } else {
        return false;
    }
    return true;
}

// Whether the curly braces of Java code match, outside comments and string, text-block and
// character literals, and no block comment or text block is left open: code that leaves one open
// swallows the rest of the class.
bool BracesMatch(const wxString& code) {
    int depth = 0;
    for (size_t i = 0; i < code.length(); ++i) {
        bool open = false;
        if (SkipJavaCommentOrLiteral(code, i, open)) {
            if (open)
                return false;
        } else if (code[i] == '{') {
            // The depth is tested at every closing brace and not just at the end: "} {" sums to
            // zero, yet its first brace would close the method written around the code.
            ++depth;
        } else if (code[i] == '}' && --depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

bool IsJavaNameChar(wxUniChar c) {
    const wxUint32 v = c.GetValue();
    // Every character from 0x80 up counts as part of a name, so a name with accented letters is
    // read whole and its tail is never taken for a name of its own.
    return (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9') || v == '_' ||
           v == '$' || v >= 0x80;
}

size_t SkipJavaBlanks(const wxString& code, size_t i) {
    while (i < code.length() && (code[i] == ' ' || code[i] == '\t' || code[i] == '\r' || code[i] == '\n'))
        ++i;
    return i;
}

// Reads the Java string literal that starts at `i` (its opening quote) into `text`, its escapes
// decoded; `i` moves past it. False when it is not closed on its line or holds a bad escape.
bool ReadJavaStringLiteral(const wxString& code, size_t& i, wxString& text) {
    const size_t n = code.length();
    std::vector<wxUint32> units;  // UTF-16 units, so that escaped surrogate pairs join
    for (++i; i < n; ++i) {
        const wxUniChar c = code[i];
        if (c == '"') {
            ++i;
            text.clear();
            for (size_t u = 0; u < units.size(); ++u) {
                wxUint32 v = units[u];
                if (v >= 0xd800 && v < 0xdc00 && u + 1 < units.size() && units[u + 1] >= 0xdc00 &&
                    units[u + 1] < 0xe000)
                    v = 0x10000 + ((v - 0xd800) << 10) + (units[++u] - 0xdc00);
                text += wxUniChar(v);
            }
            return true;
        }
        if (c == '\n' || c == '\r')
            return false;
        if (c != '\\') {
            const wxUint32 v = c.GetValue();
            if (v > 0xffff) {
                // Characters above 0xffff are split into two units here, so that typed and escaped
                // ones take the same joining path at the closing quote.
                units.push_back(0xd800 + ((v - 0x10000) >> 10));
                units.push_back(0xdc00 + ((v - 0x10000) & 0x3ff));
            } else {
                units.push_back(v);
            }
            continue;
        }
        if (++i >= n)
            return false;
        const wxUniChar e = code[i];
        switch (e.GetValue()) {
        case 'b': units.push_back('\b'); break;
        case 't': units.push_back('\t'); break;
        case 'n': units.push_back('\n'); break;
        case 'f': units.push_back('\f'); break;
        case 'r': units.push_back('\r'); break;
        case 's': units.push_back(' '); break;
        case '"': case '\'': case '\\': units.push_back(e.GetValue()); break;
        case 'u': {
            // Java allows the letter u to be repeated before the four hex digits. After this loop
            // `i` is on the last u, and the digits are the four characters that follow.
            while (i + 1 < n && code[i + 1] == 'u')
                ++i;
            unsigned long v = 0;
            if (i + 4 >= n || !code.substr(i + 1, 4).ToULong(&v, 16))
                return false;
            units.push_back(static_cast<wxUint32>(v));
            i += 4;
            break;
        }
        default: {
            // Octal: up to three digits, at most 0377.
            if (e < '0' || e > '7')
                return false;
            wxUint32 v = e.GetValue() - '0';
            // A first digit of 0 to 3 may take two more digits, a higher one just one. \101 gives
            // 65, while \477 gives 39 (octal 47) followed by a plain 7.
            const size_t most = e <= '3' ? 2 : 1;
            for (size_t k = 0; k < most && i + 1 < n && code[i + 1] >= '0' && code[i + 1] <= '7'; ++k)
                v = v * 8 + (code[++i].GetValue() - '0');
            units.push_back(v);
        }
        }
    }
    return false;
}

}  // namespace

wxArrayString CJDMapClass::CalledMaps(const CJDMapCode& piece) {
    wxArrayString names;
    auto add = [&](const wxString& name) {
        // Keeps the first occurrence only, so the order is that of first mention. An empty name,
        // as when the piece has no submap, is dropped.
        if (!name.empty() && names.Index(name) == wxNOT_FOUND)
            names.push_back(name);
    };
    add(piece.m_strSubmap);
    const wxString& code = piece.m_strCode;
    const wxString call = "runSubmap";
    const size_t n = code.length();
    for (size_t i = 0; i < n; ++i) {
        bool open = false;
        if (SkipJavaCommentOrLiteral(code, i, open) || !IsJavaNameChar(code[i]))
            continue;
        size_t end = i;
        while (end < n && IsJavaNameChar(code[end]))
            ++end;
        const bool isCall = code.compare(i, end - i, call) == 0 && end - i == call.length();
        // The whole name is consumed whether or not it matches, so a longer name that merely ends
        // in runSubmap is never matched from its middle.
        i = end - 1;
        if (!isCall)
            continue;
        size_t at = SkipJavaBlanks(code, end);
        if (at >= n || code[at] != '(')
            continue;
        at = SkipJavaBlanks(code, at + 1);
        wxString name;
        // A text block also starts with a quote and is turned away before the literal reader sees
        // it. On any refusal `i` is still at the end of the method name, so the scan goes on from
        // there and calls nested in the arguments are still found.
        if (at >= n || code[at] != '"' || code.compare(at, 3, "\"\"\"") == 0 ||
            !ReadJavaStringLiteral(code, at, name))
            continue;
        at = SkipJavaBlanks(code, at);
        // The literal has to be the whole first argument. In runSubmap("A" + x) a plus sign
        // follows it, so the name is only known at run time and nothing is added.
        if (at < n && (code[at] == ',' || code[at] == ')'))
            add(name);
        i = at - 1;
    }
    return names;
}

wxString CJDMapClass::ClassNameFor(const wxString& mapName) {
    wxString name = "Map";
    for (wxUniChar c : mapName) {
        // The ASCII test comes first because isalnum takes only a limited range and may follow the
        // locale above it. The underscore is escaped as well, which keeps names distinct: "A-1"
        // gives MapA_2d_1 and "A_1" gives MapA_5f_1.
        const wxUint32 v = c.GetValue();
        if (v < 0x80 && std::isalnum(static_cast<int>(v)))
            name += c;
        else
            name += wxString::Format("_%x_", v);
    }
    return name;
}

wxString CJDMapClass::StructuredLine(const wxString& mapName, bool verbCode, int number, int line,
                                     const wxString& message) {
    // The message passes through OneLine, so it can add neither a tab nor a line end that would
    // upset the fields.
    return wxString::Format("\t%s\t%s\t%d\t%d\t%s", mapName, verbCode ? "verb code" : "rule",
                            number, line, OneLine(message));
}

// Records exactly one origin per call, so `text` must not hold a line end: m_origins has to keep
// one entry per written line, or all later errors would lead to the wrong place.
void CJDMapClass::Line(const wxString& text) {
    m_strSource += text;
    m_strSource += '\n';
    m_origins.push_back(CLineOrigin());
}

void CJDMapClass::Piece(const wxString& code, int piece, int number) {
    wxStringTokenizer lines(code, "\n", wxTOKEN_RET_EMPTY_ALL);
    int n = 0;
    while (lines.HasMoreTokens()) {
        wxString text = lines.GetNextToken();
        // Code "a\nb\n" splits into "a", "b" and an empty token; dropping the last gives two
        // lines, numbered 1 and 2. Blank lines inside the code are kept, since the numbering
        // depends on them.
        if (!lines.HasMoreTokens() && text.empty() && n > 0)
            break;  // the line end that closes the code
        if (text.EndsWith("\r"))
            text.RemoveLast();
        m_strSource += text;
        m_strSource += '\n';
        m_origins.push_back(CLineOrigin{piece, number, ++n});
    }
}

bool CJDMapClass::Write(const wxString& mapName, const CJDMapContent& content,
                        wxArrayString& report) {
    m_strMap = mapName;
    m_strClass = ClassNameFor(mapName);
    m_strSource.clear();
    m_origins.clear();
    m_unbalanced.clear();
    // All the names are checked before any source is written, so one attempt reports every bad
    // name and a failed Write leaves the source empty.
    bool ok = true;
    for (const CJDMapBusObj& obj : content.m_busObjs)
        if (!CJDTranslator::IsJavaIdentifier(obj.m_strName)) {
            report.push_back(wxString::Format(
                "Map '%s': the business object '%s' cannot be compiled: its name is not a Java "
                "name.",
                mapName, obj.m_strName));
            ok = false;
        }
    if (!ok)
        return false;

    Line("import vostrel.map.*;");
    Piece(content.m_strFileDeclaration, kFileDeclaration, 0);
    NoteUnbalanced(content.m_strFileDeclaration);
    Line("");
    Line("public class " + m_strClass + " extends BaseMap {");
    // Java runs these initialisers after the constructor's super call, although they stand above
    // it. The temporary objects are final, so the map's code can't assign another object to them.
    for (const CJDMapBusObj& obj : content.m_busObjs) {
        if (obj.m_nKind == JDMAPBO_TEMPORARY)
            Line("\tpublic final BusObj " + obj.m_strName + " = getTmpBusObj(" +
                 CJDTranslator::JavaStringLiteral(obj.m_strName) + ");");
        else
            Line("\tpublic BusObj " + obj.m_strName + " = new BusObj(" +
                 CJDTranslator::JavaStringLiteral(obj.m_strType) + ");");
    }
    Piece(content.m_strLocalDeclaration, kLocalDeclaration, 0);
    NoteUnbalanced(content.m_strLocalDeclaration);
    Line("");
    Line("\tpublic " + m_strClass + "() {");
    Line("\t\tsuper(" + CJDTranslator::JavaStringLiteral(mapName) + ");");
    Line(wxString::Format("\t\tsetDataValidation(%d, %s);", content.m_nDataValidationLevel,
                          content.m_bFailOnInvalidData ? "true" : "false"));
    Line("\t}");
    const struct {
        const std::vector<CJDMapCode>& pieces;
        int kind;
        const char* method;
        const char* runner;
    } groups[] = {{content.m_rules, kRule, "rule", "runRules"},
                  {content.m_verbCodes, kVerbCode, "verbCode", "runVerbCode"}};
    for (const auto& group : groups) {
        for (size_t i = 0; i < group.pieces.size(); ++i) {
            const CJDMapCode& code = group.pieces[i];
            Line("");
            Line(wxString::Format("\t// %s", CJDTranslator::JavaEscapedText(code.m_strName)));
            // Methods are named by position, while the origins keep the code-position number.
            // Rules numbered 10 and 20 become rule1 and rule2, and their errors are still reported
            // under 10 and 20.
            Line(wxString::Format("\tpublic void %s%zu() {", group.method, i + 1));
            Piece(code.m_strCode, group.kind, code.m_nNumber);
            NoteUnbalanced(code.m_strCode);
            Line("\t}");
        }
        Line("");
        // The runner is written even for an empty group, with an empty body.
        Line(wxString::Format("\tpublic void %s() {", group.runner));
        for (size_t i = 0; i < group.pieces.size(); ++i)
            Line(wxString::Format("\t\t%s%zu();", group.method, i + 1));
        Line("\t}");
    }
    Line("}");
    return true;
}

void CJDMapClass::NoteUnbalanced(const wxString& code) {
    // Has to be called right after Piece, as it takes the last origin for the piece's last line.
    // Empty code wrote no line, so the last origin would belong to something else; hence the first
    // test.
    if (!code.empty() && !BracesMatch(code))
        m_unbalanced.push_back(m_origins.back());
}

CJDMapClass::CLineOrigin CJDMapClass::Culprit(int writtenLine) const {
    // `writtenLine` must lie between 1 and the number of written lines; ReportLine checks that. An
    // error on a line of the map's own code stays there, even if an earlier piece is unbalanced.
    const CLineOrigin origin = m_origins[writtenLine - 1];
    if (origin.m_nPiece != kGenerated)
        return origin;
    if (!m_unbalanced.empty())
        return m_unbalanced.front();
    for (int line = writtenLine - 1; line >= 1; --line)
        if (m_origins[line - 1].m_nPiece != kGenerated)
            return m_origins[line - 1];
    return origin;
}

wxString CJDMapClass::ReportLine(const CJDCompileError& error) const {
    // The compiler tells the end of the file as the line after the last one written.
    const int written = static_cast<int>(m_origins.size());
    const int line = error.m_nLine == written + 1 ? written : error.m_nLine;
    const bool known = line >= 1 && line <= written;
    const CLineOrigin origin = known ? Culprit(line) : CLineOrigin();
    switch (origin.m_nPiece) {
    case kRule:
    case kVerbCode:
        return StructuredLine(m_strMap, origin.m_nPiece == kVerbCode, origin.m_nNumber,
                              origin.m_nLine, error.m_strText);
    case kFileDeclaration:
    case kLocalDeclaration:
        return wxString::Format("Map '%s', %s declarations, line %d: %s", m_strMap,
                                origin.m_nPiece == kFileDeclaration ? "file" : "local",
                                origin.m_nLine, OneLine(error.m_strText));
    default:
        return wxString::Format("Map '%s': %s", m_strMap, OneLine(error.m_strText));
    }
}
