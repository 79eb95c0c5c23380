#pragma once
// The page arithmetic of printing the relationship tree, without a window. Lengths are in
// hundredths of an inch. CPrintLayout lays out the page flow: the page header (3 lines) and the
// column-header line on every page or on the first page only, the page footer (3 lines), then the
// tree's visible rows in display order; it answers the lines per page, the pages, and which rows a
// page holds. CColumnFitter fits the columns to the page width, asking its questions through a
// callback and measuring through another; the questions may change the record. Plain values; any
// thread.

#include <functional>
#include <vector>

#include "pagesetuprecord.h"

// Unit conversions from the printer's figures.
namespace printunits {
// A length of `pixels` at `pixelsPerInch` in hundredths of an inch (truncated; 0 for a zero
// resolution).
int PageLength(int pixels, int pixelsPerInch);
// A margin of `inches` less the printer's unprintable `offset` pixels, in hundredths of an inch,
// truncated, never negative.
int Margin(double inches, int pixelsPerInch, int offset);
}  // namespace printunits

class CPrintLayout {
public:
    static constexpr int HeaderLines = 3;
    static constexpr int FooterLines = 3;

    // `pageHeight` the printable height, `top`/`bottom` the margins, `rows` the visible rows.
    CPrintLayout(const CPageSetupRecord& record, int pageHeight, int top, int bottom,
                 int lineHeight, int rows);

    // Lines the page header, footer and column headers take on every page.
    int ReservedLines() const;
    // Lines page 1 shows beyond the reserved ones (headers printed on the first page only).
    int FirstPageExtraLines() const;
    // Lines for rows on a page: at least 1 whatever the page and margins.
    int LinesPerPage() const { return m_linesPerPage; }
    // Rows on page 1: lines per page less the first page's extra lines, at least 0.
    int RowsOnFirstPage() const;
    // Pages of the job; 0 for no rows and no header printed on the first page only.
    int PageCount() const { return m_pages; }
    // The index of the first row of `page` (1-based) and the number of rows it holds.
    int FirstRowOf(int page) const;
    int RowCountOf(int page) const;
    // Whether `page` shows the page header and the column headers.
    bool ShowsHeader(int page) const { return m_record.headerEveryPage || page == 1; }
    bool ShowsColumnHeaders(int page) const {
        return m_record.columnHeadersEveryPage || page == 1;
    }
    // The page that shows the row at `rowIndex` in a preview kept in step with the tree.
    int PageOfRow(int rowIndex) const;
    // The row the tree moves to when a preview ends on `page`, kept in step with the preview.
    int RowAtPreviewPage(int page) const;

private:
    CPageSetupRecord m_record;
    int m_rows;
    int m_linesPerPage;
    int m_pages;
};

// The print icon of a view image: 0 to 0, 1 to 1, 4 to 2, 5 to 3, 10 to 4, any other to 0.
int PrintIconOf(int viewImage);
// The glyph of a row before its icon: `first` the first row of page 1, `hasChildren`,
// `expanded`, `last` no following sibling.
int RowGlyph(bool first, bool hasChildren, bool expanded, bool last);

// The column fitting of a print job. Answers of the questions: wxYES-like values of its own so
// that the logic needs no window header.
class CColumnFitter {
public:
    enum Answer { YES, NO, CANCEL };
    enum Question { OPTIMIZE_WIDTHS, REDUCE_FONT, CONFIRM_FONT, FINAL };
    // Asks a question; `percent` the reduced size for CONFIRM_FONT; `ticked` receives the check box.
    using Ask = std::function<Answer(Question question, int percent, bool& ticked)>;
    // The needed text width of each column with a font of `height`.
    using Measure = std::function<std::vector<int>(int height)>;

    static constexpr int NormalFontHeight = 12;
    static constexpr int Padding = 14;

    // True to print, false when a question was cancelled. `widths` are the view's widths; on
    // return `Widths()` are those to print with and `FontHeight()` the font's height.
    bool Fit(CPageSetupRecord& record, const std::vector<int>& widths, int available,
             const Measure& measure, const Ask& ask);

    const std::vector<int>& Widths() const { return m_widths; }
    int FontHeight() const { return m_fontHeight; }
    // Whether the widths differ from the view's (and may be given back to it).
    bool WidthsChanged() const { return m_changed; }

    // The question texts and captions, as shown.
    static const char* Text(Question question);
    static const char* Caption(Question question);
    static const char* CheckText(Question question);

private:
    static int Total(const std::vector<int>& widths);
    std::vector<int> m_widths;
    int m_fontHeight = NormalFontHeight;
    bool m_changed = false;
};
