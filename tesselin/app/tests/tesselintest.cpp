/*
 * Runs Tesselin inside the test process on a demo repository and drives it as a user would,
 * through menus, keys, drops and dialogs. StartOnDemo creates the repository when the fixture has
 * no password yet, then starts the application and checks that it is connected. Nodes are found by
 * their labels and turned into screen positions for the input helpers. Answers to modal dialogs
 * have to be queued before the action that opens them, since that action does not return until the
 * dialog closes. Stop takes the application down, and TearDown then releases the data manager.
 */
#include "tesselintest.h"

#include <wx/app.h>
#include <wx/textctrl.h>

#include <hostlink.h>
#include <login.h>
#include <program.h>
#include <repository.h>
#include <userinput.h>

#include "globaldefaults.h"
#include "mainframe.h"
#include "reldroptarget.h"
#include "reltree.h"
#include "roletypes.h"
#include "settingsdialog.h"

using vostrel::test::PumpEvents;
using vostrel::test::ReadFile;

void CTesselinTest::SetUp() {
    // Nothing is really started: the command line and environment are recorded in `started`, and
    // the caller gets a fixed number. The lambda holds `this`, so TearDown has to take it out
    // again before the fixture goes.
    SetProgramStarter([this](const std::vector<wxString>& argv, const wxEnvVariableHashMap& env, int) {
        started.push_back({argv, env});
        return 4242L;
    });
}

void CTesselinTest::Stop() {
    // Makes a second call harmless: a test may stop the application itself, and TearDown calls
    // Stop again.
    if (!app)
        return;
    if (CMainFrame* frame = app->GetMainFrame())
        frame->Destroy();
    // Destroy only schedules the deletion of a frame. Pumping events lets it happen while the
    // application object still exists.
    PumpEvents();
    app->ExitInstance();
    app.reset();
    PumpEvents();
}

void CTesselinTest::TearDown() {
    Stop();
    // Comes after Stop because the tree's nodes point to objects of the definitions. The next test
    // then begins with a new data manager.
    CDataManager::ExitInstance();
    SetProgramStarter(nullptr);
}

std::string CTesselinTest::MakeDemoRepository() {
    const wxString tool = wxString(VOSTREL_BINARY_DIR) + "/bin/vostrel-repo";
    // The array form of wxExecute needs the closing nullptr, and it keeps a path with spaces in
    // one piece. The pointers reach into `tool`, which has to outlive the call.
    const wchar_t* argv[] = {tool.wc_str(), L"init-demo", nullptr};
    EXPECT_EQ(wxExecute(const_cast<wchar_t**>(argv), wxEXEC_SYNC | wxEXEC_NODISABLE, nullptr), 0)
        << "vostrel-repo init-demo";
    std::string pw = ReadFile(CRepository::RepositoryDir() + "/demo-demo.password");
    // Drops one line end, so "abc\n" becomes "abc". The test for empty comes first because back()
    // on an empty string is undefined.
    if (!pw.empty() && pw.back() == '\n')
        pw.pop_back();
    EXPECT_FALSE(pw.empty());
    return pw;
}

void CTesselinTest::Start(const std::vector<wxString>& args) {
    app = std::make_unique<CTesselinApp>();
    // A failed assertion returns from Start only, not from its caller. `app` is already set by
    // then, so StartOnDemo can still query it and Stop can still clean up.
    ASSERT_TRUE(app->InitInstance(args));
    ASSERT_NE(app->GetMainFrame(), nullptr);
    PumpEvents();
}

void CTesselinTest::StartOnDemo(const std::vector<wxString>& extra) {
    // The repository is made once for each fixture object. A test that stops and starts again
    // finds what it stored before.
    if (password.empty())
        password = MakeDemoRepository();
    // Kept in a local so that the variable is still set while Start runs. The password is not
    // among the arguments.
    vostrel::test::ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
    std::vector<wxString> args{"-sdemo", "-udemo"};
    args.insert(args.end(), extra.begin(), extra.end());
    Start(args);
    ASSERT_TRUE(app->IsConnected());
}

// Stores a definition through the data manager alone, so no running application or window is
// needed. A participant with an empty second string becomes a plain string; any other gets that
// business object in version 1.0.0.
void CTesselinTest::StoreRelationship(const wxString& name,
                                      const std::vector<std::pair<wxString, wxString>>& participants) {
    if (password.empty())
        password = MakeDemoRepository();
    CDataManager* dm = CDataManager::InitInstance();
    ASSERT_TRUE(dm->LogToServer("demo", "demo", wxString::FromUTF8(password)));
    try {
        CJDRelationDef* def = dm->AddRelationshipDef(name);
        for (const auto& [role, bo] : participants) {
            CJDRole* r = def->createRole(role);
            if (bo.empty())
                r->setStringDataType();
            else
                r->setRoleBOType(bo, "1.0.0");
        }
        def->Save();
    } catch (const CJDException& e) {
        // Turned into a test failure here so that Disconnect below still runs.
        ADD_FAILURE() << e.getExceptionStr();
    }
    dm->Disconnect();
}

// Frame and Tree need a running application, and Tree also an open main frame. After File/Exit the
// frame may be null.
CMainFrame* CTesselinTest::Frame() const { return app->GetMainFrame(); }
CRelTree* CTesselinTest::Tree() const { return app->GetMainFrame()->GetTree(); }

bool CTesselinTest::IsEnabled(int command) const {
    return vostrel::test::IsCommandEnabled(*Frame(), command);
}

void CTesselinTest::Command(int command) { vostrel::test::SendCommand(*Frame(), command); }

wxTreeItemId CTesselinTest::Child(const wxTreeCtrl& tree, const wxTreeItemId& parent,
                                  const wxString& label) const {
    wxTreeItemIdValue cookie;
    // Looks at direct children only, and the first match wins if a label occurs twice. Without a
    // match the test fails and the caller gets an invalid item.
    for (wxTreeItemId c = tree.GetFirstChild(parent, cookie); c.IsOk(); c = tree.GetNextChild(parent, cookie))
        if (tree.GetItemText(c) == label)
            return c;
    ADD_FAILURE() << "no node " << label << " under " << tree.GetItemText(parent);
    return wxTreeItemId();
}

std::vector<wxString> CTesselinTest::Labels(const wxTreeCtrl& tree, const wxTreeItemId& parent) const {
    std::vector<wxString> out;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = tree.GetFirstChild(parent, cookie); c.IsOk(); c = tree.GetNextChild(parent, cookie))
        out.push_back(tree.GetItemText(c));
    return out;
}

wxTreeItemId CTesselinTest::RelNode(const wxString& name) const {
    return Child(*Tree(), Tree()->GetRootItem(), name);
}

wxTreeItemId CTesselinTest::Node(const wxString& path) const {
    wxTreeItemId item = Tree()->GetRootItem();
    // "Client/Mine" looks up Client under the root, leaves "Mine" as the rest, finds that under
    // Client and ends with an empty rest. A missing step ends the walk with an invalid item, and
    // an empty path gives the root.
    for (wxString rest = path; item.IsOk() && !rest.empty(); rest = rest.AfterFirst('/'))
        item = Child(*Tree(), item, rest.BeforeFirst('/'));
    return item;
}

wxPoint CTesselinTest::NodePoint(wxTreeCtrl& tree, const wxTreeItemId& item) {
    // An item out of sight has no bounding rectangle, so it is scrolled into view and events are
    // pumped first. The result is the middle of the label: a rectangle at (40, 60) of 50 by 16
    // gives (65, 68).
    tree.EnsureVisible(item);
    PumpEvents();
    wxRect rect;
    EXPECT_TRUE(tree.GetBoundingRect(item, rect, true)) << tree.GetItemText(item);
    return rect.GetPosition() + rect.GetSize() / 2;
}

void CTesselinTest::ChooseInNodeMenu(const wxTreeItemId& item, const wxString& path) {
    vostrel::test::ChooseContextMenuItem(*Tree(), NodePoint(*Tree(), item), path);
}

void CTesselinTest::AnswerNextLogin(const wxString& pw) {
    // Only queues the answer, so it has to be called before the login dialog opens. The password
    // is copied because the handler runs after this method has returned.
    vostrel::test::OnNextModal([pw](wxDialog& d) {
        auto& login = dynamic_cast<CLogin&>(d);
        login.ServerCtrl()->SetValue("demo");
        login.UserCtrl()->SetValue("demo");
        login.PasswordCtrl()->SetValue(pw);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(login.OkButton());
        login.OkButton()->ProcessWindowEvent(ok);
    });
}

CRoleTypes* CTesselinTest::OpenParticipantTypes() {
    vostrel::test::ChooseMenuItem(*Frame(), "View/Participant Types");
    CRoleTypes* types = Frame()->GetRoleTypes();
    EXPECT_NE(types, nullptr);
    if (!types)
        return nullptr;
    // Waits until the tree has a height, as its nodes cannot be clicked before. The window is then
    // put 20 pixels to the right of the frame, where it does not cover the main tree.
    vostrel::test::WaitUntil([&] { return types->IsShownOnScreen() && types->Tree()->GetSize().y > 0; });
    vostrel::test::MoveOnScreen(*types, Frame()->GetScreenRect().GetTopRight() + wxPoint(20, 0));
    return types;
}

void CTesselinTest::EditLabel(const wxTreeItemId& item, const wxString& text) {
    // Uses the editor that is already open, if there is one, and starts one otherwise. The false
    // passed to EndEditLabel means that the text is kept.
    if (!Tree()->GetEditControl())
        Tree()->EditLabel(item);
    wxTextCtrl* edit = Tree()->GetEditControl();
    ASSERT_NE(edit, nullptr);
    edit->SetValue(text);
    Tree()->EndEditLabel(item, false);
    PumpEvents();
}

void CTesselinTest::AddParticipant(const wxString& relationship, const wxString& name) {
    ChooseInNodeMenu(RelNode(relationship), "Add Participant Definition");
    // The command must leave the new node in label editing, or the typed name would go elsewhere.
    // Callers wrap this method in ASSERT_NO_FATAL_FAILURE to stop on it.
    ASSERT_TRUE(Tree()->IsEditingLabel());
    vostrel::test::TypeText(name);
    vostrel::test::PressKey(WXK_RETURN);
}

CRepoRelDef CTesselinTest::StoredRelationship(const wxString& name) const {
    // A repository object of its own reads what is stored, not what Tesselin holds in memory. The
    // checks are EXPECT because ASSERT cannot be used in a method that returns a value.
    CRepository repo;
    CRepoRelDef stored;
    bool found = false;
    EXPECT_TRUE(repo.Open("demo"));
    EXPECT_TRUE(repo.ReadRelationship(name, stored, found)) << repo.Error();
    EXPECT_TRUE(found) << name;
    return stored;
}

wxDragResult CTesselinTest::DropOn(const wxTreeItemId& target, const CRelDragPayload& payload) {
    // A user drops onto a node in sight: the branches above it open first.
    Tree()->EnsureVisible(target);
    PumpEvents();
    wxRect rect;
    EXPECT_TRUE(Tree()->GetBoundingRect(target, rect, true));
    auto* drop = dynamic_cast<CRelDropTarget*>(Tree()->GetDropTarget());
    EXPECT_NE(drop, nullptr);
    if (!drop)
        return wxDragError;
    const std::string bytes = payload.Serialise();
    // Hands over the payload as bytes, as a real drag does, so the target has to read it back
    // itself. DropData is then called at the middle of the node without any mouse movement.
    drop->Data()->SetData(bytes.size(), bytes.data());
    const wxPoint at = rect.GetPosition() + wxSize(rect.width / 2, rect.height / 2);
    const wxDragResult result = drop->DropData(at.x, at.y, wxDragCopy);
    PumpEvents();
    return result;
}

void CTesselinTest::TypeOver(wxTextCtrl& edit, const wxString& text) {
    vostrel::test::FocusForTyping(edit);
    // Selects the old text so that the typed text replaces it. Real key presses take the same way
    // through the control as a user's.
    vostrel::test::PressKey('A', wxMOD_CONTROL);
    vostrel::test::TypeText(text);
}

void CTesselinTest::EditGlobalDefaults(const std::function<void(CGlobalDefaults&)>& edit) {
    auto click = [](wxWindow& dialog, int id) {
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        vostrel::test::Click(*button, vostrel::test::Middle(*button));
    };
    bool shown = false;
    // The handlers hold references to locals and to `edit`. That works because ChooseMenuItem
    // returns only after both dialogs have closed.
    vostrel::test::OnNextModal([&](wxDialog& d) {
        auto& settings = dynamic_cast<CSettingsDialog&>(d);
        vostrel::test::WaitUntilOnDisplay(settings);
        vostrel::test::OnNextModal([&](wxDialog& g) {
            auto& defaults = dynamic_cast<CGlobalDefaults&>(g);
            vostrel::test::WaitUntilOnDisplay(defaults);
            shown = true;
            edit(defaults);
            click(defaults, wxID_OK);
        });
        click(settings, CSettingsDialog::IDC_GLOBAL_DEFAULTS);
        // Cancel here drops nothing of the defaults, which their own OK has dealt with by then.
        click(settings, wxID_CANCEL);
    });
    vostrel::test::ChooseMenuItem(*Frame(), "Edit/Advanced Settings...");
    EXPECT_TRUE(shown) << "Global defaults... shows its dialog";
}
