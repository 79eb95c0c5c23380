#pragma once
// Scrollmere's document: every record read from the opened log files, the order in which they
// are shown (all records, or those that pass the filter), one information entry per opened file,
// the filter, and the document commands. Views are told of changes with CLogHint 10, 20 and 30.
//
// Rows are kept as arrays of record indexes into one record store, so a view draws row r from
// GetRecord(r) (or GetShownRows()[r-1]) in constant time, whatever the number of records.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/docview.h>
#include <wx/string.h>

#include "bodump.h"
#include "config.h"
#include "filter.h"
#include "logpiece.h"
#include "logprogress.h"
#include "recordstore.h"
#include "scrollmereids.h"
#include "sorter.h"

// The hint object of CLogDoc's updates: Code() is 10, 20 or 30 (scrollmereids.h).
class CLogHint : public wxObject {
public:
    explicit CLogHint(int code) : m_code(code) {}
    int Code() const { return m_code; }
private:
    int m_code;
};

// What the document knows of one opened file.
struct CFileInfo {
    wxString m_path;        // as passed to the open
    double m_version = 0;   // 2.1, 2.0 or 1.3; 0 when the file gave no record
    std::uint64_t m_size = 0;  // length in bytes
    int m_count = 0;        // records read from it
};

class CLogDoc : public wxDocument {
public:
    CLogDoc();
    ~CLogDoc() override;

    // ---- Shown rows ---------------------------------------------------------------------------
    // Number of shown records: all of them in display mode -1, else the filtered ones.
    int GetRecordCount() const;
    // Shown record i (1-based); nullptr outside 1..GetRecordCount().
    const CRecord* GetRecord(int i) const;
    // Shown rows as indexes into GetStore(), in display order.
    const std::vector<std::uint32_t>& GetShownRows() const;
    // All records in reading order (or sorted order after a sort in display mode -1).
    const std::vector<std::uint32_t>& GetAllRows() const { return m_all; }
    // The rows that pass the filter, while the filter is shown (display mode other than -1): they
    // are made anew each time it is turned on, and kept up while it is on.
    const std::vector<std::uint32_t>& GetFilteredRows() const { return m_filtered; }
    const CRecordStore& GetStore() const { return m_store; }
    const std::vector<CFileInfo>& GetFileInfos() const { return m_files; }

    // ---- Files ---------------------------------------------------------------------------------
    // Opens a log file and adds its records (after asking, adding or replacing as the preferences
    // say). A ".bo" file goes to the dump viewer instead. Only regular files are read: a folder,
    // a named pipe or a device is refused with a message that says what it is. A replace that
    // ends in a file that can't be read leaves the document empty. Reports every problem to the
    // user; returns true when records were read. With a progress display the reading runs on a
    // worker thread while the window keeps painting and shows progress, and user input waits
    // until the reading ends; without one it runs here.
    bool OpenFile(const wxString& path);
    // Deletes every record and file information and tells the views at once (hint 10), so that
    // no window shows rows that are gone, whatever comes next. Refused (false) while a sort or a
    // read runs.
    bool RemoveAllRecords();
    // Writes the shown records in the tagged format through a temporary file beside `path`,
    // renamed over it, which keeps the mode of a file it replaces; on failure the old file is
    // untouched and `error` says why.
    bool WriteTagged(const wxString& path, wxString& error) const;
    // The explanation of a message number from the message file in the product folder; empty
    // when there is none. `problem` says why when the message file could not be read.
    wxString GetExplanation(long msgId, wxString* problem = nullptr) const;
    // Path of the message file: the product folder and "MeshportSystem.txt".
    wxString GetMessageFilePath() const;
    // The desktop's mail program that Send hands its attachment to (xdg-email on the search
    // path); empty when there is none, and Send is disabled then.
    static wxString MailProgram();

    // ---- Filter, sort, display mode ------------------------------------------------------------
    CFilter& GetFilter() { return m_filter; }
    const CFilter& GetFilter() const { return m_filter; }
    int GetDisplayMode() const { return m_filter.m_displayMode; }
    // Rebuilds the filtered rows from all records in their current order.
    void ApplyFilter();
    // Sorts the shown rows by CSortKeys::Current(). `keepGoing` is asked now and then (0..1
    // done) and stops the sort by returning false; without one, the progress display shows a
    // long sort with a Cancel button. A stopped sort leaves the order as it was. Returns false
    // when stopped.
    bool SortRecords(const KeepGoingFn& keepGoing = {});
    // True while a sort or a read runs: commands that delete records are refused then.
    bool IsBusy() const { return m_busy; }
    // Sort marker of the view: grid column of the current sort (0 = none) and its direction.
    int GetSortColumn() const { return m_sortColumn; }
    bool GetSortAscending() const { return m_sortAscending; }
    void SetSortMarker(int column, bool ascending) {
        m_sortColumn = column;
        m_sortAscending = ascending;
    }

    // ---- Columns, preferences, view data -------------------------------------------------------
    // Visible columns (field-table rows with the widths in force), in column order. Set up from
    // the preferences at creation; the view sets them again after preferences change.
    const std::vector<SFieldInfo>& GetVisibleColumns() const { return m_columns; }
    void SetVisibleColumns(std::vector<SFieldInfo> columns) { m_columns = std::move(columns); }
    // The preferences in use (the application's; the document's own until one is given).
    CConfig& GetConfig() { return m_config ? *m_config : m_ownConfig; }
    const CConfig& GetConfig() const { return m_config ? *m_config : m_ownConfig; }
    void SetConfig(CConfig* config);
    // An object of the view's that lives as long as the document (its grid settings).
    wxObject* GetGridParam() const { return m_gridParam.get(); }
    void SetGridParam(std::unique_ptr<wxObject> param) { m_gridParam = std::move(param); }
    // Where reading and sorting show their progress (the main frame); none by default.
    void SetProgressDisplay(ILogProgress* progress) { m_progress = progress; }
    // What shows a business-object dump once it has been read, over `parent` (the dump window,
    // set by the application); none by default.
    using DumpViewer = std::function<void(std::unique_ptr<CBODump> dump, wxWindow* parent)>;
    void SetDumpViewer(DumpViewer viewer) { m_dumpViewer = std::move(viewer); }
    // Reads the dump `bytes` (a record's business-object field) on a worker thread with its
    // progress shown, then hands it to the dump viewer with `parent`.
    void ShowDump(std::string bytes, wxWindow* parent);

    // Sends hint 10, 20 or 30 to the views.
    void SendHint(int code);

    // ---- Commands (menu and toolbar handlers call these) ---------------------------------------
    void OnRefresh();
    void OnFileProperties();
    void OnFileSendMail();
    void OnSort();
    void OnShowAll();
    void OnUseFilter();
    void OnToggleFilter();

    // ---- Framework ----------------------------------------------------------------------------
    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& path) override;
    // Save never writes over the file last opened without a choice: it goes through Save As.
    bool Save() override;
    bool SaveAs() override;
    bool DoSaveDocument(const wxString& path) override;
    bool DoOpenDocument(const wxString& path) override;

protected:
    // Asks whether to replace (CConfig::OPEN_REPLACE) or add (CConfig::OPEN_ADD) records.
    virtual int AskOpenAction();

private:
    void OnUpdateShowAll(wxUpdateUIEvent& e);
    void OnUpdateUseFilter(wxUpdateUIEvent& e);
    void OnUpdateToggleFilter(wxUpdateUIEvent& e);
    void OnUpdateNotBusy(wxUpdateUIEvent& e);
    // The three steps of reading a log file into the document: the reading into a piece of its
    // own, the messages of its result (false: nothing to take), and the taking of its records.
    SLogPiece ReadPiece(const wxString& path);
    // A .bo file: its text, read and parsed on a worker thread with the progress shown, goes to
    // the dump viewer over the main window.
    void OpenDumpFile(const wxString& path);
    // Runs `work` on a worker thread, the progress of `total` bytes shown meanwhile (when the
    // document has a progress display); commands wait until it is over.
    void RunWithProgress(std::uint64_t total, const std::function<void(const ILogProgress::BytesDoneFn&)>& work);
    bool ReportRead(const wxString& path, const SReadResult& res);
    void TakeRecords(const wxString& path, SLogPiece piece);
    // "The file ... does not exist.", and the file leaves the recent files.
    void ReportMissing(const wxString& path);
    void AddFileToRecent(const wxString& path);
    void DropFromRecent(const wxString& path);
    wxWindow* MainWindow() const;
    wxString Title() const;

    CRecordStore m_store;
    std::vector<std::uint32_t> m_all;
    std::vector<std::uint32_t> m_filtered;
    std::vector<CFileInfo> m_files;
    CFilter m_filter;
    std::vector<SFieldInfo> m_columns;
    CConfig* m_config = nullptr;
    CConfig m_ownConfig;
    std::unique_ptr<wxObject> m_gridParam;
    ILogProgress* m_progress = nullptr;
    DumpViewer m_dumpViewer;
    int m_sortColumn = 0;
    bool m_sortAscending = true;
    bool m_busy = false;

    wxDECLARE_DYNAMIC_CLASS(CLogDoc);
};
