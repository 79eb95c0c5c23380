#pragma once
// CTestSrcView: the source pane of the Test tab. Around the source test grid (CTestSrcGrid) it
// holds what a test run takes besides the test data: the calling context, stored in the document
// as the run's context text, and the generic business object, whose list of the server's types
// is fetched at its first drop-down while connected. Its buttons Reset, Load From... and Save
// To... act on the top-level test object of the grid's current row. Top to bottom: the "Src"
// button with the title and the calling context, the generic business object, the grid, the
// buttons centred below it; the grid takes every change of the pane's size.
//
// The pane is empty or filled: it fills while connected with a map open (hints 1, 3 and 6),
// empties on hints 2, 3, 5 and 6 (its calling context back to the first entry, stored), and
// follows source business objects added and removed while filled (hint 8). It answers
// WM_SELECT_ATTRIBUTE with the grid's SelectPath, and sends Delete, Cut, Copy and Paste on to the
// grid. The shell creates the view in the Test tab and keeps it for the program's life; the pane
// owns the view's window. The test objects are the document's. UI thread only.

#include <type_traits>  // before wx/weakref.h, which uses it without including it

#include <wx/docview.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include "testsrcgrid.h"

class CKorvathDoc;
class wxButton;
class wxComboBox;

class CTestSrcView : public wxView {
public:
    // Window ids of the pane's items.
    enum {
        ID_SRC_BUTTON = 1031,
        ID_TITLE = 1035,
        ID_CALLING_LABEL = 1039,
        ID_CALLING_CONTEXT = 1036,
        ID_GENERIC_LABEL = 1040,
        ID_GENERIC_BUSOBJ = 1037,
        ID_GRID = 1063,
        ID_RESET = 1705,
        ID_LOAD_FROM = 1707,
        ID_SAVE_TO = 1708,  // a window id stays below 0x7FFF
    };

    CTestSrcView() = default;

    // Creates the pane under `parent` (the parent owns it) and attaches the view to `doc`: the
    // grid set up without rows, the first calling context selected (not yet stored), the generic
    // list holding "<None>" alone, selected.
    wxWindow* Create(wxWindow* parent, CKorvathDoc* doc);
    wxWindow* GetWindow() const { return m_panel.get(); }
    CTestSrcGrid* GetGrid() const { return m_grid.get(); }
    // An item of the ids above; null for another id or once the window is gone.
    wxWindow* GetItem(int id) const;
    wxComboBox* GetCallingContextCombo() const;
    wxComboBox* GetGenericCombo() const;

    // --- framework
    void OnDraw(wxDC* dc) override;
    // Hints 1, 2, 3, 5, 6 and 8 from other senders (see the header); the rest change nothing.
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // The calling context of a test run for an entry of the calling-context list; empty for an
    // unknown entry.
    static wxString CallingContextOf(const wxString& selected);
    // Stores the calling context of the entry in the open document.
    void SetCallingContext(const wxString& selected);
    // Ends the edit of the grid's current cell, writing its text into its object (a test run
    // calls it before it reads the test data).
    void CommitCellEdit();

    // Empties the pane: the first calling context selected and stored, the generic list back to
    // "<None>" and to be fetched again, no rows. The test objects stay with the document.
    void ResetPane();
    // Fills the grid from the document, only while connected.
    void FillPane();
    bool IsFilled() const { return m_bFilled; }
    bool AreGenericNamesLoaded() const { return m_bNamesLoaded; }
    // Adds the server's business-object names to the generic list once, while connected (the
    // list calls it before it opens, so that it opens with them).
    void LoadGenericNames();
    // The generic list's entry chosen: the grid's generic object of that type, none for "<None>".
    void ChooseGenericType(const wxString& entry);

    // Reset, Load From... and Save To...: the grid's operation on the top-level row of its
    // current row; nothing without one.
    void OnButton(int id);
    // WM_SELECT_ATTRIBUTE: selects the path in the grid; false for an empty path or none found.
    bool SelectAttribute(const wxString& path);

    // The text of the generic list's empty choice.
    static const char* const NoneText;

private:
    void CreateItems();
    void LayOut();

    // The window and the grid go with their parent, which may go first.
    wxWeakRef<wxPanel> m_panel;
    wxWeakRef<CTestSrcGrid> m_grid;
    bool m_bNamesLoaded = false;
    bool m_bFilled = false;

    wxDECLARE_DYNAMIC_CLASS(CTestSrcView);
};
