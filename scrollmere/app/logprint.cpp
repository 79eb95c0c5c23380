/*
 * Keeps the page setup and the header and footer lines, reads and writes them in the profile, lets
 * two dialogs edit them, and prints the log grid's rows by them. A dialog fills its controls from
 * a settings object when it is built and writes back only when Apply is called, so a cancelled
 * dialog changes nothing. Printing takes two steps: the preparation scales the page and works out
 * rows per page and page count, then each page repeats the scaling and finds its own rows from its
 * number. The printout holds references to the grid and the settings, so both must outlive it.
 */
#include "logprint.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/paper.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/datetime.h>
#include <wx/dc.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "kitbag.h"
#include "loggridwnd.h"
#include "logcells.h"

// These defaults matter to Load as well: it falls back on whatever the object holds when an entry
// is missing.
CLogPrintSettings::CLogPrintSettings() {
    m_pageSetup.SetMarginTopLeft(wxPoint(15, 15));
    m_pageSetup.SetMarginBottomRight(wxPoint(15, 15));
    m_pageSetup.GetPrintData().SetOrientation(wxLANDSCAPE);
}

namespace {
// Both ends are allowed, so 0 and 100 pass while -1 and 101 fail; the page setup dialog's spin
// controls have the same range.
bool IsMargin(int mm) { return mm >= 0 && mm <= CPageSetupDlg::MaxMargin; }
}  // namespace

void CLogPrintSettings::Load() {
    CZMUtilWinRegistry reg("Scrollmere", "Print");
    m_header = reg.GetString("Header", m_header);
    m_footer = reg.GetString("Footer", m_footer);
    // Both corners are read before either is set, as they supply the fallback of each margin
    // below.
    const wxPoint tl = m_pageSetup.GetMarginTopLeft(), br = m_pageSetup.GetMarginBottomRight();
    const auto margin = [&reg](const char* key, int fallback) {
        const int mm = reg.GetInt(key, fallback);
        // A margin out of range is dropped, not clamped: with 15 in the object, a stored 250 gives
        // 15 and not 100.
        return IsMargin(mm) ? mm : fallback;
    };
    m_pageSetup.SetMarginTopLeft(wxPoint(margin("MarginLeft", tl.x), margin("MarginTop", tl.y)));
    m_pageSetup.SetMarginBottomRight(
        wxPoint(margin("MarginRight", br.x), margin("MarginBottom", br.y)));
    // Every stored number other than wxPORTRAIT ends up as landscape, so an odd entry can't put an
    // invalid orientation into the print data.
    m_pageSetup.GetPrintData().SetOrientation(
        reg.GetInt("Orientation", m_pageSetup.GetPrintData().GetOrientation()) == wxPORTRAIT ? wxPORTRAIT
                                                                                             : wxLANDSCAPE);
    const int paper = reg.GetInt("Paper", wxPAPER_NONE);
    // wxPAPER_NONE stands for a missing entry here. The number from the profile is taken over only
    // if the paper database exists and knows it.
    if (paper != wxPAPER_NONE && wxThePrintPaperDatabase &&
        wxThePrintPaperDatabase->FindPaperType(static_cast<wxPaperSize>(paper)))
        m_pageSetup.SetPaperId(static_cast<wxPaperSize>(paper));
}

void CLogPrintSettings::Save() const {
    CZMUtilWinRegistry reg("Scrollmere", "Print");
    reg.SetString("Header", m_header);
    reg.SetString("Footer", m_footer);
    reg.SetInt("MarginLeft", m_pageSetup.GetMarginTopLeft().x);
    reg.SetInt("MarginTop", m_pageSetup.GetMarginTopLeft().y);
    reg.SetInt("MarginRight", m_pageSetup.GetMarginBottomRight().x);
    reg.SetInt("MarginBottom", m_pageSetup.GetMarginBottomRight().y);
    reg.SetInt("Orientation", m_pageSetup.GetPrintData().GetOrientation());
    // Load reads wxPAPER_NONE as a missing entry, so it is not written; a paper id stored earlier
    // then stays in the profile.
    if (m_pageSetup.GetPaperId() != wxPAPER_NONE)
        reg.SetInt("Paper", m_pageSetup.GetPaperId());
}

// Goes through the line once, so inserted text is not searched for placeholders again: a file
// named "a$P.log" prints as it is. "Page $P of $N" with page 2 of 5 gives "Page 2 of 5". Letters
// must be upper case, and an unknown pair such as "$x" is copied unchanged.
wxString CLogPrintSettings::Expand(const wxString& line, const wxString& file, int page, int pages) {
    wxString out;
    for (size_t i = 0; i < line.length(); ++i) {
        // A dollar sign at the very end has no letter after it and is copied like other text.
        if (line[i] == '$' && i + 1 < line.length()) {
            const wxUniChar c = line[i + 1];
            if (c == 'F') { out += file; ++i; continue; }
            if (c == 'P') { out += wxString::Format("%d", page); ++i; continue; }
            if (c == 'N') { out += wxString::Format("%d", pages); ++i; continue; }
            if (c == 'D') { out += wxDateTime::Now().FormatDate(); ++i; continue; }
        }
        out += line[i];
    }
    return out;
}

CHeaderFooterDlg::CHeaderFooterDlg(wxWindow* parent, const CLogPrintSettings& settings)
    : wxDialog(parent, wxID_ANY, "Header / Footer") {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Header"), 0, wxALIGN_CENTER_VERTICAL);
    // Only this control asks for a width; the footer control below shares its column and is
    // stretched to match.
    m_header = new wxTextCtrl(this, IDC_HEADER, settings.m_header, wxDefaultPosition, wxSize(320, -1));
    grid->Add(m_header, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Footer"), 0, wxALIGN_CENTER_VERTICAL);
    m_footer = new wxTextCtrl(this, IDC_FOOTER, settings.m_footer);
    grid->Add(m_footer, 1, wxEXPAND);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    top->Add(new wxStaticText(this, wxID_ANY, "$F file name, $P page, $N number of pages, $D date"), 0,
             wxLEFT | wxRIGHT, 10);
    m_save = new wxCheckBox(this, IDC_SAVE, "Save settings to profile");
    top->Add(m_save, 0, wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    CentreOnParent();
}

void CHeaderFooterDlg::Apply(CLogPrintSettings& settings) const {
    settings.m_header = m_header->GetValue();
    settings.m_footer = m_footer->GetValue();
}

bool CHeaderFooterDlg::SaveToProfile() const { return m_save->GetValue(); }

CPageSetupDlg::CPageSetupDlg(wxWindow* parent, const CLogPrintSettings& settings)
    : wxDialog(parent, wxID_ANY, "Page Setup") {
    const wxPageSetupDialogData& setup = settings.m_pageSetup;
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* paperRow = new wxBoxSizer(wxHORIZONTAL);
    paperRow->Add(new wxStaticText(this, wxID_ANY, "Paper"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_paper = new wxChoice(this, IDC_PAPER);
    // Names and ids are added in the same order, so a position in the choice is also the index
    // into m_paperIds, which Apply relies on. If the current paper is not in the database, nothing
    // is selected.
    for (size_t i = 0; wxThePrintPaperDatabase && i < wxThePrintPaperDatabase->GetCount(); ++i) {
        const wxPrintPaperType* type = wxThePrintPaperDatabase->Item(i);
        m_paper->Append(type->GetName());
        m_paperIds.push_back(type->GetId());
        if (type->GetId() == setup.GetPaperId())
            m_paper->SetSelection(static_cast<int>(i));
    }
    paperRow->Add(m_paper, 1);
    top->Add(paperRow, 0, wxEXPAND | wxALL, 10);

    auto* orientation = new wxStaticBoxSizer(wxHORIZONTAL, this, "Orientation");
    // wxRB_GROUP starts the group that the next button joins. The two exclude each other, so Apply
    // needs to ask only this one.
    m_portrait = new wxRadioButton(orientation->GetStaticBox(), IDC_PORTRAIT, "Portrait",
                                   wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* landscape = new wxRadioButton(orientation->GetStaticBox(), IDC_LANDSCAPE, "Landscape");
    (setup.GetPrintData().GetOrientation() == wxPORTRAIT ? m_portrait : landscape)->SetValue(true);
    orientation->Add(m_portrait, 0, wxALL, 4);
    orientation->Add(landscape, 0, wxALL, 4);
    top->Add(orientation, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* margins = new wxStaticBoxSizer(wxVERTICAL, this, "Margins (millimetres)");
    auto* grid = new wxFlexGridSizer(4, 6, 6);
    // Apply reads the spin controls by position, so a change of order here needs the same change
    // there.
    const struct { const char* label; int id; int value; } kMargins[] = {
        {"Left", IDC_MARGIN_LEFT, setup.GetMarginTopLeft().x},
        {"Top", IDC_MARGIN_TOP, setup.GetMarginTopLeft().y},
        {"Right", IDC_MARGIN_RIGHT, setup.GetMarginBottomRight().x},
        {"Bottom", IDC_MARGIN_BOTTOM, setup.GetMarginBottomRight().y},
    };
    for (int i = 0; i < 4; ++i) {
        grid->Add(new wxStaticText(margins->GetStaticBox(), wxID_ANY, kMargins[i].label), 0,
                  wxALIGN_CENTER_VERTICAL);
        // A margin above the limit is clamped before it is shown: 120 appears as 100, and OK then
        // stores 100.
        m_margins[i] = new wxSpinCtrl(margins->GetStaticBox(), kMargins[i].id, wxEmptyString,
                                      wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                                      MaxMargin, std::clamp(kMargins[i].value, 0, MaxMargin));
        grid->Add(m_margins[i], 0);
    }
    margins->Add(grid, 0, wxALL, 4);
    top->Add(margins, 0, wxEXPAND | wxALL, 10);

    m_save = new wxCheckBox(this, IDC_SAVE, "Save settings to profile");
    top->Add(m_save, 0, wxLEFT | wxRIGHT, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    CentreOnParent();
}

void CPageSetupDlg::Apply(CLogPrintSettings& settings) const {
    wxPageSetupDialogData& setup = settings.m_pageSetup;
    const int paper = m_paper->GetSelection();
    // wxNOT_FOUND is negative and would become a huge index after the cast.
    if (paper != wxNOT_FOUND)
        setup.SetPaperId(static_cast<wxPaperSize>(m_paperIds[static_cast<size_t>(paper)]));
    setup.GetPrintData().SetOrientation(m_portrait->GetValue() ? wxPORTRAIT : wxLANDSCAPE);
    setup.SetMarginTopLeft(wxPoint(m_margins[0]->GetValue(), m_margins[1]->GetValue()));
    setup.SetMarginBottomRight(wxPoint(m_margins[2]->GetValue(), m_margins[3]->GetValue()));
}

bool CPageSetupDlg::SaveToProfile() const { return m_save->GetValue(); }

CLogPrintout::CLogPrintout(const CLogGridWnd& grid, const CLogPrintSettings& settings, const wxString& file)
    : wxPrintout("Scrollmere"), m_grid(grid), m_settings(settings), m_file(file) {}

void CLogPrintout::FitToWidth() {
    // Scale so that all columns fit the width between the margins; the height follows.
    int total = m_grid.GetRowHeaderWidth();
    // The widths are those the grid has at this moment, so columns widened on screen also take a
    // larger share of the paper.
    for (int c = 1; c <= m_grid.GetColCount(); ++c)
        total += m_grid.GetColWidth(c);
    wxPageSetupDialogData& setup = const_cast<wxPageSetupDialogData&>(m_settings.m_pageSetup);
    // The height of 1 keeps the height from limiting the scale, so the width alone decides it. The
    // floor of 400 stops a narrow grid from being blown up: 200 units of columns then fill half
    // the width.
    FitThisSizeToPageMargins(wxSize(std::max(total, 400), 1), setup);
    m_area = GetLogicalPageMarginsRect(setup);
}

void CLogPrintout::OnPreparePrinting() {
    wxDC* dc = GetDC();
    // Without a device context the page count and the rows per page keep their initial value of 1.
    if (!dc)
        return;
    FitToWidth();
    dc->SetFont(*wxNORMAL_FONT);
    // Character height is in logical units and depends on scale and font, so it is measured after
    // both are set. OnPrintPage measures in the same way, or its rows would not match the count
    // made here.
    const int lineH = dc->GetCharHeight() + 4;
    const int body = m_area.height - 3 * lineH;  // header line, column headers, footer line
    // An area 560 high with lines of 20 leaves 500 for rows, so 25 fit. At least one row is
    // assumed, which also keeps the division below from dividing by zero.
    m_rowsPerPage = std::max(body / lineH, 1);
    const int rows = m_grid.GetRowCount();
    // Rounds up: 101 rows at 25 a page give (101 + 24) / 25 = 5 pages. An empty grid still gives
    // one page.
    m_pages = std::max((rows + m_rowsPerPage - 1) / m_rowsPerPage, 1);
}

// wxWidgets calls OnPreparePrinting before this, so the page count is already known.
void CLogPrintout::GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) {
    *minPage = 1;
    *maxPage = m_pages;
    *selFrom = 1;
    *selTo = m_pages;
}

bool CLogPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    // The scale belongs to the device context, and a print preview draws its pages on contexts of
    // its own, so it is set again for each page.
    FitToWidth();
    dc->SetFont(*wxNORMAL_FONT);
    const int lineH = dc->GetCharHeight() + 4;
    int y = m_area.y;
    wxFont bold = wxFont(wxFontInfo(10).Bold());
    dc->SetFont(bold);
    dc->DrawText(CLogPrintSettings::Expand(m_settings.m_header, m_file, page, m_pages), m_area.x, y);
    y += lineH;
    dc->SetFont(*wxNORMAL_FONT);
    // Column headers, then the rows of this page.
    auto drawRow = [&](int row) {
        int x = m_area.x + m_grid.GetRowHeaderWidth();
        if (row > 0)
            dc->DrawText(wxString::Format("%d", row), m_area.x, y);
        for (int c = 1; c <= m_grid.GetColCount(); ++c) {
            const int w = m_grid.GetColWidth(c);
            // Holds the text inside its column and leaves a small gap to the next one; the minimum
            // of 1 keeps the rectangle valid for very narrow columns. The clip ends with each pass
            // of the loop, so it doesn't affect the next cell or the line below.
            wxDCClipper clip(*dc, wxRect(x, y, std::max(w - 4, 1), lineH));
            wxString text = m_grid.GetCellText(row, c);
            if (text.length() > 400)
                text.Truncate(400);
            dc->DrawText(text, x + 2, y + 2);
            x += w;
        }
        // By now x is at the right edge of the last column, so the line runs under the whole row.
        dc->DrawLine(m_area.x, y + lineH - 1, x, y + lineH - 1);
        y += lineH;
    };
    dc->SetPen(*wxGREY_PEN);
    drawRow(0);
    // With 25 rows a page, page 3 starts at row 51; in a log of 60 rows it ends at 60 instead of
    // 75. For an empty grid the last row is 0 and the loop doesn't run.
    const int first = (page - 1) * m_rowsPerPage + 1;
    const int last = std::min(first + m_rowsPerPage - 1, m_grid.GetRowCount());
    for (int r = first; r <= last; ++r)
        drawRow(r);
    const wxString footer = CLogPrintSettings::Expand(m_settings.m_footer, m_file, page, m_pages);
    // Placed from the bottom of the area, not after the last row, so it stays at the same height
    // on a page that is not full.
    dc->DrawText(footer, m_area.x, m_area.GetBottom() - lineH);
    return true;
}
