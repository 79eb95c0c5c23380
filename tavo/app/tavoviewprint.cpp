// The tree view's printing: Page Setup, Print, print directly and Print Preview, and what a
// printout takes from the tree.
#include <algorithm>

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
        const auto rows = VisibleRows();
        const int index = printout.Layout()->RowAtPreviewPage(page);
        if (index >= 0 && index < static_cast<int>(rows.size()))
            m_tree->EnsureVisible(CRelTreeModel::ItemFor(rows[index].first));
    }
    printout.ApplyChangedWidths();
}

std::vector<std::pair<CRelInstItem*, int>> CTavoView::VisibleRows() const {
    std::vector<std::pair<CRelInstItem*, int>> rows;
    // Depth-first in display order, into the children of expanded rows only.
    std::vector<std::pair<CRelInstItem*, int>> stack;
    const auto& roots = m_model->Roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        stack.emplace_back(it->get(), 0);
    while (!stack.empty()) {
        auto [record, depth] = stack.back();
        stack.pop_back();
        rows.emplace_back(record, depth);
        if (!record->children.empty() && IsRowExpanded(*record))
            for (auto it = record->children.rbegin(); it != record->children.rend(); ++it)
                stack.emplace_back(it->get(), depth + 1);
    }
    return rows;
}

int CTavoView::GetVisibleItemCount() const {
    return static_cast<int>(VisibleRows().size());
}

bool CTavoView::IsRowExpanded(const CRelInstItem& record) const {
    return m_tree->IsExpanded(CRelTreeModel::ItemFor(&record));
}

int CTavoView::MeasureColumns(wxDC& dc, std::vector<int>& widths) const {
    widths.assign(CRelTreeModel::COL_COUNT, 0);
    int widestDepth = 0;
    for (const auto& [record, depth] : VisibleRows()) {
        for (int c = 0; c < CRelTreeModel::COL_COUNT; ++c) {
            int width = dc.GetTextExtent(record->text[c]).x + 4;
            if (c == 0)
                width += (depth + 1) * CTavoPrintout::IndentWidth + CTavoPrintout::IconWidth + 7;
            if (width > widths[c]) {
                widths[c] = width;
                if (c == 0)
                    widestDepth = depth;
            }
        }
    }
    return widestDepth;
}

int CTavoView::TopRowIndex() const {
    const wxDataViewItem top = m_tree->GetTopItem();
    if (!top.IsOk())
        return 0;
    const auto rows = VisibleRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (CRelTreeModel::ItemFor(rows[i].first) == top)
            return static_cast<int>(i);
    return 0;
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
