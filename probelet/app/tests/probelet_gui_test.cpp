// Probelet's program on real windows with the stand-in agent started through its start file:
// profiles, connecting, requests from the server shown in the response view and answered with a
// reply, the log and the history file, an agent that dies or stops answering, and closing.

#include <fstream>
#include <functional>
#include <regex>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "agenttestbed.h"
#include "bodkit.h"
#include "botreeview.h"
#include "dlgedit.h"
#include "dlgsend.h"
#include "dlgpreferences.h"
#include "dlgtclquery.h"
#include "duzodido.h"
#include "guitestsupport.h"
#include "mainframe.h"
#include "messageview.h"
#include "probeletcmds.h"
#include "probeletdoc.h"
#include "probeletshell.h"
#include "profile.h"
#include "profilelist.h"
#include "responseview.h"
#include "tlboinst.h"
#include "workerwait.h"

using namespace vostrel::test;
using probelettest::kStamp;

namespace {

// Clicks a button of a dialog as the user does: its command event where it is bound.
void Click(wxWindow& dialog, int id) {
    wxWindow* w = dialog.FindWindow(id);
    ASSERT_NE(w, nullptr) << "no button " << id;
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

// The program's shell on the test bed's product folder; its own document, not the bed's, talks
// to the agent.
// The dialog an action of OnNextModal was given, as the dialog it expects; another one fails the
// test with its title and text.
template <class T>
T& As(wxDialog& d) {
    auto* dialog = dynamic_cast<T*>(&d);
    if (!dialog) {
        wxString text;
        if (auto* message = dynamic_cast<wxMessageDialog*>(&d))
            text = message->GetMessage();
        ADD_FAILURE() << "another dialog opened: \"" << d.GetTitle() << "\" " << text;
        throw std::bad_cast();
    }
    return *dialog;
}

class ProbeletWindow : public testing::Test, public probelettest::CAgentTestBed {
protected:
    ProbeletWindow()
        : m_config(Folder() + "/MeshportSystem.cfg"),
          m_connector(m_doc->Connection().GetConnector()) {}
    ~ProbeletWindow() override {
        if (m_shell && m_shell->GetDocument())
            m_pid = m_shell->GetDocument()->Connection().GetAgentPid();
        m_shell.reset();
    }

    void Start(const std::vector<wxString>& args = {}) {
        m_shell = std::make_unique<CProbeletShell>();
        ASSERT_TRUE(m_shell->Start(args));
    }
    CMainFrame& Frame() const { return *m_shell->GetFrame(); }
    CProbeletDoc& Doc() const { return *m_shell->GetDocument(); }
    CResponseView& Response() const { return *Frame().GetResponseView(); }

    // A menu command as the menu sends it (folded ids included).
    void Command(int id) { vostrel::test::SendCommand(Frame(), CMainFrame::MenuIdOf(id)); }
    bool Enabled(int id) { return vostrel::test::IsCommandEnabled(Frame(), CMainFrame::MenuIdOf(id)); }

    // File > Open Profile: adds this test's profile in the New Profile dialog and chooses it.
    void ChooseProfile(bool agentAlreadyStarted = false) {
        OnNextModal([&](wxDialog& d) {
            auto& list = As<CProfileList>(d);
            Click(list, CProfileList::IDC_ADD);
            if (agentAlreadyStarted) {
                dynamic_cast<wxRadioButton*>(list.FindWindow(CProfileList::IDC_AGENT_STARTED))
                    ->SetValue(true);
                wxCommandEvent e(wxEVT_RADIOBUTTON, CProfileList::IDC_AGENT_STARTED);
                list.ProcessWindowEvent(e);
            }
            Click(list, wxID_OK);
        });
        OnNextModal([&](wxDialog& d) {
            auto& profile = As<CProfile>(d);
            profile.SetValues({"Srv", "secret pw", m_connector, m_config});
            profile.EndModal(wxID_OK);
        });
        Command(ID_PROBELET_OPEN_PROFILE);
        // The callback is published in the run folder by the ORB's thread: wait for it, so that
        // nothing is written into the folder once the test has ended.
        ASSERT_NE(Doc().Connection().GetServant(), nullptr);
        EXPECT_TRUE(Doc().Connection().GetServant()->WaitActive(5000));
    }
    // Chooses the profile and connects; true once the agent has reported itself.
    bool Connect() {
        ChooseProfile();
        Command(ID_PROBELET_CONNECT_AGENT);
        WaitUntil([&] { return Doc().IsConnectorStarted() || !m_messages->shown.empty(); });
        m_pid = Doc().Connection().GetAgentPid();
        return Doc().IsConnectorStarted();
    }
    // Request > Tcl Query with `query`.
    void TclQuery(const wxString& query) {
        OnNextModal([&](wxDialog& d) {
            As<CDlgTclQuery>(d).GetQueryCtrl()->ChangeValue(query);
            d.EndModal(wxID_OK);
        });
        Command(ID_PROBELET_TCL_QUERY);
    }
    // The stand-in server sends a request with a new Customer object named `name` (another
    // than the last one's); returns once it has reached the document.
    void RequestFromServer(const wxString& name) {
        const wxString before = Doc().GetResponseText();
        TclQuery("request send [bo create Customer Create Name {" + name + "}]");
        WaitUntil([&] { return Doc().GetResponseText() != before || !m_messages->shown.empty(); });
    }
    // The instance editor's row of attribute `name`; -1 when there is none.
    static int EditorRow(CDlgEdit& editor, const wxString& name) {
        CTLBOInst* rows = editor.GetInstanceEditor();
        for (int row = 0; row < rows->GetRowCount(); ++row)
            if (rows->GetRowText(row, 0) == name)
                return row;
        return -1;
    }
    wxString Row() const {
        return Response().HasRow() ? Response().GetList()->GetItemText(0) : wxString();
    }

    wxString m_config, m_connector;
    std::unique_ptr<CProbeletShell> m_shell;
};

TEST_F(ProbeletWindow, ChoosesAProfileConnectsAndAnswersARequest) {
    Start();
    EXPECT_FALSE(Enabled(ID_PROBELET_CONNECT_AGENT));  // no profile chosen yet
    ASSERT_TRUE(Connect()) << (Shown().empty() ? wxString() : Shown()[0]);
    EXPECT_EQ(Frame().GetTitle(), "Probelet - [Srv] - [" + m_connector + "]");
    ASSERT_EQ(Doc().Profiles().size(), 1u);
    EXPECT_TRUE(wxFileExists(Folder() + "/profile.prf"));
    EXPECT_TRUE(Enabled(ID_PROBELET_DISCONNECT_AGENT));
    EXPECT_FALSE(Enabled(ID_PROBELET_CONNECT_AGENT));

    Command(ID_PROBELET_HISTORY);
    ASSERT_TRUE(Doc().IsHistoryOn());
    RequestFromServer("Joe");
    EXPECT_EQ(Row(), "Customer.Create");
    ASSERT_NE(Response().ShownObject(), nullptr);
    EXPECT_EQ(Response().ShownObject()->getAttrText("Name"), "Joe");
    EXPECT_FALSE(Doc().IsSendAllowed());  // the agent waits for the reply

    Command(ID_PROBELET_ACCEPT_REQUEST);
    Frame().AcceptRequestDone().wait();
    Frame().SetActiveView(&Response());
    Command(ID_PROBELET_REPLY_VALUE_DUPLICATE);
    WaitUntil([&] { return Doc().IsSendAllowed(); });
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
    Command(ID_PROBELET_HISTORY);
    EXPECT_EQ(ReadFile(Doc().HistoryPath()), "request accept\nresponse noneed\n");
}

// Reply sends each status; a second request replaces the row and both objects.
TEST_F(ProbeletWindow, EachReplySendsItsStatus) {
    Start();
    ASSERT_TRUE(Connect());
    Frame().SetActiveView(&Response());
    Command(ID_PROBELET_HISTORY);
    struct Case { int command; const char* line; };
    const Case cases[] = {
        {ID_PROBELET_REPLY_SUCCESS, "response succeed\n"},
        {ID_PROBELET_REPLY_FAIL, "response fail\n"},
        {ID_PROBELET_REPLY_MULTIPLE_HITS, "response multiple\n"},
        {ID_PROBELET_REPLY_RETRIEVE_CONTENT_FAIL, "response retrievecontentfail\n"},
        {ID_PROBELET_REPLY_NOT_FOUND, "response notfound\n"},
        {ID_PROBELET_REPLY_VALUE_DUPLICATE, "response noneed\n"},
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
        EXPECT_TRUE(Enabled(c.command));
        Command(c.command);
        WaitUntil([&] { return Doc().IsSendAllowed(); });
        history += c.line;
        EXPECT_EQ(ReadFile(Doc().HistoryPath()), history);
    }
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

// Editing the response and replying: the history holds the edit as a difference line on the
// variable response, then the reply; Save BO writes the edited object as the agent's file text.
TEST_F(ProbeletWindow, AnEditedResponseIsRepliedAndSaved) {
    Start();
    ASSERT_TRUE(Connect());
    Frame().SetActiveView(&Response());
    Command(ID_PROBELET_HISTORY);
    RequestFromServer("Joe");
    OnNextModal([&](wxDialog& d) {
        auto& editor = As<CDlgEdit>(d);
        const int row = EditorRow(editor, "Name");
        ASSERT_GE(row, 0);
        EXPECT_EQ(editor.GetInstanceEditor()->GetRowText(row, 2), "Joe");
        EXPECT_TRUE(editor.GetInstanceEditor()->SetRowValue(row, "Ann Lee"));
        Click(editor, wxID_OK);
    });
    Command(ID_PROBELET_EDIT_RESPONSE);
    EXPECT_EQ(Response().ShownObject()->getAttrText("Name"), "Ann Lee");
    EXPECT_EQ(Response().GetReceivedObject()->getAttrText("Name"), "Joe");

    const wxString saved = m_home.Path() + "/response.bo";
    Response().GetList()->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    m_messages->files.push_back({m_home.Path() + "/response"});  // ".bo" is added
    Command(ID_PROBELET_SAVE_BO);
    EXPECT_EQ(ReadFile(saved),
              "<StartHeader>\n<Version:1.0.0>\n<EndHeader>\nStartBO:Customer>\n"
              "BusinessObject: Customer\nVerb: Create\nName = Ann Lee\nId = QvIgnore\n"
              "EndBO:Customer>\n");

    Command(ID_PROBELET_REPLY_SUCCESS);
    WaitUntil([&] { return Doc().IsSendAllowed(); });
    EXPECT_EQ(ReadFile(Doc().HistoryPath()),
              "bo setattr $response Name {Ann Lee}\nresponse succeed\n");
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

// An object made in the workbench tree and sent to a collaboration comes back as the response.
TEST_F(ProbeletWindow, AnObjectSentFromTheTreeComesBackAsTheResponse) {
    Start();
    ASSERT_TRUE(Connect());
    auto& tree = dynamic_cast<BOTreeView&>(*Frame().GetTreeView());
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree.GetTree()->GetFirstChild(tree.GetTree()->GetRootItem(), cookie);
    while (item.IsOk() && tree.GetTree()->GetItemText(item) != "Customer")
        item = tree.GetTree()->GetNextSibling(item);
    ASSERT_TRUE(item.IsOk());
    tree.GetTree()->SelectItem(item);
    OnNextModal([&](wxDialog& d) {
        auto& editor = As<CDlgEdit>(d);
        editor.GetNameField()->ChangeValue("joe");
        editor.GetVerbField()->SetStringSelection("Create");
        editor.GetInstanceEditor()->SetRowValue(EditorRow(editor, "Name"), "Joe");
        Click(editor, wxID_OK);
        if (editor.IsModal())
            editor.EndModal(wxID_CANCEL);  // refused: the test fails below
    });
    Command(ID_PROBELET_CREATE_BO);
    ASSERT_NE(Doc().FindInstance("joe"), nullptr);

    Command(ID_PROBELET_ASYNCHRONOUS);  // synchronous: Send calls a collaboration
    const wxTreeItemId instance = tree.GetTree()->GetFirstChild(item, cookie);
    ASSERT_TRUE(instance.IsOk());
    EXPECT_EQ(tree.GetTree()->GetItemText(instance), "joe.Create");
    tree.GetTree()->UnselectAll();
    tree.GetTree()->SelectItem(instance);
    ASSERT_EQ(tree.Selection().size(), 1u);
    ASSERT_TRUE(Enabled(ID_PROBELET_SEND));
    OnNextModal([&](wxDialog& d) {
        As<CDlgSend>(d).GetCollabField()->SetValue("CustomerSync");
        d.EndModal(wxID_OK);
    });
    Command(ID_PROBELET_SEND);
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
    // The window with the sent object in the tree and its response shown, for a person to look at.
    tree.GetTree()->Expand(item);
    EXPECT_TRUE(vostrel::test::SaveWindowPicture(
        Frame(), wxString(VOSTREL_BINARY_DIR) + "/probelet-response.png"));
}

// Reply with no response (none yet, or cleared) writes only the command.
TEST_F(ProbeletWindow, ReplyWithoutAResponseWritesNoComparisonLines) {
    Start();
    ASSERT_TRUE(Connect());
    Frame().SetActiveView(&Response());
    Command(ID_PROBELET_HISTORY);
    RequestFromServer("Joe");
    Response().ShownObject()->setAttrValue("Name", "Ann");  // as the editor does
    // Clear, as the pop-up menu runs it.
    EXPECT_TRUE(Response().IsCommandEnabled(ID_PROBELET_CLEAR_RESPONSE));
    wxCommandEvent clear(wxEVT_MENU, ID_PROBELET_CLEAR_RESPONSE);
    Response().ProcessEventLocally(clear);
    EXPECT_EQ(Response().ShownObject(), nullptr);
    EXPECT_EQ(Row(), "");
    EXPECT_FALSE(Response().IsCommandEnabled(ID_PROBELET_CLEAR_RESPONSE));
    EXPECT_FALSE(Enabled(ID_PROBELET_EDIT_RESPONSE));
    EXPECT_FALSE(Doc().GetResponseText().empty());  // Clear leaves the document's text
    Command(ID_PROBELET_REPLY_SUCCESS);
    WaitUntil([&] { return Doc().IsSendAllowed(); });
    EXPECT_EQ(ReadFile(Doc().HistoryPath()), "response succeed\n");
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

// A request that arrives while the response editor is open waits until the editor closes: the
// object being edited stays, then the new request replaces it.
TEST_F(ProbeletWindow, ARequestWaitsWhileTheResponseEditorIsOpen) {
    Start();
    ASSERT_TRUE(Connect());
    Frame().SetActiveView(&Response());
    RequestFromServer("Joe");
    BusinessObject* edited = Response().ShownObject();
    ASSERT_TRUE(Enabled(ID_PROBELET_EDIT_RESPONSE));
    wxString rowWhileOpen;
    BusinessObject* shownWhileOpen = nullptr;
    OnNextModal([&](wxDialog& d) {
        auto& editor = As<CDlgEdit>(d);
        EXPECT_EQ(editor.GetMode(), ProbeletRules::EditorMode::ResponseEdit);
        EXPECT_EQ(editor.GetObject(), edited);
        RequestFromServer("Bob");
        Response().RemoveResponse();  // a disconnect's removal waits too
        shownWhileOpen = Response().ShownObject();
        rowWhileOpen = Row();
        d.EndModal(wxID_OK);
    });
    Command(ID_PROBELET_EDIT_RESPONSE);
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
    for (const Case& c : {Case{"dies", SIGKILL}, Case{"never answers", SIGSTOP}}) {
        SCOPED_TRACE(c.what);
        m_messages->shown.clear();
        m_connector = wxString("Hang") + (c.signal == SIGKILL ? "Kill" : "Stop");
        Start();
        ASSERT_TRUE(Connect());
        Frame().SetActiveView(&Response());
        RequestFromServer("Joe");
        kill(m_pid, c.signal);
        if (c.signal == SIGKILL)
            probelettest::WaitForEnd(m_pid);
        Command(ID_PROBELET_REPLY_SUCCESS);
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
    m_connector = "HangStop";
    Start();
    ASSERT_TRUE(Connect());
    Frame().SetActiveView(&Response());
    RequestFromServer("Joe");
    bool calling = false;
    bool paintedWhileWaiting = false;
    const std::function<void(wxWindow&)> watch = [&](wxWindow& w) {
        w.Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
            paintedWhileWaiting = paintedWhileWaiting || (calling && Shown().empty());
            e.Skip();
        });
        for (wxWindow* child : w.GetChildren())
            watch(*child);
    };
    watch(Frame());
    kill(m_pid, SIGSTOP);
    Frame().Refresh();
    calling = true;
    Command(ID_PROBELET_REPLY_SUCCESS);
    calling = false;
    EXPECT_TRUE(paintedWhileWaiting);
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

// Clicks an item of a tree as the mouse does: the tree's own button events at the item.
void ClickItem(wxTreeCtrl& tree, const wxTreeItemId& item) {
    wxRect rect;
    ASSERT_TRUE(tree.GetBoundingRect(item, rect, true));
    const wxPoint at(rect.x + 2, rect.y + rect.height / 2);
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent e(type);
        e.SetPosition(at);
        e.m_leftDown = type == wxEVT_LEFT_DOWN;
        e.SetEventObject(&tree);
        tree.GetEventHandler()->ProcessEvent(e);
    }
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
    tree.SelectItem(customer);
    OnNextModal([&](wxDialog& d) {
        auto& editor = As<CDlgEdit>(d);
        editor.GetNameField()->ChangeValue("joe");
        editor.GetVerbField()->SetStringSelection("Create");
        Click(editor, wxID_OK);
        if (editor.IsModal())
            editor.EndModal(wxID_CANCEL);  // refused: the test fails below
    });
    Command(ID_PROBELET_CREATE_BO);
    ASSERT_NE(Doc().FindInstance("joe"), nullptr);
    const wxTreeItemId joe = tree.GetFirstChild(customer, cookie);
    tree.UnselectAll();
    tree.SelectItem(joe);
    Frame().SetActiveView(&view);
    const int commands[] = {ID_PROBELET_SEND, ID_PROBELET_DELETE_BO, ID_PROBELET_HISTORY,
                            ID_PROBELET_ASYNCHRONOUS, ID_PROBELET_DISCONNECT_AGENT,
                            ID_PROBELET_OPEN_PROFILE, ID_PROBELET_ACCEPT_REQUEST};
    // Whether a command's item shows disabled (check items set no enabled state of their own).
    const auto disabled = [&](int command) {
        wxUpdateUIEvent e(CMainFrame::MenuIdOf(command));
        e.SetEventObject(&Frame());
        Frame().ProcessWindowEvent(e);
        return e.GetSetEnabled() && !e.GetEnabled();
    };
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
        ClickItem(tree, address);
        selected = view.Selection();
        // Commands that come anyway change nothing.
        Command(ID_PROBELET_HISTORY);
        Command(ID_PROBELET_ASYNCHRONOUS);
        Command(ID_PROBELET_DELETE_BO);
    });
    kill(m_pid, SIGSTOP);
    Command(ID_PROBELET_SEND);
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
    EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(0), "");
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
    Frame().SetActiveView(&Response());
    RequestFromServer("Joe");
    const pid_t agent = m_pid;
    bool closedWhileWaiting = true;
    bool connectedWhileWaiting = false;
    wxString status;
    OnPaintWhileWaiting(Frame(), [&] {
        Frame().Close();  // as the window's close button does
        closedWhileWaiting = m_shell->GetFrame() == nullptr || Frame().IsBeingDeleted() ||
                             !Frame().IsShown();
        connectedWhileWaiting = Doc().IsConnectorStarted();
        status = Frame().GetStatusBar()->GetStatusText(0);
        kill(agent, SIGCONT);
    });
    kill(agent, SIGSTOP);
    Command(ID_PROBELET_REPLY_SUCCESS);
    EXPECT_FALSE(closedWhileWaiting);
    EXPECT_TRUE(connectedWhileWaiting);
    EXPECT_EQ(status, CMainFrame::kClosingText);
    ASSERT_NE(m_shell->GetFrame(), nullptr);
    EXPECT_TRUE(Frame().IsClosePostponed());
    WaitUntil([&] { return m_shell->GetFrame() == nullptr; });
    probelettest::WaitForEnd(agent);
    EXPECT_FALSE(Doc().IsConnectorStarted());
    EXPECT_TRUE(Doc().GetLogText().StartsWith("Disconnected")) << Doc().GetLogText();
}

// Closing the main window disconnects: the agent is told to exit and ends.
TEST_F(ProbeletWindow, ClosingTheWindowDisconnectsTheAgent) {
    Start();
    ASSERT_TRUE(Connect());
    const pid_t agent = m_pid;
    ASSERT_TRUE(probelettest::Alive(agent));
    Frame().Close();
    probelettest::WaitForEnd(agent);
    EXPECT_FALSE(Doc().IsConnectorStarted());
    EXPECT_TRUE(Doc().GetLogText().StartsWith("Disconnected")) << Doc().GetLogText();
    WaitUntil([&] { return m_shell->GetFrame() == nullptr; });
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
        Click(list, wxID_OK);  // no row: refused, the dialog stays
        Click(list, wxID_CANCEL);
        if (list.IsModal())
            list.EndModal(wxID_CANCEL);
    });
    Command(ID_PROBELET_OPEN_PROFILE);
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
    Command(ID_PROBELET_CONNECT_AGENT);
    EXPECT_TRUE(Doc().Instances().empty());
    EXPECT_EQ(Doc().Connection().GetAgentPid(), 0);
    EXPECT_EQ(Doc().GetLogText(), "");
}

// The profile list's Edit and Delete, and OK writing the rows in order.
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
        Click(list, CProfileList::IDC_DELETE);  // the first row is selected on opening
        ASSERT_EQ(list.GetList()->GetItemCount(), 2);
        list.GetList()->SetItemState(0, 0, wxLIST_STATE_SELECTED);
        list.GetList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        Click(list, CProfileList::IDC_EDIT);
        Click(list, wxID_OK);
    });
    OnNextModal([&](wxDialog& d) {
        auto& profile = As<CProfile>(d);
        const CProfileRecord values = profile.GetValues();
        EXPECT_EQ(values.m_server, "C");
        EXPECT_EQ(values.m_password, "pc");
        profile.SetValues({"C2", "pc2", m_connector, "/c2.cfg"});
        profile.EndModal(wxID_OK);
    });
    Command(ID_PROBELET_OPEN_PROFILE);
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
        Command(ID_PROBELET_PREFERENCES);
        EXPECT_EQ(CDlgPreferences::RemoveResponseOnSend(), keep);
    }
    auto checked = [&](int id) {
        wxUpdateUIEvent e(CMainFrame::MenuIdOf(id));
        Frame().ProcessWindowEvent(e);
        return e.GetChecked();
    };
    EXPECT_TRUE(checked(ID_PROBELET_ASYNCHRONOUS));
    Command(ID_PROBELET_ASYNCHRONOUS);
    EXPECT_EQ(Doc().GetSynchronousMode(), 1);
    EXPECT_FALSE(checked(ID_PROBELET_ASYNCHRONOUS));
    EXPECT_FALSE(Enabled(ID_PROBELET_DOCUMENTATION));
    EXPECT_FALSE(Enabled(ID_PROBELET_TCL_QUERY));
}

}  // namespace
