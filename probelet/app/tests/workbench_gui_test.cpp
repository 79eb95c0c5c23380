// The workbench tree on a real window with the stand-in agent started through its start file:
// creating, editing, deleting, loading, saving, sending, batch-sending and comparing business
// objects, checked in the tree, the log, the history file and what the agent holds.

#include <fstream>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "agenttestbed.h"
#include "bodkit.h"
#include "bodlg.h"
#include "botreeview.h"
#include "dlgbatchmode.h"
#include "dlgbatchprogress.h"
#include "dlgbocompare.h"
#include "dlgedit.h"
#include "dlgsend.h"
#include "guitestsupport.h"
#include "hostilefiles.h"
#include "probeletcmds.h"
#include "responseside.h"
#include "tclcommand.h"
#include "tlboinst.h"

using probelettest::WaitFor;
using vostrel::test::OnNextModal;
using vostrel::test::ReadFile;

namespace {

// Presses a button as a click does.
void Press(wxWindow* button) {
    // ASSERT_NE returns only from this helper, so a missing button is recorded as a failure and
    // the caller's next steps still run.
    ASSERT_NE(button, nullptr);
    // The event is built and processed directly, without going through the event queue, so its
    // handler has finished by the time Press returns and a test can check the outcome on the next
    // line. The button's own id is used so that handlers bound by id match.
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}
// A dialog without such a button passes null on, which the overload above reports.
void Press(wxWindow& dialog, int id) { Press(dialog.FindWindow(id)); }

// Chooses a verb, none for the empty text.
void ChooseVerb(CDlgEdit& editor, const wxString& verb) {
    // The empty text is not looked up among the entries: the selection is cleared, which is how a
    // test gets an editor with no verb chosen.
    if (verb.empty())
        editor.GetVerbField()->SetSelection(wxNOT_FOUND);
    else
        editor.GetVerbField()->SetStringSelection(verb);
}

// The row of the instance editor whose name is `name`; -1 when none.
int RowNamed(const CTLBOInst& list, const wxString& name) {
    // Column 0 holds the attribute's name and column 2 its value, so callers find the row here and
    // then read or set the value by row number. The first match wins.
    for (int r = 0; r < list.GetRowCount(); ++r)
        if (list.GetRowText(r, 0) == name)
            return r;
    return -1;
}

// Takes the place of the response view as the other side of a comparison. A test puts an object
// into m_object to have a response shown and selected; with m_object empty the tree view finds no
// response to compare with.
class FakeResponse : public IResponseSide {
public:
    // The pointer is only lent: m_object keeps the ownership, so giving m_object a new value ends
    // the life of the object handed out before.
    BusinessObject* ShownObject() const override { return m_object.get(); }
    bool HasSelectedRow() const override { return m_object != nullptr; }
    std::unique_ptr<BusinessObject> m_object;
};

// Puts a workbench tree in a plain frame on the test bed's document. The tests call the view's
// command handlers directly. Since such a call does not return while its modal dialog is open, the
// action that answers the dialog has to be registered with OnNextModal before the handler is
// called.
class Workbench : public testing::Test, public probelettest::CAgentTestBed {
protected:
    Workbench() {
        m_frame = new wxFrame(nullptr, wxID_ANY, "Workbench", wxDefaultPosition, wxSize(400, 400));
        m_view = new BOTreeView;
        m_view->Create(m_doc.get(), m_frame);
        // The view is given the address of a member, which is still alive while the destructor's
        // body deletes the view.
        m_view->SetResponseSide(&m_response);
        m_tree = m_view->GetTree();
        m_frame->Show();
    }
    ~Workbench() override {
        m_view->OnClose(true);
        // The document outlives its views: the view goes first.
        delete m_view;
        // The document is dropped here and not left to the base class, whose destructor would run
        // only after the frame has been told to go.
        m_doc.reset();
        // Destroy only marks a top-level window for deletion, which happens when the event loop is
        // next idle. Pumping the events afterwards lets that happen before the next test builds
        // its own frame.
        m_frame->Destroy();
        vostrel::test::PumpEvents();
    }

    bool ConnectAndFill() {
        // The definitions are waited for only when the connection was made. The count leaves out
        // deeper levels, so it is 2 once Address and Customer are both there.
        return Connect() && WaitFor([&] { return m_tree->GetChildrenCount(m_tree->GetRootItem(), false) == 2; });
    }

    // Gives the direct children only, in the order of the tree, so a comparison with a list checks
    // the order too: "fine_1.Create" is expected before "taken.Create", although "taken" is
    // created first.
    std::vector<wxString> Labels(const wxTreeItemId& parent) const {
        std::vector<wxString> out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = m_tree->GetFirstChild(parent, cookie); c.IsOk();
             c = m_tree->GetNextChild(parent, cookie))
            out.push_back(m_tree->GetItemText(c));
        return out;
    }
    // Searches depth first and returns the first match: an item's own label is compared, then
    // everything below it, then its next sibling. Instances are therefore found by label without
    // naming their definition. An invalid parent stands for the root, and each level of the
    // recursion keeps its own cookie.
    wxTreeItemId Item(const wxString& label, wxTreeItemId parent = wxTreeItemId()) const {
        if (!parent.IsOk())
            parent = m_tree->GetRootItem();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = m_tree->GetFirstChild(parent, cookie); c.IsOk();
             c = m_tree->GetNextChild(parent, cookie)) {
            if (m_tree->GetItemText(c) == label)
                return c;
            if (wxTreeItemId found = Item(label, c); found.IsOk())
                return found;
        }
        return {};
    }
    void Select(std::initializer_list<wxString> labels) {
        // SelectItem adds to what is selected already, so the old selection is cleared first.
        // Without this, a command meant for one item would act on those of the step before as
        // well.
        m_tree->UnselectAll();
        for (const wxString& label : labels) {
            const wxTreeItemId item = Item(label);
            ASSERT_TRUE(item.IsOk()) << label;
            m_tree->SelectItem(item);
        }
    }

    // Creates an instance of `definition` through the editor with these attribute values.
    void Create(const wxString& definition, const wxString& name, const wxString& verb,
                const std::vector<std::pair<wxString, wxString>>& values) {
        Select({definition});
        // This only registers the action. It runs inside OnCreateBO below, while the arguments it
        // refers to still exist.
        OnNextModal([&](wxDialog& d) {
            auto& editor = static_cast<CDlgEdit&>(d);
            editor.GetNameField()->ChangeValue(name);
            ChooseVerb(editor, verb);
            for (const auto& [attribute, value] : values)
                EXPECT_TRUE(editor.GetInstanceEditor()->SetRowValue(
                    RowNamed(*editor.GetInstanceEditor(), attribute), value));
            Press(d, wxID_OK);
            // An editor that refuses its entries stays modal after OK. The failure then quotes the
            // last message shown, and the dialog is cancelled so that OnCreateBO can return and
            // the test does not hang in it.
            EXPECT_FALSE(d.IsModal()) << (Shown().empty() ? wxString("no message") : Shown().back());
            if (d.IsModal())
                d.EndModal(wxID_CANCEL);
        });
        m_view->OnCreateBO();
    }

    // What the agent holds in a variable: a collaboration answers with it.
    wxString AgentObject(const wxString& variable) {
        // The old text is emptied first, because the wait below takes any text as the answer. The
        // answer stays in the document as its response text afterwards, so a call of this function
        // also changes what the document shows as the response.
        m_doc->SetResponseText(wxString());
        // A call on a variable the agent does not have fails at once, and no answer is waited for.
        // Tests use this to check that an object was deleted or never sent.
        if (!m_doc->Connection().Execute(ProbeletTcl::CollabCall("OrderSync", variable)))
            return "(no such object)";
        WaitFor([&] { return !m_doc->GetResponseText().empty(); });
        return m_doc->GetResponseText();
    }
    // The same text form in which the agent's answer arrives, so that the program's copy and the
    // agent's can be compared as strings.
    static wxString Text(const BusinessObject& object) {
        wxString text;
        object.toText(text);
        return text;
    }

    // The frame goes through Destroy and the view through delete, both in the destructor. The tree
    // is obtained from the view and is not released here.
    wxFrame* m_frame = nullptr;
    BOTreeView* m_view = nullptr;
    wxTreeCtrl* m_tree = nullptr;
    FakeResponse m_response;
};

TEST_F(Workbench, CreateEditSendAndDeleteWithTheirHistory) {
    ASSERT_TRUE(ConnectAndFill());
    EXPECT_EQ(Labels(m_tree->GetRootItem()), (std::vector<wxString>{"Address", "Customer"}));
    // The same handler is called again before the history file is read, so the file is compared
    // with what was sent between the two calls.
    m_doc->OnHistory();
    ASSERT_TRUE(m_doc->IsHistoryOn());

    Create("Customer", "c1", "Create", {{"Name", "Joe"}});
    EXPECT_EQ(Labels(Item("Customer")), std::vector<wxString>{"c1.Create"});
    CInstanceRecord* record = m_doc->FindInstance("c1", "Customer");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_object->getAttrText("Name"), "Joe");
    // Besides comparing the two copies, this call leaves its answer as the response text, which
    // the event send below is then expected to remove.
    EXPECT_EQ(AgentObject("c1"), Text(*record->m_object));

    // An event send removes the response shown (the preference is on at start).
    ASSERT_FALSE(m_doc->GetResponseText().empty());
    Select({"c1.Create"});
    m_view->OnSend();
    EXPECT_TRUE(m_doc->GetLogText().Contains("\nSent Business Object c1"));
    EXPECT_TRUE(m_doc->GetResponseText().empty());

    // In synchronous mode Send calls the collaboration chosen; Cancel there sends nothing.
    m_doc->SetSynchronousMode(1);
    // Gives the document a response again, so that the cancelled send can be seen to leave both it
    // and the log alone.
    const wxString response = AgentObject("c1");
    const wxString log = m_doc->GetLogText();
    OnNextModal([](wxDialog& d) { d.EndModal(wxID_CANCEL); });
    m_view->OnSend();
    EXPECT_EQ(m_doc->GetLogText(), log);
    EXPECT_EQ(m_doc->GetResponseText(), response);
    OnNextModal([](wxDialog& d) {
        auto& dialog = static_cast<CDlgSend&>(d);
        EXPECT_EQ(dialog.GetCollabField()->GetCount(), 2u);
        dialog.GetCollabField()->SetValue("CustomerSync");
        d.EndModal(wxID_OK);
    });
    m_view->OnSend();
    EXPECT_TRUE(m_doc->GetLogText().Contains("\nSent Business Object c1 to collaboration CustomerSync"));
    EXPECT_TRUE(WaitFor([&] { return !m_doc->GetResponseText().empty(); }));
    // Back to event mode, so that the last send of this test triggers an event and asks for no
    // collaboration.
    m_doc->SetSynchronousMode(0);

    // Renaming copies the variable before the object is set: the agent holds both names.
    Select({"c1.Create"});
    OnNextModal([&](wxDialog& d) {
        auto& editor = static_cast<CDlgEdit&>(d);
        EXPECT_EQ(editor.GetNameField()->GetValue(), "c1");
        editor.GetNameField()->ChangeValue("c2");
        editor.GetVerbField()->SetStringSelection("Update");
        EXPECT_TRUE(editor.GetInstanceEditor()->SetRowValue(RowNamed(*editor.GetInstanceEditor(), "Id"), "7"));
        Press(d, wxID_OK);
    });
    // Taken before the rename, to show later that the agent's old variable was not touched. No
    // dialog opens here, so the action registered above still waits for OnEditBO.
    const wxString before = AgentObject("c1");
    m_view->OnEditBO();
    EXPECT_EQ(Labels(Item("Customer")), std::vector<wxString>{"c2.Update"});
    // The pointer was obtained under the old name: renaming changes the record in place, and it is
    // not replaced by another one.
    EXPECT_EQ(record->m_variable, "c2");
    EXPECT_EQ(AgentObject("c2"), Text(*record->m_object));
    EXPECT_TRUE(AgentObject("c2").Contains("Verb: Update"));
    EXPECT_EQ(AgentObject("c1"), before);

    // Cancel in Edit still hands the values edited in place to the agent, under the old name.
    Select({"c2.Update"});
    OnNextModal([&](wxDialog& d) {
        auto& editor = static_cast<CDlgEdit&>(d);
        editor.GetNameField()->ChangeValue("ignored");
        EXPECT_TRUE(editor.GetInstanceEditor()->SetRowValue(RowNamed(*editor.GetInstanceEditor(), "Name"), "Zed"));
        Press(d, wxID_CANCEL);
    });
    m_view->OnEditBO();
    EXPECT_EQ(record->m_variable, "c2");
    EXPECT_TRUE(AgentObject("c2").Contains("Name = Zed"));

    Select({"c2.Update"});
    m_view->OnSend();
    m_doc->OnHistory();
    // Each send writes the whole object and then its trigger or call: three lines for the event
    // with c1, three for its collaboration call, four for c2, which has two values. Creating,
    // editing, the cancelled send and the calls made by AgentObject add nothing.
    EXPECT_EQ(ReadFile(m_doc->HistoryPath()),
              "set c1 [bo create Customer Create]\n"
              "bo setattr $c1 Name Joe\n"
              "event trigger $c1\n"
              "set c1 [bo create Customer Create]\n"
              "bo setattr $c1 Name Joe\n"
              "collab call CustomerSync $c1\n"
              "set c2 [bo create Customer Update]\n"
              "bo setattr $c2 Name Zed\n"
              "bo setattr $c2 Id 7\n"
              "event trigger $c2\n");

    EXPECT_TRUE(m_messages->shown.empty());
    // Deleting has to take the item from the tree, the record from the document and the variable
    // from the agent, and it is logged; each is checked.
    Select({"c2.Update"});
    m_view->OnDeleteBO();
    EXPECT_TRUE(Labels(Item("Customer")).empty());
    EXPECT_EQ(m_doc->FindInstance("c2"), nullptr);
    EXPECT_TRUE(m_doc->GetLogText().Contains("\nRemoved c2"));
    EXPECT_EQ(AgentObject("c2"), "(no such object)");

    // Commands on a definition item are refused with their messages.
    m_messages->shown.clear();
    Select({"Customer"});
    m_view->OnEditBO();
    m_view->OnDeleteBO();
    m_view->OnSend();
    m_view->OnCompareBOs();
    EXPECT_EQ(Shown(), (std::vector<wxString>{"Cannot Edit BO Definition",
                                              "BO cannot be deleted/nfrom the list",
                                              "BO Definition cannot be sent",
                                              "BO Definition cannot be compared"}));
}

TEST_F(Workbench, EditorRefusesBadEntriesAndStaysOpen) {
    ASSERT_TRUE(ConnectAndFill());
    Create("Customer", "taken", "Create", {});
    m_messages->shown.clear();
    struct Case {
        std::string name;
        const char *verb, *message;
    };
    // Each entry differs from an acceptable one in a single point: no name, no verb, or a name
    // that is in use.
    std::vector<Case> cases = {
        {"", "Create", "The business object name is not set"},
        {"n1", "", "The business object verb is not set"},
        {"taken", "Create", "Business Object with this name already exist"},
    };
    // Sets each character between two letters, as in "a~b" or "a b", with a verb chosen, so that
    // only this character can be the cause of the refusal.
    for (char c : std::string("~`!@#$%^&*()-+=|'<,>.?/{}[];: \t\"\\"))
        cases.push_back({std::string("a") + c + "b", "Create", "Please enter a valid string"});
    Select({"Customer"});
    OnNextModal([&](wxDialog& d) {
        auto& editor = static_cast<CDlgEdit&>(d);
        for (const Case& c : cases) {
            // Cleared for every entry, so that exactly one message has to come from this press of
            // OK. All entries go through the same open editor, which also shows that a refusal
            // does not spoil the next attempt.
            m_messages->shown.clear();
            editor.GetNameField()->ChangeValue(c.name);
            ChooseVerb(editor, c.verb);
            Press(d, wxID_OK);
            EXPECT_EQ(Shown(), std::vector<wxString>{c.message}) << "[" << c.name << "]";
            EXPECT_TRUE(d.IsModal()) << c.name;
            EXPECT_EQ(editor.GetNameField()->GetValue(), c.name);
        }
        // Clear keeps the last attribute; defaults come back.
        auto* list = editor.GetInstanceEditor();
        // Both attributes get a value, so the different outcome is due to Clear: Name ends up
        // empty, while Id, the last attribute, still shows 5.
        list->SetRowValue(RowNamed(*list, "Name"), "N");
        list->SetRowValue(RowNamed(*list, "Id"), "5");
        wxCommandEvent clear(wxEVT_MENU, ID_PROBELET_CLEAR_VALUES);
        d.GetEventHandler()->ProcessEvent(clear);
        EXPECT_EQ(list->GetRowText(RowNamed(*list, "Name"), 2), "");
        EXPECT_EQ(list->GetRowText(RowNamed(*list, "Id"), 2), "5");
        // The underscore is accepted in a name. This entry is valid and closes the editor, so
        // OnCreateBO can return.
        editor.GetNameField()->ChangeValue("fine_1");
        editor.GetVerbField()->SetStringSelection("Create");
        Press(d, wxID_OK);
    });
    m_view->OnCreateBO();
    EXPECT_EQ(Labels(Item("Customer")), (std::vector<wxString>{"fine_1.Create", "taken.Create"}));
    // A cleared value reaches the object as null.
    EXPECT_TRUE(m_doc->FindInstance("fine_1")->m_object->isAttrNull("Name"));

    // Cancel in Create sends and keeps nothing.
    Select({"Customer"});
    OnNextModal([&](wxDialog& d) {
        static_cast<CDlgEdit&>(d).GetNameField()->ChangeValue("dropped");
        Press(d, wxID_CANCEL);
    });
    m_view->OnCreateBO();
    EXPECT_EQ(m_doc->Instances().size(), 2u);
    EXPECT_EQ(AgentObject("dropped"), "(no such object)");
}

TEST_F(Workbench, SavedFilesLoadBackAndOpenInTheDumpWindow) {
    ASSERT_TRUE(ConnectAndFill());
    vostrel::test::TempDir dir;
    Create("Customer", "c1", "Create", {{"Name", "Joe"}, {"Id", "42"}});
    // Takes the first name that loading would give, so the file loaded below has to become
    // Customer_1.
    Create("Customer", "Customer_0", "Create", {});

    // Save writes the agent's file text; it opens in the log browser's dump window.
    const wxString saved = dir.Path() + "/one.bo";
    // The queued path answers the next file dialog. It is given without an extension, and the file
    // is expected as one.bo.
    m_messages->files.push_back({dir.Path() + "/one"});
    Select({"c1.Create"});
    m_view->OnSaveBO();
    const std::string fileText = ReadFile(saved);
    wxString expected;
    ASSERT_TRUE(m_doc->Connection().GetFileFromBO(Text(*m_doc->FindInstance("c1")->m_object), expected));
    EXPECT_EQ(wxString::FromUTF8(fileText), expected);
    {
        // The dump window has to recognise the text as an object with a definition and verb, and
        // not merely show it raw.
        CBODlg dump(wxString::FromUTF8(fileText), m_frame);
        EXPECT_EQ(dump.GetDump().GetName(), "Customer");
        EXPECT_EQ(dump.GetDump().GetVerb(), "Create");
        EXPECT_FALSE(dump.GetDump().IsRawOnly());
    }

    // Load gives the object the first free name of its definition.
    m_messages->files.push_back({saved});
    m_view->OnLoadBO();
    EXPECT_EQ(Labels(Item("Customer")),
              (std::vector<wxString>{"Customer_0.Create", "Customer_1.Create", "c1.Create"}));
    EXPECT_EQ(AgentObject("Customer_1"), Text(*m_doc->FindInstance("c1")->m_object));

    // Bad files: a message each, nothing added, the file left as it was.
    const wxString cut = dir.Path() + "/cut.bo";
    // Half of a good file: it begins like a business object but ends too early.
    std::ofstream(cut.utf8_string()) << fileText.substr(0, fileText.size() / 2);
    struct Bad {
        wxString path, says;
    };
    std::vector<Bad> bad{{cut, "The file is not a business object"}};
    // Each of these files brings its path and the words its message must contain, so they run
    // through the same loop as the cut file.
    for (const auto& h : vostrel::test::HostileFiles(dir, VOSTREL_TEST_DATA "/hostile", "object.bo"))
        bad.push_back({h.path, h.says});
    for (const Bad& b : bad) {
        m_messages->shown.clear();
        m_messages->files.push_back({b.path});
        m_view->OnLoadBO();
        ASSERT_EQ(Shown().size(), 1u) << b.path;
        EXPECT_TRUE(Shown()[0].Contains(b.says)) << Shown()[0];
        // Still Customer_0, Customer_1 and c1.
        EXPECT_EQ(m_doc->Instances().size(), 3u);
    }

    // A failed save leaves an existing file whole.
    const wxString kept = dir.Path() + "/kept.bo";
    std::ofstream(kept.utf8_string()) << "keep";
    m_messages->shown.clear();
    m_messages->files.push_back({kept});
    // With nothing selected there is no object to save, which makes this save fail.
    m_tree->UnselectAll();
    m_view->OnSaveBO();
    EXPECT_EQ(Shown().size(), 1u);
    EXPECT_EQ(ReadFile(kept), "keep");

    // The editor loads only a file of its own definition.
    Create("Address", "a1", "Create", {{"City", "Rome"}});
    const wxString address = dir.Path() + "/address.bo";
    m_messages->files.push_back({address});
    Select({"a1.Create"});
    m_view->OnSaveBO();
    Select({"c1.Create"});
    // Kept only to compare addresses, since loading in the editor replaces the object; it must not
    // be dereferenced after the edit.
    const BusinessObject* before = m_doc->FindInstance("c1")->m_object.get();
    m_messages->shown.clear();
    OnNextModal([&](wxDialog& d) {
        // Both loads happen in one open editor. The Address file is refused with a message, then
        // the Customer file is taken. Cancel does not bring the old object back, as the checks
        // below show.
        m_messages->files.push_back({address});
        Press(static_cast<CDlgEdit&>(d).GetLoadButton());
        m_messages->files.push_back({saved});
        Press(static_cast<CDlgEdit&>(d).GetLoadButton());
        Press(d, wxID_CANCEL);
    });
    m_view->OnEditBO();
    EXPECT_EQ(Shown(), std::vector<wxString>{"BusinessObject Definitions do not match"});
    EXPECT_NE(m_doc->FindInstance("c1")->m_object.get(), before);
    EXPECT_EQ(m_doc->FindInstance("c1")->m_object->getAttrText("Id"), "42");
}

TEST_F(Workbench, BatchSendReportsProgressAndCancels) {
    ASSERT_TRUE(ConnectAndFill());
    m_doc->OnHistory();
    // Sends a batch whose attribute Id counts up from 10. The action for the progress window is
    // registered from within the first dialog, just before OK, so that each action meets its own
    // dialog.
    const auto batch = [&](const wxString& count, const std::function<void(CDlgBatchProgress&)>& during) {
        Select({"Customer"});
        OnNextModal([&](wxDialog& d) {
            auto& dialog = static_cast<CDlgBatchMode&>(d);
            EXPECT_EQ(dialog.GetAttributeField()->GetCount(), 2u);
            dialog.GetAttributeField()->SetValue("Id");
            dialog.GetInitialField()->ChangeValue("10");
            dialog.GetCountField()->ChangeValue(count);
            OnNextModal([&](wxDialog& p) { during(static_cast<CDlgBatchProgress&>(p)); });
            Press(d, wxID_OK);
        });
        m_view->OnBatchSend();
    };
    batch("5", [](CDlgBatchProgress&) {});
    batch("many", [](CDlgBatchProgress&) {});
    // A long batch cancelled once its first slice went: it stops after the slice under way.
    long sentWhenCancelled = -1;
    // The count is far too large to finish before Cancel. Waiting for the gauge inside the action
    // keeps the events running, so the first slice can go while the window is open.
    batch("100000000", [&](CDlgBatchProgress& p) {
        WaitFor([&] { return p.GetGauge()->GetValue() > 0; });
        Press(p, wxID_CANCEL);
        sentWhenCancelled = p.GetGauge()->GetValue();
    });
    m_doc->OnHistory();
    ASSERT_GT(sentWhenCancelled, 0);
    const std::string history = ReadFile(m_doc->HistoryPath());
    // Starting at 10, a count of 5 gives the limit 15 and so the values 10 to 14. The count "many"
    // is no number and gives the limit 10, so that loop sends nothing. Only the beginning is
    // compared, because how far the third batch gets varies.
    EXPECT_TRUE(wxString(history).StartsWith(
        "for {set i 10 } {$i < 15} {incr i } { event trigger [bo create Customer Create Id $i] }\n"
        "for {set i 10 } {$i < 10} {incr i } { event trigger [bo create Customer Create Id $i] }\n"))
        << history;
    EXPECT_TRUE(m_doc->GetLogText().Contains("\nSent 5 Business Objects"));
    EXPECT_TRUE(m_doc->GetLogText().Contains("\nSent 0 Business Objects"));
    long sent = 0;
    ASSERT_TRUE(m_doc->GetLogText().AfterLast('\n').BeforeFirst(' ', nullptr) == "Sent");
    // Takes the number out of the last log line: "Sent 5 Business Objects" loses its first word,
    // then everything from the next blank on, which leaves "5".
    m_doc->GetLogText().AfterLast('\n').AfterFirst(' ').BeforeFirst(' ').ToLong(&sent);
    // The slice under way at Cancel is still finished, so the total may be above what the gauge
    // showed, and it is a whole number of slices.
    EXPECT_GE(sent, sentWhenCancelled);
    EXPECT_LT(sent, 100000000);
    EXPECT_EQ(sent % CDlgBatchProgress::ChunkSize, 0);
    EXPECT_TRUE(m_messages->shown.empty());
}

// A batch whose agent has stopped answering: its progress window takes Cancel at once while the
// slice under way waits, and ends once that slice fails at the call's limit, with the message and
// nothing counted as sent.
TEST_F(Workbench, ABatchWhoseAgentStopsAnsweringTakesCancelMeanwhile) {
    ASSERT_TRUE(ConnectAndFill());
    Select({"Customer"});
    bool cancelTaken = false;
    bool stillSending = false;
    OnNextModal([&](wxDialog& d) {
        auto& dialog = static_cast<CDlgBatchMode&>(d);
        dialog.GetAttributeField()->SetValue("Id");
        dialog.GetInitialField()->ChangeValue("1");
        dialog.GetCountField()->ChangeValue("100000");
        OnNextModal([&](wxDialog& p) {
            auto& progress = static_cast<CDlgBatchProgress&>(p);
            // The handler runs within Press, so both flags show the window's state right after
            // Cancel, while the batch is still under way.
            Press(p, wxID_CANCEL);
            cancelTaken = progress.IsCancelled() && !progress.GetCancelButton()->IsEnabled();
            stillSending = progress.IsModal();
        });
        Press(d, wxID_OK);
    });
    // The agent is stopped only now, because connecting needs it to answer. A stopped process
    // still exists, so the slice waits for a reply and does not fail at once.
    kill(m_pid, SIGSTOP);
    m_view->OnBatchSend();
    EXPECT_TRUE(cancelTaken);
    EXPECT_TRUE(stillSending);
    // The message may come after OnBatchSend has returned, so it is waited for before the messages
    // are counted.
    WaitFor([&] { return !m_messages->shown.empty(); });
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "The connector has gone down");
    EXPECT_FALSE(m_doc->GetLogText().Contains("Business Objects")) << m_doc->GetLogText();
    // SIGKILL ends a stopped process too, which could not act on a request to exit.
    kill(m_pid, SIGKILL);
}

TEST_F(Workbench, ComparesTwoInstancesOrAnInstanceWithTheResponse) {
    ASSERT_TRUE(ConnectAndFill());
    Create("Customer", "c1", "Create", {{"Name", "Joe"}});
    Create("Customer", "c2", "Create", {{"Name", "Joe"}});
    Create("Customer", "c3", "Create", {{"Name", "Ann"}, {"Id", "3"}});
    Create("Address", "a1", "Create", {});
    m_messages->shown.clear();

    // Four comparisons follow, each giving one message in this order: equal objects, different
    // definitions, one instance without a response to set against it, and nothing selected.
    Select({"c1.Create", "c2.Create"});
    EXPECT_TRUE(m_view->IsCommandEnabled(ID_PROBELET_COMPARE_BOS));
    m_view->OnCompareBOs();
    Select({"a1.Create", "c1.Create"});
    m_view->OnCompareBOs();
    Select({"c1.Create"});
    m_view->OnCompareBOs();
    m_tree->UnselectAll();
    m_view->OnCompareBOs();
    EXPECT_EQ(Shown(), (std::vector<wxString>{"BOs are identical",
                                              "BOs are of 2 different types,\n cannot be compared",
                                              "No BO for comparison",
                                              "Business Object Not Selected"}));

    m_messages->shown.clear();
    Select({"c1.Create", "c3.Create"});
    OnNextModal([&](wxDialog& d) {
        // Column 0 is the attribute, 1 its type, 2 the value in c1 and 3 the value in c3. Name and
        // Id both differ, hence two rows.
        const CTLBOInst& list = *static_cast<CDlgBOCompare&>(d).GetList();
        ASSERT_EQ(list.GetRowCount(), 2);
        EXPECT_EQ(list.GetRowText(0, 0), "Name");
        EXPECT_EQ(list.GetRowText(0, 1), "String");
        EXPECT_EQ(list.GetRowText(0, 2), "Joe");
        EXPECT_EQ(list.GetRowText(0, 3), "Ann");
        EXPECT_EQ(list.GetRowText(1, 0), "Id");
        EXPECT_EQ(list.GetRowText(1, 3), "3");
        d.EndModal(wxID_OK);
    });
    m_view->OnCompareBOs();

    // With the response: identical is said first and the dialog still opens.
    m_response.m_object = m_doc->FindInstance("c2")->m_object->clone();
    // The response now holds a copy of c2, which equals c1, so a single selected instance is
    // enough to enable the command.
    Select({"c1.Create"});
    EXPECT_TRUE(m_view->IsCommandEnabled(ID_PROBELET_COMPARE_BOS));
    wxString heading;
    OnNextModal([&](wxDialog& d) {
        heading = static_cast<CDlgBOCompare&>(d).GetList()->GetColumn(3)->GetTitle();
        d.EndModal(wxID_OK);
    });
    m_view->OnCompareBOs();
    EXPECT_EQ(heading, "Response");
    EXPECT_EQ(Shown(), std::vector<wxString>{"BOs are identical"});
    // A response of another definition is refused just as two such instances are.
    m_response.m_object = std::make_unique<BusinessObject>("Address");
    m_messages->shown.clear();
    m_view->OnCompareBOs();
    EXPECT_EQ(Shown(), std::vector<wxString>{"BOs are of 2 different types,\n cannot be compared"});
}

TEST_F(Workbench, ItemsGoWithTheirInstancesAndItemsWithoutRecordsDoNothing) {
    ASSERT_TRUE(ConnectAndFill());
    Create("Customer", "c1", "Create", {});
    Create("Customer", "c2", "Create", {});
    // A record gone behind the tree's back: Edit, Compare and Save act on nothing.
    m_doc->RemoveInstance(m_doc->FindInstance("c1"));
    m_messages->shown.clear();
    // The queued path is a marker: if Save asked for a file, it would use the path up. It must
    // still be in the queue at the end.
    m_messages->files.push_back({"/nonexistent/never-asked.bo"});
    Select({"c1.Create"});
    m_view->OnEditBO();
    m_view->OnSaveBO();
    m_view->OnCompareBOs();
    // One record of the pair is missing, which also has to end the comparison without a message.
    Select({"c1.Create", "c2.Create"});
    m_view->OnCompareBOs();
    EXPECT_TRUE(m_messages->shown.empty());
    EXPECT_EQ(m_messages->files.size(), 1u);

    // Connect Agent deletes the instances: their items go with them.
    m_doc->DeleteInstances();
    EXPECT_TRUE(Labels(Item("Customer")).empty());
    // The definitions belong to the connector and not to the instances, so they stay in the tree.
    EXPECT_EQ(Labels(m_tree->GetRootItem()), (std::vector<wxString>{"Address", "Customer"}));
}

}  // namespace
