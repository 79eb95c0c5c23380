#pragma once
// CCodePrintout: the pages of a code pane's text for printing and print preview, laid out by the
// editor itself with its colours, inside margins of one inch. It reads the pane while it prints;
// the pane must outlive it. UI thread only.

#include <vector>

#include <wx/print.h>

class CVwCode;

class CCodePrintout : public wxPrintout {
public:
    CCodePrintout(CVwCode* code, const wxString& title);

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;
    bool OnPrintPage(int page) override;

private:
    // Scales the device so that a screen pixel prints at its size, and sets the paper's and the
    // printed area's rectangles in those units.
    bool Prepare();

    CVwCode* m_code;
    wxRect m_paper, m_area;
    std::vector<int> m_pageStarts;  // the first character of each page
};
