// The participant business-object dialog's files: a participant saved to a .bo file (which the
// log browser's dump reads), loaded back into another participant with its key kept, files that
// are not business objects of the participant's type refused, and a failed write that leaves the
// file in place as it was.
#include "tavotest.h"

#include <wx/control.h>
#include <wx/dataview.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include <bodkit.h>
#include <hostlink.h>

#include "bodump.h"
#include "completedsave.h"
#include "dlgloadbo.h"
#include "instancesaver.h"
#include "mainframe.h"
#include "tavoids.h"
#include "tavoview.h"

using vostrel::test::ReadFile;

namespace {
void Write(const wxString& path, const std::string& bytes) {
    wxFFile file(path, "wb");
    file.Write(bytes.data(), bytes.size());
}
}  // namespace

TEST_F(CTavoTest, AParticipantGoesToABoFileAndBackWithTheStoredKeyKept) {
    StartOn("Pricing", Cancel);
    CRelInstItem* source = NewInstanceWithParticipant("Item");
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(View()->EditValue(Row(source, "ProductId"), "P-7"));
    ASSERT_TRUE(View()->EditValue(Row(source, "Price"), "3.5"));
    const wxString path = home.Path() + "/product.bo";
    {
        CDlgLoadBO dlg(View(), View()->Server(), false);
        dlg.SetParticipant(source->participant);
        ASSERT_TRUE(dlg.SaveFile(path));
    }
    const std::string saved = ReadFile(path);
    const CBODump dump(wxString::FromUTF8(saved));
    EXPECT_EQ(dump.GetName(), "Product");
    EXPECT_FALSE(dump.IsRawOnly());
    EXPECT_NE(dump.GetText().Find("P-7"), wxNOT_FOUND);

    // Into a stored participant through Load Participant with Business Object: the key stays.
    CRelInstItem* target = NewInstanceWithParticipant("Item");
    ASSERT_TRUE(View()->EditValue(Row(target, "ProductId"), "P-8"));
    target->participant->m_nState = PART_STORED;
    vostrel::test::OnNextModal([&](wxDialog& dlg) {
        auto& bo = static_cast<CDlgLoadBO&>(dlg);
        EXPECT_FALSE(bo.CanEditRow(0)) << "the key of a stored participant";
        EXPECT_TRUE(bo.LoadFile(path));
        dlg.EndModal(wxID_OK);
    });
    CommandOn({target}, ID_LOAD_PARTICIPANT_FROM_BO);
    const BusinessObject* object = target->participant->getPartDataObj();
    EXPECT_EQ(object->getAttrText("ProductId"), "P-8");
    EXPECT_EQ(object->getAttrText("Price"), "3.5");
    EXPECT_EQ(Row(target, "Price")->text[CRelTreeModel::COL_VALUE], "3.5");
    EXPECT_EQ(target->participant->m_nState, PART_CHANGED);
}

TEST_F(CTavoTest, FilesThatAreNotThisParticipantsObjectChangeNothing) {
    StartOn("Pricing", Cancel);
    CRelInstItem* node = NewInstanceWithParticipant("Item");
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(View()->EditValue(Row(node, "ProductId"), "P-7"));
    const wxString good = home.Path() + "/good.bo";
    CDlgLoadBO dlg(View(), View()->Server(), false);
    dlg.SetParticipant(node->participant);
    ASSERT_TRUE(dlg.SaveFile(good));
    const std::string bytes = ReadFile(good);

    // A customer's file: another type.
    auto customerText = [&] {
        BusinessObject customer("Customer");
        wxString text;
        customer.toText(text);
        return View()->Server()->IsaveBO(text);
    }();
    struct Case { const char* name; std::string content; };
    const std::vector<Case> cases{{"cut.bo", bytes.substr(0, bytes.size() / 2)},
                                  {"text.bo", "hello, this is no business object\n"},
                                  {"empty.bo", ""},
                                  {"customer.bo", customerText.utf8_string()}};
    ASSERT_TRUE(View()->EditValue(Row(node, "Price"), "1.25"));
    for (const Case& c : cases) {
        const wxString path = home.Path() + "/" + c.name;
        Write(path, c.content);
        messages->shown.clear();
        CDlgLoadBO again(View(), View()->Server(), false);
        again.SetParticipant(node->participant);
        EXPECT_FALSE(again.LoadFile(path)) << c.name;
        EXPECT_EQ(messages->shown.size(), 1u) << c.name;
        EXPECT_EQ(again.EditedCopy()->getAttrText("Price"), "1.25") << c.name;
    }
    messages->shown.clear();
    EXPECT_FALSE(dlg.LoadFile(home.Path())) << "a folder";
    EXPECT_EQ(messages->shown.size(), 1u);

    // A write that fails leaves what was there.
    wxFileName::Mkdir(home.Path() + "/taken.bo");
    messages->shown.clear();
    EXPECT_FALSE(dlg.SaveFile(home.Path() + "/taken.bo"));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.StartsWith("Cannot open the file for writing"));
    EXPECT_TRUE(wxDirExists(home.Path() + "/taken.bo"));
    EXPECT_EQ(ReadFile(good), bytes);
}

// The dialog's Load... and Save... as a user reaches them: the participant's menu opens the
// dialog, a click on the button asks for the file with its chooser, and a click on OK or Cancel
// keeps or drops what was loaded.
TEST_F(CTavoTest, LoadAndSaveButtonsAskForTheFileWithTheirChoosers) {
    StartOn("Pricing", Cancel);
    ShowFrame();
    CRelInstItem* source = NewInstanceWithParticipant("Item");
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(View()->EditValue(Row(source, "ProductId"), "P-7"));
    ASSERT_TRUE(View()->EditValue(Row(source, "Price"), "3.5"));
    CRelInstItem* target = NewInstanceWithParticipant("Item");
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(View()->EditValue(Row(target, "ProductId"), "P-8"));
    const wxString saved = home.Path() + "/product.bo";
    const wxString kFilter = "Business Object file (*.BO)|*.BO;*.bo|All Files  (*.*)|*.*";
    struct Case {
        CRelInstItem* on;
        const char* button;       // "Load..." or "Save..."
        const char* answer;       // the file the chooser answers; null: the chooser is cancelled
        int end;                  // the dialog's button clicked last
        const char* title;        // the chooser's title
        long style;               // its kind
        bool written;             // whether product.bo exists after the row
        const char* targetPrice;  // the Price the target's row shows after the row
    };
    const long kOpen = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    const long kSave = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    const Case cases[] = {
        {source, "Save...", nullptr, wxID_CANCEL, "Save BusinessObject Attributes", kSave, false, ""},
        // The extension is added to a name without one.
        {source, "Save...", "product", wxID_CANCEL, "Save BusinessObject Attributes", kSave, true, ""},
        {target, "Load...", nullptr, wxID_OK, "Load Attribute Values", kOpen, true, ""},
        {target, "Load...", "product.bo", wxID_CANCEL, "Load Attribute Values", kOpen, true, ""},
        {target, "Load...", "product.bo", wxID_OK, "Load Attribute Values", kOpen, true, "3.5"},
    };
    for (const Case& c : cases) {
        messages->filesAsked.clear();
        if (c.answer)
            messages->files.push_back({home.Path() + "/" + c.answer});
        bool shown = false;
        vostrel::test::OnNextModal([&](wxDialog& dlg) {
            shown = true;
            vostrel::test::WaitUntilOnDisplay(dlg);
            wxWindow* button = nullptr;
            for (wxWindow* child : dlg.GetChildren())
                if (wxControl::RemoveMnemonics(child->GetLabel()) == c.button)
                    button = child;
            ASSERT_NE(button, nullptr) << c.button;
            vostrel::test::Click(*button, vostrel::test::Middle(*button));
            wxWindow* end = dlg.FindWindow(c.end);
            ASSERT_NE(end, nullptr);
            vostrel::test::Click(*end, vostrel::test::Middle(*end));
        });
        ChooseOnRow(c.on, "Load Participant with Business Object...");
        ASSERT_TRUE(shown) << c.button;
        ASSERT_EQ(messages->filesAsked.size(), 1u) << c.button;
        EXPECT_EQ(messages->filesAsked[0].message, c.title);
        EXPECT_EQ(messages->filesAsked[0].wildcard, kFilter);
        EXPECT_EQ(messages->filesAsked[0].style, c.style) << c.button;
        EXPECT_EQ(wxFileExists(saved), c.written) << c.button << " " << (c.answer ? c.answer : "-");
        EXPECT_EQ(Row(target, "Price")->text[CRelTreeModel::COL_VALUE], c.targetPrice)
            << c.button << " then " << c.end;
    }
    EXPECT_EQ(CBODump(wxString::FromUTF8(ReadFile(saved))).GetName(), "Product");
    EXPECT_EQ(target->participant->getPartDataObj()->getAttrText("Price"), "3.5");
    EXPECT_EQ(Row(target, "ProductId")->text[CRelTreeModel::COL_VALUE], "P-7")
        << "a new participant takes the key from the file too";
    EXPECT_TRUE(messages->shown.empty()) << messages->shown[0].text;
}

// Save... where the name typed lacks ".bo": the chooser checked the name as typed and asked
// nothing, so the dialog asks, with the chooser's question, before it replaces a file under the
// completed name; No leaves the file as it was, Yes replaces it. A name typed whole was asked
// about by the chooser, and a completed name that no file has needs no question.
TEST_F(CTavoTest, SaveAsksBeforeReplacingAFileUnderTheCompletedName) {
    StartOn("Pricing", Cancel);
    ShowFrame();
    CRelInstItem* node = NewInstanceWithParticipant("Item");
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(View()->EditValue(Row(node, "ProductId"), "P-7"));
    vostrel::test::TempDir dir;
    for (const vostrel::test::SCompletedSave& c : vostrel::test::SCompletedSave::Cases()) {
        SCOPED_TRACE(c.Describe("bo"));
        c.Prepare(*messages, dir, "bo");
        bool shown = false;
        vostrel::test::OnNextModal([&](wxDialog& dlg) {
            shown = true;
            vostrel::test::WaitUntilOnDisplay(dlg);
            wxWindow* save = nullptr;
            for (wxWindow* child : dlg.GetChildren())
                if (wxControl::RemoveMnemonics(child->GetLabel()) == "Save...")
                    save = child;
            ASSERT_NE(save, nullptr);
            vostrel::test::Click(*save, vostrel::test::Middle(*save));
            wxWindow* cancel = dlg.FindWindow(wxID_CANCEL);
            ASSERT_NE(cancel, nullptr);
            vostrel::test::Click(*cancel, vostrel::test::Middle(*cancel));
        });
        ChooseOnRow(node, "Load Participant with Business Object...");
        ASSERT_TRUE(shown);
        c.Check(*messages, dir, "bo", "Tavo", "StartBO:Product>");
        if (c.replaced) {
            EXPECT_EQ(CBODump(wxString::FromUTF8(ReadFile(dir.File("keep.bo")))).GetName(),
                      "Product");
        }
    }
}
