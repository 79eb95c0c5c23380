/*
 * Answers the diagram's calls from plain lists and flags instead of a real grid. Row positions are
 * worked out from the panel's current height, selection calls edit a list, and commands such as
 * delete or toggle are merely counted or recorded. Selection looks a path up among all rows, but a
 * centre is found for visible rows alone, so a row can be selected and still have no position.
 */
#pragma once
// A business-object window for the diagram's tests: a plain panel with rows of 20 pixels labelled
// by the paths it is given, whose grid selection, focus and calls the test sets and reads.

#include <algorithm>
#include <vector>

#include <wx/panel.h>

#include "busobjs.h"
#include "diagbusobjwnd.h"

// As a child window it is deleted by its wx parent, so it belongs on the heap. The business object
// is just pointed to and must outlive its use here.
class CFakeBusObjWnd : public wxPanel, public CDiagBusObjWnd {
public:
    static constexpr int RowHeight = 20;

    CFakeBusObjWnd(wxWindow* parent, CBusObjBase* obj, const wxArrayString& rows)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE),
          m_obj(obj),
          m_rows(rows) {}

    wxWindow* GetWindow() const override { return const_cast<CFakeBusObjWnd*>(this); }
    CBusObjBase* GetBusObj() const override { return m_obj; }
    bool IsSelected() const override { return m_bSelected; }
    void SetSelected(bool selected) override { m_bSelected = selected; }
    void SetAttrFilter(int filter) override { m_nFilter = filter; }

    wxArrayString GetVisibleRowPaths() const override {
        wxArrayString shown;
        const int height = GetClientSize().y;
        // Counts a row only when it fits completely: at a height of 50 the rows ending at 20 and
        // 40 are shown, the one ending at 60 is not.
        for (size_t i = 0; i < m_rows.size() && int(i + 1) * RowHeight <= height; ++i)
            shown.push_back(m_rows[i]);
        return shown;
    }
    bool GetRowCentreY(const wxString& path, int& y) const override {
        const wxArrayString shown = GetVisibleRowPaths();
        const int row = shown.Index(path);
        if (row == wxNOT_FOUND)
            return false;
        // Rows are shown from the first one on, so the index gives the position: index 2 has its
        // centre at 50. For a row not shown, y is left as it was.
        y = row * RowHeight + RowHeight / 2;
        return true;
    }
    wxArrayString GetSelectedRowPaths() const override { return m_selectedRows; }
    // Returns whether the path exists, not whether the selection changed. An unknown path leaves
    // the selection alone, even without keep.
    bool SelectRowByPath(const wxString& path, bool select, bool keep) override {
        if (m_rows.Index(path) == wxNOT_FOUND)
            return false;
        if (!keep)
            m_selectedRows.clear();
        // A path already selected is not added twice, so the list's size is the number of selected
        // rows.
        if (select && m_selectedRows.Index(path) == wxNOT_FOUND)
            m_selectedRows.push_back(path);
        return true;
    }
    void ClearSelection() override { m_selectedRows.clear(); }
    bool UpdateRowByPath(const wxString& path) override {
        // Recorded before the lookup, so a test also sees updates asked for paths that have no
        // row.
        m_updatedRows.push_back(path);
        return m_rows.Index(path) != wxNOT_FOUND;
    }
    void ClearCurrentCell() override {}
    void CommitEdit() override { ++m_nCommits; }
    void DeleteSelected() override { ++m_nDeletes; }
    void ToggleBreakpointByPath(const wxString& path) override { m_toggled.push_back(path); }
    // Goes into the same list as the toggles by path, which keeps the order of both kinds of call.
    void ToggleCurrentBreakpoint() override { m_toggled.push_back("current"); }
    bool CanToggleCurrentBreakpoint() const override { return m_bCanToggle; }
    bool HoldsFocus() const override { return m_bFocused; }

    CBusObjBase* m_obj;
    wxArrayString m_rows;
    wxArrayString m_selectedRows;
    wxArrayString m_updatedRows;
    wxArrayString m_toggled;
    bool m_bSelected = false, m_bFocused = false, m_bCanToggle = false;
    // The filter starts at -1 and keeps that value until SetAttrFilter is called.
    int m_nFilter = -1, m_nCommits = 0, m_nDeletes = 0;
};
