// The Create Map Document dialog on a real window over the demo repository, reached through the
// main frame's File commands: its fields, Browse, Save, Save/View and Cancel, the files written,
// and View Map Document handing only HTML files to the browser.
#include <sys/stat.h>

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <completedsave.h>
#include <duzodido.h>

#include "dialogtest.h"
#include "dlgcreatemapdoc.h"
#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"

using vostrel::test::OnNextModal;
using vostrel::test::ReadFile;
using vostrel::test::TempDir;

namespace {

// Records the pages the browser is asked to show, and answers with `m_answer`.
struct CRecordingBrowser : CHelpLauncher {
    CRecordingBrowser(std::vector<wxString>* urls, const bool* answer)
        : m_urls(urls), m_answer(answer) {}
    bool OpenInBrowser(const wxString& url) override {
        m_urls->push_back(url);
        return *m_answer;
    }
    bool OpenForEditing(const wxString&) override { return false; }
    std::vector<wxString>* m_urls;
    const bool* m_answer;
};

class CCreateMapDocTest : public CDialogTest {
protected:
    void SetUp() override {
        CDialogTest::SetUp();
        m_previous = QvHelp::SetLauncher(std::make_unique<CRecordingBrowser>(&m_urls, &m_answer));
    }
    void TearDown() override {
        QvHelp::SetLauncher(std::move(m_previous));
        CDialogTest::TearDown();
    }

    static void Send(wxWindow* window, wxEventType type) {
        wxCommandEvent event(type, window->GetId());
        event.SetEventObject(window);
        window->ProcessWindowEvent(event);
    }
    static void Tick(wxCheckBox* box, bool on) {
        box->SetValue(on);
        Send(box, wxEVT_CHECKBOX);
    }
    // Drops the list down and picks `name` from what it offers then.
    static void Pick(wxBitmapComboBox* list, const wxString& name) {
        Send(list, wxEVT_COMBOBOX_DROPDOWN);
        const int at = list->FindString(name, true);
        ASSERT_NE(at, wxNOT_FOUND) << name;
        list->SetSelection(at);
        Send(list, wxEVT_COMBOBOX);
    }
    static std::vector<wxString> Offered(wxBitmapComboBox* list) {
        Send(list, wxEVT_COMBOBOX_DROPDOWN);
        std::vector<wxString> names;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            names.push_back(list->GetString(i));
        Send(list, wxEVT_COMBOBOX_CLOSEUP);
        return names;
    }
    static bool SaveEnabled(wxDialog& dlg) {
        const bool save = dlg.FindWindow(wxID_OK)->IsEnabled();
        EXPECT_EQ(dlg.FindWindow(ID_MAPDOC_SAVE_VIEW)->IsEnabled(), save);
        return save;
    }
    static wxString FileUrl(const wxString& path) {
        return wxFileName::FileNameToURL(wxFileName(path));
    }

    TempDir m_dir;
    std::vector<wxString> m_urls;
    bool m_answer = true;
    std::unique_ptr<CHelpLauncher> m_previous;
};

}  // namespace

TEST_F(CCreateMapDocTest, SaveAndViewTheOpenMap) {
    OpenMap("SalesOrderToInvoice");
    ASSERT_TRUE(Shown("File/Create Map Document...").enabled);
    const wxString folder = m_dir.File("rel.2");
    ASSERT_EQ(mkdir(folder.utf8_str(), 0755), 0);

    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgCreateMapDoc&>(d);
        EXPECT_EQ(dlg.GetTitle(), "Create Map Document");
        // The open map is offered; one map, all attributes, no file name yet.
        EXPECT_EQ(dlg.MapList(1)->GetStringSelection(), "SalesOrderToInvoice");
        EXPECT_FALSE(dlg.MapList(2)->IsEnabled());
        EXPECT_TRUE(dynamic_cast<wxRadioButton*>(dlg.FindWindow(CDlgCreateMapDoc::IDC_ATTR_ALL))
                        ->GetValue());
        EXPECT_FALSE(SaveEnabled(dlg));

        struct Case { wxString text; bool enabled; };
        for (const Case& c : {Case{folder + "/", false}, Case{folder + "/typed", true},
                              Case{wxString(), false}}) {
            dlg.FileEdit()->SetValue(c.text);
            EXPECT_EQ(SaveEnabled(dlg), c.enabled) << c.text;
        }
        // Browse proposes the map's name and gives the chosen path an HTML ending.
        messages->files = {{folder + "/orders"}};
        ClickButton(&dlg, CDlgCreateMapDoc::IDC_BROWSE);
        EXPECT_EQ(dlg.FileEdit()->GetValue(), folder + "/orders.htm");
        EXPECT_TRUE(SaveEnabled(dlg));
        messages->files = {{folder + "/orders.HTML"}};
        ClickButton(&dlg, CDlgCreateMapDoc::IDC_BROWSE);
        EXPECT_EQ(dlg.FileEdit()->GetValue(), folder + "/orders.HTML");

        // A file name without an extension gets ".htm", whatever dots its folders hold.
        dlg.FileEdit()->SetValue(folder + "/orders");
        Tick(dynamic_cast<wxCheckBox*>(dlg.FindWindow(CDlgCreateMapDoc::IDC_SHOW_COMMENT1)), true);
        ClickButton(&dlg, ID_MAPDOC_SAVE_VIEW);
    });
    Choose("File/Create Map Document...");

    const wxString page = folder + "/orders.htm";
    const wxString html = wxString::FromUTF8(ReadFile(page));
    EXPECT_TRUE(html.Contains("<TITLE>SalesOrderToInvoice</TITLE>")) << html;
    EXPECT_TRUE(html.Contains("<TH WIDTH=100>Comment</TH>"));
    EXPECT_TRUE(html.Contains("<A HREF=\"ordersJavaCode.htm#0\">"));
    EXPECT_TRUE(wxString::FromUTF8(ReadFile(folder + "/ordersJavaCode.htm"))
                    .Contains("<TITLE>SalesOrderToInvoice Java Code</TITLE>"));
    EXPECT_EQ(m_urls, std::vector<wxString>{FileUrl(page)});
    EXPECT_TRUE(messages->shown.empty());
}

// A name without an HTML ending, chosen through "..." or typed into the edit and saved, is
// completed with ".htm"; the dialog asks before the document replaces a file under the completed
// name. No leaves the user where he was: the edit as before after "...", the dialog open with the
// name as typed after Save. Yes takes the completed name, and Save writes the document there,
// asked once. A name typed whole into the edit is taken as it stands.
TEST_F(CCreateMapDocTest, ACompletedNameOfAnExistingFileIsReplacedOnlyAfterTheQuestion) {
    OpenMap("SalesOrderToInvoice");
    const wxString companion = m_dir.File("keepJavaCode.htm");
    for (const bool browse : {true, false}) {
        for (const vostrel::test::SCompletedSave& c : vostrel::test::SCompletedSave::Cases()) {
            if (!browse && c.whole)
                continue;
            SCOPED_TRACE((browse ? "chosen " : "typed ") + c.Describe("htm"));
            c.Prepare(*messages, m_dir, "htm");
            if (wxFileExists(companion))
                wxRemoveFile(companion);
            const wxString name = m_dir.File(c.Typed("htm"));
            bool stayedOpen = false;
            OnNextModal([&](wxDialog& d) {
                auto& dlg = dynamic_cast<CDlgCreateMapDoc&>(d);
                if (browse) {
                    ClickShownButton(dlg, CDlgCreateMapDoc::IDC_BROWSE);
                    EXPECT_EQ(dlg.FileEdit()->GetValue(),
                              c.answer == wxNO ? wxString() : m_dir.File(c.name + wxString(".htm")));
                } else {
                    vostrel::test::WaitUntilOnDisplay(dlg);
                    vostrel::test::Click(*dlg.FileEdit(), vostrel::test::Middle(*dlg.FileEdit()));
                    vostrel::test::TypeText(name);
                    ASSERT_EQ(dlg.FileEdit()->GetValue(), name);
                }
                if (dlg.FindWindow(wxID_OK)->IsEnabled())
                    ClickShownButton(dlg, wxID_OK);
                stayedOpen = dlg.IsModal();
                if (stayedOpen) {
                    EXPECT_EQ(dlg.FileEdit()->GetValue(), browse ? wxString() : name);
                    ClickShownButton(dlg, wxID_CANCEL);
                }
            });
            Choose("File/Create Map Document...");
            EXPECT_EQ(stayedOpen, c.answer == wxNO);
            c.Check(*messages, m_dir, "htm", "Korvath", "<TITLE>SalesOrderToInvoice</TITLE>");
            EXPECT_EQ(wxFileExists(companion), c.replaced);
        }
    }
    EXPECT_TRUE(m_urls.empty()) << "Save alone opens nothing";
}

TEST_F(CCreateMapDocTest, TwoMapsFromRelatedLists) {
    // A second map over the same business objects, so that the server relates the two.
    wxString text;
    ASSERT_TRUE(app->GetServer()->LoadMapText("OrderLineCopy", text));
    ASSERT_TRUE(app->GetServer()->SaveNewMap("OrderLineCopy2", text));
    const wxString page = m_dir.File("flow.htm");

    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgCreateMapDoc&>(d);
        EXPECT_EQ(dlg.MapList(1)->GetCount(), 0u) << "no map is open";
        EXPECT_EQ(Offered(dlg.MapList(1)),
                  (std::vector<wxString>{"CustomerAddressLabel", "OrderLineCopy", "OrderLineCopy2",
                                         "SalesOrderToInvoice"}));
        Tick(dynamic_cast<wxCheckBox*>(dlg.FindWindow(CDlgCreateMapDoc::IDC_TWO_MAPS)), true);
        EXPECT_TRUE(dlg.MapList(2)->IsEnabled());
        Pick(dlg.MapList(1), "OrderLineCopy");
        dlg.FileEdit()->SetValue(page);
        EXPECT_FALSE(SaveEnabled(dlg)) << "the second map is missing";
        // Only the maps the server relates to the first one are offered as the second.
        EXPECT_EQ(Offered(dlg.MapList(2)), std::vector<wxString>{"OrderLineCopy2"});
        Pick(dlg.MapList(2), "OrderLineCopy2");
        EXPECT_TRUE(SaveEnabled(dlg));
        // Dropping the first list down again keeps its choice when it is still offered.
        EXPECT_EQ(Offered(dlg.MapList(1)), std::vector<wxString>{"OrderLineCopy"});
        EXPECT_EQ(dlg.MapList(1)->GetStringSelection(), "OrderLineCopy");

        // Clearing the two-map box empties and disables the second map.
        Tick(dynamic_cast<wxCheckBox*>(dlg.FindWindow(CDlgCreateMapDoc::IDC_TWO_MAPS)), false);
        EXPECT_FALSE(dlg.MapList(2)->IsEnabled());
        EXPECT_TRUE(dlg.m_strMap2.empty());
        Tick(dynamic_cast<wxCheckBox*>(dlg.FindWindow(CDlgCreateMapDoc::IDC_TWO_MAPS)), true);
        EXPECT_FALSE(SaveEnabled(dlg));
        Pick(dlg.MapList(2), "OrderLineCopy2");
        dynamic_cast<wxRadioButton*>(dlg.FindWindow(CDlgCreateMapDoc::IDC_ATTR_LINKED))
            ->SetValue(true);
        ClickButton(&dlg, wxID_OK);
    });
    Choose("File/Create Map Document...");

    const wxString html = wxString::FromUTF8(ReadFile(page));
    EXPECT_TRUE(html.Contains("<TITLE>'OrderLineCopy'  to  'OrderLineCopy2'</TITLE>")) << html;
    EXPECT_FALSE(html.Contains("Unlinked attributes")) << "linked attributes only";
    EXPECT_TRUE(m_urls.empty()) << "Save alone opens nothing";
}

TEST_F(CCreateMapDocTest, CancelWritesNothing) {
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgCreateMapDoc&>(d);
        Pick(dlg.MapList(1), "CustomerAddressLabel");
        dlg.FileEdit()->SetValue(m_dir.File("labels.htm"));
        ClickButton(&dlg, wxID_CANCEL);
    });
    Choose("File/Create Map Document...");
    EXPECT_FALSE(wxFileName::Exists(m_dir.File("labels.htm")));
    EXPECT_TRUE(m_urls.empty());

    // Not connected: the command is disabled and shows nothing.
    app->GetServer()->Disconnect();
    EXPECT_FALSE(Shown("File/Create Map Document...").enabled);
    EXPECT_TRUE(Shown("File/View Map Document...").enabled);
}

TEST_F(CCreateMapDocTest, ViewMapDocumentOpensOnlyHtmlFiles) {
    const wxString page = m_dir.Write("orders.HTML", "<HTML></HTML>");
    const wxString text = m_dir.Write("orders.txt", "text");
    const wxString notHtml = "\"" + text + "\" is not an HTML map document. Only files ending "
                             "with .htm or .html open in the browser.";
    const wxString cannotOpen =
        "Unable to open the HTML file. Check that the file is not corrupted.  ";
    struct Case { wxString chosen; bool browser; wxString url, message; };
    const Case cases[] = {
        {page, true, FileUrl(page), ""},
        {text, true, "", notHtml},
        {m_dir.File("missing.htm"), true, "", cannotOpen},
        {page, false, FileUrl(page), cannotOpen},
        {"", true, "", ""},  // cancelled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        m_urls.clear();
        messages->shown.clear();
        m_answer = c.browser;
        messages->files = {{c.chosen}};
        Choose("File/View Map Document...");
        EXPECT_EQ(m_urls, c.url.empty() ? std::vector<wxString>{} : std::vector<wxString>{c.url});
        ASSERT_EQ(messages->shown.size(), c.message.empty() ? 0u : 1u);
        if (!c.message.empty()) {
            EXPECT_EQ(messages->shown[0].text, c.message);
        }
    }
}
