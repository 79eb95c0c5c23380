#pragma once
// CTablePrintout: the rule table on paper. Each page has a header line with the map's name and the
// column headers, then as many of the table's rows as fit, each with its number and cell texts;
// the new-rule row is not printed. The printout reads the view's grid while the framework prints;
// it is made for one print or preview and does not outlive the view. UI thread only.

#include <vector>

#include <wx/print.h>

class CTableView;

class CTablePrintout : public wxPrintout {
public:
    CTablePrintout(CTableView& view, const wxString& mapName);

    void OnPreparePrinting() override;
    bool HasPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;
    bool OnPrintPage(int page) override;

    // The rows on each page, from the table's rule rows and the rows that fit on one page.
    int GetPageCount() const { return static_cast<int>(m_pageStarts.size()); }
    const wxString& GetMapName() const { return m_mapName; }
    // Splits rows 1 to `rows` into pages of `perPage` rows (at least one page, at least a row a
    // page); answers the first row of each page.
    static std::vector<int> PageStarts(int rows, int perPage);

private:
    int RowsPerPage();

    CTableView& m_view;
    wxString m_mapName;
    std::vector<int> m_pageStarts;
};
