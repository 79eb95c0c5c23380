#pragma once
// The fixture of Tavo's window tests: an isolated home, scripted message boxes, the demo
// repository made by the repository tool (with a relationship of the fixture's own), and a running
// application object started from a command line.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/string.h>

#include <guitestsupport.h>
#include <messageservice.h>
#include <testsupport.h>

#include "reltreemodel.h"
#include "tavoapp.h"

class CMainFrame;
class CTavoView;

class CTavoTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Runs the repository tool's init-demo in the isolated home and stores the relationship
    // "Pricing": role "Item" of Product (key ProductId; Description, Price, InStock) and the data
    // role "Code", neither managed, no identity. The demo user's password.
    std::string MakeDemoRepository();
    // Starts the application with the arguments.
    void Start(const std::vector<wxString>& args);
    // Starts on relationship `relationship` of the demo repository, the password in
    // VOSTREL_PASSWORD; `retrieve` answers the Retrieve dialog that the binding opens.
    void StartOn(const wxString& relationship, std::function<void(wxDialog&)> retrieve);
    // Ends the running application: its frame goes without the close check.
    void Stop();

    CMainFrame* Frame() const;
    CTavoView* View() const;
    bool IsEnabled(int command) const;
    void Command(int command);

    // The child of `parent` (null: the top level) whose first column reads `label`.
    CRelInstItem* Child(CRelInstItem* parent, const wxString& label) const;
    // The first-column labels of the children of `parent`.
    std::vector<wxString> Labels(const CRelInstItem* parent) const;
    // Selects the records and runs a command on them.
    void CommandOn(const std::vector<CRelInstItem*>& records, int command);
    // New instance with one participant added to role `role`; the participant's node.
    CRelInstItem* NewInstanceWithParticipant(const wxString& role);
    // The attribute row of `label` under a participant node, or null.
    static CRelInstItem* Row(CRelInstItem* node, const wxString& label);
    // Presses a dialog's button as a click does.
    static void Press(wxDialog& dlg, int id);
    // Answers the Retrieve dialog with Cancel.
    static void Cancel(wxDialog& dlg) { Press(dlg, wxID_CANCEL); }
    // The texts of the message boxes shown so far.
    std::vector<wxString> Shown();

    std::string password;
    vostrel::test::IsolatedHome home;
    CScopedScriptedMessages messages;
    std::unique_ptr<CTavoApp> app;
};
