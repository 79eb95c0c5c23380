#pragma once
// Printing the log grid: the page setup and the header and footer lines kept with the document,
// the Page Setup and Header/Footer dialogs, and the printout of the shown rows.
//
// Header and footer lines may hold placeholders: $F the file shown, $P the page number, $N the
// number of pages, $D today's date.

#include <wx/cmndata.h>
#include <wx/dialog.h>
#include <wx/object.h>
#include <wx/print.h>

#include <vector>

class CLogGridWnd;
class CLogDoc;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinCtrl;
class wxTextCtrl;

class CLogPrintSettings : public wxObject {
public:
    CLogPrintSettings();
    wxPageSetupDialogData m_pageSetup;
    wxString m_header = "$F";
    wxString m_footer = "Page $P of $N";

    // Settings kept in the profile ("Scrollmere", section "Print"); missing values stay, and so
    // do a paper the paper list does not know and margins out of 0 to 100 millimetres.
    void Load();
    void Save() const;
    // A header or footer line with its placeholders filled in.
    static wxString Expand(const wxString& line, const wxString& file, int page, int pages);
};

// The Header/Footer dialog: the two lines and "Save settings to profile".
class CHeaderFooterDlg : public wxDialog {
public:
    enum { IDC_HEADER = 1101, IDC_FOOTER = 1102, IDC_SAVE = 1103 };
    CHeaderFooterDlg(wxWindow* parent, const CLogPrintSettings& settings);
    // The dialog's lines written into `settings`.
    void Apply(CLogPrintSettings& settings) const;
    bool SaveToProfile() const;
private:
    wxTextCtrl* m_header;
    wxTextCtrl* m_footer;
    wxCheckBox* m_save;
};

// The Page Setup dialog: paper, orientation, the margins in millimetres and "Save settings to
// profile".
class CPageSetupDlg : public wxDialog {
public:
    enum {
        IDC_PAPER = 1111,
        IDC_PORTRAIT = 1112,
        IDC_LANDSCAPE = 1113,
        IDC_MARGIN_LEFT = 1114,
        IDC_MARGIN_TOP = 1115,
        IDC_MARGIN_RIGHT = 1116,
        IDC_MARGIN_BOTTOM = 1117,
        IDC_SAVE = 1118,
    };
    static constexpr int MaxMargin = 100;

    CPageSetupDlg(wxWindow* parent, const CLogPrintSettings& settings);
    // The dialog's page setup written into `settings`; a paper not in the list stays.
    void Apply(CLogPrintSettings& settings) const;
    bool SaveToProfile() const;

private:
    wxChoice* m_paper;
    std::vector<int> m_paperIds;  // the wxPaperSize of each entry of the paper list
    wxRadioButton* m_portrait;
    wxSpinCtrl* m_margins[4];  // left, top, right, bottom
    wxCheckBox* m_save;
};

// The shown rows over the grid's columns, scaled to the page width; rows of fixed height with
// messages cut at the cell's edge.
class CLogPrintout : public wxPrintout {
public:
    CLogPrintout(const CLogGridWnd& grid, const CLogPrintSettings& settings, const wxString& file);
    void OnPreparePrinting() override;
    bool HasPage(int page) override { return page >= 1 && page <= m_pages; }
    void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;
    bool OnPrintPage(int page) override;
    int GetPageCount() const { return m_pages; }
    int GetRowsPerPage() const { return m_rowsPerPage; }
private:
    void FitToWidth();
    const CLogGridWnd& m_grid;
    const CLogPrintSettings& m_settings;
    wxString m_file;
    int m_pages = 1, m_rowsPerPage = 1;
    wxRect m_area;  // the printable area less margins, in logical units after scaling
};
