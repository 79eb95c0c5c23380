#pragma once
// The rule table's row dragging as moves of single rows: the rows marked when the drag started
// land, in their order, just before the row they are dropped on. Windowless and stateless; any
// thread.

#include <vector>

// Row `from` is taken out and put back so that it becomes row `to` (rows numbered from 1).
struct SRowMove {
    int from;
    int to;
    bool operator==(const SRowMove&) const = default;
};

// The moves, in the order they are to be made, that bring the marked rows (marks[r - 1] for row
// r) before row `target`, each move applied before the next is planned. Marked rows above the
// target go to target - 1 one after the other, those at or below it to target, target + 1, ...;
// a row already in its place moves onto itself. No marks, no moves.
std::vector<SRowMove> PlanRowMoves(std::vector<bool> marks, int target);
