#pragma once
// CDlgCompileAll: the Compile All Maps dialog. Its grid (CGridCompileAll) shows every server map
// with its Compile and Convert boxes; OK refuses an empty choice and confirms the counts with a
// question before it closes. It edits the caller's three arrays, which hold the choice after OK.
// Lives on the caller's stack for one ShowModal; UI thread only.

#include <vector>

#include <wx/arrstr.h>
#include <wx/dialog.h>

class CGridCompileAll;

class CDlgCompileAll : public wxDialog {
public:
    enum { IDD = 190, IDC_GRID = 1123 };

    explicit CDlgCompileAll(wxWindow* parent);

    // Hands the arrays to the grid and builds its rows; before ShowModal.
    void SetMaps(const wxArrayString* names, std::vector<int>* compile, std::vector<int>* convert);

    CGridCompileAll* Grid() const { return m_grid; }
    // OK: writes the choice into the arrays, then refuses an empty one or asks to confirm it.
    void OnOK();

private:
    CGridCompileAll* m_grid = nullptr;
};
