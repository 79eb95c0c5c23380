// Create Map Document on the demo repository that the repository tool makes: the pages of a demo
// map against a reviewed copy, Save/View handing the page to the browser, and the failures that
// write nothing. The dialog is the fake shell's; the browser is a recorder.
#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <duzodido.h>
#include <hostlink.h>
#include <testsupport.h>

#include "demorepository.h"
#include "fakeshell.h"
#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"

using namespace vostrel::test;

namespace {

struct CRecordingBrowser : CHelpLauncher {
    explicit CRecordingBrowser(std::vector<wxString>* urls) : m_urls(urls) {}
    bool OpenInBrowser(const wxString& url) override {
        m_urls->push_back(url);
        return true;
    }
    bool OpenForEditing(const wxString&) override { return false; }
    std::vector<wxString>* m_urls;
};

class DocMapDocument : public ::testing::Test {
protected:
    void SetUp() override {
        m_shell.m_server = &m_session;
        ASSERT_TRUE(ConnectToDemoRepository(m_session, m_password));
        m_previous = QvHelp::SetLauncher(std::make_unique<CRecordingBrowser>(&m_urls));
    }
    void TearDown() override {
        QvHelp::SetLauncher(std::move(m_previous));
        m_session.Disconnect();
        CDataManager::ExitInstance();
    }
    // Runs Create Map Document with the dialog answering `result` for one map.
    void Create(int result, const wxString& map, const wxString& file) {
        m_shell.m_createMapDoc = [=] {
            CCreateMapDocResult r;
            r.m_nResult = result;
            r.m_strMap1 = map;
            r.m_bComments1 = true;
            r.m_strFileName = file;
            return r;
        };
        m_doc.Command(ID_CREATE_MAP_DOCUMENT);
    }
    wxArrayString Files() {
        wxArrayString files;
        wxDir::GetAllFiles(m_dir.Path(), &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
        files.Sort();
        return files;
    }

    IsolatedHome m_home;
    CScopedScriptedMessages m_messages;
    CFakeShell m_shell;
    CZMHBXServer m_session;
    wxString m_password;
    CDocFixture<> m_doc;
    TempDir m_dir;
    std::vector<wxString> m_urls;
    std::unique_ptr<CHelpLauncher> m_previous;
};

}  // namespace

TEST_F(DocMapDocument, DemoMapPagesMatchTheReviewedCopy) {
    EXPECT_TRUE(m_doc.Enabled(ID_CREATE_MAP_DOCUMENT));
    const wxString page = m_dir.File("SalesOrderToInvoice.htm");
    Create(wxID_OK, "SalesOrderToInvoice", page);
    const wxString reviewed = wxString(VOSTREL_TEST_DATA) + "/mapdoc/";
    EXPECT_EQ(ReadFile(page), ReadFile(reviewed + "SalesOrderToInvoice.htm"));
    EXPECT_EQ(ReadFile(m_dir.File("SalesOrderToInvoiceJavaCode.htm")),
              ReadFile(reviewed + "SalesOrderToInvoiceJavaCode.htm"));
    EXPECT_TRUE(m_urls.empty()) << "Save alone opens nothing";
    EXPECT_TRUE(m_messages->shown.empty());

    // Save/View writes the page again and shows it in the browser through its file URL.
    Create(ID_MAPDOC_SAVE_VIEW, "SalesOrderToInvoice", page);
    EXPECT_EQ(m_urls, std::vector<wxString>{wxFileName::FileNameToURL(wxFileName(page))});
    EXPECT_EQ(Files().size(), 2u);
}

TEST_F(DocMapDocument, FailuresWriteNothing) {
    struct Case {
        const char* what;
        wxString map, file;
        std::vector<wxString> messages;
    };
    const wxString missing = m_dir.File("gone/labels.htm");
    const Case cases[] = {
        {"a folder that does not exist", "CustomerAddressLabel", missing,
         {"The map document cannot be written to '" + m_dir.File("gone/labelsJavaCode.htm") +
          "': No such file or directory."}},
        {"a map that is not on the server", "NoSuchMap", m_dir.File("none.htm"), {}},
        {"no map chosen", "", m_dir.File("none.htm"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages->shown.clear();
        Create(ID_MAPDOC_SAVE_VIEW, c.map, c.file);
        std::vector<wxString> shown;
        for (const auto& message : m_messages->shown)
            shown.push_back(message.text);
        EXPECT_EQ(shown, c.messages);
        EXPECT_TRUE(Files().empty());
        EXPECT_TRUE(m_urls.empty());
    }

    // Not connected: the command is disabled and asks nothing.
    m_session.Disconnect();
    EXPECT_FALSE(m_doc.Enabled(ID_CREATE_MAP_DOCUMENT));
    EXPECT_TRUE(m_doc.Enabled(ID_VIEW_MAP_DOCUMENT));
    m_shell.m_log.clear();
    Create(wxID_OK, "SalesOrderToInvoice", m_dir.File("late.htm"));
    EXPECT_TRUE(m_shell.m_log.empty());
    EXPECT_TRUE(Files().empty());
}
