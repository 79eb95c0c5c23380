/*
 * Plans the moves by replaying each on its own copy of the marks, so later row numbers already
 * allow for earlier moves.
 */
#include "rowmoves.h"

#include <algorithm>

#include "treerows.h"

std::vector<SRowMove> PlanRowMoves(std::vector<bool> marks, int target) {
    std::vector<SRowMove> moves;
    const int n = static_cast<int>(marks.size());
    int below = 0;
    for (int r = 1; r <= n;) {
        if (!marks[r - 1]) {
            ++r;
            continue;
        }
        marks[r - 1] = false;
        const int to = std::clamp(r < target ? target - 1 : target + below++, 1, n);
        moves.push_back({r, to});
        MoveElement(marks, r - 1, to - 1);
        // After a real move another row stands at r and must be examined too.
        if (r == to)
            ++r;
    }
    return moves;
}
