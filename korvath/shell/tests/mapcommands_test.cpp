// The map commands from the menus of the real main frame: a map made with the wizard, saved to
// the server and to a file, opened again through the picker and from the file; and a map opened
// or made at start from the command line.
#include <wx/filename.h>
#include <wx/imagpng.h>
#include <wx/notebook.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <completedsave.h>
#include <hostlink.h>

#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "mapdialogs.h"
#include "msgview.h"
#include "newmapwizard.h"
#include "outputwnd.h"
#include "shelltest.h"
#include "tablegrid.h"
#include "tableview.h"
#include "zmsplitter.h"

using vostrel::test::OnNextModal;
using vostrel::test::PumpEvents;
using vostrel::test::ScopedEnv;
using vostrel::test::TempDir;

namespace {

// Answers the next wizard: the first business object as source, the second as destination,
// and the name.
void AnswerWizard(const wxString& name) {
    OnNextModal([name](wxDialog& d) {
        auto& wizard = dynamic_cast<CPSNewMapWizard&>(d);
        wizard.m_pSourcePage->ToggleMark(0);
        ClickButton(&wizard, wxID_FORWARD);
        wizard.m_pDestPage->ToggleMark(1);
        ClickButton(&wizard, wxID_FORWARD);
        wizard.m_pNamePage->NameEdit()->SetValue(name);
        ClickButton(&wizard, wxID_FORWARD);
    });
}

}  // namespace

TEST_F(CShellTest, MakeSaveAndReopenAMapFromTheMenus) {
    std::string password = MakeDemoRepository();
    TempDir dir;
    {
        ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
        Start({"-sdemo", "-udemo"});
    }
    ASSERT_TRUE(app->IsConnected());
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();

    AnswerWizard("NewOrders");
    Choose("File/New...");
    ASSERT_TRUE(doc->m_bMapOpen);
    EXPECT_EQ(doc->m_mapProps.m_strMapName, "NewOrders");
    EXPECT_EQ(doc->m_busObjs.GetCount(), 2);
    EXPECT_TRUE(frame->AreMapTabsShown());
    EXPECT_TRUE(frame->IsServerTabsEnabled());
    PumpEvents();
    EXPECT_EQ(frame->GetTitle(), "NewOrders - Korvath");

    // A message typed on the Messages tab travels with the map.
    vostrel::test::ClickTab(*frame->GetTabWindow(), TAB_MESSAGES);
    frame->GetMsgView()->GetEditor()->ChangeValue("Sent by the order desk.");
    frame->GetMsgView()->GetEditor()->MarkDirty();

    Choose("File/Save/To Server");
    EXPECT_TRUE(app->GetServer()->IsMapOnServer("NewOrders"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(frame->GetOutputWnd()->GetText().Find("Map has been successfully saved."), wxNOT_FOUND);

    const wxString file = dir.File("neworders.zmm");
    messages->files = {{file}};
    Choose("File/Save As/To File...");
    EXPECT_TRUE(wxFileName::FileExists(file));

    Choose("File/Close");
    EXPECT_FALSE(doc->m_bMapOpen);
    EXPECT_FALSE(frame->AreMapTabsShown());
    EXPECT_EQ(frame->GetTitle(), "Korvath");

    AnswerPicker("NewOrders");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(doc->m_bMapOpen);
    EXPECT_EQ(doc->m_mapProps.m_strMapName, "NewOrders");
    EXPECT_EQ(doc->m_busObjs.GetCount(), 2);
    EXPECT_EQ(frame->GetMsgView()->GetEditor()->GetValue(), "Sent by the order desk.\n");

    Choose("File/Close");
    messages->files = {{file}};
    Choose("File/Open/From File...");
    ASSERT_TRUE(doc->m_bMapOpen);
    EXPECT_EQ(doc->m_mapProps.m_strMapName, "NewOrders");
    EXPECT_EQ(doc->m_busObjs.GetCount(), 2);
    EXPECT_TRUE(frame->AreMapTabsShown());
}

// File > Save As > To File... with a name typed without ".zmm" asks before it replaces a file
// under the completed name; No saves nothing and leaves the map's file name as it was.
TEST_F(CShellTest, SaveToFileAsksBeforeReplacingAFileUnderTheCompletedName) {
    StartOnDemo();
    CKorvathDoc* doc = app->GetDocument();
    AnswerPicker("CustomerAddressLabel");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(doc->m_bMapOpen);
    TempDir dir;
    for (const vostrel::test::SCompletedSave& c : vostrel::test::SCompletedSave::Cases()) {
        SCOPED_TRACE(c.Describe("zmm"));
        c.Prepare(*messages, dir, "zmm");
        const wxString pathBefore = doc->m_strLocalPath;
        Choose("File/Save As/To File...");
        c.Check(*messages, dir, "zmm", "Korvath", "name=\"CustomerAddressLabel\"");
        EXPECT_EQ(doc->m_strLocalPath,
                  c.answer == wxNO ? pathBefore : dir.File(c.name + wxString(".zmm")));
    }
}

// File > New... shows the wizard with its watermark picture left of each page as the user goes
// through it with Next and Back, and each page's texts (the bold title among them) whole: every
// label as wide as its text in its font and inside the page; Cancel leaves no map.
TEST_F(CShellTest, TheNewMapWizardShowsItsWatermarkAndWholeTextsOnEveryPage) {
    StartOnDemo();
    bool walked = false;
    OnNextModal([&](wxDialog& d) {
        auto& wizard = dynamic_cast<CPSNewMapWizard&>(d);
        vostrel::test::WaitUntilOnDisplay(wizard);
        // The picture the wizard shows, and that it lies left of the page shown.
        auto watermark = [&]() -> wxStaticBitmap* {
            for (wxWindow* child : wizard.GetChildren())
                if (auto* shown = dynamic_cast<wxStaticBitmap*>(child))
                    if (shown->IsShownOnScreen())
                        return shown;
            return nullptr;
        };
        auto click = [&](int id) {
            wxWindow* button = wizard.FindWindow(id);
            ASSERT_TRUE(button && button->IsShownOnScreen()) << id;
            vostrel::test::Click(*button, vostrel::test::Middle(*button));
        };
        struct Step { wxWizardPage* page; int next; };
        for (const Step& step : {Step{wizard.m_pSourcePage, wxID_FORWARD},
                                 Step{wizard.m_pDestPage, wxID_FORWARD},
                                 Step{wizard.m_pNamePage, wxID_BACKWARD},
                                 Step{wizard.m_pDestPage, wxID_CANCEL}}) {
            ASSERT_EQ(wizard.GetCurrentPage(), step.page);
            wxStaticBitmap* shown = watermark();
            ASSERT_TRUE(shown);
            const wxBitmap picture = shown->GetBitmap();
            ASSERT_TRUE(picture.IsOk());
            EXPECT_EQ(picture.GetSize(), wxSize(WIZARD_WATERMARK_WIDTH, WIZARD_WATERMARK_HEIGHT));
            EXPECT_LE(shown->GetScreenRect().GetRight(), step.page->GetScreenRect().GetLeft());
            int labels = 0;
            for (wxWindow* child : step.page->GetChildren()) {
                auto* label = dynamic_cast<wxStaticText*>(child);
                if (!label)
                    continue;
                ++labels;
                EXPECT_GE(label->GetSize().x, label->GetTextExtent(label->GetLabel()).x)
                    << label->GetLabel();
                EXPECT_TRUE(wxRect(step.page->GetClientSize()).Contains(label->GetRect()))
                    << label->GetLabel();
            }
            EXPECT_GE(labels, 2) << "a title and a subtitle";
            click(step.next);
        }
        walked = true;
    });
    Choose("File/New...");
    EXPECT_TRUE(walked);
    EXPECT_FALSE(app->GetDocument()->m_bMapOpen);
}

// The watermark is a picture, not a plain ground: it has light and dark parts, and colour.
TEST(NewMapWizard, TheWatermarkIsAPicture) {
    const wxImage image = NewMapWizardWatermark().ConvertToImage();
    ASSERT_EQ(image.GetSize(), wxSize(WIZARD_WATERMARK_WIDTH, WIZARD_WATERMARK_HEIGHT));
    int darkest = 255 * 3, lightest = 0;
    bool yellow = false;
    for (int x = 0; x < image.GetWidth(); ++x)
        for (int y = 0; y < image.GetHeight(); ++y) {
            const int level = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
            darkest = std::min(darkest, level);
            lightest = std::max(lightest, level);
            yellow = yellow || (image.GetRed(x, y) > 200 && image.GetBlue(x, y) < 120);
        }
    EXPECT_LT(darkest, 200);
    EXPECT_EQ(lightest, 255 * 3);
    EXPECT_TRUE(yellow);
    // Kept beside the build's other pictures for a person to look at.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(image.SaveFile(wxString(VOSTREL_BINARY_DIR) + "/korvath-wizard-watermark.png",
                               wxBITMAP_TYPE_PNG));
}

TEST_F(CShellTest, CommandLineOpensAMapOrMakesANewOne) {
    std::string password = MakeDemoRepository();
    wxString demoMap;
    {
        ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
        Start({"-sdemo", "-udemo"});
        std::vector<CShellMapInfo> maps;
        ASSERT_TRUE(shellsession::GetMapInfos(maps));
        ASSERT_FALSE(maps.empty());
        demoMap = maps[0].m_strName;
        Close();
    }
    {
        ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
        Start({"-sdemo", "-udemo", "-m" + demoMap});
    }
    ASSERT_TRUE(app->GetDocument()->m_bMapOpen);
    EXPECT_EQ(app->GetDocument()->m_mapProps.m_strMapName, demoMap);
    EXPECT_TRUE(app->GetMainFrame()->AreMapTabsShown());
    Close();

    // -n with -m: only the wizard runs.
    AnswerWizard(wxString());
    {
        ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
        Start({"-sdemo", "-udemo", "-N", "-m" + demoMap});
    }
    ASSERT_TRUE(app->GetDocument()->m_bMapOpen);
    EXPECT_EQ(app->GetDocument()->m_mapProps.m_strMapName, "Untitled");
}

TEST_F(CShellTest, ADefinitionDeletedOnTheServerLeavesTheOpenMapAfterTheQuestion) {
    std::string password = MakeDemoRepository();
    {
        ScopedEnv env("VOSTREL_PASSWORD", wxString::FromUTF8(password));
        Start({"-sdemo", "-udemo"});
    }
    AnswerWizard("Deletions");
    Choose("File/New...");
    CKorvathDoc* doc = app->GetDocument();
    ASSERT_EQ(doc->m_busObjs.GetCount(), 2);
    const wxString type = doc->m_busObjs.GetAt(0)->m_strBOType;
    int refreshes = 0;
    app->GetMainFrame()->GetDiagramSplitter()->GetPane(0)->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { ++refreshes; }, ID_REFRESH_ALL);

    messages->answers = {wxYES};
    CJDNoticeEvent deleted(wxEVT_JD_OBJECT_DELETED, JDOBJ_BUSOBJ, type, 0);
    app->GetMainFrame()->ProcessWindowEvent(deleted);
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_NE(messages->shown.back().text.Find(type), wxNOT_FOUND);
    EXPECT_EQ(doc->m_busObjs.GetCount(), 1);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(CShellTest, ValidateMapFromTheMenuShowsItsReportAndRepairInTheWindows) {
    StartOnDemo();
    CMainFrame* frame = app->GetMainFrame();
    CKorvathDoc* doc = app->GetDocument();
    EXPECT_FALSE(Shown("File/Validate Map").enabled) << "no map";
    AnswerPicker("CustomerAddressLabel");
    Choose("File/Open/From Server...");
    ASSERT_TRUE(doc->m_bMapOpen);
    EXPECT_TRUE(Shown("File/Validate Map").enabled);

    // The Set Value rule's execution order leaves a gap: question 771, Yes closes it.
    doc->Indexes().FindOperation("Label.Country")->m_nExecOrder = 7;
    doc->NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, "Label.Country");
    CTableView* table = frame->GetTableView();
    const int row = table->FindDestRow("Label.Country");
    ASSERT_GT(row, 0);
    EXPECT_EQ(table->GetGrid()->GetCellText(row, 1), "7");
    Choose("View/Clear Output");
    Choose("View/Output Window");
    ASSERT_FALSE(frame->IsOutputWindowShown());
    messages->answers = {wxYES};
    Choose("File/Validate Map");
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "The set of execution order is not valid. Fix?");
    EXPECT_EQ(doc->Indexes().FindOperation("Label.Country")->m_nExecOrder, 4);
    EXPECT_EQ(table->GetGrid()->GetCellText(row, 1), "4");
    EXPECT_TRUE(frame->IsOutputWindowShown());
    // The rule table's scan for incomplete rules ends with an empty line.
    EXPECT_EQ(frame->GetOutputWnd()->GetText(),
              "\nValidating map...\n\nValidating business object index...\n"
              "Business object index OK.\nValidating transformation rule...\n"
              "Checking for cyclic transformation rules...\n"
              "No cyclic transformation rule found. Map is OK.\n"
              "Transformation rules validation OK\n\nMap validation OK.\n");
}
