// The diagram view on a real window, with business-object windows of the test's own and the
// demo repository as the server: flows built from the rules, clicks that select flows, Select All,
// Delete with each of its questions, the hints, and business objects dropped or pasted from the
// server pane as "CF_JDOBJ" records.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include <wx/arrstr.h>
#include <wx/checkbox.h>
#include <wx/frame.h>

#include <checkmessagebox.h>
#include <datamanager.h>
#include <guitestsupport.h>
#include <messageservice.h>
#include <testsupport.h>

#include "demorepository.h"
#include "diagmap.h"
#include "diagview.h"
#include "fakebusobjwnd.h"
#include "fakeshell.h"
#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathstrings.h"
#include "mapflow.h"
#include "viewmenus.h"

using namespace vostrel::test;

namespace {

// A diagram view whose business-object windows are fakes with the rows the test gives each
// instance.
class CTestDiagView : public CDiagView {
public:
    // Fill this before the windows are made: CreateBusObjWnd reads it at that moment. An instance
    // name without an entry gets a window with no rows, as for the objects dropped as records.
    std::map<wxString, wxArrayString> m_rows;

    // Null when the diagram has no window for that instance, so tests assert on it before using
    // the window.
    CFakeBusObjWnd* Wnd(const wxString& name) {
        return dynamic_cast<CFakeBusObjWnd*>(FindBusObjWnd(name));
    }

protected:
    // Looks the rows up by instance name, not by type, so two objects of the same type can show
    // different rows.
    CDiagBusObjWnd* CreateBusObjWnd(CBusObjBase* obj) override {
        return new CFakeBusObjWnd(GetCanvas(), obj, m_rows[obj->m_strVarName]);
    }
};

// Scripted message boxes, but the message box with a check box is the real dialog, answered with
// OnNextModal.
class CCheckDialogMessages : public CScriptedMessageService {
public:
    // Calls the base class directly, which passes over the scripted answers: nothing is taken from
    // `answers` here, and a test must queue its reply with AnswerCheckBox instead. The text is
    // recorded before the dialog opens, so Texts() lists it in order with the scripted boxes.
    int MessageBoxWithCheck(const wxString& text, const wxString& caption, long style,
                            const wxString& checkText, bool& checked, wxWindow* parent) override {
        shown.push_back({text, caption, style});
        return CMessageService::MessageBoxWithCheck(text, caption, style, checkText, checked,
                                                    parent);
    }
};

// The paths of a comma-separated list.
wxArrayString Strings(const char* list) {
    return wxSplit(list, ',');
}

// A "CF_JDOBJ" record of the server pane.
std::vector<unsigned char> Record(const char* name, std::int32_t kind = JDOBJ_KIND_BUSOBJ,
                                  size_t size = JDOBJ_RECORD_SIZE) {
    std::vector<unsigned char> record = BuildBusObjClipData("demo", name);
    // The kind goes in while the record still has its full length; the resize after it may cut the
    // record down, as the 300-byte case does.
    std::memcpy(record.data() + JDOBJ_KIND_OFFSET, &kind, sizeof kind);
    record.resize(size);
    return record;
}

// Each test starts with the same small map, one source and one destination window joined by three
// flows, and with two views on the document: m_view, which is under test, and m_others, which
// records the notices that reach it. Tests act on m_view and then compare the flows, the questions
// asked and the notices. Click points in the tests depend on the rectangles and row order set up
// here, so a change to either moves the flows away from them.
class DiagView : public ::testing::Test {
protected:
    void SetUp() override {
        m_shell.m_server = &m_session;
        wxString password;
        ASSERT_TRUE(ConnectToDemoRepository(m_session, password));
        // Set hands back the service it replaces; it is kept here so that TearDown can put it
        // back.
        m_previousMessages = CMessageService::Set(std::make_unique<CCheckDialogMessages>());
        // The cast holds because the line above has just installed this very type. The pointer
        // does not own the service and must not be used once TearDown has replaced it.
        m_messages = static_cast<CCheckDialogMessages*>(&CMessageService::Get());

        m_frame = new wxFrame(nullptr, wxID_ANY, "Korvath", wxDefaultPosition, wxSize(1000, 700));
        m_shell.m_mainWindow = m_frame;
        m_others = m_doc.AddView();
        m_view = m_doc.AddViewOf<CTestDiagView>();
        m_view->Create(m_frame, &m_doc.doc());
        m_menus.Attach(*m_frame, *m_view);
        m_frame->Show();
        // The window gets its real size only as events are handled. Inv reaches to x = 870, so the
        // canvas must be wider than that before positions and clicks mean anything.
        WaitUntil([&] { return m_view->GetCanvas()->GetClientSize().x > 900; });

        // Order (source) left, Inv (destination) right, their rows 20 pixels apart.
        m_view->m_rows["Order"] = Strings("Order.OrderId,Order.Total,Order.Tax");
        // With the windows' top at 20, the row centres lie at y = 30, 50 and 70. Both lists must
        // be in place before the OnUpdate below, which makes the windows.
        m_view->m_rows["Inv"] = Strings("Inv.OrderId,Inv.Amount,Inv.InvoiceId");
        m_doc->m_bMapOpen = true;
        AddObj<CBusObjIn>("SalesOrder", "Order", {0, 20, 200, 320});
        AddObj<CBusObjOut>("Invoice", "Inv", {520, 20, 870, 320});
        // Two flows that cross at (360, 40) and a third below them.
        AddRule("Inv.OrderId", {"Order.Total"});
        // The flows run from x = 200 to x = 520. Order.Total > Inv.OrderId goes from y = 50 to 30
        // and Order.OrderId > Inv.Amount from 30 to 50, so both pass y = 40 halfway, at x = 360.
        // Order.Tax > Inv.Amount goes from 70 to 50 and is at y = 60 there, 20 pixels away from
        // the crossing.
        AddRule("Inv.Amount", {"Order.OrderId", "Order.Tax"});
        // The hint goes straight to this view and not through the document, so m_others records
        // nothing and each test starts with an empty list of notices.
        m_view->OnUpdate(nullptr, &m_connected);
        // Building the map must not count as an edit, or a later IsModified() check would prove
        // nothing.
        m_doc->Modify(false);
    }
    void TearDown() override {
        ExpectNoModalActionLeft();
        m_frame->Destroy();
        // Destroy() on a frame only schedules the deletion; handling events here lets the frame
        // and its child windows go while the message service and the session still exist.
        PumpEvents();
        // Deletes the scripted service, which leaves m_messages dangling; nothing below may show a
        // message box through it.
        CMessageService::Set(std::move(m_previousMessages));
        m_session.Disconnect();
        CDataManager::ExitInstance();
    }

    template <class Kind>
    void AddObj(const char* type, const char* name, CBusObjRect rect) {
        AddMapBusObj<Kind>(m_doc.doc(), type, name, rect);
    }
    void AddRule(const char* dest, std::initializer_list<const char*> sources) {
        AddMapRule(m_doc.doc(), dest, sources, "generated");
    }
    // Finds a rule by its destination path; null when that path has no rule.
    COperationBase* Rule(const char* dest) { return m_doc->Indexes().FindOperation(dest); }
    // Gives an empty list both for a missing rule and for a rule without sources. A test that must
    // tell them apart checks Rule() first.
    wxArrayString Sources(const char* dest) {
        wxArrayString out;
        if (COperationBase* rule = Rule(dest))
            for (const auto& source : rule->m_sources)
                out.push_back(source.m_strPath);
        return out;
    }
    // The flows as "source>dest", a "*" after each selected one.
    std::vector<wxString> Flows() {
        std::vector<wxString> out;
        for (const auto& flow : m_view->GetFlows())
            out.push_back(flow->GetSourcePath() + ">" + flow->GetDestPath() +
                          (flow->IsSelected() ? "*" : ""));
        // Sorted, so the expected lists don't depend on the order in which the view builds its
        // flows.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Takes the texts and clears the record, so each call covers just the boxes shown since the
    // call before it.
    std::vector<wxString> Texts() {
        std::vector<wxString> out;
        for (const auto& shown : m_messages->shown)
            out.push_back(shown.text);
        m_messages->shown.clear();
        return out;
    }
    // Takes the notices m_others received since the last call and clears them. Each string holds
    // the notice, the hint and the name: NOTIFY_OPERATION with HINT_CHANGED for Inv.Amount reads
    // "7 2 Inv.Amount".
    std::vector<wxString> Hints() {
        std::vector<wxString> out = m_others->m_updates;
        m_others->m_updates.clear();
        return out;
    }
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        // ProcessEvent runs the handler before it returns, modal dialogs included, so answers must
        // be queued before Command is called and results can be checked right after it.
        m_view->ProcessEvent(event);
    }
    // Answers the next check message box: ticks "Apply to all" when asked and presses `button`.
    void AnswerCheckBox(int button, bool applyToAll) {
        // The lambda runs later, when the dialog opens, and so it captures the button and the flag
        // by value; references would outlive this call's parameters.
        OnNextModal([=](wxDialog& dlg) {
            auto* box = dynamic_cast<CCheckMessageBox*>(&dlg);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->CheckBox()->GetLabel(), "Apply to all");
            EXPECT_EQ(box->GetTitle(), "Korvath - Delete Flows");
            box->CheckBox()->SetValue(applyToAll);
            // The real dialog ends with a window id such as wxID_NO, whereas the scripted boxes
            // answer with wxYES, wxNO or wxCANCEL.
            dlg.EndModal(button);
        });
    }

    // Declared first, so it is set up before the shell, the session and the document and is
    // destroyed after them.
    IsolatedHome m_home;
    CFakeShell m_shell;
    CZMHBXServer m_session;
    std::unique_ptr<CMessageService> m_previousMessages;
    CCheckDialogMessages* m_messages = nullptr;
    CDocFixture<> m_doc;
    CRecordingView* m_others = nullptr;
    CTestDiagView* m_view = nullptr;
    wxFrame* m_frame = nullptr;
    CViewMenus m_menus;
    CUpdateHint m_connected{HINT_CONNECTED};
};

// Spelled out in full, unlike the other questions, so the tests that use it also check the wording
// and the count put into it.
const wxString FlowsText789 = "Do you want to delete the selected 2 map flows from this map?";

}  // namespace

TEST_F(DiagView, BuildsWindowsAndFlowsFromTheMap) {
    ASSERT_TRUE(m_view->Wnd("Order") && m_view->Wnd("Inv"));
    EXPECT_EQ(m_view->Wnd("Inv")->GetPosition(), wxPoint(520, 20));
    // A rule gives one flow for each of its sources, so the two rules make three flows.
    EXPECT_EQ(Flows(), (std::vector<wxString>{"Order.OrderId>Inv.Amount", "Order.Tax>Inv.Amount",
                                              "Order.Total>Inv.OrderId"}));
    // Anchors: the windows' edges at the rows' centres.
    const SFlowAnchor* source = m_view->FindAnchor("Order.Tax");
    ASSERT_TRUE(source);
    // Tax is the third row: 20 for the window's top, two rows of 20 and half a row of 10 make y =
    // 70. Left and right are the edges of Order's rectangle.
    EXPECT_EQ((std::array<int, 3>{source->left, source->right, source->y}),
              (std::array<int, 3>{0, 200, 70}));
    EXPECT_EQ(m_view->FindAnchor("Inv.Amount")->left, 520);
}

TEST_F(DiagView, APlainClickSelectsExactlyTheFlowsItHits) {
    m_view->Wnd("Order")->SetSelected(true);
    m_view->ClickAt({360, 40}, false);  // where two flows cross
    EXPECT_EQ(Flows(), (std::vector<wxString>{"Order.OrderId>Inv.Amount*", "Order.Tax>Inv.Amount",
                                              "Order.Total>Inv.OrderId*"}));
    EXPECT_EQ(m_view->GetSelectedFlowCount(), 2);
    EXPECT_FALSE(m_view->Wnd("Order")->IsSelected());
    // Both flows hit end in Inv, yet the selection there is the single row Inv.Amount.
    EXPECT_EQ(m_view->Wnd("Inv")->m_selectedRows, Strings("Inv.Amount"));

    // Ctrl takes a selected flow out and keeps the other; a plain click on nothing clears.
    m_view->ClickAt({210, 50}, true);  // Order.Total > Inv.OrderId near its start
    // At x = 210 this flow has dropped 10/320 of its 20 pixels and is still at about y = 49, while
    // the other two are near 31 and 69, so the click hits it alone.
    EXPECT_EQ(Flows(), (std::vector<wxString>{"Order.OrderId>Inv.Amount*", "Order.Tax>Inv.Amount",
                                              "Order.Total>Inv.OrderId"}));
    m_view->ClickAt({360, 200}, false);
    EXPECT_EQ(m_view->GetSelectedFlowCount(), 0);
    EXPECT_EQ(Flows(), (std::vector<wxString>{"Order.OrderId>Inv.Amount", "Order.Tax>Inv.Amount",
                                              "Order.Total>Inv.OrderId"}));
}

TEST_F(DiagView, DeletingTheFlowsAClickSelectedWithApplyToAll) {
    m_view->ClickAt({360, 40}, false);
    // One scripted answer is enough: it confirms the count of flows, and the question after it is
    // the real dialog, answered by the handler queued next.
    m_messages->answers = {wxYES};
    AnswerCheckBox(wxID_NO, true);
    Command(ID_EDIT_DELETE_SELECTION);
    // The count asked is the count drawn; the box asked once, for the first destination.
    const wxString question = FormatResString(793, "Inv.Amount");
    EXPECT_EQ(Texts(), (std::vector<wxString>{FlowsText789, question}));
    // No, applied to both: the rule with one of two sources selected loses that source, the one
    // whose every source was selected becomes a Custom rule without sources.
    EXPECT_EQ(Sources("Inv.Amount"), Strings("Order.Tax"));
    // Needed before the Sources() check, which would also give an empty list if the rule had been
    // deleted.
    ASSERT_TRUE(Rule("Inv.OrderId"));
    EXPECT_TRUE(dynamic_cast<COperationCustom*>(Rule("Inv.OrderId")));
    EXPECT_TRUE(Sources("Inv.OrderId").empty());
    EXPECT_EQ(Flows(), (std::vector<wxString>{"Order.Tax>Inv.Amount"}));
    // Inv.Amount keeps its rule and is reported as changed. Inv.OrderId gets a rule of another
    // class, so the other views see the old one removed and then a new one added.
    EXPECT_EQ(Hints(), (std::vector<wxString>{"7 2 Inv.Amount", "7 1 Inv.OrderId",
                                              "7 0 Inv.OrderId"}));
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(m_view->GetSelectedFlowCount(), 0);
}

TEST_F(DiagView, DeleteAsksForWhatIsSelected) {
    // Two flows and one window; the flow count comes first.
    const wxString bothText = FormatResString(791, "2", "1");
    const wxString windowsText = FormatResString(790, "1");
    struct Case {
        bool window, flows;
        int answer;
        std::vector<wxString> texts;
        bool orderLeft;
        std::vector<wxString> hints;
    };
    // The three cases answered No leave the map whole for the next one. The one answered Yes
    // empties it and must stay last.
    for (const Case& c : {
             Case{true, true, wxNO, {bothText}, true, {}},
             Case{false, true, wxNO, {FlowsText789}, true, {}},
             Case{true, false, wxNO, {windowsText}, true, {}},
             // The business object takes its rules with it: no flow is left to ask about.
             Case{true, true, wxYES, {bothText}, false,
                  {"7 1 Inv.OrderId", "7 1 Inv.Amount", "8 1 Order"}}}) {
        SCOPED_TRACE(c.texts.front());
        // The click has to come before the window is selected, because a plain click clears the
        // selection of windows.
        if (c.flows)
            m_view->ClickAt({360, 40}, false);
        if (c.window)
            m_view->Wnd("Order")->SetSelected(true);
        m_messages->answers = {c.answer};
        Command(ID_EDIT_DELETE_SELECTION);
        EXPECT_EQ(Texts(), c.texts);
        EXPECT_EQ(m_doc->Indexes().FindBusObj("Order") != nullptr, c.orderLeft);
        EXPECT_EQ(m_view->FindBusObjWnd("Order") != nullptr, c.orderLeft);
        EXPECT_EQ(Hints(), c.hints);
        // A plain click on an empty spot clears what this case selected, so the next one starts
        // with no selection.
        m_view->ClickAt({360, 200}, false);
    }
    // Both rules drew on Order alone, so neither outlives it.
    EXPECT_EQ(m_doc->m_operations.GetCount(), 0);
    EXPECT_TRUE(m_view->GetFlows().empty());
}

TEST_F(DiagView, DeletingOneSelectedFlowAsksAboutItsCode) {
    struct Case { int answer; bool ruleLeft; std::vector<wxString> hints; };
    // Cancel comes first because it keeps the rule, which the second round needs in order to click
    // the same flow again.
    for (const Case& c : {Case{wxCANCEL, true, {}}, Case{wxYES, false, {"7 1 Inv.OrderId"}}}) {
        m_view->ClickAt({210, 50}, false);  // Order.Total > Inv.OrderId only
        // The first answer confirms the count, the second the question about the rule's code. With
        // a single destination that question is a scripted box without the check box, so no dialog
        // handler is queued.
        m_messages->answers = {wxYES, c.answer};
        Command(ID_EDIT_DELETE_SELECTION);
        EXPECT_EQ(Texts(), (std::vector<wxString>{
                               FormatResString(789, "1"), FormatResString(793, "Inv.OrderId")}));
        EXPECT_EQ(Rule("Inv.OrderId") != nullptr, c.ruleLeft) << c.answer;
        EXPECT_EQ(Hints(), c.hints);
    }
    EXPECT_EQ(Flows(), (std::vector<wxString>{"Order.OrderId>Inv.Amount", "Order.Tax>Inv.Amount"}));
}

TEST_F(DiagView, CancelInTheCheckBoxStopsTheFlowDeletion) {
    m_view->ClickAt({360, 40}, false);
    m_messages->answers = {wxYES};
    // Cancel on the first destination ends the whole deletion: the second one is not asked about,
    // and both rules keep their sources.
    AnswerCheckBox(wxID_CANCEL, false);
    Command(ID_EDIT_DELETE_SELECTION);
    EXPECT_EQ(Sources("Inv.Amount"), Strings("Order.OrderId,Order.Tax"));
    EXPECT_EQ(Sources("Inv.OrderId"), Strings("Order.Total"));
    EXPECT_TRUE(Hints().empty());
}

TEST_F(DiagView, DeleteWithNothingSelectedGoesToTheFocusedWindowOnly) {
    struct Case { const char* focused; int orderDeletes, invDeletes; };
    // The fakes' delete counters are not reset between cases, so the expected numbers add up: Inv
    // still shows 1 from its own round when Order has the focus.
    for (const Case& c : {Case{nullptr, 0, 0}, Case{"Inv", 0, 1}, Case{"Order", 1, 1}}) {
        m_view->Wnd("Order")->m_bFocused = m_view->Wnd("Inv")->m_bFocused = false;
        if (c.focused)
            m_view->Wnd(c.focused)->m_bFocused = true;
        Command(ID_EDIT_DELETE_SELECTION);
        EXPECT_EQ(m_view->Wnd("Order")->m_nDeletes, c.orderDeletes) << c.focused;
        EXPECT_EQ(m_view->Wnd("Inv")->m_nDeletes, c.invDeletes) << c.focused;
    }
    EXPECT_TRUE(Texts().empty());
    EXPECT_TRUE(m_menus.IsShownEnabled("Edit/Delete Current Selection"));
}

TEST_F(DiagView, DeleteRuleReportsWhetherTheRuleWasDeleted) {
    const wxString text781 = LoadResString(781);
    struct Case { const char* dest; int answer; bool result; std::vector<wxString> texts; };
    // The order matters: the fourth case repeats the third to find the rule already gone. Without
    // a rule there is no question and the result is false, whatever answer is waiting.
    for (const Case& c : {Case{"Inv.OrderId", wxNO, false, {text781}},
                          Case{"Inv.OrderId", wxCANCEL, false, {text781}},
                          Case{"Inv.OrderId", wxYES, true, {text781}},
                          Case{"Inv.OrderId", wxYES, false, {}},  // gone by now
                          Case{"Inv.InvoiceId", wxYES, false, {}}}) {
        // Assigned anew each time, so an answer left unused by a case without a question cannot
        // reach the next one.
        m_messages->answers = {c.answer};
        EXPECT_EQ(m_view->DeleteRule(c.dest), c.result) << c.dest << " " << c.answer;
        EXPECT_EQ(Texts(), c.texts) << c.dest << " " << c.answer;
    }
    EXPECT_EQ(Flows(), (std::vector<wxString>{"Order.OrderId>Inv.Amount", "Order.Tax>Inv.Amount"}));
    // Of the five calls just one deleted a rule, so just one notice went out.
    EXPECT_EQ(Hints(), (std::vector<wxString>{"7 1 Inv.OrderId"}));
    // Custom code is the document's question.
    Rule("Inv.Amount")->m_bGenerated = false;
    m_messages->answers = {wxNO};
    EXPECT_FALSE(m_view->DeleteRule("Inv.Amount"));
    // Once the rule's code is no longer marked as generated, question 871 is asked in place of
    // 781.
    EXPECT_EQ(Texts(), (std::vector<wxString>{LoadResString(871)}));
}

TEST_F(DiagView, SelectAllSelectsEveryWindowAndFlow) {
    EXPECT_TRUE(m_menus.IsShownEnabled("Edit/Select All"));
    m_menus.Choose("Edit/Select All");
    EXPECT_TRUE(m_view->Wnd("Order")->IsSelected() && m_view->Wnd("Inv")->IsSelected());
    EXPECT_EQ(Flows(), (std::vector<wxString>{"Order.OrderId>Inv.Amount*", "Order.Tax>Inv.Amount*",
                                              "Order.Total>Inv.OrderId*"}));
    EXPECT_EQ(m_view->GetSelectedFlowCount(), 3);
    EXPECT_EQ(m_view->GetSelectedWindowCount(), 2);
}

TEST_F(DiagView, UpdateHandlersLeaveTheSelectedPathsAlone) {
    // GetSelectedPaths() returns a reference, so this writes into the view's own list.
    m_view->GetSelectedPaths() = Strings("Order.Total");  // a drag's list
    m_view->Wnd("Inv")->m_bFocused = true;
    struct Case { std::vector<const char*> rows; bool enabled; };
    // With Inv focused, exactly one selected row enables the command; two rows or none disable it.
    for (const Case& c : {Case{{"Inv.Amount"}, true}, Case{{"Inv.Amount", "Inv.InvoiceId"}, false},
                          Case{{}, false}}) {
        m_view->Wnd("Inv")->m_selectedRows.clear();
        for (const char* row : c.rows)
            m_view->Wnd("Inv")->m_selectedRows.push_back(row);
        EXPECT_EQ(m_menus.IsShownEnabled("Debug/Toggle Breakpoint"), c.enabled) << c.rows.size();
        // Asking for the menu item's state runs the update handler, which must work out its answer
        // without writing to the shared list.
        EXPECT_EQ(m_view->GetSelectedPaths(), Strings("Order.Total"));
    }
    // The last case left no row selected, so from here the command is enabled by the window's own
    // word that it can toggle, and choosing it goes to that window.
    m_view->Wnd("Inv")->m_bCanToggle = true;
    EXPECT_TRUE(m_menus.IsShownEnabled("Debug/Toggle Breakpoint"));
    m_menus.Choose("Debug/Toggle Breakpoint");
    EXPECT_EQ(m_view->Wnd("Inv")->m_toggled, Strings("current"));
}

TEST_F(DiagView, DroppedRecordsAddBusinessObjects) {
    const wxString unknown = FormatResString(785, "Nowhere");
    struct Case {
        const char* what;
        std::vector<unsigned char> record;
        wxPoint point;
        int side;
        bool accepted;
        const char* added;   // instance name, "" when nothing is added
        bool destination;
        std::vector<wxString> texts;
    };
    // The cases share one map and build on each other: the second Customer is named ObjCustomer1
    // because the first has taken ObjCustomer. SIDE_AUTO takes the side from the drop point, x =
    // 100 giving a source and x = 700 a destination, while SIDE_SOURCE makes a source even at x =
    // 700.
    for (const Case& c : {
             Case{"left", Record("Customer"), {100, 60}, CDiagView::SIDE_AUTO, true,
                  "ObjCustomer", false, {}},
             Case{"right", Record("Customer"), {700, 400}, CDiagView::SIDE_AUTO, true,
                  "ObjCustomer1", true, {FormatResString(756, "Customer")}},
             Case{"as input", Record("Address"), {700, 400}, CDiagView::SIDE_SOURCE, true,
                  "ObjAddress", false, {}},
             Case{"unknown", Record("Nowhere"), {100, 60}, CDiagView::SIDE_AUTO, false, "",
                  false, {unknown}},
             Case{"short", Record("Customer", JDOBJ_KIND_BUSOBJ, 300), {100, 60},
                  CDiagView::SIDE_AUTO, false, "", false, {}},
             Case{"a map", Record("Customer", 20), {100, 60}, CDiagView::SIDE_AUTO, false, "",
                  false, {}}}) {
        const int before = m_doc->m_busObjs.GetCount();
        EXPECT_EQ(m_view->AddFromJDObjRecord(c.record.data(), c.record.size(), c.point, c.side),
                  c.accepted)
            << c.what;
        EXPECT_EQ(Texts(), c.texts) << c.what;
        // A refused record must leave no trace: the same number of objects and no notice to the
        // other views. Only the unknown name brings up a message.
        if (!*c.added) {
            EXPECT_EQ(m_doc->m_busObjs.GetCount(), before) << c.what;
            EXPECT_TRUE(Hints().empty()) << c.what;
            continue;
        }
        CBusObjBase* obj = m_doc->Indexes().FindBusObj(c.added);
        ASSERT_TRUE(obj) << c.what;
        EXPECT_EQ(dynamic_cast<CBusObjOut*>(obj) != nullptr, c.destination) << c.what;
        CFakeBusObjWnd* wnd = m_view->Wnd(c.added);
        ASSERT_TRUE(wnd) << c.what;
        // The window's corner lands one pixel up and left of the drop point: (100, 60) gives (99,
        // 59).
        EXPECT_EQ(wnd->GetPosition(), c.point - wxPoint(1, 1)) << c.what;
        EXPECT_TRUE(wnd->IsSelected()) << c.what;
        // The new window is the only one selected, so the one dropped in the case before has lost
        // its selection.
        EXPECT_EQ(m_view->GetSelectedWindowCount(), 1) << c.what;
        EXPECT_EQ(Hints(), (std::vector<wxString>{wxString("8 0 ") + c.added})) << c.what;
    }
}

TEST_F(DiagView, FollowsTheDocumentsHints) {
    // A business object added elsewhere gets a window at its kind's next position.
    m_view->m_rows["Cust"] = Strings("Cust.Name");
    CUpdateHint loaded(HINT_MAP_LOADED);
    m_view->OnUpdate(nullptr, &loaded);
    // The rectangle's -1, -1 stands for no position yet, so the window is placed at (0, 0) and the
    // next source would go to (30, 30).
    AddObj<CBusObjIn>("Customer", "Cust", {-1, -1, 200, 300});
    m_doc->NotifyViews(NOTIFY_BUSOBJ, HINT_ADDED, "Cust");
    ASSERT_TRUE(m_view->Wnd("Cust"));
    EXPECT_EQ(m_view->Wnd("Cust")->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(m_view->GetNextPosition(CDiagView::KIND_SOURCE), wxPoint(30, 30));

    // A rule added and removed elsewhere.
    AddRule("Inv.InvoiceId", {"Cust.Name"});
    m_doc->NotifyViews(NOTIFY_OPERATION, HINT_ADDED, "Inv.InvoiceId");
    EXPECT_EQ(Flows().size(), 4u);
    // The rule leaves the document before the views are told, so the view finds it gone when it
    // handles the notice.
    m_doc->DeleteOperation("Inv.InvoiceId");
    m_doc->NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, "Inv.InvoiceId");
    EXPECT_EQ(Flows().size(), 3u);
    // The row was refreshed twice, once for the rule added and once for the rule removed.
    EXPECT_EQ(m_view->Wnd("Inv")->m_updatedRows, Strings("Inv.InvoiceId,Inv.InvoiceId"));

    // Its own notices reach the other views only; a rule's change marks the map modified.
    m_doc->Modify(false);
    // Throws away the notices recorded so far, so the check below sees just the two sent next.
    Hints();
    m_view->NotifyOtherViews(NOTIFY_OPERATION, HINT_CHANGED, "Inv.Amount");
    m_view->NotifyOtherViews(NOTIFY_BREAKPOINT, HINT_BREAKPOINT_SET, "Inv.Amount");
    EXPECT_EQ(Hints(), (std::vector<wxString>{"7 2 Inv.Amount", "9 0 Inv.Amount"}));
    // A change notice sent by this view leaves its own flows as they were.
    EXPECT_EQ(Flows().size(), 3u);
    EXPECT_TRUE(m_doc->IsModified());

    // The map closes: nothing is left.
    m_doc->UpdateViews(nullptr, HINT_MAP_CLOSING);
    EXPECT_EQ(m_view->FindBusObjWnd("Inv"), nullptr);
    EXPECT_TRUE(m_view->GetFlows().empty());
}

// Needs no fixture, since NextPlacement is static and works on the point alone.
TEST(DiagPlacement, WindowsPlacedOneAfterAnother) {
    struct Case { wxPoint from, next; };
    // Each coordinate grows by 30 and wraps to 0 on its own, x on reaching 1500 and y on reaching
    // 3000. From (1470, 1470) x wraps and y goes on, giving (0, 1500); from (500, 2970) only y
    // wraps, giving (530, 0).
    for (const Case& c : {Case{{0, 0}, {30, 30}}, Case{{1440, 1440}, {1470, 1470}},
                          Case{{1470, 1470}, {0, 1500}}, Case{{1470, 2970}, {0, 0}},
                          Case{{500, 2940}, {530, 2970}}, Case{{500, 2970}, {530, 0}}})
        EXPECT_EQ(CDiagView::NextPlacement(c.from), c.next) << c.from.x << "," << c.from.y;
}
