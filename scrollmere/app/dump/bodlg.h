#pragma once
// The business-object dump window: the dump as a tree of attributes and values (child objects as
// sub-trees) with the object's definition name, verb and header version, or as raw text; Save As
// writes the dump's bytes unchanged to a .bo file (a file's bytes after a NUL byte too, where its
// text ends). Run modally. The tree (bodumptree.h) draws only the rows in sight of the dump's rows
// (bodumprows.h), and of their values only what fits, so that a dump of any size shows at once;
// it shows MaxTreeDepth levels, and a row below the deepest one shown says that the rest is in
// the raw text. The raw text's lines are found when it is first shown, in a view that lays out
// only what is in sight of them (bodumpraw.h).

#include <memory>
#include <string>

#include <wx/dialog.h>

#include "bodump.h"
#include "bodumplines.h"
#include "bodumpraw.h"
#include "bodumprows.h"
#include "bodumptree.h"

class wxButton;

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

    // Levels of the tree shown at most, and the row under the deepest level shown.
    static constexpr int MaxTreeDepth = CBODumpRows::MaxDepth;
    static constexpr const char* DeeperLabel = CBODumpRows::DeeperLabel;
    static wxString DeeperText() { return CBODumpRows::DeeperText(); }

    // The window on a dump read already (the document reads it on a worker thread).
    CBODlg(std::unique_ptr<CBODump> dump, wxWindow* parent);
    CBODlg(const wxString& dumpText, wxWindow* parent);
    ~CBODlg() override;

    const CBODump& GetDump() const { return *m_dump; }
    bool IsRawViewShown() const { return m_rawShown; }
    CBODumpTree* GetTree() const { return m_tree; }
    // The raw text's view (control 1074); empty until the raw text is first shown.
    CBODumpRawView* GetRawView() const { return m_raw; }
    // The rows the tree shows, from the top.
    const CBODumpRows& GetRows() const { return m_rows; }

    // Opens a closed row, closes an open one; the row becomes the selected and current one.
    void ToggleRow(std::size_t row);

    // Flips between the tree and the raw text.
    void OnToggleView();
    // Asks for a file name and writes the dump's bytes to it through a temporary file beside it,
    // which keeps the mode of a file it replaces. False when cancelled or when writing failed (the
    // user was told, and the file there is as it was).
    bool OnSaveAs();

private:
    std::unique_ptr<CBODump> m_dump;
    CBODumpRows m_rows;
    std::unique_ptr<CBODumpLines> m_lines;  // the raw text's lines, once it has been shown
    bool m_rawShown = false;
    CBODumpTree* m_tree = nullptr;
    CBODumpRawView* m_raw = nullptr;
    wxButton* m_toggle = nullptr;
};
