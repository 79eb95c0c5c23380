/*
 * Splits the rule rows into pages before printing and draws each page straight from the view's
 * grid. OnPreparePrinting fills the list of page starts, which the page count, the page check and
 * the drawing all read, so it has to run before a page can be drawn. Counting and drawing both
 * turn the page's millimetres into points, which keeps the rows counted for a page within the area
 * drawn.
 */
#include "tableprintout.h"

#include <algorithm>

#include <wx/dc.h>

#include "rulesort.h"
#include "tablegrid.h"
#include "tableview.h"

namespace {

// Page margins (one inch) and the height of a printed row, in points.
constexpr int MarginPoints = 72, LinePoints = 14;

}  // namespace

CTablePrintout::CTablePrintout(CTableView& view, const wxString& mapName)
    : wxPrintout(mapName), m_view(view), m_mapName(mapName) {}

std::vector<int> CTablePrintout::PageStarts(int rows, int perPage) {
    perPage = std::max(perPage, 1);
    // The first start is there even without rows, so an empty table still prints one page with its
    // headers. 10 rows at 4 a page start pages at 1, 5 and 9.
    std::vector<int> starts{1};
    for (int row = 1 + perPage; row <= rows; row += perPage)
        starts.push_back(row);
    return starts;
}

int CTablePrintout::RowsPerPage() {
    int width = 0, height = 0;
    GetPageSizeMM(&width, &height);
    const int points = static_cast<int>(height / 25.4 * 72);
    // The two lines taken off are the map's name and the column headers. A page 210 mm high has
    // 595 points: (595 - 144) / 14 gives 32 lines, so 30 rows.
    return std::max(1, (points - 2 * MarginPoints) / LinePoints - 2);
}

void CTablePrintout::OnPreparePrinting() {
    m_pageStarts = PageStarts(m_view.GetLastRuleRow(), RowsPerPage());
}

bool CTablePrintout::HasPage(int page) {
    return page >= 1 && page <= GetPageCount();
}

void CTablePrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) {
    *minPage = *selPageFrom = 1;
    *maxPage = *selPageTo = GetPageCount();
}

bool CTablePrintout::OnPrintPage(int page) {
    wxDC* dc = GetDC();
    if (!dc || !HasPage(page))
        return false;
    int width = 0, height = 0;
    GetPageSizeMM(&width, &height);
    const int pageWidth = static_cast<int>(width / 25.4 * 72);
    const int pageHeight = static_cast<int>(height / 25.4 * 72);
    FitThisSizeToPage(wxSize(pageWidth, pageHeight));
    const wxRect area(MarginPoints, MarginPoints, pageWidth - 2 * MarginPoints,
                      pageHeight - 2 * MarginPoints);
    dc->SetFont(wxFontInfo(8).FaceName("MS Sans Serif"));
    dc->SetPen(*wxBLACK_PEN);
    CTableGrid* grid = m_view.GetGrid();
    // Column widths in proportion to the grid's, the number column first.
    std::vector<int> widths{CTableView::RowHeaderWidth};
    int total = CTableView::RowHeaderWidth;
    for (int col = 1; col <= TABLE_COL_COUNT; ++col) {
        widths.push_back(std::max(grid->GetColSize(col - 1), 1));
        total += widths.back();
    }
    for (int& w : widths)
        w = w * area.width / std::max(total, 1);
    int y = area.y;
    dc->DrawText(m_mapName, area.x, y);
    y += LinePoints;
    auto drawRow = [&](const std::vector<wxString>& texts) {
        int x = area.x;
        for (size_t i = 0; i < texts.size(); ++i) {
            const wxRect cell(x, y, widths[i], LinePoints);
            dc->DrawRectangle(cell);
            // The clip ends with each cell, so long text is cut at its own border and the next
            // cell draws freely.
            wxDCClipper clip(*dc, cell);
            dc->DrawText(texts[i], cell.x + 2, cell.y + 1);
            x += widths[i];
        }
        y += LinePoints;
    };
    std::vector<wxString> headers{wxString()};
    for (int col = 1; col <= TABLE_COL_COUNT; ++col)
        headers.push_back(grid->GetColHeaderText(col));
    drawRow(headers);
    const int first = m_pageStarts[page - 1];
    // With starts 1 and 31, page 1 ends at row 30 and page 2 at the last rule row.
    const int last = page < GetPageCount() ? m_pageStarts[page] - 1 : m_view.GetLastRuleRow();
    for (int row = first; row <= last; ++row) {
        const int groupRow = m_view.GroupFirstRow(row);
        std::vector<wxString> texts{row == groupRow ? grid->GetRowLabelValue(row - 1) : wxString()};
        for (int col = 1; col <= TABLE_COL_COUNT; ++col) {
            // Source cells have a text on each row; the other columns show theirs on the group's
            // first row alone, even when the group runs on to the next page.
            const bool covered = col != TABLE_COL_SOURCE && col != TABLE_COL_SOURCE_TYPE;
            texts.push_back(covered && row != groupRow ? wxString() : grid->GetCellText(row, col));
        }
        drawRow(texts);
    }
    return true;
}
