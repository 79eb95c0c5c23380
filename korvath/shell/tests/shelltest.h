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
    // Whether the command is enabled now (the frame's enabling handlers).
    bool IsEnabled(int id);
    bool IsChecked(int id);
    // Sends a menu command to the frame.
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

// Clicks the button `id` of a dialog.
void ClickButton(wxWindow* parent, int id);
