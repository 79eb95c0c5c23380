#pragma once
// Scrollmere's one view: the log grid over the document's shown records, with colours and fonts
// per message kind, the message-number and business-object buttons, sorting by a header click,
// column widths kept in the preferences, printing and the help page.

#include <wx/docview.h>

#include "loggridwnd.h"
#include "logdoc.h"

class CLogPrintSettings;

// The document template: the view's window goes into the program's main frame.
class CLogDocTemplate : public wxDocTemplate {
public:
    CLogDocTemplate(wxDocManager* manager, wxFrame* frame);
    wxFrame* GetFrame() const { return m_frame; }
private:
    wxFrame* m_frame;
};

class CLogView : public wxView, public ILogGridData {
public:
    CLogView() = default;

    bool OnCreate(wxDocument* doc, long flags) override;
    bool OnClose(bool deleteWindow) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    // The window title is the program's alone.
    void OnChangeFilename() override {}
    wxPrintout* OnCreatePrintout() override;

    // ILogGridData
    int GetRowCount() const override;
    const CRecord* GetRecord(int row) const override;

    CLogDoc* GetLogDoc() const { return static_cast<CLogDoc*>(GetDocument()); }
    CLogGridWnd* GetGrid() const { return m_grid; }
    CLogPrintSettings& GetPrintSettings() const;

    // Sets the columns up again from the preferences (also colours, fonts and wrapping).
    void SetupColumns();
    // A header or button cell was clicked: sort, explain the message number, show the dump.
    void OnCellClick(int row, int col);
    // Stores the width of a column under its header text.
    void OnColWidthChanged(int col);

    // File commands that keep the one document: Open (asks for files), Close (empties it), and
    // opening a named file (recent files, dropped files, the command line).
    void OnFileOpen();
    void OnFileClose();
    bool OpenFile(const wxString& path);

    void OnPageSetup();
    void OnHeaderFooter();
    void OnPrintSetup();
    void OnHelpContents();

    // The help page of the Contents command (in the program's help folder).
    static wxString HelpContentsPage();

private:
    void StoreAllWidths();

    CLogGridWnd* m_grid = nullptr;
    bool m_initialised = false;

    wxDECLARE_DYNAMIC_CLASS(CLogView);
};
