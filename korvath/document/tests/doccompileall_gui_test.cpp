// File > Compile All... through the document on the demo repository and the server's compiler,
// under a real main window for its status window: the maps offered to the dialog with their
// flags, the Output lines of each outcome (a map that compiles, one whose code does not, one whose
// text does not open, an old map converted), and Cancel pressed during the run.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>

#include <duzodido.h>

#include "demodoctest.h"
#include "hostlinktest.h"
#include "korvathcmds.h"
#include "korvathstrings.h"
#include "mapdocument.h"

using namespace vostrel::test;

namespace {

const char* const kCanceled = "Compile All command canceled by user.";
const char* const kSureToCancel = "Are you sure you want to cancel?";

// Presses the Cancel button of the shown status window; false when none is shown.
bool PressStatusCancel() {
    for (wxWindow* top : wxTopLevelWindows) {
        if (!top->IsShown() || !dynamic_cast<wxDialog*>(top))
            continue;
        for (wxWindow* child : top->GetChildren())
            if (auto* button = dynamic_cast<wxButton*>(child);
                button && button->GetId() == wxID_CANCEL) {
                wxCommandEvent press(wxEVT_BUTTON, wxID_CANCEL);
                press.SetEventObject(button);
                button->ProcessWindowEvent(press);
                return true;
            }
    }
    return false;
}

class DocCompileAll : public CDemoDocTest {
protected:
    void SetUp() override {
        CDemoDocTest::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "Korvath");
        m_frame->Show();
        m_shell.m_mainWindow = m_frame;
        // A map whose text is no map, and a map whose code does not compile.
        ASSERT_TRUE(Sql("INSERT INTO maps(name, version, packed, format, state, compiled, "
                        "modified, text) SELECT 'Broken', version, packed, format, state, "
                        "compiled, modified, 'not a map' FROM maps WHERE name='OrderLineCopy'"));
        CTestModel bad = StoredMap("CustomerAddressLabel");
        bad.rules.GetAt(0)->m_strCode = "int broken = ;";
        bad.props.m_strMapName = "BadCode";
        ASSERT_TRUE(StoreMap(bad));
    }
    void TearDown() override {
        CDemoDocTest::TearDown();
        m_frame->Destroy();
        PumpEvents();
    }
    // Runs SQL on the repository while the session is away.
    bool Sql(const std::string& sql) {
        m_session.Disconnect();
        const bool ok = hostlinktest::RawSql(CRepository::PathFor("demo"), sql);
        return m_session.Connect("demo", "demo", m_password) && ok;
    }
    // Answers the dialog with these flags, by map: "c" compile, "v" convert, "" neither.
    void Choose(std::vector<const char*> flags) {
        m_shell.m_compileAll = [flags](std::vector<int>& compile, std::vector<int>& convert) {
            for (size_t i = 0; i < flags.size(); ++i) {
                compile[i] = wxString(flags[i]).Contains("c");
                convert[i] = wxString(flags[i]).Contains("v");
            }
            return wxID_OK;
        };
    }
    // The log lines of the Compile All dialog.
    Lines DialogLog() {
        Lines lines;
        for (const wxString& line : m_shell.m_log)
            if (line.StartsWith("compile all"))
                lines.push_back(line);
        return lines;
    }

    wxFrame* m_frame = nullptr;
};

const char* const kBrokenOpen = "Map 'Broken' open error: Cannot open map 'Broken' from server.";
// The storage's own line about the broken map, without the parser's reason after it.
const char* const kUnreadable = "The server copy of map 'Broken' cannot be read: ";
// The compiler's report line of BadCode, without the line itself.
const char* const kBadCode = "Map 'BadCode' compile error: ";

// The Output lines with the reasons cut from the storage's and the compiler's lines.
Lines WithoutReason(Lines lines) {
    for (wxString& line : lines)
        for (const char* head : {kUnreadable, kBadCode})
            if (line.StartsWith(head))
                line = head;
    return lines;
}

wxString Compiles(const char* map) {
    return wxString::Format("Map '%s' compile successful.", map);
}

}  // namespace

TEST_F(DocCompileAll, EachChosenMapIsReportedAndCancelIsAskedAfterEveryMap) {
    struct Case {
        const char* what;
        // BadCode, Broken, CustomerAddressLabel, OrderLineCopy, SalesOrderToInvoice
        std::vector<const char*> flags;
        bool pressCancel;
        std::deque<int> answers;
        std::vector<wxString> lines;
    };
    const wxString label = Compiles("CustomerAddressLabel");
    const wxString order = Compiles("OrderLineCopy");
    const wxString sales = Compiles("SalesOrderToInvoice");
    const Case cases[] = {
        {"nothing chosen", {"", "", "", "", ""}, false, {}, {}},
        {"every map", {"c", "c", "c", "c", "c"}, false, {},
         {kBadCode, kUnreadable, kBrokenOpen, label, order, sales}},
        {"two maps", {"", "", "", "c", "c"}, false, {}, {order, sales}},
        {"Cancel after a failure, confirmed", {"c", "c", "", "c", ""}, true, {wxYES},
         {kBadCode, kCanceled}},
        {"Cancel after a map, confirmed", {"", "", "", "c", "c"}, true, {wxYES},
         {order, kCanceled}},
        {"Cancel taken back", {"", "c", "", "", "c"}, true, {wxNO},
         {kUnreadable, kBrokenOpen, sales}},
    };
    for (const Case& c : cases) {
        CScopedScriptedMessages messages;
        messages->answers = c.answers;
        Choose(c.flags);
        if (c.pressCancel)
            wxTheApp->CallAfter([] { EXPECT_TRUE(PressStatusCancel()); });
        Output();
        Command(ID_MAP_COMPILE_ALL);
        EXPECT_EQ(WithoutReason(Output()), c.lines) << c.what;
        std::vector<wxString> asked;
        for (const auto& shown : messages->shown)
            asked.push_back(shown.text);
        EXPECT_EQ(asked, c.pressCancel ? std::vector<wxString>{kSureToCancel}
                                       : std::vector<wxString>{})
            << c.what;
        PumpEvents();
    }
    EXPECT_EQ(DialogLog().front(), "compile all BadCode:10 Broken:10 CustomerAddressLabel:10 "
                                   "OrderLineCopy:10 SalesOrderToInvoice:10");
    EXPECT_FALSE(m_session.IsMapCompiled("BadCode"));
    EXPECT_TRUE(m_session.IsMapCompiled("SalesOrderToInvoice"));
}

TEST_F(DocCompileAll, AnOldMapIsConvertedAndStoredOverTheServersCopy) {
    // The converter hands back the map as it was stored before it was marked old.
    TempDir dir;
    CZMMapDocument exported(&m_session);
    ASSERT_TRUE(exported.OpenFromServer("CustomerAddressLabel", true, false, false));
    ASSERT_TRUE(exported.SaveToFile(dir.File("label.zmm")));
    ASSERT_TRUE(Sql("UPDATE maps SET format='1.2' WHERE name='CustomerAddressLabel'"));
    CZMMapDocument::SetConverterPath(wxString(VOSTREL_TEST_DATA) + "/fake-quillfen");
    ScopedEnv mapEnv("FAKE_QUILLFEN_MAP", dir.File("label.zmm"));
    ScopedEnv logEnv("FAKE_QUILLFEN_LOG", dir.File("converter.log"));

    // An open map is closed first; cancelling its question ends the command.
    CScopedScriptedMessages messages;
    ASSERT_TRUE(m_doc->OpenMapFromServer("OrderLineCopy"));
    m_doc->SetModifiedFlag(true);
    messages->answers = {wxCANCEL};
    Command(ID_MAP_COMPILE_ALL);
    EXPECT_TRUE(DialogLog().empty());
    EXPECT_TRUE(m_doc->m_bMapOpen);
    messages->answers = {wxNO};
    Choose({"", "", "v", "", ""});
    Output();
    Command(ID_MAP_COMPILE_ALL);
    EXPECT_FALSE(m_doc->m_bMapOpen);
    EXPECT_EQ(DialogLog(), (Lines{"compile all BadCode:10 Broken:10 CustomerAddressLabel:11 "
                                  "OrderLineCopy:10 SalesOrderToInvoice:10"}));
    EXPECT_EQ(Output(), Lines{});
    EXPECT_FALSE(m_session.IsMapCompiled("CustomerAddressLabel")) << "converted only";
    bool old = true;
    EXPECT_TRUE(m_session.IsPreXMLMap("CustomerAddressLabel", old));
    EXPECT_FALSE(old) << "the converted map replaced the old one";
    EXPECT_TRUE(ReadFile(dir.File("converter.log")).find("CustomerAddressLabel") !=
                std::string::npos);

    // Old again, converted and compiled.
    ASSERT_TRUE(Sql("UPDATE maps SET format='1.2' WHERE name='CustomerAddressLabel'"));
    Choose({"", "", "cv", "", ""});
    Command(ID_MAP_COMPILE_ALL);
    EXPECT_EQ(Output(), Lines{"Map 'CustomerAddressLabel' compile successful."});
    EXPECT_TRUE(m_session.IsPreXMLMap("CustomerAddressLabel", old));
    EXPECT_FALSE(old);
    EXPECT_TRUE(m_session.IsMapCompiled("CustomerAddressLabel"));

    // No map left on the server.
    ASSERT_TRUE(Sql("DELETE FROM maps"));
    messages->shown.clear();
    Command(ID_MAP_COMPILE_ALL);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "There are no maps to compile in the server.");
    EXPECT_EQ(DialogLog().size(), 2u) << "no dialog without maps";
}
