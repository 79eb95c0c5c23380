// Printing the relationship tree: its pages drawn on a page of memory, the fitting questions,
// the preview with the stored page setup, and the Page Setup dialog that stores it.
#include "tavotest.h"

#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/dcps.h>
#include <wx/print.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <hostlink.h>

#include "dlgprintpagesetup.h"
#include "mainframe.h"
#include "printlayout.h"
#include "tavoids.h"
#include "tavoprintout.h"
#include "tavosettings.h"
#include "tavoview.h"

using vostrel::test::HasUnpaintedRow;
using vostrel::test::LookOf;
using vostrel::test::OnNextModal;
using vostrel::test::SetUpPrintoutPage;
using vostrel::test::WaitUntil;

class CTavoPrintTest : public CTavoTest {
protected:
    // Two new instances, each with an item, expanded: 2 x (instance, Code, Item, participant,
    // 4 attributes) = 16 visible rows.
    void StartWithTwoExpandedInstances() {
        StartOn("Pricing", Cancel);
        for (int i = 0; i < 2; ++i) {
            CRelInstItem* node = NewInstanceWithParticipant("Item");
            ASSERT_NE(node, nullptr);
            ASSERT_TRUE(View()->EditValue(Row(node, "ProductId"), wxString::Format("P-%d", i + 1)));
            ASSERT_TRUE(View()->EditValue(Row(node, "Description"), "Garden hose, 20 m"));
            ASSERT_TRUE(View()->EditValue(Row(node, "Price"), "24.5"));
            View()->ExpandNode(node);
        }
        ASSERT_EQ(View()->GetVisibleItemCount(), 16);
    }
    // Gives the view's columns their widths and waits until the tree shows them.
    void SetWidths(const std::vector<int>& widths) {
        View()->SetColumnWidths(widths);
        WaitUntil([&] { return FirstThree(View()->ColumnWidths()) == FirstThree(widths); });
    }
    // The widths of the first three columns (the last one fills the tree's width).
    static std::vector<int> FirstThree(const std::vector<int>& widths) {
        return std::vector<int>(widths.begin(), widths.begin() + 3);
    }
    // A printout prepared on a page of memory `inches` high and 8.5 wide at 100 dots per inch.
    std::unique_ptr<CTavoPrintout> Prepare(double inches) {
        auto printout = std::make_unique<CTavoPrintout>(*View());
        const wxSize pixels(850, static_cast<int>(inches * 100));
        m_page = wxBitmap(pixels);
        m_dc.SelectObject(m_page);
        SetUpPrintoutPage(*printout, m_dc, pixels,
                          wxSize(216, static_cast<int>(inches * 25.4)), 100);
        printout->OnPreparePrinting();
        return printout;
    }
    static void StoreRecord(const CPageSetupRecord& record) {
        CTavoSettings settings;
        settings.Load();
        settings.SetPageSetup(record);
        settings.Save();
    }
    static CPageSetupRecord StoredRecord() {
        CTavoSettings settings;
        settings.Load();
        return settings.GetPageSetup();
    }
    CTavoPreviewFrame* OpenPreview() {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* frame = dynamic_cast<CTavoPreviewFrame*>(window); frame && !frame->IsBeingDeleted())
                return frame;
        return nullptr;
    }
    void ClosePreview(CTavoPreviewFrame* preview) {
        preview->Close(true);
        WaitUntil([this] { return OpenPreview() == nullptr; });
    }

    wxBitmap m_page;
    wxMemoryDC m_dc;
};

TEST_F(CTavoPrintTest, PagesHoldTheVisibleRowsInDisplayOrder) {
    StartWithTwoExpandedInstances();
    SetWidths({300, 120, 150, 200});
    // 3 inches: 298 units, 4 reserved lines of 16: 14 lines per page, page 1 less its header.
    std::unique_ptr<CTavoPrintout> printout = Prepare(3);
    ASSERT_TRUE(printout->ContinuePrinting());
    EXPECT_EQ(printout->Layout()->LinesPerPage(), 14);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout->GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    EXPECT_EQ(maxPage, 2);

    std::vector<const CRelInstItem*> rows;
    for (const auto& row : View()->VisibleRows())
        rows.push_back(row.first);
    const std::vector<const CRelInstItem*> first(rows.begin(), rows.begin() + 11);
    const std::vector<const CRelInstItem*> second(rows.begin() + 11, rows.end());
    EXPECT_EQ(printout->RowsOf(1), first);
    EXPECT_EQ(printout->RowsOf(2), second);
    EXPECT_EQ(rows[0], View()->Model()->Roots()[0].get());

    ASSERT_TRUE(printout->OnBeginDocument(1, 2));
    for (int page = 1; page <= 2; ++page) {
        printout->OnBeginPrinting();
        EXPECT_TRUE(printout->OnPrintPage(page)) << page;
    }
    EXPECT_FALSE(printout->HasPage(3));
    EXPECT_FALSE(printout->OnPrintPage(3));
    printout->OnEndDocument();
    // Something was drawn on the page: the grey column-header band at its top.
    m_dc.SelectObject(wxNullBitmap);
    const wxImage image = m_page.ConvertToImage();
    EXPECT_EQ(image.GetRed(250, 3 * 16 + 8), 192);
    EXPECT_TRUE(messages->shown.empty());
}

// Printed to a PostScript file: one page per page of the layout, with the rows' texts on them.
TEST_F(CTavoPrintTest, PrintingToAFileWritesEveryPageWithItsRows) {
    StartWithTwoExpandedInstances();
    for (int i = 0; i < 3; ++i) {  // 40 rows: more than a small page holds
        CRelInstItem* node = NewInstanceWithParticipant("Item");
        ASSERT_NE(node, nullptr);
        View()->ExpandNode(node);
    }
    SetWidths({300, 120, 150, 200});
    const wxString path = home.Path() + "/tree.ps";
    wxPrintData data;
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetFilename(path);
    data.SetPaperId(wxPAPER_A6);
    wxPostScriptDC dc(data);
    ASSERT_TRUE(dc.IsOk());
    CTavoPrintout printout(*View());
    const wxSize pixels = dc.GetSize();
    int mmX = 0, mmY = 0;
    dc.GetSizeMM(&mmX, &mmY);
    SetUpPrintoutPage(printout, dc, pixels, wxSize(mmX, mmY), dc.GetPPI().y);
    printout.OnPreparePrinting();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    ASSERT_GE(maxPage, 2) << printout.Layout()->LinesPerPage();
    printout.OnBeginPrinting();
    ASSERT_TRUE(printout.OnBeginDocument(minPage, maxPage));
    for (int page = minPage; page <= maxPage; ++page) {
        dc.StartPage();
        EXPECT_TRUE(printout.OnPrintPage(page)) << page;
        dc.EndPage();
    }
    printout.OnEndDocument();
    printout.OnEndPrinting();

    const std::string ps = vostrel::test::ReadFile(path);
    for (int page = 1; page <= maxPage; ++page)
        EXPECT_NE(ps.find(wxString::Format("%%%%Page: %d", page).utf8_string()), std::string::npos)
            << page;
    EXPECT_EQ(ps.find(wxString::Format("%%%%Page: %d", maxPage + 1).utf8_string()),
              std::string::npos);
    for (const char* text : {"Relation/Participant", "P-1", "P-2", "Garden hose, 20 m"})
        EXPECT_NE(ps.find(text), std::string::npos) << text;
}

TEST_F(CTavoPrintTest, EmptyTreePrintsItsHeadersOrNothing) {
    StartOn("Pricing", Cancel);
    ASSERT_EQ(View()->GetVisibleItemCount(), 0);
    struct Case { int headerEveryPage, columnHeadersEveryPage, pages; };
    for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 0}}) {
        CPageSetupRecord record;
        record.headerEveryPage = c.headerEveryPage;
        record.columnHeadersEveryPage = c.columnHeadersEveryPage;
        View()->Settings().SetPageSetup(record);
        std::unique_ptr<CTavoPrintout> printout = Prepare(11);
        EXPECT_EQ(printout->PageCount(), c.pages) << c.headerEveryPage;
        EXPECT_EQ(printout->HasPage(1), c.pages == 1);
    }
}

TEST_F(CTavoPrintTest, ATreeTooWideAsksAndCancelPrintsNothing) {
    StartWithTwoExpandedInstances();
    std::vector<int> wide{600, 600, 600, 600};
    SetWidths(wide);
    // Cancel in the first question: no page, widths unchanged, no question at the end.
    messages->answers = {wxCANCEL};
    std::unique_ptr<CTavoPrintout> printout = Prepare(11);
    EXPECT_FALSE(printout->ContinuePrinting());
    EXPECT_FALSE(printout->HasPage(1));
    printout->ApplyChangedWidths();
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].caption, "Print Page Setup - Column width optimization");
    EXPECT_EQ(View()->ColumnWidths(), wide);

    // Yes: the columns are narrowed to fit; at the end the widths are offered to the view.
    messages->shown.clear();
    messages->answers = {wxYES, wxYES};
    printout = Prepare(11);
    ASSERT_TRUE(printout->ContinuePrinting());
    int total = 0;
    for (int w : printout->ColumnWidths())
        total += w;
    EXPECT_LE(total + 5, printout->DrawRect().width);
    printout->ApplyChangedWidths();
    ASSERT_EQ(messages->shown.size(), 2u);
    EXPECT_EQ(messages->shown[1].caption, "Print Page Setup - Adjust column widths");
    WaitUntil([&] {
        return FirstThree(View()->ColumnWidths()) == FirstThree(printout->ColumnWidths());
    });
}

TEST_F(CTavoPrintTest, PreviewFollowsTheStoredPageSetup) {
    // A record stored by an earlier run: margins of an inch, headers on every page, the view's
    // widths kept whatever they are.
    CPageSetupRecord record;
    record.resizeColumns = 0;
    record.maximumPageArea = 0;
    record.leftMargin = record.topMargin = 1.0;
    record.rightMargin = record.bottomMargin = 0.5;
    record.headerEveryPage = 1;
    StoreRecord(record);
    StartWithTwoExpandedInstances();
    ASSERT_EQ(View()->Settings().GetPageSetup(), record);
    SetWidths({230, 100, 150, 150});

    Command(ID_FILE_PRINT_PREVIEW);
    CTavoPreviewFrame* frame = OpenPreview();
    ASSERT_NE(frame, nullptr) << Shown().size();
    wxPrintPreviewBase* preview = frame->Preview();
    CTavoPrintout* printout = frame->Printout();
    ASSERT_NE(printout, nullptr);
    int ppiX = 0, ppiY = 0, pageW = 0, pageH = 0;
    printout->GetPPIPrinter(&ppiX, &ppiY);
    printout->GetPageSizePixels(&pageW, &pageH);
    const wxRect paper = printout->GetPaperRectPixels();
    EXPECT_EQ(printout->DrawRect().x, printunits::Margin(1.0, ppiX, -paper.x));
    EXPECT_EQ(printout->DrawRect().y, printunits::Margin(1.0, ppiY, -paper.y));
    EXPECT_GT(printout->DrawRect().x, 0);
    const int top = printout->DrawRect().y;
    const int bottom = printunits::PageLength(pageH, ppiY) - printout->DrawRect().GetBottom() - 1;
    const CPrintLayout layout(record, printunits::PageLength(pageH, ppiY), top, bottom, 16, 16);
    EXPECT_EQ(preview->GetMaxPage(), layout.PageCount());
    EXPECT_EQ(printout->PageCount(), layout.PageCount());
    EXPECT_EQ(preview->GetCurrentPage(), 1);
    // A picture of the preview, for a person to look at: a white page on the preview's ground,
    // the two instances' rows printed in its upper part and nothing below them.
    ShowAt(*frame, wxRect(40, 40, 800, 700));
    const wxImage picture = Picture(*preview->GetCanvas(), "tavo-preview.png");
    ASSERT_TRUE(picture.IsOk());
    EXPECT_FALSE(HasUnpaintedRow(picture));
    const wxRect page = WhiteArea(picture);
    EXPECT_GT(page.width, picture.GetWidth() / 3);
    EXPECT_GT(page.height, picture.GetHeight() / 2);
    EXPECT_NE(LookOf(picture, wxRect(0, 0, page.x, picture.GetHeight())).background, *wxWHITE)
        << "the page lies on the preview's ground";
    const int third = page.height / 3;
    EXPECT_TRUE(LookOf(picture, wxRect(page.x, page.y, page.width, third)).marked);
    EXPECT_FALSE(LookOf(picture, wxRect(page.x, page.GetBottom() - third, page.width, third)).marked);
    ClosePreview(frame);
    EXPECT_TRUE(messages->shown.empty());
}

TEST_F(CTavoPrintTest, PageSetupOkStoresTheRecordForTheNextRunAndCancelKeepsIt) {
    StartOn("Pricing", Cancel);
    // Cancel after changes keeps the record.
    OnNextModal([](wxDialog& dlg) {
        static_cast<wxCheckBox*>(dlg.FindWindow(CDlgPrintPageSetup::IDC_FOOTER))->SetValue(false);
        Press(dlg, CDlgPrintPageSetup::IDC_CANCEL);
    });
    Command(ID_FILE_PAGE_SETUP);
    EXPECT_EQ(View()->Settings().GetPageSetup(), CPageSetupRecord());
    EXPECT_EQ(StoredRecord(), CPageSetupRecord());

    // On the default record: third states, the dependent boxes and the margins disabled.
    OnNextModal([](wxDialog& dlg) {
        auto& setup = static_cast<CDlgPrintPageSetup&>(dlg);
        for (int id : {CDlgPrintPageSetup::IDC_RESIZE_COLUMNS, CDlgPrintPageSetup::IDC_SMALLER_FONT,
                       CDlgPrintPageSetup::IDC_ADJUST_WIDTHS})
            EXPECT_EQ(setup.State(id), 2) << id;
        for (int id : {CDlgPrintPageSetup::IDC_SMALLER_FONT, CDlgPrintPageSetup::IDC_CONFIRM_FONT,
                       CDlgPrintPageSetup::IDC_ADJUST_WIDTHS, CDlgPrintPageSetup::IDC_LEFT})
            EXPECT_FALSE(dlg.FindWindow(id)->IsEnabled()) << id;
        EXPECT_EQ(setup.State(CDlgPrintPageSetup::IDC_MAXIMUM_AREA), 1);
        EXPECT_EQ(setup.m_margins[0]->GetValue(), "0.4");
        // The user's changes: margins with a text of letters, header on every page.
        static_cast<wxRadioButton*>(dlg.FindWindow(CDlgPrintPageSetup::IDC_USE_MARGINS))->SetValue(true);
        setup.m_margins[0]->SetValue("1.25");
        setup.m_margins[3]->SetValue("abc");
        static_cast<wxCheckBox*>(dlg.FindWindow(CDlgPrintPageSetup::IDC_HEADER))->SetValue(true);
        Press(dlg, CDlgPrintPageSetup::IDC_OK);
    });
    Command(ID_FILE_PAGE_SETUP);
    CPageSetupRecord expected;
    expected.maximumPageArea = 0;
    expected.leftMargin = 1.25;
    expected.bottomMargin = 0.0;
    expected.headerEveryPage = 1;
    EXPECT_EQ(View()->Settings().GetPageSetup(), expected);
    EXPECT_EQ(StoredRecord(), expected) << "written on OK";

    Stop();
    CDataManager::ExitInstance();
    StartOn("Pricing", Cancel);
    EXPECT_EQ(View()->Settings().GetPageSetup(), expected) << "read by the next run";
}

TEST_F(CTavoPrintTest, PageSetupGridChoiceGivesTheKindsOfLines) {
    StartOn("Pricing", Cancel);
    struct Case { bool grid, horizontalOnly, verticalOnly; int horizontal, vertical; };
    for (const Case& c : {Case{true, false, false, 1, 1}, Case{true, true, false, 1, 0},
                          Case{true, false, true, 0, 1}, Case{false, false, false, 0, 0}}) {
        OnNextModal([c](wxDialog& dlg) {
            auto click = [&dlg](int id, bool value) {
                wxWindow* control = dlg.FindWindow(id);
                wxCommandEvent ev(dynamic_cast<wxCheckBox*>(control) ? wxEVT_CHECKBOX
                                                                    : wxEVT_RADIOBUTTON,
                                  id);
                if (auto* check = dynamic_cast<wxCheckBox*>(control))
                    check->SetValue(value);
                else
                    static_cast<wxRadioButton*>(control)->SetValue(value);
                ev.SetInt(value);
                ev.SetEventObject(control);
                dlg.ProcessWindowEvent(ev);
            };
            // Start from a grid of one kind, so that each case's choice is seen to change it.
            click(CDlgPrintPageSetup::IDC_GRID, true);
            click(CDlgPrintPageSetup::IDC_HORIZONTAL_ONLY, true);
            if (c.verticalOnly)
                click(CDlgPrintPageSetup::IDC_VERTICAL_ONLY, true);
            if (!c.grid)
                click(CDlgPrintPageSetup::IDC_GRID, false);
            if (!c.horizontalOnly && !c.verticalOnly && c.grid) {
                // "uncheck to reset": neither kind is chosen after the grid is ticked again.
                click(CDlgPrintPageSetup::IDC_GRID, false);
                click(CDlgPrintPageSetup::IDC_GRID, true);
            }
            Press(dlg, CDlgPrintPageSetup::IDC_OK);
        });
        Command(ID_FILE_PAGE_SETUP);
        const CPageSetupRecord& record = View()->Settings().GetPageSetup();
        EXPECT_EQ(record.horizontalLines, c.horizontal) << c.grid << c.horizontalOnly << c.verticalOnly;
        EXPECT_EQ(record.verticalLines, c.vertical) << c.grid << c.horizontalOnly << c.verticalOnly;
    }
}

TEST(PageSetupMargins, TextsAreReadAsTheirLeadingNumber) {
    struct Case { const char* text; double value; };
    for (const Case& c : {Case{"0.4", 0.4}, Case{"1.5in", 1.5}, Case{"abc", 0}, Case{"", 0},
                          Case{"-2", -2}, Case{"1e999", 0}, Case{"nan", 0}})
        EXPECT_DOUBLE_EQ(CDlgPrintPageSetup::ReadMargin(c.text), c.value) << c.text;
}
