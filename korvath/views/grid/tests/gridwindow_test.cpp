// The tree-in-rows grid and the tree combo on real windows: a sample grid over a small tree of
// attributes expands and collapses as a user clicks its boxes, and its tree-combo cells drop
// their tree under or above the cell and take the choice made in it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <guitestsupport.h>
#include <testsupport.h>

#include "checkboxcontrol.h"
#include "closebutton.h"
#include "headerbtncontrol.h"
#include "treecombo.h"
#include "treecomboctrl.h"
#include "treecombownd.h"
#include "zmgridwndplus.h"

using vostrel::test::WaitUntil;

namespace {

struct SChild {
    const char* name;
    bool multiple;
};

// Children of each attribute path of the sample business object "Inst".
const std::map<wxString, std::vector<SChild>> kTree{
    {"Inst", {{"Items", true}, {"Name", false}}},
    {"Inst.Items", {{"Price", false}, {"Qty", false}}},
};

// A grid as the business-object windows make them: column 1 the tree, column 2 a tree combo.
class CSampleGrid : public CZMGridWndPlus {
public:
    explicit CSampleGrid(wxWindow* parent) : CZMGridWndPlus(parent) {
        Initialize();
        RegisterControl(std::make_unique<CTreeCombo>(this, CTreeCombo::kIdNoBitmap));
        SetColCount(2);
        SetColSize(0, 200);
        SetColSize(1, 150);
        InsertNodeRows(1, 1);
        SetRowInfo(1, "Inst", "Order", 1, 0, false, 0);
        SetCellText(1, 1, "Inst");
        SetCellControl(1, 2, CTreeCombo::kIdNoBitmap);
        SetCloseControl(1);
        UpdateParentRows();
        Bind(WM_TREECOMBO_FILL, [this](CTreeComboEvent& e) {
            CTreeComboCtrl* tree = e.GetTree();
            tree->AddItem({}, "Assign", 1, false);
            tree->AddItem({}, "Copy", 2, true, true);
            tree->AddItem({}, "Move", 3);
            ++fills;
        });
        Bind(WM_TREECOMBO_FILLCHILDREN, [](CTreeComboEvent& e) {
            e.GetTree()->AddItem(e.GetItem(), "Move", 4);
        });
        Bind(WM_TREECOMBO_SELECTED, [this](CTreeComboEvent& e) {
            const wxTreeItemId item = e.GetTree()->GetSelection();
            if (item.IsOk() && e.GetTree()->IsSelectable(item))
                SetCellText(e.GetRow(), e.GetCol(), e.GetTree()->GetItemText(item));
            ++selected;
        });
        Bind(WM_TREECOMBO_CANCELLED, [this](CTreeComboEvent&) { ++cancelled; });
        Bind(WM_TREECOMBO_DROPPING, [this](CTreeComboEvent&) { ++dropping; });
    }

    // Expands a collapsed row with the children of its path, or collapses an expanded one.
    void OnButtonClicked(int row, int col) override {
        clicks.push_back({row, col});
        if (col != 1)
            return;
        if (IsExpanded(row)) {
            CollapseRow(row);
            return;
        }
        auto it = kTree.find(GetRowLabel(row));
        if (it == kTree.end()) {
            SetIndentControl(row);
            return;
        }
        const std::vector<SChild>& children = it->second;
        BeginBatch();
        InsertNodeRows(row + 1, static_cast<int>(children.size()));
        for (size_t i = 0; i < children.size(); ++i) {
            const int child = row + 1 + static_cast<int>(i);
            const wxString path = GetRowLabel(row) + (IsMultipleCard(row) ? "[0]." : ".") +
                                  children[i].name;
            SetRowInfo(child, path, "", row, GetRowLevel(row) + 1, children[i].multiple, 0);
            SetCellText(child, 1, children[i].name);
            SetCellControl(child, 2, CTreeCombo::kIdNoBitmap);
            if (kTree.count(path))
                SetCloseControl(child);
            else
                SetIndentControl(child);
        }
        SetOpenControl(row);
        UpdateParentRows();
        EndBatch();
    }

    CTreeCombo& Combo() {
        return *static_cast<CTreeCombo*>(GetRegisteredControl(CTreeCombo::kIdNoBitmap));
    }

    void OnCellModified(int row, int col) override { modified.push_back({row, col}); }
    // The attribute the grid draws a cell (0-based) with.
    wxGridCellAttrPtr DrawnAttr(int row, int col) const { return GetCellAttrPtr(row, col); }

    int fills = 0, selected = 0, cancelled = 0, dropping = 0;
    std::vector<std::pair<int, int>> clicks, modified;
};

class GridWindow : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "Grid", wxPoint(40, 40), wxSize(500, 300),
                            wxBORDER_NONE);
        grid = new CSampleGrid(frame);
        frame->Show();
        WaitUntil([this] { return grid->IsShownOnScreen(); });
    }
    void TearDown() override { frame->Destroy(); vostrel::test::PumpEvents(); }

    // A click of the left button at a point of the grid's cells, as the grid window gets it.
    void ClickAt(const wxPoint& point) {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(point);
        down.SetEventObject(grid->GetGridWindow());
        grid->GetGridWindow()->GetEventHandler()->ProcessEvent(down);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.SetPosition(point);
        up.SetEventObject(grid->GetGridWindow());
        grid->GetGridWindow()->GetEventHandler()->ProcessEvent(up);
    }
    wxPoint BoxOf(int row) {
        const SCellRect cell = CGridCellControl::FromWx(grid->GetCellRect(row, 1));
        const SCellRect box = CCellGeometry::BitmapButton(
            cell, grid->GetRowLevel(row) * CZMTreeGrid::kIndentStep);
        return wxPoint(box.x + box.w / 2, box.y + box.h / 2);
    }
    wxPoint DropButtonOf(int row) {
        const SCellRect b =
            CCellGeometry::ComboDropButton(CGridCellControl::FromWx(grid->GetCellRect(row, 2)));
        return wxPoint(b.x + b.w / 2, b.y + b.h / 2);
    }
    std::vector<wxString> Labels() {
        std::vector<wxString> labels;
        for (int r = 1; r <= grid->GetRowCount(); ++r)
            labels.push_back(grid->GetRowLabel(r));
        return labels;
    }
    std::vector<int> Parents() {
        std::vector<int> parents;
        for (int r = 1; r <= grid->GetRowCount(); ++r)
            parents.push_back(grid->GetParentRow(r));
        return parents;
    }
    // Opens the drop-down of cell (1, 2) and waits until its tree has been drawn on the screen.
    CTreeComboWnd* Open() {
        ClickAt(DropButtonOf(1));
        CTreeComboWnd* popup = grid->Combo().GetPopup();
        if (!popup)
            return nullptr;
        // The handler stays bound after this returns: it keeps its flag alive itself.
        auto painted = std::make_shared<bool>(false);
        popup->GetTree()->Bind(wxEVT_PAINT, [painted](wxPaintEvent& e) {
            *painted = true;
            e.Skip();
        });
        WaitUntil([&] { return *painted || !grid->Combo().GetPopup(); });
        return grid->Combo().GetPopup();
    }
    // A key typed into the open drop-down's tree: its key-down, then its character unless the
    // key-down was taken.
    void KeyInTree(CTreeComboWnd* popup, int code) {
        for (const auto& type : {wxEVT_KEY_DOWN, wxEVT_CHAR}) {
            wxKeyEvent key(type);
            key.m_keyCode = code;
            key.SetEventObject(popup->GetTree());
            if (popup->GetTree()->GetEventHandler()->ProcessEvent(key))
                break;
        }
    }
    wxTreeItemId TopItem(CTreeComboWnd* popup, const wxString& text) {
        CTreeComboCtrl* tree = popup->GetTree();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId i = tree->GetFirstChild(tree->GetTopParent(), cookie); i.IsOk();
             i = tree->GetNextChild(tree->GetTopParent(), cookie))
            if (tree->GetItemText(i) == text)
                return i;
        return {};
    }

    wxFrame* frame = nullptr;
    CSampleGrid* grid = nullptr;
};

}  // namespace

TEST_F(GridWindow, ExpandsAndCollapsesByClickOnTheBox) {
    // Each step clicks the box of a row.
    struct Step { const char* what; int row; std::vector<wxString> labels;
                  std::vector<int> parents; };
    const Step steps[] = {
        {"expand the object", 1,
         {"Inst", "Inst.Items", "Inst.Name"}, {1, 1, 1}},
        {"expand a multiple attribute", 2,
         {"Inst", "Inst.Items", "Inst.Items[0].Price", "Inst.Items[0].Qty", "Inst.Name"},
         {1, 1, 2, 2, 1}},
        {"a click on a leaf's indent does nothing", 3,
         {"Inst", "Inst.Items", "Inst.Items[0].Price", "Inst.Items[0].Qty", "Inst.Name"},
         {1, 1, 2, 2, 1}},
        {"collapse the attribute", 2,
         {"Inst", "Inst.Items", "Inst.Name"}, {1, 1, 1}},
        {"collapse the object", 1, {"Inst"}, {1}},
    };
    for (const Step& s : steps) {
        ClickAt(BoxOf(s.row));
        EXPECT_EQ(Labels(), s.labels) << s.what;
        EXPECT_EQ(Parents(), s.parents) << s.what;
    }
    // The text beside the box is no box.
    const wxRect cell = grid->GetCellRect(1, 1);
    ClickAt(wxPoint(cell.GetRight() - 5, cell.y + cell.height / 2));
    EXPECT_EQ(grid->GetRowCount(), 1);
    EXPECT_FALSE(grid->IsExpanded(1));
    ClickAt(BoxOf(1));
    EXPECT_TRUE(grid->IsExpanded(1));
    EXPECT_TRUE(grid->IsExpandable(2));
    EXPECT_FALSE(grid->IsExpanded(2));
    EXPECT_FALSE(grid->IsExpandable(3));
    EXPECT_TRUE(grid->IsMultipleCard(2));
    EXPECT_EQ(grid->GetRootRow(3), 1);
}

// A text is drawn where its cell's horizontal alignment says, whatever the vertical one holds:
// wxALIGN_CENTRE given as the vertical alignment (as the business-object windows give it) also
// has the horizontal centre bit.
TEST_F(GridWindow, TextsKeepTheirHorizontalAlignment) {
    const wxRect cell = grid->GetCellRect(1, 1);
    struct Case { int hAlign; bool inLeftHalf; };
    for (const Case& c : {Case{wxALIGN_LEFT, true}, Case{wxALIGN_RIGHT, false}}) {
        grid->SetDefaultCellAlignment(c.hAlign, wxALIGN_CENTRE);
        wxBitmap bitmap(cell.width, cell.height);
        wxMemoryDC dc(bitmap);
        const wxRect rect(wxPoint(0, 0), cell.GetSize());
        const wxGridCellAttrPtr attr = grid->DrawnAttr(0, 0);
        attr->GetRendererPtr(grid, 0, 0)->Draw(*grid, *attr, dc, rect, 0, 0, false);
        dc.SelectObject(wxNullBitmap);
        // The rightmost dark pixel is the text's end (the box is at the left edge).
        const wxImage image = bitmap.ConvertToImage();
        int right = -1;
        for (int x = 0; x < image.GetWidth(); ++x)
            for (int y = 0; y < image.GetHeight(); ++y)
                if (image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100)
                    right = x;
        ASSERT_GE(right, 0) << c.hAlign;
        EXPECT_EQ(right < cell.width / 2, c.inLeftHalf) << c.hAlign << ": ends at " << right;
    }
}

TEST_F(GridWindow, RowOperationsDistrustRowNumbers) {
    ClickAt(BoxOf(1));
    struct Case { int row; bool valid; };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{4, false},
                          Case{-1, false}}) {
        EXPECT_EQ(grid->SetRowLabel(c.row, "x"), c.valid) << c.row;
        EXPECT_EQ(grid->GetRowLabel(c.row), c.valid ? "x" : "") << c.row;
        EXPECT_EQ(grid->SetRowValue(c.row, 7), c.valid) << c.row;
        EXPECT_EQ(grid->GetRowValue(c.row), c.valid ? 7u : 0u) << c.row;
        EXPECT_EQ(grid->SelectRow(c.row, true, false), c.valid) << c.row;
    }
    // Level 50 has no tree cells: the row keeps the one it had.
    grid->SetRowLevel(2, 50);
    EXPECT_FALSE(grid->SetOpenControl(2));
    EXPECT_FALSE(grid->SetIndentControl(2));
    EXPECT_EQ(grid->GetCellControl(2, 1), 1602);
    grid->SetRowLevel(2, 49);
    EXPECT_TRUE(grid->SetIndentControl(2));
    EXPECT_EQ(grid->GetCellControl(2, 1), 1750);
    // Selection: one whole row; of two rows labelled alike, the upper.
    EXPECT_TRUE(grid->SelectRowByPath("x", true, false));
    EXPECT_TRUE(grid->IsInSelection(0, 0));
    EXPECT_TRUE(grid->IsInSelection(0, 1));
    EXPECT_FALSE(grid->IsInSelection(1, 0));
    EXPECT_FALSE(grid->SelectRowByPath("Nothing", true, false));
    EXPECT_TRUE(grid->IsInSelection(0, 0));
}

TEST_F(GridWindow, TreeComboDropsUnderTheCellAndTheChoiceSetsIt) {
    CTreeComboWnd* popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(grid->dropping, 1);
    EXPECT_EQ(grid->fills, 1);
    EXPECT_EQ(popup->GetTitle(), "Tree Combo");
    const wxRect cell = grid->GetCellScreenRect(1, 2);
    EXPECT_EQ(popup->GetScreenRect(), wxRect(cell.x, cell.GetBottom() + 1, 199, 100));
    // With an empty cell the first selectable item is chosen in advance.
    CTreeComboCtrl* tree = popup->GetTree();
    EXPECT_EQ(tree->GetItemText(tree->GetSelection()), "Copy");
    // Opening an item asks the grid for its children once.
    const wxTreeItemId copy = TopItem(popup, "Copy");
    tree->Expand(copy);
    EXPECT_EQ(tree->GetChildrenCount(copy, false), 1u);
    tree->Collapse(copy);
    tree->Expand(copy);
    EXPECT_EQ(tree->GetChildrenCount(copy, false), 1u);
    // The user picks "Move" with a double click.
    tree->SelectItem(TopItem(popup, "Move"));
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    dclick.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(dclick);
    WaitUntil([this] { return !grid->Combo().GetPopup(); });
    EXPECT_EQ(grid->GetCellText(1, 2), "Move");
    EXPECT_EQ(grid->selected, 1);
    EXPECT_EQ(grid->cancelled, 0);
    EXPECT_EQ(grid->GetGridCursorRow(), 0);
    EXPECT_EQ(grid->GetGridCursorCol(), 1);
}

TEST_F(GridWindow, TreeComboOpensAboveNearTheBottomOfTheScreen) {
    const wxRect screen = wxDisplay(0u).GetGeometry();
    frame->Move(40, screen.GetBottom() - 80);
    WaitUntil([&] { return grid->GetCellScreenRect(1, 2).GetBottom() > screen.GetBottom() - 100; });
    grid->SetCellText(1, 2, "Mo");
    CTreeComboWnd* popup = Open();
    ASSERT_TRUE(popup);
    const wxRect cell = grid->GetCellScreenRect(1, 2);
    EXPECT_EQ(popup->GetScreenRect(), wxRect(cell.x, cell.y - 100, 199, 100));
    // "Mo" picks the top-level "Move" in advance.
    EXPECT_EQ(popup->GetTree()->GetItemText(popup->GetTree()->GetSelection()), "Move");
    // Esc leaves without a choice.
    KeyInTree(popup, WXK_ESCAPE);
    WaitUntil([this] { return !grid->Combo().GetPopup(); });
    EXPECT_EQ(grid->cancelled, 1);
    EXPECT_EQ(grid->selected, 0);
    EXPECT_EQ(grid->GetCellText(1, 2), "Mo");
}

TEST_F(GridWindow, TreeComboAcceptsAndCancelsAsTheUserLeavesIt) {
    struct Case { const char* what; wxString text; int action; wxString result; int selected;
                  int cancelled; };
    enum { kEnter, kButtonAgain, kClickGrid };
    const Case cases[] = {
        {"Enter takes the selected item", "Co", kEnter, "Copy", 1, 0},
        {"the drop-down button again accepts", "", kButtonAgain, "Copy", 1, 0},
        {"a click into the grid only closes", "Mo", kClickGrid, "Mo", 0, 1},
    };
    for (const Case& c : cases) {
        grid->selected = grid->cancelled = 0;
        grid->SetCellText(1, 2, c.text);
        CTreeComboWnd* popup = Open();
        ASSERT_TRUE(popup) << c.what;
        if (c.action == kEnter)
            KeyInTree(popup, WXK_RETURN);
        else if (c.action == kButtonAgain)
            ClickAt(DropButtonOf(1));
        else
            ClickAt(BoxOf(1));
        WaitUntil([this] { return !grid->Combo().GetPopup(); });
        EXPECT_EQ(grid->GetCellText(1, 2), c.result) << c.what;
        EXPECT_EQ(grid->selected, c.selected) << c.what;
        EXPECT_EQ(grid->cancelled, c.cancelled) << c.what;
        // The click that closed the drop-down did not expand the row.
        EXPECT_EQ(grid->GetRowCount(), 1) << c.what;
    }
    // A read-only cell does not open.
    grid->SetCellReadOnlyStyle(1, 2, true);
    ClickAt(DropButtonOf(1));
    EXPECT_EQ(grid->Combo().GetPopup(), nullptr);
}

TEST_F(GridWindow, HeaderButtonsAndCheckBoxesClickWhereTheyWerePressed) {
    grid->RegisterControl(std::make_unique<CHeaderBtnControl>(grid));
    grid->SetHeaderControl(CHeaderBtnControl::kId);
    grid->SetColHeaderText(2, "Rule");
    wxWindow* header = grid->GetGridColLabelWindow();
    auto centre = [](const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); };
    const wxPoint in = centre(grid->GetCellRect(0, 2)), out = centre(grid->GetCellRect(0, 1));
    // Mouse input on the header row: d down, i / o move to column 2 / column 1, u up there.
    struct Case { const char* input; bool clicked; };
    for (const Case& c : {Case{"diu", true}, Case{"dou", false}, Case{"doiu", true},
                          Case{"diou", false}}) {
        grid->clicks.clear();
        for (const char* p = c.input; *p; ++p) {
            const bool down = *p == 'd', up = *p == 'u';
            wxMouseEvent event(down ? wxEVT_LEFT_DOWN : up ? wxEVT_LEFT_UP : wxEVT_MOTION);
            const bool atIn = down || *p == 'i' || (up && p[-1] != 'o');
            event.SetPosition(atIn ? in : out);
            event.SetEventObject(header);
            header->GetEventHandler()->ProcessEvent(event);
        }
        const std::vector<std::pair<int, int>> expected =
            c.clicked ? std::vector<std::pair<int, int>>{{0, 2}} : std::vector<std::pair<int, int>>{};
        EXPECT_EQ(grid->clicks, expected) << c.input;
        EXPECT_FALSE(header->HasCapture()) << c.input;
    }

    // A check box in cell (1, 2): clear or mixed becomes checked, checked becomes clear.
    grid->RegisterControl(std::make_unique<CCheckBoxControl>(grid, 20130));
    grid->SetCellControl(1, 2, 20130);
    const SCellRect box =
        CCellGeometry::CheckBox(CGridCellControl::FromWx(grid->GetCellRect(1, 2)), false);
    struct Box { const char* before; bool readOnly; const char* after; size_t modified; };
    for (const Box& b : {Box{"0", false, "1", 1}, Box{"1", false, "0", 1},
                         Box{"2", false, "1", 1}, Box{"1", true, "1", 0}}) {
        grid->modified.clear();
        grid->SetCellText(1, 2, b.before);
        grid->SetCellReadOnlyStyle(1, 2, b.readOnly);
        ClickAt(wxPoint(box.x + box.w / 2, box.y + box.h / 2));
        EXPECT_EQ(grid->GetCellText(1, 2), b.after) << b.before << b.readOnly;
        EXPECT_EQ(grid->modified.size(), b.modified) << b.before << b.readOnly;
    }

    // The pane close button clicks when released over itself only.
    auto* close = new CCloseButton;
    ASSERT_TRUE(close->Create(frame, wxID_CLOSE, wxPoint(450, 0)));
    int closed = 0;
    close->Bind(wxEVT_BUTTON, [&closed](wxCommandEvent&) { ++closed; });
    for (const auto& [releaseAt, count] : {std::pair{wxPoint(7, 7), 1}, {wxPoint(40, 7), 1}}) {
        wxMouseEvent down(wxEVT_LEFT_DOWN), up(wxEVT_LEFT_UP);
        down.SetPosition(wxPoint(7, 7));
        up.SetPosition(releaseAt);
        close->GetEventHandler()->ProcessEvent(down);
        EXPECT_TRUE(close->IsPressed());
        close->GetEventHandler()->ProcessEvent(up);
        EXPECT_EQ(closed, count);
        EXPECT_FALSE(close->IsPressed());
    }
}

// A header held pressed looks pressed only while its grid's window is the active window: raised
// while another window is active, pressed again once its own window is active again.
TEST_F(GridWindow, AHeldHeaderLooksPressedOnlyWhileItsWindowIsActive) {
    grid->RegisterControl(std::make_unique<CHeaderBtnControl>(grid));
    grid->SetHeaderControl(CHeaderBtnControl::kId);
    grid->SetColHeaderText(2, "Rule");
    auto* other = new wxFrame(nullptr, wxID_ANY, "Other", wxPoint(600, 40), wxSize(200, 100));
    auto* otherText = new wxTextCtrl(other, wxID_ANY);
    other->Show();
    // Activates the window of `target` and gives `target` the focus; the pointer stays where it
    // is, so that the held press stays on its header.
    auto activate = [&](wxWindow& target) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&target));
        wxTopLevelWindow* away = top == frame ? static_cast<wxTopLevelWindow*>(other) : frame;
        top->Raise();
        target.SetFocus();
        WaitUntil([&] { return target.HasFocus() && top->IsActive() && !away->IsActive(); });
    };
    activate(*grid->GetGridWindow());
    wxWindow* header = grid->GetGridColLabelWindow();
    const wxRect cell = grid->GetCellRect(0, 2);
    // The press, held: as the header gets it from the mouse.
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 2));
    down.SetEventObject(header);
    header->GetEventHandler()->ProcessEvent(down);
    ASSERT_EQ(grid->GetCurrentHeaderColumn(), 2);
    // A raised header's left edge shows the 3-D light; a pressed one's shows its ground. The
    // header is read as it is on the display, once it has painted what it had to.
    auto looksPressed = [&] {
        vostrel::test::PumpEvents();
        header->Update();
        wxClientDC screen(header);
        wxBitmap picture(cell.GetSize());
        {
            wxMemoryDC copy(picture);
            copy.Blit(0, 0, cell.width, cell.height, &screen, cell.x, cell.y);
        }
        const wxImage image = picture.ConvertToImage();
        const int x = 1, y = cell.height / 2;
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)) !=
               wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT);
    };
    struct Step { const char* what; wxWindow* focus; bool pressed; };
    for (const Step& step : {Step{"its window active", grid->GetGridWindow(), true},
                             Step{"another window active", otherText, false},
                             Step{"its window active again", grid->GetGridWindow(), true}}) {
        activate(*step.focus);
        EXPECT_EQ(frame->IsActive(), step.focus != otherText) << step.what;
        EXPECT_EQ(looksPressed(), step.pressed) << step.what;
    }
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(down.GetPosition());
    up.SetEventObject(header);
    header->GetEventHandler()->ProcessEvent(up);
    other->Destroy();
}
