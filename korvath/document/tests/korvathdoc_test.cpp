// The document's hints, lifecycle and modified flag, driven without windows.
#include <gtest/gtest.h>

#include <bodkit.h>
#include <messageservice.h>

#include "fakeshell.h"
#include "korvathcmds.h"
#include "korvathdoc.h"

namespace {

using Updates = std::vector<wxString>;

// Builds a business object of kind T, moves its ownership into m_busObjs and registers the raw
// pointer with the document's indexes. Both steps are needed: the list keeps the object alive, and
// the index answers FindBusObj(). The returned pointer is borrowed and is good while the
// document's list holds the object.
template <class T>
T* AddBusObj(CKorvathDoc& doc, const wxString& name, const wxString& type = "Customer") {
    auto obj = std::make_unique<T>();
    obj->m_strVarName = name;
    obj->m_strBOType = type;
    T* raw = obj.get();
    doc.m_busObjs.Add(std::move(obj));
    doc.Indexes().RegisterBusObj(raw);
    return raw;
}

// The counterpart of AddBusObj() for rules, with COperationCopy as the kind when none is named.
// The execution order is stored as given, so a caller that relies on the next free order calls
// ComputeNextExecOrder() after adding its last rule. Each source becomes a path with just its text
// set.
template <class T = COperationCopy>
T* AddRule(CKorvathDoc& doc, const wxString& dest, int execOrder,
           std::initializer_list<const char*> sources = {}) {
    auto rule = std::make_unique<T>();
    rule->m_dest.m_strPath = dest;
    rule->m_nExecOrder = execOrder;
    for (const char* source : sources) {
        COperationBase::BOAttrPath path;
        path.m_strPath = source;
        rule->m_sources.push_back(path);
    }
    T* raw = rule.get();
    doc.m_operations.Add(std::move(rule));
    doc.Indexes().RegisterOperation(raw);
    return raw;
}

// A small open map: a source, a destination and two rules, one with a breakpoint.
void OpenSampleMap(CKorvathDoc& doc) {
    // List positions matter to callers: the source lands at index 0 and the destination at index
    // 1, which the close test later reads with GetAt(1).
    AddBusObj<CBusObjIn>(doc, "ObjCustomer");
    AddBusObj<CBusObjOut>(doc, "ObjClient", "Client");
    AddRule(doc, "ObjClient.Name", 1, {"ObjCustomer.Name"});
    AddRule<COperationJoin>(doc, "ObjClient.Address", 2,
                            {"ObjCustomer.Street", "ObjCustomer.City"});
    // The rules above went straight into the list with orders 1 and 2, so the counter has to be
    // worked out from them; it then stands one past the highest, at 3.
    doc.Indexes().ComputeNextExecOrder();
    doc.Indexes().AddBreakpoint("ObjClient.Name");
    // This flag is what makes the map count as open: hints, IsModified() and the print commands
    // depend on it, however full the lists are.
    doc.m_bMapOpen = true;
}

// A document whose test run can be switched on.
class CRunningDoc : public CKorvathDoc {
public:
    bool IsTestRunning() override { return m_running; }
    // Ends the pretended run at once and counts the call, so a test can tell that the document
    // asked for the stop, and how often.
    bool StopTestRun() override {
        m_running = false;
        ++m_stops;
        return true;
    }
    // Nothing is stored and the modified flag is left alone; the test picks through m_saveResult
    // whether a save seems to succeed.
    bool SaveMapToServer(bool) override { return m_saveResult; }
    bool m_running = false;
    bool m_saveResult = false;
    int m_stops = 0;
};

}  // namespace

TEST(DocHints, EachKindSendsItsHintAndSkipsTheSender) {
    CFakeShell shell;
    CDocFixture<> doc;
    CRecordingView* sender = doc.AddView();
    CRecordingView* other = doc.AddView();
    // Hints are dropped while no map is open, so without this line the cases below would record
    // nothing.
    doc->m_bMapOpen = true;

    // The view records an update as hint number, action and key. NOTIFY_OPERATION with HINT_ADDED
    // for ObjClient.Name therefore reads "7 0 ObjClient.Name": hint 7, action 0, then the key
    // unchanged.
    struct Case { int kind, action; const char* key; const char* expected; };
    const Case cases[] = {
        {NOTIFY_OPERATION, HINT_ADDED, "ObjClient.Name", "7 0 ObjClient.Name"},
        {NOTIFY_BUSOBJ, HINT_REMOVED, "ObjClient", "8 1 ObjClient"},
        {NOTIFY_VERBCODE, HINT_CHANGED, "ObjClient.Lines[0]", "11 2 ObjClient.Lines[0]"},
        {NOTIFY_BREAKPOINT, HINT_BREAKPOINT_CLEARED, "ObjClient.Name", "9 1 ObjClient.Name"},
        {NOTIFY_TESTRUN, HINT_TESTRUN_BREAK, "ctx 12", "10 0 ctx 12"},
    };
    for (const Case& c : cases) {
        // Both records start empty for each case, so the comparison sees the update of this one
        // notification and no earlier one.
        sender->m_updates.clear();
        other->m_updates.clear();
        doc->NotifyViews(c.kind, c.action, c.key, sender);
        EXPECT_EQ(other->m_updates, Updates{c.expected}) << c.kind;
        EXPECT_TRUE(sender->m_updates.empty()) << c.kind;
    }

    // Without a sender every view hears it; unknown kinds send nothing.
    other->m_updates.clear();
    // The sender argument is left out, so no view is skipped. The sender's record is still empty
    // from the last case and gains exactly this update.
    doc->NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, "ObjClient.Name");
    EXPECT_EQ(sender->m_updates, Updates{"7 2 ObjClient.Name"});
    for (int kind : {5, 6, -1})
        doc->NotifyViews(kind, HINT_ADDED, "x", nullptr);
    // The record was not cleared after the call without a sender, so finding that one entry alone
    // shows that kinds 5, 6 and -1 added nothing.
    EXPECT_EQ(other->m_updates, Updates{"7 2 ObjClient.Name"});
}

TEST(DocHints, NothingReachesTheViewsWithoutAnOpenMap) {
    CFakeShell shell;
    CDocFixture<> doc;
    CRecordingView* view = doc.AddView();
    doc->NotifyViews(NOTIFY_BUSOBJ, HINT_ADDED, "ObjA");
    // Walks the hint numbers from HINT_MAP_LOADED to HINT_VERBCODE, which shows that the check for
    // an open map holds for the whole range and not just for NotifyViews().
    for (int hint = HINT_MAP_LOADED; hint <= HINT_VERBCODE; ++hint)
        doc->UpdateViews(nullptr, hint);
    EXPECT_TRUE(view->m_updates.empty());

    // The shell's connect and disconnect hints go to the views directly, also with no map.
    CUpdateHint connected(HINT_CONNECTED);
    // UpdateAllViews() is the broadcast of wxDocument itself and does not pass the open-map check
    // of UpdateViews(). The hint carries no key, so it is recorded as a bare number.
    doc->UpdateAllViews(nullptr, &connected);
    EXPECT_EQ(view->m_updates, Updates{"1"});

    doc->m_bMapOpen = true;
    doc->UpdateViews(nullptr, HINT_MAP_LOADED);
    // The record still holds the "1" from the direct broadcast; the same hint that was dropped
    // with no map is now appended as "3".
    EXPECT_EQ(view->m_updates, (Updates{"1", "3"}));
}

// Takes the values of a fresh document first, then fills each part with something else, then
// resets. A value that reset left behind would show up in the second half.
TEST(DocLifecycle, ResetEmptiesTheOpenMapState) {
    CFakeShell shell;
    CDocFixture<> fixture;
    CKorvathDoc& doc = fixture.doc();
    CTestDataStore& testData = doc.TestData();
    EXPECT_FALSE(doc.m_bMapOpen);
    EXPECT_EQ(doc.Indexes().GetNextExecOrder(), 1);
    EXPECT_EQ(testData.GetCurrentTestObj(), nullptr);

    OpenSampleMap(doc);
    // Set to the opposite of what the reset leaves, so the later check cannot pass by chance.
    doc.m_bNeedServerName = false;
    doc.m_strLocalPath = "/tmp/a.zmm";
    testData.m_strStopPath = "ObjClient.Name";
    testData.m_strStopContext = "ctx";
    testData.m_strCallingContext = "EVENT_DELIVERY";
    testData.SetTestResultObj("ObjClient", BusinessObjectPtr(new BusinessObject("Client")));
    testData.SetCurrentTestObj(BusinessObjectPtr(new BusinessObject("Generic")));
    // Opens a code frame through the shell, so that the reset has a window to close as well as
    // data to drop.
    doc.OpenBusObjCodeFrame("ObjClient");

    doc.ResetModel();
    EXPECT_FALSE(doc.m_bMapOpen);
    EXPECT_TRUE(doc.m_bNeedServerName);
    EXPECT_EQ(doc.Indexes().GetNextExecOrder(), 1);
    EXPECT_TRUE(doc.m_strLocalPath.empty());
    EXPECT_TRUE(testData.m_strStopPath.empty() && testData.m_strStopContext.empty() &&
                testData.m_strCallingContext.empty());
    EXPECT_EQ(doc.Indexes().FindBusObj("ObjClient"), nullptr);
    EXPECT_FALSE(doc.Indexes().HasOperation("ObjClient.Name"));
    EXPECT_FALSE(doc.Indexes().HasBreakpoint("ObjClient.Name"));
    EXPECT_EQ(testData.FindTestResultObj("ObjClient"), nullptr);
    EXPECT_EQ(testData.GetCurrentTestObj(), nullptr);
    // The document must forget the frame and the window itself must be destroyed; the fake shell
    // still hands out its frame afterwards, so the second half can be checked too.
    EXPECT_EQ(doc.CodeFrames().GetBusObjFrameCount(), 0);
    EXPECT_TRUE(shell.Frame("ObjClient")->m_destroyed);
}

TEST(DocLifecycle, CloseAsksForAModifiedMap) {
    // answer, save result -> closed, question asked
    struct Case { int answer; bool saved; bool closed; };
    const Case cases[] = {
        {wxNO, false, true},
        {wxCANCEL, false, false},
        {wxYES, false, false},  // a failed save keeps the map open
        {wxYES, true, true},
    };
    for (const Case& c : cases) {
        // Shell, messages and document are made anew for each case, because a successful close
        // changes all three.
        CFakeShell shell;
        CScopedScriptedMessages messages;
        CDocFixture<CRunningDoc> fixture;
        CRecordingView* view = fixture.AddView();
        CRunningDoc& doc = fixture.doc();
        OpenSampleMap(doc);
        doc.SetTitle("Customer_to_Client");
        doc.SetModifiedFlag();
        doc.m_saveResult = c.saved;
        // Output and tabs must be cleared by a close, so there has to be a line of output to lose.
        shell.m_output = {"line"};
        // The scripted answer is queued before CloseMap() asks; the question box then returns it
        // instead of waiting for a user.
        messages->answers.push_back(c.answer);

        EXPECT_EQ(doc.CloseMap(true), c.closed) << c.answer;
        // An ASSERT rather than an EXPECT, since the next lines read shown[0] and need that entry
        // to exist.
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text, "Map has been changed.  Do you want to save it?");
        EXPECT_EQ(messages->shown[0].caption, "Korvath");
        EXPECT_EQ(doc.m_bMapOpen, !c.closed);
        if (c.closed) {
            // One hint, number 5 without a key, reaches the view on a successful close. After a
            // refused close the record stays empty.
            EXPECT_EQ(view->m_updates, Updates{"5"});
            EXPECT_FALSE(doc.IsModified());
            EXPECT_TRUE(doc.GetTitle().empty());
            EXPECT_FALSE(shell.m_tabsShown);
            EXPECT_TRUE(shell.m_output.empty());
            EXPECT_EQ(doc.Indexes().FindBusObj("ObjClient"), nullptr);
        } else {
            EXPECT_TRUE(view->m_updates.empty());
            EXPECT_TRUE(doc.IsModified());
            // A refused close must leave the index pointing at the very object in the list, not at
            // a copy: ObjClient was added second, hence position 1.
            EXPECT_EQ(doc.Indexes().FindBusObj("ObjClient"), doc.m_busObjs.GetAt(1));
        }
    }
}

TEST(DocLifecycle, CloseWithoutQuestionStopsARunningTest) {
    CFakeShell shell;
    CScopedScriptedMessages messages;
    CDocFixture<CRunningDoc> fixture;
    CRunningDoc& doc = fixture.doc();
    // Closing with no map open succeeds, so callers may close first without checking.
    EXPECT_TRUE(doc.CloseMap(true)) << "no map open";
    OpenSampleMap(doc);
    // Set before the run starts, because SetModifiedFlag() puts up its own warning while a test is
    // running.
    doc.SetModifiedFlag();
    doc.m_running = true;
    messages->shown.clear();
    // With false no question comes up even though the map is modified, but the running test is
    // still stopped, exactly once.
    EXPECT_TRUE(doc.CloseMap(false));
    EXPECT_EQ(doc.m_stops, 1);
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_FALSE(doc.m_bMapOpen);
}

TEST(DocModified, FlagOnlyCountsWithAnOpenMap) {
    CFakeShell shell;
    CDocFixture<> fixture;
    CKorvathDoc& doc = fixture.doc();
    // The flag is stored although no map is open; IsModified() just does not report it. Opening
    // the map brings it out without a second call, so a flag left over from before would count for
    // the new map.
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.IsModified());
    doc.m_bMapOpen = true;
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(false);
    EXPECT_FALSE(doc.IsModified());
}

namespace {
// A view that also answers as an edited text, so the document can ask it for unsaved edits. The
// test switches the answer through m_edited.
class CFakeMsgView : public wxView, public CEditedTextView {
public:
    void OnDraw(wxDC*) override {}
    bool IsModified() const override { return m_edited; }
    bool m_edited = false;
};
}  // namespace

TEST(DocModified, EditsOfTheMessagesViewCount) {
    CFakeShell shell;
    CDocFixture<> fixture;
    CFakeMsgView* messagesView = fixture.AddViewOf<CFakeMsgView>();
    fixture->m_bMapOpen = true;
    // SetModifiedFlag() is never called in this test, so the later change of IsModified() from
    // false to true comes from the view alone.
    EXPECT_FALSE(fixture->IsModified());
    messagesView->m_edited = true;
    EXPECT_TRUE(fixture->IsModified());
}

TEST(DocModified, ChangeDuringATestRunWarnsAndEndsTheRun) {
    CFakeShell shell;
    CScopedScriptedMessages messages;
    CDocFixture<CRunningDoc> fixture;
    CRunningDoc& doc = fixture.doc();
    doc.m_bMapOpen = true;
    // With no run in progress the same call is silent, which ties the box below to m_running.
    doc.SetModifiedFlag();
    EXPECT_TRUE(messages->shown.empty());

    doc.m_running = true;
    // Clearing the flag counts as a change just like setting it, so both values have to bring up
    // the box.
    for (bool value : {true, false}) {
        messages->shown.clear();
        doc.SetModifiedFlag(value);
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown[0].text,
                  "Cannot modify map during test run. This will stop the debugger.");
        EXPECT_EQ(messages->shown[0].caption, "Korvath");
        EXPECT_EQ(doc.IsModified(), value) << "the flag is set as asked";
    }
}

TEST(DocActive, FoundThroughTheDocumentManager) {
    // Must come before the fixture is built: with no document around the answer is null, so
    // callers have to check for it.
    EXPECT_EQ(CKorvathDoc::GetActiveDoc(), nullptr);
    CFakeShell shell;
    CDocFixture<> fixture;
    EXPECT_EQ(CKorvathDoc::GetActiveDoc(), &fixture.doc());
}

namespace {
// Stands for the rule table view, which receives the print commands.
class CTableView : public wxView {
public:
    void OnDraw(wxDC*) override {}
    std::vector<int> m_commands;

private:
    // Keeps the ids in order of arrival, so a test can compare both which commands came and in
    // what sequence.
    void OnCommand(wxCommandEvent& event) { m_commands.push_back(event.GetId()); }
    wxDECLARE_DYNAMIC_CLASS(CTableView);
    wxDECLARE_EVENT_TABLE();
};
// Gives the class its wxWidgets run-time type information, under which it can be told apart from
// other views by name.
wxIMPLEMENT_DYNAMIC_CLASS(CTableView, wxView);
// The range entry takes both its ends and the ids between them, so the four print ids have to lie
// within setup and preview to reach OnCommand().
wxBEGIN_EVENT_TABLE(CTableView, wxView)
    EVT_MENU_RANGE(ID_FILE_PRINT_SETUP_CMD, ID_FILE_PRINT_PREVIEW_CMD, CTableView::OnCommand)
wxEND_EVENT_TABLE()

bool Enabled(wxEvtHandler& handler, int id) {
    wxUpdateUIEvent event(id);
    event.Enable(false);
    handler.ProcessEvent(event);
    return event.GetEnabled();
}

// Sends a menu command and returns whether some handler took it, which differs from whether
// anything was done.
bool RunCommand(wxEvtHandler& handler, int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    return handler.ProcessEvent(event);
}
}  // namespace

TEST(DocCommands, PrintCommandsGoToTheTableViewWhileAMapIsOpen) {
    CFakeShell shell;
    CDocFixture<> fixture;
    CKorvathDoc& doc = fixture.doc();
    const int printCommands[] = {ID_FILE_PRINT_SETUP_CMD, ID_FILE_PRINT_CMD,
                                 ID_FILE_PRINT_DIRECT_CMD, ID_FILE_PRINT_PREVIEW_CMD};
    for (int id : printCommands) {
        EXPECT_FALSE(Enabled(doc, id)) << id;
        RunCommand(doc, id);  // no map, no table view: nothing happens
    }
    // Clearing the output window does not need a map, unlike the print commands around it.
    EXPECT_TRUE(Enabled(doc, ID_VIEW_CLEAR_OUTPUT));

    doc.m_bMapOpen = true;
    for (int id : printCommands) {
        EXPECT_TRUE(Enabled(doc, id)) << id;
        RunCommand(doc, id);  // still no table view
    }

    // A plain view goes in ahead of the table view, so GetTableView() must pick by kind and cannot
    // just take the first view.
    fixture.AddView();
    CTableView* table = fixture.AddViewOf<CTableView>();
    // With the table view now present, a closed map alone must keep the command from it.
    doc.m_bMapOpen = false;
    RunCommand(doc, ID_FILE_PRINT_CMD);
    EXPECT_TRUE(table->m_commands.empty());
    doc.m_bMapOpen = true;
    for (int id : printCommands)
        EXPECT_TRUE(RunCommand(doc, id));
    // Exactly the four ids in the order sent: the command given while the map was closed left no
    // trace.
    EXPECT_EQ(table->m_commands, std::vector<int>(std::begin(printCommands), std::end(printCommands)));
    EXPECT_EQ(doc.GetTableView(), table);

    shell.m_output = {"a", "b"};
    doc.m_bMapOpen = false;
    RunCommand(doc, ID_VIEW_CLEAR_OUTPUT);
    EXPECT_TRUE(shell.m_output.empty());
}

// A kind derived from a destination: counted as none of the three.
class CBusObjOutVariant : public CBusObjOut {};

TEST(DocBusObjs, CountByExactKind) {
    CFakeShell shell;
    struct Case {
        // Each number adds one object. For {3, 2, 1, 3, 2} that makes one source, two destinations
        // and two temporaries.
        std::vector<int> kinds;  // 1 source, 2 destination, 3 temporary, 4 a derived kind
        bool any;
        int sources, destinations, temporaries;
    };
    for (const Case& c : {Case{{}, false, 0, 0, 0},
                          Case{{1, 1, 1, 2}, true, 3, 1, 0},
                          Case{{3, 2, 1, 3, 2}, true, 1, 2, 2},
                          Case{{4}, true, 0, 0, 0},
                          Case{{4, 2}, true, 0, 1, 0}}) {
        CDocFixture<> fixture;
        int n = 0;
        for (int kind : c.kinds) {
            // Numbered names, Obj1, Obj2 and so on, keep the objects apart in the index, which
            // looks them up by name.
            const wxString name = wxString::Format("Obj%d", ++n);
            switch (kind) {
            case 1: AddBusObj<CBusObjIn>(fixture.doc(), name); break;
            case 2: AddBusObj<CBusObjOut>(fixture.doc(), name); break;
            case 3: AddBusObj<CBusObjTmp>(fixture.doc(), name); break;
            default: AddBusObj<CBusObjOutVariant>(fixture.doc(), name); break;
            }
        }
        // Starting at -1 shows that CountBusObjs() writes all three counts itself, also when a
        // count is zero.
        int sources = -1, destinations = -1, temporaries = -1;
        // The return value tells whether the document holds any object at all, not whether one was
        // counted: {4} gives true with three zeros.
        EXPECT_EQ(fixture->CountBusObjs(sources, destinations, temporaries), c.any) << n;
        EXPECT_EQ(sources, c.sources) << n;
        EXPECT_EQ(destinations, c.destinations) << n;
        EXPECT_EQ(temporaries, c.temporaries) << n;
    }
}

TEST(DocBreakpoints, SetClearAndToggleByDestinationPathWithTheirHints) {
    CFakeShell shell;
    CDocFixture<> doc;
    CRecordingView* sender = doc.AddView();
    CRecordingView* other = doc.AddView();
    OpenSampleMap(doc.doc());  // a breakpoint on ObjClient.Name

    // Step -> its answer, then the breakpoints and the hints the other view heard.
    struct Case { const char* step; const char* path; bool answer; bool nameSet, addressSet;
                  Updates hints; };
    const Case cases[] = {
        {"set", "ObjClient.Address", true, true, true, {}},
        {"set", "ObjClient.Address", true, true, true, {}},
        {"set", "objclient.address", false, true, true, {}},
        {"set", "ObjClient.Phone", false, true, true, {}},
        {"clear", "ObjClient.Address", true, true, false, {}},
        {"clear", "ObjClient.Address", false, true, false, {}},
        {"toggle", "ObjClient.Name", true, false, false, {"9 1 ObjClient.Name"}},
        {"toggle", "ObjClient.Name", true, true, false, {"9 0 ObjClient.Name"}},
        {"toggle", "ObjClient.Phone", false, true, false, {}},
        {"set", "ObjClient.Address", true, true, true, {}},
        {"clear all", "", true, false, false, {"9 1 ObjClient.Address", "9 1 ObjClient.Name"}},
    };
    for (const Case& c : cases) {
        other->m_updates.clear();
        sender->m_updates.clear();
        // Held as a wxString so that the comparisons below compare text and not pointers.
        const wxString step = c.step;
        // ClearAllBreakpoints() is called without an answer, so the starting value has to match
        // the true in its row.
        bool answer = true;
        if (step == "set")
            answer = doc->SetBreakpointAt(c.path);
        else if (step == "clear")
            answer = doc->ClearBreakpointAt(c.path);
        else if (step == "toggle")
            answer = doc->ToggleBreakpointAt(c.path, sender);
        else
            doc->ClearAllBreakpoints();
        EXPECT_EQ(answer, c.answer) << c.step << " " << c.path;
        EXPECT_EQ(doc->HasBreakpoint("ObjClient.Name"), c.nameSet) << c.step << " " << c.path;
        EXPECT_EQ(doc->HasBreakpoint("ObjClient.Address"), c.addressSet) << c.step << " " << c.path;
        EXPECT_EQ(other->m_updates, c.hints) << c.step << " " << c.path;
        // A toggle's sender hears nothing of it; Clear All has no sender.
        EXPECT_EQ(sender->m_updates, step == "clear all" ? c.hints : Updates{}) << c.step;
    }
}

// A map whose last rule stands at 2147483647 (as a map file may hold it): a new rule takes the
// lowest order that no rule has, the next one the order after that, and a rule at 2147483647
// that comes back (a changed kind keeps its order) leaves the next order as it was.
TEST(DocRules, NewRulesNeverTakeAWrappedExecutionOrder) {
    CFakeShell shell;
    CDocFixture<> fixture;
    CKorvathDoc& doc = fixture.doc();
    OpenSampleMap(doc);
    // 2147483647 is the largest value of a 32-bit int, so one past the highest order cannot be
    // formed here.
    AddRule(doc, "ObjClient.Id", 2147483647);
    doc.Indexes().ComputeNextExecOrder();
    for (const char* path : {"ObjClient.Zip", "ObjClient.City"}) {
        // The count serves as the expected order because the orders below the last rule have no
        // gaps. First there are three rules, at 1, 2 and 2147483647, so 3 is free; after that rule
        // is added there are four, and 4 is free.
        const int expected = doc.m_operations.GetCount();
        auto rule = std::make_unique<COperationCopy>();
        // Gives the new rule its order and moves the counter on before the rule is in the list, so
        // the next order is checked ahead of AddOperation().
        doc.InitNewOperation(rule.get());
        EXPECT_EQ(rule->m_nExecOrder, expected) << path;
        EXPECT_EQ(doc.Indexes().GetNextExecOrder(), expected + 1) << path;
        rule->m_dest.m_strPath = path;
        ASSERT_TRUE(doc.AddOperation(std::move(rule)));
        EXPECT_TRUE(doc.Indexes().AgreeWithLists()) << path;
    }
    // Cloned before the deletion, since DeleteOperation() takes the rule out of the document. The
    // copy keeps its order of 2147483647.
    std::unique_ptr<COperationBase> last = doc.Indexes().FindOperation("ObjClient.Id")->Clone();
    ASSERT_TRUE(doc.DeleteOperation("ObjClient.Id"));
    // The orders left are 1, 2, 3 and 4, so the ordinary rule applies again and gives 5.
    EXPECT_EQ(doc.Indexes().GetNextExecOrder(), 5) << "one past the highest again";
    ASSERT_TRUE(doc.AddOperation(std::move(last)));
    EXPECT_EQ(doc.Indexes().GetNextExecOrder(), 5);
    EXPECT_TRUE(doc.Indexes().AgreeWithLists());
}
