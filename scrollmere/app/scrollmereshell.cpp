/*
 * Builds the program up in Start and takes it down in Exit. Start makes the preferences, the
 * document manager, the frame and the one document in that order, since the later ones use the
 * earlier, and then opens or prints the files it was given. Afterwards menu commands and dropped
 * files come in through the handlers bound there. Document and view are not stored but looked up
 * through the manager, so both lookups give nullptr once it is gone.
 */
#include "scrollmereshell.h"

#include <wx/app.h>
#include <wx/filehistory.h>
#include <wx/print.h>
#include <wx/stdpaths.h>

#include "assist.h"
#include "bodlg.h"
#include "configlook.h"
#include "configsheet.h"
#include "duzodido.h"
#include "kitbag.h"
#include "logdoc.h"
#include "logframe.h"
#include "logview.h"
#include "objgrid.h"
#include "logprint.h"
#include "scrollmereappids.h"
#include "shelltype.h"

namespace {
const char* const kShellTitle = "Scrollmere";
// Set at the beginning of Start and cleared in Exit, but only by the shell it points to.
CScrollmereShell* g_shell = nullptr;

// Keeps up to 10 recent files under the commands of Scrollmere's own numbers.
class CLogDocManager : public wxDocManager {
public:
    // The false puts off Initialize: called from the base constructor, it would reach
    // wxDocManager's own OnCreateFileHistory and not the one below. Start therefore has to call
    // Initialize itself.
    CLogDocManager() : wxDocManager(0, false) {}
    wxFileHistory* OnCreateFileHistory() override {
        return new wxFileHistory(ID_LOG_MRU_COUNT, ID_LOG_MRU_FIRST);
    }
};
}  // namespace

scrollmere::CAboutDlg::CAboutDlg(wxWindow* parent) : CAboutDlgBase(parent, "Scrollmere", wxNullIcon, IDC_VERSION) {}

CScrollmereShell::CScrollmereShell() = default;

CScrollmereShell::~CScrollmereShell() {
    if (!m_exited)
        Exit();
}

CScrollmereShell* CScrollmereShell::Get() { return g_shell; }

bool CScrollmereShell::Start(const std::vector<wxString>& args) {
    g_shell = this;
    // The test agent, when one is named, and the functions it may call.
    m_agent = QAP_InitializeV(2) != 0;
    if (m_agent)
        for (const wxString& name : RegisterObjGridFunctions())
            CMessageService::Get().MessageBox("QAP Failed to register " + name, kShellTitle, wxOK);

    // The splash is only for a bare start; with a file to open or print it stays away.
    if (args.empty()) {
        QvSplash::EnableSplashScreen(true);
        QvSplash::ShowSplashScreen(nullptr);
    }
    m_config = std::make_unique<CConfig>(CurrentDisplayLook());
    m_config->Load();
    m_help = std::make_unique<QvHelp>("Scrollmere", QvHelp::ProgramHelpDir());

    m_docManager = std::make_unique<CLogDocManager>();
    m_docManager->Initialize();
    // GetDocument takes the first document in the manager's list, which relies on there being one
    // at most.
    m_docManager->SetMaxDocsOpen(1);
    m_frame = new CLogFrame(m_docManager.get(), *m_config);
    // Questions are asked over the main window. Without this the application would take the
    // first window made for its main one: the splash, which closes by itself and would take an
    // open dialog with it.
    if (wxTheApp)
        wxTheApp->SetTopWindow(m_frame);
    // The template adds itself to the manager, which also deletes it, so no pointer is kept. It
    // must exist before CreateDocument below.
    new CLogDocTemplate(m_docManager.get(), m_frame);
    // The desktop opens .log files here and prints them with "/p"; a failure costs only that.
    RegisterLogFileType(wxStandardPaths::Get().GetExecutablePath());
    wxFileHistory* history = m_docManager->GetFileHistory();
    // The menu is attached before the list is loaded, so that each path added gets its menu item
    // at once.
    history->UseMenu(m_frame->GetFileMenu());
    LoadRecentFiles();

    wxDocument* doc = m_docManager->CreateDocument(wxString(), wxDOC_NEW);
    auto* logDoc = dynamic_cast<CLogDoc*>(doc);
    // GetView fails as well when the document has no view. The frame is destroyed here, but the
    // rest is left to Exit.
    if (!logDoc || !GetView()) {
        CMessageService::Get().MessageBox("The main window could not be created.", kShellTitle, wxOK | wxICON_ERROR);
        m_frame->Destroy();
        m_frame = nullptr;
        return false;
    }
    logDoc->SetConfig(m_config.get());
    logDoc->SetProgressDisplay(m_frame);
    logDoc->SetDumpViewer([](std::unique_ptr<CBODump> dump, wxWindow* parent) {
        CBODlg dlg(std::move(dump), parent);
        dlg.ShowModal();
    });
    GetView()->SetupColumns();
    GetView()->Activate(true);

    m_frame->Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnAppAbout(); }, wxID_ABOUT);
    m_frame->Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnPreferences(); }, ID_LOG_PREFERENCES_CMD);
    m_frame->onFileDropped = [this](const wxString& path) { OpenFile(path); };
    m_help->BindKeys(m_frame);
    // This event also rises from child windows, so only the frame's own destruction clears
    // m_frame. Without this, GetFrame would hand out a dangling pointer after the window is
    // closed.
    m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == m_frame)
            m_frame = nullptr;
        e.Skip();
    });
    m_frame->Show();
    if (QvSplash::GetSplashScreen())
        QvSplash::GetSplashScreen()->Raise();

    wxString printPath;
    // The print command ends here, so its file isn't opened a second time by the loop below.
    if (IsPrintCommand(args, &printPath)) {
        PrintAndClose(printPath);
        return true;
    }
    CCommandLine cmd(args, "");
    // The result is ignored, so one file that fails to open doesn't keep the next from being
    // tried.
    for (const wxString& path : cmd.Plain())
        OpenFile(path);
    return true;
}

void CScrollmereShell::PrintAndClose(const wxString& path) {
    if (OpenFile(path)) {
        // The printout belongs to this function; the printer only borrows it.
        std::unique_ptr<wxPrintout> printout(GetView()->OnCreatePrintout());
        bool printed;
        if (m_printSilently) {
            printed = m_printSilently(m_frame, *printout);
        } else {
            // The page setup's print data is used as it stands, because the false passed to Print
            // leaves out the print dialog.
            wxPrintDialogData data(GetView()->GetPrintSettings().m_pageSetup.GetPrintData());
            wxPrinter printer(&data);
            printed = printer.Print(m_frame, printout.get(), false);
        }
        // A cancelled print job is no failure and gets no message.
        if (!printed && wxPrinter::GetLastError() != wxPRINTER_CANCELLED)
            CMessageService::Get().MessageBox("The log " + path + " could not be printed.",
                                              kShellTitle, wxOK | wxICON_ERROR);
    }
    // Printing from the desktop ends the program, as the print command asks.
    CLogFrame* frame = m_frame;
    // Start runs inside OnInit, before the event loop, so the close is queued until the loop runs.
    // It comes even when the file could not be opened, and the true means it can't be vetoed.
    frame->CallAfter([frame] { frame->Close(true); });
}

void CScrollmereShell::Exit() {
    // A second call does nothing, which lets the destructor follow an explicit Exit.
    if (m_exited)
        return;
    m_exited = true;
    if (m_config)
        m_config->Save();
    if (m_docManager) {
        // The recent files live in the manager, so they are saved before it goes. Clear(true) then
        // closes the document without letting it refuse.
        SaveRecentFiles();
        m_docManager->Clear(true);
        m_docManager.reset();
    }
    m_help.reset();
    if (m_agent)
        QAP_Terminate();
    m_agent = false;
    // Released after the manager, as the document was given a plain pointer to the preferences.
    m_config.reset();
    if (g_shell == this)
        g_shell = nullptr;
}

CLogDoc* CScrollmereShell::GetDocument() const {
    if (!m_docManager || m_docManager->GetDocumentsVector().empty())
        return nullptr;
    return dynamic_cast<CLogDoc*>(m_docManager->GetDocumentsVector().front());
}

CLogView* CScrollmereShell::GetView() const {
    CLogDoc* doc = GetDocument();
    return doc ? dynamic_cast<CLogView*>(doc->GetFirstView()) : nullptr;
}

bool CScrollmereShell::OpenFile(const wxString& path) {
    CLogView* view = GetView();
    return view && view->OpenFile(path);
}

void CScrollmereShell::OnAppAbout() {
    scrollmere::CAboutDlg dlg(m_frame);
    dlg.ShowModal();
}

void CScrollmereShell::OnPreferences() {
    // When the sheet reports false, the columns are left alone.
    if (!CConfigSheet::Run(m_frame, *m_config))
        return;
    if (CLogDoc* doc = GetDocument())
        doc->SendHint(HINT_SETUP);
}

void CScrollmereShell::LoadRecentFiles() {
    CZMUtilWinRegistry reg("Scrollmere", "Recent File List");
    wxFileHistory* history = m_docManager->GetFileHistory();
    // Added oldest first, so that File1 ends up on top.
    for (int i = ID_LOG_MRU_COUNT; i >= 1; --i) {
        const wxString path = reg.GetString(wxString::Format("File%d", i), wxString());
        if (!path.empty())
            history->AddFileToHistory(path);
    }
}

void CScrollmereShell::SaveRecentFiles() {
    wxFileHistory* history = m_docManager->GetFileHistory();
    if (!history)
        return;
    CZMUtilWinRegistry reg("Scrollmere", "Recent File List");
    // File1 is the history's entry 0. With three files, File1 to File3 are written and any File4
    // to File10 left from a longer list are deleted, so that they don't come back at the next
    // start.
    for (int i = 1; i <= ID_LOG_MRU_COUNT; ++i) {
        const size_t n = static_cast<size_t>(i - 1);
        const wxString key = wxString::Format("File%d", i);
        if (n < history->GetCount())
            reg.SetString(key, history->GetHistoryFile(n));
        else if (reg.HasKey(key))
            reg.DeleteKey(key);
    }
}
