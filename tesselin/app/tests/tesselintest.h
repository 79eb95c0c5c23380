#pragma once
// The fixture of Tesselin's window tests: an isolated home, scripted message boxes, the demo
// repository made by the repository tool, a program starter that records instead of starting,
// a running application object, and the places a user clicks to reach its nodes and windows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/string.h>
#include <wx/dnd.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include <guitestsupport.h>
#include <messageservice.h>
#include <testsupport.h>

#include <repository.h>

#include "dragpayload.h"
#include "tesselinapp.h"

class CBOTree;
class CGlobalDefaults;
class CMainFrame;
class CRelTree;
class CRoleTypes;

// What a started program would have been given.
struct SStarted {
    std::vector<wxString> argv;
    wxEnvVariableHashMap env;
};

class CTesselinTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the repository tool's init-demo in the isolated home; the demo user's password.
    std::string MakeDemoRepository();
    // Starts the application with the arguments.
    void Start(const std::vector<wxString>& args);
    // Ends the running application: its frame goes without the close check.
    void Stop();
    // Makes the demo repository and starts logged on to it, the password in VOSTREL_PASSWORD.
    void StartOnDemo(const std::vector<wxString>& extra = {});
    // Stores a relationship definition with participants of the business objects given (empty:
    // data) through a session of its own, before the program starts.
    void StoreRelationship(const wxString& name,
                           const std::vector<std::pair<wxString, wxString>>& participants);

    CMainFrame* Frame() const;
    CRelTree* Tree() const;
    bool IsEnabled(int command) const;
    void Command(int command);

    // The child of `parent` labelled `label`; fails the test when there is none.
    wxTreeItemId Child(const wxTreeCtrl& tree, const wxTreeItemId& parent, const wxString& label) const;
    // The labels of the children of `parent`, in order.
    std::vector<wxString> Labels(const wxTreeCtrl& tree, const wxTreeItemId& parent) const;
    // The relationship node of that name.
    wxTreeItemId RelNode(const wxString& name) const;
    // The node at `path` below the relationship tree's root ("Client/Crm/Customer").
    wxTreeItemId Node(const wxString& path) const;
    // Where a user points at `item`: the middle of its label, scrolled into sight with the
    // branches above it opened.
    static wxPoint NodePoint(wxTreeCtrl& tree, const wxTreeItemId& item);
    // Right-clicks `item` of the relationship tree and chooses `path` in the menu that opens.
    void ChooseInNodeMenu(const wxTreeItemId& item, const wxString& path);
    // Logs on as the demo user with `pw` in the login dialog that opens next, with its OK button.
    void AnswerNextLogin(const wxString& pw);
    // Opens the Participant Types window from the View menu and puts it beside the main window,
    // where it covers none of it.
    CRoleTypes* OpenParticipantTypes();
    // Names a node through the tree's label edit as a user does: the edit box gets `text`, Enter.
    void EditLabel(const wxTreeItemId& item, const wxString& text);
    // Adds a participant definition to the relationship `relationship` with its node menu and
    // types its name `name` into the label edit that opens, then Enter, as a user does.
    void AddParticipant(const wxString& relationship, const wxString& name);
    // The relationship definition `name` as the repository holds it; fails the test when it
    // holds none.
    CRepoRelDef StoredRelationship(const wxString& name) const;
    // Drops `payload` onto `target`, scrolled into sight with the branches above it opened,
    // through the relationship tree's drop target; its result.
    wxDragResult DropOn(const wxTreeItemId& target, const CRelDragPayload& payload);
    // Selects the text of `edit` and types `text` over it, as a user does.
    static void TypeOver(wxTextCtrl& edit, const wxString& text);
    // Opens the global defaults as a user does (Edit > Advanced Settings..., then a click on
    // "Global defaults..."), runs `edit` on the dialog shown, then clicks its OK and the
    // settings' Cancel.
    void EditGlobalDefaults(const std::function<void(CGlobalDefaults&)>& edit);

    std::string password;
    std::vector<SStarted> started;
    vostrel::test::IsolatedHome home;
    CScopedScriptedMessages messages;
    std::unique_ptr<CTesselinApp> app;
};
