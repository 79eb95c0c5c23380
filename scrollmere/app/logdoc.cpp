/*
 * Holds the records of the opened log files and runs the commands on them. OpenFile reads a file
 * into a piece of its own, ReportRead tells the user of trouble, and TakeRecords moves the records
 * into m_store. m_all and m_filtered hold indexes into that store; the filter's display mode picks
 * which list is shown, saved and sorted, so filtering and sorting rearrange indexes and not
 * records. Long work runs with m_busy set, and opening, filtering, sorting and emptying are
 * refused meanwhile. Views learn of changes through SendHint.
 */
#include "logdoc.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "configlook.h"
#include "duzodido.h"
#include "explanation.h"
#include "fileinfodlg.h"
#include "kitbagwindows.h"
#include "filterdlg.h"
#include "logtext.h"
#include "openactiondlg.h"
#include "replacefile.h"
#include "sortdlg.h"
#include "userfile.h"

wxIMPLEMENT_DYNAMIC_CLASS(CLogDoc, wxDocument);

namespace {
const char* const kMessageFile = "MeshportSystem.txt";
const char* const kWildcard = "Log files (*.log)|*.log|All files (*)|*";

}  // namespace

CLogDoc::CLogDoc() : m_ownConfig(CurrentDisplayLook()) {
    CParseContext::Current();  // the earliest record time starts at the program's start
    m_columns = GetConfig().MakeColumns();
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnRefresh(); }, ID_LOG_REFRESH);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileProperties(); }, ID_LOG_PROPERTIES);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnFileSendMail(); }, ID_LOG_SEND);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnSort(); }, ID_LOG_SORT);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnShowAll(); }, ID_LOG_SHOWALL);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnUseFilter(); }, ID_LOG_USEFILTER);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnToggleFilter(); }, ID_LOG_TOGGLEFILTER);
    Bind(wxEVT_UPDATE_UI, &CLogDoc::OnUpdateShowAll, this, ID_LOG_SHOWALL);
    Bind(wxEVT_UPDATE_UI, &CLogDoc::OnUpdateUseFilter, this, ID_LOG_USEFILTER);
    Bind(wxEVT_UPDATE_UI, &CLogDoc::OnUpdateToggleFilter, this, ID_LOG_TOGGLEFILTER);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(!m_busy && !MailProgram().empty()); },
         ID_LOG_SEND);
    // Three of these ids have an update handler of their own above. The one bound last runs first,
    // so OnUpdateNotBusy gets to disable the command before the others, and passes the event on
    // when idle.
    for (int id : {int(wxID_NEW), int(wxID_OPEN), int(ID_LOG_REFRESH), int(ID_LOG_SORT),
                   int(ID_LOG_USEFILTER), int(ID_LOG_TOGGLEFILTER), int(ID_LOG_SHOWALL)})
        Bind(wxEVT_UPDATE_UI, &CLogDoc::OnUpdateNotBusy, this, id);
}

CLogDoc::~CLogDoc() = default;

// ---------------------------------------------------------------------------------------------
// Rows

const std::vector<std::uint32_t>& CLogDoc::GetShownRows() const {
    // Modes other than SHOW_ALL all mean the filtered rows, which are only as fresh as the last
    // ApplyFilter or TakeRecords made them.
    return m_filter.m_displayMode == CFilter::SHOW_ALL ? m_all : m_filtered;
}

int CLogDoc::GetRecordCount() const { return static_cast<int>(GetShownRows().size()); }

const CRecord* CLogDoc::GetRecord(int i) const {
    const std::vector<std::uint32_t>& rows = GetShownRows();
    // Records count from 1 here: 1 gives rows[0], and 0 or one past the size gives null.
    if (i < 1 || static_cast<std::size_t>(i) > rows.size())
        return nullptr;
    return &m_store[rows[i - 1]];
}

bool CLogDoc::RemoveAllRecords() {
    if (m_busy)
        return false;
    // The row lists index the store, so all of them are emptied before the views hear of it.
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    m_store.Clear();
    std::vector<std::uint32_t>().swap(m_all);
    std::vector<std::uint32_t>().swap(m_filtered);
    m_files.clear();
    SendHint(HINT_ROWS_CHANGED);
    return true;
}

void CLogDoc::ApplyFilter() {
    // Selects from m_all and not from the rows filtered before, so loosening the filter brings
    // rows back. The result follows the order of m_all, and a sort of m_filtered alone is lost.
    m_filtered.clear();
    m_filter.Select(m_store, m_all.data(), m_all.size(), m_filtered);
}

void CLogDoc::SendHint(int code) {
    // The hint lives on the stack, so a view must not keep the pointer after its update.
    CLogHint hint(code);
    UpdateAllViews(nullptr, &hint);
}

// ---------------------------------------------------------------------------------------------
// Preferences and columns

void CLogDoc::SetConfig(CConfig* config) {
    m_config = config;
    m_columns = GetConfig().MakeColumns();
}

// ---------------------------------------------------------------------------------------------
// Opening

wxWindow* CLogDoc::MainWindow() const {
    wxApp* app = RunningGuiApp();
    return app ? app->GetTopWindow() : nullptr;
}

wxString CLogDoc::Title() const { return "Scrollmere"; }

void CLogDoc::AddFileToRecent(const wxString& path) {
    if (wxDocManager* dm = GetDocumentManager())
        dm->AddFileToHistory(path);
}

void CLogDoc::DropFromRecent(const wxString& path) {
    wxDocManager* dm = GetDocumentManager();
    wxFileHistory* history = dm ? dm->GetFileHistory() : nullptr;
    if (!history)
        return;
    // Runs backwards because a removal shifts the later entries down: after taking out entry 1,
    // the old entry 2 sits at 1 and has been looked at already.
    for (size_t i = history->GetCount(); i-- > 0;)
        if (history->GetHistoryFile(i) == path)
            history->RemoveFileFromHistory(i);
}

int CLogDoc::AskOpenAction() {
    COpenActionDlg dlg(MainWindow());
    // Leaving the dialog without wxID_OK means add, so the file is opened whatever the answer.
    return dlg.ShowModal() == wxID_OK ? CConfig::OPEN_REPLACE : CConfig::OPEN_ADD;
}

bool CLogDoc::OnOpenDocument(const wxString& path) { return OpenFile(path); }

bool CLogDoc::DoOpenDocument(const wxString& path) { return OpenFile(path); }

void CLogDoc::ReportMissing(const wxString& path) {
    CMessageService::Get().MessageBox(wxString::Format("The file %s does not exist.", path), Title(),
                                      wxOK | wxICON_ERROR, MainWindow());
    DropFromRecent(path);
}

bool CLogDoc::OpenFile(const wxString& path) {
    if (m_busy)
        return false;
    if (!wxFileName::Exists(path)) {
        ReportMissing(path);
        return false;
    }
    // A dump goes to its own viewer and adds no records, so the result is false even when it was
    // shown.
    if (wxFileName(path).GetExt().Lower() == "bo") {
        OpenDumpFile(path);
        return false;
    }
    if (!m_all.empty()) {
        int action = GetConfig().GetOpenAction();
        if (action == CConfig::OPEN_ASK)
            action = AskOpenAction();
        if (action == CConfig::OPEN_REPLACE)
            RemoveAllRecords();
    }
    SLogPiece piece = ReadPiece(path);
    // The result is reported while the piece still owns it. On false the piece is dropped and
    // m_store gains nothing from it.
    if (!ReportRead(path, piece.result))
        return false;
    TakeRecords(path, std::move(piece));
    return true;
}

void CLogDoc::OpenDumpFile(const wxString& path) {
    CUserFile file(path);
    if (!file.IsOpen()) {
        CMessageService::Get().MessageBox(wxString::Format("The file %s can't be opened: %s", path, file.Reason()),
                                          Title(), wxOK | wxICON_ERROR, MainWindow());
        return;
    }
    std::unique_ptr<CBODump> dump;
    bool read = false;
    // The flag and the dump are filled through references and used right after the call, so
    // RunWorker must not return before the work has ended.
    RunWithProgress(file.Size(), [&](const ILogProgress::BytesDoneFn& progress) {
        std::string text;
        read = file.ReadAll(text);
        if (!read)
            return;
        // The text ends at the first NUL byte; the bytes after it stay for Save As.
        dump = std::make_unique<CBODump>(std::move(text), progress, CBODump::ETextEnd::FirstNul);
    });
    if (!read) {
        CMessageService::Get().MessageBox(wxString::Format("The file %s can't be read: %s", path, file.Reason()),
                                          Title(), wxOK | wxICON_ERROR, MainWindow());
        return;
    }
    if (m_dumpViewer)
        m_dumpViewer(std::move(dump), MainWindow());
    AddFileToRecent(path);
}

void CLogDoc::ShowDump(std::string bytes, wxWindow* parent) {
    if (m_busy)
        return;
    std::unique_ptr<CBODump> dump;
    RunWithProgress(bytes.size(), [&](const ILogProgress::BytesDoneFn& progress) {
        dump = std::make_unique<CBODump>(std::move(bytes), progress);
    });
    if (m_dumpViewer)
        m_dumpViewer(std::move(dump), parent);
}

void CLogDoc::RunWithProgress(std::uint64_t total,
                              const std::function<void(const ILogProgress::BytesDoneFn&)>& work) {
    // Bars the commands while the work runs. Calls must not be nested, as the inner one would
    // clear the flag too early; OpenFile and ShowDump test m_busy first. With no progress window
    // the work runs directly, its byte counts going nowhere.
    m_busy = true;
    if (m_progress) {
        m_progress->StartProgress(total, "Reading data ");
        m_progress->RunWorker(work);
        m_progress->EndProgress();
    } else {
        work([](std::uint64_t) {});
    }
    m_busy = false;
}

SLogPiece CLogDoc::ReadPiece(const wxString& path) {
    // The piece has a store of its own, so no command can see half a file; commands that change
    // the records are refused meanwhile.
    SLogPiece piece;
    const wxULongLong size = wxFileName::GetSize(path);
    RunWithProgress(size == wxInvalidSize ? 0 : size.GetValue(),
                    [&piece, &path](const ILogProgress::BytesDoneFn& progress) {
                        piece = SLogPiece::Read(path, progress);
                    });
    return piece;
}

bool CLogDoc::ReportRead(const wxString& path, const SReadResult& res) {
    CMessageService& msg = CMessageService::Get();
    switch (res.status) {
    case SReadResult::MISSING:
        ReportMissing(path);
        return false;
    case SReadResult::OPEN_ERROR:
        msg.MessageBox(wxString::Format("The file %s can't be opened: %s", path, res.error),
                       Title(), wxOK | wxICON_ERROR, MainWindow());
        return false;
    case SReadResult::UNKNOWN_FORMAT:
        msg.MessageBox(res.bytesRead == 0 ? wxString("The file is empty. Scrollmere can't read this file")
                                          : wxString("The file is of unknown format. Scrollmere can't read this file"),
                       Title(), wxOK | wxICON_ERROR, MainWindow());
        return false;
    // Everything else reaches the notes below and returns true, a read error included: one after
    // 500 records still hands those 500 to TakeRecords.
    default:
        break;
    }
    if (res.format == 1 || res.format == 2)
        msg.MessageBox("The log file appears to be in an old format. Some of the parsing might be incorrect",
                       Title(), wxOK | wxICON_INFORMATION, MainWindow());
    if (res.status == SReadResult::READ_ERROR)
        msg.MessageBox(wxString::Format("Reading %s failed after %d records: %s\nThe records read so far are kept.",
                                        path, res.count, res.error),
                       Title(), wxOK | wxICON_WARNING, MainWindow());
    else if (res.shrank)
        msg.MessageBox(wxString::Format("The file %s became shorter while it was read. The %d records read are kept.",
                                        path, res.count),
                       Title(), wxOK | wxICON_WARNING, MainWindow());
    return true;
}

void CLogDoc::TakeRecords(const wxString& path, SLogPiece piece) {
    // While all rows are shown m_filtered is not fed, so it lacks the new records until
    // ApplyFilter rebuilds it; both commands that turn the filter on call that before they notify
    // the views.
    if (m_filter.m_displayMode == CFilter::SHOW_ALL)
        piece.TakeInto(m_store, CParseContext::Current(), m_all);
    else
        piece.TakeInto(m_store, CParseContext::Current(), m_filter, m_all, m_filtered);
    CFileInfo info;
    info.m_path = path;
    info.m_version = piece.result.version;
    info.m_size = piece.result.size;
    info.m_count = piece.result.count;
    m_files.push_back(info);
    AddFileToRecent(path);
    SendHint(HINT_ROWS_CHANGED);
}

bool CLogDoc::OnNewDocument() {
    if (m_busy)
        return false;
    // The framework's part needs the document manager; a document on its own just empties.
    if (GetDocumentManager() && !wxDocument::OnNewDocument())
        return false;
    RemoveAllRecords();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Saving

bool CLogDoc::WriteTagged(const wxString& path, wxString& error) const {
    // Written beside the target and renamed over it, so a failed save leaves the old file; the
    // records go out a few megabytes at a time.
    return ReplaceFileContents(
        path,
        [this](const FileWriter& write) {
            std::string buf = "[Version:3.0.0]\r\n";
            const int count = GetRecordCount();
            // The shown rows go out in their shown order, so with the filter on the file has the
            // filtered records alone.
            for (int i = 1; i <= count; ++i) {
                GetRecord(i)->AppendTaggedLine(buf);
                // The limit is 4,194,304 bytes. It is tested after a record is added, so the
                // buffer can pass it by up to one record's line.
                if (buf.size() > (4u << 20)) {
                    if (!write(buf))
                        return false;
                    buf.clear();
                }
            }
            // Sends the rest; with no rows shown that is the version line alone.
            return write(buf);
        },
        error);
}

bool CLogDoc::DoSaveDocument(const wxString& path) {
    wxString error;
    if (WriteTagged(path, error))
        return true;
    CMessageService::Get().MessageBox(wxString::Format("The file %s was not saved.\n%s", path, error),
                                      Title(), wxOK | wxICON_ERROR, MainWindow());
    return false;
}

bool CLogDoc::Save() { return SaveAs(); }

bool CLogDoc::SaveAs() {
    wxFileName current(GetFilename());
    std::vector<wxString> chosen = CMessageService::Get().FileDialog(
        "Save As", current.GetPath(), current.GetFullName(), kWildcard,
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, MainWindow());
    if (chosen.empty())
        return false;
    wxFileName target(chosen.front());
    // The name out becomes out.log, while out.txt stays.
    if (!target.HasExt())
        target.SetExt("log");
    // The dialog's overwrite prompt saw only the name as typed, so the completed path needs a
    // check of its own.
    if (!ConfirmCompletedSavePath(chosen.front(), target.GetFullPath(), Title(), MainWindow()))
        return false;
    return DoSaveDocument(target.GetFullPath());
}

// ---------------------------------------------------------------------------------------------
// Explanations

wxString CLogDoc::GetMessageFilePath() const {
    const wxString& home = GetConfig().GetHome();
    // Without a home directory the bare name is looked up in the working directory.
    return home.empty() ? wxString(kMessageFile) : wxFileName(home, kMessageFile).GetFullPath();
}

wxString CLogDoc::GetExplanation(long msgId, wxString* problem) const {
    return FindExplanation(GetMessageFilePath(), msgId, problem);
}

// ---------------------------------------------------------------------------------------------
// Sorting

bool CLogDoc::SortRecords(const KeepGoingFn& keepGoing) {
    const CSortKeys& keys = CSortKeys::Current();
    // With no keys or while busy nothing is sorted, yet the result is true; false comes from the
    // sort itself.
    if (keys.count == 0 || m_busy)
        return true;
    std::vector<std::uint32_t>& rows = m_filter.m_displayMode == CFilter::SHOW_ALL ? m_all : m_filtered;
    m_busy = true;
    bool done;
    // A caller's own keepGoing takes the direct path, as does a document with no progress window;
    // otherwise RunStoppable supplies one.
    if (keepGoing || !m_progress)
        done = SortRows(m_store, rows, keys, keepGoing);
    else
        done = m_progress->RunStoppable("Sort Rows", [&](const KeepGoingFn& goOn) {
            return SortRows(m_store, rows, keys, goOn);
        });
    m_busy = false;
    return done;
}

// ---------------------------------------------------------------------------------------------
// Commands

void CLogDoc::OnShowAll() {
    m_filter.m_displayMode = CFilter::SHOW_ALL;
    SendHint(HINT_REDRAW);
}

void CLogDoc::OnUseFilter() {
    if (m_busy)
        return;
    // On OK the dialog has written the display mode too, so ApplyFilter has just the rows left to
    // select.
    CFilterDlg dlg(MainWindow(), m_filter, *this);
    if (dlg.ShowModal() != wxID_OK)
        return;  // the filter, and with it the display mode, stays as it was
    ApplyFilter();
    SendHint(HINT_SETUP);
}

void CLogDoc::OnToggleFilter() {
    if (m_busy)
        return;
    if (m_filter.m_displayMode == CFilter::SHOW_ALL) {
        ApplyFilter();
        // GetShownRows tests for SHOW_ALL alone, so for the choice of rows any other mode would
        // do.
        m_filter.m_displayMode = 2;
    } else {
        OnShowAll();
    }
    // Sorts after the mode is set, since the mode picks the list. It is needed both ways:
    // ApplyFilter gives the order of m_all, and m_all missed any sort made while the filter was
    // on.
    SortRecords();
    SendHint(HINT_SETUP);
}

void CLogDoc::OnSort() {
    if (m_busy)
        return;
    CSort dlg(MainWindow(), *this);
    if (dlg.ShowModal() != wxID_OK)
        return;
    SortRecords();
    const CSortKeys& keys = CSortKeys::Current();
    SetSortMarker(keys.headerColumn, keys.ascending[0]);
    SendHint(HINT_REDRAW);
}

void CLogDoc::OnRefresh() {
    if (m_busy)
        return;
    std::vector<wxString> paths;
    // Copied because RemoveAllRecords empties m_files and OpenFile fills it again.
    for (const CFileInfo& info : m_files)
        paths.push_back(info.m_path);
    CConfig& config = GetConfig();
    const int action = config.GetOpenAction();
    // With OPEN_REPLACE in force, three files would leave the third alone, and OPEN_ASK would ask
    // for the second and the third. The user's setting comes back after the loop.
    config.SetOpenAction(CConfig::OPEN_ADD);
    RemoveAllRecords();
    for (const wxString& path : paths)
        OpenFile(path);
    config.SetOpenAction(action);
}

void CLogDoc::OnFileProperties() {
    CFileInfoDlg dlg(MainWindow(), m_files);
    dlg.ShowModal();
}

wxString CLogDoc::MailProgram() {
    // Looked up again only when the search path changes: the menus ask at every update.
    static bool looked = false;
    static wxString searched, found;
    wxString pathVar;
    wxGetEnv("PATH", &pathVar);
    if (!looked || pathVar != searched) {
        looked = true;
        searched = pathVar;
        wxPathList dirs;
        dirs.AddEnvList("PATH");
        found = dirs.FindAbsoluteValidPath("xdg-email");
        // A file of that name that can't be run counts as none, which also disables the Send
        // command.
        if (!found.empty() && !wxFileName::IsFileExecutable(found))
            found.clear();
    }
    return found;
}

void CLogDoc::OnFileSendMail() {
    // The shown records go as a tagged file attached to a new mail of the desktop's mail program.
    const wxString mailer = MailProgram();
    if (mailer.empty()) {
        CMessageService::Get().MessageBox("No mail program could be started.", Title(),
                                          wxOK | wxICON_ERROR, MainWindow());
        return;
    }
    wxString path = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + "/scrollmere");
    if (path.empty())
        return;
    wxString attach = path + ".log";
    wxRenameFile(path, attach);
    wxString error;
    Modify(true);
    const bool written = WriteTagged(attach, error);
    Modify(false);
    if (!written) {
        CMessageService::Get().MessageBox(error, Title(), wxOK | wxICON_ERROR, MainWindow());
        return;
    }
    // The argument array points into these strings, so they must live until wxExecute has been
    // called. Passing an array keeps a path with spaces in one piece.
    const std::string mailerUtf8 = mailer.utf8_string(), attachUtf8 = attach.utf8_string();
    const char* argv[] = {mailerUtf8.c_str(), "--attach", attachUtf8.c_str(), nullptr};
    // Doesn't wait for the mail program, so the attachment is left in place for it to read.
    if (wxExecute(argv, wxEXEC_ASYNC) <= 0)
        CMessageService::Get().MessageBox("No mail program could be started.", Title(),
                                          wxOK | wxICON_ERROR, MainWindow());
}

void CLogDoc::OnUpdateShowAll(wxUpdateUIEvent& e) {
    e.Check(m_filter.m_displayMode == CFilter::SHOW_ALL);
    e.Enable(!m_busy);
}

void CLogDoc::OnUpdateUseFilter(wxUpdateUIEvent& e) {
    e.Check(m_filter.m_displayMode != CFilter::SHOW_ALL);
    e.Enable(!m_busy);
}

void CLogDoc::OnUpdateToggleFilter(wxUpdateUIEvent& e) {
    // An OK in the filter dialog sets m_setUp, so the toggle stays disabled until a filter has
    // been set up.
    e.Enable(m_filter.m_setUp != 0 && !m_busy);
    e.Check(m_filter.m_displayMode != CFilter::SHOW_ALL);
}

void CLogDoc::OnUpdateNotBusy(wxUpdateUIEvent& e) {
    // Without a Skip the event ends here, so a handler bound earlier can't enable the command
    // again; when idle, Skip lets that handler run.
    if (m_busy)
        e.Enable(false);
    else
        e.Skip();
}
