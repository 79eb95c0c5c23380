// The document's test runs: Run Test with the map made current on the server first, the run's end
// and stops (the destination test pane receives them and calls back here), Continue and Step Over
// from a stop, and the values of the destination business objects read at a stop.
#include <vector>

#include <bodkit.h>

#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "korvathstrings.h"
#include "maputils.h"

namespace {

enum {
    IDS_UNABLE_TO_START = 807,
    IDS_STARTING_TEST_RUN = 811,
};

const char* const kCannotStart = "Cannot start test run.";
const char* const kCannotContinue =
    "Test Run: cannot continue the test run. Korvath will now stop test run.";

// The last view of the document that is of `T`'s kind, or null.
template <class T>
T* LastViewOf(const wxDocument& doc) {
    // The loop has no early exit, so a later match replaces an earlier one. The cast also accepts
    // classes derived from `T`.
    T* found = nullptr;
    for (wxObject* obj : doc.GetViews())
        if (auto* view = dynamic_cast<T*>(obj))
            found = view;
    return found;
}

}  // namespace

bool CKorvathDoc::IsMapCompiledOnServer() {
    CZMHBXServer* server = GetServer();
    return m_bMapOpen && server && server->IsConnected() &&
           server->IsMapCompiled(m_mapProps.m_strMapName);
}

bool CKorvathDoc::IsTestRunning() {
    CZMHBXServer* server = GetServer();
    return m_bMapOpen && server && server->IsConnected() &&
           server->IsTestRunActive(m_mapProps.m_strMapName);
}

// Forgets the stop position first, whatever the server then answers, so no later step can go on
// from an old stop. The views are told only when the server has accepted the request.
bool CKorvathDoc::StopTestRun() {
    m_testData.m_strStopContext.clear();
    m_testData.m_strStopPath.clear();
    CZMHBXServer* server = GetServer();
    if (!server || !server->IsConnected() || !server->StopTestRun(m_mapProps.m_strMapName))
        return false;
    NotifyViews(NOTIFY_TESTRUN, HINT_TESTRUN_STOPPED, m_mapProps.m_strMapName);
    return true;
}

// Brings the map up to date on the server, ends the previous run, collects the inputs and
// breakpoints, and then starts the new run. The order matters: a failed compile returns before the
// previous run is touched.
bool CKorvathDoc::RunTest() {
    CZMHBXServer* server = GetServer();
    if (!m_bMapOpen || !server || !server->IsConnected())
        return false;
    const wxString name = m_mapProps.m_strMapName;
    // Any one of the three conditions forces a compile: the map is not on the server, is not
    // compiled there, or has unsaved changes. An unmodified, compiled map goes straight to the
    // run.
    if (!server->IsMapOnServer(name) || !IsMapCompiledOnServer() || IsModified()) {
        if (!PrepareCompile() || !CompileMap()) {
            AddOutput(LoadResString(IDS_UNABLE_TO_START));
            return false;
        }
    }
    StopTestRun();

    // The source pane writes the value being typed into its test object first.
    if (wxClassInfo* srcView = wxClassInfo::FindClass("CTestSrcView"))
        for (wxObject* obj : GetViews())
            if (obj->IsKindOf(srcView)) {
                // This has to come before the sources are serialized below, or the run would get
                // the value from before the edit. Only the first matching view is called,
                // directly, and the hint lives just for that call.
                CUpdateHint commit(HINT_COMMIT_EDITS);
                static_cast<wxView*>(obj)->OnUpdate(nullptr, &commit);
                break;
            }

    // The sources' texts by the index of their business object within its kind.
    wxArrayString sources;
    for (const auto& busObj : m_busObjs) {
        // Only input objects are looked up; for the others `obj` stays null and the loop passes
        // over them.
        const BusinessObject* obj = dynamic_cast<const CBusObjIn*>(busObj.get())
                                        ? m_testData.FindTestSourceObj(busObj->m_strVarName)
                                        : nullptr;
        if (!obj || busObj->m_nIndex < 0)
            continue;
        // The array grows to fit the highest index seen, and slots without a test object stay
        // empty. Objects with indexes 0 and 2 give three entries, the middle one blank.
        if (static_cast<int>(sources.size()) <= busObj->m_nIndex)
            sources.resize(busObj->m_nIndex + 1);
        sources[busObj->m_nIndex] = BusObjAndSpecSerializer::serialize(*obj);
    }
    const BusinessObject* generic = m_testData.GetCurrentTestObj();
    const wxString genericText =
        generic ? BusObjAndSpecSerializer::serialize(*generic) : wxString();

    CTestRunView* notify = LastViewOf<CTestRunView>(*this);
    std::vector<int> breakpoints;
    wxArrayString paths;
    m_indexes.GetBreakpointPaths(paths);
    // Breakpoints are kept by rule path but sent to the server as code numbers. A path that no
    // longer leads to a rule is left out.
    for (const wxString& path : paths)
        if (const COperationBase* rule = m_indexes.FindOperation(path))
            breakpoints.push_back(rule->m_nCodeNumber);

    m_testData.m_strStopContext.clear();
    m_testData.m_strStopPath.clear();
    if (CKorvathShell* shell = CKorvathShell::Get())
        shell->ShowOutputWindow(true);
    AddOutput(LoadResString(IDS_STARTING_TEST_RUN));
    NotifyViews(NOTIFY_TESTRUN, HINT_TESTRUN_STARTED, name);
    // True means only that the server accepted the start. Stops and the end arrive later through
    // the handler, which is null when no view of that kind is open.
    if (server->StartTestRun(name, sources, genericText, m_testData.m_strCallingContext,
                             notify ? notify->GetTestRunHandler() : nullptr, breakpoints))
        return true;
    AddOutput(kCannotStart);
    AddOutput(wxString());
    return false;
}

void CKorvathDoc::OnDebugRunTest(wxCommandEvent& /*event*/) {
    RunTest();
}

// Reads each output object's value at the given stop. A variable that cannot be read or parsed is
// skipped and keeps its earlier result, so true does not mean that every value was refreshed.
bool CKorvathDoc::LoadTestResults(const wxString& context) {
    CZMHBXServer* server = GetServer();
    if (!m_bMapOpen || !server)
        return false;
    for (const auto& busObj : m_busObjs) {
        if (!dynamic_cast<const CBusObjOut*>(busObj.get()))
            continue;
        wxString text;
        if (!server->GetDebugVariable(m_mapProps.m_strMapName, context, busObj->m_strVarName,
                                      text))
            continue;
        // As in LoadTestData, the types have to be registered before the text is turned into an
        // object.
        RegisterSpecsInMessage(text);
        std::unique_ptr<BusinessObject> obj = BusObjAndSpecSerializer::deSerialize(text);
        // `release` hands the object over to the new pointer; otherwise both would own it and it
        // would be deleted twice.
        if (obj)
            m_testData.SetTestResultObj(busObj->m_strVarName, BusinessObjectPtr(obj.release()));
    }
    return true;
}

void CKorvathDoc::GoOnFromStop(bool step) {
    CZMHBXServer* server = GetServer();
    if (!m_bMapOpen || !server)
        return;
    const wxString& name = m_mapProps.m_strMapName;
    const wxString& context = m_testData.m_strStopContext;
    // The server gets the context saved at the last stop, which tells it where to go on from. On
    // success nothing more happens here, since the next stop or the end comes back through the
    // run's handler.
    if (step ? server->StepOver(name, context) : server->Continue(name, context))
        return;
    AddOutput(kCannotContinue);
    // A refusal is treated as the end of the run: the main window gets the done message, just
    // after the output line that announces it.
    SendKorvathMessage(CKorvathShell::MainWindowOrNull(), WM_TESTRUN_DONE, 0, 0);
}

void CKorvathDoc::OnDebugContinue(wxCommandEvent& /*event*/) {
    GoOnFromStop(false);
}

void CKorvathDoc::OnDebugStepOver(wxCommandEvent& /*event*/) {
    GoOnFromStop(true);
}

// Serves the run command and the commands that go on from a stop. They are all disabled unless a
// map is open and the Test tab is active, and the server is asked about a run only after that.
void CKorvathDoc::OnUpdateDebugRun(wxUpdateUIEvent& event) {
    CKorvathShell* shell = CKorvathShell::Get();
    if (!m_bMapOpen || !shell || shell->GetActiveTab() != TAB_TEST) {
        event.Enable(false);
        return;
    }
    const bool running = IsTestRunning();
    // Run Test and the other commands are opposites: during a run Run Test is disabled and the
    // others are enabled, and without a run it is the other way round.
    event.Enable(event.GetId() == ID_DEBUG_RUN_TEST ? !running : running);
}
