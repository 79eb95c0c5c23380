/*
 * Holds two panes and what is needed to hide one and bring it back. Hide records the pane, its
 * index and the sash position before it unsplits, and Show splits again from that record. The row
 * and column methods check the place against the orientation and the current counts, then pass on
 * the one index that matters. A null m_hidden means no pane is hidden.
 */
#include "zmsplitter.h"

CZmSplitter::CZmSplitter(wxWindow* parent, bool rows, wxWindowID id, long style)
    : wxSplitterWindow(parent, id, wxDefaultPosition, wxDefaultSize, style | wxSP_LIVE_UPDATE),
      m_bRows(rows) {
    // A minimum above zero stops the user from removing a pane by dragging the sash to the edge,
    // which would bypass Hide.
    SetMinimumPaneSize(5);
}

void CZmSplitter::SetPanes(wxWindow* first, wxWindow* second, int firstSize) {
    m_panes[0] = first;
    m_panes[1] = second;
    if (m_bRows)
        SplitHorizontally(first, second, firstSize);
    else
        SplitVertically(first, second, firstSize);
}

bool CZmSplitter::ReplacePane(int index, wxWindow* window) {
    if (index < 0 || index > 1 || !window)
        return false;
    wxWindow* old = m_panes[index];
    if (old == window)
        return true;
    m_panes[index] = window;
    // A hidden pane is not in the splitter, so only the record changes and a later Show inserts
    // the new window.
    if (m_hidden == old) {
        m_hidden = window;
        window->Hide();
    } else {
        ReplaceWindow(old, window);
        window->Show();
    }
    old->Hide();
    return true;
}

int CZmSplitter::GetRowCount() const {
    return m_bRows && !m_hidden ? 2 : 1;
}

int CZmSplitter::GetColumnCount() const {
    return !m_bRows && !m_hidden ? 2 : 1;
}

bool CZmSplitter::Hide(int index) {
    if (m_hidden || index < 0 || index > 1 || !IsSplit())
        return false;
    // Must be read before Unsplit, after which there is no sash.
    m_lastSash = GetSashPosition();
    m_hidden = m_panes[index];
    m_hiddenIndex = index;
    Unsplit(m_hidden);
    return true;
}

void CZmSplitter::Show(int index) {
    if (!m_hidden || index < 0 || index > 1)
        return;
    // The pane goes back to its own place; the place asked for only has to be a valid one.
    wxWindow* first = m_hiddenIndex == 0 ? m_hidden : m_panes[0];
    wxWindow* second = m_hiddenIndex == 0 ? m_panes[1] : m_hidden;
    m_hidden->Show();
    if (m_bRows)
        SplitHorizontally(first, second, m_lastSash);
    else
        SplitVertically(first, second, m_lastSash);
    m_hidden = nullptr;
    m_hiddenIndex = -1;
}

bool CZmSplitter::HideRow(int row, int col) {
    if (!m_bRows || col != 0 || row < 0 || row >= GetRowCount())
        return false;
    return Hide(row);
}

void CZmSplitter::ShowRow(int row, int col) {
    // With a pane hidden GetRowCount is 1, so row 1 has to pass.
    if (!m_bRows || col != 0 || row < 0 || row > GetRowCount())
        return;
    Show(row);
}

bool CZmSplitter::HideColumn(int row, int col) {
    if (m_bRows || row != 0 || col < 0 || col >= GetColumnCount())
        return false;
    return Hide(col);
}

void CZmSplitter::ShowColumn(int row, int col) {
    if (m_bRows || row < 0 || row > GetRowCount() || col < 0 || col > GetColumnCount())
        return;
    Show(col);
}
