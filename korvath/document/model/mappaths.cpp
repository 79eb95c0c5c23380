/*
 * Takes dotted attribute paths apart as plain text and names a rule's kind by trying casts in
 * turn.
 */
#include "mappaths.h"

#include <algorithm>

#include "operations.h"

int CountChar(const wxString& text, wxChar ch) {
    return static_cast<int>(std::count(text.begin(), text.end(), ch));
}

wxString StripIndexes(const wxString& path) {
    wxString out = path;
    // Each round cuts the first pair: "A[0].B[1]" becomes "A.B[1]", then "A.B". The text shrinks
    // every time, so the loop ends.
    for (;;) {
        int open = out.Find('[');
        int close = out.Find(']');
        if (open == wxNOT_FOUND || close == wxNOT_FOUND || close < open)
            break;
        out = out.Left(open) + out.Mid(close + 1);
    }
    return out;
}

bool IsMappableAttr(const wxString& path) {
    if (path.empty())
        return false;
    // The index parts go first, so "Order.ObjectEventId[0]" is refused too; a path without a dot
    // is its own last segment.
    wxString last = StripIndexes(path).AfterLast('.');
    return last.CmpNoCase("ObjectEventId") != 0;
}

// A cast of null gives null, so a null rule falls through to the empty text.
wxString GetOperationTypeName(const COperationBase* rule) {
    if (dynamic_cast<const COperationCopy*>(rule))
        return "Move";
    if (dynamic_cast<const COperationJoin*>(rule))
        return "Join";
    if (dynamic_cast<const COperationSplit*>(rule))
        return "Split";
    if (dynamic_cast<const COperationSubMap*>(rule))
        return "Submap";
    if (dynamic_cast<const COperationCustom*>(rule))
        return "Custom";
    if (dynamic_cast<const COperationSetValue*>(rule))
        return "Set Value";
    return wxString();
}
