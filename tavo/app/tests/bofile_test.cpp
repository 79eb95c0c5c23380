// The participant business-object dialog's files: a participant saved to a .bo file (which the
// log browser's dump reads), loaded back into another participant with its key kept, files that
// are not business objects of the participant's type refused, and a failed write that leaves the
// file in place as it was.
#include "tavotest.h"

#include <wx/dataview.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include <bodkit.h>
#include <hostlink.h>

#include "bodump.h"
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
