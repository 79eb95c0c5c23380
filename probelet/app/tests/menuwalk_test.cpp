// The menu walk: Probelet on its demo profile with the stand-in agent, brought by a user's input
// from one state to the next (no profile yet; connected with a request from the server shown
// after a call to the agent; a definition, an instance, the response's row clicked; a reply
// sent; synchronous mode; disconnected). In each state every menu of the menu bar, the tree's
// and the response list's context menus are opened through the display's input and read as
// shown, with the tool bar's buttons, and checked against the program's rules for that state. A
// toolkit assertion on the way fails the test (the window-test main sees to it).

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "probeletwindow.h"

using namespace vostrel::test;

namespace {

using probelettest::ProbeletWindow;

// The items of the menus at each place, as "Menu/Item" and "Menu/Submenu/Item" paths.
using Paths = std::vector<std::string>;

// The paths of the items of `menu` under `prefix` that are shown enabled (or checked).
void Collect(const ShownMenu& menu, const wxString& prefix, bool checked, Paths& out) {
    for (const SShownItem& item : menu) {
        if (item.separator)
            continue;
        const wxString path = prefix + "/" + item.label;
        if (checked ? item.checked : item.enabled)
            out.push_back(path.utf8_string());
        Collect(item.items, path, checked, out);
    }
}

// The labels, keys and separators of a menu as shown, one line each, a submenu's items indented.
wxString Layout(const ShownMenu& menu, int level = 0) {
    wxString out;
    for (const SShownItem& item : menu) {
        out += wxString(' ', 2 * level);
        out += item.separator ? wxString("----") : item.label;
        if (!item.key.empty())
            out += "\t" + item.key;
        out += "\n" + Layout(item.items, level + 1);
    }
    return out;
}

Paths Sorted(Paths paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The tool bar's buttons, with the labels of their tips.
struct STool {
    int command;
    const char* label;
};
const STool kTools[] = {
    {ID_PROBELET_CONNECT_AGENT, "Connect Agent"}, {ID_PROBELET_SEND, "Send"},
    {ID_PROBELET_REPLY_SUCCESS, "Success"},       {ID_PROBELET_EDIT_BO, "Edit BO"},
    {ID_PROBELET_ACCEPT_REQUEST, "Accept Request"},
};

// What each menu shows in full, as the program's table of menus and keys gives it.
const char* const kLayout[][2] = {
    {"File",
     "Open Profile\tCtrl+O\nNew Profile\tCtrl+N\n----\nConnect Agent\tCtrl+A\n"
     "Disconnect Agent\tCtrl+D\n----\nExit\n"},
    {"Edit",
     "Create BO\tCtrl+K\nDelete BO\tCtrl+X\nEdit BO\tCtrl+E\nLoad BO\tCtrl+L\nSave BO\tCtrl+S\n"
     "Compare BOs\tCtrl+G\n----\nPreferences\n"},
    {"Request",
     "Edit Response\tCtrl+R\nSend\tCtrl+T\nAccept Request\nReply\n  Success\n  Fail\n"
     "  Multiple Hits\n  Retrieve By Content Fail\n  Not Found\n  Value Duplicate\n----\n"
     "Batch Send\tCtrl+B\nTcl Query\tCtrl+Q\nHistory\tCtrl+H\nMode\n  Asynchronous\n"},
    {"Help", "Help Topics\tF1\nVostrel Documentation\n----\nAbout Probelet...\n"},
};

class MenuWalk : public ProbeletWindow {
protected:
    // A point of the tree's pane below its items.
    wxPoint TreePaneSpot() const {
        const wxSize size = Tree().GetTree()->GetClientSize();
        return wxPoint(size.x / 2, size.y - 8);
    }
};

TEST_F(MenuWalk, EveryMenuShowsItsItemsAsTheRulesSayInEachState) {
    // Always there: the profiles, Exit, Preferences, History, the send mode and help.
    const Paths always = {"File/Open Profile", "File/New Profile", "File/Exit",
                          "Edit/Preferences", "Request/History", "Request/Mode",
                          "Request/Mode/Asynchronous", "Help/Help Topics",
                          "Help/About Probelet..."};
    // While the agent is connected.
    const Paths connected = {"File/Disconnect Agent", "Request/Accept Request",
                             "Request/Tcl Query"};
    const Paths replies = {"Request/Reply", "Request/Reply/Success", "Request/Reply/Fail",
                           "Request/Reply/Multiple Hits", "Request/Reply/Retrieve By Content Fail",
                           "Request/Reply/Not Found", "Request/Reply/Value Duplicate"};
    struct State {
        const char* name;
        std::function<void()> reach;
        Paths enabled;
        Paths checked;
        std::vector<int> tools;  // the buttons shown enabled
        bool clear;              // the response list's Clear
    };
    const State states[] = {
        {"no profile chosen yet", [this] { Start(); },
         always, {"Request/Mode/Asynchronous"}, {}, false},
        {"connected on the demo profile, a request shown after a call to the agent",
         [this] {
             m_shell.reset();
             StartOnTheDemoProfile();
             RequestFromServer("Joe");
         },
         Concat<std::string>({always, connected,
                           {"Edit/Load BO", "Edit/Save BO", "Request/Batch Send"}}),
         {"Request/Mode/Asynchronous"}, {ID_PROBELET_ACCEPT_REQUEST}, true},
        {"a definition of the tree clicked", [this] { ClickTreeItem("Customer"); },
         Concat<std::string>({always, connected,
                           {"Edit/Create BO", "Edit/Load BO", "Request/Batch Send"}}),
         {"Request/Mode/Asynchronous"}, {ID_PROBELET_ACCEPT_REQUEST}, true},
        {"an instance of the tree clicked (the agent waits for the reply: no Send)",
         [this] {
             CreateInstance("Customer", "c1");
             ClickTreeItem("c1.Create");
         },
         Concat<std::string>({always, connected,
                           {"Edit/Delete BO", "Edit/Edit BO", "Edit/Load BO", "Edit/Save BO",
                            "Request/Batch Send"}}),
         {"Request/Mode/Asynchronous"}, {ID_PROBELET_EDIT_BO, ID_PROBELET_ACCEPT_REQUEST}, true},
        {"the response's row clicked (an instance selected in the tree)",
         [this] {
             ClickTreeItem("c1.Create");
             ClickResponseRow();
         },
         Concat<std::string>({always, connected, replies,
                           {"Edit/Save BO", "Edit/Compare BOs", "Request/Edit Response"}}),
         {"Request/Mode/Asynchronous"}, {ID_PROBELET_REPLY_SUCCESS, ID_PROBELET_ACCEPT_REQUEST},
         true},
        {"history on and Reply > Success sent",
         [this] {
             Click(*Response().GetList(), ResponsePaneSpot());
             Choose("Request/History");
             Choose("Request/Reply/Success");
             ASSERT_NO_FATAL_FAILURE(WaitForTheReplyToGo());
         },
         Concat<std::string>({always, connected, replies, {"Edit/Save BO"}}),
         {"Request/History", "Request/Mode/Asynchronous"},
         {ID_PROBELET_REPLY_SUCCESS, ID_PROBELET_ACCEPT_REQUEST}, false},
        {"synchronous mode, the instance clicked (Send allowed again)",
         [this] {
             Choose("Request/Mode/Asynchronous");
             ClickTreeItem("c1.Create");
         },
         Concat<std::string>({always, connected,
                           {"Edit/Delete BO", "Edit/Edit BO", "Edit/Load BO", "Edit/Save BO",
                            "Request/Send"}}),
         {"Request/History"},
         {ID_PROBELET_SEND, ID_PROBELET_EDIT_BO, ID_PROBELET_ACCEPT_REQUEST}, false},
        {"disconnected, the tree clicked",
         [this] {
             Choose("File/Disconnect Agent");
             Click(*Tree().GetTree(), TreePaneSpot());
         },
         Concat<std::string>({always, {"File/Connect Agent"}}), {"Request/History"},
         {ID_PROBELET_CONNECT_AGENT}, false},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        state.reach();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Shown().empty()) << Shown()[0];

        const auto menus = ReadMenuBar(Frame());
        ASSERT_EQ(menus.size(), std::size(kLayout));
        Paths enabled, checked;
        wxString shown;
        for (const auto& [title, menu] : menus) {
            Collect(menu, title, false, enabled);
            Collect(menu, title, true, checked);
            shown += title + ":\n" + Describe(menu);
        }
        EXPECT_EQ(Sorted(enabled), Sorted(state.enabled)) << shown;
        EXPECT_EQ(Sorted(checked), Sorted(state.checked)) << shown;
        // With Reply and Mode open, every label and key is there as the table gives it.
        if (FindShown(menus[2].second, "Reply/Success")) {
            for (size_t i = 0; i < menus.size(); ++i) {
                EXPECT_EQ(menus[i].first, kLayout[i][0]);
                EXPECT_EQ(Layout(menus[i].second).utf8_string(), kLayout[i][1]);
            }
        }

        std::vector<int> tools;
        for (const STool& tool : kTools)
            if (IsToolShownEnabled(Tools(), CMainFrame::MenuIdOf(tool.command)))
                tools.push_back(tool.command);
        std::vector<int> expectedTools;
        for (const STool& tool : kTools)
            if (std::count(state.tools.begin(), state.tools.end(), tool.command))
                expectedTools.push_back(tool.command);
        EXPECT_EQ(tools, expectedTools);

        // The tree has no menu of its own; the response list's holds Clear.
        const ShownMenu tree = ReadContextMenu(*Tree().GetTree(), TreePaneSpot());
        EXPECT_TRUE(tree.empty()) << Describe(tree);
        const ShownMenu response = ReadContextMenu(*Response().GetList(), ResponsePaneSpot());
        ASSERT_EQ(response.size(), 1u) << Describe(response);
        EXPECT_EQ(response[0].label, "Clear");
        EXPECT_EQ(response[0].enabled, state.clear);
    }
}

}  // namespace
