/*
 * Lets the user choose which toolbars are shown and edit the buttons of each, all in
 * m_arrangement. Ticks on the first page are written there directly. On the second page OnAction
 * changes the selected toolbar's list, then FillButtons rebuilds the rows and UpdateActions
 * enables the buttons that make sense. List rows and vector entries keep the same order, so a row
 * number serves as an index throughout. The frame is asked only for menu commands and labels; the
 * edits are not passed to it here.
 */
#include "toolbarsheet.h"

#include <algorithm>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "shellstrings.h"
#include "toolpictures.h"

namespace {

// The order matters: a row's number is compared with GROUP_MENU in FillCommands.
const char* const kGroupNames[] = {"Standard", "Menu"};
const char* const kSeparatorText = "Separator";

// A one-column list without header that shows one row selected at a time.
wxListView* MakeList(wxWindow* parent, wxImageList* pictures, const wxSize& size) {
    auto* list = new wxListView(parent, wxID_ANY, wxDefaultPosition, size,
                                wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    list->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, size.x - 24);
    if (pictures)
        list->SetImageList(pictures, wxIMAGE_LIST_SMALL);
    // The one column fills the list, so that a selected row shows across it.
    list->Bind(wxEVT_SIZE, [list](wxSizeEvent& e) {
        // Skip lets the list handle the size event itself as well.
        e.Skip();
        // The minimum keeps the width positive in a tiny list: a client width of 230 gives 226,
        // one of 10 gives 20.
        list->SetColumnWidth(0, std::max(20, list->GetClientSize().x - 4));
    });
    return list;
}

wxBoxSizer* Labelled(wxWindow* parent, const wxString& label, wxWindow* control) {
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxBOTTOM, 3);
    column->Add(control, 1, wxEXPAND);
    return column;
}

}  // namespace

CToolBarSheet::CToolBarSheet(CMainFrame* frame,
                             const CMainFrame::SToolBarArrangement& arrangement)
    : m_frame(frame), m_arrangement(arrangement) {
    SetName("CToolBarSheet");
    Create(frame, wxID_ANY, "Customize");
    // Must exist before MakeCommandsPage, which hands it to two lists.
    m_pictures = new wxImageList(16, 16, true);
    wxBookCtrlBase* book = GetBookCtrl();
    book->AddPage(MakeToolBarsPage(book), "Toolbars", true);
    book->AddPage(MakeCommandsPage(book), ShellString(IDS_COMMAND));
    CreateButtons(wxOK | wxCANCEL);
    LayoutDialog();
    // The rows selected while the page was built triggered no handler, so both lists are filled
    // here, once all controls exist.
    FillCommands();
    FillButtons(-1);
}

// SetImageList leaves ownership with the caller, so the sheet deletes the pictures. The lists are
// child windows that outlive this destructor's body, so they must let go of the pictures first.
CToolBarSheet::~CToolBarSheet() {
    m_commands->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    m_buttons->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    delete m_pictures;
}

wxWindow* CToolBarSheet::MakeToolBarsPage(wxWindow* book) {
    auto* page = new wxPanel(book, wxID_ANY);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(page, wxID_ANY, "Toolbars:"), 0, wxALL, 8);
    for (int i = 0; i < CMainFrame::TOOLBAR_COUNT; ++i) {
        m_shown[i] = new wxCheckBox(page, wxID_ANY, CMainFrame::ToolBarName(i));
        m_shown[i]->SetValue(m_arrangement.shown[i]);
        // `i` is captured by value, since the loop variable is gone by the time a box is clicked.
        m_shown[i]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent& e) {
            m_arrangement.shown[i] = e.IsChecked();
        });
        column->Add(m_shown[i], 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    }
    page->SetSizer(column);
    return page;
}

wxWindow* CToolBarSheet::MakeCommandsPage(wxWindow* book) {
    auto* page = new wxPanel(book, wxID_ANY);
    m_groups = MakeList(page, nullptr, wxSize(120, 60));
    for (const char* name : kGroupNames)
        m_groups->InsertItem(m_groups->GetItemCount(), name);
    m_groups->Select(GROUP_STANDARD);
    m_commands = MakeList(page, m_pictures, wxSize(230, 300));
    m_toolbarList = MakeList(page, nullptr, wxSize(120, 70));
    for (int i = 0; i < CMainFrame::TOOLBAR_COUNT; ++i)
        m_toolbarList->InsertItem(i, CMainFrame::ToolBarName(i));
    m_toolbarList->Select(0);
    // Shares its pictures with m_commands, so an index from PictureOf is valid in both lists.
    m_buttons = MakeList(page, m_pictures, wxSize(230, 300));

    auto* actions = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, const char*> kActions[] = {
        {ID_ADD, "&Add >"},         {ID_REMOVE, "< &Remove"}, {ID_SEPARATOR, "&Separator"},
        {ID_MOVE_UP, "Move &Up"},   {ID_MOVE_DOWN, "Move &Down"}, {ID_RESET, "R&eset"}};
    for (const auto& [id, label] : kActions) {
        auto* button = new wxButton(page, id, label);
        button->Bind(wxEVT_BUTTON, &CToolBarSheet::OnAction, this);
        actions->Add(button, 0, wxEXPAND | wxBOTTOM, 4);
    }

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(Labelled(page, "Categories:", m_groups), 0, wxEXPAND | wxBOTTOM, 6);
    left->Add(Labelled(page, "Buttons:", m_commands), 1, wxEXPAND);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(Labelled(page, "Toolbar:", m_toolbarList), 0, wxEXPAND | wxBOTTOM, 6);
    right->Add(Labelled(page, "Buttons on the toolbar:", m_buttons), 1, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(left, 1, wxEXPAND | wxALL, 8);
    row->Add(actions, 0, wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 8);
    row->Add(right, 1, wxEXPAND | wxALL, 8);
    page->SetSizer(row);

    // Bound last, because a selection made earlier would call the fill methods before the lists
    // they fill exist.
    m_groups->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { FillCommands(); });
    m_toolbarList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { FillButtons(-1); });
    for (wxListView* list : {m_commands, m_buttons}) {
        list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateActions(); });
        // Clicking empty space can clear a selection, and buttons such as Remove must then be
        // disabled.
        list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateActions(); });
    }
    return page;
}

// Null when no such window exists or it is not a button.
wxButton* CToolBarSheet::ActionButton(int id) const {
    return dynamic_cast<wxButton*>(FindWindow(id));
}

// -1 when no row is selected, which callers test for before using it as an index.
int CToolBarSheet::Selected(const wxListView* list) {
    return static_cast<int>(list->GetFirstSelected());
}

// A command's position in m_pictureCommands is its index in m_pictures: the third new command gets
// 2, and later calls find 2 again. Both must grow together, so a picture added to m_pictures
// elsewhere would shift the indexes.
int CToolBarSheet::PictureOf(int command) {
    auto at = std::find(m_pictureCommands.begin(), m_pictureCommands.end(), command);
    if (at != m_pictureCommands.end())
        return static_cast<int>(at - m_pictureCommands.begin());
    m_pictureCommands.push_back(command);
    return m_pictures->Add(CommandPicture(command));
}

// Row n of the command list stands for m_listed[n], which OnAction relies on. The Standard group
// joins the default buttons of the toolbars without separators or repeats: {5, 0, 7} and {7, 9}
// give 5, 7, 9.
void CToolBarSheet::FillCommands() {
    m_listed.clear();
    if (Selected(m_groups) == GROUP_MENU) {
        m_listed = m_frame->MenuCommands();
    } else {
        for (int i = 0; i < CMainFrame::TOOLBAR_COUNT; ++i)
            for (int id : CMainFrame::DefaultToolBarButtons(i))
                if (id != 0 && std::find(m_listed.begin(), m_listed.end(), id) == m_listed.end())
                    m_listed.push_back(id);
    }
    m_commands->DeleteAllItems();
    for (int id : m_listed)
        m_commands->InsertItem(m_commands->GetItemCount(), m_frame->CommandLabel(id),
                               PictureOf(id));
    // The refilled list has no selected row, so Add stays disabled until one is picked.
    UpdateActions();
}

// `select` is the row to select afterwards; -1 or a row past the end selects none.
void CToolBarSheet::FillButtons(int select) {
    // With no toolbar selected the first one's buttons are shown, though UpdateActions and
    // OnAction still treat that as no toolbar and allow no edits.
    const int bar = std::max(0, Selected(m_toolbarList));
    m_buttons->DeleteAllItems();
    for (int id : m_arrangement.buttons[bar]) {
        const long row = m_buttons->GetItemCount();
        if (id == 0)
            m_buttons->InsertItem(row, kSeparatorText);
        else
            m_buttons->InsertItem(row, m_frame->CommandLabel(id), PictureOf(id));
    }
    if (select >= 0 && select < m_buttons->GetItemCount()) {
        m_buttons->Select(select);
        m_buttons->EnsureVisible(select);
    }
    UpdateActions();
}

void CToolBarSheet::UpdateActions() {
    const int bar = Selected(m_toolbarList);
    const int button = Selected(m_buttons);
    // The test on `bar` keeps -1 from being used as an index.
    const int count = bar < 0 ? 0 : static_cast<int>(m_arrangement.buttons[bar].size());
    const auto enable = [this](int id, bool on) {
        if (wxButton* b = ActionButton(id))
            b->Enable(on);
    };
    // Needs no selected button, as Add then inserts at the end.
    enable(ID_ADD, bar >= 0 && Selected(m_commands) >= 0);
    enable(ID_REMOVE, button >= 0);
    enable(ID_SEPARATOR, bar >= 0);
    enable(ID_MOVE_UP, button > 0);
    // With 5 buttons, rows 0 to 3 can move down and row 4 cannot.
    enable(ID_MOVE_DOWN, button >= 0 && button + 1 < count);
    enable(ID_RESET, bar >= 0);
}

void CToolBarSheet::OnAction(wxCommandEvent& event) {
    const int bar = Selected(m_toolbarList);
    if (bar < 0)
        return;
    // A reference, so the changes below go straight into the arrangement.
    std::vector<int>& buttons = m_arrangement.buttons[bar];
    // Separators have rows too, so the row is the index of the entry. With row 2 selected a new
    // button goes in at 3; with none selected in a list of 5, at 5.
    const int at = Selected(m_buttons);
    // A new button goes after the selected one, or at the end.
    const int insertAt = at >= 0 ? at + 1 : static_cast<int>(buttons.size());
    int select = at;
    switch (event.GetId()) {
    case ID_ADD: {
        const int command = Selected(m_commands);
        if (command < 0)
            return;
        buttons.insert(buttons.begin() + insertAt, m_listed[command]);
        select = insertAt;
        break;
    }
    case ID_SEPARATOR:
        buttons.insert(buttons.begin() + insertAt, 0);
        select = insertAt;
        break;
    case ID_REMOVE:
        if (at < 0)
            return;
        buttons.erase(buttons.begin() + at);
        // The next button moves up into the freed row and is selected. Removing row 4 of 5 selects
        // row 3, and removing the only button gives -1, no selection.
        select = std::min(at, static_cast<int>(buttons.size()) - 1);
        break;
    case ID_MOVE_UP:
        if (at <= 0)
            return;
        std::swap(buttons[at], buttons[at - 1]);
        // The selection follows the moved button, so pressing again moves the same one further.
        select = at - 1;
        break;
    case ID_MOVE_DOWN:
        if (at < 0 || at + 1 >= static_cast<int>(buttons.size()))
            return;
        std::swap(buttons[at], buttons[at + 1]);
        select = at + 1;
        break;
    case ID_RESET:
        buttons = CMainFrame::DefaultToolBarButtons(bar);
        // The old row may hold a different button after the reset, so none is selected.
        select = -1;
        break;
    default: return;
    }
    // Reached only after a change; the early returns leave list and selection alone.
    FillButtons(select);
}
