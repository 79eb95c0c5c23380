#pragma once
// The rule table's execution orders as typed into its Exec. Order cells: reading the typed text,
// and moving the other rules up when an order is typed that another rule has (the preference
// AutoAdjustExecOrder). Windowless and stateless; any thread.

#include <vector>

#include <wx/string.h>

// Reads a typed execution order: an optional sign and decimal digits, surrounding blanks ignored,
// the value clamped to the int range; an empty text is 0. False, `order` untouched, for any other
// text.
bool ParseExecOrder(const wxString& text, int& order);

// What typing `order` for one rule does to the table's other rules, whose orders are `others`.
struct SExecOrderAdjust {
    bool accepted = false;
    // The positions in `others` of the rules whose order grows by one (none when refused).
    std::vector<int> raised;
};

// Refused for a negative order, for one above the highest other order plus one (0 the highest
// without others) or above kMaxExecOrder, and when a rule it would raise has kMaxExecOrder or
// more. Accepted otherwise; when another rule already has the order, every other rule whose order
// is at least it is raised by one.
SExecOrderAdjust AdjustExecOrders(const std::vector<int>& others, int order);
