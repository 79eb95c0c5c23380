#pragma once
// The fixture of the shell's window tests: an isolated home, scripted message boxes, the demo
// repository made by the repository tool, and a running application object.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/string.h>

#include <messageservice.h>
#include <guitestsupport.h>

#include "korvathapp.h"

class CShellTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Runs the repository tool's init-demo in the isolated home; the demo user's password.
    std::string MakeDemoRepository();
    // Starts the application with the arguments.
    void Start(const std::vector<wxString>& args);
    // Makes the demo repository and starts the application logged on to it from the command line.
    void StartOnDemo();
    // Closes the main frame as the user does and ends the application.
    void Close();
    // Stores a map on the server of the running session.
    void AddServerMap(const wxString& name);
    // The item at `path` ("View/Diagram/All Attributes") of the main window's menu bar as the
    // menu shows it when the user opens it; a disabled item, and a failure, when there is none.
    vostrel::test::SShownItem Shown(const wxString& path);
    // Chooses the item at `path` of the main window's menu bar with clicks, as the user does.
    void Choose(const wxString& path);
    // Sends a menu command to the frame: for setting up a state that the test is not about.
    void Command(int id);
    // The texts of the message boxes asked so far.
    std::vector<wxString> Asked();

    vostrel::test::IsolatedHome home;
    CScopedScriptedMessages messages;
    std::unique_ptr<CKorvathApp> app;
};

// Shows the map tabs as the document does after it loaded a map with this name and message text.
void ShowMap(CKorvathApp& app, const wxString& name, const wxString& message);

// Picks `name` in the next map picker and confirms it.
void AnswerPicker(const wxString& name);

// Fills the next login dialog with the server, user and password and presses OK.
void AnswerLogin(const wxString& server, const wxString& user, const std::string& password);

// Clicks the button `id` of a dialog.
void ClickButton(wxWindow* parent, int id);

// Clicks the button `id` inside `dialog` (a dialog or one of its pages) with the mouse, through
// the display's input, once the dialog is on the display. A missing button fails the test.
void ClickShownButton(wxWindow& dialog, int id);

class CKorvathDoc;
class wxView;
// Whether `view` is one of the document's views.
bool IsViewOf(CKorvathDoc* doc, wxView* view);

class wxTreeCtrl;
class wxTreeItemId;
// The first child of `tree`'s root item whose text is `text`; an invalid item when none is.
wxTreeItemId FindChild(wxTreeCtrl* tree, const wxString& text);
