/*
 * Checks two calculations behind printing: how rows are spread over pages, and how columns are
 * made to fit the width of a page. CPrintLayout works from a setup record and a few measures
 * alone, so tables of cases cover it. CColumnFitter gets the text widths and the user's answers
 * through two callbacks, which FitRun supplies and logs. A ticked box changes the setup record,
 * and that record steers the next fit. Checks of units, glyph numbers and icon numbers stand
 * between the two.
 */
#include <deque>
#include <utility>

#include <gtest/gtest.h>

#include "printlayout.h"

namespace {
// For both headers, 1 means every page and 0 the first page only.
CPageSetupRecord Headers(int headerEveryPage, int columnHeadersEveryPage, int footer = 1) {
    CPageSetupRecord record;
    record.headerEveryPage = headerEveryPage;
    record.columnHeadersEveryPage = columnHeadersEveryPage;
    record.footer = footer;
    return record;
}
}  // namespace

// The cases fix what each part costs: the header 3 lines, the column headers 1 and the footer 3. A
// height of 1094 at 16 per line gives 68 lines. The defaults take 1 + 3 from every page, which
// leaves 64, and the header takes 3 more from page 1, which leaves 61.
TEST(PrintLayout, PagesHoldTheRowsLessTheHeadersOfTheFirstPage) {
    struct Case {
        CPageSetupRecord record;
        int pageHeight, top, bottom, lineHeight, rows;
        int linesPerPage, pages, firstPageRows, secondPageRows;
    };
    const CPageSetupRecord defaults;
    // With margins of 39 each, (1094 - 78) / 16 gives 63 lines, or 59 after column headers and
    // footer, and 200 rows fall as 56, 59, 59 and 26. A line height of 0 counts as 1, hence 1094 -
    // 4 = 1090 lines.
    for (const Case& c : {
             // 11 inches, header on page 1 only, column headers on every page, footer: 64 lines.
             Case{defaults, 1094, 0, 0, 16, 0, 64, 1, 0, 0},
             Case{defaults, 1094, 0, 0, 16, 61, 64, 1, 61, 0},
             Case{defaults, 1094, 0, 0, 16, 62, 64, 2, 61, 1},
             Case{defaults, 1094, 0, 0, 16, 200, 64, 4, 61, 64},
             Case{defaults, 1094, 39, 39, 16, 200, 59, 4, 56, 59},
             // Both headers on every page: an empty tree has no page.
             Case{Headers(1, 1), 1094, 0, 0, 16, 0, 61, 0, 0, 0},
             Case{Headers(1, 1), 1094, 0, 0, 16, 122, 61, 2, 61, 61},
             // Both headers on the first page only, no footer.
             Case{Headers(0, 0, 0), 1094, 0, 0, 16, 100, 68, 2, 64, 36},
             // A page too small for its headers still holds one line; page 1 holds no row.
             Case{defaults, 10, 0, 0, 16, 2, 1, 3, 0, 1},
             Case{defaults, 1094, 5000, 5000, 16, 1, 1, 2, 0, 1},
             Case{defaults, 1094, 0, 0, 0, 3, 1090, 1, 3, 0},
         }) {
        const CPrintLayout layout(c.record, c.pageHeight, c.top, c.bottom, c.lineHeight, c.rows);
        SCOPED_TRACE(::testing::Message() << c.pageHeight << " " << c.top << " " << c.rows);
        EXPECT_EQ(layout.LinesPerPage(), c.linesPerPage);
        EXPECT_EQ(layout.PageCount(), c.pages);
        EXPECT_EQ(layout.RowCountOf(1), c.pages >= 1 ? c.firstPageRows : 0);
        EXPECT_EQ(layout.RowCountOf(2), c.secondPageRows);
        // The running total ties the pages together: each must begin where the one before ended,
        // so no row is lost or printed twice. The page after the last holds 0 rows, not a negative
        // number.
        int total = 0;
        for (int page = 1; page <= layout.PageCount(); ++page) {
            EXPECT_EQ(layout.FirstRowOf(page), total) << page;
            total += layout.RowCountOf(page);
        }
        EXPECT_EQ(total, c.rows) << "every row is printed once";
        EXPECT_EQ(layout.RowCountOf(layout.PageCount() + 1), 0);
    }
}

TEST(PrintLayout, PreviewAndTreeFollowEachOthersPage) {
    const CPrintLayout layout(CPageSetupRecord(), 1094, 0, 0, 16, 200);  // 61, 64, 64, 11 rows
    struct Case { int row, page; };
    // Rows count from 0 and pages from 1, so page 2 begins at row 61 and page 3 at 61 + 64 = 125.
    // A row past the end, such as 5000, belongs to the last page.
    for (const Case& c : {Case{0, 1}, Case{60, 1}, Case{61, 2}, Case{124, 2}, Case{125, 3},
                          Case{199, 4}, Case{5000, 4}})
        EXPECT_EQ(layout.PageOfRow(c.row), c.page) << c.row;
    // The way back gives the first row of a page, for page 4 that is 61 + 64 + 64 = 189. An empty
    // tree still answers with row 0.
    EXPECT_EQ(layout.RowAtPreviewPage(1), 0);
    EXPECT_EQ(layout.RowAtPreviewPage(2), 61);
    EXPECT_EQ(layout.RowAtPreviewPage(4), 189);
    EXPECT_EQ(CPrintLayout(CPageSetupRecord(), 1094, 0, 0, 16, 0).RowAtPreviewPage(1), 0);
}

TEST(PrintLayout, UnitsFollowThePrintersResolution) {
    // 3300 dots at 300 to the inch are 11 inches. A unit is slightly more than a hundredth of an
    // inch, so the result is 1094 and not 1100, and fractions are cut off.
    EXPECT_EQ(printunits::PageLength(3300, 300), 1094);
    EXPECT_EQ(printunits::PageLength(2550, 300), 845);
    // A resolution of 0 gives the length 0 instead of a division by zero.
    EXPECT_EQ(printunits::PageLength(100, 0), 0);
    EXPECT_EQ(printunits::Margin(0.4, 300, 0), 39);
    // The third argument is taken off in dots: 0.4 inch is 120 dots, and 60 less leaves 0.2 inch,
    // or 19 units. At 0.1 inch the difference would fall below zero and stops at 0; a huge margin
    // stops at 100000000.
    EXPECT_EQ(printunits::Margin(0.4, 300, 60), 19);
    EXPECT_EQ(printunits::Margin(0.1, 300, 60), 0) << "never negative";
    EXPECT_EQ(printunits::Margin(1e300, 300, 0), 100000000);
}

TEST(PrintLayout, RowsTakeTheirGlyphAndIcon) {
    struct Case { bool first, children, expanded, last; int glyph; };
    // Twelve of the sixteen combinations are listed, each with a glyph of its own. The four left
    // out are rows that are expanded but have no children.
    for (const Case& c : {Case{false, false, false, false, 2}, Case{false, false, false, true, 3},
                          Case{false, true, false, false, 12}, Case{false, true, false, true, 11},
                          Case{false, true, true, false, 7}, Case{false, true, true, true, 8},
                          Case{true, false, false, false, 4}, Case{true, false, false, true, 0},
                          Case{true, true, false, false, 10}, Case{true, true, false, true, 9},
                          Case{true, true, true, false, 6}, Case{true, true, true, true, 5}})
        EXPECT_EQ(RowGlyph(c.first, c.children, c.expanded, c.last), c.glyph)
            << c.first << c.children << c.expanded << c.last;
    // Images without an icon of their own, here 2 and -1, fall back to icon 0.
    const std::pair<int, int> icons[] = {{0, 0}, {1, 1}, {4, 2}, {5, 3}, {10, 4}, {2, 0}, {-1, 0}};
    for (const auto& [image, icon] : icons)
        EXPECT_EQ(PrintIconOf(image), icon) << image;
}

namespace {
using Q = CColumnFitter::Question;
using A = CColumnFitter::Answer;

// A fitting of four columns of 140 on a page `available` wide, whose texts need `needed` at the
// normal font and proportionally less at smaller ones; questions answered from `answers`.
struct FitRun {
    explicit FitRun(std::vector<int> widths) : needed(std::move(widths)) {}
    std::vector<int> needed;
    // The view's four columns take 560 of these 700, so widening has 140 to spend before something
    // must shrink.
    int available = 700;
    std::deque<std::pair<A, bool>> answers;
    std::vector<Q> asked;
    std::vector<int> percents;
    std::vector<int> measured;
    CColumnFitter fitter;

    bool Run(CPageSetupRecord& record) {
        return fitter.Fit(
            record, {140, 140, 140, 140}, available,
            [this](int height) {
                measured.push_back(height);
                std::vector<int> widths;
                // The integer division cuts the result: a text of 400 at height 8 needs 3200 / 12
                // = 266.
                for (int w : needed)
                    widths.push_back(w * height / 12);
                return widths;
            },
            [this](Q question, int percent, bool& ticked) {
                asked.push_back(question);
                percents.push_back(percent);
                // When the answers run out the question is cancelled, so one that a test did not
                // expect stops the fit instead of reading an empty deque.
                if (answers.empty())
                    return A::CANCEL;
                const auto [answer, tick] = answers.front();
                answers.pop_front();
                ticked = tick;
                return answer;
            });
    }
};
}  // namespace

TEST(ColumnFitter, QuestionsWidenNarrowThenReduceTheFont) {
    // The fitter adds 14 to each text. At the normal font height of 12, roomy fits into the 140 of
    // the view, cut needs 214 in one column and 634 in all, wide needs 906 and huge 3656.
    const std::vector<int> roomy{100, 50, 50, 50}, cut{200, 50, 50, 50},
        wide{400, 300, 100, 50}, huge{900, 900, 900, 900};
    struct Case {
        const char* name;
        std::vector<int> needed;
        std::deque<std::pair<A, bool>> answers;
        bool print;
        std::vector<Q> asked;
        int fontHeight;
        std::vector<int> widths;
        bool changed;
    };
    // For wide, font 8 gives 280, 214, 80 and 47, which is 621 in all, while font 10 would still
    // need 763. For huge, even font 6 needs 4 * 464 = 1856, so FINAL is asked in place of
    // CONFIRM_FONT. Yes then accepts the overflow, and No returns to the view's widths but keeps
    // font 6.
    for (const Case& c : {
             Case{"fits", roomy, {}, true, {}, 12, {140, 140, 140, 140}, false},
             Case{"widen", cut, {{A::YES, false}}, true, {Q::OPTIMIZE_WIDTHS}, 12,
                  {214, 140, 140, 140}, true},
             Case{"no", cut, {{A::NO, false}}, true, {Q::OPTIMIZE_WIDTHS}, 12,
                  {140, 140, 140, 140}, false},
             Case{"cancel", cut, {{A::CANCEL, false}}, false, {Q::OPTIMIZE_WIDTHS}, 12,
                  {140, 140, 140, 140}, false},
             Case{"narrowed, normal font kept", wide, {{A::YES, false}, {A::NO, false}}, true,
                  {Q::OPTIMIZE_WIDTHS, Q::REDUCE_FONT}, 12, {414, 314, 114, 64}, true},
             Case{"font 8 confirmed", wide, {{A::YES, false}, {A::YES, false}, {A::YES, false}},
                  true, {Q::OPTIMIZE_WIDTHS, Q::REDUCE_FONT, Q::CONFIRM_FONT}, 8,
                  {280, 214, 80, 47}, true},
             Case{"font refused at confirmation", wide,
                  {{A::YES, false}, {A::YES, false}, {A::NO, false}}, true,
                  {Q::OPTIMIZE_WIDTHS, Q::REDUCE_FONT, Q::CONFIRM_FONT}, 12, {414, 314, 114, 64},
                  true},
             Case{"final No keeps the view's widths", huge,
                  {{A::YES, false}, {A::YES, false}, {A::NO, false}}, true,
                  {Q::OPTIMIZE_WIDTHS, Q::REDUCE_FONT, Q::FINAL}, 6, {140, 140, 140, 140}, false},
             Case{"final Yes", huge, {{A::YES, false}, {A::YES, false}, {A::YES, false}}, true,
                  {Q::OPTIMIZE_WIDTHS, Q::REDUCE_FONT, Q::FINAL}, 6, {464, 464, 464, 464}, true},
             Case{"final Cancel", huge, {{A::YES, false}, {A::YES, false}, {A::CANCEL, false}},
                  false, {Q::OPTIMIZE_WIDTHS, Q::REDUCE_FONT, Q::FINAL}, 12, {}, true},
         }) {
        SCOPED_TRACE(c.name);
        FitRun run{c.needed};
        run.answers = c.answers;
        CPageSetupRecord record;
        EXPECT_EQ(run.Run(record), c.print);
        EXPECT_EQ(run.asked, c.asked);
        EXPECT_EQ(run.fitter.WidthsChanged(), c.changed);
        // A cancelled fit prints nothing, so the font and widths given in those cases are fillers
        // and are not compared.
        if (c.print) {
            EXPECT_EQ(run.fitter.FontHeight(), c.fontHeight);
            EXPECT_EQ(run.fitter.Widths(), c.widths);
        }
        EXPECT_EQ(record, CPageSetupRecord()) << "no box was ticked";
    }
}

TEST(ColumnFitter, FontShrinksStepByStepAndConfirmsItsPercentage) {
    // 10 suffices: measured at 12 and 10, confirmed at 83%.
    FitRun run{{300, 250, 60, 50}};
    // At 12 the columns need 314 + 264 + 74 + 64 = 716, just over 700; at 10 they need 605. The
    // percentage is 10 * 100 / 12, cut to 83.
    run.answers = {{A::YES, false}, {A::YES, false}, {A::YES, false}};
    CPageSetupRecord record;
    ASSERT_TRUE(run.Run(record));
    EXPECT_EQ(run.measured, (std::vector<int>{12, 10}));
    EXPECT_EQ(run.percents.back(), 83);
    EXPECT_EQ(run.fitter.FontHeight(), 10);

    FitRun huge{{900, 900, 900, 900}};
    huge.answers = {{A::YES, false}, {A::YES, false}, {A::YES, false}};
    ASSERT_TRUE(huge.Run(record));
    // The search ends at 6 although the columns still do not fit there.
    EXPECT_EQ(huge.measured, (std::vector<int>{12, 10, 8, 6}));
}

TEST(ColumnFitter, TickedBoxesChangeTheRecordAndSpareLaterQuestions) {
    const std::vector<int> wide{400, 300, 100, 50};
    CPageSetupRecord record;
    // "Make this the default choice" with No on the font question: the next fit keeps the normal
    // font without asking it.
    FitRun first{wide};
    first.answers = {{A::YES, true}, {A::NO, true}};
    ASSERT_TRUE(first.Run(record));
    // A ticked Yes is stored as 1 and a ticked No as 0. The second run has no answers prepared, so
    // any question would cancel it.
    EXPECT_EQ(record.resizeColumns, 1);
    EXPECT_EQ(record.smallerFont, 0);
    FitRun second{wide};
    ASSERT_TRUE(second.Run(record));
    EXPECT_TRUE(second.asked.empty());
    EXPECT_EQ(second.fitter.FontHeight(), 12);

    // "Don't ask me again": the next fit uses the reduced font without the confirmation.
    record = CPageSetupRecord();
    FitRun third{wide};
    third.answers = {{A::YES, false}, {A::YES, false}, {A::YES, true}};
    ASSERT_TRUE(third.Run(record));
    EXPECT_EQ(record.confirmFontSize, 0);
    FitRun fourth{wide};
    // Only two answers are prepared: a confirmation would be the third question and would cancel
    // the fit.
    fourth.answers = {{A::YES, false}, {A::YES, false}};
    ASSERT_TRUE(fourth.Run(record));
    EXPECT_EQ(fourth.asked, (std::vector<Q>{Q::OPTIMIZE_WIDTHS, Q::REDUCE_FONT}));
    EXPECT_EQ(fourth.fitter.FontHeight(), 8);

    // Resizing switched off: the view's widths even when they overflow.
    record = CPageSetupRecord();
    record.resizeColumns = 0;
    FitRun off{{900, 900, 900, 900}};
    ASSERT_TRUE(off.Run(record));
    EXPECT_TRUE(off.asked.empty());
    EXPECT_EQ(off.fitter.Widths(), (std::vector<int>{140, 140, 140, 140}));
}
