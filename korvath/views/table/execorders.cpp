/*
 * Turns the text of an Exec. Order cell into a number and works out which other rules must make
 * room for it. Neither function changes a rule: the caller gets positions and applies the raise
 * itself.
 */
#include "execorders.h"

#include <algorithm>
#include <climits>

#include "operations.h"

bool ParseExecOrder(const wxString& text, int& order) {
    wxString trimmed = text;
    trimmed.Trim(true).Trim(false);
    if (trimmed.empty()) {
        order = 0;
        return true;
    }
    size_t pos = 0;
    const bool negative = trimmed[0] == '-';
    if (trimmed[0] == '-' || trimmed[0] == '+')
        pos = 1;
    if (pos == trimmed.length())
        return false;
    long long value = 0;
    for (; pos < trimmed.length(); ++pos) {
        const wxUniChar ch = trimmed[pos];
        if (ch < '0' || ch > '9')
            return false;
        // Stops at 2147483648, one above INT_MAX, so that long digit strings cannot overflow while
        // INT_MIN stays reachable: "99999999999" gives 2147483647 and "-99999999999" gives
        // -2147483648.
        value = std::min<long long>(value * 10 + (ch - '0'), 1LL + INT_MAX);
    }
    value = negative ? -value : value;
    order = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    return true;
}

SExecOrderAdjust AdjustExecOrders(const std::vector<int>& others, int order) {
    SExecOrderAdjust result;
    if (order < 0 || order > kMaxExecOrder)
        return result;
    const int highest = others.empty() ? 0 : *std::max_element(others.begin(), others.end());
    if (static_cast<long long>(order) > static_cast<long long>(highest) + 1)
        return result;
    result.accepted = true;
    if (std::find(others.begin(), others.end(), order) == others.end())
        return result;
    // Gaps do not stop the raise: with others {1, 2, 3, 5} and order 2, positions 1, 2 and 3 are
    // raised, giving {1, 3, 4, 6}.
    for (int i = 0; i < static_cast<int>(others.size()); ++i) {
        if (others[i] < order)
            continue;
        if (others[i] >= kMaxExecOrder)
            return SExecOrderAdjust{};
        result.raised.push_back(i);
    }
    return result;
}
