// Probelet's program on real windows with the stand-in agent started through its start file:
// profiles, connecting, requests from the server shown in the response view and answered with a
// reply, the log and the history file, an agent that dies or stops answering, and closing.

#include <fstream>
#include <functional>
#include <regex>

#include <gtest/gtest.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/treectrl.h>

#include "bodkit.h"
#include "dlgedit.h"
#include "dlgpreferences.h"
#include "dlgsend.h"
#include "messageview.h"
#include "picturelook.h"
#include "probeletwindow.h"
#include "workerwait.h"

using namespace vostrel::test;
using probelettest::kStamp;

namespace {

using probelettest::As;
using probelettest::ProbeletWindow;
using probelettest::PressButton;

TEST_F(ProbeletWindow, ChoosesAProfileConnectsAndAnswersARequest) {
    Start();
    EXPECT_FALSE(Enabled(ID_PROBELET_CONNECT_AGENT));  // no profile chosen yet
    ASSERT_TRUE(Connect()) << (Shown().empty() ? wxString() : Shown()[0]);
    EXPECT_EQ(Frame().GetTitle(), "Probelet - [Srv] - [" + m_connector + "]");
    ASSERT_EQ(Doc().Profiles().size(), 1u);
    EXPECT_TRUE(wxFileExists(Folder() + "/profile.prf"));
    EXPECT_TRUE(Enabled(ID_PROBELET_DISCONNECT_AGENT));
    EXPECT_FALSE(Enabled(ID_PROBELET_CONNECT_AGENT));

    Choose("Request/History");
    ASSERT_TRUE(Doc().IsHistoryOn());
    RequestFromServer("Joe");
    EXPECT_EQ(Row(), "Customer.Create");
    ASSERT_NE(Response().ShownObject(), nullptr);
    EXPECT_EQ(Response().ShownObject()->getAttrText("Name"), "Joe");
    EXPECT_FALSE(Doc().IsSendAllowed());  // the agent waits for the reply

    ClickTool(ID_PROBELET_ACCEPT_REQUEST);
    Frame().AcceptRequestDone().wait();
    ClickResponseRow();
    Choose("Request/Reply/Value Duplicate");
    ASSERT_NO_FATAL_FAILURE(WaitForTheReplyToGo());
    EXPECT_EQ(Row(), "");
    EXPECT_NE(Response().ShownObject(), nullptr);  // kept for Compare BOs
    EXPECT_EQ(Doc().GetResponseText(), "");
    EXPECT_TRUE(Shown().empty()) << Shown()[0];

    // The log, as the message view shows it, entry by entry.
    const wxString log = Frame().GetMessageView()->GetTextCtrl()->GetValue();
    EXPECT_EQ(log, Doc().GetLogText());
    const std::string s = std::string("\nBinding to the Agent\\.\\.\\.\\.\\.") + kStamp +
                          "\nGetting the supported BOs\\.\\.\\.\\." + kStamp +
                          "\nConnector is Ready" + kStamp + "\nReceived Response" + kStamp +
                          "\nSent Response " + kStamp;
    EXPECT_TRUE(std::regex_match(log.utf8_string(), std::regex(s))) << log;
    // An unchanged response writes no difference lines.
    Choose("Request/History");
    EXPECT_EQ(ReadFile(Doc().HistoryPath()), "request accept\nresponse noneed\n");
}

// Each item of Request > Reply sends its status; a second request replaces the row and both
// objects.
TEST_F(ProbeletWindow, EachReplySendsItsStatus) {
    Start();
    ASSERT_TRUE(Connect());
    Choose("Request/History");
    struct Case { const char* item; const char* line; };
    const Case cases[] = {
        {"Success", "response succeed\n"},
        {"Fail", "response fail\n"},
        {"Multiple Hits", "response multiple\n"},
        {"Retrieve By Content Fail", "response retrievecontentfail\n"},
        {"Not Found", "response notfound\n"},
        {"Value Duplicate", "response noneed\n"},
    };
    std::string history;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RequestFromServer("Ann");
        const BusinessObject* first = Response().ShownObject();
        RequestFromServer("Bob");
        EXPECT_NE(Response().ShownObject(), first);
        EXPECT_EQ(Response().ShownObject()->getAttrText("Name"), "Bob");
        EXPECT_EQ(Response().GetReceivedObject()->getAttrText("Name"), "Bob");
        EXPECT_EQ(Response().GetList()->GetItemCount(), 1);
        ClickResponseRow();
        Choose(wxString("Request/Reply/") + c.item);
        ASSERT_NO_FATAL_FAILURE(WaitForTheReplyToGo());
        history += c.line;
        EXPECT_EQ(ReadFile(Doc().HistoryPath()), history);
    }
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

// Editing the response and replying, by the keys and the tool bar once a click on the row has
// made the response view the active one: the history holds the edit as a difference line on the
// variable response, then the reply; Save BO writes the edited object as the agent's file text.
TEST_F(ProbeletWindow, AnEditedResponseIsRepliedAndSaved) {
    Start();
    ASSERT_TRUE(Connect());
    Choose("Request/History");
    RequestFromServer("Joe");
    ClickResponseRow();
    OnNextModal([&](wxDialog& d) {
        auto& editor = As<CDlgEdit>(d);
        const int row = EditorRow(editor, "Name");
        ASSERT_GE(row, 0);
        EXPECT_EQ(editor.GetInstanceEditor()->GetRowText(row, 2), "Joe");
        EXPECT_TRUE(editor.GetInstanceEditor()->SetRowValue(row, "Ann Lee"));
        PressButton(editor, wxID_OK);
    });
    CtrlKey('R');
    EXPECT_EQ(Response().ShownObject()->getAttrText("Name"), "Ann Lee");
    EXPECT_EQ(Response().GetReceivedObject()->getAttrText("Name"), "Joe");

    const wxString saved = m_home.Path() + "/response.bo";
    m_messages->files.push_back({m_home.Path() + "/response"});  // ".bo" is added
    CtrlKey('S');
    EXPECT_EQ(ReadFile(saved),
              "<StartHeader>\n<Version:1.0.0>\n<EndHeader>\nStartBO:Customer>\n"
              "BusinessObject: Customer\nVerb: Create\nName = Ann Lee\nId = QvIgnore\n"
              "EndBO:Customer>\n");

    ASSERT_TRUE(IsToolShownEnabled(Tools(), CMainFrame::MenuIdOf(ID_PROBELET_REPLY_SUCCESS)));
    ClickTool(ID_PROBELET_REPLY_SUCCESS);
    ASSERT_NO_FATAL_FAILURE(WaitForTheReplyToGo());
    EXPECT_EQ(ReadFile(Doc().HistoryPath()),
              "bo setattr $response Name {Ann Lee}\nresponse succeed\n");
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

// An object made in the workbench tree and sent to a collaboration comes back as the response.
TEST_F(ProbeletWindow, AnObjectSentFromTheTreeComesBackAsTheResponse) {
    Start();
    ASSERT_TRUE(Connect());
    WaitForDefinitions();
    ClickTreeItem("Customer");
    OnNextModal([&](wxDialog& d) {
        auto& editor = As<CDlgEdit>(d);
        editor.GetNameField()->ChangeValue("joe");
        editor.GetVerbField()->SetStringSelection("Create");
        editor.GetInstanceEditor()->SetRowValue(EditorRow(editor, "Name"), "Joe");
        PressButton(editor, wxID_OK);
        if (editor.IsModal())
            editor.EndModal(wxID_CANCEL);  // refused: the test fails below
    });
    Choose("Edit/Create BO");
    ASSERT_NE(Doc().FindInstance("joe"), nullptr);

    Choose("Request/Mode/Asynchronous");  // synchronous: Send calls a collaboration
    ClickTreeItem("joe.Create");
    ASSERT_EQ(Tree().Selection().size(), 1u);
    ASSERT_TRUE(Enabled(ID_PROBELET_SEND));
    OnNextModal([&](wxDialog& d) {
        As<CDlgSend>(d).GetCollabField()->SetValue("CustomerSync");
        d.EndModal(wxID_OK);
    });
    CtrlKey('T');
    WaitUntil([&] { return Response().HasRow() || !m_messages->shown.empty(); });
    EXPECT_EQ(Row(), "Customer.Create");
    EXPECT_EQ(Response().ShownObject()->getAttrText("Name"), "Joe");
    const std::string s = std::string("\nBinding to the Agent\\.\\.\\.\\.\\.") + kStamp +
                          "\nGetting the supported BOs\\.\\.\\.\\." + kStamp +
                          "\nConnector is Ready" + kStamp +
                          "\nSent Business Object joe to collaboration CustomerSync" + kStamp +
                          "\nReceived Response" + kStamp;
    EXPECT_TRUE(std::regex_match(Doc().GetLogText().utf8_string(), std::regex(s)))
        << Doc().GetLogText();
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
    // A picture of the window shows the sent instance selected in the tree, its label on the
    // selection's colour apart from the other items, and the response's row with its text above
    // a blank pane.
    const wxImage picture = TakePicture(Frame(), Folder(), "probelet-response.png");
    ASSERT_TRUE(picture.IsOk());
    EXPECT_FALSE(HasUnpaintedRow(picture));
    wxTreeCtrl& tree = *Tree().GetTree();
    auto treeItem = [&](const wxString& label) {
        wxRect rect;
        EXPECT_TRUE(tree.GetBoundingRect(TreeItem(label), rect, true)) << label;
        return LookOf(picture, RectInPicture(Frame(), tree, rect));
    };
    const SPictureLook sent = treeItem("joe.Create"), definition = treeItem("Customer");
    EXPECT_TRUE(sent.marked);
    EXPECT_TRUE(definition.marked);
    EXPECT_NE(sent.background, definition.background);
    wxListCtrl& list = *Response().GetList();
    wxRect row;
    ASSERT_TRUE(list.GetItemRect(0, row));
    EXPECT_TRUE(LookOf(picture, RectInPicture(Frame(), list, row)).marked);
    const wxRect below(row.x, row.GetBottom() + 4, row.width,
                       list.GetClientSize().y - row.GetBottom() - 8);
    EXPECT_FALSE(LookOf(picture, RectInPicture(Frame(), list, below)).marked);
}

// Reply with no response (none yet, or cleared) writes only the command.
TEST_F(ProbeletWindow, ReplyWithoutAResponseWritesNoComparisonLines) {
    Start();
    ASSERT_TRUE(Connect());
    Choose("Request/History");
    RequestFromServer("Joe");
    Response().ShownObject()->setAttrValue("Name", "Ann");  // as the editor does
    wxListCtrl& list = *Response().GetList();
    ChooseContextMenuItem(list, ResponsePaneSpot(), "Clear");
    EXPECT_EQ(Response().ShownObject(), nullptr);
    EXPECT_EQ(Row(), "");
    const ShownMenu menu = ReadContextMenu(list, ResponsePaneSpot());
    ASSERT_NE(FindShown(menu, "Clear"), nullptr) << Describe(menu);
    EXPECT_FALSE(FindShown(menu, "Clear")->enabled);
    EXPECT_FALSE(Doc().GetResponseText().empty());  // Clear leaves the document's text
    Click(list, ResponsePaneSpot());
    EXPECT_FALSE(Enabled(ID_PROBELET_EDIT_RESPONSE));
    Choose("Request/Reply/Success");
    ASSERT_NO_FATAL_FAILURE(WaitForTheReplyToGo());
    EXPECT_EQ(ReadFile(Doc().HistoryPath()), "response succeed\n");
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

// A request that arrives while the response editor is open waits until the editor closes: the
// object being edited stays, then the new request replaces it.
TEST_F(ProbeletWindow, ARequestWaitsWhileTheResponseEditorIsOpen) {
    Start();
    ASSERT_TRUE(Connect());
    RequestFromServer("Joe");
    BusinessObject* edited = Response().ShownObject();
    wxString rowWhileOpen;
    BusinessObject* shownWhileOpen = nullptr;
    OnNextModal([&](wxDialog& d) {
        auto& editor = As<CDlgEdit>(d);
        EXPECT_EQ(editor.GetMode(), ProbeletRules::EditorMode::ResponseEdit);
        EXPECT_EQ(editor.GetObject(), edited);
        // The menus wait behind the editor: the server's request comes through the agent.
        ASSERT_TRUE(Doc().Connection().Execute(
            "request send [bo create Customer Create Name {Bob}]"));
        WaitUntil([&] { return Doc().GetResponseText().Contains("Bob"); });
        Response().RemoveResponse();  // a disconnect's removal waits too
        shownWhileOpen = Response().ShownObject();
        rowWhileOpen = Row();
        d.EndModal(wxID_OK);
    });
    // A double click on the row runs Edit Response.
    wxListCtrl& list = *Response().GetList();
    wxRect row;
    ASSERT_TRUE(list.GetItemRect(0, row));
    DoubleClick(list, wxPoint(row.x + 4, row.y + row.height / 2));
    EXPECT_EQ(shownWhileOpen, edited);
    EXPECT_EQ(rowWhileOpen, "Customer.Create");
    EXPECT_FALSE(Response().IsEditing());
    // What waited last, the removal, happened once the editor closed.
    EXPECT_EQ(Response().ShownObject(), nullptr);
    EXPECT_EQ(Row(), "");
}

// The agent dies, or stops answering, while a reply runs: a clear message, and the window goes
// on handling events.
TEST_F(ProbeletWindow, AnAgentThatDiesOrHangsDuringAReplyIsReported) {
    struct Case { const char* what; int signal; };
    const wxString ownName = m_connector;
    for (const Case& c : {Case{"dies", SIGKILL}, Case{"never answers", SIGSTOP}}) {
        SCOPED_TRACE(c.what);
        m_messages->shown.clear();
        m_connector = ownName + (c.signal == SIGKILL ? "Kill" : "Stop");
        Start();
        ASSERT_TRUE(Connect());
        RequestFromServer("Joe");
        ClickResponseRow();
        kill(m_pid, c.signal);
        if (c.signal == SIGKILL)
            probelettest::WaitForEnd(m_pid);
        Choose("Request/Reply/Success");
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_EQ(Shown()[0], "The connector has gone down");
        EXPECT_EQ(Row(), "Customer.Create");  // a failed reply changes nothing
        bool handled = false;
        Frame().CallAfter([&] { handled = true; });
        WaitUntil([&] { return handled; });
        kill(m_pid, SIGKILL);
        probelettest::WaitForEnd(m_pid);
        m_shell.reset();
    }
}

// While a call waits on an agent that never answers, the window still paints itself; the call
// ends with the message once the call time limit is over.
TEST_F(ProbeletWindow, TheWindowPaintsWhileTheAgentDoesNotAnswer) {
    Start();
    ASSERT_TRUE(Connect());
    RequestFromServer("Joe");
    ClickResponseRow();
    // The handlers outlive the test (the window goes at the next idle time): they share what
    // they note and ask the test nothing once it has ended.
    struct SWatch {
        std::function<bool()> calling;  // empty once the test has ended
        bool paintedWhileWaiting = false;
    };
    auto noted = std::make_shared<SWatch>();
    bool calling = false;
    noted->calling = [&] { return calling && Shown().empty(); };
    const std::function<void(wxWindow&)> watch = [&](wxWindow& w) {
        w.Bind(wxEVT_PAINT, [noted](wxPaintEvent& e) {
            if (noted->calling && noted->calling())
                noted->paintedWhileWaiting = true;
            e.Skip();
        });
        for (wxWindow* child : w.GetChildren())
            watch(*child);
    };
    watch(Frame());
    kill(m_pid, SIGSTOP);
    Frame().Refresh();
    calling = true;
    Choose("Request/Reply/Success");
    calling = false;
    noted->calling = nullptr;
    EXPECT_TRUE(noted->paintedWhileWaiting);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "The connector has gone down");
    kill(m_pid, SIGKILL);
    probelettest::WaitForEnd(m_pid);
}

// Runs `act` once, on the first paint of `window` while a call to the agent waits with the
// windows taking input: the test acts as a user would then, without a clock.
void OnPaintWhileWaiting(wxWindow& window, std::function<void()> act) {
    auto once = std::make_shared<std::function<void()>>(std::move(act));
    window.Bind(wxEVT_PAINT, [once](wxPaintEvent& e) {
        e.Skip();
        if (*once && CWorkerWait::IsTakingInput()) {
            const std::function<void()> run = std::move(*once);
            *once = nullptr;
            run();
        }
    });
    window.Refresh();
}

// While a send waits on an agent that never answers, the window takes input: the commands of
// the menus show disabled and one that comes anyway is dropped, the tree takes a click, the
// status bar says that the program waits; the send still ends with the message after the limit.
TEST_F(ProbeletWindow, TheWindowTakesInputWhileASendWaits) {
    Start();
    ASSERT_TRUE(Connect());
    auto& view = dynamic_cast<BOTreeView&>(*Frame().GetTreeView());
    wxTreeCtrl& tree = *view.GetTree();
    WaitUntil([&] { return tree.GetChildrenCount(tree.GetRootItem(), false) == 2; });
    wxTreeItemIdValue cookie;
    const wxTreeItemId address = tree.GetFirstChild(tree.GetRootItem(), cookie);
    const wxTreeItemId customer = tree.GetNextChild(tree.GetRootItem(), cookie);
    ASSERT_EQ(tree.GetItemText(address), "Address");
    ASSERT_EQ(tree.GetItemText(customer), "Customer");
    ClickTreeItem("Customer");
    OnNextModal([&](wxDialog& d) {
        auto& editor = As<CDlgEdit>(d);
        editor.GetNameField()->ChangeValue("joe");
        editor.GetVerbField()->SetStringSelection("Create");
        PressButton(editor, wxID_OK);
        if (editor.IsModal())
            editor.EndModal(wxID_CANCEL);  // refused: the test fails below
    });
    Choose("Edit/Create BO");
    ASSERT_NE(Doc().FindInstance("joe"), nullptr);
    ClickTreeItem("joe.Create");
    const int commands[] = {ID_PROBELET_SEND, ID_PROBELET_DELETE_BO, ID_PROBELET_HISTORY,
                            ID_PROBELET_ASYNCHRONOUS, ID_PROBELET_DISCONNECT_AGENT,
                            ID_PROBELET_OPEN_PROFILE, ID_PROBELET_ACCEPT_REQUEST};
    // Whether a command's item or tool shows disabled.
    const auto disabled = [&](int command) { return !Enabled(command); };
    for (int command : commands)
        ASSERT_FALSE(disabled(command)) << command;

    bool acted = false;
    std::vector<int> enabledWhileWaiting;
    bool helpEnabled = false;
    wxString status;
    wxArrayTreeItemIds selected;
    OnPaintWhileWaiting(tree, [&] {
        acted = true;
        for (int command : commands)
            if (!disabled(command))
                enabledWhileWaiting.push_back(command);
        helpEnabled = !disabled(ID_PROBELET_HELP_TOPICS);
        status = Frame().GetStatusBar()->GetStatusText(0);
        ClickTreeItem("Address");
        selected = view.Selection();
        // Keys of commands change nothing: History, Delete BO.
        CtrlKey('H');
        CtrlKey('X');
        // Nor does a command that comes anyway (one sent before the menus' update).
        Command(ID_PROBELET_ASYNCHRONOUS);
    });
    kill(m_pid, SIGSTOP);
    CtrlKey('T');
    ASSERT_TRUE(acted);
    EXPECT_EQ(enabledWhileWaiting, std::vector<int>{});
    EXPECT_TRUE(helpEnabled);
    EXPECT_EQ(status, CMainFrame::kWaitingText);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], address);
    EXPECT_FALSE(Doc().IsHistoryOn());
    EXPECT_EQ(Doc().GetSynchronousMode(), 0);
    EXPECT_NE(Doc().FindInstance("joe"), nullptr);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "The connector has gone down");
    // Once the call has ended the commands are back, for the tree's new selection.
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(0), CMainFrame::kIdleText);
    EXPECT_TRUE(Enabled(ID_PROBELET_CREATE_BO));
    EXPECT_FALSE(disabled(ID_PROBELET_HISTORY));
    kill(m_pid, SIGKILL);
    probelettest::WaitForEnd(m_pid);
}

// Closing the window while a reply waits on an agent that does not answer: the window stays
// until the call has ended, then closes as always, the agent told to exit.
TEST_F(ProbeletWindow, ClosingWhileACallWaitsClosesOnceItHasEnded) {
    Start();
    ASSERT_TRUE(Connect());
    RequestFromServer("Joe");
    ClickResponseRow();
    const pid_t agent = m_pid;
    bool closedWhileWaiting = true;
    bool postponed = false;
    bool connectedWhileWaiting = false;
    wxString status;
    OnPaintWhileWaiting(Frame(), [&] {
        Frame().Close();  // as the window's close button does
        closedWhileWaiting = m_shell->GetFrame() == nullptr || Frame().IsBeingDeleted() ||
                             !Frame().IsShown();
        postponed = Frame().IsClosePostponed();
        connectedWhileWaiting = Doc().IsConnectorStarted();
        status = Frame().GetStatusBar()->GetStatusText(0);
        kill(agent, SIGCONT);
    });
    kill(agent, SIGSTOP);
    Choose("Request/Reply/Success");
    EXPECT_FALSE(closedWhileWaiting);
    EXPECT_TRUE(postponed);
    EXPECT_TRUE(connectedWhileWaiting);
    EXPECT_EQ(status, CMainFrame::kClosingText);
    WaitUntil([&] { return m_shell->GetFrame() == nullptr; });
    probelettest::WaitForEnd(agent);
    EXPECT_FALSE(Doc().IsConnectorStarted());
    EXPECT_TRUE(Doc().GetLogText().StartsWith("Disconnected")) << Doc().GetLogText();
}

// File > Exit and closing the window as a window manager does disconnect: the agent is told to
// exit and ends, and the window goes.
TEST_F(ProbeletWindow, ExitAndClosingTheWindowDisconnectTheAgent) {
    struct Case {
        const char* how;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"FileExit", [this] { Choose("File/Exit"); }},
        {"WindowClose",
         [this] {
             const DisplayWindow window = WaitForWindowTitled(Frame().GetTitle(), {});
             ASSERT_NE(window, 0u);
             AskToClose(window);
         }},
    };
    const wxString ownName = m_connector;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        m_connector = ownName + c.how;  // a callback of its own for each start
        Start();
        ASSERT_TRUE(Connect());
        const pid_t agent = m_pid;
        ASSERT_TRUE(probelettest::Alive(agent));
        c.close();
        WaitUntil([&] { return m_shell->GetFrame() == nullptr; });
        probelettest::WaitForEnd(agent);
        EXPECT_FALSE(Doc().IsConnectorStarted());
        EXPECT_TRUE(Doc().GetLogText().StartsWith("Disconnected")) << Doc().GetLogText();
        m_shell.reset();
    }
}

// A profile file that does not read: a clear message, an empty list, the file left as it was.
TEST_F(ProbeletWindow, AProfileFileThatDoesNotReadLosesNothing) {
    const std::string junk("\x01\x02\0binary\xff", 10);
    wxFileName::Mkdir(Folder(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::ofstream(Folder().utf8_string() + "/profile.prf", std::ios::binary) << junk;
    Start();
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "The profile file \"" + Folder() +
                              "/profile.prf\" is not a profile file; its profiles were not loaded");
    int rows = -1;
    OnNextModal([&](wxDialog& d) {
        auto& list = As<CProfileList>(d);
        rows = list.GetList()->GetItemCount();
        PressButton(list, wxID_OK);  // no row: refused, the dialog stays
        PressButton(list, wxID_CANCEL);
        if (list.IsModal())
            list.EndModal(wxID_CANCEL);
    });
    Choose("File/Open Profile");
    EXPECT_EQ(rows, 0);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], "Please make a selection");
    EXPECT_FALSE(m_shell->IsProfileChosen());
    EXPECT_EQ(ReadFile(Folder() + "/profile.prf"), junk);
}

// "Connect to Agent already started" starts no process; Connect Agent only empties the instances.
TEST_F(ProbeletWindow, ConnectingToAnAgentAlreadyStartedStartsNone) {
    Start();
    ChooseProfile(true);
    ASSERT_TRUE(m_shell->IsAgentAlreadyStarted());
    ASSERT_TRUE(Enabled(ID_PROBELET_CONNECT_AGENT));
    Doc().AddInstance(std::make_unique<CInstanceRecord>("c", "Customer",
                                                        std::make_unique<BusinessObject>("Customer")));
    Choose("File/Connect Agent");
    EXPECT_TRUE(Doc().Instances().empty());
    EXPECT_EQ(Doc().Connection().GetAgentPid(), 0);
    EXPECT_EQ(Doc().GetLogText(), "");
}

// The profile list's Edit and Delete, and OK writing the rows in order.
// The status bar shows "Ready" and the lock keys' states as they change; New Profile's "..."
// button is as large as its label needs.
TEST_F(ProbeletWindow, TheStatusBarShowsTheIndicatorsAndNewProfileFitsItsButton) {
    Start();
    wxStatusBar& bar = *Frame().GetStatusBar();
    ASSERT_EQ(bar.GetFieldsCount(), int(CMainFrame::STATUS_FIELDS));
    EXPECT_EQ(bar.GetStatusText(CMainFrame::STATUS_MESSAGE), "Ready");
    // Each indicator starts clear and fits its text; Caps Lock and Num Lock pressed show theirs,
    // pressed again clear it. (The test display's keyboard gives Scroll Lock no lock state.)
    struct Case { int key; int field; const char* text; bool pressed; };
    for (const Case& c : {Case{WXK_CAPITAL, CMainFrame::STATUS_CAPS, "CAP", true},
                          Case{WXK_NUMLOCK, CMainFrame::STATUS_NUM, "NUM", true},
                          Case{WXK_SCROLL, CMainFrame::STATUS_SCROLL, "SCRL", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(bar.GetStatusText(c.field), "");
        wxRect field;
        ASSERT_TRUE(bar.GetFieldRect(c.field, field));
        EXPECT_GE(field.width, bar.GetTextExtent(c.text).x);
        if (!c.pressed)
            continue;
        FocusForTyping(*Tree().GetTree());
        PressKey(c.key);
        WaitUntil([&] { return bar.GetStatusText(c.field) == c.text; });
        PressKey(c.key);
        WaitUntil([&] { return bar.GetStatusText(c.field).empty(); });
    }

    // New Profile, from the profile list's Add.
    wxSize best, size;
    wxString label;
    OnNextModal([&](wxDialog& d) {
        PressButton(As<CProfileList>(d), CProfileList::IDC_ADD);
        d.EndModal(wxID_CANCEL);
    });
    OnNextModal([&](wxDialog& d) {
        wxWindow* browse = d.FindWindow(CProfile::IDC_BROWSE);
        WaitUntil([&] { return browse->IsShownOnScreen(); });
        best = browse->GetBestSize();
        size = browse->GetSize();
        label = browse->GetLabel();
        d.EndModal(wxID_CANCEL);
    });
    Choose("File/Open Profile");
    EXPECT_EQ(label, "...");
    EXPECT_GE(size.x, best.x);
    EXPECT_GE(size.y, best.y);
}

TEST_F(ProbeletWindow, TheProfileListEditsDeletesAndWritesItsRows) {
    {
        CProbeletDoc doc;
        doc.AddProfile("A", "pa", "ConA", "/a.cfg");
        doc.AddProfile("B", "pb", "ConB", "/b.cfg");
        doc.AddProfile("C", "pc", "ConC", "/c.cfg");
        ASSERT_TRUE(doc.WriteProfiles());
    }
    Start();
    OnNextModal([&](wxDialog& d) {
        auto& list = As<CProfileList>(d);
        ASSERT_EQ(list.GetList()->GetItemCount(), 3);
        PressButton(list, CProfileList::IDC_DELETE);  // the first row is selected on opening
        ASSERT_EQ(list.GetList()->GetItemCount(), 2);
        list.GetList()->SetItemState(0, 0, wxLIST_STATE_SELECTED);
        list.GetList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        PressButton(list, CProfileList::IDC_EDIT);
        PressButton(list, wxID_OK);
    });
    OnNextModal([&](wxDialog& d) {
        auto& profile = As<CProfile>(d);
        const CProfileRecord values = profile.GetValues();
        EXPECT_EQ(values.m_server, "C");
        EXPECT_EQ(values.m_password, "pc");
        profile.SetValues({"C2", "pc2", m_connector, "/c2.cfg"});
        profile.EndModal(wxID_OK);
    });
    // Ctrl+N, New Profile, opens the profile list as Open Profile does.
    MoveMouse(Frame(), Middle(Frame()));
    CtrlKey('N');
    ASSERT_NE(Doc().Connection().GetServant(), nullptr);
    EXPECT_TRUE(Doc().Connection().GetServant()->WaitActive(5000));
    EXPECT_EQ(Frame().GetTitle(), "Probelet - [C2] - [" + m_connector + "]");
    const CServerEvent::Profile chosen = Doc().Connection().GetProfile();
    EXPECT_EQ(chosen.m_password, "pc2");
    EXPECT_EQ(chosen.m_configPath, "/c2.cfg");
    CProbeletDoc reread;
    ASSERT_EQ(reread.Profiles().size(), 2u);
    EXPECT_EQ(reread.Profiles()[0]->m_server, "B");
    EXPECT_EQ(reread.Profiles()[1]->m_server, "C2");
    EXPECT_EQ(reread.Profiles()[1]->m_password, "pc2");
}

// The command line chooses a profile and connects, as make run does.
TEST_F(ProbeletWindow, TheCommandLineChoosesAProfileAndConnects) {
    ScopedEnv password("VOSTREL_PASSWORD", "secret pw");
    Start({"-sSrv", "-n" + m_connector, "-f" + m_config});
    WaitUntil([&] { return Doc().IsConnectorStarted() || !m_messages->shown.empty(); });
    ASSERT_TRUE(Doc().IsConnectorStarted()) << Shown()[0];
    EXPECT_EQ(Doc().Connection().GetProfile().m_password, "secret pw");
    EXPECT_EQ(Frame().GetTitle(), "Probelet - [Srv] - [" + m_connector + "]");
}

// Preferences and the send mode with its check mark.
TEST_F(ProbeletWindow, PreferencesAndTheSendMode) {
    Start();
    ASSERT_TRUE(CDlgPreferences::RemoveResponseOnSend());
    for (bool keep : {false, true}) {
        OnNextModal([&](wxDialog& d) {
            auto& prefs = As<CDlgPreferences>(d);
            EXPECT_EQ(prefs.GetCheckBox()->GetValue(), !keep);
            prefs.GetCheckBox()->SetValue(keep);
            prefs.EndModal(wxID_OK);
        });
        Choose("Edit/Preferences");
        EXPECT_EQ(CDlgPreferences::RemoveResponseOnSend(), keep);
    }
    // The check mark of Asynchronous as the Mode submenu shows it.
    const auto asynchronous = [&] {
        const ShownMenu request = ReadMenuBarMenu(Frame(), "Request");
        const SShownItem* item = FindShown(request, "Mode/Asynchronous");
        EXPECT_NE(item, nullptr) << Describe(request);
        return item && item->checkable && item->checked;
    };
    EXPECT_TRUE(asynchronous());
    Choose("Request/Mode/Asynchronous");
    EXPECT_EQ(Doc().GetSynchronousMode(), 1);
    EXPECT_FALSE(asynchronous());
    EXPECT_FALSE(Enabled(ID_PROBELET_DOCUMENTATION));
    EXPECT_FALSE(Enabled(ID_PROBELET_TCL_QUERY));
}

}  // namespace
