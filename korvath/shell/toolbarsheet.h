#pragma once
// CToolBarSheet: the toolbar customisation sheet of the main frame (command 200). Its
// "Toolbars" page shows and hides each toolbar; its "Command" page lists the buttons a toolbar may
// carry in two groups, "Standard" (the buttons of the default toolbars) and "Menu" (every menu
// command), and the chosen toolbar's buttons, which Add, Remove, Separator, Move Up, Move Down and
// Reset change. The sheet works on a copy of the frame's arrangement: the frame takes
// GetArrangement() after OK, nothing after Cancel. Lives on the caller's stack for one ShowModal;
// UI thread only.

#include <vector>

#include <wx/propdlg.h>

#include "mainframe.h"

class wxButton;
class wxCheckBox;
class wxImageList;
class wxListView;

class CToolBarSheet : public wxPropertySheetDialog {
public:
    enum { PAGE_TOOLBARS = 0, PAGE_COMMANDS = 1 };
    enum { GROUP_STANDARD = 0, GROUP_MENU = 1 };

    CToolBarSheet(CMainFrame* frame, const CMainFrame::SToolBarArrangement& arrangement);
    ~CToolBarSheet() override;

    CMainFrame::SToolBarArrangement GetArrangement() const { return m_arrangement; }

    // The controls, for the tests that click them.
    wxCheckBox* ShownBox(int toolbar) const { return m_shown[toolbar]; }
    wxListView* GroupList() const { return m_groups; }
    wxListView* CommandList() const { return m_commands; }
    wxListView* ToolBarList() const { return m_toolbarList; }
    wxListView* ButtonList() const { return m_buttons; }
    wxButton* ActionButton(int id) const;
    // The commands the command list shows now, in its order.
    const std::vector<int>& ListedCommands() const { return m_listed; }

    enum { ID_ADD = wxID_HIGHEST + 1, ID_REMOVE, ID_SEPARATOR, ID_MOVE_UP, ID_MOVE_DOWN, ID_RESET };

private:
    wxWindow* MakeToolBarsPage(wxWindow* book);
    wxWindow* MakeCommandsPage(wxWindow* book);
    // Fills the command list with the commands of the chosen group.
    void FillCommands();
    // Fills the button list with the chosen toolbar's buttons and selects `select` (-1: none).
    void FillButtons(int select);
    // The list's one selected row; -1 when none.
    static int Selected(const wxListView* list);
    // The picture index of `command` in the image list (added when new).
    int PictureOf(int command);
    void UpdateActions();
    void OnAction(wxCommandEvent& event);

    CMainFrame* m_frame;
    CMainFrame::SToolBarArrangement m_arrangement;
    wxCheckBox* m_shown[CMainFrame::TOOLBAR_COUNT] = {};
    wxListView* m_groups = nullptr;
    wxListView* m_commands = nullptr;
    wxListView* m_toolbarList = nullptr;
    wxListView* m_buttons = nullptr;
    wxImageList* m_pictures = nullptr;
    std::vector<int> m_pictureCommands;  // the command of each picture of m_pictures
    std::vector<int> m_listed;
};
