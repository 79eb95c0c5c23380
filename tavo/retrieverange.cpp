/*
 * Reads the two typed bounds into numbers and keeps their texts beside them for the messages. Read
 * stops at the first bad bound, leaving that bound's number as it was; Swap exchanges numbers and
 * texts together so that they keep matching.
 */
#include "retrieverange.h"

#include <utility>

namespace {
// The leading number of `text` as atoi reads it; false when it does not fit 32 bits.
bool LeadingNumber(const wxString& text, long& value) {
    size_t i = 0;
    while (i < text.length() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.length() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long n = 0;
    for (; i < text.length() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        // Lets 2147483648 through, as it is valid after a minus sign; the check after negation
        // refuses it without one. Stopping here also keeps a long row of digits from overflowing
        // n.
        if (n > 2147483648LL)
            return false;
    }
    if (negative)
        n = -n;
    if (n > 2147483647LL)
        return false;
    value = static_cast<long>(n);
    return true;
}
}  // namespace

bool CRetrieveRange::Read(const wxString& fromIn, const wxString& toIn, wxString& error) {
    fromText = fromIn;
    toText = toIn;
    for (auto [text, bound] : {std::pair{&fromText, &from}, std::pair{&toText, &to}}) {
        if (!LeadingNumber(*text, *bound)) {
            error = "The instance ID " + *text +
                    " is out of range: IDs run from -2147483648 to 2147483647.";
            return false;
        }
        // Only an empty text is rewritten; "abc" keeps its text although its bound is 0.
        if (text->empty())
            *text = wxString::Format("%ld", *bound);
    }
    return true;
}

void CRetrieveRange::Swap() {
    std::swap(from, to);
    std::swap(fromText, toText);
}
