// The window tests' own support: input through the display reaches a real frame as a user's
// does, menus are read as shown, and what the frame shows for a command is what a user sees.
#include <wx/artprov.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "guitestsupport.h"

using namespace vostrel::test;

namespace {
enum {
    ID_OPEN = wxID_HIGHEST + 1,
    ID_LOCKED,    // disabled by the frame at start; no handler enables it
    ID_GRID,      // a check item its handler checks
    ID_SUB_ONE,
    ID_SUB_TWO,
    ID_POPUP_A,
    ID_POPUP_B,
    ID_TOOL,
    ID_PIN,       // a check tool
    ID_HEADER,    // an item whose label holds a '/'
    ID_FAR = 0x8005,  // a command too large for a menu id: its tool carries it folded
};

// A frame with a menu bar, a tool bar, a notebook of two pages and a pane with a context menu.
class CTestFrame : public wxFrame {
public:
    CTestFrame() : wxFrame(nullptr, wxID_ANY, "input", wxPoint(50, 50), wxSize(640, 480)) {
        auto* file = new wxMenu;
        file->Append(ID_OPEN, "&Open...\tCtrl+O");
        file->Append(ID_LOCKED, "&Locked");
        file->Append(ID_HEADER, "Header/Footer...");
        auto* sub = new wxMenu;
        sub->Append(ID_SUB_ONE, "One");
        sub->Append(ID_SUB_TWO, "Two");
        file->AppendSubMenu(sub, "&More");
        file->AppendSeparator();
        file->Append(wxID_EXIT, "E&xit\tAlt+F4");
        auto* view = new wxMenu;
        view->AppendCheckItem(ID_GRID, "&Grid");
        auto* bar = new wxMenuBar;
        bar->Append(file, "&File");
        bar->Append(view, "&View");
        SetMenuBar(bar);
        bar->Enable(ID_LOCKED, false);
        wxToolBar* tools = CreateToolBar();
        tools->AddTool(ID_TOOL, "Tool", wxArtProvider::GetBitmap(wxART_NEW, wxART_TOOLBAR));
        tools->AddCheckTool(ID_PIN, "Pin",
                            wxArtProvider::GetBitmap(wxART_TICK_MARK, wxART_TOOLBAR));
        tools->AddTool(ID_FAR & 0x7fff, "Far", wxArtProvider::GetBitmap(wxART_QUIT, wxART_TOOLBAR));
        tools->Realize();

        auto* sizer = new wxBoxSizer(wxVERTICAL);
        book = new wxNotebook(this, wxID_ANY);
        book->AddPage(new wxPanel(book), "First");
        book->AddPage(new wxPanel(book), "Second");
        sizer->Add(book, 1, wxEXPAND);
        pane = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(200, 150));
        sizer->Add(pane, 1, wxEXPAND);
        text = new wxTextCtrl(this, wxID_ANY);
        sizer->Add(text, 0, wxEXPAND);
        const wxString entries[] = {"One", "Two", "Three"};
        combo = new wxComboBox(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 3,
                               entries, wxCB_READONLY);
        combo->SetSelection(1);
        sizer->Add(combo, 0, wxEXPAND);
        SetSizer(sizer);

        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { chosen.push_back(e.GetId()); });
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Check(grid); }, ID_GRID);
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(toolOn); }, ID_TOOL);
        pane->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
            wxMenu menu;
            menu.Append(ID_POPUP_A, "Alpha");
            menu.Append(ID_POPUP_B, "Beta");
            menu.Enable(ID_POPUP_B, false);
            auto* sub = new wxMenu;
            sub->AppendCheckItem(ID_SUB_ONE, "Inner");
            sub->Check(ID_SUB_ONE, true);
            menu.AppendSubMenu(sub, "Nested");
            const int id = pane->GetPopupMenuSelectionFromUser(menu);
            if (id != wxID_NONE)
                chosen.push_back(id);
        });
        pane->Bind(wxEVT_LEFT_DOWN,
                   [this](wxMouseEvent& e) { strokes.push_back(e.GetPosition()); });
        pane->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            if (e.LeftIsDown())
                strokes.push_back(e.GetPosition());
        });
        pane->Bind(wxEVT_LEFT_UP,
                   [this](wxMouseEvent& e) { strokes.push_back(e.GetPosition()); });
        pane->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
            if (e.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL)
                wheel.push_back(e.GetWheelRotation() > 0 ? 1 : -1);
        });
        Show();
        WaitUntil([this] { return IsShownOnScreen() && pane->GetSize().y > 0; });
    }

    wxNotebook* book;
    wxPanel* pane;
    wxTextCtrl* text;
    wxComboBox* combo;
    std::vector<int> chosen;
    std::vector<wxPoint> strokes;  // where the pane saw the button go down, move and go up
    std::vector<int> wheel;  // the sign of each wheel notch the pane saw, 1 away from the user
    bool grid = true;
    bool toolOn = false;
};

struct CFrameTest : testing::Test {
    CTestFrame* frame = new CTestFrame;
    ~CFrameTest() override { frame->Destroy(); PumpEvents(); }
};
}  // namespace

TEST_F(CFrameTest, MenuBarIsReadAsShownAndItsItemsChosenByClicks) {
    const ShownMenu file = ReadMenuBarMenu(*frame, "File");
    EXPECT_EQ(Describe(file).ToStdString(),
              "Open...\tCtrl+O\nLocked [disabled]\nHeader/Footer...\nMore\n  One\n  Two\n----\n"
              "Exit\tAlt+F4\n");
    EXPECT_FALSE(IsMenuOpen());
    const ShownMenu view = ReadMenuBarMenu(*frame, "View");
    ASSERT_NE(FindShown(view, "Grid"), nullptr);
    EXPECT_TRUE(FindShown(view, "Grid")->checked);

    ChooseMenuItem(*frame, "File/More/Two");
    ChooseMenuItem(*frame, "File/Open...");
    ChooseMenuItem(*frame, "File/Header\\/Footer...");
    EXPECT_EQ(frame->chosen, (std::vector<int>{ID_SUB_TWO, ID_OPEN, ID_HEADER}));
    EXPECT_FALSE(IsMenuOpen());

    // A user cannot choose a disabled item: the menu closes and the test is told.
    EXPECT_NONFATAL_FAILURE(ChooseMenuItem(*frame, "File/Locked"), "is disabled");
    EXPECT_NONFATAL_FAILURE(ChooseMenuItem(*frame, "File/Missing"), "no item \"Missing\"");
    EXPECT_FALSE(IsMenuOpen());
    EXPECT_EQ(frame->chosen.size(), 3u);
}

TEST_F(CFrameTest, ContextMenuIsReadAndChosenInItsOwnLoop) {
    const ShownMenu shown = ReadContextMenu(*frame->pane, Middle(*frame->pane));
    EXPECT_EQ(Describe(shown).ToStdString(), "Alpha\nBeta [disabled]\nNested\n  Inner [checked]\n");
    EXPECT_FALSE(IsMenuOpen());
    EXPECT_TRUE(frame->chosen.empty());

    ChooseContextMenuItem(*frame->pane, Middle(*frame->pane), "Alpha");
    ChooseContextMenuItem(*frame->pane, Middle(*frame->pane), "Nested/Inner");
    EXPECT_EQ(frame->chosen, (std::vector<int>{ID_POPUP_A, ID_SUB_ONE}));
    EXPECT_NONFATAL_FAILURE(
        ChooseContextMenuItem(*frame->pane, Middle(*frame->pane), "Beta"), "is disabled");
}

TEST_F(CFrameTest, AComboListIsReadAsItShowsAndClosedAgain) {
    EXPECT_EQ(ReadComboList(*frame->combo), (std::vector<wxString>{"One", "Two", "Three"}));
    EXPECT_EQ(frame->combo->GetStringSelection(), "Two");
    EXPECT_EQ(ReadComboList(*frame->combo), (std::vector<wxString>{"One", "Two", "Three"}));
}

TEST_F(CFrameTest, KeysTabsAndToolsGoThroughTheDisplay) {
    FocusForTyping(*frame->text);
    TypeText("Hello, World 42!");
    EXPECT_EQ(frame->text->GetValue(), "Hello, World 42!");
    PressKey(WXK_BACK);
    EXPECT_EQ(frame->text->GetValue(), "Hello, World 42");
    PressKey('O', wxMOD_CONTROL);
    EXPECT_EQ(frame->chosen, std::vector<int>{ID_OPEN}) << "the accelerator chooses Open";

    ClickTab(*frame->book, 1);
    EXPECT_EQ(frame->book->GetSelection(), 1);
    ClickTab(*frame->book, 0);
    EXPECT_EQ(frame->book->GetSelection(), 0);

    frame->toolOn = true;
    EXPECT_TRUE(IsCommandEnabled(*frame, ID_TOOL));
    ClickTool(*frame->GetToolBar(), ID_TOOL);
    EXPECT_EQ(frame->chosen.back(), ID_TOOL);
    frame->toolOn = false;
    EXPECT_FALSE(IsCommandEnabled(*frame, ID_TOOL));

    wxToolBar& bar = *frame->GetToolBar();
    EXPECT_FALSE(IsToolShownPressed(bar, ID_PIN));
    ClickTool(bar, ID_PIN);
    EXPECT_TRUE(IsToolShownPressed(bar, ID_PIN));
    EXPECT_TRUE(IsCommandEnabled(*frame, ID_FAR)) << "a tool found under its folded id";

    Drag(*frame->pane, wxPoint(10, 10), wxPoint(60, 40));
    ASSERT_GE(frame->strokes.size(), 3u);
    EXPECT_EQ(frame->strokes.front(), wxPoint(10, 10));
    EXPECT_EQ(frame->strokes.back(), wxPoint(60, 40));

    // Notches of the wheel, away from the user and towards them.
    Wheel(*frame->pane, Middle(*frame->pane), 1);
    Wheel(*frame->pane, Middle(*frame->pane), -2);
    EXPECT_EQ(frame->wheel, (std::vector<int>{1, -1, -1}));
}

TEST_F(CFrameTest, CommandStateIsWhatTheFrameShows) {
    EXPECT_TRUE(IsCommandEnabled(*frame->pane, ID_OPEN));
    EXPECT_FALSE(IsCommandEnabled(*frame->pane, ID_LOCKED)) << "no handler enables it again";
    EXPECT_TRUE(IsCommandChecked(*frame, ID_GRID));
    frame->grid = false;
    EXPECT_FALSE(IsCommandChecked(*frame, ID_GRID));
    frame->GetMenuBar()->EnableTop(0, false);
    EXPECT_FALSE(IsCommandEnabled(*frame, ID_OPEN)) << "its menu is disabled";
    EXPECT_NONFATAL_FAILURE(IsCommandEnabled(*frame, ID_POPUP_A), "no menu item or tool");
}

// A dialog ends when a click inside an action on it presses its closing button; what the action
// typed before reached it.
TEST_F(CFrameTest, AClickInsideADialogsActionEndsTheDialog) {
    wxString typed;
    OnNextModal([&](wxDialog& dialog) {
        auto* edit = static_cast<wxTextCtrl*>(dialog.FindWindow(wxID_EDIT));
        FocusForTyping(*edit);
        TypeText("abc");
        typed = edit->GetValue();
        wxWindow* ok = dialog.FindWindow(wxID_OK);
        Click(*ok, Middle(*ok));
    });
    wxDialog dialog(frame, wxID_ANY, "Ask");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxTextCtrl(&dialog, wxID_EDIT), 0, wxEXPAND);
    sizer->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL));
    dialog.SetSizerAndFit(sizer);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(typed, "abc");
}

TEST(MenuReading, ASubmenuWithOnlyDisabledItemsIsReadToo) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "submenus", wxPoint(50, 50), wxSize(400, 300));
    auto* file = new wxMenu;
    auto* save = new wxMenu;
    save->Append(ID_SUB_ONE, "To Server");
    file->AppendSubMenu(save, "&Save");
    auto* more = new wxMenu;
    more->Append(ID_SUB_TWO, "Two");
    file->AppendSubMenu(more, "&More");
    auto* bar = new wxMenuBar;
    bar->Append(file, "&File");
    bar->Append(new wxMenu, "&Edit");
    frame->SetMenuBar(bar);
    bar->Enable(ID_SUB_ONE, false);
    frame->Show();
    WaitUntil([&] { return frame->IsShownOnScreen(); });
    EXPECT_EQ(Describe(ReadMenuBarMenu(*frame, "File")).ToStdString(),
              "Save\n  To Server [disabled]\nMore\n  Two\n");
    EXPECT_FALSE(IsMenuOpen());
    frame->Destroy();
    PumpEvents();
}

TEST(ToolkitAssertion, FailsTheRunningTestWithItsText) {
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("the toolkit refuses this"), "the toolkit refuses this");
}

// Clicks that follow each other at one point are single clicks, as a user's are when he pauses
// between them; a double click is one whatever the machine's load.
TEST_F(CFrameTest, ClicksAtOnePointStaySingleAndADoubleClickIsOne) {
    int downs = 0, doubles = 0, rightDowns = 0, rightDoubles = 0;
    frame->pane->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) { ++downs; e.Skip(); });
    frame->pane->Bind(wxEVT_LEFT_DCLICK, [&](wxMouseEvent&) { ++doubles; });
    frame->pane->Bind(wxEVT_RIGHT_DOWN, [&](wxMouseEvent&) { ++rightDowns; });
    frame->pane->Bind(wxEVT_RIGHT_DCLICK, [&](wxMouseEvent&) { ++rightDoubles; });
    const wxPoint at = Middle(*frame->pane);
    Click(*frame->pane, at);
    Click(*frame->pane, at);
    Click(*frame->pane, at, wxMOUSE_BTN_RIGHT);
    Click(*frame->pane, at, wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(doubles, 0);
    EXPECT_EQ(rightDowns, 2);
    EXPECT_EQ(rightDoubles, 0);
    DoubleClick(*frame->pane, at);
    EXPECT_EQ(doubles, 1) << "a double click right after single clicks at the same point";
}

namespace {
// Two windows: a source that begins a drag of a text once the pointer moves with the button down,
// as a list or tree does, and a target that takes the text in its left half and refuses it in
// its right half.
class CDragFrames {
public:
    CDragFrames() {
        source = new wxFrame(nullptr, wxID_ANY, "source", wxPoint(0, 0), wxSize(200, 150));
        target = new wxFrame(nullptr, wxID_ANY, "target", wxPoint(260, 0), wxSize(300, 150));
        sourcePane = new wxPanel(source);
        targetPane = new wxPanel(target);
        sourcePane->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            if (!e.Dragging() || !dragging)
                return;
            wxTextDataObject data("dragged text");
            wxDropSource drag(data, sourcePane);
            results.push_back(drag.DoDragDrop(wxDrag_CopyOnly));
        });
        targetPane->SetDropTarget(new CTarget(*this));
        source->Show();
        target->Show();
        WaitUntilOnDisplay(*source);
        WaitUntilOnDisplay(*target);
    }
    ~CDragFrames() {
        source->Destroy();
        target->Destroy();
        PumpEvents();
    }

    struct CTarget : wxTextDropTarget {
        explicit CTarget(CDragFrames& frames) : m_frames(frames) {}
        wxDragResult OnDragOver(wxCoord x, wxCoord, wxDragResult def) override {
            return x < m_frames.targetPane->GetClientSize().x / 2 ? def : wxDragNone;
        }
        bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override {
            m_frames.dropped.push_back(text + wxString::Format(" at %d,%d", x, y));
            return true;
        }
        CDragFrames& m_frames;
    };

    wxFrame* source;
    wxFrame* target;
    wxPanel* sourcePane;
    wxPanel* targetPane;
    bool dragging = true;                // whether the source begins drags
    std::vector<wxDragResult> results;   // what each drag ended with
    std::vector<wxString> dropped;       // what the target took, and where
};

// A text drop target that keeps what it was given and where, and whether Ctrl was held while the
// pointer last moved over it.
class CKeptDrop : public wxTextDropTarget {
public:
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult def) override {
        ctrl = wxGetMouseState().ControlDown();
        return wxTextDropTarget::OnDragOver(x, y, def);
    }
    bool OnDropText(wxCoord x, wxCoord y, const wxString& text) override {
        at = wxPoint(x, y);
        dropped = text;
        return true;
    }
    wxPoint at;
    wxString dropped;
    bool ctrl = false;
};

}  // namespace

// A drag is dropped where the target takes it and ends where it refuses it; what the test does
// while the pointer rests on the target runs once, with the drag still held, and Escape pressed
// then gives the drag up: nothing is dropped where the release comes.
TEST(DragAndDrop, ADragFromOneWindowIsDroppedOnAnotherOrEndsWhereNothingTakesIt) {
    CDragFrames frames;
    struct Case { wxPoint to; bool escape; wxDragResult result; const char* dropped; };
    for (const Case& c : {Case{{40, 50}, false, wxDragCopy, "dragged text at 40,50"},
                          Case{{250, 50}, false, wxDragCancel, nullptr},
                          Case{{20, 100}, false, wxDragCopy, "dragged text at 20,100"},
                          Case{{30, 60}, true, wxDragCancel, nullptr}}) {
        frames.results.clear();
        frames.dropped.clear();
        int resting = 0;
        EXPECT_TRUE(DragAndDrop(*frames.sourcePane, wxPoint(30, 30), *frames.targetPane, c.to,
                                wxMOD_NONE, [&] {
            ++resting;
            EXPECT_TRUE(frames.results.empty()) << "the drag ended before the pointer rested";
            if (c.escape)
                PressEscapeInDrag();
        }));
        EXPECT_EQ(resting, 1) << c.to.x;
        EXPECT_EQ(frames.results, std::vector<wxDragResult>{c.result}) << c.to.x;
        EXPECT_EQ(frames.dropped, c.dropped ? std::vector<wxString>{c.dropped}
                                            : std::vector<wxString>{}) << c.to.x;
    }
    // A press that begins no drag: the button comes up again and the test is told.
    frames.dragging = false;
    frames.results.clear();
    frames.dropped.clear();
    EXPECT_FALSE(DragAndDrop(*frames.sourcePane, wxPoint(30, 30), *frames.targetPane, {40, 50}));
    EXPECT_TRUE(frames.results.empty());
    EXPECT_TRUE(frames.dropped.empty());
}

// A drag and drop that a press and move on the pane start reaches the text's drop target at the
// point the pointer came to, with the keys held; the drag's own loop is given the moves and the
// release. Where no drag and drop starts, the same steps make a plain drag.
TEST_F(CFrameTest, DragAndDropReachesTheDropTargetWithTheKeysHeld) {
    auto* target = new CKeptDrop;
    frame->text->SetDropTarget(target);
    bool startsDrags = true;
    frame->pane->Bind(wxEVT_MOTION, [&](wxMouseEvent& e) {
        e.Skip();
        if (!startsDrags || !e.LeftIsDown())
            return;
        wxTextDataObject data("carried");
        wxDropSource source(data, frame->pane);
        source.DoDragDrop(wxDrag_CopyOnly);
    });
    struct Case { int modifiers; wxPoint to; };
    for (const Case& c : {Case{wxMOD_NONE, wxPoint(20, 5)}, Case{wxMOD_CONTROL, wxPoint(60, 8)}}) {
        target->dropped.clear();
        EXPECT_TRUE(DragAndDrop(*frame->pane, wxPoint(30, 30), *frame->text, c.to, c.modifiers));
        EXPECT_EQ(target->dropped, "carried") << c.modifiers;
        EXPECT_EQ(target->at, c.to) << c.modifiers;
        EXPECT_EQ(target->ctrl, c.modifiers == wxMOD_CONTROL);
    }
    startsDrags = false;
    frame->strokes.clear();
    EXPECT_FALSE(DragAndDrop(*frame->pane, wxPoint(10, 10), *frame->pane, wxPoint(60, 40)));
    ASSERT_GE(frame->strokes.size(), 3u);
    EXPECT_EQ(frame->strokes.front(), wxPoint(10, 10));
    EXPECT_EQ(frame->strokes.back(), wxPoint(60, 40));
}
