#pragma once
// The rows in sight of a business-object dump's tree (bodump.h), top to bottom, for a control
// that asks for rows by number: an open item's children follow it, one level deeper. Every item
// starts open. Items are shown down to MaxDepth levels; an item of the deepest level that has
// children shows one row in their place that says the rest is in the raw text.
//
// A row is a few bytes: the item's texts are made when a row is asked for them. Opening and
// closing cost the rows they put in or take out; nothing walks the tree recursively, so any
// nesting is safe. The dump must outlive the rows. Not thread-safe; reading never fails.

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include <wx/string.h>

#include "bodump.h"

class CBODumpRows {
public:
    // Levels of the tree shown at most: nobody reads an indent of hundreds of levels, and the
    // raw text holds the rest.
    static constexpr int MaxDepth = 400;
    // The row under the deepest level shown, for each item whose children are not shown.
    static constexpr const char* DeeperLabel = "...";
    static wxString DeeperText();

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    struct SRow {
        // The item, or for the row that stands for hidden levels the item they are under.
        CBODump::ItemId item = CBODump::NoItem;
        std::int16_t depth = 0;  // 0 for the top items
        bool deeper = false;
    };

    explicit CBODumpRows(const CBODump& dump);

    std::size_t Count() const { return m_rows.size(); }
    const SRow& Row(std::size_t row) const { return m_rows[row]; }
    // A row's label and value; with `maxChars`, no more than their first `maxChars` characters,
    // decoded only that far (what a cell can show of a value of any length).
    wxString Label(std::size_t row, std::size_t maxChars = npos) const;
    wxString Value(std::size_t row, std::size_t maxChars = npos) const;
    // Whether the row has children that it can show (an expander).
    bool CanExpand(std::size_t row) const;
    bool IsExpanded(std::size_t row) const;
    // The row of the item above, or npos for a top item.
    std::size_t ParentRow(std::size_t row) const;

    // Opens a closed row: its children come in sight after it, each as open as it was left.
    // Answers how many rows came in (0 when there was nothing to open).
    std::size_t Expand(std::size_t row);
    // Closes an open row: the rows below it leave sight. Answers how many left.
    std::size_t Collapse(std::size_t row);

private:
    // Appends the rows in sight below `item`, which stands at `depth`, depth first without
    // recursion.
    void AppendBelow(CBODump::ItemId item, int depth, std::vector<SRow>& out) const;

    const CBODump& m_dump;
    std::vector<SRow> m_rows;
    std::unordered_set<CBODump::ItemId> m_closed;
};
