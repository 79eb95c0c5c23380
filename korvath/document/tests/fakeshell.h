/*
 * Lets the document run without a main frame or real dialogs. CFakeShell makes itself the current
 * shell for its lifetime, answers dialogs through hooks that a test sets, and writes most requests
 * to one log, which its code frames share, so the order of calls across shell and frames can be
 * checked. CRecordingView notes the updates a document sends, and CDocFixture ties document,
 * manager and views together and takes them down in order. Create the shell before the fixture, so
 * that it is still current while the document is destroyed.
 */
#pragma once
// A shell for the document's tests: records what the document asks of the main frame and hands
// out code frames that record their calls.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <wx/docview.h>

#include "korvathdoc.h"
#include "maphint.h"
#include "shellservices.h"

// The shell owns these frames and they write to its log through a reference, so a frame must not
// outlive its shell. Being destroyed by the document only sets a flag; the object stays, and a
// test can still look at it afterwards.
class CFakeCodeFrame : public CCodeFrame {
public:
    CFakeCodeFrame(Kind kind, const wxString& key, std::vector<wxString>& log)
        : m_kind(kind), m_key(key), m_log(log) {}
    Kind GetKind() const override { return m_kind; }
    wxString GetKey() const override { return m_key; }
    void LoadCode(CCodeFrame* source) override {
        // "-" means loaded without a source frame, which keeps it apart from the empty string of a
        // frame that was never loaded.
        m_geometryFrom = source ? source->GetKey() : wxString("-");
        Log("load");
    }
    void SetTabSize(int size) override { m_tabSize = size; }
    void SetFrameSize(int w, int h) override { m_width = w; m_height = h; }
    void CentreFrame() override { m_centred = true; }
    void ShowFrame() override { m_shown = true; }
    void ActivateFrame() override { Log("activate"); }
    void FocusFrame() override { Log("focus"); }
    void DestroyFrame() override {
        m_destroyed = true;
        Log("destroy");
        // The frame unregisters from the active document, if there is one. Clearing m_unregister
        // plays a frame that fails to do so.
        if (CKorvathDoc* doc = CKorvathDoc::GetActiveDoc(); doc && m_unregister)
            doc->CodeFrames().UnregisterCodeFrame(this);
    }
    bool IsModified() const override { return m_modified; }
    // Logs the question of a modified frame and answers it with m_answer: wxYES saves into the
    // map (the map becomes modified, the frame not), wxCANCEL cancels.
    bool QuerySave() override {
        // An unmodified frame agrees at once and logs nothing, so an "ask" entry proves that there
        // was something to save.
        if (!m_modified)
            return true;
        Log("ask");
        if (m_answer == wxYES) {
            // Cleared before the document is marked, so code that reacts to the document's change
            // already sees this frame as saved.
            m_modified = false;
            if (CKorvathDoc* doc = CKorvathDoc::GetActiveDoc())
                doc->SetModifiedFlag();
        }
        // wxNO also lets the caller go on, but the frame stays modified.
        return m_answer != wxCANCEL;
    }
    void Log(const char* what) { m_log.push_back(wxString(what) + " " + m_key); }

    Kind m_kind;
    wxString m_key;
    std::vector<wxString>& m_log;
    wxString m_geometryFrom;
    int m_tabSize = 0, m_width = 0, m_height = 0;
    bool m_centred = false, m_shown = false, m_destroyed = false;
    bool m_unregister = true;  // a well-behaved frame unregisters itself
    bool m_modified = false;
    int m_answer = wxYES;
};

class CFakeShell : public CKorvathShell {
public:
    // Set returns the shell that was current before, and the destructor puts it back. Nested
    // shells must therefore end in the reverse order of their creation.
    CFakeShell() { m_previous = CKorvathShell::Set(this); }
    ~CFakeShell() override { CKorvathShell::Set(m_previous); }

    // The Output lines since the last call (all of them after the output was cleared).
    std::vector<wxString> TakeOutput() {
        // A clear restarts the count. If five lines were taken, then the output cleared and two
        // lines added, the old count of 5 would skip both new ones; with the reset they are
        // returned.
        if (m_clears != m_takenClears) {
            m_takenClears = m_clears;
            m_taken = 0;
        }
        // Keeps the start inside the list even if a test shortened m_output by hand.
        const size_t from = std::min(m_taken, m_output.size());
        std::vector<wxString> lines(m_output.begin() + static_cast<long>(from), m_output.end());
        m_taken = m_output.size();
        return lines;
    }

    wxWindow* GetMainWindow() override { return m_mainWindow; }
    void AddOutput(const wxString& line) override { m_output.push_back(line); }
    using CKorvathShell::AddOutput;
    void ShowOutputWindow(bool show) override { m_outputShown = show; }
    void ClearOutput() override { m_output.clear(); ++m_clears; }
    // Hidden map tabs mean no active tab, whatever m_activeTab says.
    int GetActiveTab() override { return m_tabsShown ? m_activeTab : -1; }
    void ShowMapTabs(bool show) override { m_tabsShown = show; }
    void LayoutMapTabs() override {}
    void EnableServerTabs(bool enable) override { m_serverTabs = enable; }
    void ActivateDiagramView() override {}
    void FocusMainWindow() override { m_log.push_back("focus main"); }

    CKorvathPreferences GetPreferences() override { return m_prefs; }
    CZMHBXServer* m_server = nullptr;
    wxString m_strServerName = "demo", m_strUserName = "admin", m_strPassword;
    wxString GetServerName() override { return m_strServerName; }
    wxString GetUserName() override { return m_strUserName; }
    wxString GetPassword() override { return m_strPassword; }
    CZMHBXServer* GetServer() override { return m_server; }
    void OnServerConnect() override {
        m_log.push_back("connect");
        // The hook runs after the log entry and can stand for a successful login, for instance by
        // setting m_server.
        if (m_connect)
            m_connect();
    }

    CCodeFrame* CreateOperationFrame(const wxString& path) override {
        return Make(CCodeFrame::OperationFrame, path);
    }
    CCodeFrame* CreateBusObjFrame(const wxString& name) override {
        return Make(CCodeFrame::BusObjFrame, name);
    }

    CNewMapWizardResult RunNewMapWizard(wxWindow*) override {
        // Logged before the hook is asked, so the log shows the dialog even when no hook is set
        // and the default result comes back. The other dialogs with a hook follow the same order.
        m_log.push_back("wizard");
        return m_wizard ? m_wizard() : CNewMapWizardResult{};
    }
    CNamesDialogResult RunMapPicker(bool, wxWindow*) override {
        m_log.push_back("picker");
        return m_picker ? m_picker() : CNamesDialogResult{};
    }
    CSaveMapAsResult RunSaveMapAs(wxWindow*) override {
        m_log.push_back("save as");
        return m_saveAs ? m_saveAs() : CSaveMapAsResult{};
    }
    CNamesDialogResult RunDeleteBusObjs(wxWindow*) override {
        m_log.push_back("delete business objects");
        return m_deleteBusObjs ? m_deleteBusObjs() : CNamesDialogResult{};
    }
    // This sheet and the next two answer 0 and leave no trace in the log.
    int RunAddBusObjSheet(wxWindow*, bool, CBusObjTmp*) override { return 0; }
    int RunOptionsSheet(const wxString&, wxWindow*, int) override { return 0; }
    int RunMapPropertiesSheet(wxWindow*, bool, const wxString&) override { return 0; }
    // The rule dialogs answer through the hooks (Cancel without one) and log their kind.
    int RunJoinDialog(COperationJoin& r, wxWindow*) override { return Rule("join", m_join, r); }
    int RunSplitDialog(COperationSplit& r, wxWindow*) override { return Rule("split", m_split, r); }
    int RunSetValueDialog(COperationSetValue& r, wxWindow*) override {
        return Rule("set value", m_setValue, r);
    }
    int RunSubmapDialog(COperationSubMap& r, wxWindow*) override {
        return Rule("submap", m_submap, r);
    }
    int RunMultiAttrDialog(COperationBase&, wxWindow*) override { return RULEDLG_CANCEL; }
    // Compile All: logs the maps offered with their flags ("compile all A:10 B:11") and answers
    // through the hook (Cancel without one).
    int RunCompileAllDialog(const wxArrayString& maps, std::vector<int>& compile,
                            std::vector<int>& convert, wxWindow*) override {
        // The three lists run in parallel, so both flag lists need an entry for each map. "A:10"
        // means A is marked for compiling and not for converting.
        wxString line = "compile all";
        for (size_t i = 0; i < maps.size(); ++i)
            line += wxString::Format(" %s:%d%d", maps[i], compile[i], convert[i]);
        m_log.push_back(line);
        // The hook gets the lists by reference and can change the marks, as a user would in the
        // dialog.
        return m_compileAll ? m_compileAll(compile, convert) : wxID_CANCEL;
    }
    CBreakpointsResult RunBreakpointsDialog(wxWindow*) override { return m_breakpointsResult; }
    CCreateMapDocResult RunCreateMapDocDialog(const wxString& map1, wxWindow*) override {
        m_log.push_back("create map document " + map1);
        return m_createMapDoc ? m_createMapDoc() : CCreateMapDocResult{};
    }

    // The frame made for a key (the last one when several were), or null.
    CFakeCodeFrame* Frame(const wxString& key) {
        // Searched from the newest back, because a key can be opened again after its frame was
        // destroyed and the old frame remains in the list.
        for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it)
            if ((*it)->m_key == key)
                return it->get();
        return nullptr;
    }

    std::function<void()> m_connect;
    std::function<CNewMapWizardResult()> m_wizard;
    std::function<CNamesDialogResult()> m_picker, m_deleteBusObjs;
    std::function<CSaveMapAsResult()> m_saveAs;
    std::function<int(std::vector<int>&, std::vector<int>&)> m_compileAll;
    std::function<int(COperationJoin&)> m_join;
    std::function<int(COperationSplit&)> m_split;
    std::function<int(COperationSetValue&)> m_setValue;
    std::function<int(COperationSubMap&)> m_submap;
    std::function<CCreateMapDocResult()> m_createMapDoc;

    wxWindow* m_mainWindow = nullptr;
    std::vector<wxString> m_output;
    std::vector<wxString> m_log;
    int m_clears = 0;
    bool m_outputShown = false, m_tabsShown = true, m_serverTabs = false;
    int m_activeTab = TAB_TABLE;  // the tab shown while the map tabs are
    CBreakpointsResult m_breakpointsResult;  // what the Breakpoints dialog answers
    CKorvathPreferences m_prefs;
    // Held by pointer so that the addresses given to the document stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<CFakeCodeFrame>> m_frames;

private:
    // The number of lines already returned by TakeOutput, valid only for the clear count stored
    // next to it.
    size_t m_taken = 0;
    int m_takenClears = 0;
    template <class R>
    int Rule(const char* kind, const std::function<int(R&)>& hook, R& rule) {
        m_log.push_back(wxString("dialog ") + kind);
        // The hook edits the caller's rule in place and returns the dialog's result; without a
        // hook the rule is untouched.
        return hook ? hook(rule) : RULEDLG_CANCEL;
    }
    CCodeFrame* Make(CCodeFrame::Kind kind, const wxString& key) {
        m_frames.push_back(std::make_unique<CFakeCodeFrame>(kind, key, m_log));
        return m_frames.back().get();
    }
    CKorvathShell* m_previous = nullptr;
};

// A view that records every update it receives as "hint action key".
class CRecordingView : public wxView {
public:
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject* hint) override {
        wxString line = wxString::Format("%d", CUpdateHint::HintOf(hint));
        // A plain hint is recorded as its number alone, such as "4"; one that carries a map hint
        // adds action and key, as in "7 2 Label.Country".
        if (CMapHint* mapHint = CUpdateHint::MapHintOf(hint))
            line += wxString::Format(" %d %s", mapHint->m_nAction, mapHint->m_strKey);
        m_updates.push_back(line);
    }
    std::vector<wxString> m_updates;
};

// The document under test with a document manager around it, so that GetActiveDoc finds it.
template <class Doc = CKorvathDoc>
class CDocFixture {
public:
    CDocFixture() {
        m_manager = std::make_unique<wxDocManager>();
        m_doc = new Doc();
        m_doc->SetDocumentTemplate(nullptr);
        m_manager->AddDocument(m_doc);
    }
    ~CDocFixture() {
        // Views go first, while the document still exists, and each is unlinked from both sides,
        // so its destructor has no document left to reach. The document then leaves the manager
        // before it is deleted, because the manager would otherwise close it again in its own
        // destructor.
        for (wxView* view : m_views) {
            m_doc->RemoveView(view);
            view->SetDocument(nullptr);
            delete view;
        }
        m_manager->RemoveDocument(m_doc);
        delete m_doc;
    }
    CRecordingView* AddView() {
        auto* view = new CRecordingView();
        // SetDocument also adds the view to the document's list, so updates reach it from here on.
        // The fixture keeps ownership; the caller must not delete the pointer.
        view->SetDocument(m_doc);
        m_views.push_back(view);
        return view;
    }
    template <class V>
    V* AddViewOf() {
        // For tests that need a view with extra behaviour. V must derive from wxView and have a
        // default constructor.
        auto* view = new V();
        view->SetDocument(m_doc);
        m_views.push_back(view);
        return view;
    }
    // Sends a menu command to the document, as the main frame forwards it.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        // The handler has finished when this returns. Nothing checks Enabled first, so a test can
        // send a command that is disabled.
        m_doc->ProcessEvent(event);
    }
    // Whether the document enables the command now.
    bool Enabled(int id) {
        // The event starts out as not enabled, so a command that no handler answers counts as
        // disabled.
        wxUpdateUIEvent event(id);
        m_doc->ProcessEvent(event);
        return event.GetEnabled();
    }
    Doc* operator->() { return m_doc; }
    Doc& doc() { return *m_doc; }
private:
    std::unique_ptr<wxDocManager> m_manager;
    Doc* m_doc = nullptr;
    std::vector<wxView*> m_views;
};
