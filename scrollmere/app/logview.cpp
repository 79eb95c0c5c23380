/*
 * Connects the log document with the grid window: it puts the grid into the main frame, serves it
 * the document's records as its row source, and turns menu commands and cell clicks into work on
 * the document. Opening, closing and sorting change the document first and then call OnUpdate,
 * which brings the grid into line; all three turn back while the document is busy. The grid keeps
 * pointers back to this view, so OnClose has to detach it before the view goes. Printing reads the
 * live grid and the print settings that the document holds.
 */
#include "logview.h"

#include <wx/filename.h>
#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/frame.h>
#include <wx/printdlg.h>
#include <wx/sizer.h>

#include "assist.h"
#include "duzodido.h"
#include "logcells.h"
#include "logprint.h"
#include "logtext.h"
#include "scrollmereappids.h"

wxIMPLEMENT_DYNAMIC_CLASS(CLogView, wxView);

namespace {
const char* const kTitle = "Scrollmere";
const char* const kOpenWildcard = "Log Files (*.log)|*.log|Business Objects (*.bo)|*.bo|All Files (*)|*";
}  // namespace

// The frame is kept so that the view's OnCreate can place its grid in this existing window instead
// of opening a new one.
CLogDocTemplate::CLogDocTemplate(wxDocManager* manager, wxFrame* frame)
    : wxDocTemplate(manager, "Log Files", "*.log", "", "log", "Log Document", "Log View",
                    wxCLASSINFO(CLogDoc), wxCLASSINFO(CLogView)),
      m_frame(frame) {}

bool CLogView::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags))
        return false;
    auto* tmpl = dynamic_cast<CLogDocTemplate*>(doc->GetDocumentTemplate());
    wxFrame* frame = tmpl ? tmpl->GetFrame() : nullptr;
    // A document made by another kind of template has no frame to offer, and the view is then
    // refused.
    if (!frame)
        return false;
    SetFrame(frame);
    CLogDoc* logDoc = GetLogDoc();
    // The print settings live with the document.
    if (!logDoc->GetGridParam()) {
        // Reached only when the document has no settings yet, so changes made earlier in the
        // session are not overwritten from the profile.
        auto settings = std::make_unique<CLogPrintSettings>();
        settings->Load();
        logDoc->SetGridParam(std::move(settings));
    }
    m_grid = new CLogGridWnd(frame);
    if (!frame->GetSizer())
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    frame->GetSizer()->Add(m_grid, 1, wxEXPAND);
    frame->Layout();
    // The grid doesn't own its row source, and the callbacks below capture this view too; OnClose
    // clears all of them.
    m_grid->SetData(this);
    SetupColumns();
    m_grid->SetSortMarker(logDoc->GetSortColumn(), logDoc->GetSortAscending());
    m_grid->onCellClick = [this](int row, int col) { OnCellClick(row, col); };
    m_grid->onColWidthChanged = [this](int col) { OnColWidthChanged(col); };
    QAP_PublishObject("ObjGrid", "LogGrid", m_grid);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileOpen(); }, wxID_OPEN);
    // New empties the document in place, so it shares the handler with closing a file.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileClose(); }, wxID_NEW);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { m_grid->Copy(); }, wxID_COPY);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnPageSetup(); }, ID_LOG_PAGESETUP);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnHeaderFooter(); }, ID_LOG_HEADERFOOTER);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnPrintSetup(); }, wxID_PRINT_SETUP);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnHelpContents(); }, ID_LOG_HELPCONTENTS);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        wxDocManager* dm = GetDocumentManager();
        wxFileHistory* history = dm ? dm->GetFileHistory() : nullptr;
        // The first id of the range means history entry 0. The range bound may be longer than the
        // history, hence the check against its count.
        const size_t i = static_cast<size_t>(e.GetId() - ID_LOG_MRU_FIRST);
        if (history && i < history->GetCount())
            OpenFile(history->GetHistoryFile(i));
    }, ID_LOG_MRU_FIRST, int(ID_LOG_MRU_FIRST) + int(ID_LOG_MRU_COUNT) - 1);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, ID_LOG_SPLIT);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        // GetSelection needs somewhere to put the block's corners; only its answer matters here,
        // so Copy is enabled while something is selected.
        int t, l, b, r;
        e.Enable(m_grid->GetSelection(t, l, b, r));
    }, wxID_COPY);
    // Set last, so that OnClose stores column widths only for a view that was set up completely.
    m_initialised = true;
    return true;
}

bool CLogView::OnClose(bool deleteWindow) {
    // The base class closes the document, which may be refused. Nothing has been taken down at
    // this point, so the view can carry on.
    if (!wxView::OnClose(deleteWindow))
        return false;
    if (m_grid) {
        // Widths are read from the grid's columns, so this must come before the grid is let go.
        if (m_initialised)
            StoreAllWidths();
        QAP_PublishObject("ObjGrid", "LogGrid", nullptr);
        // When deleteWindow is false the grid window lives on in the frame, so it must not keep a
        // pointer or a callback into this view.
        m_grid->SetData(nullptr);
        m_grid->onCellClick = nullptr;
        m_grid->onColWidthChanged = nullptr;
        if (deleteWindow) {
            m_grid->Destroy();
        }
        // With no grid, a later OnUpdate returns at once and a second OnClose skips this block.
        m_grid = nullptr;
    }
    return true;
}

// Without a document the grid is told of no rows, and GetRecord below answers nullptr in the same
// case.
int CLogView::GetRowCount() const { return GetDocument() ? GetLogDoc()->GetRecordCount() : 0; }

const CRecord* CLogView::GetRecord(int row) const {
    return GetDocument() ? GetLogDoc()->GetRecord(row) : nullptr;
}

// OnCreate makes sure that the document holds settings, so this may be called only after it. The
// cast is unchecked: the document's grid parameter must be a CLogPrintSettings.
CLogPrintSettings& CLogView::GetPrintSettings() const {
    return *static_cast<CLogPrintSettings*>(GetLogDoc()->GetGridParam());
}

void CLogView::SetupColumns() {
    CLogDoc* doc = GetLogDoc();
    // Laying out columns is not an edit of the log, so the modified flag is put back at the end
    // whatever the calls between do to it.
    const bool modified = doc->IsModified();
    std::vector<SFieldInfo> columns = doc->GetConfig().MakeColumns();
    // Document and grid get the same list, so a column number means the same column in both;
    // OnColWidthChanged depends on that.
    doc->SetVisibleColumns(columns);
    m_grid->SetConfig(&doc->GetConfig());
    m_grid->SetColumns(columns);
    doc->Modify(modified);
}

void CLogView::OnUpdate(wxView*, wxObject* hint) {
    if (!m_grid)
        return;
    CLogDoc* doc = GetLogDoc();
    const bool modified = doc->IsModified();
    const auto* logHint = dynamic_cast<const CLogHint*>(hint);
    // A null hint, or one of another class, counts as changed rows.
    const int code = logHint ? logHint->Code() : HINT_ROWS_CHANGED;
    // The columns come first, because the sort arrow set next refers to a column number.
    if (code == HINT_SETUP)
        SetupColumns();
    m_grid->SetSortMarker(doc->GetSortColumn(), doc->GetSortAscending());
    m_grid->RowsChanged();
    // Both cases can change how unchanged rows look, so telling the grid about rows is not enough.
    if (code == HINT_REDRAW || code == HINT_SETUP)
        m_grid->ContentChanged();
    doc->Modify(modified);
}

void CLogView::OnCellClick(int row, int col) {
    CLogDoc* doc = GetLogDoc();
    if (row == 0) {
        if (col < 1 || col > m_grid->GetColCount() || doc->IsBusy())
            return;
        // A click on the sorted column turns the order round, and another column starts ascending.
        // Column 3 clicked twice goes ascending, then descending; a click on column 5 then starts
        // ascending again.
        const bool ascending = doc->GetSortColumn() == col ? !doc->GetSortAscending() : true;
        CSortKeys& keys = CSortKeys::Current();
        // The current keys are changed in place before the sort runs, so a copy is needed to go
        // back to if the sort is stopped.
        const CSortKeys before = keys;
        // The sort key is the field's index, not the position of the column on screen; that
        // position is kept separately in headerColumn.
        keys.SetSingle(m_grid->GetColumn(col).index, ascending);
        keys.headerColumn = col;
        if (!doc->SortRecords()) {
            keys = before;  // stopped: the order and the keys stay as they were
            return;
        }
        doc->SetSortMarker(col, ascending);
        m_grid->SetSortMarker(col, ascending);
        OnUpdate(this, nullptr);
        // After a sort the old position holds some other record, so the view starts again at the
        // first one.
        m_grid->SetCurrentCell(1, 1);
        m_grid->ScrollToRow(1);
        return;
    }
    const CRecord* rec = GetRecord(row);
    // This also turns away column 0, the row numbers, for which GetColumn would read before the
    // start of its list.
    if (!rec || col < 1 || col > m_grid->GetColCount())
        return;
    const int field = m_grid->GetColumn(col).index;
    // Whether a cell is a button depends on the record as well as the field, so it is asked for
    // this very record.
    if (!logcells::IsButton(*rec, field))
        return;
    if (field == FIELD_MSGID) {
        const wxString text = rec->GetField(FIELD_MSGID);
        wxString problem;
        const wxString explanation =
            doc->GetExplanation(logtext::LeadingNumber(rec->Field(FIELD_MSGID)), &problem);
        if (!explanation.empty()) {
            // The message file's lines end in carriage returns; shown as line breaks.
            wxString shown = explanation;
            // The pairs go first. Replacing single carriage returns first would turn "\r\n" into
            // two line breaks.
            shown.Replace("\r\n", "\n");
            shown.Replace("\r", "\n");
            CMessageService::Get().MessageBox(shown, "Explanation for " + text,
                                              wxOK | wxICON_INFORMATION, m_grid);
        } else {
            wxString message = "Can't find the explanation for error " + text;
            if (!problem.empty())
                message += "\n" + problem;
            CMessageService::Get().MessageBox(message, "Explanation Error", wxOK | wxICON_ERROR, m_grid);
        }
    } else if (field == FIELD_BO) {
        // The button stands in one field, but the dump shown comes from another field of the same
        // record.
        doc->ShowDump(std::string(rec->Field(FIELD_BOD)), m_grid);
    }
}

void CLogView::OnColWidthChanged(int col) {
    if (col < 1 || col > m_grid->GetColCount())
        return;
    CLogDoc* doc = GetLogDoc();
    const int width = m_grid->GetColWidth(col);
    // The configuration keeps widths by header text, while the document's list below goes by
    // position.
    doc->GetConfig().SetColumnWidth(m_grid->GetColumn(col).header, width);
    std::vector<SFieldInfo> columns = doc->GetVisibleColumns();
    if (col <= static_cast<int>(columns.size())) {
        columns[col - 1].width = width;
        doc->SetVisibleColumns(columns);
    }
}

// Widths can also be set on the grid without a notification; this pass at closing stores those
// too.
void CLogView::StoreAllWidths() {
    for (int c = 1; c <= m_grid->GetColCount(); ++c)
        GetLogDoc()->GetConfig().SetColumnWidth(m_grid->GetColumn(c).header, m_grid->GetColWidth(c));
}

// ---- Files -------------------------------------------------------------------------------------

void CLogView::OnFileOpen() {
    CLogDoc* doc = GetLogDoc();
    if (doc->IsBusy())
        return;
    wxString dir;
    // The dialog starts in the folder of the file last in the document's list.
    if (!doc->GetFileInfos().empty())
        dir = wxFileName(doc->GetFileInfos().back().m_path).GetPath();
    const std::vector<wxString> paths = CMessageService::Get().FileDialog(
        "Open", dir, wxString(), kOpenWildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST, GetFrame());
    // Each file is tried on its own: one that can't be read doesn't stop those after it.
    for (const wxString& path : paths)
        OpenFile(path);
}

bool CLogView::OpenFile(const wxString& path) {
    CLogDoc* doc = GetLogDoc();
    if (doc->IsBusy())
        return false;
    const bool read = doc->OpenFile(path);
    // The document takes the new name only after a successful read. The false keeps SetFilename
    // from notifying the views, as the update follows below.
    if (read)
        doc->SetFilename(path, false);
    // The grid follows whatever the document now holds (also after a failed replace).
    OnUpdate(this, nullptr);
    return read;
}

void CLogView::OnFileClose() {
    CLogDoc* doc = GetLogDoc();
    if (doc->IsBusy())
        return;
    // The document is reset, not closed, so this view and its grid stay in the frame.
    doc->OnNewDocument();
    OnUpdate(this, nullptr);
}

// ---- Printing and help -------------------------------------------------------------------------

wxPrintout* CLogView::OnCreatePrintout() {
    // Stays empty when no file is open; otherwise it is the last file's name without its folder,
    // which is what $F prints.
    wxString file;
    if (!GetLogDoc()->GetFileInfos().empty())
        file = wxFileName(GetLogDoc()->GetFileInfos().back().m_path).GetFullName();
    // The caller deletes the printout. It refers to the grid and the settings without copying
    // them, so the view must stay open while it prints.
    return new CLogPrintout(*m_grid, GetPrintSettings(), file);
}

namespace {
// Runs a dialog over the print settings: OK applies it, and with its "Save settings to profile"
// ticked writes the settings to the profile too.
template <class TDialog>
void EditPrintSettings(wxWindow* parent, CLogPrintSettings& settings) {
    // Any dialog used here needs this constructor, Apply and SaveToProfile.
    TDialog dlg(parent, settings);
    if (dlg.ShowModal() != wxID_OK)
        return;
    dlg.Apply(settings);
    // Saving comes after Apply, so the profile receives the new values.
    if (dlg.SaveToProfile())
        settings.Save();
}
}  // namespace

void CLogView::OnPageSetup() { EditPrintSettings<CPageSetupDlg>(GetFrame(), GetPrintSettings()); }

void CLogView::OnHeaderFooter() { EditPrintSettings<CHeaderFooterDlg>(GetFrame(), GetPrintSettings()); }

void CLogView::OnPrintSetup() {
    CLogPrintSettings& settings = GetPrintSettings();
    // The dialog works on a copy, which goes back only on OK. Margins are not part of the print
    // data and stay as they are, and nothing is written to the profile here.
    wxPrintDialogData data(settings.m_pageSetup.GetPrintData());
    wxPrintDialog dlg(GetFrame(), &data);
    if (dlg.ShowModal() == wxID_OK)
        settings.m_pageSetup.SetPrintData(dlg.GetPrintDialogData().GetPrintData());
}

wxString CLogView::HelpContentsPage() {
    return wxFileName(QvHelp::ProgramHelpDir(), "operational-admin6.html").GetFullPath();
}

void CLogView::OnHelpContents() {
    const wxString page = HelpContentsPage();
    // Checked first so that a missing page gives a message naming its path instead of a browser
    // error.
    if (!wxFileName::FileExists(page)) {
        CMessageService::Get().MessageBox(wxString::Format("The help page %s was not found.", page),
                                          kTitle, wxOK | wxICON_ERROR, GetFrame());
        return;
    }
    // The browser is given a file URL, in which characters such as spaces are escaped.
    QvHelp::Launcher().OpenInBrowser(wxFileName::FileNameToURL(page));
}
