#pragma once
// The fixture of Tavo's window tests: an isolated home, scripted message boxes, the demo
// repository made by the repository tool (with a relationship of the fixture's own), and a running
// application object started from a command line.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/string.h>
#include <wx/toplevel.h>

#include <guitestsupport.h>
#include <messageservice.h>
#include <picturelook.h>
#include <testsupport.h>

#include "reltreemodel.h"
#include "tavoapp.h"

class CHelpLauncher;
class CMainFrame;
class CParticipantsWindow;
class CTavoView;
class wxDataViewCtrl;
class wxDataViewItem;
struct CParticipantRow;

// Where a click on a row of a tree lands: about the middle of the row's cell in `column`, in the
// tree's client coordinates, once the toolkit has laid the row out and scrolled it into sight.
wxPoint RowCellPoint(wxDataViewCtrl& tree, const wxDataViewItem& item, unsigned column);

// Where the cell of `item` in `column` of `tree` lies in a picture of `pictured` (a window that
// holds the tree), less its borders; empty when the cell is out of the tree's sight.
wxRect CellInPicture(wxWindow& pictured, wxDataViewCtrl& tree, const wxDataViewItem& item,
                     unsigned column);
// The white area around the middle of a picture, as a printed page shows in a preview: the
// longest white run of pixels across its middle row, as far down and up as the run's second
// column stays white.
wxRect WhiteArea(const wxImage& picture);

// Stands in for the browser while it lives: records the pages the help opens.
class CRecordedHelp {
public:
    CRecordedHelp();
    ~CRecordedHelp();
    CRecordedHelp(const CRecordedHelp&) = delete;
    CRecordedHelp& operator=(const CRecordedHelp&) = delete;

    // The address of Tavo's help page as the browser is given it.
    static wxString TavoPage();

    std::vector<wxString> pages;

private:
    std::unique_ptr<CHelpLauncher> m_previous;
};

// The open top-level windows of one class, in the order they were made.
template <class W>
std::vector<W*> Windows() {
    std::vector<W*> found;
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* w = dynamic_cast<W*>(window); w && !w->IsBeingDeleted())
            found.push_back(w);
    return found;
}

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
    // Shows the frame at a fixed place and size, on top, and waits until it is on the screen;
    // ShowAt does so for another window.
    void ShowFrame();
    static void ShowAt(wxWindow& window, const wxRect& rect);
    // Where a click on the record's row lands: the middle of its Type cell, in the tree's client
    // coordinates.
    wxPoint RowPoint(const CRelInstItem* record) const;
    // A click on the record's row; Ctrl adds the row to the selection or takes it out.
    void ClickRow(const CRelInstItem* record, int modifiers = wxMOD_NONE);
    // Selects the rows as a user does: a click on the first, Ctrl and a click on each other.
    void ClickRows(const std::vector<CRelInstItem*>& records);
    // The context menu that a right click on the record's row opens, as it shows; empty when
    // none opens.
    vostrel::test::ShownMenu RowMenu(const CRelInstItem* record);
    // Chooses the item at `path` of the context menu of the record's row.
    void ChooseOnRow(const CRelInstItem* record, const wxString& path);
    // Where a click on a row of an activity window lands: the middle of its Type cell; the
    // clicks that select its rows; the context menu of a row as it shows.
    static wxPoint RowPoint(CParticipantsWindow& window, const CParticipantRow* row);
    static void ClickRows(CParticipantsWindow& window, const std::vector<CParticipantRow*>& rows);
    static vostrel::test::ShownMenu RowMenu(CParticipantsWindow& window,
                                            const CParticipantRow* row);
    // Presses a dialog's button as a click does.
    static void Press(wxDialog& dlg, int id);
    // Answers the Retrieve dialog with Cancel, or with OK for every instance.
    static void Cancel(wxDialog& dlg) { Press(dlg, wxID_CANCEL); }
    static void RetrieveAll(wxDialog& dlg);
    // The texts of the message boxes shown so far.
    std::vector<wxString> Shown();
    // Writes a picture of what `window` shows into the test's own folder as `name`, for a person
    // to look at, and reads it back.
    wxImage Picture(wxWindow& window, const wxString& name);

    std::string password;
    vostrel::test::IsolatedHome home;
    CScopedScriptedMessages messages;
    std::unique_ptr<CTavoApp> app;
};
