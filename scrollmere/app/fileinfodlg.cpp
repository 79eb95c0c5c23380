/*
 * Builds the whole dialog in its constructor: a read-only grid of four columns with a row for each
 * CFileInfo, filled once from the list given and not refreshed later, above an OK button. After
 * that the one handler that runs here sets the grid's tooltip as the pointer moves.
 */
#include "fileinfodlg.h"

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/sizer.h>

#include "logdoc.h"

CFileInfoDlg::CFileInfoDlg(wxWindow* parent, const std::vector<CFileInfo>& files)
    : wxDialog(parent, 146, "File Properties", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    m_grid = new wxGrid(this, 1071);
    m_grid->CreateGrid(static_cast<int>(files.size()), 4);
    m_grid->EnableEditing(false);
    m_grid->HideRowLabels();
    static const char* const kHeaders[4] = {"File Name", "Version", "Msg Count", "Size (KB)"};
    static const int kWidths[4] = {190, 50, 70, 60};
    for (int c = 0; c < 4; ++c) {
        m_grid->SetColLabelValue(c, kHeaders[c]);
        m_grid->SetColSize(c, kWidths[c]);
    }
    for (int r = 0; r < static_cast<int>(files.size()); ++r) {
        const CFileInfo& f = files[r];
        m_grid->SetCellValue(r, 0, f.m_path);
        m_grid->SetCellValue(r, 1, wxString::Format("%.13g", f.m_version));
        m_grid->SetCellValue(r, 2, wxString::Format("%ld", long(f.m_count)));
        // Whole kilobytes, rounded down: 2047 bytes show as 1 and a file under 1024 bytes as 0.
        m_grid->SetCellValue(r, 3, wxString::Format("%ld", long(f.m_size / 1024)));
        for (int c = 1; c < 4; ++c)
            m_grid->SetCellAlignment(r, c, wxALIGN_CENTRE, wxALIGN_CENTRE);
    }
    // The whole path shows as the tooltip of its cell.
    m_grid->GetGridWindow()->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        // The event's position is relative to the visible part, while YToRow and XToCol count from
        // the grid's origin, so the scroll offset is added first.
        wxPoint p = m_grid->CalcUnscrolledPosition(e.GetPosition());
        int row = m_grid->YToRow(p.y), col = m_grid->XToCol(p.x);
        m_grid->GetGridWindow()->SetToolTip(row >= 0 && col == 0 ? m_grid->GetCellValue(row, 0) : wxString());
        e.Skip();
    });
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_grid, 1, wxEXPAND | wxALL, 8);
    top->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALIGN_CENTER | wxBOTTOM, 8);
    SetSizer(top);
    SetSize(wxSize(420, 260));
    CentreOnParent();
}
