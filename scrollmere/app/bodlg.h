#pragma once
// The business-object dump window: the dump as a tree of attributes and values (child objects as
// sub-trees) with the object's definition name, verb and header version, or as raw text; Save As
// writes the dump unchanged to a .bo file. Run modally. The tree shows MaxTreeDepth levels; an
// item below the deepest one shown says that the rest is in the raw text.

#include <wx/dialog.h>

#include "bodump.h"

class wxButton;
class wxTextCtrl;
class wxTreeListCtrl;

class CBODlg : public wxDialog {
public:
    enum {
        IDC_BO_NAME = 1040,
        IDC_VERB = 1012,
        IDC_VERSION = 1072,
        IDC_RAW = 1074,
        IDC_TOGGLE = 1075,
        IDC_SAVEAS = 1051,
        IDC_TREE = 1052,
    };

    // Levels of the tree shown at most: a window tree becomes slow to build far sooner than the
    // dump runs out of nesting.
    static constexpr int MaxTreeDepth = 400;
    // The item under the deepest level shown, for each item whose children are not shown.
    static constexpr const char* DeeperLabel = "...";
    static wxString DeeperText();

    CBODlg(const wxString& dumpText, wxWindow* parent);

    const CBODump& GetDump() const { return m_dump; }
    bool IsRawViewShown() const { return m_rawShown; }
    wxTreeListCtrl* GetTree() const { return m_tree; }

    // Flips between the tree and the raw text.
    void OnToggleView();
    // Asks for a file name and writes the dump text to it (through a temporary file beside it).
    // False when cancelled or when writing failed (the user was told).
    bool OnSaveAs();

private:
    void FillTree();

    CBODump m_dump;
    bool m_rawShown = false;
    wxTreeListCtrl* m_tree = nullptr;
    wxTextCtrl* m_raw = nullptr;
    wxButton* m_toggle = nullptr;
};

// Writes `bytes` to `path` through a temporary file beside it, renamed over it; the old file is
// left as it was on failure, and `error` says why.
bool SaveFileSafely(const wxString& path, const std::string& bytes, wxString& error);
