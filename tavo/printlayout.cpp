/*
 * Turns printer figures and a page-setup record into page lengths, a division of the tree's rows
 * into pages, and column widths for the paper. CPrintLayout works out the lines per page and the
 * page count once, in its constructor; its row and page lookups derive from these and the row
 * count, so they agree with each other. CColumnFitter::Fit goes in stages, each tried only when
 * the one before was not enough: the view's widths, redistributed widths, then a smaller font. Its
 * result stays in the members until the next call.
 */
#include "printlayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
constexpr double kUnitsPerInch = 99.51;
}

namespace printunits {
int PageLength(int pixels, int pixelsPerInch) {
    if (pixelsPerInch <= 0 || pixels <= 0)
        return 0;
    // The division is done in double, so no part of an inch is lost before the final cut: 5100
    // pixels at 600 per inch are 8.5 inches, 845.8 units, returned as 845.
    return static_cast<int>(static_cast<double>(pixels) / pixelsPerInch * kUnitsPerInch);
}

int Margin(double inches, int pixelsPerInch, int offset) {
    if (pixelsPerInch <= 0 || !std::isfinite(inches))
        return 0;
    // The offset is in pixels, so it is taken off before the conversion: 0.5 inch at 600 per inch
    // with an offset of 100 leaves 200 pixels, 33 units. An offset larger than the margin gives a
    // negative length, which becomes 0.
    const double units = (inches * pixelsPerInch - offset) / pixelsPerInch * kUnitsPerInch;
    // Margins beyond any page are cut to a large length that still fits an int.
    return units <= 0 ? 0 : static_cast<int>(std::min(units, 1e8));
}
}  // namespace printunits

CPrintLayout::CPrintLayout(const CPageSetupRecord& record, int pageHeight, int top, int bottom,
                           int lineHeight, int rows)
    : m_record(record), m_rows(std::max(rows, 0)) {
    // At least 1, because the room is divided by it below.
    const long long line = std::max(lineHeight, 1);
    // Computed in 64 bits, and possibly negative when margins and reserved lines exceed the page.
    // Height 1000, margins of 50, lines of 20 and 7 reserved lines leave 760, which is 38 lines.
    const long long room = static_cast<long long>(pageHeight) - ReservedLines() * line - top - bottom;
    m_linesPerPage = static_cast<int>(std::max<long long>(room / line, 1));
    const int extra = FirstPageExtraLines();
    if (extra == 0) {
        m_pages = (m_rows + m_linesPerPage - 1) / m_linesPerPage;
    } else {
        // Page 1 exists here even without rows, since it carries the headers. With 38 lines per
        // page, 4 extra lines and 100 rows, page 1 takes 34 and the other 66 need 2 pages, 3 in
        // all. RowsOnFirstPage() reads m_linesPerPage, which must be set by now.
        const int rest = std::max(m_rows - RowsOnFirstPage(), 0);
        m_pages = 1 + (rest + m_linesPerPage - 1) / m_linesPerPage;
    }
}

int CPrintLayout::ReservedLines() const {
    return (m_record.headerEveryPage ? HeaderLines : 0) + (m_record.footer ? FooterLines : 0) +
           (m_record.columnHeadersEveryPage ? 1 : 0);
}

int CPrintLayout::FirstPageExtraLines() const {
    return (m_record.headerEveryPage ? 0 : HeaderLines) + (m_record.columnHeadersEveryPage ? 0 : 1);
}

int CPrintLayout::RowsOnFirstPage() const {
    return std::max(m_linesPerPage - FirstPageExtraLines(), 0);
}

int CPrintLayout::FirstRowOf(int page) const {
    if (page <= 1)
        return 0;
    // Also right without extra lines, as page 1 then holds m_linesPerPage rows. With 34 rows on
    // page 1 and 38 on later ones, page 3 starts at row 72.
    return RowsOnFirstPage() + (page - 2) * m_linesPerPage;
}

int CPrintLayout::RowCountOf(int page) const {
    if (page < 1 || page > m_pages)
        return 0;
    const int room = page == 1 ? RowsOnFirstPage() : m_linesPerPage;
    return std::clamp(m_rows - FirstRowOf(page), 0, room);
}

int CPrintLayout::PageOfRow(int rowIndex) const {
    if (m_pages == 0)
        return 0;
    const int first = RowsOnFirstPage();
    // The inverse of FirstRowOf: with 34 and 38 rows, row 71 gives 2 + 37 / 38 = 2 and row 72
    // gives 3.
    const int page = rowIndex < first ? 1 : 2 + (rowIndex - first) / m_linesPerPage;
    return std::clamp(page, 1, m_pages);
}

int CPrintLayout::RowAtPreviewPage(int page) const {
    if (m_rows == 0)
        return 0;
    // A page past the end, or one that starts behind the last row, gives the last row.
    return std::clamp(FirstRowOf(page), 0, m_rows - 1);
}

int PrintIconOf(int viewImage) {
    switch (viewImage) {
    case 1: return 1;
    case 4: return 2;
    case 5: return 3;
    case 10: return 4;
    default: return 0;
    }
}

// Rows without children use glyphs 0, 2, 3 and 4 and ignore `expanded`; collapsed rows use 9 to
// 12, expanded ones 5 to 8. The order of the `last` pair differs between the branches, so the
// numbers cannot be computed from the flags by one formula.
int RowGlyph(bool first, bool hasChildren, bool expanded, bool last) {
    if (!hasChildren)
        return first ? (last ? 0 : 4) : (last ? 3 : 2);
    if (!expanded)
        return first ? (last ? 9 : 10) : (last ? 11 : 12);
    return first ? (last ? 5 : 6) : (last ? 8 : 7);
}

// --- Column fitting

int CColumnFitter::Total(const std::vector<int>& widths) {
    // One unit is added per column and one more for the row: four columns of 140 take 565.
    return std::accumulate(widths.begin(), widths.end(), 0) + static_cast<int>(widths.size()) + 1;
}

const char* CColumnFitter::Text(Question question) {
    switch (question) {
    case OPTIMIZE_WIDTHS:
        return "The relationship tree is too wide to fit on the print page. Do you want to reduce "
               "empty spaces inside columns and enlarge columns containing partially displayed "
               "data?";
    case REDUCE_FONT:
        return "After reducing the width of columns containing empty spaces and enlarging the "
               "width of those whose data was partially displayed the tree view still doesn't fit "
               "on the printer page. Do you want to use a smaller font for text?";
    // A printf format that takes the percentage; the doubled sign prints a single one. The other
    // texts hold no conversions.
    case CONFIRM_FONT:
        return "Font has been reduced to %d%% of the original size. Do you want to print using "
               "this size?";
    case FINAL:
        return "After optimizing column width and font size, the data still doesn't fit. Press "
               "\"Yes\" to print anyway, \"No\" to restore the column widths but use this font or "
               "\"Cancel\" to quit printing.";
    }
    return "";
}

const char* CColumnFitter::Caption(Question question) {
    switch (question) {
    case OPTIMIZE_WIDTHS: return "Print Page Setup - Column width optimization";
    case REDUCE_FONT: return "Print Page Setup - Font size reduction";
    case CONFIRM_FONT: return "Print Page Setup - Confirm font reduction";
    case FINAL: return "Print Page Setup - final parameters";
    }
    return "";
}

const char* CColumnFitter::CheckText(Question question) {
    return question == OPTIMIZE_WIDTHS || question == REDUCE_FONT ? "Make this the default choice"
                                                                   : "Don't ask me again";
}

bool CColumnFitter::Fit(CPageSetupRecord& record, const std::vector<int>& widths, int available,
                        const Measure& measure, const Ask& ask) {
    m_changed = false;
    m_fontHeight = NormalFontHeight;
    m_widths = widths;
    const std::size_t n = widths.size();
    std::vector<int> needed = measure(NormalFontHeight);
    // Keeps the loops below within bounds if the callback returns fewer widths than there are
    // columns.
    needed.resize(n, 0);
    const std::vector<int> backup = widths;
    auto fits = [&] { return Total(m_widths) <= available; };

    bool roomy = true;
    for (std::size_t i = 0; i < n; ++i)
        roomy = roomy && m_widths[i] >= needed[i] + Padding;
    if (fits() && roomy)
        return true;

    // A question with a three-state setting: its answer, the setting kept when the box is ticked.
    auto askSetting = [&](Question question, std::int32_t& setting) {
        if (setting != 2)
            return setting == 1 ? YES : NO;
        bool ticked = false;
        const Answer answer = ask(question, 0, ticked);
        // A ticked CANCEL is not stored, so the question comes again at the next print.
        if (ticked && answer != CANCEL)
            setting = answer == YES ? 1 : 0;
        return answer;
    };

    if (record.resizeColumns == 0)
        return true;
    const Answer optimize = askSetting(OPTIMIZE_WIDTHS, record.resizeColumns);
    if (optimize == CANCEL)
        return false;
    if (optimize == NO)
        return true;

    m_changed = true;
    // Every column gets room for its text first; from here on no width is below its need plus
    // Padding, so the next loop only has spare space to take.
    for (std::size_t i = 0; i < n; ++i)
        m_widths[i] = std::max(m_widths[i], needed[i] + Padding);
    if (fits())
        return true;
    // Spare space is taken from the left, no more than the excess. Widths 200, 150 and 100, each
    // needing 100 with padding, total 454; for 340 available the first gives 100, the second 14
    // and the third nothing.
    for (std::size_t i = 0; i < n && !fits(); ++i) {
        const int give = std::min(m_widths[i] - (needed[i] + Padding), Total(m_widths) - available);
        if (give > 0)
            m_widths[i] -= give;
    }
    if (fits())
        return true;

    if (record.smallerFont == 0)
        return true;
    if (askSetting(REDUCE_FONT, record.smallerFont) != YES)
        return true;

    int size = NormalFontHeight;
    std::vector<int> reduced;
    bool reducedFits = false;
    for (int step = 0; step < 3 && !reducedFits; ++step) {
        // Rounded to the nearest whole height, the steps from 12 are 10, 8 and 6, or 83, 66 and 50
        // percent as asked below. The first height that fits ends the loop.
        size = static_cast<int>(std::floor(size * 0.8 + 0.5));
        reduced = measure(size);
        reduced.resize(n, 0);
        for (int& w : reduced)
            w += Padding;
        reducedFits = Total(reduced) <= available;
    }
    auto useReduced = [&] {
        m_fontHeight = size;
        m_widths = reduced;
        return true;
    };
    if (record.confirmFontSize == 0)
        return useReduced();
    bool ticked = false;
    const Answer answer = ask(reducedFits ? CONFIRM_FONT : FINAL, size * 100 / NormalFontHeight,
                              ticked);
    if (answer == CANCEL)
        return false;
    if (ticked)
        record.confirmFontSize = 0;
    if (answer == YES)
        return useReduced();
    if (reducedFits)
        return true;  // the widths fitted above, with the normal font
    // NO to FINAL: the smaller font with the view's own widths, so there is no change to give back
    // to the view.
    m_fontHeight = size;
    m_widths = backup;
    m_changed = false;
    return true;
}
