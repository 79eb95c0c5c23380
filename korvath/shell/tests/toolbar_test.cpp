// Korvath's toolbars as a user sees and arranges them: each button's picture, and the
// customisation sheet (View > Toolbars > Customize...) whose arrangement the frame shows at once
// and again at the next start.
#include <algorithm>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>

#include <registry.h>

#include "korvathcmds.h"
#include "korvathsettings.h"
#include "mainframe.h"
#include "shelltest.h"
#include "toolbarsheet.h"

using vostrel::test::Click;
using vostrel::test::ClickTab;
using vostrel::test::Middle;
using vostrel::test::OnNextModal;

namespace {

// Colour and clearness must both match at each pixel, so two pictures with the same shape in
// different colours count as different. IsTransparent gives only yes or no, so small differences
// in alpha on the same side of its threshold don't count.
bool SamePixels(const wxImage& a, const wxImage& b) {
    // Must come first: the loops run over the size of `a` and read `b` at the same coordinates.
    if (a.GetSize() != b.GetSize())
        return false;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y) ||
                a.IsTransparent(x, y) != b.IsTransparent(x, y))
                return false;
    return true;
}

// The commands of a toolbar's buttons in order, 0 for a separator.
std::vector<int> ButtonsOf(wxAuiToolBar& bar) {
    std::vector<int> buttons;
    for (size_t i = 0; i < bar.GetToolCount(); ++i) {
        wxAuiToolBarItem* tool = bar.FindToolByIndex(static_cast<int>(i));
        // 0 is also how DefaultToolBarButtons marks a separator, so the result can be compared
        // directly with such a list.
        buttons.push_back(tool->GetKind() == wxITEM_SEPARATOR ? 0 : tool->GetId());
    }
    return buttons;
}

// Clicks row `row` of a list as a user does.
void ClickRow(wxListView& list, long row) {
    // A row scrolled out of view has a rectangle outside the visible list, and the click would
    // miss it.
    list.EnsureVisible(row);
    wxRect rect;
    ASSERT_TRUE(list.GetItemRect(row, rect)) << row;
    // Clicks at most 40 pixels in from the left: a row 200 wide is hit at 40, one 60 wide at 30.
    Click(list, wxPoint(rect.x + std::min(rect.width / 2, 40), rect.y + rect.height / 2));
    // A failed ASSERT leaves only this helper. The calling test records the failure but carries on
    // with its next step.
    ASSERT_TRUE(list.IsSelected(row)) << row;
}

// Takes a pointer because ActionButton and FindWindow give null for an id they don't find; the
// check turns that into a test failure instead of a crash.
void ClickControl(wxWindow* control) {
    ASSERT_NE(control, nullptr);
    Click(*control, Middle(*control));
}

}  // namespace

// Each picture is compared with the ones gathered before it, so every pair is checked once: 30
// buttons make 435 comparisons. A command placed on two toolbars would fail here, as its picture
// would match itself.
TEST_F(CShellTest, EveryToolbarButtonShowsAPictureOfItsCommand) {
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    std::vector<std::pair<int, wxImage>> seen;
    for (int bar = 0; bar < CMainFrame::TOOLBAR_COUNT; ++bar) {
        for (int id : ButtonsOf(*frame->GetToolBar(bar))) {
            if (id == 0)
                continue;
            wxAuiToolBar* tools = frame->GetToolBar(bar);
            const wxImage picture = tools->FindTool(id)->GetBitmapFor(tools).ConvertToImage();
            // The loops below use a fixed 16 by 16, so another size must stop the test before
            // pixels are read.
            ASSERT_EQ(picture.GetSize(), wxSize(16, 16)) << id;
            // A picture on a clear background, not a filled square.
            bool clear = false;
            for (int y = 0; y < 16 && !clear; ++y)
                for (int x = 0; x < 16 && !clear; ++x)
                    clear = picture.IsTransparent(x, y);
            EXPECT_TRUE(clear) << id;
            for (const auto& [other, image] : seen)
                EXPECT_FALSE(SamePixels(picture, image)) << id << " looks like " << other;
            // Added after the comparison, or the picture would be compared with itself.
            seen.emplace_back(id, picture);
        }
    }
    // Guards against empty toolbars, with which the loops above would pass without checking a
    // thing. Adding or removing a default button means changing this number.
    EXPECT_EQ(seen.size(), 30u);
    // Where the desktop theme has an icon for the command, the button shows it.
    struct Case { int id; wxArtID art; };
    // The lookup below searches toolbar 0 alone and uses what FindTool returns without a check, so
    // these commands must stay on that toolbar.
    for (const Case& c : {Case{ID_MAP_NEW, wxART_NEW}, Case{ID_EDIT_CUT_CMD, wxART_CUT},
                          Case{ID_EDIT_PASTE_CMD, wxART_PASTE}, Case{ID_HELP_TOPICS, wxART_HELP},
                          Case{ID_EDIT_FIND, wxART_FIND}}) {
        const wxBitmap theme = wxArtProvider::GetBitmap(c.art, wxART_TOOLBAR, wxSize(16, 16));
        ASSERT_EQ(theme.GetSize(), wxSize(16, 16)) << c.art;
        wxAuiToolBar* tools = frame->GetToolBar(0);
        EXPECT_TRUE(SamePixels(tools->FindTool(c.id)->GetBitmapFor(tools).ConvertToImage(),
                               theme.ConvertToImage()))
            << c.art;
    }
}

// Runs the same edits twice, first ended by Cancel and then by OK, and then starts the shell anew
// to see what was kept.
TEST_F(CShellTest, CustomizedToolbarsShowAtOnceAndAtTheNextStart) {
    Start({"-x"});
    std::vector<int> standard = CMainFrame::DefaultToolBarButtons(0);
    // Both pop_back below and the click on the sheet's last button row rely on Help Topics being
    // last.
    ASSERT_EQ(standard.back(), ID_HELP_TOPICS);
    // Help Topics goes, Compile All comes after Print, and the Designer toolbar is hidden.
    std::vector<int> changed = standard;
    changed.pop_back();
    const long print =
        std::find(changed.begin(), changed.end(), ID_FILE_PRINT_DIRECT_CMD) - changed.begin();
    // find gives the end when Print is absent, which makes `print` equal to the size.
    ASSERT_LT(print, static_cast<long>(changed.size()));
    // The sheet's Add puts a command after the selected row, so with Print selected Compile All
    // lands at print + 1.
    changed.insert(changed.begin() + print + 1, ID_MAP_COMPILE_ALL);

    // Cancel has to come first: it must leave everything as it was, so the second pass can start
    // from the same arrangement.
    for (int answer : {wxID_CANCEL, wxID_OK}) {
        // Set up before Choose opens the sheet, because the modal sheet holds up the test until it
        // is closed.
        OnNextModal([&](wxDialog& d) {
            auto& sheet = dynamic_cast<CToolBarSheet&>(d);
            auto* book = dynamic_cast<wxNotebook*>(sheet.GetBookCtrl());
            ASSERT_NE(book, nullptr);
            ASSERT_EQ(book->GetPageText(1), "Command");
            // Still ticked in the second pass only if Cancel threw away the first pass's click.
            ASSERT_TRUE(sheet.ShownBox(1)->GetValue());
            ClickControl(sheet.ShownBox(1));
            EXPECT_FALSE(sheet.ShownBox(1)->GetValue());

            ClickTab(*book, CToolBarSheet::PAGE_COMMANDS);
            EXPECT_EQ(sheet.GroupList()->GetItemText(0), "Standard");
            EXPECT_EQ(sheet.GroupList()->GetItemText(1), "Menu");
            // The list of buttons follows the selected toolbar, so the toolbar is picked before
            // any button row.
            ClickRow(*sheet.ToolBarList(), 0);
            ClickRow(*sheet.ButtonList(), sheet.ButtonList()->GetItemCount() - 1);
            EXPECT_EQ(sheet.ButtonList()->GetItemText(sheet.ButtonList()->GetItemCount() - 1),
                      "Help Topics");
            ClickControl(sheet.ActionButton(CToolBarSheet::ID_REMOVE));

            // Remove leaves the new last row selected. Selecting Print moves the place where Add
            // inserts.
            ClickRow(*sheet.ButtonList(), print);
            ClickRow(*sheet.GroupList(), CToolBarSheet::GROUP_MENU);
            // Read after the click on Menu, which refills the commands. A command's position here
            // is also its row in the command list.
            const std::vector<int>& listed = sheet.ListedCommands();
            const auto compileAll = std::find(listed.begin(), listed.end(), ID_MAP_COMPILE_ALL);
            ASSERT_NE(compileAll, listed.end());
            ClickRow(*sheet.CommandList(), compileAll - listed.begin());
            EXPECT_EQ(sheet.CommandList()->GetItemText(compileAll - listed.begin()),
                      "Compile All...");
            ClickControl(sheet.ActionButton(CToolBarSheet::ID_ADD));
            ClickControl(sheet.FindWindow(answer));
        });
        Choose("View/Toolbars/Customize...");
        CMainFrame* frame = app->GetMainFrame();
        const bool applied = answer == wxID_OK;
        EXPECT_EQ(ButtonsOf(*frame->GetToolBar(0)), applied ? changed : standard) << answer;
        EXPECT_EQ(frame->GetToolBar(1)->IsShownOnScreen(), !applied) << answer;
        EXPECT_EQ(Shown("View/Toolbars/Designer").checked, !applied) << answer;
    }
    // Changed buttons must still send their commands, not just look right.
    vostrel::test::ClickTool(*app->GetMainFrame()->GetToolBar(0), ID_EDIT_FIND);
    EXPECT_TRUE(app->GetMainFrame()->IsFindBarShown()) << "the buttons still work";

    // After a restart the arrangement can only come from the stored settings. The old frame is
    // gone, so it is fetched again below.
    Close();
    Start({"-x"});
    CMainFrame* frame = app->GetMainFrame();
    EXPECT_EQ(ButtonsOf(*frame->GetToolBar(0)), changed);
    EXPECT_FALSE(frame->GetToolBar(1)->IsShownOnScreen());
    EXPECT_FALSE(Shown("View/Toolbars/Designer").checked);
    EXPECT_TRUE(frame->GetToolBar(2)->IsShownOnScreen());
    // Toolbar 2 was never edited, so it must come back with its default buttons.
    EXPECT_EQ(ButtonsOf(*frame->GetToolBar(2)), CMainFrame::DefaultToolBarButtons(2));

    // Reset gives the toolbar its first buttons again.
    OnNextModal([&](wxDialog& d) {
        auto& sheet = dynamic_cast<CToolBarSheet&>(d);
        ClickTab(*dynamic_cast<wxNotebook*>(sheet.GetBookCtrl()), CToolBarSheet::PAGE_COMMANDS);
        ClickRow(*sheet.ToolBarList(), 0);
        // Reset acts on the selected toolbar and changes only its buttons, not whether a toolbar
        // is shown.
        ClickControl(sheet.ActionButton(CToolBarSheet::ID_RESET));
        ClickControl(sheet.FindWindow(wxID_OK));
    });
    Choose("View/Toolbars/Customize...");
    EXPECT_EQ(ButtonsOf(*frame->GetToolBar(0)), standard);
}

// Each case stores its damaged settings while the shell is closed, then starts it and expects
// every toolbar shown, inside the frame and with usable buttons.
TEST_F(CShellTest, DamagedStoredLayoutsAndButtonListsStartAtOnceWithTheToolbarsShown) {
    // The layout Korvath itself leaves, which the cases damage.
    Start({"-x"});
    Close();
    const wxString saved = CKorvathSettings::GetBarLayout();
    ASSERT_TRUE(saved.StartsWith("layout2|")) << saved;
    // The stored entry of bar `name`, and the layout with `from` in that entry put as `to`.
    auto entryOf = [&](const wxString& name) {
        // Find gives the position of the bar before the name and + 1 steps past it, so the entry
        // starts at "name=". For a missing name, -1 + 1 gives 0 and the text before the first bar
        // comes back, which makes the check in `damage` fail.
        const wxString from = saved.Mid(saved.Find("|name=" + name + ";") + 1);
        return from.BeforeFirst('|');
    };
    auto damage = [&](const wxString& name, const wxString& from, const wxString& to) {
        wxString entry = entryOf(name);
        // Without this check a field that isn't there would leave the layout unchanged, and the
        // case would pass without testing damage.
        EXPECT_NE(entry.Find(from), wxNOT_FOUND) << entry;
        wxString layout = saved;
        entry.Replace(from, to, false);
        layout.Replace(entryOf(name), entry, false);
        return layout;
    };
    wxString hiddenAgain = entryOf("Standard");
    hiddenAgain.Replace("state=2106108;", "state=2106110;");
    wxString manyButtons;
    // Each round adds two entries, a command and a separator, so 50,000 rounds make 100,000
    // entries.
    for (int i = 0; i < 50000; ++i)
        manyButtons += wxString::Format("%d,0,", ID_MAP_NEW);
    const std::vector<int> standard = CMainFrame::DefaultToolBarButtons(0);

    struct Case {
        const char* what;
        wxString layout;
        std::vector<std::pair<wxString, wxString>> buttons;  // "Buttons<bar>" settings
        // What toolbar 0 must show. The other toolbars must show their default buttons in every
        // case.
        std::vector<int> standardShows;
    };
    // The huge list must shrink to one command and one separator, while lists without a known
    // command must fall back to the defaults.
    const Case cases[] = {
        {"a toolbar on layer 2,000,000,000", damage("Standard", "layer=10;", "layer=2000000000;"),
         {}, standard},
        {"a toolbar on row 2,000,000,000", damage("Designer", "row=0;", "row=2000000000;"), {},
         standard},
        {"a toolbar docked on side 99", damage("Programs", "dir=1;", "dir=99;"), {}, standard},
        {"a dock 2,000,000,000 layers deep", saved + "dock_size(1,2000000000,0)=28|", {},
         standard},
        {"a field the toolkit does not know",
         damage("Standard", "name=Standard;", "name=Standard;evil=1;"), {}, standard},
        {"a toolbar twice, hidden the second time", saved + hiddenAgain + "|", {}, standard},
        {"no layout at all", "layout9|name=Standard", {}, standard},
        {"only a bar Korvath does not have", "layout2|name=Nobody;dir=1|", {}, standard},
        {"100,000 button entries", saved, {{"ButtonsStandard", manyButtons}}, {ID_MAP_NEW, 0}},
        {"no known button", saved,
         {{"ButtonsStandard", "99999,-5,abc,65535"}, {"ButtonsDesigner", ",,"}}, standard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Button lists stored by an earlier case would otherwise leak into this one: the last
        // case, for instance, follows the one with 100,000 entries.
        for (int bar = 0; bar < CMainFrame::TOOLBAR_COUNT; ++bar)
            CKorvathSettings::ForgetToolBarButtons(CMainFrame::ToolBarName(bar));
        CKorvathSettings::SetBarLayout(c.layout);
        {
            // The inner block ends the registry object before the shell starts and reads the
            // settings.
            CZMUtilWinRegistry settings(CKorvathSettings::Profile, "Settings");
            for (const auto& [key, value] : c.buttons)
                settings.SetString(key, value);
        }
        Start({"-x"});
        CMainFrame* frame = app->GetMainFrame();
        ASSERT_TRUE(frame->IsShownOnScreen());
        for (int bar = 0; bar < CMainFrame::TOOLBAR_COUNT; ++bar) {
            wxAuiToolBar* tools = frame->GetToolBar(bar);
            EXPECT_TRUE(tools->IsShownOnScreen()) << bar;
            // A toolbar can count as shown and yet be laid out far outside the window, so its top
            // left corner is checked too.
            EXPECT_TRUE(frame->GetScreenRect().Contains(tools->GetScreenRect().GetTopLeft()))
                << bar;
            EXPECT_EQ(ButtonsOf(*tools),
                      bar == 0 ? c.standardShows : CMainFrame::DefaultToolBarButtons(bar))
                << bar;
        }
        // Closing stores a layout again, which the next round overwrites before it starts the
        // shell.
        Close();
    }
}
