#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include "duzodido.h"
#include "explanation.h"
#include "logdoc.h"
#include "testsupport.h"

using namespace vostrel::test;

namespace {

wxString Data(const char* name) { return wxString(VOSTREL_TEST_DATA) + "/doc/" + name; }

// A document that records the hints it sends.
class CTestDoc : public CLogDoc {
public:
    // With OPEN_ADD a second OpenFile appends without asking; tests of the question set another
    // action first.
    CTestDoc() { GetConfig().SetOpenAction(CConfig::OPEN_ADD); }
    // The base method is not called, so a hint stops here. A null hint or one of another type
    // fails the cast and leaves no trace.
    void UpdateAllViews(wxView*, wxObject* hint) override {
        if (auto* h = dynamic_cast<CLogHint*>(hint))
            hints.push_back(h->Code());
    }
    std::vector<int> hints;
    int asked = 0;
    int answer = CConfig::OPEN_ADD;

protected:
    int AskOpenAction() override {
        ++asked;
        return answer;
    }
};

// The index must be a valid record number, because GetRecord gives null outside the range and the
// result is used unchecked.
std::string Row(const CLogDoc& doc, int i, int field) { return std::string(doc.GetRecord(i)->Field(field)); }

// Flattens the document for comparison: one string a record, in the current order, with a bar
// after each field. Comparing two results therefore checks content, number and order at once.
std::vector<std::string> Rows(const CLogDoc& doc) {
    std::vector<std::string> rows;
    for (int i = 1; i <= doc.GetRecordCount(); ++i) {
        std::string line;
        for (int f = 0; f < FIELD_COUNT; ++f)
            line += std::string(doc.GetRecord(i)->Field(f)) + "|";
        rows.push_back(line);
    }
    return rows;
}

// Members are built in this order and destroyed in reverse, so home and msgs are in place for the
// whole life of doc.
struct DocTest : ::testing::Test {
    IsolatedHome home;
    CScopedScriptedMessages msgs;
    CTestDoc doc;
    void SetUp() override { CSortKeys::Current() = CSortKeys(); }
};

}  // namespace

TEST_F(DocTest, ReadsTaggedFile) {
    ASSERT_TRUE(doc.OpenFile(Data("tagged.log")));
    EXPECT_TRUE(msgs->shown.empty());
    ASSERT_EQ(doc.GetRecordCount(), 5);
    // The numbers just outside 1 to 5 give null rather than a neighbouring record.
    EXPECT_EQ(doc.GetRecord(0), nullptr);
    EXPECT_EQ(doc.GetRecord(6), nullptr);
    EXPECT_EQ(Row(doc, 1, FIELD_MESG), "Connection lost");
    EXPECT_EQ(doc.GetRecord(1)->GetKind(), KIND_ERROR);
    EXPECT_EQ(Row(doc, 3, FIELD_BO), "Order");
    // A dump keeps its CR LF line ends and its text is not repeated in the message field. The
    // closing line may come with or without the final '>', as records 3 and 4 show.
    EXPECT_EQ(Row(doc, 3, FIELD_BOD), "StartBO:Order>\r\n  Id = 7\r\nEndBO:Order");
    EXPECT_EQ(Row(doc, 3, FIELD_MESG), "Order  done");
    EXPECT_EQ(Row(doc, 4, FIELD_BO), "Customer");
    EXPECT_EQ(Row(doc, 4, FIELD_BOD), "StartBO:Customer>\r\n  Name = Jo\r\nEndBO:Customer>");
    EXPECT_EQ(doc.GetRecord(5)->GetKind(), KIND_FLOWTRACE);
    ASSERT_EQ(doc.GetFileInfos().size(), 1u);
    const CFileInfo& info = doc.GetFileInfos()[0];
    EXPECT_DOUBLE_EQ(info.m_version, 2.1);
    EXPECT_EQ(info.m_count, 5);
    EXPECT_EQ(info.m_size, wxFileName::GetSize(Data("tagged.log")).GetValue());
    // One hint for the whole file, not one for each of the five records.
    EXPECT_EQ(doc.hints, std::vector<int>{HINT_ROWS_CHANGED});
}

TEST_F(DocTest, OldFormatsWarnAndKeepContinuationLines) {
    ASSERT_TRUE(doc.OpenFile(Data("v2.log")));
    ASSERT_EQ(msgs->shown.size(), 1u);
    EXPECT_EQ(msgs->shown[0].text, "The log file appears to be in an old format. Some of the parsing might be incorrect");
    EXPECT_TRUE(msgs->shown[0].style & wxICON_INFORMATION);
    ASSERT_EQ(doc.GetRecordCount(), 3);
    EXPECT_EQ(Row(doc, 1, FIELD_MSGID), "1234");
    // A blank line inside a record stays in it; its line ends become blanks.
    EXPECT_EQ(Row(doc, 2, FIELD_MESG), "Starting the server    continued after a blank line");
    EXPECT_DOUBLE_EQ(doc.GetFileInfos()[0].m_version, 2.0);

    // The document still holds v2.log's three records, so the two of v1.log become numbers 4 and
    // 5, and its info lands at index 1.
    ASSERT_TRUE(doc.OpenFile(Data("v1.log")));
    ASSERT_EQ(doc.GetRecordCount(), 5);
    EXPECT_EQ(Row(doc, 4, FIELD_TYPE), "Warning");
    EXPECT_EQ(Row(doc, 5, FIELD_MESG), "Disk still low second line");
    EXPECT_DOUBLE_EQ(doc.GetFileInfos()[1].m_version, 1.3);
}

TEST_F(DocTest, BadFilesAreReportedAndAddNothing) {
    TempDir dir;
    ASSERT_TRUE(doc.OpenFile(Data("tagged.log")));
    struct Case { wxString path; const char* text; };
    // The literal is split because E is a hex digit and would be read as part of \x7f. The
    // explicit length keeps the zero bytes, where a plain C string would end at the first: 14
    // written bytes and the terminator make 15.
    std::string binary("\x7f" "ELF\x02\x01\x01\0\0\0\n\xff\xfe[", 15);
    // A null text means the wording is not compared in the loop. The list is built before the
    // first pass, so the written files exist by then; missing.log is just named, and the last case
    // is the folder itself.
    for (const Case& c : {
             Case{Data("unknown.log"), "The file is of unknown format. Scrollmere can't read this file"},
             Case{dir.Write("empty.log", ""), "The file is empty. Scrollmere can't read this file"},
             Case{dir.Write("binary.log", binary), "The file is of unknown format. Scrollmere can't read this file"},
             Case{dir.File("missing.log"), nullptr},
             Case{dir.Path(), nullptr},
         }) {
        // Without this the check for exactly one message would count those of earlier cases.
        msgs->shown.clear();
        EXPECT_FALSE(doc.OpenFile(c.path)) << c.path;
        ASSERT_EQ(msgs->shown.size(), 1u) << c.path;
        if (c.text) {
            EXPECT_EQ(msgs->shown[0].text, c.text);
        }
        EXPECT_TRUE(msgs->shown[0].style & wxICON_ERROR);
        EXPECT_EQ(doc.GetRecordCount(), 5) << c.path;
        EXPECT_EQ(doc.GetFileInfos().size(), 1u) << c.path;
    }
    // The messages are cleared at the start of a pass, so what remains here is the message of the
    // last case, the folder.
    EXPECT_TRUE(msgs->shown[0].text.Contains("can't be opened"));
}

TEST_F(DocTest, FirstRecordLineRules) {
    TempDir dir;
    // A line with no character right after the version line: no records.
    EXPECT_TRUE(doc.OpenFile(dir.Write("a.log", "[Version:3.0.0]\r\n\n[Time:x] [Mesg:m]\r\n")));
    EXPECT_EQ(doc.GetRecordCount(), 0);
    // The file counts as opened and gets its info, yet the version stays 0 although the first line
    // says 3.0.0.
    EXPECT_DOUBLE_EQ(doc.GetFileInfos()[0].m_version, 0);
    // A line holding only a carriage return begins an empty record.
    doc.RemoveAllRecords();
    EXPECT_TRUE(doc.OpenFile(dir.Write("b.log", "[Version:3.0.0]\r\n\r\n[Time:x] [Mesg:m]\r\n")));
    ASSERT_EQ(doc.GetRecordCount(), 2);
    EXPECT_EQ(Rows(doc)[0], "|||||||||||");
    // A last line without a line feed, and lines of several megabytes.
    doc.RemoveAllRecords();
    std::string big(3 << 20, 'x');
    // The second long line comes after the closing bracket, so it adds nothing to the message,
    // whose length stays 3 << 20 (3,145,728) instead of doubling.
    EXPECT_TRUE(doc.OpenFile(dir.Write("c.log", "[Version:3.0.0]\n[Time:1] [Mesg:" + big + "]\n" + big + "\n[Time:2] [Mesg:end]")));
    ASSERT_EQ(doc.GetRecordCount(), 2);
    EXPECT_EQ(doc.GetRecord(1)->Field(FIELD_MESG).size(), big.size());
    EXPECT_EQ(Row(doc, 2, FIELD_MESG), "end");
}

TEST_F(DocTest, OpenActions) {
    doc.OpenFile(Data("tagged.log"));
    // Ask, answered Add: both files, in opening order.
    doc.GetConfig().SetOpenAction(CConfig::OPEN_ASK);
    doc.answer = CConfig::OPEN_ADD;
    doc.OpenFile(Data("v2.log"));
    EXPECT_EQ(doc.asked, 1);
    EXPECT_EQ(doc.GetRecordCount(), 8);
    ASSERT_EQ(doc.GetFileInfos().size(), 2u);
    EXPECT_TRUE(doc.GetFileInfos()[1].m_path.EndsWith("v2.log"));
    // Ask, answered Replace, then a file of unknown format: the document stays empty.
    doc.answer = CConfig::OPEN_REPLACE;
    // Replacing empties the document before the new file's format is known, so a failed open does
    // not bring the old eight records back.
    EXPECT_FALSE(doc.OpenFile(Data("unknown.log")));
    EXPECT_EQ(doc.GetRecordCount(), 0);
    EXPECT_TRUE(doc.GetFileInfos().empty());
    // Replace without asking; an empty document never asks.
    doc.GetConfig().SetOpenAction(CConfig::OPEN_REPLACE);
    doc.OpenFile(Data("v2.log"));
    doc.OpenFile(Data("tagged.log"));
    // Both questions come from the OPEN_ASK steps, one for v2.log and one for unknown.log; the two
    // opens under OPEN_REPLACE add none.
    EXPECT_EQ(doc.asked, 2);
    EXPECT_EQ(doc.GetRecordCount(), 5);
    EXPECT_EQ(doc.GetFileInfos().size(), 1u);
}

TEST_F(DocTest, BoFileGoesToTheDumpViewer) {
    wxString shown;
    // The viewer receives ownership of the dump, which is destroyed when the lambda returns, so
    // the text is taken out here.
    doc.SetDumpViewer([&](std::unique_ptr<CBODump> dump, wxWindow*) { shown = dump->GetText(); });
    doc.OpenFile(Data("tagged.log"));
    // False means that no records were added, even though the dump was handed to the viewer.
    EXPECT_FALSE(doc.OpenFile(Data("customer.bo")));
    EXPECT_EQ(shown, "StartBO:Customer>\r\n  Name = Jo\r\nEndBO:Customer>\r\n");
    EXPECT_EQ(doc.GetRecordCount(), 5);
}

TEST_F(DocTest, SaveFilteredSortedAndReopen) {
    doc.OpenFile(Data("tagged.log"));
    doc.OpenFile(Data("v2.log"));
    CFilter& f = doc.GetFilter();
    f.SetActive(FIELD_SYSTEM, true);
    f.SetValues(FIELD_SYSTEM, {"srv1"});
    f.m_displayMode = FIELD_SYSTEM;
    doc.ApplyFilter();
    CSortKeys::Current().SetSingle(FIELD_MSGID, false);
    doc.SortRecords();
    const std::vector<std::string> shown = Rows(doc);
    // Five of the eight loaded records (five and three) pass the filter.
    ASSERT_EQ(shown.size(), 5u);

    TempDir dir;
    wxString path = dir.File("out.log");
    wxString error;
    ASSERT_TRUE(doc.WriteTagged(path, error)) << error;
    const std::string text = ReadFile(path);
    // The version line has 15 characters, and CR LF makes 17.
    EXPECT_EQ(text.substr(0, 17), "[Version:3.0.0]\r\n");

    CTestDoc again;
    // Drops the old-format notice that v2.log caused, so the next check proves that the saved file
    // raises none.
    msgs->shown.clear();
    ASSERT_TRUE(again.OpenFile(path));
    EXPECT_TRUE(msgs->shown.empty());
    EXPECT_EQ(Rows(again), shown);
    // The explanation-carrying and dump-carrying fields survive too.
    wxString path2 = dir.File("all.log");
    // Brings back the records the filter hid, so the second round trip covers the whole document.
    doc.OnShowAll();
    ASSERT_TRUE(doc.WriteTagged(path2, error));
    CTestDoc third;
    third.OpenFile(path2);
    EXPECT_EQ(Rows(third), Rows(doc));
}

TEST_F(DocTest, FailedSaveKeepsTheTarget) {
    doc.OpenFile(Data("tagged.log"));
    TempDir dir;
    wxString error;
    EXPECT_FALSE(doc.WriteTagged(dir.File("no/such/dir/out.log"), error));
    EXPECT_FALSE(error.empty());
    // A target that can't be replaced (a folder with a file in it) stays, and no temporary
    // file is left beside it.
    dir.Write("target/keep.txt", "keep");
    EXPECT_FALSE(doc.WriteTagged(dir.File("target"), error));
    EXPECT_EQ(ReadFile(dir.File("target/keep.txt")), "keep");
    wxArrayString left;
    wxDir::GetAllFiles(dir.Path(), &left);
    // GetAllFiles also walks subfolders, so the one file is keep.txt itself. A temporary file left
    // by either failed save inside this folder would raise the count.
    EXPECT_EQ(left.size(), 1u);
}

TEST_F(DocTest, SaveGoesThroughSaveAs) {
    doc.OpenFile(Data("tagged.log"));
    TempDir dir;
    // The chosen name has no extension; the save adds ".log". The first Save uses up this single
    // answer, so the second finds none and counts as cancelled.
    msgs->files.push_back({dir.File("chosen")});
    EXPECT_TRUE(doc.Save());
    EXPECT_TRUE(wxFileName::FileExists(dir.File("chosen.log")));
    // Cancelled chooser: nothing written.
    EXPECT_FALSE(doc.Save());
}

TEST_F(DocTest, RefreshDropsDeletedFiles) {
    TempDir dir;
    wxString a = dir.Write("a.log", ReadFile(Data("tagged.log")));
    wxString b = dir.Write("b.log", ReadFile(Data("tagged.log")));
    doc.OpenFile(a);
    doc.OpenFile(b);
    ASSERT_EQ(doc.GetRecordCount(), 10);
    wxRemoveFile(a);
    // Set after both files are open, so that a refresh that went through the question would show
    // up in asked. The setting must also come out of the refresh unchanged.
    doc.GetConfig().SetOpenAction(CConfig::OPEN_ASK);
    doc.OnRefresh();
    EXPECT_EQ(doc.asked, 0);
    EXPECT_EQ(doc.GetRecordCount(), 5);
    ASSERT_EQ(doc.GetFileInfos().size(), 1u);
    EXPECT_EQ(doc.GetFileInfos()[0].m_path, b);
    EXPECT_EQ(doc.GetConfig().GetOpenAction(), CConfig::OPEN_ASK);
}

TEST_F(DocTest, CloseKeepsFilterAndSortKeys) {
    doc.OpenFile(Data("tagged.log"));
    doc.GetFilter().m_displayMode = 2;
    CSortKeys::Current().SetSingle(FIELD_TYPE, true);
    // Closing drops records and file infos but leaves the display mode and the sort keys as they
    // were set.
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetRecordCount(), 0);
    EXPECT_TRUE(doc.GetFileInfos().empty());
    EXPECT_EQ(doc.GetDisplayMode(), 2);
    EXPECT_EQ(CSortKeys::Current().count, 1);
}

TEST_F(DocTest, ToggleFilterAndShowAll) {
    doc.OpenFile(Data("tagged.log"));
    CFilter& f = doc.GetFilter();
    f.SetActive(FIELD_TYPE, true);
    f.SetValues(FIELD_TYPE, {"Error", "Warning"});
    f.m_setUp = 1;
    // Forgets the hint sent by opening the file, leaving just those of the toggles.
    doc.hints.clear();
    doc.OnToggleFilter();
    EXPECT_EQ(doc.GetDisplayMode(), 2);
    EXPECT_EQ(doc.GetRecordCount(), 2);  // ERROR is a value of its own
    EXPECT_EQ(doc.hints, std::vector<int>{HINT_SETUP});
    doc.OnToggleFilter();
    EXPECT_EQ(doc.GetDisplayMode(), CFilter::SHOW_ALL);
    EXPECT_EQ(doc.GetRecordCount(), 5);
    // The list accumulates: the first toggle sent HINT_SETUP, the second added HINT_REDRAW and
    // HINT_SETUP. The extra parentheses keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_EQ(doc.hints, (std::vector<int>{HINT_SETUP, HINT_REDRAW, HINT_SETUP}));
    // With no sort keys the order stays the reading order.
    EXPECT_EQ(Row(doc, 1, FIELD_MESG), "Connection lost");
}

TEST_F(DocTest, ExplanationsFromTheMessageFile) {
    TempDir dir;
    dir.Write("MeshportSystem.txt", ReadFile(Data("MeshportSystem.txt")));
    doc.GetConfig().SetHome(dir.Path());
    EXPECT_EQ(doc.GetMessageFilePath(), dir.File("MeshportSystem.txt"));
    struct Case { long id; const char* text; };
    // An id with no text to show gives an empty string and leaves problem empty; a file that can't
    // be opened, further down, is what fills it.
    for (const Case& c : {
             Case{1200, "The connection to the database was lost.\rCheck the network.\rRestart the server.\r"},
             Case{1300, ""}, Case{1301, "The next one.\r"}, Case{1400, ""}, Case{9999, ""},
             Case{0, ""}, Case{-5, ""}}) {
        wxString problem;
        EXPECT_EQ(doc.GetExplanation(c.id, &problem), c.text) << c.id;
        EXPECT_TRUE(problem.empty());
    }
    // A message file without entries numbered 0: a line with no number never matches 0.
    dir.Write("MeshportSystem.txt", "text\r\n[EXPL]\r\nnot for zero\r\n");
    // If "text" were converted to the number 0, this lookup would return the line below [EXPL].
    EXPECT_EQ(doc.GetExplanation(0), "");
    wxString problem;
    doc.GetConfig().SetHome(dir.File("nowhere"));
    EXPECT_EQ(doc.GetExplanation(1200, &problem), "");
    EXPECT_TRUE(problem.Contains("can't be opened"));
    // Lines without any character between entries do not end the search.
    EXPECT_EQ(FindExplanation(dir.Write("m.txt", "1 a\n\n2 b\n[EXPL]\nx\n"), 2), "x");
}

TEST_F(DocTest, NothingIsDeletedWhileSortingAndACancelledSortKeepsTheOrder) {
    doc.OpenFile(Data("tagged.log"));
    doc.OpenFile(Data("v2.log"));
    const std::vector<std::string> before = Rows(doc);
    CSortKeys::Current().SetSingle(FIELD_TYPE, true);
    // All three start as true, so finding them false proves both that the callback ran and that
    // each call was refused.
    bool removed = true, closed = true, opened = true;
    // The callback runs in the middle of the sort, when deleting or adding records would change
    // the very set being ordered. Returning false stops the sort, and SortRecords then returns
    // false with the old order in place.
    EXPECT_FALSE(doc.SortRecords([&](double) {
        EXPECT_TRUE(doc.IsBusy());
        removed = doc.RemoveAllRecords();
        closed = doc.OnNewDocument();
        opened = doc.OpenFile(Data("v1.log"));
        return false;  // the user cancels
    }));
    EXPECT_FALSE(removed);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(doc.IsBusy());
    EXPECT_EQ(Rows(doc), before);
    EXPECT_TRUE(doc.SortRecords([](double) { return true; }));
    EXPECT_EQ(Row(doc, 1, FIELD_TYPE), "");  // no type sorts first
    EXPECT_EQ(Row(doc, 2, FIELD_TYPE), "Error");
    EXPECT_EQ(Rows(doc).size(), before.size());
}
