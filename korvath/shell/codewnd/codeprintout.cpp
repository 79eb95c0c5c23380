/*
 * Splits the code into pages in OnPreparePrinting and prints them one by one in OnPrintPage. Both
 * take their rectangles from Prepare and leave the layout to the editor's FormatRange, so the page
 * starts found while counting fit the pages printed.
 */
#include "codeprintout.h"

#include <wx/dcmemory.h>

#include "vwcode.h"

CCodePrintout::CCodePrintout(CVwCode* code, const wxString& title)
    : wxPrintout(title), m_code(code) {}

bool CCodePrintout::Prepare() {
    if (GetDC())
        MapScreenSizeToPaper();
    int ppiX = 0, ppiY = 0, widthMM = 0, heightMM = 0;
    GetPPIScreen(&ppiX, &ppiY);
    if (ppiX <= 0 || ppiY <= 0)
        ppiX = ppiY = 96;
    GetPageSizeMM(&widthMM, &heightMM);
    // A4 paper of 210 by 297 mm at 96 pixels an inch becomes 793 by 1122 pixels, and the margins
    // leave 601 by 930 of it.
    m_paper = wxRect(0, 0, static_cast<int>(widthMM * ppiX / 25.4),
                     static_cast<int>(heightMM * ppiY / 25.4));
    // Margins of one inch on every side.
    m_area = m_paper;
    m_area.Deflate(ppiX, ppiY);
    // Paper no larger than its margins leaves no area, and no page is then counted or printed.
    return !m_area.IsEmpty();
}

void CCodePrintout::OnPreparePrinting() {
    m_pageStarts.clear();
    if (!Prepare())
        return;
    // The pages are counted in screen pixels, the units the printing device is scaled to; a
    // preview counts before it has a device.
    wxBitmap bitmap(1, 1);
    wxMemoryDC screen(bitmap);
    wxDC* dc = &screen;
    const int length = m_code->GetLength();
    int pos = 0;
    do {
        // The start is stored before the text is measured, so an empty text still gives one page.
        m_pageStarts.push_back(pos);
        const int next = m_code->FormatRange(false, pos, length, dc, dc, m_area, m_paper);
        // Without progress the loop would never end.
        if (next <= pos)
            break;
        pos = next;
    } while (pos < length);
}

bool CCodePrintout::HasPage(int page) {
    return page >= 1 && page <= static_cast<int>(m_pageStarts.size());
}

void CCodePrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) {
    *minPage = *selPageFrom = 1;
    *maxPage = *selPageTo = static_cast<int>(m_pageStarts.size());
}

bool CCodePrintout::OnPrintPage(int page) {
    if (!HasPage(page) || !Prepare())
        return false;
    wxDC* dc = GetDC();
    // Pages count from 1 and the starts from 0. With starts 0, 3000 and 6100, page 2 prints from
    // 3000 to 6100 and page 3 from 6100 to the end of the text.
    const int end = page < static_cast<int>(m_pageStarts.size()) ? m_pageStarts[page]
                                                                 : m_code->GetLength();
    m_code->FormatRange(true, m_pageStarts[page - 1], end, dc, dc, m_area, m_paper);
    return true;
}
