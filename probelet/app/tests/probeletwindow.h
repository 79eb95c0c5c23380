#pragma once
// Probelet's program on real windows with the stand-in agent started through its start file, as
// the window tests drive it: the shell on the test bed's product folder, and the steps a user
// takes (menu choices, keys, clicks on the panes and the tool bar) through the display's input.
// For the UI thread of a window test.

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <wx/dataview.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include "agenttestbed.h"
#include "botreeview.h"
#include "dlgbocompare.h"
#include "dlgedit.h"
#include "dlgtclquery.h"
#include "guitestsupport.h"
#include "mainframe.h"
#include "probeletcmds.h"
#include "probeletdoc.h"
#include "probeletshell.h"
#include "profile.h"
#include "profilelist.h"
#include "responseview.h"
#include "tlboinst.h"

namespace probelettest {

// Presses a button of a dialog: its command event where it is bound.
inline void PressButton(wxWindow& dialog, int id) {
    wxWindow* w = dialog.FindWindow(id);
    ASSERT_NE(w, nullptr) << "no button " << id;
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(w);
    w->GetEventHandler()->ProcessEvent(e);
}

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

// The item of row `row` of a list (the instance editor's rows).
inline wxDataViewItem ListedItem(wxDataViewCtrl& list, int row) {
    EXPECT_TRUE(list.GetModel()->IsVirtualListModel());
    return static_cast<wxDataViewVirtualListModel*>(list.GetModel())
        ->GetItem(static_cast<unsigned>(row));
}

// The point `x` pixels into column `col` of the row `item`, scrolled into sight. The toolkit
// measures and places rows in its own idle time, which raises no event of the program's: its loop
// runs until a hit test there finds the row.
inline wxPoint PointInRow(wxDataViewCtrl& list, const wxDataViewItem& item, unsigned col, int x) {
    list.EnsureVisible(item);
    for (;;) {
        const wxRect cell = list.GetItemRect(item, list.GetColumn(col));
        const wxPoint point(cell.x + x, cell.y + cell.height / 2);
        wxDataViewItem hit;
        wxDataViewColumn* column = nullptr;
        if (!cell.IsEmpty())
            list.HitTest(point, hit, column);
        if (hit == item && column == list.GetColumn(col))
            return point;
        g_main_context_iteration(nullptr, TRUE);
    }
}

// Returns once the toolkit has run its next frame, in which the control paints what the program
// changed of it: the control draws in the toolkit's own frames, so a picture taken right after a
// change may show the rows as they were.
inline void WaitForPaint(wxDataViewCtrl& list) {
    GtkWidget* tree = list.GtkGetTreeView();
    GdkFrameClock* clock = gtk_widget_get_frame_clock(tree);
    ASSERT_NE(clock, nullptr) << "the control is not on the screen";
    bool painted = false;
    const gulong handler = g_signal_connect_swapped(
        clock, "after-paint", G_CALLBACK(+[](bool* done) { *done = true; }), &painted);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    while (!painted)
        g_main_context_iteration(nullptr, TRUE);
    g_signal_handler_disconnect(clock, handler);
}

// The program's shell on the test bed's product folder; its own document, not the bed's, talks
// to the agent. The connector is named after the test, so that each test's callback is its own.
class ProbeletWindow : public testing::Test, public CAgentTestBed {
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
        vostrel::test::WaitUntil([&] { return Frame().IsShownOnScreen(); });
    }
    CMainFrame& Frame() const { return *m_shell->GetFrame(); }
    CProbeletDoc& Doc() const { return *m_shell->GetDocument(); }
    CResponseView& Response() const { return *Frame().GetResponseView(); }
    BOTreeView& Tree() const { return dynamic_cast<BOTreeView&>(*Frame().GetTreeView()); }
    wxToolBar& Tools() const { return *Frame().GetToolBar(); }

    // A menu command sent as the menu sends it: only to set up what a test is not about.
    void Command(int id) { vostrel::test::SendCommand(Frame(), CMainFrame::MenuIdOf(id)); }
    // What the menu bar (or the tool bar) shows for a command.
    bool Enabled(int id) {
        return vostrel::test::IsCommandEnabled(Frame(), CMainFrame::MenuIdOf(id));
    }
    // Chooses the item at `path` ("Request/Reply/Success") of the menu bar.
    void Choose(const wxString& path) { vostrel::test::ChooseMenuItem(Frame(), path); }
    // Presses Ctrl and `letter` in the main window.
    void CtrlKey(int letter) { vostrel::test::PressKey(letter, wxMOD_CONTROL); }
    // Clicks the tool button of `command`.
    void ClickTool(int command) {
        vostrel::test::ClickTool(Tools(), CMainFrame::MenuIdOf(command));
    }

    // Clicks the response's row, which selects it and makes the response view the active one.
    void ClickResponseRow() {
        wxListCtrl& list = *Response().GetList();
        wxRect row;
        ASSERT_TRUE(list.GetItemRect(0, row)) << "the response view shows no row";
        vostrel::test::Click(list, wxPoint(row.x + 4, row.y + row.height / 2));
    }
    // A point of the response view's pane below its row, where a click meets no row.
    wxPoint ResponsePaneSpot() const {
        const wxSize size = Response().GetList()->GetClientSize();
        return wxPoint(size.x / 2, size.y - 8);
    }
    // The item of the workbench tree labelled `label` (a definition, or an instance below one).
    wxTreeItemId TreeItem(const wxString& label) const {
        wxTreeCtrl& tree = *Tree().GetTree();
        wxTreeItemIdValue outer, inner;
        for (wxTreeItemId d = tree.GetFirstChild(tree.GetRootItem(), outer); d.IsOk();
             d = tree.GetNextChild(tree.GetRootItem(), outer)) {
            if (tree.GetItemText(d) == label)
                return d;
            for (wxTreeItemId c = tree.GetFirstChild(d, inner); c.IsOk();
                 c = tree.GetNextChild(d, inner))
                if (tree.GetItemText(c) == label)
                    return c;
        }
        return {};
    }
    // A point on the text of the tree's item `label`, scrolled into sight; fails the test when
    // the tree has no such item.
    void TreeItemPoint(const wxString& label, wxPoint& at) {
        wxTreeCtrl& tree = *Tree().GetTree();
        const wxTreeItemId item = TreeItem(label);
        ASSERT_TRUE(item.IsOk()) << "the tree has no item " << label;
        tree.EnsureVisible(item);
        wxRect rect;
        ASSERT_TRUE(tree.GetBoundingRect(item, rect, true));
        at = wxPoint(rect.x + 4, rect.y + rect.height / 2);
    }
    // Clicks the item `label` of the tree, which selects it alone and makes the tree the active
    // view.
    void ClickTreeItem(const wxString& label) {
        wxPoint at;
        ASSERT_NO_FATAL_FAILURE(TreeItemPoint(label, at));
        vostrel::test::Click(*Tree().GetTree(), at);
    }
    // Edit > Create BO on the definition `definition`, clicked first: the editor is given the
    // instance's name and the verb Create, and OK pressed.
    void CreateInstance(const wxString& definition, const wxString& name) {
        ClickTreeItem(definition);
        vostrel::test::OnNextModal([name](wxDialog& d) {
            auto& editor = As<CDlgEdit>(d);
            editor.GetNameField()->ChangeValue(name);
            editor.GetVerbField()->SetStringSelection("Create");
            PressButton(editor, wxID_OK);
        });
        Choose("Edit/Create BO");
    }
    // Presses Ctrl and `key`, which opens a dialog that shows an object's tree (an instance
    // editor, or the comparison); runs `act` on the dialog and its tree once the tree is on the
    // screen, then closes the dialog with Cancel when `act` left it open. Returns whether a
    // dialog opened.
    bool InObjectDialog(int key, const std::function<void(wxDialog&, CTLBOInst&)>& act) {
        bool opened = false;
        vostrel::test::OnNextModal([&](wxDialog& d) {
            opened = true;
            auto* editor = dynamic_cast<CDlgEdit*>(&d);
            CTLBOInst& list = editor ? *editor->GetInstanceEditor()
                                     : *As<CDlgBOCompare>(d).GetList();
            vostrel::test::WaitUntil([&] { return list.IsShownOnScreen(); });
            act(d, list);
            if (d.IsModal())
                d.EndModal(wxID_CANCEL);
        });
        CtrlKey(key);
        return opened;
    }
    // Waits until the tree shows the agent's definitions.
    void WaitForDefinitions() {
        wxTreeCtrl& tree = *Tree().GetTree();
        vostrel::test::WaitUntil([&] {
            return tree.GetChildrenCount(tree.GetRootItem(), false) > 0 ||
                   !m_messages->shown.empty();
        });
    }

    // File > Open Profile: adds this test's profile in the New Profile dialog and chooses it.
    void ChooseProfile(bool agentAlreadyStarted = false) {
        vostrel::test::OnNextModal([&, agentAlreadyStarted](wxDialog& d) {
            auto& list = As<CProfileList>(d);
            PressButton(list, CProfileList::IDC_ADD);
            if (agentAlreadyStarted) {
                dynamic_cast<wxRadioButton*>(list.FindWindow(CProfileList::IDC_AGENT_STARTED))
                    ->SetValue(true);
                wxCommandEvent e(wxEVT_RADIOBUTTON, CProfileList::IDC_AGENT_STARTED);
                list.ProcessWindowEvent(e);
            }
            PressButton(list, wxID_OK);
        });
        vostrel::test::OnNextModal([&](wxDialog& d) {
            auto& profile = As<CProfile>(d);
            profile.SetValues({"Srv", "secret pw", m_connector, m_config});
            profile.EndModal(wxID_OK);
        });
        Choose("File/Open Profile");
        // The callback is published in the run folder by the ORB's thread: wait for it, so that
        // nothing is written into the folder once the test has ended.
        ASSERT_NE(Doc().Connection().GetServant(), nullptr);
        EXPECT_TRUE(Doc().Connection().GetServant()->WaitActive(5000));
    }
    // Starts on the demo profile of make run: its definitions, server "Demo", the agent started.
    void StartOnTheDemoProfile() {
        vostrel::test::ScopedEnv password("VOSTREL_PASSWORD", "");
        Start({"-sDemo", "-n" + m_connector,
               "-f" VOSTREL_SOURCE_DIR "/probelet/app/samples/MeshportSystem.cfg"});
        vostrel::test::WaitUntil(
            [&] { return Doc().IsConnectorStarted() || !m_messages->shown.empty(); });
        ASSERT_TRUE(Doc().IsConnectorStarted()) << Shown()[0];
        m_pid = Doc().Connection().GetAgentPid();
        WaitForDefinitions();
    }
    // Chooses the profile and File > Connect Agent; true once the agent has reported itself.
    bool Connect() {
        ChooseProfile();
        Choose("File/Connect Agent");
        m_pid = Doc().Connection().GetAgentPid();
        const probelettest::CEndWatch agent(m_pid);  // an agent that dies unheard ends the wait
        vostrel::test::WaitUntil([&] {
            return Doc().IsConnectorStarted() || !m_messages->shown.empty() || agent.Ended();
        });
        return Doc().IsConnectorStarted();
    }
    // Request > Tcl Query with `query`.
    void TclQuery(const wxString& query) {
        vostrel::test::OnNextModal([query](wxDialog& d) {
            As<CDlgTclQuery>(d).GetQueryCtrl()->ChangeValue(query);
            d.EndModal(wxID_OK);
        });
        Choose("Request/Tcl Query");
    }
    // The stand-in server sends a request with a new Customer object named `name` (another
    // than the last one's); returns once it has reached the document.
    void RequestFromServer(const wxString& name) {
        const wxString before = Doc().GetResponseText();
        TclQuery("request send [bo create Customer Create Name {" + name + "}]");
        vostrel::test::WaitUntil(
            [&] { return Doc().GetResponseText() != before || !m_messages->shown.empty(); });
    }
    // After a reply was chosen: it went while the menu, key or tool was handled (the document's
    // response text is emptied then), so a reply that did not go fails the test at once; then
    // waits until the agent lets Probelet send again.
    void WaitForTheReplyToGo() {
        ASSERT_TRUE(Doc().GetResponseText().empty()) << "the reply did not go";
        vostrel::test::WaitUntil(
            [&] { return Doc().IsSendAllowed() || !m_messages->shown.empty(); });
    }
    // The instance editor's row of attribute `name`; -1 when there is none.
    static int EditorRow(CDlgEdit& editor, const wxString& name) {
        CTLBOInst* rows = editor.GetInstanceEditor();
        for (int row = 0; row < rows->GetRowCount(); ++row)
            if (rows->GetRowText(row, 0) == name)
                return row;
        return -1;
    }
    // The text of the response's row; "" when it shows none.
    wxString Row() const {
        return Response().HasRow() ? Response().GetList()->GetItemText(0) : wxString();
    }

    wxString m_config, m_connector;
    std::unique_ptr<CProbeletShell> m_shell;
};

}  // namespace probelettest
