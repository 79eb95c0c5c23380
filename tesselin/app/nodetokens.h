#pragma once
// CNodeTokens: the tokens that name the nodes of one tree in drags. A token is never used twice
// in a tree's life, so a token whose node was deleted finds nothing instead of another node.
// Owned by its tree; UI thread only.

#include <cstdint>
#include <unordered_map>

#include <wx/treebase.h>

class CNodeTokens {
public:
    // A new token for `item`.
    std::uint64_t Add(const wxTreeItemId& item) {
        const std::uint64_t token = m_next++;
        m_items[token] = item;
        return token;
    }
    void Remove(std::uint64_t token) { m_items.erase(token); }
    void Clear() { m_items.clear(); }
    // The node of a token; an invalid item when it is gone.
    wxTreeItemId Find(std::uint64_t token) const {
        auto it = m_items.find(token);
        return it == m_items.end() ? wxTreeItemId() : it->second;
    }

private:
    std::unordered_map<std::uint64_t, wxTreeItemId> m_items;
    std::uint64_t m_next = 1;
};
