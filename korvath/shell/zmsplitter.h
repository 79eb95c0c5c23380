#pragma once
// A two-pane splitter of the map tabs that can hide one of its panes and show it again in its old
// place. Rows are split horizontally (one pane above the other), columns vertically. At most one
// pane is hidden at a time.

#include <wx/splitter.h>
#include <wx/weakref.h>

class CZmSplitter : public wxSplitterWindow {
public:
    // `rows`: the panes are rows (2 x 1); otherwise columns (1 x 2).
    CZmSplitter(wxWindow* parent, bool rows, wxWindowID id = wxID_ANY, long style = wxSP_3D);

    // Places the two panes and the first pane's size.
    void SetPanes(wxWindow* first, wxWindow* second, int firstSize);

    // Hides pane (row, col); false when a pane is hidden already or the place is not shown.
    bool HideRow(int row, int col);
    void ShowRow(int row, int col);
    bool HideColumn(int row, int col);
    void ShowColumn(int row, int col);
    int GetRowCount() const;
    int GetColumnCount() const;

    wxWindow* GetPane(int index) const { return index == 0 ? m_panes[0] : m_panes[1]; }
    // Puts `window` in the place of pane `index` (0 or 1), shown or hidden as that pane was; the
    // old pane is hidden and stays the caller's. False for another index or a null window.
    bool ReplacePane(int index, wxWindow* window);
    wxWindow* GetHiddenPane() const { return m_hidden; }
    bool IsRows() const { return m_bRows; }

private:
    bool Hide(int index);
    void Show(int index);

    bool m_bRows;
    wxWindow* m_panes[2] = {nullptr, nullptr};
    wxWindow* m_hidden = nullptr;
    int m_hiddenIndex = -1;
    int m_lastSash = 0;
};
