/*
 * Runs the real application object inside the test process and operates it as a user would. A test
 * starts with Start or StartOnDemo, which create `app`; Close ends it in the test body, otherwise
 * TearDown does. Helpers that answer a dialog only register a callback for the next modal one, so
 * they come before the action that opens it. Some helpers send wxWidgets events straight to a
 * window, which needs no visible window, while others click through the display and wait for it
 * first.
 */
#include "shelltest.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <duzodido.h>
#include <hostlink.h>

#include "hbxserver.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "mapdialogs.h"
#include "maphint.h"
#include "repository.h"

using vostrel::test::PumpEvents;
using vostrel::test::ReadFile;

// Also runs after a failed ASSERT has ended the test body early. After Close `app` is null, so
// only the event pump and the data manager's exit remain.
void CShellTest::TearDown() {
    if (app) {
        // A map a test left open is closed without the save question.
        if (CKorvathDoc* doc = app->GetDocument())
            doc->CloseMap(false);
        // The forced close leaves the frame's close handler no veto, so cleanup cannot hang on a
        // refusal.
        if (CMainFrame* frame = app->GetMainFrame())
            frame->Close(true);
        app->ExitInstance();
        app.reset();
    }
    // wxWidgets deletes closed top-level windows later, during event processing, so events run
    // once more before the data manager ends.
    PumpEvents();
    CDataManager::ExitInstance();
}

std::string CShellTest::MakeDemoRepository() {
    wxString tool = wxString(VOSTREL_BINARY_DIR) + "/bin/vostrel-repo";
    // wxExecute needs the closing null pointer. Separate arguments spare quoting a path with
    // spaces; `tool` must stay unchanged until the call returns.
    const wchar_t* argv[] = {tool.wc_str(), L"init-demo", nullptr};
    wxArrayString out, err;
    // The synchronous run returns the tool's exit code, so the password file can be read straight
    // after it.
    long rc = wxExecute(const_cast<wchar_t**>(argv), wxEXEC_SYNC | wxEXEC_NODISABLE, nullptr);
    EXPECT_EQ(rc, 0) << "vostrel-repo init-demo";
    std::string password = ReadFile(CRepository::RepositoryDir() + "/demo-demo.password");
    if (!password.empty() && password.back() == '\n')
        password.pop_back();
    // Only EXPECT works here: a fatal assertion needs a function that returns void.
    EXPECT_FALSE(password.empty());
    return password;
}

// A failed ASSERT leaves only this function, not the calling test. `app` is set before the first
// check, so a caller can still query it.
void CShellTest::Start(const std::vector<wxString>& args) {
    app = std::make_unique<CKorvathApp>();
    ASSERT_TRUE(app->InitInstance(args));
    ASSERT_NE(app->GetMainFrame(), nullptr);
    PumpEvents();
}

void CShellTest::StartOnDemo() {
    const std::string password = MakeDemoRepository();
    // Lives until the function returns, so the variable is set for the whole of Start.
    vostrel::test::ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
    Start({"-sdemo", "-udemo"});
    ASSERT_TRUE(app->IsConnected());
}

std::vector<wxString> CShellTest::Asked() {
    std::vector<wxString> texts;
    for (const auto& shown : messages->shown)
        texts.push_back(shown.text);
    return texts;
}

// Unlike TearDown, this close is not forced, so the frame may ask or refuse. Afterwards `app` is
// null and must not be used.
void CShellTest::Close() {
    ASSERT_NE(app->GetMainFrame(), nullptr);
    app->GetMainFrame()->Close();
    PumpEvents();
    app->ExitInstance();
    app.reset();
    PumpEvents();
}

void CShellTest::AddServerMap(const wxString& name) {
    ASSERT_TRUE(app->GetServer()->SaveNewMap(name, "<map/>")) << app->GetServer()->GetLastError();
}

// "View/Diagram/All Attributes" splits at the first slash: the menu "View" is read, then
// "Diagram/All Attributes" is looked up in it. The item is returned by value because `menu` ends
// with the call.
vostrel::test::SShownItem CShellTest::Shown(const wxString& path) {
    const vostrel::test::ShownMenu menu =
        vostrel::test::ReadMenuBarMenu(*app->GetMainFrame(), path.BeforeFirst('/'));
    if (const vostrel::test::SShownItem* item = vostrel::test::FindShown(menu, path.AfterFirst('/')))
        return *item;
    ADD_FAILURE() << "the menu bar shows no item " << path << ":\n" << vostrel::test::Describe(menu);
    return vostrel::test::SShownItem();
}

void CShellTest::Choose(const wxString& path) {
    vostrel::test::ChooseMenuItem(*app->GetMainFrame(), path);
}

// The handler runs before this returns, including any modal dialog it opens.
void CShellTest::Command(int id) {
    wxCommandEvent ev(wxEVT_MENU, id);
    ev.SetEventObject(app->GetMainFrame());
    app->GetMainFrame()->ProcessWindowEvent(ev);
}

// No map is read from a server. The document's fields are set first, so that views told of the
// load find the new name, message and open state.
void ShowMap(CKorvathApp& app, const wxString& name, const wxString& message) {
    CKorvathDoc* doc = app.GetDocument();
    doc->m_mapProps.m_strMapName = name;
    doc->SetTitle(name);
    doc->m_strMessage = message;
    doc->m_bMapOpen = true;
    app.GetMainFrame()->LayoutMapTabs();
    app.GetMainFrame()->ShowMapTabs(true);
    doc->UpdateViews(nullptr, HINT_MAP_LOADED);
    vostrel::test::PumpEvents();
}

// The cast yields null for a missing window as well as for one that is no button, so one check
// covers both.
void ClickButton(wxWindow* parent, int id) {
    auto* button = dynamic_cast<wxButton*>(parent->FindWindow(id));
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent ev(wxEVT_BUTTON, id);
    ev.SetEventObject(button);
    button->ProcessWindowEvent(ev);
}

void ClickShownButton(wxWindow& dialog, int id) {
    // `dialog` may be just a page, so the wait is for the top-level window around it.
    vostrel::test::WaitUntilOnDisplay(*wxGetTopLevelParent(&dialog));
    wxWindow* button = dialog.FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    vostrel::test::Click(*button, vostrel::test::Middle(*button));
}

void AnswerPicker(const wxString& name) {
    // `name` is captured by copy, since the callback runs after this function has returned.
    vostrel::test::OnNextModal([name](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgMap&>(d);
        // FindItem gives -1 when no row has the name.
        long row = dlg.List()->FindItem(-1, name);
        ASSERT_GE(row, 0) << name;
        dlg.List()->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        ClickButton(&dlg, wxID_OK);
    });
}

void AnswerLogin(const wxString& server, const wxString& user, const std::string& password) {
    vostrel::test::OnNextModal([=](wxDialog& dlg) {
        auto* login = dynamic_cast<CLogin*>(&dlg);
        ASSERT_NE(login, nullptr);
        login->ServerCtrl()->SetValue(server);
        login->UserCtrl()->SetValue(user);
        login->PasswordCtrl()->SetValue(wxString::FromUTF8(password));
        ClickButton(login, wxID_OK);
    });
}

// Compares addresses only and never dereferences `view`, so a pointer to a deleted view may be
// passed.
bool IsViewOf(CKorvathDoc* doc, wxView* view) {
    const wxList& views = doc->GetViews();
    return std::find(views.begin(), views.end(), view) != views.end();
}

// Looks at direct children only, not deeper levels. The cookie carries the position from one call
// to the next.
wxTreeItemId FindChild(wxTreeCtrl* tree, const wxString& text) {
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = tree->GetRootItem();
    for (wxTreeItemId child = tree->GetFirstChild(root, cookie); child.IsOk();
         child = tree->GetNextChild(root, cookie))
        if (tree->GetItemText(child) == text)
            return child;
    return wxTreeItemId();
}
