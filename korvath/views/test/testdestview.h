#pragma once
// CTestDestView: the destination pane of the Test tab, to the right of the source pane. It holds
// the destination test grid (CTestDestGrid) under a title and the "&Save To..." button, keeps the
// grid in step with the open map through the document's update hints, and is the view a test run
// reports to: Run Test hands its window to the server session, which sends it WM_TESTRUN_DONE when
// the run ends and WM_DEBUG_BREAK at every stop (both on the UI thread, only for the current run).
//
// At the end of a run the view ends it in the document and has the result texts read into
// objects off the window thread (CTestResultReader), then stores them and shows them, with "Test
// run finished."; a failed run writes "Test run failed." and keeps the previous results. A read
// still under way when a new run starts, the map is loaded again or closed, or the session is
// disconnected is dropped: its objects go nowhere. At a stop the view records the stop in the
// document, reads the destinations' current values and shows the stop mark on the rule's row, or
// lets the run go on when the stop is at no rule of the map.
//
// The shell creates the view in its pane; the pane owns the window. UI thread only.

#include <memory>
#include <type_traits>  // before wx/weakref.h, which uses it without including it
#include <vector>

#include <wx/docview.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include "korvathdoc.h"
#include "testresultreader.h"

class CTestDestGrid;
class wxButton;

class CTestDestView : public wxView, public CTestRunView {
public:
    // Window ids of the pane's controls.
    enum { ID_DEST_BUTTON = 1030, ID_TITLE = 1041, ID_GRID = 1064 };

    CTestDestView() = default;

    // Creates the view's window under `parent` (the parent owns it) and attaches the view to
    // `doc`. The grid fills on the first hint that finds a map open and the session connected.
    wxWindow* Create(wxWindow* parent, CKorvathDoc* doc);
    wxWindow* GetWindow() const { return m_panel.get(); }
    CTestDestGrid* GetGrid() const { return m_grid; }
    wxButton* GetSaveButton() const;
    bool IsFilled() const { return m_bFilled; }

    // The window that receives the run's messages.
    wxEvtHandler* GetTestRunHandler() override;

    // --- framework
    void OnDraw(wxDC* dc) override;
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // Empties the grid; the pane is no longer filled.
    void ResetPane();
    // Fills the grid while connected; the pane is then filled.
    void FillPane();

    // Toggle Breakpoint with the keyboard focus on `focus`: the grid's ToggleBreakpoint when it
    // is the grid (or one of its windows); false, nothing done, otherwise.
    bool ToggleBreakpointFrom(const wxWindow* focus);
    // Its enabled state: 1 on the grid with a rule at the current row, 0 with the focus
    // elsewhere, -1 (left to others) without a focus window.
    int ToggleBreakpointState(const wxWindow* focus) const;

    // The end of a run: `completed` with the results' texts, one per destination index, taken
    // over (swapped out of `results`, never copied). They are stored and shown once read.
    void OnTestRunDone(bool completed, wxArrayString&& results);
    // Whether the results of an ended run are being read.
    bool IsReadingResults() const { return m_reader && m_reader->IsReading(); }
    // The reader of the results (null before Create).
    const CTestResultReader* GetResultReader() const { return m_reader.get(); }
    // A stop of the run at the rule with code-position number `number`.
    void OnDebugBreak(const wxString& context, int number);

private:
    CKorvathDoc* Doc() const;
    // Whether the window is the grid or one of its windows.
    bool IsGridWindow(const wxWindow* window) const;
    // The results read: each stored under the destination of its index and type (one that
    // matches none is dropped), the previous ones deleted, the pane filled again.
    void ShowResults(std::vector<std::unique_ptr<BusinessObject>> objects);

    wxWeakRef<wxPanel> m_panel;
    CTestDestGrid* m_grid = nullptr;
    wxButton* m_save = nullptr;  // the pane's child
    bool m_bFilled = false;
    std::unique_ptr<CTestResultReader> m_reader;  // last: it calls back into the view

    wxDECLARE_DYNAMIC_CLASS(CTestDestView);
};
