#pragma once
// CTavoPrintout: one print job or preview of the relationship tree, in the form the view shows it
// (the visible rows in display order, every column). Preparing fits the columns to the page
// (CColumnFitter, whose questions go through the message service and may change the view's
// page-setup record) and lays out the pages (CPrintLayout); each page is drawn on its own, so a
// preview draws only the pages it shows. Lengths are hundredths of an inch, y down from the top
// of the printable area. The view outlives the printout. UI thread only.

#include <memory>
#include <vector>

#include <wx/font.h>
#include <wx/print.h>
#include <wx/weakref.h>

#include "printlayout.h"

class CTavoView;
struct CRelInstItem;

class CTavoPrintout : public wxPrintout {
public:
    // Font height, indent, icon width and line height of the print, in hundredths of an inch.
    static constexpr int IndentWidth = 20;
    static constexpr int IconWidth = 16;
    static constexpr int LineHeight = 16;

    explicit CTavoPrintout(CTavoView& view);

    void OnPreparePrinting() override;
    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) override;
    bool OnPrintPage(int page) override;

    // False when a fitting question was cancelled: nothing is printed.
    bool ContinuePrinting() const { return m_continue; }
    int PageCount() const { return m_layout ? m_layout->PageCount() : 0; }
    // Whether the job got as far as laying out its pages.
    bool Prepared() const { return m_layout != nullptr; }
    const CPrintLayout* Layout() const { return m_layout.get(); }
    // The margins in use (0 with the maximum page area) and the widths the columns print with.
    wxRect DrawRect() const { return m_draw; }
    const std::vector<int>& ColumnWidths() const { return m_widths; }
    int FontHeight() const { return m_fontHeight; }
    // The rows that `page` prints, as the tree's records.
    std::vector<const CRelInstItem*> RowsOf(int page) const;
    // The page the view's first visible row is on, for a preview kept in step with the tree.
    int StartPage() const;
    // The job's end: when fitting changed the widths, gives them to the view's columns as the
    // page-setup record says (asking when it says to ask).
    void ApplyChangedWidths();

    // The printed-on line of a job started at `when`.
    static wxString PrintedOn(const wxDateTime& when);

private:
    struct Row {
        const CRelInstItem* record;
        int depth;
    };
    void SetUpScale();
    static wxFont MakeFont(wxDC& dc, int height, wxFontWeight weight);
    std::vector<int> Measure(wxDC& dc, int height);
    void DrawRow(wxDC& dc, const Row& row, int y, bool first);
    void DrawGlyph(wxDC& dc, int glyph, int x, int y) const;
    void DrawIcon(wxDC& dc, int icon, int x, int y) const;
    void DrawTexts(wxDC& dc, const wxString* texts, int x0, int y, int raise);

    CTavoView& m_view;
    std::vector<Row> m_rows;
    std::vector<std::pair<CRelInstItem*, int>> m_visible;  // while preparing
    std::vector<int> m_viewWidths;
    std::vector<int> m_widths;
    int m_fontHeight = CColumnFitter::NormalFontHeight;
    bool m_widthsChanged = false;
    bool m_continue = true;
    int m_lineHeight = LineHeight;
    int m_firstVisible = 0;
    wxRect m_draw;
    wxString m_printedOn;
    std::unique_ptr<CPrintLayout> m_layout;
};

// The preview window of the tree; its closing hands the page it shows back to the view (when the
// view is still there).
class CTavoPreviewFrame : public wxPreviewFrame {
public:
    CTavoPreviewFrame(wxPrintPreview* preview, wxWindow* parent, CTavoView* view);
    wxPrintPreviewBase* Preview() const { return m_printPreview; }
    CTavoPrintout* Printout() const;

private:
    void OnClose(wxCloseEvent& event);
    wxWeakRef<CTavoView> m_view;
};
