// The document's dialogs on real windows: open action, filter, sort, file properties and the
// preferences sheet, driven from inside their modal loops.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "configlook.h"
#include "configsheet.h"
#include "datetimectrl.h"
#include "duzodido.h"
#include "fileinfodlg.h"
#include "filterdlg.h"
#include "kitbag.h"
#include "logdoc.h"
#include "sortdlg.h"
#include "guitestsupport.h"

using namespace vostrel::test;

namespace {

// Resolves names in the "doc" subfolder of the fixtures, where the logs opened by these tests lie.
wxString Data(const char* name) { return wxString(VOSTREL_TEST_DATA) + "/doc/" + name; }

// A document that records the code of each CLogHint it sends instead of passing it on: the
// override does not call the base class, so no view is updated, and a test can compare the exact
// sequence of hints. Hints of another type are ignored.
class CHintDoc : public CLogDoc {
public:
    // With OPEN_ADD a second OpenFile joins its records to the first without a modal question,
    // which would otherwise need an answer prepared beforehand.
    CHintDoc() { GetConfig().SetOpenAction(CConfig::OPEN_ADD); }
    void UpdateAllViews(wxView*, wxObject* hint) override {
        if (auto* h = dynamic_cast<CLogHint*>(hint))
            hints.push_back(h->Code());
    }
    std::vector<int> hints;
};

// The dynamic_cast makes a control of another class count as missing, so a wrong id or a changed
// control type is reported with its id before the caller uses the pointer.
template <class T>
T* Find(wxWindow& parent, int id) {
    T* w = dynamic_cast<T*>(parent.FindWindow(id));
    EXPECT_NE(w, nullptr) << "no control " << id;
    return w;
}

// Clicks a button as the user does: its command event, handled where it is bound.
void Click(wxWindow& parent, int id) {
    wxWindow* w = parent.FindWindow(id);
    ASSERT_NE(w, nullptr) << "no button " << id;
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(w);
    // ProcessEvent runs the handler before it returns, so a caller can check the outcome (dialog
    // still modal, list changed) on the next line. Command events travel up the parent chain, so a
    // handler bound on the dialog or page is reached as well.
    w->GetEventHandler()->ProcessEvent(e);
}

// The search respects case, because "Error" and "ERROR" are separate items of the filter list. A
// text that is absent gives wxNOT_FOUND.
int IndexOf(const wxCheckListBox* list, const wxString& text) { return list->FindString(text, true); }

// The isolated home is the first member, so it is set up before the message script and the frame
// and outlives both; settings loaded or stored by a test stay within it.
struct GuiTest : ::testing::Test {
    IsolatedHome home;
    CScopedScriptedMessages msgs;
    wxFrame* frame = nullptr;
    void SetUp() override {
        // The sort keys are shared by the whole process. Without this reset, the keys left by the
        // sort test would order the records of a test that runs after it.
        CSortKeys::Current() = CSortKeys();
        frame = new wxFrame(nullptr, wxID_ANY, "Scrollmere");
        wxTheApp->SetTopWindow(frame);
        frame->Show();
    }
    void TearDown() override {
        // The application must let go of the frame before it is destroyed. Destroy only queues a
        // top-level window for deletion, so events are pumped to let that happen before the next
        // test makes its own frame.
        wxTheApp->SetTopWindow(nullptr);
        frame->Destroy();
        PumpEvents();
    }
};

}  // namespace

TEST_F(GuiTest, OpenActionAddsOrReplaces) {
    CHintDoc doc;
    // Replaces the OPEN_ADD set by CHintDoc, as this test is about the question itself. No answer
    // is prepared for the first file, since the question is expected only once the document holds
    // records.
    doc.GetConfig().SetOpenAction(CConfig::OPEN_ASK);
    ASSERT_TRUE(doc.OpenFile(Data("tagged.log")));
    EXPECT_EQ(doc.GetRecordCount(), 5);
    wxString title, replace, add, text;
    // The handler has to be registered before OpenFile, which does not return until the modal loop
    // ends. The texts are copied out because the dialog can no longer be asked afterwards.
    OnNextModal([&](wxDialog& dlg) {
        title = dlg.GetTitle();
        replace = dlg.FindWindow(wxID_OK)->GetLabel();
        add = dlg.FindWindow(wxID_CANCEL)->GetLabel();
        // wxID_CANCEL is the code of the Add button here, not a way to give up: OpenFile still
        // returns true, and the 5 records of the first file become 8 with the 3 of the second.
        dlg.EndModal(wxID_CANCEL);  // Add
    });
    ASSERT_TRUE(doc.OpenFile(Data("v2.log")));
    EXPECT_EQ(title, "Open Action");
    EXPECT_EQ(replace, "Replace");
    EXPECT_EQ(add, "Add");
    EXPECT_EQ(doc.GetRecordCount(), 8);
    EXPECT_EQ(doc.GetFileInfos().size(), 2u);

    AnswerNextModal(wxID_OK);  // Replace, then the file is of no known format
    msgs->shown.clear();
    EXPECT_FALSE(doc.OpenFile(Data("unknown.log")));
    // The old records are dropped although the new file could not be read: choosing Replace
    // empties the document, and a failed read does not bring the 8 records back.
    EXPECT_EQ(doc.GetRecordCount(), 0);
    ASSERT_EQ(msgs->shown.size(), 1u);
    EXPECT_EQ(msgs->shown[0].text, "The file is of unknown format. Scrollmere can't read this file");
}

TEST_F(GuiTest, ReadingShowsProgressOnTheWindow) {
    // A display that does everything on the calling thread: RunWorker runs the work at once and
    // feeds its byte counts to SetProgress, and RunStoppable returns the job's own result. The
    // document keeps a pointer to it, so it is declared first and outlives the document.
    struct CProgress : ILogProgress {
        std::uint64_t total = 0, last = 0;
        int starts = 0, ends = 0;
        wxString text;
        void StartProgress(std::uint64_t t, const wxString& s) override { total = t; text = s; ++starts; }
        void SetProgress(std::uint64_t d) override { last = d; }
        void EndProgress() override { ++ends; }
        void RunWorker(const std::function<void(const BytesDoneFn&)>& work) override {
            work([this](std::uint64_t d) { SetProgress(d); });
        }
        bool RunStoppable(const wxString&, const std::function<bool(const KeepGoingFn&)>& job) override {
            return job({});
        }
    } progress;
    CHintDoc doc;
    doc.SetProgressDisplay(&progress);
    TempDir dir;
    std::string big = "[Version:3.0.0]\r\n";
    // Each line takes 59 to 64 bytes, depending on the digits of i, which makes about 12.7 million
    // bytes in all. The total reported below is counted in bytes of the file, version line
    // included, while that line adds no record.
    for (int i = 0; i < 200000; ++i)
        big += "[Time:2002/04/23 11:22:33.123] [Type:Info] [Mesg:line " + std::to_string(i) + "] \r\n";
    ASSERT_TRUE(doc.OpenFile(dir.Write("big.log", big)));
    EXPECT_EQ(doc.GetRecordCount(), 200000);
    EXPECT_EQ(progress.starts, 1);
    EXPECT_EQ(progress.ends, 1);
    EXPECT_EQ(progress.total, big.size());
    EXPECT_EQ(progress.text, "Reading data ");
    // One hint for the whole read: the views are told once, not for each portion of the file.
    EXPECT_EQ(doc.hints, std::vector<int>{HINT_ROWS_CHANGED});
}

TEST_F(GuiTest, FilterDialogChoosesValuesAndSwitchesTabs) {
    CHintDoc doc;
    doc.OpenFile(Data("tagged.log"));
    // Opening the file sent its own hint; clearing it leaves only what the filter causes for the
    // comparison at the end.
    doc.hints.clear();
    std::vector<wxString> items;
    wxDateTime startShown;
    bool ticksKept = false;
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CFilterDlg&>(d);
        EXPECT_EQ(dlg.GetTitle(), "Filter settings");
        wxCheckListBox* list = dlg.GetList();
        for (unsigned i = 0; i < list->GetCount(); ++i)
            items.push_back(list->GetString(i));
        startShown = dlg.GetStartCtrl()->GetTime().ToWx();
        // SetValue and Check send no events, so the dialog has to read the state from the controls
        // themselves when the tab changes or OK is clicked.
        Find<wxCheckBox>(dlg, CFilterDlg::ID_CHK_TYPE)->SetValue(true);
        list->Check(IndexOf(list, "Error"), true);
        list->Check(IndexOf(list, "Warning"), true);
        dlg.ShowTab(1);  // BusObj
        dlg.ShowTab(0);  // and back to Type
        ticksKept = list->IsChecked(IndexOf(list, "Error")) && list->IsChecked(IndexOf(list, "Warning")) &&
                    !list->IsChecked(IndexOf(list, "ERROR"));
        Click(dlg, wxID_OK);
    });
    doc.OnUseFilter();
    // Every distinct value in reading order; spellings of their own stay apart.
    EXPECT_EQ(items, (std::vector<wxString>{"Error", "Info", "Warning", "ERROR", "Flow Trace"}));
    EXPECT_EQ(startShown, CParseContext::Current().earliest.ToWx());
    EXPECT_TRUE(ticksKept);
    EXPECT_EQ(doc.GetDisplayMode(), FIELD_TYPE);
    // The five records carry five distinct types, one each, so ticking "Error" and "Warning"
    // leaves 2. The record typed "ERROR" stays out.
    EXPECT_EQ(doc.GetRecordCount(), 2);
    EXPECT_EQ(doc.GetFilter().m_setUp, 1);
    EXPECT_EQ(doc.hints, std::vector<int>{HINT_SETUP});
    EXPECT_TRUE(msgs->shown.empty());
}

// One document goes through four dialog sessions, and each session starts from the filter the
// previous one left. The refused ones must leave it untouched; the accepted time filter is still
// on when the last session opens.
TEST_F(GuiTest, FilterDialogRefusesAndCancelKeepsEverything) {
    CHintDoc doc;
    doc.OpenFile(Data("tagged.log"));
    // Nothing active: refused, the dialog stays; Cancel then keeps showing all records.
    bool stayed = false;
    OnNextModal([&](wxDialog& dlg) {
        Click(dlg, wxID_OK);
        stayed = dlg.IsModal();
        // A refused OK leaves the modal loop running, so the handler has to end it itself;
        // otherwise OnUseFilter would never return.
        dlg.EndModal(wxID_CANCEL);
    });
    doc.OnUseFilter();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(msgs->shown.size(), 1u);
    EXPECT_EQ(msgs->shown[0].text, "No filters were activated. Please, make at least one active!");
    EXPECT_EQ(msgs->shown[0].caption, "Input Error");
    EXPECT_EQ(doc.GetDisplayMode(), CFilter::SHOW_ALL);
    EXPECT_EQ(doc.GetFilter().m_setUp, 0);

    // A time range whose end is before its start is refused.
    msgs->shown.clear();
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CFilterDlg&>(d);
        Find<wxCheckBox>(dlg, CFilterDlg::ID_CHK_TIME)->SetValue(true);
        Find<wxRadioButton>(dlg, CFilterDlg::ID_MODE_RANGE)->SetValue(true);
        dlg.GetStartCtrl()->SetTime(CLogTime::FromParts(2002, 4, 24, 0, 0, 0));
        dlg.GetEndCtrl()->SetTime(CLogTime::FromParts(2002, 4, 23, 0, 0, 0));
        Click(dlg, wxID_OK);
        stayed = dlg.IsModal();
        dlg.EndModal(wxID_CANCEL);
    });
    doc.OnUseFilter();
    EXPECT_TRUE(stayed);
    ASSERT_EQ(msgs->shown.size(), 1u);
    EXPECT_EQ(msgs->shown[0].text, "Start Date can't be later than End Date");
    EXPECT_FALSE(doc.GetFilter().IsActive(FIELD_TIME));

    // "Start Date" then OK keeps only a start bound, even though the range was the mode.
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CFilterDlg&>(d);
        dlg.ShowTab(6);
        Find<wxCheckBox>(dlg, CFilterDlg::ID_CHK_TIME)->SetValue(true);
        Find<wxRadioButton>(dlg, CFilterDlg::ID_MODE_START)->SetValue(true);
        // The bound equals the time of one of the records, so the count of 2 below also shows that
        // the start is inclusive.
        dlg.GetStartCtrl()->SetTime(CLogTime::FromParts(2002, 4, 23, 11, 22, 35));
        Click(dlg, wxID_OK);
    });
    doc.OnUseFilter();
    EXPECT_TRUE(doc.GetFilter().m_start.IsValid());
    EXPECT_TRUE(doc.GetFilter().m_end.IsNull());
    EXPECT_EQ(doc.GetFilter().m_dateMode, CFilter::DATE_START);
    EXPECT_EQ(doc.GetDisplayMode(), FIELD_TIME);
    EXPECT_EQ(doc.GetRecordCount(), 2);  // 11:22:35 and 11:22:36

    // The message tab with "Ignore the Case".
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CFilterDlg&>(d);
        // Switches off the time filter accepted in the session before, so that the result depends
        // on the message text alone.
        Find<wxCheckBox>(dlg, CFilterDlg::ID_CHK_TIME)->SetValue(false);
        dlg.ShowTab(7);
        Find<wxCheckBox>(dlg, CFilterDlg::ID_CHK_MESSAGE)->SetValue(true);
        // The text is in lower case while the record has "TIME-OUT", so the match depends on the
        // case being ignored.
        Find<wxTextCtrl>(dlg, CFilterDlg::ID_MSGTEXT)->ChangeValue("time-out");
        Find<wxCheckBox>(dlg, CFilterDlg::ID_NOCASE)->SetValue(true);
        Click(dlg, wxID_OK);
    });
    doc.OnUseFilter();
    EXPECT_EQ(doc.GetRecordCount(), 1);
    EXPECT_EQ(doc.GetRecord(1)->Field(FIELD_MESG), "TIME-OUT while waiting");
}

TEST_F(GuiTest, SortDialogChecksItsChoices) {
    CHintDoc doc;
    doc.OpenFile(Data("tagged.log"));
    // The numbers are positions in the three sort choices; -1 is wxNOT_FOUND and leaves a choice
    // blank. The checks go in order: {0, 3, 0} passes the comparison of second and first, and
    // fails on third and first.
    struct Case { int first, second, third; const char* message; };
    for (const Case& c : {
             Case{-1, 1, -1, "The sort reference is not valid.\nMake sure that the first Sort Choice isn't blank"},
             Case{2, 2, -1, "The sort reference is not valid.\nMake sure that second and first Sort Choices are not the same"},
             Case{0, 3, 0, "The sort reference is not valid.\nMake sure that third and first Sort Choices are not the same"},
             Case{0, 3, 3, "The sort reference is not valid.\nMake sure that third and second Sort Choices are not the same"},
         }) {
        msgs->shown.clear();
        bool stayed = false;
        OnNextModal([&](wxDialog& d) {
            auto& dlg = dynamic_cast<CSort&>(d);
            EXPECT_EQ(dlg.GetKeyChoice(0)->GetCount(), 9u);
            // The choices open blank in every round, whatever the rounds before have selected.
            EXPECT_EQ(dlg.GetKeyChoice(0)->GetSelection(), wxNOT_FOUND);
            dlg.GetKeyChoice(0)->SetSelection(c.first);
            dlg.GetKeyChoice(1)->SetSelection(c.second);
            dlg.GetKeyChoice(2)->SetSelection(c.third);
            Click(dlg, wxID_OK);
            stayed = dlg.IsModal();
            dlg.EndModal(wxID_CANCEL);
        });
        doc.OnSort();
        EXPECT_TRUE(stayed) << c.message;
        ASSERT_EQ(msgs->shown.size(), 1u) << c.message;
        EXPECT_EQ(msgs->shown[0].text, c.message);
        EXPECT_EQ(msgs->shown[0].caption, "Input Error");
    }
    // Keys taken before a failed check stay in force.
    EXPECT_EQ(CSortKeys::Current().count, 2);

    doc.hints.clear();
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CSort&>(d);
        dlg.GetKeyChoice(0)->SetSelection(dlg.GetKeyChoice(0)->FindString("MsgID"));
        dlg.GetDescending(0)->SetValue(true);
        // FindString compares whole labels, so the two spaces in "Date  Time" are needed; with
        // one, nothing would be selected.
        dlg.GetKeyChoice(1)->SetSelection(dlg.GetKeyChoice(1)->FindString("Date  Time"));
        Click(dlg, wxID_OK);
    });
    doc.OnSort();
    const CSortKeys& keys = CSortKeys::Current();
    EXPECT_EQ(keys.count, 2);
    EXPECT_EQ(keys.fields[0], FIELD_MSGID);
    EXPECT_FALSE(keys.ascending[0]);
    EXPECT_EQ(keys.fields[1], FIELD_TIME);
    // The document reports the column and direction of the first key only; the second key just
    // settles ties.
    EXPECT_EQ(doc.GetSortColumn(), 4);
    EXPECT_FALSE(doc.GetSortAscending());
    EXPECT_EQ(doc.hints, std::vector<int>{HINT_REDRAW});
    std::vector<int> ids;
    for (int i = 1; i <= doc.GetRecordCount(); ++i)
        ids.push_back(doc.GetRecord(i)->GetMsgNumber());
    // Descending by number, with a record that has no number counted as 0 and therefore last.
    // Records are numbered from 1.
    EXPECT_EQ(ids, (std::vector<int>{1200, 900, 5, 0, 0}));
    // The two records without a number keep the order of their times.
    EXPECT_EQ(doc.GetRecord(4)->Field(FIELD_TYPE), "Warning");
}

TEST_F(GuiTest, FilePropertiesListsTheFiles) {
    CHintDoc doc;
    doc.OpenFile(Data("tagged.log"));
    doc.OpenFile(Data("v2.log"));
    // The dialog is never shown: its constructor already fills the grid, one row per file in the
    // order of opening.
    CFileInfoDlg dlg(frame, doc.GetFileInfos());
    wxGrid* grid = dlg.GetGrid();
    ASSERT_EQ(grid->GetNumberRows(), 2);
    EXPECT_EQ(grid->GetColLabelValue(3), "Size (KB)");
    EXPECT_EQ(grid->GetCellValue(0, 0), Data("tagged.log"));
    EXPECT_EQ(grid->GetCellValue(0, 1), "2.1");
    EXPECT_EQ(grid->GetCellValue(1, 1), "2");
    EXPECT_EQ(grid->GetCellValue(0, 2), "5");
    // The size is given in KB without a fraction, so a small file reads "0".
    EXPECT_EQ(grid->GetCellValue(1, 3), "0");
}

TEST_F(GuiTest, PreferencesSheetColumnsAndCancel) {
    CConfig config;
    config.Load();
    // Defaults shown; Message moved to the top with Up; OK stores it.
    OnNextModal([&](wxDialog& d) {
        auto& sheet = dynamic_cast<CConfigSheet&>(d);
        EXPECT_EQ(sheet.GetTitle(), "User configuration options");
        EXPECT_TRUE(Find<wxRadioButton>(*sheet.GetGeneralPage(), CGeneralPage::ID_ASK)->GetValue());
        CColumnsPage* page = sheet.GetColumnsPage();
        EXPECT_EQ(page->GetVisible()->GetCount(), 9u);
        EXPECT_EQ(page->GetAvailable()->GetCount(), 0u);
        page->GetVisible()->SetSelection(8);
        // Eight clicks take the entry from position 8 to 0; the ninth must leave it there, still
        // selected.
        for (int i = 0; i < 9; ++i)
            Click(*page, CColumnsPage::ID_UP);
        EXPECT_EQ(page->GetVisible()->GetString(0), "Message");
        EXPECT_EQ(page->GetVisible()->GetSelection(), 0);
        Find<wxRadioButton>(*sheet.GetGeneralPage(), CGeneralPage::ID_REPLACE)->SetValue(true);
        sheet.GetFormatPage()->SetBackground(KIND_ERROR, wxColour(255, 0, 0));
        EXPECT_EQ(sheet.GetFormatPage()->GetSample(KIND_ERROR)->GetBk(), wxColour(255, 0, 0));
        Click(sheet, wxID_OK);
    });
    EXPECT_TRUE(CConfigSheet::Run(frame, config));
    // A fresh object loads the settings again, which proves that OK stored them and did not merely
    // change the object in memory.
    CConfig stored;
    stored.Load();
    EXPECT_EQ(stored.GetColumnNames().front(), "Message");
    EXPECT_EQ(stored.GetColumnCount(), 9);
    EXPECT_EQ(stored.GetOpenAction(), CConfig::OPEN_REPLACE);
    EXPECT_EQ(GetBkColor(stored, KIND_ERROR), wxColour(255, 0, 0));

    // Removing every column and Cancel: nothing changes, the object is reloaded.
    OnNextModal([&](wxDialog& d) {
        auto& sheet = dynamic_cast<CConfigSheet&>(d);
        CColumnsPage* page = sheet.GetColumnsPage();
        page->GetVisible()->SetSelection(0);
        // Only the first removal is given a selection. The page must select a remaining entry
        // after each click, or the list would not go from 9 to 0.
        for (int i = 0; i < 9; ++i)
            Click(*page, CColumnsPage::ID_REMOVE);
        EXPECT_EQ(page->GetVisible()->GetCount(), 0u);
        EXPECT_EQ(page->GetAvailable()->GetCount(), 9u);
        d.EndModal(wxID_CANCEL);
    });
    EXPECT_FALSE(CConfigSheet::Run(frame, config));
    EXPECT_EQ(config.GetColumnCount(), 9);

    // The same with OK stores a count of 0.
    OnNextModal([&](wxDialog& d) {
        auto& sheet = dynamic_cast<CConfigSheet&>(d);
        CColumnsPage* page = sheet.GetColumnsPage();
        page->GetVisible()->SetSelection(0);
        for (int i = 0; i < 9; ++i)
            Click(*page, CColumnsPage::ID_REMOVE);
        // ">>" brings one back at the end.
        page->GetAvailable()->SetSelection(page->GetAvailable()->FindString("Type"));
        // The visible list goes from 0 to 1 with this click and back to 0 with the removal, so an
        // entry that was added again can be removed too.
        Click(*page, CColumnsPage::ID_ADD);
        page->GetVisible()->SetSelection(0);
        Click(*page, CColumnsPage::ID_REMOVE);
        Click(sheet, wxID_OK);
    });
    EXPECT_TRUE(CConfigSheet::Run(frame, config));
    CConfig empty;
    empty.Load();
    // A stored count of 0 is a valid setting: loading it must not bring back the nine default
    // columns.
    EXPECT_EQ(empty.GetColumnCount(), 0);
    EXPECT_TRUE(empty.MakeColumns().empty());
}
