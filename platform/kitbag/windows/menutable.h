#pragma once
// CMenuTable: menus built from a table of lines, and the ids of their items. A command id from
// 0x7FFF up cannot be a menu item's id, so its item gets the id folded below 0x7FFF and the table
// gives the command back for it. One table per frame, kept as long as its menus; UI thread only.

#include <map>
#include <vector>

#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/window.h>

// One line of a menu table. MENU_POPUP opens a menu, a top-level one when no other is open, that
// takes the lines up to its MENU_END; MENU_ITEM and MENU_CHECK carry a command and its label, the
// accelerator after a tab.
enum EMenuLine { MENU_ITEM, MENU_CHECK, MENU_SEPARATOR, MENU_POPUP, MENU_END };
struct SMenuLine {
    EMenuLine kind;
    int command = 0;
    const char* label = nullptr;
};

class CMenuTable {
public:
    // The id of a command's menu item (the command itself below 0x7FFF).
    static int MenuIdOf(int command);

    // The top-level menus of the lines, in order, each with its label. The caller owns them.
    template <size_t N>
    std::vector<std::pair<wxMenu*, wxString>> Build(const SMenuLine (&lines)[N]) {
        return Build(lines, N);
    }
    std::vector<std::pair<wxMenu*, wxString>> Build(const SMenuLine* lines, size_t count);
    // A menu bar of the top-level menus of the lines.
    template <size_t N>
    wxMenuBar* BuildMenuBar(const SMenuLine (&lines)[N]) {
        auto* bar = new wxMenuBar;
        for (auto& [menu, label] : Build(lines, N))
            bar->Append(menu, label);
        return bar;
    }

    // The menu item id of `command`, remembered so that CommandOf gives the command back.
    int MenuId(int command);
    // The command of a menu item id of this table; any other id as it is.
    int CommandOf(int menuId) const;
    // Gives a menu or update event of one of the table's folded items its command id.
    void RestoreCommand(wxEvent& event) const;

    // One button of a tool bar: a command, its stock art id and tip; command 0 for a separator.
    struct SToolButton {
        int command;
        const char* art = nullptr;
        const char* tip = nullptr;
    };
    // Adds the buttons to `toolBar` under their commands' menu item ids (16x16 stock art) and
    // realizes it.
    void FillToolBar(wxToolBar& toolBar, const std::vector<SToolButton>& buttons);

    // One item of a pop-up menu: a command with its label, 0 for a separator.
    struct SPopupItem {
        int command;
        const char* label = nullptr;
        bool enabled = true;
    };
    // Shows a pop-up menu of the items over `window` at `at` (in the window's coordinates; the
    // mouse position by default) and answers the chosen command, 0 when none was chosen. The
    // caller acts on it: the menu sends no event.
    static int PopupCommand(wxWindow& window, const std::vector<SPopupItem>& items,
                            const wxPoint& at = wxDefaultPosition);

private:
    std::map<int, int> m_commands;  // folded menu item id -> command id
};
