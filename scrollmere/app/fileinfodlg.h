#pragma once
// "File Properties": one row per opened file with its name, format version, record count and
// size in KB.

#include <vector>

#include <wx/dialog.h>

struct CFileInfo;
class wxGrid;

class CFileInfoDlg : public wxDialog {
public:
    CFileInfoDlg(wxWindow* parent, const std::vector<CFileInfo>& files);
    wxGrid* GetGrid() const { return m_grid; }

private:
    wxGrid* m_grid;
};
