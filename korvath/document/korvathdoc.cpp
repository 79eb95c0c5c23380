/*
 * Ties the open map to its views, code windows and the shell. Menu commands arrive through the
 * event table, and changes go out through NotifyViews, which turns a kind into a hint for
 * UpdateViews. The flag m_bMapOpen governs much of this: while it is false no hints are sent,
 * printing does nothing and the map does not count as modified. Closing runs through CloseMap,
 * which settles unsaved work, announces the closing and only then resets the state. The functions
 * at the end search the lists of rules and business objects.
 */
#include "korvathdoc.h"

#include <typeinfo>

#include <wx/utils.h>
#include <wx/window.h>

#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathmsgs.h"
#include "maputils.h"

// Lets the framework create the document from its class information, which requires the default
// constructor to stay.
wxIMPLEMENT_DYNAMIC_CLASS(CKorvathDoc, wxDocument);

// The four print ids are consecutive, 57606 to 57609, so one range entry serves them all; another
// command given a number in that range would land in the print handler. Most map commands share
// OnUpdateMapCommand, while validating, running a test and the map document have update handlers
// of their own.
wxBEGIN_EVENT_TABLE(CKorvathDoc, wxDocument)
    EVT_MENU_RANGE(ID_FILE_PRINT_SETUP_CMD, ID_FILE_PRINT_PREVIEW_CMD, CKorvathDoc::OnPrintCommand)
    EVT_UPDATE_UI_RANGE(ID_FILE_PRINT_SETUP_CMD, ID_FILE_PRINT_PREVIEW_CMD,
                        CKorvathDoc::OnUpdatePrintCommand)
    EVT_MENU(ID_VIEW_CLEAR_OUTPUT, CKorvathDoc::OnClearOutput)
    EVT_UPDATE_UI(ID_VIEW_CLEAR_OUTPUT, CKorvathDoc::OnUpdateClearOutput)
    EVT_MENU(ID_MAP_NEW, CKorvathDoc::OnMapNew)
    EVT_MENU(ID_MAP_OPEN_FROM_SERVER, CKorvathDoc::OnMapOpenFromServer)
    EVT_MENU(ID_MAP_OPEN_FROM_FILE, CKorvathDoc::OnMapOpenFromFile)
    EVT_MENU(ID_MAP_CLOSE, CKorvathDoc::OnMapClose)
    EVT_MENU(ID_MAP_SAVE_TO_SERVER, CKorvathDoc::OnMapSaveToServer)
    EVT_MENU(ID_MAP_SAVE_TO_FILE, CKorvathDoc::OnMapSaveToFile)
    EVT_MENU(ID_MAP_SAVE_AS_TO_SERVER, CKorvathDoc::OnMapSaveAsToServer)
    EVT_MENU(ID_MAP_SAVE_AS_TO_FILE, CKorvathDoc::OnMapSaveAsToFile)
    EVT_MENU(ID_MAP_REGENERATE_CODE, CKorvathDoc::OnMapRegenerateCode)
    EVT_MENU(ID_MAP_VALIDATE, CKorvathDoc::OnMapValidate)
    EVT_UPDATE_UI(ID_MAP_VALIDATE, CKorvathDoc::OnUpdateMapValidate)
    EVT_MENU(ID_MAP_COMPILE, CKorvathDoc::OnMapCompile)
    EVT_MENU(ID_MAP_COMPILE_WITH_SUBMAPS, CKorvathDoc::OnMapCompileWithSubmaps)
    EVT_MENU(ID_MAP_COMPILE_ALL, CKorvathDoc::OnMapCompileAll)
    EVT_MENU(ID_EDIT_ADD_BUSOBJ, CKorvathDoc::OnAddBusObj)
    EVT_MENU(ID_EDIT_DELETE_BUSOBJ, CKorvathDoc::OnDeleteBusObj)
    EVT_MENU(ID_MAP_PROPERTIES, CKorvathDoc::OnMapProperties)
    EVT_MENU(ID_VIEW_PREFERENCES, CKorvathDoc::OnPreferences)
    EVT_MENU(ID_DEBUG_RUN_TEST, CKorvathDoc::OnDebugRunTest)
    EVT_MENU(ID_DEBUG_CONTINUE, CKorvathDoc::OnDebugContinue)
    EVT_MENU(ID_DEBUG_STEP_OVER, CKorvathDoc::OnDebugStepOver)
    EVT_UPDATE_UI(ID_DEBUG_RUN_TEST, CKorvathDoc::OnUpdateDebugRun)
    EVT_UPDATE_UI(ID_DEBUG_CONTINUE, CKorvathDoc::OnUpdateDebugRun)
    EVT_UPDATE_UI(ID_DEBUG_STEP_OVER, CKorvathDoc::OnUpdateDebugRun)
    EVT_MENU(ID_DEBUG_BREAKPOINTS, CKorvathDoc::OnDebugBreakpoints)
    EVT_MENU(ID_DEBUG_CLEAR_ALL_BREAKPOINTS, CKorvathDoc::OnDebugClearAllBreakpoints)
    EVT_MENU(ID_CREATE_MAP_DOCUMENT, CKorvathDoc::OnCreateMapDocument)
    EVT_MENU(ID_VIEW_MAP_DOCUMENT, CKorvathDoc::OnViewMapDocument)
    EVT_UPDATE_UI(ID_CREATE_MAP_DOCUMENT, CKorvathDoc::OnUpdateMapDocument)
    EVT_UPDATE_UI(ID_VIEW_MAP_DOCUMENT, CKorvathDoc::OnUpdateMapDocument)
    EVT_UPDATE_UI(ID_MAP_NEW, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_MAP_OPEN_FROM_SERVER, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_MAP_OPEN_FROM_FILE, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_MAP_CLOSE, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_MAP_SAVE_TO_SERVER, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_MAP_SAVE_TO_FILE, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_MAP_SAVE_AS_TO_SERVER, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_MAP_SAVE_AS_TO_FILE, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_MAP_REGENERATE_CODE, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_MAP_COMPILE, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_MAP_COMPILE_WITH_SUBMAPS, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_MAP_COMPILE_ALL, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_EDIT_ADD_BUSOBJ, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_EDIT_DELETE_BUSOBJ, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_MAP_PROPERTIES, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_VIEW_PREFERENCES, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_DEBUG_BREAKPOINTS, CKorvathDoc::OnUpdateMapCommand)
    EVT_UPDATE_UI(ID_DEBUG_CLEAR_ALL_BREAKPOINTS, CKorvathDoc::OnUpdateMapCommand)
wxEND_EVENT_TABLE()

CKorvathDoc::CKorvathDoc() = default;

// Asks no question, so unsaved changes are gone if CloseMap has not run before. After CloseMap it
// merely repeats the reset.
CKorvathDoc::~CKorvathDoc() {
    ResetModel();
}

// Returns null when there is no document manager or no document of this class. It does not tell
// whether a map is open; GetOpenDoc adds that test.
CKorvathDoc* CKorvathDoc::GetActiveDoc() {
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    if (!manager)
        return nullptr;
    if (auto* doc = dynamic_cast<CKorvathDoc*>(manager->GetCurrentDocument()))
        return doc;
    // The one document has no active view while no map is shown.
    for (wxObject* obj : manager->GetDocuments())
        if (auto* doc = dynamic_cast<CKorvathDoc*>(obj))
            return doc;
    return nullptr;
}

CKorvathDoc* CKorvathDoc::GetOpenDoc() {
    CKorvathDoc* doc = GetActiveDoc();
    return doc && doc->m_bMapOpen ? doc : nullptr;
}

// A null view or one that belongs to another document is ignored.
void CKorvathDoc::ActivateOwnView(wxView* view) {
    wxDocManager* manager = GetDocumentManager();
    if (manager && view && view->GetDocument() == this)
        manager->ActivateView(view, true);
}

// Also counts unsaved text in the code windows. IsMapModified leaves them out, because
// PromptSaveModified deals with them separately and first.
bool CKorvathDoc::IsModified() const {
    return IsMapModified() || (m_bMapOpen && m_codeFrames.IsAnyModified());
}

bool CKorvathDoc::IsMapModified() const {
    if (!m_bMapOpen)
        return false;
    if (wxDocument::IsModified())
        return true;
    // The document's own flag may still be clear while a text view holds changes. The first view
    // of this class decides; later ones are not asked.
    for (wxObject* obj : GetViews())
        if (auto* view = dynamic_cast<const CEditedTextView*>(obj))
            return view->IsModified();
    return false;
}

// During a test run the user is told first and the main window gets WM_TESTRUN_DONE; the flag is
// then set in either case. CloseMap and SaveMapToFile call wxDocument::Modify directly and so
// bypass this message.
void CKorvathDoc::SetModifiedFlag(bool modified) {
    if (IsTestRunning()) {
        wxWindow* main = MainWindow();
        AppMessageBox(main, 800, wxOK);
        SendKorvathMessage(main, WM_TESTRUN_DONE, 0, 0);
    }
    wxDocument::Modify(modified);
}

bool CKorvathDoc::OnNewDocument() {
    return wxDocument::OnNewDocument();
}

bool CKorvathDoc::OnSaveModified() {
    // The framework's own question would bypass the save to the server: close the map instead.
    return CloseMap(true);
}

// The hint is a local object and is gone when this returns, so a view must take what it needs
// during its update and not keep the pointer. The sender, if given, is left out of the update.
void CKorvathDoc::UpdateViews(wxView* sender, int hint, wxObject* hintObject) {
    if (!m_bMapOpen)
        return;
    CUpdateHint update(hint, hintObject);
    UpdateAllViews(sender, &update);
}

// Zero stands for a kind without a hint, and NotifyViews then sends nothing. A new kind needs a
// case here before any view hears of it.
int CKorvathDoc::HintOfKind(int kind) {
    switch (kind) {
    case NOTIFY_OPERATION: return HINT_OPERATION;
    case NOTIFY_BUSOBJ: return HINT_BUSOBJ;
    case NOTIFY_VERBCODE: return HINT_VERBCODE;
    case NOTIFY_BREAKPOINT: return HINT_BREAKPOINT;
    case NOTIFY_TESTRUN: return HINT_TESTRUN;
    default: return 0;
    }
}

void CKorvathDoc::NotifyViews(int kind, int action, const wxString& key, wxView* sender) {
    int hint = HintOfKind(kind);
    if (hint == 0)
        return;
    CMapHint mapHint(action, key);
    UpdateViews(sender, hint, &mapHint);
}

// Closes the code windows before the data is cleared, and asks nothing. It may run twice, as it
// does when CloseMap is followed by the destructor.
void CKorvathDoc::ResetModel() {
    m_codeFrames.CloseAllCodeFrames();
    m_bMapOpen = false;
    m_bNeedServerName = true;
    m_strLocalPath.clear();
    m_indexes.Clear();
    m_testData.Clear();
}

// Tells whether the caller may go on. With ask false it returns true at once and saves nothing.
bool CKorvathDoc::PromptSaveModified(bool ask) {
    if (!m_bMapOpen || !ask)
        return true;
    // The code windows save into the map first, so that saving the map takes their text along.
    if (!m_codeFrames.QuerySaveAll())
        return false;
    // Tested only after the code windows have saved, because their text may have changed the map a
    // moment ago.
    if (!IsMapModified())
        return true;
    // Yes goes on only if the save succeeds, so a failed save keeps the map open. No gives up the
    // changes and goes on.
    switch (AppMessageBox(MainWindow(), 751, wxYES_NO | wxCANCEL | wxICON_QUESTION)) {
    case wxYES: return SaveMapToServer(false);
    case wxCANCEL: return false;
    default: return true;
    }
}

// Returns false only when the user cancels or a save fails, and then the map is still open.
// Without an open map there is nothing to do and the result is true.
bool CKorvathDoc::CloseMap(bool ask) {
    if (!m_bMapOpen)
        return true;
    if (!PromptSaveModified(ask))
        return false;
    // Comes after the question, so that a cancelled close leaves the test running.
    if (IsTestRunning())
        StopTestRun();
    // Has to be sent before m_bMapOpen is cleared, since UpdateViews drops every hint once no map
    // is open.
    UpdateViews(nullptr, HINT_MAP_CLOSING);
    m_bMapOpen = false;
    wxDocument::Modify(false);
    SetTitle(wxString());
    if (CKorvathShell* shell = CKorvathShell::Get()) {
        shell->ShowMapTabs(false);
        shell->ClearOutput();
    }
    ResetModel();
    return true;
}

CZMHBXServer* CKorvathDoc::GetServer() {
    CKorvathShell* shell = CKorvathShell::Get();
    return shell ? shell->GetServer() : nullptr;
}

bool CKorvathDoc::ReadModelFromStorage() {
    return m_mapDoc.GetModel(m_mapProps, m_busObjs, m_operations, m_strMessage);
}

// The counterpart of ReadModelFromStorage: it hands the properties, business objects and rules to
// m_mapDoc. It has to precede SaveToFile, which is given nothing but the path.
bool CKorvathDoc::WriteModelToStorage() {
    return m_mapDoc.SetModel(m_mapProps, m_busObjs, m_operations, m_strMessage, true);
}

bool CKorvathDoc::SaveMapToFile(const wxString& path) {
    CAppBusyCursor wait;
    // Sent before the model is written, so that views can put pending edits into it and the file
    // includes them.
    UpdateViews(nullptr, HINT_COMMIT_EDITS);
    AddOutput(wxString());
    AddOutput("Saving map to file...");
    // If the model cannot be stored, the file is not touched. After either failure the local path
    // and the modified flag keep their values, so the map still counts as unsaved.
    if (!WriteModelToStorage() || !m_mapDoc.SaveToFile(path)) {
        AddOutput("Map cannot be saved to file.");
        return false;
    }
    m_strLocalPath = path;
    wxDocument::Modify(false);
    AddOutput(wxString::Format("Map has been saved to file \"%s\"", path));
    return true;
}

void CKorvathDoc::AddOutput(const wxString& line) {
    if (CKorvathShell* shell = CKorvathShell::Get())
        shell->AddOutput(line);
}

// Finds the view class by its run-time name, so this code needs no header for it. The result is
// null if no such class is registered or no view of it exists; with several, the last one is
// returned.
wxView* CKorvathDoc::GetTableView() const {
    wxClassInfo* tableView = wxClassInfo::FindClass("CTableView");
    if (!tableView)
        return nullptr;
    wxView* found = nullptr;
    for (wxObject* obj : GetViews())
        if (obj->IsKindOf(tableView))
            found = static_cast<wxView*>(obj);
    return found;
}

void CKorvathDoc::OnPrintCommand(wxCommandEvent& event) {
    if (m_bForwarding) {
        // The table view hands the forwarded command to its document first: let it through.
        event.Skip();
        return;
    }
    if (!m_bMapOpen)
        return;
    wxView* view = GetTableView();
    if (!view)
        return;
    // Carries the same id as the original, so the view can tell the four print commands apart. The
    // flag is raised around ProcessEvent because the view passes the event back here first;
    // without it the two would forward to each other without end.
    wxCommandEvent forwarded(wxEVT_MENU, event.GetId());
    m_bForwarding = true;
    view->ProcessEvent(forwarded);
    m_bForwarding = false;
}

void CKorvathDoc::OnUpdatePrintCommand(wxUpdateUIEvent& event) {
    event.Enable(m_bMapOpen);
}

// Needs no open map, unlike the print commands.
void CKorvathDoc::OnUpdateClearOutput(wxUpdateUIEvent& event) {
    event.Enable(true);
}

void CKorvathDoc::OnClearOutput(wxCommandEvent& /*event*/) {
    if (CKorvathShell* shell = CKorvathShell::Get())
        shell->ClearOutput();
}

// --- list helpers

int CKorvathDoc::FindOperationIndex(const wxString& path) const {
    // Looks for the rule whose destination has exactly this path, with case counting, and returns
    // the first match or -1.
    for (int i = 0; i < m_operations.GetCount(); ++i)
        if (m_operations.GetAt(i)->m_dest.m_strPath == path)
            return i;
    return -1;
}

// Compares addresses, not contents, so a copy made by CloneBusObj is not found.
int CKorvathDoc::FindBusObjIndex(const CBusObjBase* obj) const {
    for (int i = 0; i < m_busObjs.GetCount(); ++i)
        if (m_busObjs.GetAt(i) == obj)
            return i;
    return -1;
}

// Ignores case and returns the first object of the type, or -1.
int CKorvathDoc::FindBusObjIndexByType(const wxString& type) const {
    for (int i = 0; i < m_busObjs.GetCount(); ++i)
        if (m_busObjs.GetAt(i)->m_strBOType.CmpNoCase(type) == 0)
            return i;
    return -1;
}

// Compares with case, so "Customer" does not count as used when only "customer" is present.
bool CKorvathDoc::IsBusObjTypeUnused(const wxString& type) const {
    for (const auto& obj : m_busObjs)
        if (obj->m_strBOType == type)
            return false;
    return true;
}

// Compares the exact run-time class, so the copy has the same class as the original and loses no
// derived members. A class not listed gives null instead of a copy cut down to its base, so a new
// kind of business object needs its own branch.
std::unique_ptr<CBusObjBase> CKorvathDoc::CloneBusObj(const CBusObjBase* obj) {
    if (!obj)
        return nullptr;
    const std::type_info& kind = typeid(*obj);
    if (kind == typeid(CBusObjIn))
        return std::make_unique<CBusObjIn>(static_cast<const CBusObjIn&>(*obj));
    if (kind == typeid(CBusObjOut))
        return std::make_unique<CBusObjOut>(static_cast<const CBusObjOut&>(*obj));
    if (kind == typeid(CBusObjTmp))
        return std::make_unique<CBusObjTmp>(static_cast<const CBusObjTmp&>(*obj));
    if (kind == typeid(CBusObjBase))
        return std::make_unique<CBusObjBase>(*obj);
    return nullptr;
}

// "Customer.Name" gives "Customer"; a path without a dot is returned whole.
wxString CKorvathDoc::GetBusObjVarName(const wxString& path) {
    return path.BeforeFirst('.');
}

int CKorvathDoc::FindSourceIndex(const wxString& path, const COperationBase* rule) {
    if (!rule)
        return -1;
    for (size_t i = 0; i < rule->m_sources.size(); ++i)
        if (rule->m_sources[i].m_strPath.CmpNoCase(path) == 0)
            return static_cast<int>(i);
    return -1;
}

bool CKorvathDoc::RemoveOperationSource(const wxString& path, COperationBase* rule) {
    int pos = FindSourceIndex(path, rule);
    if (pos < 0)
        return false;
    rule->m_sources.erase(rule->m_sources.begin() + pos);
    // A join rule also loses the delimiter one place after the source's position: removing source
    // 1 removes delimiter 2, and delimiter 0 is never removed here. If the delimiter list is too
    // short for that, it stays as it is.
    if (auto* join = dynamic_cast<COperationJoin*>(rule)) {
        size_t delimiter = static_cast<size_t>(pos) + 1;
        if (delimiter < join->m_delimiters.size())
            join->m_delimiters.erase(join->m_delimiters.begin() + delimiter);
    }
    return true;
}

// A path counts as used when it is a rule's destination or one of its sources, ignoring case in
// both. An empty path is never used.
bool CKorvathDoc::IsAttrUsed(const wxString& path) const {
    if (path.empty())
        return false;
    for (const auto& rule : m_operations) {
        if (rule->m_dest.m_strPath.CmpNoCase(path) == 0 || FindSourceIndex(path, rule.get()) >= 0)
            return true;
    }
    return false;
}

bool CKorvathDoc::CodeUsesName(const wxString& code, const wxString& name) {
    if (code.empty() || name.empty())
        return false;
    const wxString text = code.Lower();
    const wxString word = name.Lower();
    // A match counts only if neither neighbour is one of these characters. For "obj" in "objCust =
    // obj.get()" the match at 0 is followed by "c" and rejected; the one at 10 stands between a
    // blank and a dot and is accepted. The search covers plain text, so a name inside a comment or
    // a string literal counts as well.
    auto joins = [](wxUniChar c) { return wxIsalnum(c) || c == ':' || c == '_'; };
    for (size_t pos = text.find(word); pos != wxString::npos; pos = text.find(word, pos + 1)) {
        size_t after = pos + word.length();
        if ((pos == 0 || !joins(text[pos - 1])) && (after >= text.length() || !joins(text[after])))
            return true;
    }
    return false;
}
