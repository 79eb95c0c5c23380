#include "menutable.h"

#include <utility>

#include <wx/artprov.h>

int CMenuTable::MenuIdOf(int command) {
    return command >= 0x7fff ? (command & 0x7fff) : command;
}

std::vector<std::pair<wxMenu*, wxString>> CMenuTable::Build(const SMenuLine* lines,
                                                            size_t count) {
    std::vector<std::pair<wxMenu*, wxString>> menus;
    // The menus being filled, innermost last, each with the label it is appended under.
    std::vector<std::pair<wxMenu*, const char*>> open;
    for (size_t i = 0; i < count; ++i) {
        const SMenuLine& line = lines[i];
        switch (line.kind) {
        case MENU_POPUP:
            open.emplace_back(new wxMenu, line.label);
            break;
        case MENU_END: {
            wxASSERT(!open.empty());
            auto [menu, label] = open.back();
            open.pop_back();
            if (open.empty())
                menus.emplace_back(menu, label);
            else
                open.back().first->AppendSubMenu(menu, label);
            break;
        }
        case MENU_SEPARATOR:
            open.back().first->AppendSeparator();
            break;
        case MENU_ITEM:
            open.back().first->Append(MenuId(line.command), line.label);
            break;
        case MENU_CHECK:
            open.back().first->AppendCheckItem(MenuId(line.command), line.label);
            break;
        }
    }
    wxASSERT(open.empty());
    return menus;
}

int CMenuTable::MenuId(int command) {
    const int id = MenuIdOf(command);
    if (id != command)
        m_commands[id] = command;
    return id;
}

int CMenuTable::CommandOf(int menuId) const {
    auto it = m_commands.find(menuId);
    return it == m_commands.end() ? menuId : it->second;
}

void CMenuTable::RestoreCommand(wxEvent& event) const {
    if (event.GetEventType() == wxEVT_MENU || event.GetEventType() == wxEVT_UPDATE_UI)
        event.SetId(CommandOf(event.GetId()));
}

int CMenuTable::PopupCommand(wxWindow& window, const std::vector<SPopupItem>& items,
                             const wxPoint& at) {
    CMenuTable table;
    wxMenu menu;
    for (const SPopupItem& item : items) {
        if (item.command == 0) {
            menu.AppendSeparator();
            continue;
        }
        const int id = table.MenuId(item.command);
        menu.Append(id, wxString::FromUTF8(item.label));
        menu.Enable(id, item.enabled);
    }
    const int chosen = window.GetPopupMenuSelectionFromUser(menu, at);
    return chosen == wxID_NONE ? 0 : table.CommandOf(chosen);
}

void CMenuTable::FillToolBar(wxToolBar& toolBar, const std::vector<SToolButton>& buttons) {
    for (const SToolButton& b : buttons) {
        if (!b.command) {
            toolBar.AddSeparator();
            continue;
        }
        toolBar.AddTool(MenuId(b.command), b.tip,
                        wxArtProvider::GetBitmap(b.art, wxART_TOOLBAR, wxSize(16, 16)), b.tip);
    }
    toolBar.Realize();
}
