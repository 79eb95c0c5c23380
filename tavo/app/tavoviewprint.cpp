// The tree view's printing: Page Setup, Print, print directly and Print Preview, and what a
// printout takes from the tree.
#include <algorithm>
#include <unordered_map>

#include <wx/dataview.h>
#include <wx/dc.h>
#include <wx/print.h>

#include <hostlink.h>

#include "dlgprintpagesetup.h"
#include "tavoprintout.h"
#include "tavoview.h"

namespace {
const char* const kPrinterFailed =
    "The printer could not print the relationship tree. Check that a printer is installed and "
    "ready, then print again.";
}  // namespace

void CTavoView::OnPageSetup() {
    CDlgPrintPageSetup dlg(this);
    const CPageSetupRecord record = m_settings.GetPageSetup();
    dlg.SetRecord(&record);
    if (dlg.ShowModal() != wxID_OK || !dlg.GetNewRecord())
        return;
    m_settings.SetPageSetup(*dlg.GetNewRecord());
    m_settings.Save();
}

void CTavoView::OnPrint(bool prompt) {
    wxPrintDialogData data;
    wxPrinter printer(&data);
    CTavoPrintout printout(*this);
    const bool printed = printer.Print(this, &printout, prompt);
    // A job that was cancelled by a fitting question or has no page is no failure.
    const bool nothingToPrint =
        printout.Prepared() && (!printout.ContinuePrinting() || printout.PageCount() == 0);
    if (!printed && wxPrinter::GetLastError() == wxPRINTER_ERROR && !nothingToPrint) {
        Message(kPrinterFailed, "Print", wxOK | wxICON_ERROR);
        return;
    }
    printout.ApplyChangedWidths();
}

void CTavoView::OnPrintPreview() {
    auto* preview = new wxPrintPreview(new CTavoPrintout(*this), new CTavoPrintout(*this));
    auto* printout = static_cast<CTavoPrintout*>(preview->GetPrintout());
    // Prepared now, with its questions, to learn whether there is anything to show; the
    // preview's own preparing then keeps this one.
    if (preview->IsOk())
        printout->OnPreparePrinting();
    if (!preview->IsOk() || !printout->ContinuePrinting() || printout->PageCount() == 0) {
        const bool failed = !preview->IsOk() && printout->ContinuePrinting();
        printout->ApplyChangedWidths();
        delete preview;
        if (failed)
            Message(kPrinterFailed, "Print Preview", wxOK | wxICON_ERROR);
        return;
    }
    if (m_settings.GetPageSetup().syncPreview)
        preview->SetCurrentPage(printout->StartPage());
    auto* frame = new CTavoPreviewFrame(preview, wxGetTopLevelParent(this), this);
    frame->Initialize();
    frame->Show();
}

void CTavoView::EndPreview(CTavoPrintout& printout, int page) {
    if (m_settings.GetPageSetup().syncPreview && printout.Layout() && page >= 1) {
        const int index = printout.Layout()->RowAtPreviewPage(page);
        if (index >= 0 && index < static_cast<int>(m_model->Rows().size()))
            m_tree->EnsureVisible(m_model->GetItem(static_cast<unsigned>(index)));
    }
    printout.ApplyChangedWidths();
}

std::vector<std::pair<CRelInstItem*, int>> CTavoView::VisibleRows() const {
    std::vector<std::pair<CRelInstItem*, int>> rows;
    rows.reserve(m_model->Rows().size());
    for (CRelInstItem* record : m_model->Rows())
        rows.emplace_back(record, record->Depth());
    return rows;
}

int CTavoView::GetVisibleItemCount() const {
    return static_cast<int>(m_model->Rows().size());
}

int CTavoView::MeasureColumns(wxDC& dc, std::vector<int>& widths) const {
    return MeasureColumns(dc, VisibleRows(), widths);
}

int CTavoView::MeasureColumns(wxDC& dc, const std::vector<std::pair<CRelInstItem*, int>>& rows,
                              std::vector<int>& widths) const {
    // A tree of many thousand rows is measured in two steps: each text's width is first
    // estimated from the widths of its characters (each measured once), then the texts whose
    // estimate comes near the widest are measured whole; kerning moves a text's width by far
    // less than the margin allowed for it.
    constexpr int kExactTexts = 256;
    std::unordered_map<wxUniChar::value_type, int> advances;
    auto estimate = [&](const wxString& text) {
        int width = 0;
        for (const wxUniChar c : text) {
            auto it = advances.find(c.GetValue());
            if (it == advances.end())
                it = advances.emplace(c.GetValue(), dc.GetTextExtent(wxString(c)).x).first;
            width += it->second;
        }
        return width;
    };
    widths.assign(CRelTreeModel::COL_COUNT, 0);
    int widestDepth = 0;
    for (int c = 0; c < CRelTreeModel::COL_COUNT; ++c) {
        // (estimated width with the row's indent, row index)
        std::vector<std::pair<int, std::size_t>> estimates;
        estimates.reserve(rows.size());
        auto extra = [&](std::size_t i) {
            return c == 0 ? (rows[i].second + 1) * CTavoPrintout::IndentWidth +
                                CTavoPrintout::IconWidth + 7
                          : 0;
        };
        for (std::size_t i = 0; i < rows.size(); ++i)
            estimates.emplace_back(estimate(rows[i].first->text[c]) + extra(i), i);
        const std::size_t exact = std::min<std::size_t>(estimates.size(), kExactTexts);
        std::partial_sort(estimates.begin(), estimates.begin() + exact, estimates.end(),
                          [](const auto& a, const auto& b) {
                              return a.first != b.first ? a.first > b.first : a.second < b.second;
                          });
        // The widest in tree order wins a tie, as a walk from the first row would find it.
        std::sort(estimates.begin(), estimates.begin() + exact,
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        for (std::size_t k = 0; k < exact; ++k) {
            const std::size_t i = estimates[k].second;
            const wxString& text = rows[i].first->text[c];
            const int width = (text.empty() ? 0 : dc.GetTextExtent(text).x) + 4 + extra(i);
            if (width > widths[c]) {
                widths[c] = width;
                if (c == 0)
                    widestDepth = rows[i].second;
            }
        }
    }
    return widestDepth;
}

int CTavoView::TopRowIndex() const {
    const wxDataViewItem top = m_tree->GetTopItem();
    if (!top.IsOk())
        return 0;
    const unsigned row = m_model->GetRow(top);
    return row < m_model->Rows().size() ? static_cast<int>(row) : 0;
}

std::vector<int> CTavoView::ColumnWidths() const {
    std::vector<int> widths;
    for (int c = 0; c < CRelTreeModel::COL_COUNT; ++c)
        widths.push_back(m_tree->GetColumn(c) ? m_tree->GetColumn(c)->GetWidth() : 0);
    return widths;
}

void CTavoView::SetColumnWidths(const std::vector<int>& widths) {
    for (int c = 0; c < CRelTreeModel::COL_COUNT && c < static_cast<int>(widths.size()); ++c)
        if (wxDataViewColumn* column = m_tree->GetColumn(c))
            column->SetWidth(std::max(widths[c], 1));
}

wxString CTavoView::Title() const {
    return m_def ? m_def->name(0) : wxString();
}
