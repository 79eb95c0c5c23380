#pragma once
// CJDMapClass: the Java class of a map on the map runtime (java/vostrel/map), written from the
// map's content (CJDMapContent): a BusObj field per source and destination business object, one
// per temporary business object from the map's store of them, the declarations (the file
// declarations before the class, the local ones as its members), a method per rule and per
// verb-code entry, and runRules / runVerbCode calling them in order. It keeps, for every line it
// wrote, which piece of the map the line came from, so that a compiler error becomes a report
// line of the compile report format for its rule or verb-code entry.
//
// Report lines: a structured line is a tab, the map's name, "rule" or "verb code", the
// code-position number, the line within that piece's code, and after the fifth tab the message;
// an error outside any rule or verb code gives a plain line naming the map. An error that the
// compiler reports on a written line (after a rule's last line, or at the end of the class, also
// at the end of the file) is caused by the map's code: it leads to the first piece (declarations,
// rule or verb-code entry) whose braces do not match or that leaves a block comment or text block
// open, else to the piece of code written last before that line, at its last line.
//
// A plain value object; any thread may use its own.

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

struct CJDMapCode;
struct CJDMapContent;
struct CJDCompileError;

class CJDMapClass {
public:
    // The class name of a map: "Map" followed by the name, every character but an ASCII letter
    // or digit written as "_" and its code in hex with "_" after it, so that two names never
    // give one class.
    static wxString ClassNameFor(const wxString& mapName);

    // Writes the class of the map `mapName`. False, with a plain report line per fault appended
    // to `report`, when an instance name cannot be a Java name.
    bool Write(const wxString& mapName, const CJDMapContent& content, wxArrayString& report);

    const wxString& GetClassName() const { return m_strClass; }
    const wxString& GetSource() const { return m_strSource; }

    // The report line of a compiler error in the written source.
    wxString ReportLine(const CJDCompileError& error) const;
    // A structured report line about a rule (`verbCode` false) or a verb-code entry.
    static wxString StructuredLine(const wxString& mapName, bool verbCode, int number, int line,
                                   const wxString& message);
    // The maps that a rule or verb-code entry calls, each once, in order: a Submap rule's map, then
    // each map its code calls by name (runSubmap with a string literal as its first argument,
    // outside comments and literals). A call whose map is not a literal names none.
    static wxArrayString CalledMaps(const CJDMapCode& piece);

private:
    enum { kGenerated, kFileDeclaration, kLocalDeclaration, kRule, kVerbCode };
    // Where a written line came from: its piece and the line within the piece (from 1).
    struct CLineOrigin {
        int m_nPiece = kGenerated;
        int m_nNumber = 0;
        int m_nLine = 0;
    };
    // The origin that an error on a written line leads to.
    CLineOrigin Culprit(int writtenLine) const;
    void Line(const wxString& text);
    void Piece(const wxString& code, int piece, int number);
    // Notes the piece just written when its braces do not match or it leaves a comment open.
    void NoteUnbalanced(const wxString& code);

    wxString m_strMap, m_strClass, m_strSource;
    std::vector<CLineOrigin> m_origins;  // by written line - 1
    // The last line of each piece whose braces do not match or that leaves a comment open, in
    // written order.
    std::vector<CLineOrigin> m_unbalanced;
};
