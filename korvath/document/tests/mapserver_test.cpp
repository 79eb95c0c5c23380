// The server session and the map's server copy: logon, name lists, plain and packed storage,
// damaged server copies, the document's Save, and old maps through a fake converter.
#include <gtest/gtest.h>

#include <wx/filename.h>

#include <duzodido.h>
#include <hostlink.h>
#include <kitbag.h>
#include <repository.h>
#include <testsupport.h>

#include <map>
#include <set>
#include <typeinfo>

#include "fakeshell.h"
#include "hbxserver.h"
#include "demorepository.h"
#include "hostlinktest.h"
#include "korvathdoc.h"
#include "mapdocument.h"
#include "mappacking.h"
#include "maptestmodel.h"

using namespace vostrel::test;

namespace {

const wxString kData = VOSTREL_TEST_DATA;
const char* const kNotReady = "Meshport Server is not ready!";

// Gives each test its own repository on "srv" and a session already logged on to it. The shell
// gets the session and the same logon data, so code that goes through the shell meets the same
// server as code handed the session directly.
class MapServer : public ::testing::Test {
protected:
    void SetUp() override {
        hostlinktest::MakeRepository("srv", "alice", "s3cret");
        m_shell.m_server = &m_session;
        m_shell.m_strServerName = "srv";
        m_shell.m_strUserName = "alice";
        m_shell.m_strPassword = "s3cret";
        // Needs the repository made above. A failed logon ends the setup with the session's error
        // text, and the test body is then not run.
        ASSERT_TRUE(m_session.Connect("srv", "alice", "s3cret")) << m_session.GetLastError();
    }
    void TearDown() override {
        // The session is disconnected first, before the data manager is let go.
        m_session.Disconnect();
        CDataManager::ExitInstance();
    }

    // Stores the model as a new map or over the existing one.
    bool SaveModel(CTestModel& m, bool newMap) {
        CZMMapDocument doc(&m_session);
        // A fresh document takes on the model's name and content and writes it through the
        // session. newMap decides between adding a map and replacing the stored one, and a caller
        // gets false when the save is refused.
        doc.CreateNew(m.props.m_strMapName);
        doc.SetModel(m.props, m.objs, m.rules, m.message, true);
        return doc.SaveToServer(newMap);
    }
    // The caller passes in the document so that it can look at it after the open. The checks are
    // EXPECTs because the function returns a value; after a failure the model comes back
    // incomplete and the test goes on.
    CTestModel OpenModel(const wxString& name, CZMMapDocument& doc) {
        CTestModel m;
        EXPECT_TRUE(doc.OpenFromServer(name, false, true, true)) << doc.GetLastError();
        EXPECT_TRUE(doc.GetModel(m.props, m.objs, m.rules, m.message));
        return m;
    }
    // How the server holds the map: "packed" or "plain".
    wxString StoredForm(const wxString& name) {
        // Opens the repository itself instead of asking the session, because the session hands out
        // unpacked text and would hide how the map is stored.
        CRepository repo;
        EXPECT_TRUE(repo.Open("srv"));
        wxString text;
        bool packed = false, found = false;
        EXPECT_TRUE(repo.ReadMapText(name, "2.0.0", text, packed, found));
        return packed ? "packed" : "plain";
    }
    // Changes the stored data behind the session's back. It returns void because the ASSERT macros
    // need that; a failure here ends this helper, not the calling test.
    void RawSql(const std::string& sql) {
        ASSERT_TRUE(hostlinktest::RawSql(CRepository::PathFor("srv"), sql));
        // Reconnect so that the library rereads what the SQL changed.
        m_session.Disconnect();
        ASSERT_TRUE(m_session.Connect("srv", "alice", "s3cret"));
    }

    // Declared first so that the isolated home is in place before the shell and the session are
    // built and goes away after them.
    IsolatedHome m_home;
    CFakeShell m_shell;
    CZMHBXServer m_session;
};

}  // namespace

// Uses no fixture, because MapServer would log the session on. Each of the five calls must fail
// and put up one box of its own.
TEST(MapServerSession, NotReadyWhileDisconnected) {
    IsolatedHome home;
    CFakeShell shell;
    CZMHBXServer session;
    shell.m_server = &session;
    CScopedScriptedMessages messages;
    wxArrayString names;
    wxString text;
    bool old = false;
    EXPECT_FALSE(session.GetMapNames(names));
    EXPECT_FALSE(session.IsMapOnServer("m"));
    EXPECT_FALSE(session.LoadMapText("m", text));
    EXPECT_FALSE(session.IsPreXMLMap("m", old));
    EXPECT_FALSE(session.SaveNewMap("m", "<map/>"));
    ASSERT_EQ(messages->shown.size(), 5u);
    for (const auto& shown : messages->shown) {
        EXPECT_EQ(shown.text, kNotReady);
        EXPECT_EQ(shown.caption, "Korvath");
    }
    // Saving a map while disconnected fails without a box and without printing the map.
    CZMMapDocument doc;
    // The document is made without a session, and SaveToServer() must report the failure by its
    // return value alone; the count of boxes stays at five.
    doc.CreateNew("m");
    EXPECT_FALSE(doc.SaveToServer(true));
    EXPECT_EQ(messages->shown.size(), 5u);
    // The setting exists after the session was made.
    EXPECT_TRUE(CZMUtilWinRegistry("Common").HasKey("XMLCompression"));
    // Compression is on by default in a fresh home.
    EXPECT_TRUE(session.IsCompressionEnabled());
}

TEST_F(MapServer, RefusedLogonLeavesTheSessionDisconnected) {
    // The session is logged on from the setup, so this also shows that a refused logon drops the
    // connection that was there.
    EXPECT_FALSE(m_session.Connect("srv", "alice", "Xyzzy-42"));
    EXPECT_FALSE(m_session.IsConnected());
    EXPECT_FALSE(m_session.GetLastError().empty());
    // The error text may end up in the output window, so it must not repeat the password that was
    // tried.
    EXPECT_FALSE(m_session.GetLastError().Contains("Xyzzy"));
    // A server name that is a path out of the repository folder is refused, even with the right
    // user and password.
    EXPECT_FALSE(m_session.Connect("../srv", "alice", "s3cret"));
    // Earlier refusals leave the session usable: the same object can log on again.
    EXPECT_TRUE(m_session.Connect("srv", "alice", "s3cret"));
    EXPECT_EQ(m_session.GetServerName(), "srv");
    EXPECT_EQ(m_session.GetDiagramModelVersion(), "4.0.0");
}

TEST_F(MapServer, PlainAndPackedCopiesOpenEqualFieldForField) {
    // The same steps run with the setting off and on, so packing may change how a map is stored
    // but no field of what is read back.
    for (bool packing : {false, true}) {
        SCOPED_TRACE(packing ? "packing on" : "packing off");
        m_session.SetCompressionEnabled(packing);
        const wxString name = packing ? "Packed" : "Plain";
        CTestModel saved = MakeRichModel(name);
        ASSERT_TRUE(SaveModel(saved, true));
        EXPECT_EQ(StoredForm(name), "plain");  // a new map is never packed

        CZMMapDocument doc(&m_session);
        ExpectSameModel(saved, OpenModel(name, doc));
        EXPECT_EQ(doc.GetDOM().GetModelVersion(), "4.0.0");

        // A changed field proves that the second open reads the new copy and not the first one.
        // This second save goes over the existing map, which is where packing takes effect.
        saved.rules.GetAt(0)->m_strComment = "changed";
        ASSERT_TRUE(SaveModel(saved, false));
        EXPECT_EQ(StoredForm(name), packing ? "packed" : "plain");
        // A new document, so nothing from the first open can fill in for a field that was lost.
        CZMMapDocument again(&m_session);
        ExpectSameModel(saved, OpenModel(name, again));
    }
    // A packed copy opens also for a user whose setting is off.
    m_session.SetCompressionEnabled(false);
    // Whether to unpack follows from the stored copy, while the setting governs saving alone.
    CZMMapDocument doc(&m_session);
    EXPECT_EQ(OpenModel("Packed", doc).rules.GetAt(0)->m_strComment, "changed");
}

TEST_F(MapServer, NameListsAndWhatTheServerLearnsOfAMap) {
    // Stored out of order on purpose, so that the sorted list below cannot come from the order of
    // saving.
    for (const char* name : {"beta", "Alpha", "gamma"}) {
        CTestModel m = MakeRichModel(name);
        ASSERT_TRUE(SaveModel(m, true));
    }
    wxArrayString names;
    ASSERT_TRUE(m_session.GetMapNames(names));
    EXPECT_EQ(wxJoin(names, ','), "Alpha,beta,gamma");
    EXPECT_TRUE(m_session.IsMapOnServer("beta"));
    EXPECT_FALSE(m_session.IsMapOnServer("delta"));

    // The server read the map's sources, destinations and called maps out of its text.
    wxArrayString found;
    // The search takes lists of source and destination types; one entry in each is enough here,
    // since the three maps come from the same model.
    ASSERT_TRUE(m_session.GetMapsBySignature(wxArrayString(1, "Customer"),
                                             wxArrayString(1, "Invoice"), found));
    EXPECT_EQ(wxJoin(found, ','), "Alpha,beta,gamma");
    wxArrayString deps;
    ASSERT_TRUE(m_session.GetDependentMaps("beta", deps));
    // The answer includes the map that was asked about, so one entry means that no other stored
    // map is involved.
    EXPECT_EQ(deps.size(), 1u);
    EXPECT_EQ(deps[0], "beta");
}

TEST_F(MapServer, BadServerCopiesAndNamesLeaveTheOpenMapAlone) {
    CTestModel m = MakeRichModel("Target");
    ASSERT_TRUE(SaveModel(m, true));
    CZMMapDocument doc(&m_session);
    // Target stays open in this document through all the cases. Each failed open below must leave
    // it as it was.
    ExpectSameModel(m, OpenModel("Target", doc));

    // Packed copies that cost too much to open: one unpacking past the bound, one just under it
    // whose elements are far too many.
    const std::string head = "<map format=\"1\" name=\"X\"><properties/><businessObjects/><rules/>";
    std::string elements = head + "<messages>";
    // Grows the text to 31 MiB, just under the bound of 32 MB. At four characters each that makes
    // about eight million elements, far above the limit of 500000, so the element count has to be
    // what stops it.
    while (elements.size() < (std::size_t{31} << 20))
        elements += "<a/>";
    wxString bomb, underTheBound;
    // One character repeated over 40 MiB packs into a short text, so the packed size says nothing
    // about the cost; the bound has to apply to the unpacked text.
    ASSERT_TRUE(PackMapText(
        wxString::FromUTF8(head + "<messages>" + std::string(std::size_t{40} << 20, 'x')), bomb));
    ASSERT_TRUE(PackMapText(wxString::FromUTF8(elements + "</messages></map>"), underTheBound));
    // Builds the statement that puts a packed text into the row of a map and marks it as packed,
    // as if it had been saved that way.
    auto storePacked = [](const char* map, const wxString& packed) {
        return "UPDATE maps SET text='" + packed.utf8_string() + "', packed=1 WHERE name='" + map + "'";
    };

    struct Case { const char* map; std::string sql; const char* expected; };
    const Case cases[] = {
        {"Damaged", "UPDATE maps SET text='H4sI-not-really', packed=1 WHERE name='Damaged'",
         "cannot be unpacked"},
        {"Foreign", "UPDATE maps SET text='<catalog/>', packed=0 WHERE name='Foreign'",
         "not a map"},
        {"Missing", "", "no map 'Missing'"},
        {"Bomb", storePacked("Bomb", bomb), "unpacks to more than 32 MB"},
        {"Elements", storePacked("Elements", underTheBound), "holds more than 500000 elements"},
    };
    m_session.SetCompressionEnabled(true);
    for (const Case& c : cases) {
        // A sound map is saved under the name first, so that the UPDATE has a row to change.
        // Missing has no SQL and is never stored, which gives the case of an unknown name.
        if (!c.sql.empty()) {
            CTestModel other = MakeRichModel(c.map);
            ASSERT_TRUE(SaveModel(other, true));
            RawSql(c.sql);
        }
        // Cleared per case, so the last output line compared below belongs to this open.
        m_shell.m_output.clear();
        EXPECT_FALSE(doc.OpenFromServer(c.map, false, true, true)) << c.map;
        EXPECT_TRUE(doc.GetLastError().Contains(c.expected)) << doc.GetLastError();
        ASSERT_FALSE(m_shell.m_output.empty()) << c.map;
        EXPECT_EQ(m_shell.m_output.back(), doc.GetLastError());
        // The failed open must change neither the name nor the content, so the whole model is read
        // back and compared with Target.
        EXPECT_EQ(doc.GetDOM().GetDocumentName(), "Target");
        CTestModel now;
        ASSERT_TRUE(doc.GetModel(now.props, now.objs, now.rules, now.message));
        ExpectSameModel(m, now);
    }

    // A name fit for neither a path nor a command line is not stored.
    CTestModel bad = MakeRichModel("../../escape");
    EXPECT_FALSE(SaveModel(bad, true));
    EXPECT_FALSE(m_session.IsMapOnServer("../../escape"));
}

TEST_F(MapServer, DocumentSaveToServerReportsAndClearsTheModifiedFlag) {
    // Declared before the document, so it is destroyed after it.
    wxDocManager manager;
    CKorvathDoc kdoc;
    CTestModel m = MakeRichModel("DocMap");
    // A map is saved only when it passes validation: without its incomplete rule.
    for (int i = m.rules.GetCount() - 1; i >= 0; --i)
        if (m.rules.GetAt(i)->m_dest.m_strPath.empty())
            m.rules.RemoveAt(i);
    kdoc.m_mapProps = m.props;
    kdoc.m_busObjs = m.objs;
    kdoc.m_operations = m.rules;
    kdoc.m_strMessage = m.message;
    kdoc.m_bMapOpen = true;
    kdoc.m_bNeedServerName = false;
    // Set by hand so that the cleared flag after the save is the work of the save.
    kdoc.Modify(true);

    ASSERT_TRUE(kdoc.SaveMapToServer(false));
    // The full output, in order: the map is validated first, and saving starts after "Map
    // validation OK.". The empty strings are blank lines of the output window.
    EXPECT_EQ(m_shell.m_output,
              (std::vector<wxString>{"", "Validating map...", "Validating business object index...",
                                     "Business object index OK.",
                                     "Validating transformation rule...",
                                     "Checking for cyclic transformation rules...",
                                     "No cyclic transformation rule found. Map is OK.",
                                     "Transformation rules validation OK", "",
                                     "Map validation OK.", "Saving map ....",
                                     "Map has been successfully saved.", ""}));
    EXPECT_FALSE(kdoc.IsModified());
    // Saving numbers the rules in the document itself, not just in the stored copy.
    for (const auto& rule : kdoc.m_operations)
        EXPECT_GT(rule->m_nCodeNumber, 0);
    kdoc.m_strMessage = "edited";
    // The same call as before now meets a map that is already on the server and must replace it;
    // the edited message read back through a separate document proves it.
    kdoc.Modify(true);
    ASSERT_TRUE(kdoc.SaveMapToServer(false));  // over the existing map
    CZMMapDocument doc(&m_session);
    CTestModel stored = OpenModel("DocMap", doc);
    EXPECT_EQ(stored.message, "edited");

    // Validation needs no connection to begin, so the failure shows at the saving step.
    m_session.Disconnect();
    m_shell.m_output.clear();
    kdoc.Modify(true);
    EXPECT_FALSE(kdoc.SaveMapToServer(false));
    // Makes sure there are three lines before end() - 3 is formed. Just the last three are
    // compared, as the validation lines come before them.
    ASSERT_GE(m_shell.m_output.size(), 3u);
    EXPECT_EQ(std::vector<wxString>(m_shell.m_output.end() - 3, m_shell.m_output.end()),
              (std::vector<wxString>{"Saving map ....", "Map cannot be saved.", ""}));
    // After a failed save the changes are still unsaved, so the flag has to stay.
    EXPECT_TRUE(kdoc.IsModified());
    // The document is still marked as modified; with the map no longer open IsModified() answers
    // false when the document is torn down.
    kdoc.m_bMapOpen = false;
}

TEST_F(MapServer, OldMapsGoThroughTheConverter) {
    TempDir dir;
    // What the fake converter hands back.
    CZMMapDocument fixture;
    // The same file is handed to the fake converter further down, so the model read here is what a
    // conversion should produce.
    ASSERT_TRUE(fixture.OpenFromFile(kData + "/order-to-invoice.zmm"));
    CTestModel converted;
    ASSERT_TRUE(fixture.GetModel(converted.props, converted.objs, converted.rules,
                                 converted.message));
    CTestModel legacy = MakeRichModel("Legacy");
    ASSERT_TRUE(SaveModel(legacy, true));
    // Saving always writes the current format, so the stored row is marked as format 1.2
    // afterwards; IsPreXMLMap() then reports it as old.
    RawSql("UPDATE maps SET format='1.2' WHERE name='Legacy'");
    bool old = false;
    ASSERT_TRUE(m_session.IsPreXMLMap("Legacy", old));
    ASSERT_TRUE(old);

    // The path is static and holds for every document, so the later cases that change it affect
    // one another.
    CZMMapDocument::SetConverterPath(kData + "/fake-quillfen");
    const wxString log = dir.File("converter.log");
    ScopedEnv logEnv("FAKE_QUILLFEN_LOG", log);
    ScopedEnv mapEnv("FAKE_QUILLFEN_MAP", kData + "/order-to-invoice.zmm");
    const wxString folder = CZMMapDocument::GetConversionFolder();
    // The folder must be absent at first, or finding it after the conversion would prove nothing.
    ASSERT_FALSE(wxDirExists(folder));

    CZMMapDocument doc(&m_session);
    doc.CreateNew("Current");
    {
        // No to the question: nothing runs, the document stays.
        CScopedScriptedMessages messages;
        messages->answers.push_back(wxNO);
        EXPECT_FALSE(doc.OpenFromServer("Legacy", false, true, true));
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text,
                  "'Legacy' is an old map. Do you want to convert it to a new format?\nSave the "
                  "converted map if you want to replace the old one.");
        // The fake writes this log when it runs, so a missing file shows that it was not started.
        EXPECT_FALSE(wxFileExists(log));
        EXPECT_EQ(doc.GetDOM().GetDocumentName(), "Current");
    }
    {
        // Compile All's way: no question; the folder is made, the password is not on the
        // command line.
        CScopedScriptedMessages messages;
        ASSERT_TRUE(doc.OpenFromServer("Legacy", false, false, false)) << doc.GetLastError();
        EXPECT_TRUE(messages->shown.empty());
        EXPECT_TRUE(wxDirExists(folder));
        CTestModel m;
        ASSERT_TRUE(doc.GetModel(m.props, m.objs, m.rules, m.message));
        // The content is the converter's output, not the model that was stored as Legacy, which
        // shows that the converted text was read.
        ExpectSameModel(converted, m);
        // The log has one argument per line, with the output file inside the conversion folder and
        // named after the map. The password is logged on a line of its own, without an option in
        // front of it.
        wxString expected = wxString::Format("-ssrv\n-ualice\n-h\n-q\n-x%s/Legacy.xml\n-mLegacy\n"
                                             "password=s3cret\n", folder);
        EXPECT_EQ(wxString::FromUTF8(ReadFile(log)), expected);
    }
    {
        // A failing converter: false, the output line, the document unchanged.
        ScopedEnv fail("FAKE_QUILLFEN_EXIT", "1");
        CZMMapDocument other(&m_session);
        other.CreateNew("Current");
        m_shell.m_output.clear();
        EXPECT_FALSE(other.OpenFromServer("Legacy", true, true, true));
        EXPECT_EQ(m_shell.m_output, (std::vector<wxString>{"Conversion of Map <Legacy> failed."}));
        EXPECT_EQ(other.GetDOM().GetDocumentName(), "Current");
    }
    {
        // A converter that is not there.
        CZMMapDocument::SetConverterPath("no-such-quillfen");
        CScopedScriptedMessages messages;
        wxString xml;
        // Called directly, without opening a map, so the box about the missing program comes from
        // ConvertOldMap() itself.
        EXPECT_FALSE(doc.ConvertOldMap("Legacy", "srv", "alice", "s3cret", xml));
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, "Failed to locate the conversion program "
                                           "'no-such-quillfen'. Conversion failed!");
        // A map name that would leave the output folder never reaches the converter.
        CZMMapDocument::SetConverterPath(kData + "/fake-quillfen");
        EXPECT_FALSE(doc.ConvertOldMap("../Legacy", "srv", "alice", "s3cret", xml));
        // The refused name adds a second box to the first one, so the refusal is reported and not
        // silent.
        EXPECT_EQ(messages->shown.size(), 2u);
    }
}

TEST(DemoMaps, InitDemoStoresMapsOverTheDemoBusinessObjects) {
    IsolatedHome home;
    CFakeShell shell;
    CZMHBXServer session;
    shell.m_server = &session;
    wxString password;
    // Makes the connection that the fixture would otherwise provide, and the test cannot go on
    // without it.
    ASSERT_TRUE(ConnectToDemoRepository(session, password));

    wxArrayString names;
    ASSERT_TRUE(session.GetMapNames(names));
    EXPECT_EQ(wxJoin(names, ','), "CustomerAddressLabel,OrderLineCopy,SalesOrderToInvoice");
    // Gathers the distinct rule classes over the three maps, so together the demo maps have to
    // cover six kinds.
    std::set<std::string> kinds;
    bool temporary = false, verbCode = false;
    for (const wxString& name : names) {
        CZMMapDocument doc(&session);
        CTestModel m;
        ASSERT_TRUE(doc.OpenFromServer(name, true, false, false)) << doc.GetLastError();
        ASSERT_TRUE(doc.GetModel(m.props, m.objs, m.rules, m.message));
        EXPECT_EQ(doc.GetDOM().GetModelVersion(), "4.0.0");
        // Maps a variable name to its business object type. Rule paths begin with the variable
        // name, while the server knows definitions by type.
        std::map<wxString, wxString> types;
        for (const auto& obj : m.objs) {
            types[obj->m_strVarName] = obj->m_strBOType;
            // A temporary object belongs to the map, so no definition is looked up on the server
            // for it.
            if (dynamic_cast<CBusObjTmp*>(obj.get())) {
                temporary = true;
                continue;
            }
            EXPECT_TRUE(session.IsBusObjOnServer(obj->m_strBOType, false)) << obj->m_strBOType;
            if (auto* out = dynamic_cast<CBusObjOut*>(obj.get()))
                verbCode = verbCode || !out->m_verbCodes.empty();
        }
        // Every rule end names an attribute of its business object's definition.
        for (const auto& rule : m.rules) {
            // Applied to the object and not the pointer, typeid gives the actual rule class.
            kinds.insert(typeid(*rule).name());
            std::vector<COperationBase::BOAttrPath> ends = rule->m_sources;
            // The destination joins a copy of the sources, so that one loop checks both ends and
            // the rule stays unchanged.
            ends.push_back(rule->m_dest);
            for (const auto& end : ends) {
                // Temporary attributes are marked in the path and have no definition to be found
                // in.
                if (end.m_bTmpAttr)
                    continue;
                CJDBusObjDef* def = nullptr;
                ASSERT_TRUE(session.GetBusObjDef(types[end.GetBOVarName()], def)) << end.m_strPath;
                // Takes the top-level attribute out of the path: ObjOrder.Lines[0].Qty gives
                // Lines[0].Qty, then Lines[0], then Lines. BeforeFirst() returns the whole text
                // when the character is absent, so ObjOrder.Id gives Id. Deeper levels are not
                // checked.
                wxString attr = end.m_strPath.AfterFirst('.').BeforeFirst('.').BeforeFirst('[');
                EXPECT_NE(def->GetAttribute(attr), nullptr) << name << ": " << end.m_strPath;
            }
        }
    }
    EXPECT_EQ(kinds.size(), 6u);
    EXPECT_TRUE(temporary);
    EXPECT_TRUE(verbCode);
    wxArrayString deps;
    ASSERT_TRUE(session.GetDependentMaps("SalesOrderToInvoice", deps));
    // The map itself comes first, followed by the map it calls.
    EXPECT_EQ(wxJoin(deps, ','), "SalesOrderToInvoice,OrderLineCopy");
    // There is no fixture to do this here, so the test ends the session itself, in the same order
    // as MapServer.
    session.Disconnect();
    CDataManager::ExitInstance();
}
