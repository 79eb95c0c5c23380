/*
 * Prints the relationship tree as a grid of four columns, on paper or in a preview. Preparing
 * takes the view's visible rows, measures their texts, fits the columns to the page and builds the
 * page layout; drawing a page then asks that layout which header lines and rows it holds. Both
 * phases share the draw rectangle, widths, font height and line height, so a page can't be drawn
 * before preparing has run. The rows are pointers into the tree's model, not copies. A cancelled
 * fitting question stops the job through one flag that the later print callbacks test.
 */
#include "tavoprintout.h"

#include <algorithm>

#include <wx/datetime.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/dataview.h>

#include <messageservice.h>

#include "reltreemodel.h"
#include "tavoview.h"

namespace {
const char* const kColumnTitles[] = {"Relation/Participant", "Type", "Value", "Modified"};
const wxColour kBand(192, 192, 192);
const wxColour kGrid(128, 128, 128);
// The tree's row icons in print: instance, role, participant, attribute, identifier.
const wxColour kIconColours[] = {wxColour(0, 0, 128), wxColour(0, 128, 0), wxColour(128, 0, 0),
                                 wxColour(128, 128, 0), wxColour(0, 128, 128)};

// What a glyph draws: the vertical line above and below its middle, the horizontal line to its
// right, and an expander box (0 none, 1 collapsed "+", 2 expanded "-").
struct GlyphShape {
    bool up, down, right;
    int box;
};
constexpr GlyphShape kGlyphs[] = {
    {false, false, false, 0}, {true, true, false, 0}, {true, true, true, 0},
    {true, false, true, 0},   {false, true, true, 0}, {false, false, true, 2},
    {false, true, true, 2},   {true, true, true, 2},  {true, false, true, 2},
    {false, false, true, 1},  {false, true, true, 1}, {true, false, true, 1},
    {true, true, true, 1},
};

int PrintIconOfRow(const CRelInstItem& record) {
    switch (record.kind) {
    case CRelInstItem::INSTANCE: return 0;
    case CRelInstItem::ROLE: return 1;
    case CRelInstItem::PARTICIPANT: return 2;
    case CRelInstItem::ATTRIBUTE: return 3;
    default: return 4;
    }
}

// Compares the address with the last entry of the sibling list, so the record's position needs no
// search. Records without a parent have the root list as their siblings.
bool HasFollowingSibling(const CRelInstItem& record, const std::vector<std::unique_ptr<CRelInstItem>>& roots) {
    const auto& siblings = record.parent ? record.parent->children : roots;
    return !siblings.empty() && siblings.back().get() != &record;
}
}  // namespace

CTavoPrintout::CTavoPrintout(CTavoView& view) : wxPrintout("Tavo"), m_view(view) {}

wxString CTavoPrintout::PrintedOn(const wxDateTime& when) {
    return "Printed on " + when.Format("%a, %b %d %Y %I:%M%p");
}

// Makes one logical unit a hundredth of an inch on the printed page. The ratio of DC size to page
// size shrinks it for a preview: at 600 ppi, a page of 4800 pixels on a DC of 1200 gets 600 / 100
// * 1200 / 4800 = 1.5 pixels per unit.
void CTavoPrintout::SetUpScale() {
    wxDC* dc = GetDC();
    int ppiX = 0, ppiY = 0, pageW = 0, pageH = 0, dcW = 0, dcH = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    GetPageSizePixels(&pageW, &pageH);
    dc->GetSize(&dcW, &dcH);
    if (ppiX <= 0 || ppiY <= 0 || pageW <= 0 || pageH <= 0)
        return;
    dc->SetUserScale(ppiX / 100.0 * dcW / pageW, ppiY / 100.0 * dcH / pageH);
    dc->SetDeviceOrigin(0, 0);
    dc->SetLogicalOrigin(0, 0);
}

// Leaves the 10-point trial font selected in `dc`, so the caller has to select the returned font
// before it measures or draws. The DC's scale must be set first, because the height is measured in
// its logical units.
wxFont CTavoPrintout::MakeFont(wxDC& dc, int height, wxFontWeight weight) {
    // A font whose lines are `height` units high on this device, whatever its resolution.
    wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).Weight(weight));
    dc.SetFont(font);
    const int measured = dc.GetCharHeight();
    // Scales by wanted over measured height: 15 wanted and 20 measured gives 7.5 points, with 1
    // point as the lower limit.
    if (measured > 0)
        font.SetFractionalPointSize(std::max(10.0 * height / measured, 1.0));
    return font;
}

// The fitter's callback for trying a font height. It measures the rows in m_visible, which
// OnPreparePrinting empties at its end, so it is of use only while preparing.
std::vector<int> CTavoPrintout::Measure(wxDC& dc, int height) {
    dc.SetFont(MakeFont(dc, height, wxFONTWEIGHT_NORMAL));
    std::vector<int> needed;
    m_view.MeasureColumns(dc, m_visible, needed);
    return needed;
}

void CTavoPrintout::OnPreparePrinting() {
    // A preview that is prepared again keeps its layout; going on would ask the fitting questions
    // a second time.
    if (IsPreview() && m_layout)
        return;
    m_layout.reset();
    m_rows.clear();
    m_continue = true;
    m_widthsChanged = false;
    // Taken once per job, so that every page with a header shows the same time.
    m_printedOn = PrintedOn(wxDateTime::Now());
    // A copy: the fitter works on it, and it goes back to the settings after the fit.
    CPageSetupRecord record = m_view.Settings().GetPageSetup();
    m_lineHeight = record.horizontalLines ? LineHeight : LineHeight - 1;
    m_visible = m_view.VisibleRows();
    for (const auto& [item, depth] : m_visible)
        m_rows.push_back({item, depth});
    // Read together with the rows, because StartPage looks this index up in the layout built from
    // them.
    m_firstVisible = m_view.TopRowIndex();

    // A preview prepares before it has a page to draw on: the texts are measured on a scratch
    // one of the screen's resolution instead.
    wxMemoryDC scratch;
    wxBitmap scratchPage(16, 16);
    wxDC* dc = GetDC();
    if (dc) {
        SetUpScale();
    } else {
        scratch.SelectObject(scratchPage);
        int screenX = 0, screenY = 0;
        GetPPIScreen(&screenX, &screenY);
        // At 96 ppi a unit becomes 0.96 pixels. The lower limit of 1 keeps a resolution of 0 from
        // giving a scale of 0.
        scratch.SetUserScale(std::max(screenX, 1) / 100.0, std::max(screenY, 1) / 100.0);
        dc = &scratch;
    }
    int ppiX = 0, ppiY = 0, pageW = 0, pageH = 0;
    GetPPIPrinter(&ppiX, &ppiY);
    GetPageSizePixels(&pageW, &pageH);
    // Relative to the printable area's corner, so x and y are normally zero or negative, and
    // -paper.x is the strip at the left that can't be printed on.
    const wxRect paper = GetPaperRectPixels();
    const int width = printunits::PageLength(pageW, ppiX);
    const int height = printunits::PageLength(pageH, ppiY);
    int left = 0, right = 0, top = 0, bottom = 0;
    if (!record.maximumPageArea) {
        left = printunits::Margin(record.leftMargin, ppiX, -paper.x);
        // For a page 2400 pixels wide on paper from x = -50 with a width of 2500, GetRight() is
        // 2449 and the strip at the right 2449 - 2400 + 1 = 50 pixels.
        right = printunits::Margin(record.rightMargin, ppiX, paper.GetRight() - pageW + 1);
        top = printunits::Margin(record.topMargin, ppiY, -paper.y);
        bottom = printunits::Margin(record.bottomMargin, ppiY, paper.GetBottom() - pageH + 1);
    }
    // Margins that exceed the page leave a size of 0 rather than a negative one.
    m_draw = wxRect(left, top, std::max(width - left - right, 0), std::max(height - top - bottom, 0));

    m_viewWidths = m_view.ColumnWidths();
    CColumnFitter fitter;
    // The callbacks may only run during this call: `dc` can point to the scratch DC, which ends
    // with this method.
    m_continue = fitter.Fit(
        record, m_viewWidths, m_draw.width, [this, dc](int h) { return Measure(*dc, h); },
        [this](CColumnFitter::Question question, int percent, bool& ticked) {
            wxString text = CColumnFitter::Text(question);
            if (question == CColumnFitter::CONFIRM_FONT)
                text = wxString::Format(text, percent);
            const long buttons = question == CColumnFitter::REDUCE_FONT ? wxYES_NO : wxYES_NO | wxCANCEL;
            const int answer = CheckMessageBox(text, CColumnFitter::CheckText(question),
                                               CColumnFitter::Caption(question), &ticked,
                                               buttons | wxICON_QUESTION, &m_view);
            return answer == wxYES ? CColumnFitter::YES
                   : answer == wxNO ? CColumnFitter::NO
                                    : CColumnFitter::CANCEL;
        });
    // Stored after a cancel too, so what the questions changed in the record up to then is kept.
    m_view.Settings().SetPageSetup(record);
    m_widths = fitter.Widths().empty() ? m_viewWidths : fitter.Widths();
    m_fontHeight = fitter.FontHeight();
    m_widthsChanged = fitter.WidthsChanged();
    // Built even when a question was cancelled, so Prepared() alone doesn't mean that the job may
    // print; m_continue decides that.
    m_layout = std::make_unique<CPrintLayout>(record, height, top, bottom, m_lineHeight,
                                              static_cast<int>(m_rows.size()));
    m_visible.clear();
}

bool CTavoPrintout::OnBeginDocument(int startPage, int endPage) {
    // A cancelled job returns before the base class starts a document on the DC.
    return m_continue && wxPrintout::OnBeginDocument(startPage, endPage);
}

bool CTavoPrintout::HasPage(int page) {
    return m_continue && page >= 1 && page <= PageCount();
}

// Five pages are reported as 1 to 5, all of them selected; a cancelled or empty job reports 0 to
// 0.
void CTavoPrintout::GetPageInfo(int* minPage, int* maxPage, int* selFrom, int* selTo) {
    const int pages = m_continue ? PageCount() : 0;
    *minPage = pages > 0 ? 1 : 0;
    *maxPage = pages;
    *selFrom = *minPage;
    *selTo = pages;
}

std::vector<const CRelInstItem*> CTavoPrintout::RowsOf(int page) const {
    std::vector<const CRelInstItem*> rows;
    if (!m_layout)
        return rows;
    const int first = m_layout->FirstRowOf(page);
    for (int i = 0; i < m_layout->RowCountOf(page); ++i)
        rows.push_back(m_rows[first + i].record);
    return rows;
}

int CTavoPrintout::StartPage() const {
    return m_layout ? std::max(m_layout->PageOfRow(m_firstVisible), 1) : 1;
}

bool CTavoPrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc || !m_layout || !m_continue || !HasPage(page))
        return false;
    // Set for each page, because a preview can bring a different DC or zoom every time.
    SetUpScale();
    const CPageSetupRecord& record = m_view.Settings().GetPageSetup();
    const int left = m_draw.x, lh = m_lineHeight;
    int line = 0;
    auto lineY = [&](int k) { return m_draw.y + k * lh; };
    dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc->SetTextForeground(*wxBLACK);

    if (m_layout->ShowsHeader(page)) {
        dc->SetFont(MakeFont(*dc, CColumnFitter::NormalFontHeight, wxFONTWEIGHT_NORMAL));
        dc->DrawText("Tavo - " + m_view.Title(), left, lineY(0));
        dc->DrawText(m_printedOn, left, lineY(1));
        line = CPrintLayout::HeaderLines;
    }
    // Taken before the column titles use up a line, so that the title row lies inside the grid.
    const int gridTop = lineY(line) + 1;
    int gridLines = 0;
    int right = left;
    for (int w : m_widths)
        right += w;
    if (m_layout->ShowsColumnHeaders(page)) {
        const int y = lineY(line);
        dc->SetPen(*wxTRANSPARENT_PEN);
        dc->SetBrush(wxBrush(kBand));
        dc->DrawRectangle(left, y, std::min(right + 2, m_draw.GetRight() + 1) - left, lh + 2);
        dc->SetFont(MakeFont(*dc, CColumnFitter::NormalFontHeight * 12 / 10, wxFONTWEIGHT_BOLD));
        wxString titles[4];
        for (int c = 0; c < 4; ++c)
            titles[c] = kColumnTitles[c];
        DrawTexts(*dc, titles, left + 7, y, 1);
        ++line;
        ++gridLines;
    }
    // The titles left their bold font in the DC. This one has the height that the fitter chose,
    // and the footer is drawn with it as well.
    dc->SetFont(MakeFont(*dc, m_fontHeight, wxFONTWEIGHT_NORMAL));
    const int first = m_layout->FirstRowOf(page);
    for (int i = 0; i < m_layout->RowCountOf(page); ++i) {
        // The flag marks the first row of the whole job, not the top row of each page.
        DrawRow(*dc, m_rows[first + i], lineY(line), page == 1 && i == 0);
        ++line;
        ++gridLines;
    }

    if (gridLines > 0) {
        // The grid comes after the band and the rows, so that neither covers its lines.
        dc->SetPen(wxPen(kGrid, 1, wxPENSTYLE_SOLID));
        const int bottom = gridTop + gridLines * lh;
        if (record.verticalLines) {
            int x = left;
            dc->DrawLine(x, gridTop, x, bottom + 1);
            for (int w : m_widths) {
                x += w;
                // Column edges beyond the printable area get no line; DrawTexts cuts the texts at
                // the same limit.
                if (x <= m_draw.GetRight() + 1)
                    dc->DrawLine(x, gridTop, x, bottom + 1);
            }
        }
        if (record.horizontalLines)
            for (int k = 0; k <= gridLines; ++k)
                dc->DrawLine(left, gridTop + k * lh, std::min(right, m_draw.GetRight() + 1),
                             gridTop + k * lh);
    }
    if (record.footer) {
        const wxString footer = wxString::Format("Page %d", page);
        const wxSize size = dc->GetTextExtent(footer);
        dc->DrawText(footer, m_draw.x + (m_draw.width - size.x) / 2,
                     m_draw.GetBottom() + 1 - 2 * lh);
    }
    return true;
}

void CTavoPrintout::DrawRow(wxDC& dc, const Row& row, int y, bool first) {
    const CRelInstItem& record = *row.record;
    const auto& roots = m_view.Model()->Roots();
    // The ancestors' lines, from the top level down.
    std::vector<const CRelInstItem*> ancestors;
    for (const CRelInstItem* a = record.parent; a; a = a->parent)
        ancestors.insert(ancestors.begin(), a);
    int x = m_draw.x;
    for (const CRelInstItem* a : ancestors) {
        // An ancestor's vertical line runs through this row only if a sibling of that ancestor
        // follows further down; otherwise its indent stays blank.
        DrawGlyph(dc, HasFollowingSibling(*a, roots) ? 1 : 0, x, y);
        x += IndentWidth;
    }
    // An instance counts as having children even while its list is empty, because its role nodes
    // are created only when the tree asks for them.
    const bool hasChildren = record.kind == CRelInstItem::INSTANCE || !record.children.empty();
    const bool expanded = hasChildren && record.expanded;
    DrawGlyph(dc, RowGlyph(first, hasChildren, expanded, !HasFollowingSibling(record, roots)), x, y);
    x += IndentWidth;
    DrawIcon(dc, PrintIconOfRow(record), x, y);
    x += IconWidth;
    const wxString texts[] = {record.text[0], record.text[1], record.text[2], record.text[3]};
    DrawTexts(dc, texts, x + 7, y, IsPreview() ? 3 : 0);
}

// `x0` applies to the first column only, where tree lines and icon take up room: a row with two
// ancestors starts at 2 * 20 + 20 + 16 + 7 = 83 units from the left edge.
void CTavoPrintout::DrawTexts(wxDC& dc, const wxString* texts, int x0, int y, int raise) {
    // Each column's text from 7 units after its left edge to 7 before its right one.
    int edge = m_draw.x;
    int start = x0;
    const int top = y + 4 - raise;
    for (std::size_t c = 0; c < m_widths.size() && c < 4; ++c) {
        edge += m_widths[c];
        const int end = std::min(edge - 7, m_draw.GetRight() + 1);
        // A deep row can use up a narrow first column; its text is then left out, and the clip
        // rectangle never gets a width of zero or less.
        if (end > start) {
            wxDCClipper clip(dc, wxRect(start, top, end - start, CColumnFitter::NormalFontHeight));
            dc.DrawText(texts[c], start, top);
        }
        start = edge + 7;
    }
}

void CTavoPrintout::DrawGlyph(wxDC& dc, int glyph, int x, int y) const {
    if (glyph <= 0 || glyph >= static_cast<int>(std::size(kGlyphs)))
        return;
    const GlyphShape& shape = kGlyphs[glyph];
    const int mx = x + IndentWidth / 2, my = y + m_lineHeight / 2, bottom = y + m_lineHeight;
    dc.SetPen(wxPen(kGrid, 1, wxPENSTYLE_SOLID));
    if (shape.up)
        dc.DrawLine(mx, y, mx, my);
    if (shape.down)
        dc.DrawLine(mx, my, mx, bottom);
    if (shape.right)
        dc.DrawLine(mx, my, x + IndentWidth, my);
    if (shape.box) {
        // The white fill hides the crossing tree lines, so the box has to come after them.
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(mx - 4, my - 4, 9, 9);
        dc.SetPen(*wxBLACK_PEN);
        // DrawLine leaves out its end point, so -2 to +3 is centred in the box of 9 units.
        dc.DrawLine(mx - 2, my, mx + 3, my);
        if (shape.box == 1)
            dc.DrawLine(mx, my - 2, mx, my + 3);
    }
}

void CTavoPrintout::DrawIcon(wxDC& dc, int icon, int x, int y) const {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kIconColours[std::clamp(icon, 0, 4)]));
    dc.DrawRectangle(x + 3, y + 3, IconWidth - 6, m_lineHeight - 6);
}

void CTavoPrintout::ApplyChangedWidths() {
    if (!m_widthsChanged)
        return;
    // Cleared before anything is asked, so that a second call neither asks nor applies again.
    m_widthsChanged = false;
    CPageSetupRecord record = m_view.Settings().GetPageSetup();
    // 1 applies the widths without a question and 2 asks; with other values the columns stay as
    // they are.
    bool apply = record.adjustColumnWidths == 1;
    if (record.adjustColumnWidths == 2) {
        bool ticked = false;
        apply = CheckMessageBox("Column widths changed during printing. Do you want to apply the "
                                "new width values to actual columns?",
                                "Make this the default choice",
                                "Print Page Setup - Adjust column widths", &ticked,
                                wxYES_NO | wxICON_QUESTION, &m_view) == wxYES;
        if (ticked) {
            record.adjustColumnWidths = apply ? 1 : 0;
            m_view.Settings().SetPageSetup(record);
        }
    }
    if (apply)
        m_view.SetColumnWidths(m_widths);
}

CTavoPreviewFrame::CTavoPreviewFrame(wxPrintPreview* preview, wxWindow* parent, CTavoView* view)
    : wxPreviewFrame(preview, parent, "Tavo - Print Preview", wxDefaultPosition, wxSize(800, 700)),
      m_view(view) {
    Bind(wxEVT_CLOSE_WINDOW, &CTavoPreviewFrame::OnClose, this);
}

CTavoPrintout* CTavoPreviewFrame::Printout() const {
    return m_printPreview ? dynamic_cast<CTavoPrintout*>(m_printPreview->GetPrintout()) : nullptr;
}

void CTavoPreviewFrame::OnClose(wxCloseEvent& event) {
    // Has to happen before the base class handles the event, because that destroys the preview and
    // its printout.
    if (m_view && Printout())
        m_view->EndPreview(*Printout(), m_printPreview->GetCurrentPage());
    // A further close event then finds no view to report to.
    m_view = nullptr;
    event.Skip();
}
