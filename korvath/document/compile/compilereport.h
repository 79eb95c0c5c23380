#pragma once
// What the compile commands make of the server compiler's answer, without a window: the split of
// one structured report line, the Output line each report line becomes (leading a structured
// error to the rule or the verb-code entry whose code-position number it names), and the line
// that refuses to compile a map whose business objects cannot make a map. The document calls it
// on the UI thread with the open map's lists; nothing here fails beyond a line that does not
// parse, which is written as it came.

#include <wx/string.h>

#include "busobjs.h"
#include "mapindexes.h"

// Splits one compiler report line "\tfield\tfield\tnumber\tfield\tmessage": the trimmed field
// between the third and fourth tab (the leading tab counting as the first) as a number (atoi: a
// text without leading digits gives 0, values beyond int are clamped) and everything after the
// fifth tab as the message. False, with the outputs untouched, for a line that does not begin with
// a tab or holds fewer than five tabs.
bool ParseCompileErrorLine(const wxString& line, int& number, wxString& message);

class CCompileReport {
public:
    // The verb-code entry of a destination business object with the code-position number; -1 for
    // none and for any other kind of business object.
    static int FindVerbCodeByNumber(int number, const CBusObjBase* obj);

    // The Output line of one report line of the map whose lists `indexes` and `busObjs` are:
    // a structured line whose number is a rule's names the rule's destination path, else one
    // whose number is a verb-code entry of a destination business object (the first in list
    // order) names the entry's key. An entry found without a key first gets the business
    // object's instance name as key: `keyGiven` then says the map has changed, and the caller
    // marks it modified. Any other structured line loses its leading tab and, when a tab is left,
    // becomes "Compile Error: <text before it>: <text from the second character after it>"; a line
    // without a leading tab is written unchanged.
    static wxString MapLine(const wxString& line, const CMapIndexes& indexes,
                            CBusObjs& busObjs, bool& keyGiven);

    // What an Output line written by MapLine leads to: the rule at a destination path
    // (`verbCode` false) or the verb-code entry of a key (`verbCode` true). False, the outputs
    // untouched, for any other line.
    static bool TargetOfLine(const wxString& line, bool& verbCode, wxString& key);

    // The line that refuses to compile `mapName` for its business objects (its counts of sources
    // and destinations; `any` false for a map without any business object); "" when the map
    // has a source and a destination. Temporary business objects are never required.
    static wxString BusObjProblem(const wxString& mapName, bool any, int sources,
                                  int destinations);
};
