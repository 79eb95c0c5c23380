#pragma once
// The shell's side of what the document and the map views ask of it: the main frame's output and
// tab operations, the application's login and preferences, and the shell's dialogs. Installed with
// CKorvathShell::Set while the application runs.

#include "shellservices.h"

class CKorvathApp;

class CKorvathShellImpl : public CKorvathShell {
public:
    // Fills the code windows' hooks that the shell answers; the destructor empties them.
    explicit CKorvathShellImpl(CKorvathApp& app);
    ~CKorvathShellImpl() override;

    wxWindow* GetMainWindow() override;
    void AddOutput(const wxString& line) override;
    using CKorvathShell::AddOutput;
    void ShowOutputWindow(bool show) override;
    void ClearOutput() override;
    int GetActiveTab() override;
    void ShowMapTabs(bool show) override;
    void LayoutMapTabs() override;
    void EnableServerTabs(bool enable) override;
    void ActivateDiagramView() override;
    void FocusMainWindow() override;

    CKorvathPreferences GetPreferences() override;
    wxString GetServerName() override;
    wxString GetUserName() override;
    wxString GetPassword() override;
    CZMHBXServer* GetServer() override;
    void OnServerConnect() override;

    CCodeFrame* CreateOperationFrame(const wxString& destPath) override;
    CCodeFrame* CreateBusObjFrame(const wxString& instanceName) override;

    CNewMapWizardResult RunNewMapWizard(wxWindow* parent) override;
    CNamesDialogResult RunMapPicker(bool openMode, wxWindow* parent) override;
    CSaveMapAsResult RunSaveMapAs(wxWindow* parent) override;
    CNamesDialogResult RunDeleteBusObjs(wxWindow* parent) override;
    int RunAddBusObjSheet(wxWindow* parent, bool addMode, CBusObjTmp* tmp) override;
    int RunOptionsSheet(const wxString& caption, wxWindow* parent, int firstPage) override;
    int RunMapPropertiesSheet(wxWindow* parent, bool busObjPage,
                              const wxString& selectName) override;
    int RunJoinDialog(COperationJoin& rule, wxWindow* parent) override;
    int RunSplitDialog(COperationSplit& rule, wxWindow* parent) override;
    int RunSetValueDialog(COperationSetValue& rule, wxWindow* parent) override;
    int RunSubmapDialog(COperationSubMap& rule, wxWindow* parent) override;
    int RunMultiAttrDialog(COperationBase& rule, wxWindow* parent) override;
    int RunCompileAllDialog(const wxArrayString& maps, std::vector<int>& compile,
                            std::vector<int>& convert, wxWindow* parent) override;
    CBreakpointsResult RunBreakpointsDialog(wxWindow* parent) override;
    CCreateMapDocResult RunCreateMapDocDialog(const wxString& map1, wxWindow* parent) override;

private:
    CKorvathApp& m_app;
};
