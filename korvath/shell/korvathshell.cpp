/*
 * Answers the requests of the document and map views by passing them on to the application object,
 * its main frame or a dialog. It holds only a reference to the application and looks up the frame,
 * login and preferences on each call, so callers get the current state, and the application must
 * outlive this object. Dialogs run modally on the stack; their answers are copied into a result
 * struct or reach the caller through objects it passed in.
 */
#include "korvathshell.h"

#include <wx/defs.h>

#include "busobjframe.h"
#include "codewndhooks.h"
#include "dlgbreakpt.h"
#include "dlgcompileall.h"
#include "dlgcreatemapdoc.h"
#include "dlgdelbo.h"
#include "dlgexpbuilder.h"
#include "dlgjoin.h"
#include "dlgmultiattr.h"
#include "dlgsetvalue.h"
#include "dlgsplit.h"
#include "dlgsubmap.h"
#include "korvathapp.h"
#include "mainframe.h"
#include "mapdialogs.h"
#include "newmapwizard.h"
#include "operationframe.h"
#include "psaddbusobj.h"
#include "psmapproperties.h"
#include "psoption.h"
#include "shellsession.h"

// The dialogs and windows that other parts of the shell build answer "cancelled" until they
// exist.

CKorvathShellImpl::CKorvathShellImpl(CKorvathApp& app) : m_app(app) {
    // The hooks live in one shared object, so a second shell object would overwrite those of the
    // first. The tab size hook captures this object and is valid only while it lives.
    CCodeWndHooks& hooks = CCodeWndHooks::Get();
    // Changes just the preferences in memory; it neither writes the profile nor goes through
    // ApplyPreferences.
    hooks.m_storeTabSize = [this](int size) { m_app.m_prefs.m_nTabSize = size; };
    hooks.m_expressionBuilder = [](wxWindow* parent) {
        wxString code;
        // Whatever code the builder left behind is dropped unless it reports success; the caller
        // then gets an empty string.
        return RunExpressionBuilder(parent, code) ? code : wxString();
    };
}

CKorvathShellImpl::~CKorvathShellImpl() {
    // Without this, a code window storing its tab size later would call through a destroyed
    // object.
    CCodeWndHooks::Get().m_storeTabSize = nullptr;
    CCodeWndHooks::Get().m_expressionBuilder = nullptr;
}

// Null once the main frame has closed, because the application then clears its pointer.
wxWindow* CKorvathShellImpl::GetMainWindow() {
    return m_app.GetMainFrame();
}

void CKorvathShellImpl::AddOutput(const wxString& line) {
    // The frame can be gone while the document or a view still calls in, so this and the other
    // frame operations do nothing then.
    if (CMainFrame* f = m_app.GetMainFrame())
        f->AddOutput(line);
}

void CKorvathShellImpl::ShowOutputWindow(bool show) {
    if (CMainFrame* f = m_app.GetMainFrame())
        f->ShowOutputWindow(show);
}

void CKorvathShellImpl::ClearOutput() {
    if (CMainFrame* f = m_app.GetMainFrame())
        f->ClearOutput();
}

int CKorvathShellImpl::GetActiveTab() {
    CMainFrame* f = m_app.GetMainFrame();
    // With no frame there is no active tab, reported as -1.
    return f ? f->GetActiveTab() : -1;
}

void CKorvathShellImpl::ShowMapTabs(bool show) {
    if (CMainFrame* f = m_app.GetMainFrame())
        f->ShowMapTabs(show);
}

void CKorvathShellImpl::LayoutMapTabs() {
    if (CMainFrame* f = m_app.GetMainFrame())
        f->LayoutMapTabs();
}

void CKorvathShellImpl::EnableServerTabs(bool enable) {
    if (CMainFrame* f = m_app.GetMainFrame())
        f->EnableServerTabs(enable);
}

void CKorvathShellImpl::ActivateDiagramView() {
    if (CMainFrame* f = m_app.GetMainFrame())
        f->ActivateDiagramView();
}

void CKorvathShellImpl::FocusMainWindow() {
    if (CMainFrame* f = m_app.GetMainFrame())
        f->SetFocus();
}

CKorvathPreferences CKorvathShellImpl::GetPreferences() {
    // Copies only the base part, so the two preferences of CKorvathAppPreferences that the shell
    // alone reads are left out. The caller's copy does not follow later changes.
    return m_app.m_prefs;
}

wxString CKorvathShellImpl::GetServerName() {
    // The login is read from the application's command line object, where the current one is kept,
    // so a new log-on shows here at once.
    return m_app.m_cmdInfo.m_strServer;
}

wxString CKorvathShellImpl::GetUserName() {
    return m_app.m_cmdInfo.m_strUser;
}

wxString CKorvathShellImpl::GetPassword() {
    return m_app.m_cmdInfo.m_strPassword;
}

CZMHBXServer* CKorvathShellImpl::GetServer() {
    return m_app.GetServer();
}

void CKorvathShellImpl::OnServerConnect() {
    m_app.OnServerConnect();
}

CCodeFrame* CKorvathShellImpl::CreateOperationFrame(const wxString& destPath) {
    // The new frame is handed out as a plain pointer; nothing here keeps or deletes it.
    return new COperationFrame(m_app.GetMainFrame(), destPath);
}

CCodeFrame* CKorvathShellImpl::CreateBusObjFrame(const wxString& instanceName) {
    return new CBusObjFrame(m_app.GetMainFrame(), instanceName);
}

CNewMapWizardResult CKorvathShellImpl::RunNewMapWizard(wxWindow* parent) {
    return RunNewMapWizardDialog(parent);
}

namespace {

// Shows a dialog that collects names; they are handed over after OK only.
CNamesDialogResult ShowNamesDialog(wxDialog& dlg, const wxArrayString& names) {
    // `names` must refer to the dialog's own member, not a copy: it is bound before the dialog
    // opens but read only after ShowModal returns, when the user's choice is in it.
    CNamesDialogResult result;
    result.m_nResult = dlg.ShowModal();
    if (result.m_nResult == wxID_OK)
        result.m_names = names;
    return result;
}

}  // namespace

CNamesDialogResult CKorvathShellImpl::RunMapPicker(bool openMode, wxWindow* parent) {
    CDlgMap dlg(openMode, parent);
    return ShowNamesDialog(dlg, dlg.m_mapNames);
}

CSaveMapAsResult CKorvathShellImpl::RunSaveMapAs(wxWindow* parent) {
    CDlgSaveMapAs dlg(parent);
    CSaveMapAsResult result;
    result.m_nResult = dlg.ShowModal();
    // After a cancel the name stays empty, whatever was typed.
    if (result.m_nResult == wxID_OK)
        result.m_strMapName = dlg.m_strMapName;
    return result;
}

CNamesDialogResult CKorvathShellImpl::RunDeleteBusObjs(wxWindow* parent) {
    CDlgDelBo dlg(parent);
    return ShowNamesDialog(dlg, dlg.m_boNames);
}
int CKorvathShellImpl::RunAddBusObjSheet(wxWindow* parent, bool addMode, CBusObjTmp* tmp) {
    // The sheet is a temporary that is gone when the call returns; `tmp` remains the caller's.
    return CPSAddBusObj(parent, addMode, tmp).DoModal();
}
int CKorvathShellImpl::RunOptionsSheet(const wxString& caption, wxWindow* parent,
                                       int firstPage) {
    return CPSOption(caption, parent, firstPage).DoModal();
}
int CKorvathShellImpl::RunMapPropertiesSheet(wxWindow* parent, bool busObjPage,
                                             const wxString& selectName) {
    return CPSMapProperties(parent, busObjPage, selectName).DoModal();
}
int CKorvathShellImpl::RunJoinDialog(COperationJoin& rule, wxWindow* parent) {
    // This and the other rule dialogs get the address of the caller's rule. No copy is made here
    // to restore after a cancel, so any change a dialog makes lands in the rule itself.
    return CDlgJoin(&rule, parent).DoModal();
}
int CKorvathShellImpl::RunSplitDialog(COperationSplit& rule, wxWindow* parent) {
    return CDlgSplit(&rule, parent).DoModal();
}
int CKorvathShellImpl::RunSetValueDialog(COperationSetValue& rule, wxWindow* parent) {
    return CDlgSetValue(&rule, parent).DoModal();
}
int CKorvathShellImpl::RunSubmapDialog(COperationSubMap& rule, wxWindow* parent) {
    return CDlgSubmap(&rule, parent).DoModal();
}
int CKorvathShellImpl::RunMultiAttrDialog(COperationBase& rule, wxWindow* parent) {
    return CDlgMultiAttr(&rule, parent).DoModal();
}
int CKorvathShellImpl::RunCompileAllDialog(const wxArrayString& maps, std::vector<int>& compile,
                                           std::vector<int>& convert, wxWindow* parent) {
    CDlgCompileAll dlg(parent);
    // The dialog gets the addresses of the caller's lists, and must have them before it is shown.
    // Only the button's result is returned; the choices travel through the two vectors.
    dlg.SetMaps(&maps, &compile, &convert);
    return dlg.ShowModal();
}
CBreakpointsResult CKorvathShellImpl::RunBreakpointsDialog(wxWindow* parent) {
    CDlgBreakpt dlg(parent);
    CBreakpointsResult result;
    result.m_nResult = dlg.ShowModal();
    // The breakpoint choices are copied after OK only, so a cancelled dialog never asks for a
    // deletion.
    if (result.m_nResult == wxID_OK) {
        result.m_bClearAll = dlg.m_bClearAll;
        result.m_deletedBreakpoints = dlg.m_deletedBreakpoints;
    }
    return result;
}
CCreateMapDocResult CKorvathShellImpl::RunCreateMapDocDialog(const wxString& map1,
                                                             wxWindow* parent) {
    CDlgCreateMapDoc dlg(parent, map1);
    CCreateMapDocResult result;
    result.m_nResult = dlg.ShowModal();
    // Unlike in the breakpoint dialog, the fields are filled in after a cancel too, so callers
    // must check m_nResult before acting on them.
    result.m_strMap1 = dlg.m_strMap1;
    result.m_strMap2 = dlg.m_strMap2;
    result.m_bComments1 = dlg.m_bShowComment1;
    result.m_bComments2 = dlg.m_bShowComment2;
    result.m_bTwoMaps = dlg.m_bTwoMaps;
    result.m_nFilter = dlg.m_nAttrFilter;
    result.m_strFileName = dlg.m_strFileName;
    return result;
}
