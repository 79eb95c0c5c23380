// The map commands, business objects and rules of the document, walked end to end on the demo
// repository that the repository tool makes: the dialogs are the fake shell's, the questions are
// answered by the scripted message service, and the Output lines are checked.
#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/tokenzr.h>

#include <duzodido.h>
#include <hostlink.h>
#include <repository.h>
#include <testsupport.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "demorepository.h"
#include "fakeshell.h"
#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "maputils.h"

using namespace vostrel::test;

namespace {

using Lines = std::vector<wxString>;

// Keeps order and duplicates, which the tests rely on: Names({"SalesOrder", "SalesOrder"}) gives
// the wizard two entries of the same type.
wxArrayString Names(std::initializer_list<const char*> names) {
    wxArrayString out;
    for (const char* name : names)
        out.push_back(name);
    return out;
}

// The bed of the command tests. SetUp wires the fake shell to a real session on a fresh demo
// repository, Command and Enabled drive the document, and Output and Hints each hand back only
// what came since their last call. A test therefore calls them once, ignoring the result, to drop
// what earlier steps left behind.
class DocCommands : public ::testing::Test {
protected:
    void SetUp() override {
        m_shell.m_server = &m_session;
        // The password is read when the shell asks for a logon, not here, so this may be set
        // before ConnectToDemoRepository fills m_password.
        m_shell.m_connect = [this] { m_session.Connect("demo", "demo", m_password); };
        // A failure here leaves SetUp at once with m_view still null. The test body is then
        // skipped, but TearDown still runs, so it must not touch the view.
        ASSERT_TRUE(ConnectToDemoRepository(m_session, m_password));
        m_view = m_doc.AddView();
    }
    void TearDown() override {
        // Log off before the shared data manager instance goes. m_session itself lives on until
        // the fixture is destroyed.
        m_session.Disconnect();
        CDataManager::ExitInstance();
    }

    void Command(int id) { m_doc.Command(id); }
    bool Enabled(int id) { return m_doc.Enabled(id); }
    // The Output lines since the last call.
    Lines Output() {
        // A changed clear count means the shell's list started again, so the old mark no longer
        // fits. With 5 lines seen, a clear and 2 new lines, the old mark would skip both new
        // lines; starting from 0 returns them.
        if (m_shell.m_clears != m_clears) {
            m_clears = m_shell.m_clears;
            m_seen = 0;
        }
        // The min keeps the start inside the list when it is shorter than the mark, so the range
        // comes out empty instead of running past the end.
        Lines lines(m_shell.m_output.begin() + std::min(m_seen, m_shell.m_output.size()),
                    m_shell.m_output.end());
        m_seen = m_shell.m_output.size();
        return lines;
    }
    // Empties the recording view's list as it reads it. The entries stay in the order the document
    // sent them, so comparing the whole list also checks the order of the updates.
    Lines Hints() {
        Lines hints = m_view->m_updates;
        m_view->m_updates.clear();
        return hints;
    }
    // Asks the server anew on each call, so it shows what is really stored there and needs a
    // connected session.
    wxArrayString ServerMaps() {
        wxArrayString names;
        m_session.GetMapNames(names);
        return names;
    }

    // A rule built from attribute paths as the diagram builds one by drag and drop.
    template <class Rule>
    Rule* AddRule(const std::vector<wxString>& sources, const wxString& dest,
                  std::function<void(Rule&)> settings = {}) {
        // The steps follow a fixed order: the rule is initialised by the document, its paths are
        // resolved, the settings are applied, the code is generated, and only then is the rule
        // handed over. Failures are reported with EXPECT because a function that returns a value
        // cannot use ASSERT.
        auto rule = std::make_unique<Rule>();
        m_doc->InitNewOperation(rule.get());
        for (const wxString& source : sources) {
            COperationBase::BOAttrPath info;
            EXPECT_TRUE(m_doc->ResolveAttrPath(source, info)) << source;
            rule->m_sources.push_back(info);
        }
        EXPECT_TRUE(m_doc->ResolveAttrPath(dest, rule->m_dest)) << dest;
        // Settings come before the code is generated, so that delimiters and the like get into it.
        // The default argument is an empty function, which tests as false.
        if (settings)
            settings(*rule);
        EXPECT_TRUE(m_doc->GenerateOperationCode(rule.get(), false)) << m_session.GetLastError();
        // Taken before the move, as the unique_ptr is null afterwards. The document owns the rule
        // from then on, so the pointer is good only until the rule is deleted or replaced, for
        // example by a change of kind.
        Rule* raw = rule.get();
        m_doc->AddOperation(std::move(rule));
        return raw;
    }

    // Members are destroyed in reverse order: the document goes before the session and the shell
    // it works with, and the isolated home goes last. Keep this order when adding members.
    IsolatedHome m_home;
    CFakeShell m_shell;
    CZMHBXServer m_session;
    wxString m_password;
    CDocFixture<> m_doc;
    CRecordingView* m_view = nullptr;
    size_t m_seen = 0;
    int m_clears = 0;
};

// The name shown for a rule's kind, which may differ from its class name: a COperationCopy is a
// "Move".
wxString Kind(const COperationBase* rule) {
    return GetOperationTypeName(rule);
}

}  // namespace

TEST_F(DocCommands, CreateBuildSaveCloseReopenAndEditAMap) {
    CScopedScriptedMessages messages;
    EXPECT_FALSE(Enabled(ID_MAP_CLOSE));
    EXPECT_TRUE(Enabled(ID_MAP_OPEN_FROM_SERVER));

    // New: the wizard's business objects are added, the second SalesOrder after question 756.
    m_shell.m_wizard = [] {
        CNewMapWizardResult r;
        r.m_nResult = ID_WIZFINISH;
        r.m_strMapName = "OrderToInvoice";
        r.m_sources = Names({"SalesOrder", "SalesOrder"});
        r.m_destinations = Names({"Invoice"});
        return r;
    };
    Command(ID_MAP_NEW);
    ASSERT_TRUE(m_doc->m_bMapOpen);
    EXPECT_EQ(Output(), (Lines{"", "Map <OrderToInvoice> opened.", ""}));
    // The second SalesOrder gets a number after its name because ObjSalesOrder is taken. The hints
    // come in the order the objects were added, sources before destinations.
    EXPECT_EQ(Hints(), (Lines{"3", "8 0 ObjSalesOrder", "8 0 ObjSalesOrder1", "8 0 ObjInvoice"}));
    // No answer was scripted for this question, yet the second object was added: the service's
    // default answer lets the command go on.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text,
              "Business object type \"SalesOrder\" already exists in map. Continue adding it in map?");
    EXPECT_EQ(m_doc->Indexes().FindBusObj("ObjSalesOrder1")->m_nIndex, 1);
    EXPECT_EQ(m_doc->Indexes().FindBusObj("ObjInvoice")->m_rect, (CBusObjRect{-1, -1, 350, 300}));
    EXPECT_TRUE(m_doc->IsModified());
    // The wizard gave a name, so the first save needs no Save As. An empty wizard name leaves this
    // flag set, as the next test shows.
    EXPECT_FALSE(m_doc->m_bNeedServerName);

    // Temporary objects: unique names, exact case.
    wxString tmpName, lowerName;
    // An empty type name asks for a temporary object. Names are compared with their case:
    // "objtemporary" is accepted beside "ObjTemporary", while the third object, which brings no
    // name of its own, has to become "ObjTemporary1".
    ASSERT_TRUE(m_doc->AddBusObj("", 3, tmpName, true));
    auto lower = std::make_unique<CBusObjTmp>();
    lower->m_strVarName = "objtemporary";
    ASSERT_TRUE(m_doc->AddTmpBusObj(std::move(lower), lowerName));
    wxString third;
    ASSERT_TRUE(m_doc->AddTmpBusObj(std::make_unique<CBusObjTmp>(), third));
    EXPECT_EQ(tmpName + " " + lowerName + " " + third, "ObjTemporary objtemporary ObjTemporary1");
    for (const wxString& name : {tmpName, lowerName})
        static_cast<CBusObjTmp*>(m_doc->Indexes().FindBusObj(name))
            ->m_attrs.push_back({1, "Integer", "Count"});
    EXPECT_TRUE(m_doc->DeleteBusObjByName(third, false));

    // Attribute paths resolve through the server's definitions.
    COperationBase::BOAttrPath info;
    // A collection in the middle of a path gets the index of its first element, so Lines becomes
    // Lines[0]. A path that stops at the object or names an unknown attribute does not resolve.
    ASSERT_TRUE(m_doc->ResolveAttrPath("ObjSalesOrder.Lines.Quantity", info));
    EXPECT_EQ(info.m_strPath, "ObjSalesOrder.Lines[0].Quantity");
    EXPECT_EQ(info.m_strAttrType, "Integer");
    EXPECT_FALSE(m_doc->ResolveAttrPath("ObjSalesOrder", info));
    EXPECT_FALSE(m_doc->ResolveAttrPath("ObjSalesOrder.NoSuch", info));

    // Rules of every kind.
    messages->shown.clear();
    AddRule<COperationCopy>({"ObjSalesOrder.OrderId"}, "ObjInvoice.OrderId");
    messages->answers = {wxYES};  // the loss question of Double to Integer
    AddRule<COperationCopy>({"ObjSalesOrder.Total"}, "ObjTemporary.Count");
    // Two Moves were added since the list was cleared, and only the one from Double to Integer
    // asked.
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_TRUE(messages->shown[0].text.StartsWith("Whenever data is converted"));
    AddRule<COperationCopy>({"objtemporary.Count"}, "ObjInvoice.Items.Quantity");
    // A Join takes one delimiter more than it has sources: before the first, between each two, and
    // after the last. Two sources thus need three entries, and only the middle one is filled here.
    AddRule<COperationJoin>({"ObjSalesOrder.OrderId", "ObjSalesOrder.CustomerId"},
                            "ObjInvoice.InvoiceId",
                            [](COperationJoin& j) { j.m_delimiters = {"", "-", ""}; });
    AddRule<COperationSplit>({"ObjSalesOrder1.CustomerId"}, "ObjInvoice.Billed.CustomerId",
                             [](COperationSplit& s) { s.m_strDelimiter = ",;"; s.m_nSubStrIndex = 1; });
    bool openCode = true;
    m_shell.m_setValue = [](COperationSetValue& r) {
        r.m_bIsString = true;
        r.m_strValue = "Walk-in \"guest\"";
        return RULEDLG_EDITCODE;
    };
    ASSERT_TRUE(m_doc->CreateSourcelessOperation("ObjInvoice.Billed.Name", typeid(COperationSetValue),
                                                 openCode));
    // The dialog's RULEDLG_EDITCODE answer comes back to the caller as openCode, the request to
    // open the code window on the new rule.
    EXPECT_TRUE(openCode);
    ASSERT_TRUE(m_doc->CreateSourcelessOperation("ObjInvoice.Billed.Status", typeid(COperationCustom),
                                                 openCode));
    // openCode still held true from the Set Value, so the false seen here was written by this
    // call.
    EXPECT_FALSE(openCode);
    // A Submap made from an incomplete rule by changing its kind.
    auto incomplete = std::make_unique<COperationBase>();
    // The plain base class stands for a rule whose kind is not chosen yet. It has a source and a
    // destination but no code, and ChangeOperationType builds the Submap from it after the submap
    // dialog.
    m_doc->InitNewOperation(incomplete.get());
    ASSERT_TRUE(m_doc->ResolveAttrPath("ObjSalesOrder.Lines", info));
    incomplete->m_sources.push_back(info);
    ASSERT_TRUE(m_doc->ResolveAttrPath("ObjInvoice.Items", incomplete->m_dest));
    // A path that ends at the collection keeps no index, unlike one that goes on below it:
    // ObjInvoice.Items.Quantity is stored as ObjInvoice.Items[0].Quantity. The two are different
    // destinations, so each can have its own rule.
    EXPECT_EQ(incomplete->m_dest.m_strPath, "ObjInvoice.Items");
    m_doc->AddOperation(std::move(incomplete));
    m_shell.m_submap = [](COperationSubMap& r) {
        r.m_strSubMapName = "OrderLineCopy";
        r.m_strSubMapType = COperationSubMap::SubMapTypeMap;
        return RULEDLG_OK;
    };
    ASSERT_TRUE(m_doc->ChangeOperationType("ObjInvoice.Items", typeid(COperationSubMap), openCode));
    // Three Moves, a Join, a Split, a Set Value, a Custom and the Submap make 8. The change of
    // kind replaced the incomplete rule; had it added a second one, this would be 9.
    ASSERT_EQ(m_doc->m_operations.GetCount(), 8);
    for (const auto& rule : m_doc->m_operations) {
        if (Kind(rule.get()) == "Custom")
            continue;
        EXPECT_FALSE(rule->m_strCode.empty()) << rule->m_dest.m_strPath;
        EXPECT_TRUE(rule->m_bGenerated) << rule->m_dest.m_strPath;
    }
    EXPECT_TRUE(m_doc->Indexes().AgreeWithLists());
    // Keyed by destination, so the comparison after reopening does not depend on the order in
    // which the rules are stored. The kind is put before the code, so a rule that came back as
    // another kind with equal code would also show.
    std::map<wxString, wxString> codeBefore;
    for (const auto& rule : m_doc->m_operations)
        codeBefore[rule->m_dest.m_strPath] = Kind(rule.get()) + ":" + rule->m_strCode;

    // Save to the server, then to a file; then Close asks nothing.
    Output();
    Command(ID_MAP_SAVE_TO_SERVER);
    EXPECT_EQ(Output(), (Lines{"Saving map ....", "Map has been successfully saved.", ""}));
    EXPECT_NE(ServerMaps().Index("OrderToInvoice"), wxNOT_FOUND);
    EXPECT_FALSE(m_doc->IsModified());
    TempDir dir;
    // This file is opened again near the end of the test, so dir has to live as long as the test
    // does.
    const wxString file = dir.File("order.zmm");
    messages->files = {{file}};
    Command(ID_MAP_SAVE_TO_FILE);
    EXPECT_EQ(Output(), (Lines{"", "Saving map to file...",
                               "Map has been saved to file \"" + file + "\""}));
    EXPECT_TRUE(wxFileExists(file));
    messages->shown.clear();
    Hints();
    Command(ID_MAP_CLOSE);
    EXPECT_FALSE(m_doc->m_bMapOpen);
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(Hints(), Lines{"5"});

    // Reopen from the server: the same rules with the same code.
    m_shell.m_picker = [] { return CNamesDialogResult{wxID_OK, Names({"OrderToInvoice"})}; };
    Command(ID_MAP_OPEN_FROM_SERVER);
    ASSERT_TRUE(m_doc->m_bMapOpen);
    EXPECT_EQ(Output(), (Lines{"", "Map <OrderToInvoice> opened.", ""}));
    std::map<wxString, wxString> codeAfter;
    for (const auto& rule : m_doc->m_operations)
        codeAfter[rule->m_dest.m_strPath] = Kind(rule.get()) + ":" + rule->m_strCode;
    EXPECT_EQ(codeAfter, codeBefore);
    EXPECT_EQ(m_doc->GetTitle(), "OrderToInvoice");

    // Re-kind: Join to Split (sub-string index 0 before the dialog; Cancel keeps the Join).
    int indexSeen = -1;
    m_shell.m_split = [&](COperationSplit& s) {
        indexSeen = s.m_nSubStrIndex;
        return RULEDLG_CANCEL;
    };
    // The execution order is noted now because a change of kind makes a new rule object, which has
    // to take the old one's place in the order.
    const int order = m_doc->Indexes().FindOperation("ObjInvoice.InvoiceId")->m_nExecOrder;
    EXPECT_FALSE(m_doc->ChangeOperationType("ObjInvoice.InvoiceId", typeid(COperationSplit), openCode));
    EXPECT_EQ(indexSeen, 0);
    EXPECT_EQ(Kind(m_doc->Indexes().FindOperation("ObjInvoice.InvoiceId")), "Join");
    m_shell.m_split = [](COperationSplit& s) { s.m_strDelimiter = "-"; return RULEDLG_OK; };
    // The Join's first source stays its only source.
    m_doc->Indexes().FindOperation("ObjInvoice.InvoiceId")->m_sources.resize(1);
    ASSERT_TRUE(m_doc->ChangeOperationType("ObjInvoice.InvoiceId", typeid(COperationSplit), openCode));
    // Looked up again after the change: an object cannot change its class, so the Join was
    // replaced and pointers to it are no longer good.
    COperationBase* split = m_doc->Indexes().FindOperation("ObjInvoice.InvoiceId");
    EXPECT_EQ(Kind(split), "Split");
    EXPECT_EQ(split->m_nExecOrder, order);
    EXPECT_TRUE(split->m_strCode.Contains("-")) << split->m_strCode;
    // Move to Custom keeps the code; a customized Join-like edit opens no dialog.
    const wxString moveCode = m_doc->Indexes().FindOperation("ObjInvoice.OrderId")->m_strCode;
    ASSERT_TRUE(m_doc->ChangeOperationType("ObjInvoice.OrderId", typeid(COperationCustom), openCode));
    EXPECT_EQ(Kind(m_doc->Indexes().FindOperation("ObjInvoice.OrderId")), "Custom");
    EXPECT_EQ(m_doc->Indexes().FindOperation("ObjInvoice.OrderId")->m_strCode, moveCode);
    // Editing the Set Value writes new code for the new value.
    m_shell.m_setValue = [](COperationSetValue& r) { r.m_strValue = "Counter"; return RULEDLG_OK; };
    // Only the value is set in this dialog; the rule keeps its other settings from when it was
    // made. RULEDLG_OK, unlike RULEDLG_EDITCODE, leaves the code window closed.
    ASSERT_TRUE(m_doc->EditOperation("ObjInvoice.Billed.Name", openCode));
    EXPECT_FALSE(openCode);
    EXPECT_TRUE(
        m_doc->Indexes().FindOperation("ObjInvoice.Billed.Name")->m_strCode.Contains("Counter"));
    EXPECT_TRUE(m_doc->DeleteOperation("ObjInvoice.Billed.Status"));
    EXPECT_EQ(m_doc->Indexes().FindOperation("ObjInvoice.Billed.Status"), nullptr);

    // Deleting a business object takes only the rules of that exact instance name.
    Output();
    Hints();
    m_shell.m_deleteBusObjs = [] { return CNamesDialogResult{wxID_OK, Names({"objtemporary"})}; };
    Command(ID_EDIT_DELETE_BUSOBJ);
    EXPECT_EQ(m_doc->Indexes().FindBusObj("objtemporary"), nullptr);
    // This rule read objtemporary.Count, so it goes with its source. The rule at
    // ObjTemporary.Count stays, although the two object names differ only in case.
    EXPECT_EQ(m_doc->Indexes().FindOperation("ObjInvoice.Items[0].Quantity"), nullptr);
    EXPECT_NE(m_doc->Indexes().FindOperation("ObjTemporary.Count"), nullptr);
    // The rule's hint comes before the object's, so a view is never told of a missing object while
    // it still shows a rule that uses it.
    EXPECT_EQ(Hints(), (Lines{"7 1 ObjInvoice.Items[0].Quantity", "8 1 objtemporary"}));
    // Names inside code are compared case-blind, so the code of ObjTemporary is pointed out.
    EXPECT_EQ(Output(), (Lines{"", "Business Object 'objtemporary' is deleted from map.",
                               "Warning: code at destination attribute <ObjTemporary.Count> uses "
                               "'objtemporary'."}));
    // The server's notice of a deleted definition: question 799, Yes deletes both SalesOrders.
    messages->answers = {wxYES};
    // The type is found although its case differs from "SalesOrder"; type names are matched
    // without case, instance names with it. The rules at ObjTemporary.Count and ObjInvoice.Items
    // read from a SalesOrder, so they go too.
    m_doc->OnServerBusObjDeleted("salesorder");
    EXPECT_EQ(m_doc->FindBusObjIndexByType("SalesOrder"), -1);
    EXPECT_EQ(m_doc->Indexes().FindOperation("ObjTemporary.Count"), nullptr);
    EXPECT_EQ(m_doc->Indexes().FindOperation("ObjInvoice.Items"), nullptr);
    EXPECT_TRUE(m_doc->Indexes().AgreeWithLists());

    // Close of the changed map: question 751, No closes without saving.
    messages->shown.clear();
    // With No the edits since the last save are dropped, and the copies on the server and in the
    // file keep their 8 rules.
    messages->answers = {wxNO};
    Command(ID_MAP_CLOSE);
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text, "Map has been changed.  Do you want to save it?");
    EXPECT_FALSE(m_doc->m_bMapOpen);

    // Open the file; its first save to the server goes through Save As.
    messages->files = {{file}};
    Command(ID_MAP_OPEN_FROM_FILE);
    ASSERT_TRUE(m_doc->m_bMapOpen);
    EXPECT_EQ(m_doc->m_strLocalPath, file);
    // The file was written before the rules were changed and deleted, so it brings back the full
    // 8.
    EXPECT_EQ(m_doc->m_operations.GetCount(), 8);
    m_shell.m_log.clear();
    m_shell.m_saveAs = [] { return CSaveMapAsResult{wxID_OK, "OrderToInvoiceCopy"}; };
    Output();
    Command(ID_MAP_SAVE_TO_SERVER);
    // The map was opened from a file, so the plain save command asks for a name first. The log was
    // cleared before, which makes this the only dialog in it.
    EXPECT_EQ(m_shell.m_log, Lines{"save as"});
    EXPECT_EQ(Output(), (Lines{"Saving map ....", "Map has been successfully saved."}));
    EXPECT_NE(ServerMaps().Index("OrderToInvoiceCopy"), wxNOT_FOUND);
    EXPECT_EQ(m_doc->GetTitle(), "OrderToInvoiceCopy");
    EXPECT_FALSE(m_doc->m_bNeedServerName);
    // Save As cancelled: 773.
    m_shell.m_saveAs = [] { return CSaveMapAsResult{wxID_CANCEL, ""}; };
    Command(ID_MAP_SAVE_AS_TO_SERVER);
    EXPECT_EQ(Output(), Lines{"Map cannot be saved."});
}

TEST_F(DocCommands, RulesThatCannotBeRegeneratedSayWhatHappened) {
    CScopedScriptedMessages messages;
    m_shell.m_wizard = [] {
        // The empty map name makes the document fall back to "Untitled" and leaves
        // m_bNeedServerName set.
        return CNewMapWizardResult{ID_WIZFINISH, "", Names({"SalesOrder"}), Names({"Invoice"})};
    };
    Command(ID_MAP_NEW);
    ASSERT_TRUE(m_doc->m_bMapOpen);
    EXPECT_EQ(m_doc->m_mapProps.m_strMapName, "Untitled");
    EXPECT_TRUE(m_doc->m_bNeedServerName);

    auto* join = AddRule<COperationJoin>({"ObjSalesOrder.OrderId", "ObjSalesOrder.CustomerId"},
                                         "ObjInvoice.InvoiceId",
                                         [](COperationJoin& j) { j.m_delimiters = {"", "/", ""}; });
    const wxString joinCode = join->m_strCode;
    // An edit whose settings cannot give code (a delimiter too few) leaves the rule as it was.
    m_shell.m_join = [](COperationJoin& j) { j.m_delimiters = {"+"}; return RULEDLG_OK; };
    Output();
    bool openCode = false;
    EXPECT_FALSE(m_doc->EditOperation("ObjInvoice.InvoiceId", openCode));
    // The rule is still read through the pointer from before the edit, so a failed edit must leave
    // the object itself in place, with both its settings and its code untouched.
    EXPECT_EQ(join->m_delimiters, (std::vector<wxString>{"", "/", ""}));
    EXPECT_EQ(join->m_strCode, joinCode);
    Lines out = Output();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].StartsWith("The transformation rule at <ObjInvoice.InvoiceId> was not "
                                  "changed: its code cannot be generated"))
        << out[0];
    // Customized code: no dialog, the code window is asked for.
    join->m_bGenerated = false;
    // Cleared so that an empty log after the edit proves that no rule dialog was called.
    m_shell.m_log.clear();
    EXPECT_TRUE(m_doc->EditOperation("ObjInvoice.InvoiceId", openCode));
    EXPECT_TRUE(openCode);
    EXPECT_TRUE(m_shell.m_log.empty());
    messages->shown.clear();
    messages->answers = {wxNO};
    EXPECT_FALSE(m_doc->ConfirmCustomCodeLoss("ObjInvoice.InvoiceId"));
    EXPECT_EQ(messages->shown.size(), 1u);
    join->m_bGenerated = true;

    // Disconnected: a Set Value is discarded after its dialog, a Move becomes Custom keeping
    // its code and sources.
    auto* move = AddRule<COperationCopy>({"ObjSalesOrder.OrderId"}, "ObjInvoice.OrderId");
    const wxString moveCode = move->m_strCode;
    // The Move had to be made before this, as AddRule expects its code to be generated. From here
    // on generating fails, which is what the next two cases need.
    m_session.Disconnect();
    m_shell.m_setValue = [](COperationSetValue& r) { r.m_strValue = "1"; return RULEDLG_OK; };
    // The dialog is answered with OK, but there is no code to go with the value, so nothing is
    // added and the map has no rule at this destination.
    EXPECT_FALSE(m_doc->CreateSourcelessOperation("ObjInvoice.Amount", typeid(COperationSetValue),
                                                  openCode));
    EXPECT_EQ(m_doc->Indexes().FindOperation("ObjInvoice.Amount"), nullptr);
    Hints();
    EXPECT_FALSE(m_doc->RegenerateOperationWithPrompt(move, false, true, false, false));
    // Fetched again by its destination, since the Custom rule is a new object put in place of the
    // Move. The hints below show the same: the old rule is taken out first, then the new one is
    // added.
    COperationBase* custom = m_doc->Indexes().FindOperation("ObjInvoice.OrderId");
    EXPECT_EQ(Kind(custom), "Custom");
    EXPECT_EQ(custom->m_strCode, moveCode);
    EXPECT_EQ(custom->m_sources.size(), 1u);
    EXPECT_EQ(Hints(), (Lines{"7 1 ObjInvoice.OrderId", "7 0 ObjInvoice.OrderId"}));
    EXPECT_TRUE(m_doc->Indexes().AgreeWithLists());
}

TEST_F(DocCommands, OpeningAMapWithAMissingBusinessObjectTypeAsks) {
    CScopedScriptedMessages messages;
    m_shell.m_wizard = [] {
        return CNewMapWizardResult{ID_WIZFINISH, "Orphan", Names({"Customer"}), {}};
    };
    Command(ID_MAP_NEW);
    wxString name;
    // The server has no such type, yet the object can be added and the map saved. The gap is
    // noticed only when the map is opened and its types are compared with the server's.
    ASSERT_TRUE(m_doc->AddBusObj("Vanished", 2, name, true));
    ASSERT_TRUE(m_doc->SaveMapToServer(false));
    ASSERT_TRUE(m_doc->CloseMap(true));
    Hints();
    messages->answers = {wxNO};
    EXPECT_FALSE(m_doc->OpenMapFromServer("Orphan"));
    ASSERT_EQ(messages->shown.size(), 1u);
    EXPECT_EQ(messages->shown[0].text,
              "Map \"Orphan\" contains business object(s) not found in server:\n\nVanished\n\n Do "
              "you wish to continue opening the map? (Some data in the map may not be "
              "available.)");
    // No leaves the document as it was before the call: closed, with no hint sent to the views.
    EXPECT_FALSE(m_doc->m_bMapOpen);
    EXPECT_TRUE(Hints().empty());
    // Yes opens it with the server tabs disabled.
    messages->answers = {wxYES};
    EXPECT_TRUE(m_doc->OpenMapFromServer("Orphan"));
    EXPECT_TRUE(m_doc->m_bMapOpen);
    EXPECT_FALSE(m_shell.m_serverTabs);
    // A map that is not there: 776.
    ASSERT_TRUE(m_doc->CloseMap(false));
    messages->shown.clear();
    EXPECT_FALSE(m_doc->OpenMapFromServer("NoSuchMap"));
    ASSERT_FALSE(messages->shown.empty());
    EXPECT_EQ(messages->shown.back().text, "Cannot open map 'NoSuchMap'");
}

namespace {

// javac from JAVA_HOME or PATH.
wxString FindJavac() {
    // JAVA_HOME wins when it really holds a javac; otherwise the first match in PATH order is
    // taken. An empty result means none was found, and the caller fails the test on it.
    wxString home;
    if (wxGetEnv("JAVA_HOME", &home) && wxFileExists(home + "/bin/javac"))
        return home + "/bin/javac";
    wxString path;
    wxGetEnv("PATH", &path);
    wxStringTokenizer dirs(path, ":");
    while (dirs.HasMoreTokens()) {
        const wxString candidate = dirs.GetNextToken() + "/javac";
        if (wxFileExists(candidate))
            return candidate;
    }
    return "";
}

wxString Quote(const wxString& arg) {
    wxString quoted = arg;
    // Inside single quotes the shell has no escape, so each quote closes the text, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    quoted.Replace("'", "'\\''");
    return "'" + quoted + "'";
}

}  // namespace

TEST_F(DocCommands, RegeneratedCodeOfTheSavedDemoMapsCompiles) {
    CScopedScriptedMessages messages;
    TempDir dir;
    std::vector<wxString> files;
    std::set<wxString> kinds;
    const wxArrayString maps = ServerMaps();
    ASSERT_EQ(maps.size(), 3u);
    for (const wxString& map : maps) {
        // Each map is regenerated, saved, closed and opened again, so the code compiled below is
        // what came back from the server, not what was still in memory.
        ASSERT_TRUE(m_doc->OpenMapFromServer(map));
        messages->shown.clear();
        Command(ID_MAP_REGENERATE_CODE);
        ASSERT_FALSE(messages->shown.empty());
        EXPECT_EQ(messages->shown[0].text, "Regenerating the code modifies all transformation "
                                           "code to its default value. Any customized code is "
                                           "lost. Continue?");
        ASSERT_TRUE(m_doc->SaveMapToServer(false));
        ASSERT_TRUE(m_doc->CloseMap(true));
        ASSERT_TRUE(m_doc->OpenMapFromServer(map));

        const wxString className = "Map" + map;
        wxString fields, methods;
        // Each business object becomes a field under its variable name, since the rules' code
        // refers to it by that name. Temporary objects are left out, as they have no server type
        // to construct.
        for (const auto& obj : m_doc->m_busObjs)
            if (!dynamic_cast<CBusObjTmp*>(obj.get()))
                fields += "\tBusObj " + obj->m_strVarName + " = new BusObj(\"" + obj->m_strBOType +
                          "\");\n";
        // Numbers the methods within one class. It starts again for each map, which is fine
        // because each map has a class of its own.
        int n = 0;
        for (const auto& rule : m_doc->m_operations) {
            if (Kind(rule.get()) == "Custom" || Kind(rule.get()).empty())
                continue;
            EXPECT_TRUE(rule->m_bGenerated) << rule->m_dest.m_strPath;
            ASSERT_FALSE(rule->m_strCode.empty()) << map << ": " << rule->m_dest.m_strPath;
            kinds.insert(Kind(rule.get()));
            // Only the method's head goes through Format; the code is added afterwards, so a
            // percent sign in it is not taken for a format specifier.
            methods += wxString::Format("\tvoid rule%d()\n\t{\n", n++) + rule->m_strCode + "\n\t}\n\n";
        }
        const wxString source = "import vostrel.map.*;\n\npublic class " + className +
                                " extends BaseMap\n{\n" + fields + "\n\t" + className +
                                "()\n\t{\n\t\tsuper(\"" + map + "\");\n\t}\n\n" + methods + "}\n";
        // Java wants a public class in a file of the same name, so the file is named after
        // className.
        files.push_back(dir.Write(className + ".java", source.utf8_string()));
        ASSERT_TRUE(m_doc->CloseMap(false));
    }
    // Makes sure the demo maps together cover each generated kind. Without this the compile could
    // pass while one kind's code was never tried.
    EXPECT_EQ(kinds, (std::set<wxString>{"Join", "Move", "Set Value", "Split", "Submap"}));

    const wxString javac = FindJavac();
    ASSERT_FALSE(javac.empty()) << "javac not found (install default-jdk-headless)";
    const wxString classes = dir.File("classes");
    wxMkdir(classes);
    // With -Xlint:all and -Werror a mere warning in the generated code or in the runtime sources
    // fails the test as well.
    wxString command = Quote(javac) + " -encoding UTF-8 -Xlint:all -Werror -d " + Quote(classes);
    wxArrayString runtime;
    // The runtime's own sources are compiled together with the maps, so that BaseMap and BusObj
    // are found without a built library.
    wxDir::GetAllFiles(CJDTranslator::RuntimeSourceDir() + "/vostrel/map", &runtime, "*.java");
    ASSERT_FALSE(runtime.empty());
    for (const wxString& f : runtime)
        command += " " + Quote(f);
    for (const wxString& f : files)
        command += " " + Quote(f);
    // javac writes its messages to standard error, while popen passes on only standard output.
    // Joining the two puts the messages into the failure text.
    command += " 2>&1";
    std::string output;
    FILE* pipe = popen(command.utf8_string().c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    // Read to the end before pclose, or javac could block on a full pipe or be cut off while
    // writing. The buffer is not terminated, so the count from fread sets the length.
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    EXPECT_EQ(pclose(pipe), 0) << output;
    for (const wxString& map : maps)
        EXPECT_TRUE(wxFileExists(classes + "/Map" + map + ".class")) << map;
}

TEST_F(DocCommands, EdgesOfTheCommandsAndRules) {
    CScopedScriptedMessages messages;
    // Rule-menu ids to kinds.
    struct Case { int id; const std::type_info* kind; };
    // The ids 503, 505 and 507 lie between known ones and must give no kind at all, not that of a
    // neighbour.
    for (const Case& c : {Case{500, &typeid(COperationJoin)}, Case{501, &typeid(COperationCopy)},
                          Case{502, &typeid(COperationSplit)}, Case{503, nullptr},
                          Case{504, &typeid(COperationSubMap)}, Case{505, nullptr},
                          Case{506, &typeid(COperationCustom)}, Case{507, nullptr},
                          Case{508, &typeid(COperationSetValue)}})
        EXPECT_EQ(CKorvathDoc::OperationTypeFromMenuId(c.id), c.kind) << c.id;
    COperationJoin join;
    join.m_strCode = "code";
    // A type that is no rule kind gives null. A rule kind gives a new rule of that kind which
    // carries over the code, here from a Join to a Split.
    EXPECT_EQ(CKorvathDoc::CloneOperation(&join, typeid(int)), nullptr);
    EXPECT_EQ(CKorvathDoc::CloneOperation(&join, typeid(COperationSplit))->m_strCode, "code");

    // The picker cancelled: the map closed before it stays closed.
    m_shell.m_wizard = [] { return CNewMapWizardResult{ID_WIZFINISH, "Edges", Names({"Customer"}), {}}; };
    Command(ID_MAP_NEW);
    ASSERT_TRUE(m_doc->m_bMapOpen);
    wxString name = "ObjCustomer";
    // False means that the name was taken and has been changed in place; the caller then reads the
    // new one from the argument.
    EXPECT_FALSE(m_doc->MakeUniqueBusObjName(name));
    EXPECT_EQ(name, "ObjCustomer1");
    // Regenerate Code without rules leaves the map unchanged.
    ASSERT_TRUE(m_doc->SaveMapToServer(false));
    // The save just before cleared the modified flag, so if it were set now, only this command
    // could have done it.
    Command(ID_MAP_REGENERATE_CODE);
    EXPECT_FALSE(m_doc->IsModified());
    // Generated code is lost without a question; customized code kept without force.
    ASSERT_TRUE(m_doc->AddBusObj("Customer", 2, name, false));
    // The destination is built from the name AddBusObj handed back, because the second Customer
    // cannot be called ObjCustomer.
    auto* move = AddRule<COperationCopy>({"ObjCustomer.Name"}, name + ".Name");
    messages->shown.clear();
    EXPECT_TRUE(m_doc->ConfirmCustomCodeLoss(move->m_dest.m_strPath));
    EXPECT_TRUE(messages->shown.empty());
    move->m_bGenerated = false;
    move->m_strCode = "// mine";
    // The call takes the owning pointer by reference and may change what it holds, so it is given
    // a clone and the rule in the document stays as it is. It returns true although it keeps the
    // code.
    std::unique_ptr<COperationBase> slot = move->Clone();
    EXPECT_TRUE(m_doc->RegenerateOperationCode(slot, false, true, true));
    EXPECT_EQ(slot->m_strCode, "// mine");
    // A map without a name cannot be saved to a file.
    m_doc->m_mapProps.m_strMapName.clear();
    m_doc->m_strLocalPath = "/nonexistent/edges.zmm";
    Output();
    Command(ID_MAP_SAVE_TO_FILE);
    EXPECT_EQ(Output(), Lines{"Map cannot be saved to file."});
    m_doc->m_mapProps.m_strMapName = "Edges";

    // Answers the question about saving the changed map, which comes before the picker. By the
    // time the picker is cancelled the old map is already gone.
    messages->answers = {wxNO};
    m_shell.m_picker = [] { return CNamesDialogResult{wxID_CANCEL, {}}; };
    Command(ID_MAP_OPEN_FROM_SERVER);
    EXPECT_FALSE(m_doc->m_bMapOpen);

    // New while disconnected logs on first; a failed logon ends New with no map.
    m_session.Disconnect();
    // With no connect function the shell still logs the request, but the session stays
    // disconnected, which plays a failed logon.
    m_shell.m_connect = nullptr;
    m_shell.m_log.clear();
    Command(ID_MAP_NEW);
    EXPECT_EQ(m_shell.m_log, Lines{"connect"});
    EXPECT_FALSE(m_doc->m_bMapOpen);
    // Opening from the server depends on the session, opening from a file does not.
    EXPECT_FALSE(Enabled(ID_MAP_OPEN_FROM_SERVER));
    EXPECT_TRUE(Enabled(ID_MAP_OPEN_FROM_FILE));
}

TEST(CodeTranslatorEnds, DelimitersAndValuesAsTheTranslatorTakesThem) {
    // Builds a resolved path without a server. A path that starts with "Tmp" becomes a temporary
    // attribute without a business object type; any other belongs to type Order.
    auto path = [](const wxString& p, const wxString& type) {
        COperationBase::BOAttrPath info;
        info.m_strPath = p;
        info.m_strAttrType = type;
        info.m_strBOType = p.StartsWith("Tmp") ? "" : "Order";
        info.m_bTmpAttr = p.StartsWith("Tmp");
        return info;
    };
    // Writes an attribute's delimiters as text and level, so "[,]1[;]1" stands for two delimiters
    // of level 1.
    auto texts = [](const CJDBusObjAttr& a) {
        wxString out;
        for (const CJDDelimiter& d : a.GetDelimiters())
            out += wxString::Format("[%s]%d", d.GetText(), d.GetLevel());
        return out;
    };
    wxString code;
    {
        // Join: delimiter i before source i, the final one after the last source.
        COperationJoin join;
        join.m_sources = {path("O.A", "String"), path("O.B", "String"), path("O.C[0].D", "String")};
        // Four delimiters for three sources. The last one belongs to no source, which is why the
        // checks below find only the first three.
        join.m_delimiters = {"", "-", "/", ""};
        join.m_dest = path("Tmp.X", "String");
        // Without a server the translator still fills its sources and destinations and then gives
        // up, so the test can look at what would have been handed on.
        CZMHBXServer::CCodeTranslator t(nullptr);
        EXPECT_FALSE(t.TranslateJoin(join, true, code));  // no server: stops before the translator
        ASSERT_EQ(t.GetSources().size(), 3u);
        EXPECT_EQ(texts(t.GetSources()[0]), "[]1");
        EXPECT_EQ(texts(t.GetSources()[1]), "[-]1");
        EXPECT_EQ(texts(t.GetSources()[2]), "[/]1");
        // The path is cut at its first dot only: "O.C[0].D" gives the object O and the attribute
        // "C[0].D", index included.
        EXPECT_EQ(t.GetSources()[2].GetAttrName(), "C[0].D");
        EXPECT_EQ(t.GetSources()[2].GetBODefName(), "Order");
        ASSERT_EQ(t.GetDests().size(), 1u);
        EXPECT_EQ(t.GetDests()[0].GetBOName(), "Tmp");
        EXPECT_TRUE(t.GetDests()[0].IsTemporary());
    }
    {
        // Split: one cut character a delimiter, the part index the destination's level.
        COperationSplit split;
        split.m_sources = {path("O.A", "String")};
        // Each character is a delimiter of its own, so ",;" cuts at a comma or a semicolon and not
        // at the pair.
        split.m_strDelimiter = ",;";
        split.m_nSubStrIndex = 2;
        split.m_dest = path("O.B", "Integer");
        CZMHBXServer::CCodeTranslator t(nullptr);
        EXPECT_FALSE(t.TranslateSplit(split, true, code));
        EXPECT_EQ(texts(t.GetSources()[0]), "[,]1[;]1");
        EXPECT_EQ(texts(t.GetDests()[0]), "[]2");
    }
    {
        // Set Value: a text value in quotes, a constant source.
        COperationSetValue set;
        set.m_bIsString = true;
        set.m_strValue = "abc";
        set.m_dest = path("O.B", "String");
        CZMHBXServer::CCodeTranslator t(nullptr);
        // The result is not looked at, as no code can come without a server; only the source built
        // from the value matters here.
        t.TranslateSetValue(set, code);
        ASSERT_EQ(t.GetSources().size(), 1u);
        EXPECT_EQ(t.GetSources()[0].GetAttrName(), "\"abc\"");
        EXPECT_TRUE(t.GetSources()[0].IsConstant());
    }
}

TEST_F(DocCommands, AttributeTypesInRulesFollowTheTemporaryAttributes) {
    CScopedScriptedMessages messages;
    m_shell.m_wizard = [] {
        return CNewMapWizardResult{ID_WIZFINISH, "Types", Names({"SalesOrder"}), {}};
    };
    Command(ID_MAP_NEW);
    wxString tmpName;
    ASSERT_TRUE(m_doc->AddBusObj("", 3, tmpName, false));
    auto* tmp = static_cast<CBusObjTmp*>(m_doc->Indexes().FindBusObj(tmpName));
    tmp->m_attrs = {{1, "String", "Id"}, {2, "String", "Note"}};
    // Returns the attribute's position in the list, not its key: key 2 is the second entry, so the
    // answer is 1. An unknown key gives -1.
    EXPECT_EQ(CKorvathDoc::FindTmpAttrKey(2, tmp), 1);
    EXPECT_EQ(CKorvathDoc::FindTmpAttrKey(3, tmp), -1);
    AddRule<COperationCopy>({"ObjSalesOrder.OrderId"}, "ObjTemporary.Id");
    AddRule<COperationCopy>({"ObjSalesOrder.CustomerId"}, "ObjTemporary.Note");
    Hints();
    // A new simple type: the rule is regenerated for it.
    tmp->m_attrs[0].m_strType = "LongText";
    // Changing the attribute alone does not reach the rules. This call carries the new type into
    // the rule at that path and generates its code again.
    ASSERT_TRUE(m_doc->RetypeTmpAttr("ObjTemporary.Id", true));
    EXPECT_EQ(m_doc->Indexes().FindOperation("ObjTemporary.Id")->m_dest.m_strAttrType, "LongText");
    // A type no string converts to: the rule can no longer be written and goes.
    ASSERT_TRUE(m_doc->SetAttrTypeInOperations("ObjTemporary.Note", "Address", true));
    // The call above still returned true: dropping a rule that cannot be written counts as
    // handled. Callers must not use an old pointer to the rule afterwards.
    EXPECT_EQ(m_doc->Indexes().FindOperation("ObjTemporary.Note"), nullptr);
    EXPECT_EQ(Hints(), (Lines{"7 2 ObjTemporary.Id", "7 1 ObjTemporary.Note"}));
    // An empty path names no attribute, so the call reports false and the rules stay as they are.
    EXPECT_FALSE(m_doc->SetAttrTypeInOperations("", "String", true));
    EXPECT_TRUE(m_doc->Indexes().AgreeWithLists());
}
