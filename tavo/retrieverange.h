#pragma once
// CRetrieveRange: the instance-ID bounds typed into the Retrieve dialog. A bound is read as its
// leading digits with an optional sign (text without digits is 0, "12abc" is 12); an empty text
// becomes "0". A bound outside 32-bit instance IDs is refused with a message rather than cut.
// Plain values; any thread.

#include <wx/string.h>

struct CRetrieveRange {
    long from = 0;
    long to = 0;
    wxString fromText;
    wxString toText;

    // Reads both texts. False, with the message to show in `error`, for a bound outside
    // -2147483648..2147483647.
    bool Read(const wxString& fromIn, const wxString& toIn, wxString& error);
    bool IsDescending() const { return to < from; }
    // The question asked for a descending range.
    wxString DescendingQuestion() const {
        return "The interval must be specified in increasing order. Proceed with " + toText + ".." +
               fromText + "?";
    }
    void Swap();
};
