// The code windows on a map of the running shell: opening a rule's and a verb code's window,
// editing, saving and discarding with each question, Goto Line and Tab Size, the colouring, the
// delimiter check, and the questions that come before the document replaces or closes a window
// with unsaved changes.
#include <functional>

#include <wx/clipbrd.h>
#include <wx/fdrepdlg.h>
#include <wx/print.h>
#include <wx/statusbr.h>

#include "busobjframe.h"
#include "codeprintout.h"
#include "codewndhooks.h"
#include "dlgnumber.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathstrings.h"
#include "mainframe.h"
#include "operationframe.h"
#include "outputwnd.h"
#include "shelltest.h"
#include "vwcode.h"
#include "vwcomment.h"

using namespace vostrel::test;

namespace {

// Both paths name attributes of the one business object that SetUp adds. The first belongs to a
// custom rule, which is saved without a question; the second to a generated copy rule, whose first
// changed save asks question 750.
const char* const kCustomPath = "ObjClient.Name";
const char* const kGeneratedPath = "ObjClient.Id";

// Gives each test a running shell with an open map of one business object and two rules, and
// helpers that open a rule's window through the document, as the shell does, and send it menu
// commands.
class CodeWindows : public CShellTest {
protected:
    void SetUp() override {
        Start({"-x"});
        doc = app->GetDocument();
        auto client = std::make_unique<CBusObjOut>();
        client->m_strVarName = "ObjClient";
        client->m_strBOType = "Client";
        doc->m_busObjs.Add(std::move(client));
        AddRule(std::make_unique<COperationCustom>(), kCustomPath, "name = src;", "Custom", false);
        AddRule(std::make_unique<COperationCopy>(), kGeneratedPath, "id = 1;", "Moved", true);
        // The object and the rules went straight into the document's lists, and Rule() and the
        // code windows find them through the indexes, so these are rebuilt before the map is
        // shown.
        doc->Indexes().Rebuild();
        ShowMap(*app, "Orders", wxString());
    }
    void AddRule(std::unique_ptr<COperationBase> rule, const char* path, const char* code,
                 const char* comment, bool generated) {
        rule->m_dest.m_strPath = path;
        rule->m_strCode = code;
        rule->m_strComment = comment;
        rule->m_bGenerated = generated;
        doc->m_operations.Add(std::move(rule));
    }
    COperationBase* Rule(const char* path) { return doc->Indexes().FindOperation(path); }
    // The open window of the rule, null when none.
    CFrmCode* RuleFrame(const wxString& path) {
        // The registry deals in the shell's code-frame interface; the cast gives the tests access
        // to the panes. A lookup that finds nothing stays null through the cast.
        return dynamic_cast<CFrmCode*>(doc->CodeFrames().FindOperationFrame(path));
    }
    CFrmCode* OpenRule(const char* path) {
        doc->OpenOperationCodeFrameByPath(path);
        CFrmCode* frame = RuleFrame(path);
        // This records a failure but does not end the test, so a caller that goes on to use the
        // window asserts on the pointer itself.
        EXPECT_NE(frame, nullptr) << path;
        return frame;
    }
    // Sends a command of the window's menus to it.
    static void FrameCommand(CFrmCode* frame, int command) {
        wxCommandEvent ev(wxEVT_MENU, CFrmCode::MenuIdOf(command));
        ev.SetEventObject(frame);
        // The event is handled before this returns, so a test can look at the result at once. It
        // also means that answers to messages and dialogs must be set up before the command is
        // sent.
        frame->ProcessWindowEvent(ev);
    }
    wxString Output() { return app->GetMainFrame()->GetOutputWnd()->GetText(); }

    CKorvathDoc* doc = nullptr;
};

// Answers the next number dialog with each text in turn, pressing OK after each; a refused text
// must keep the dialog open with the range message. The last text is accepted.
void AnswerNumberDialog(std::vector<wxString> texts, CScopedScriptedMessages& messages) {
    // Call this before the command that opens the dialog, because the handler runs inside the
    // dialog's modal loop. The texts are captured by value, as the handler runs after this
    // function has returned.
    OnNextModal([texts, &messages](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgNumber&>(d);
        for (const wxString& text : texts) {
            const size_t asked = messages->shown.size();
            dlg.GetEdit()->SetValue(text);
            ClickButton(&dlg, wxID_OK);
            // Comparing addresses, not contents, finds the last element even when an earlier text
            // is equal to it. Each text before it must add exactly one message and leave the
            // dialog running.
            if (&text != &texts.back()) {
                EXPECT_EQ(messages->shown.size(), asked + 1) << text;
                EXPECT_TRUE(dlg.IsModal()) << text;
            }
        }
    });
}

}  // namespace

TEST_F(CodeWindows, ARuleWindowOpensOnTheRuleAndSavesIntoIt) {
    CFrmCode* frame = OpenRule(kCustomPath);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetTitle(), "Name");
    EXPECT_EQ(frame->GetSize(), wxSize(600, 400));
    EXPECT_EQ(frame->GetCodeView()->GetText(), "name = src;");
    EXPECT_EQ(frame->GetCommentView()->GetValue(), "Custom");
    EXPECT_FALSE(frame->IsModified());
    EXPECT_FALSE(doc->IsModified());

    // Opening the key again brings the same window up, without reloading it.
    frame->GetCodeView()->AppendText("\nsrc = 0;");
    doc->OpenOperationCodeFrameByPath(kCustomPath);
    EXPECT_EQ(RuleFrame(kCustomPath), frame);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_TRUE(doc->IsModified()) << "unsaved code is a change of the map";

    // File > Save writes without a question.
    FrameCommand(frame, ID_CODE_SAVE);
    EXPECT_TRUE(messages->shown.empty());
    EXPECT_EQ(Rule(kCustomPath)->m_strCode, "name = src;\nsrc = 0;");
    EXPECT_FALSE(frame->IsModified());
    // IsMapModified speaks of the map itself and turns true only now that the save has written to
    // the rule, while IsModified above already counted the text waiting in the window.
    EXPECT_TRUE(doc->IsMapModified());
}

TEST_F(CodeWindows, ClosingAModifiedWindowAsksAboutWhatChanged) {
    const wxString code = LoadResString(767), comment = LoadResString(768),
                   both = LoadResString(860);
    struct Case {
        bool code, comment;
        int answer;
        wxString question;
        bool closed;
        const char* savedCode;
        const char* savedComment;
    };
    // One question covers the whole window: with both panes changed it is string 860 alone, not
    // 767 followed by 768. Yes writes each changed pane, No closes with the rule as it was, and
    // Cancel keeps the window and also leaves the rule alone.
    const Case cases[] = {
        {true, false, wxYES, code, true, "name = src; // more", "Custom"},
        {false, true, wxNO, comment, true, "name = src;", "Custom"},
        {true, true, wxYES, both, true, "name = src; // more", "Custom more"},
        {true, true, wxCANCEL, both, false, "name = src;", "Custom"},
    };
    for (const Case& c : cases) {
        // An earlier case may have saved its additions into the rule, so both texts are put back
        // before the window loads them.
        Rule(kCustomPath)->m_strCode = "name = src;";
        Rule(kCustomPath)->m_strComment = "Custom";
        CFrmCode* frame = OpenRule(kCustomPath);
        ASSERT_NE(frame, nullptr);
        if (c.code)
            frame->GetCodeView()->AppendText(" // more");
        if (c.comment)
            frame->GetCommentView()->AppendText(" more");
        messages->shown.clear();
        messages->answers = {c.answer};

        frame->Close();
        EXPECT_EQ(Asked(), std::vector<wxString>{c.question}) << c.question;
        EXPECT_EQ(RuleFrame(kCustomPath) == nullptr, c.closed) << c.question;
        EXPECT_EQ(Rule(kCustomPath)->m_strCode, c.savedCode) << c.question;
        EXPECT_EQ(Rule(kCustomPath)->m_strComment, c.savedComment) << c.question;
        // The cancelled case leaves its window open, so it is removed here and no window outlives
        // its case.
        doc->CodeFrames().CloseAllCodeFrames();
    }
}

// Ctrl+W and Alt+F4 pressed in a code window close it as File > Close does, after the same
// question about unsaved code: Cancel keeps the window and the text, Yes saves and closes, No
// closes without saving.
TEST_F(CodeWindows, CtrlWAndAltF4CloseTheWindowAfterTheQuestion) {
    struct Case {
        const char* key;
        int code, modifiers;
        int answer;
        bool closed;
        const char* savedCode;
    };
    // The Cancel rows also show that the rule stays as it was while the window keeps the added
    // text. For each key, Yes is tried on a window opened afresh after a cancelled one.
    const Case cases[] = {
        {"Alt+F4", WXK_F4, wxMOD_ALT, wxCANCEL, false, "name = src;"},
        {"Alt+F4", WXK_F4, wxMOD_ALT, wxYES, true, "name = src; // more"},
        {"Alt+F4", WXK_F4, wxMOD_ALT, wxNO, true, "name = src;"},
        {"Ctrl+W", 'W', wxMOD_CONTROL, wxCANCEL, false, "name = src;"},
        {"Ctrl+W", 'W', wxMOD_CONTROL, wxYES, true, "name = src; // more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString::Format("%s, answer %d", c.key, c.answer));
        Rule(kCustomPath)->m_strCode = "name = src;";
        CFrmCode* frame = OpenRule(kCustomPath);
        ASSERT_NE(frame, nullptr);
        // The keys go to whichever window has the focus, so the window must be on the display
        // first; the click further down then puts the focus into the code pane.
        WaitUntilOnDisplay(*frame);
        CVwCode* code = frame->GetCodeView();
        code->AppendText(" // more");
        Click(*code, Middle(*code));
        messages->shown.clear();
        messages->answers = {c.answer};

        PressKey(c.code, c.modifiers);
        EXPECT_EQ(Asked(), std::vector<wxString>{LoadResString(767)});
        // The window may disappear only after more events have been handled, so its closing is
        // waited for. A cancelled close has no such end to wait for and is checked directly.
        if (c.closed)
            WaitUntil([&] { return RuleFrame(kCustomPath) == nullptr; });
        EXPECT_EQ(RuleFrame(kCustomPath) == nullptr, c.closed);
        EXPECT_EQ(Rule(kCustomPath)->m_strCode, c.savedCode);
        // Without this, a cancelled case would hand its open window to the next one: opening the
        // key again does not reload the text, so it would end up as "name = src; // more // more".
        doc->CodeFrames().CloseAllCodeFrames();
        // The toolkit deletes a closed top-level window only when it gets back to handling events,
        // so that is given its turn before the next case opens another window.
        PumpEvents();
    }
}

TEST_F(CodeWindows, ChangingGeneratedCodeAsksBeforeItBecomesTheUsers) {
    CFrmCode* frame = OpenRule(kGeneratedPath);
    ASSERT_NE(frame, nullptr);
    frame->GetCodeView()->AppendText(" id++;");
    // No refuses the whole save: the rule keeps its code and its generated flag, the pane stays
    // modified, and the map does not count as changed.
    messages->answers = {wxNO};
    FrameCommand(frame, ID_CODE_SAVE);
    EXPECT_EQ(Asked(), std::vector<wxString>{LoadResString(750)});
    EXPECT_EQ(Rule(kGeneratedPath)->m_strCode, "id = 1;");
    EXPECT_TRUE(Rule(kGeneratedPath)->m_bGenerated);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_FALSE(doc->IsMapModified());

    // The same command asks again because nothing was settled by the No. This time the pane's text
    // "id = 1; id++;" goes into the rule and the flag is cleared along with it.
    messages->answers = {wxYES};
    FrameCommand(frame, ID_CODE_SAVE);
    EXPECT_EQ(Rule(kGeneratedPath)->m_strCode, "id = 1; id++;");
    EXPECT_FALSE(Rule(kGeneratedPath)->m_bGenerated);
    EXPECT_FALSE(frame->IsModified());
    EXPECT_TRUE(doc->IsMapModified());
}

TEST_F(CodeWindows, AVerbCodeWindowAppendsItsEntryOnce) {
    doc->OpenBusObjCodeFrame("ObjClient");
    auto* frame = dynamic_cast<CFrmCode*>(doc->CodeFrames().FindBusObjFrame("ObjClient"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle(), "ObjClient");
    // The object has no verb-code entry yet, and the window still opens, with an empty pane,
    // instead of being refused.
    EXPECT_TRUE(frame->GetCodeView()->GetText().empty());
    auto* client = static_cast<CBusObjOut*>(doc->Indexes().FindBusObj("ObjClient"));
    // The first save has to create the entry and the second has to find that entry and overwrite
    // it. A save that only appended would leave two entries after "Update".
    for (const char* code : {"verb = \"Create\";", "verb = \"Update\";"}) {
        frame->GetCodeView()->SetText(code);
        FrameCommand(frame, ID_CODE_SAVE);
        // This must be an assertion that ends the test, since the lines after it read element 0.
        ASSERT_EQ(client->m_verbCodes.size(), 1u);
        EXPECT_EQ(client->m_verbCodes[0].m_strKeyPath, "ObjClient");
        EXPECT_EQ(client->m_verbCodes[0].m_strCode, code);
        EXPECT_TRUE(client->m_verbCodes[0].m_strSetting.empty());
    }
}

TEST_F(CodeWindows, UnmatchedDelimitersAndCompileNodeReportOnTheOutputBar) {
    CFrmCode* rule = OpenRule(kCustomPath);
    doc->OpenBusObjCodeFrame("ObjClient");
    auto* verb = dynamic_cast<CFrmCode*>(doc->CodeFrames().FindBusObjFrame("ObjClient"));
    ASSERT_TRUE(rule && verb);
    struct Case { CFrmCode* frame; const char* code; const char* output; };
    // The expected text holds the whole report: a heading with the window's key, one line for each
    // unmatched token, and a closing line. The closing line differs between a rule and a verb code
    // as well as between balanced and unbalanced code, so both windows are tried with both
    // outcomes.
    const Case cases[] = {
        {rule, "foo(\n\n}",
         "\nChecking syntax for attribute \"ObjClient.Name\" ...\nline : 1 - Unbalanced token (\n"
         "line : 2 - Unbalanced token }\n"
         "Unmatched delimiters found in code segment in attribute \"ObjClient.Name\".\n"},
        {rule, "",
         "\nChecking syntax for attribute \"ObjClient.Name\" ...\n"
         "There is no unmatched delimiters in code segment in attribute \"ObjClient.Name\".\n"},
        {verb, "a[0] = b;",
         "\nChecking syntax for verb code for \"ObjClient\" ...\nThere is no unmatched delimiters "
         "in verb code segment in business object \"ObjClient\".\n"},
        {verb, "'",
         "\nChecking syntax for verb code for \"ObjClient\" ...\nline : 1 - Unbalanced token '\n"
         "Unmatched delimiters found in verb code segment in business object \"ObjClient\".\n"},
    };
    for (const Case& c : cases) {
        // The report is compared as a whole, so lines left by the case before must go first. The
        // code is only put into the pane and not saved, which shows that the check reads the pane.
        app->GetMainFrame()->ClearOutput();
        c.frame->GetCodeView()->SetText(c.code);
        FrameCommand(c.frame, ID_CODE_UNMATCHED_DELIMITERS);
        EXPECT_EQ(Output(), c.output) << c.code;
    }

    // Compile Node hands the pane's text to the document, which saves the map first: the
    // validation before the save refuses this map (its Move has two sources), so nothing is
    // compiled.
    doc->m_bNeedServerName = false;
    for (CFrmCode* frame : {rule, verb}) {
        app->GetMainFrame()->ClearOutput();
        frame->GetCodeView()->SetText("x = 1;");
        FrameCommand(frame, ID_CODE_COMPILE_NODE);
        const wxString out = Output();
        EXPECT_TRUE(out.StartsWith("\nValidating map...\n")) << out;
        // Only the start and the end are fixed here; the lines that the validation writes in
        // between are not what this test is about. String 804 must not turn up in the output at
        // all.
        EXPECT_TRUE(out.EndsWith("Map validation failed.\n" + LoadResString(773) + "\n")) << out;
        EXPECT_EQ(out.Find(LoadResString(804)), wxNOT_FOUND) << out;
        EXPECT_TRUE(frame->IsModified()) << "compiling leaves the text unsaved";
    }
}

TEST_F(CodeWindows, ADoubleClickOnACompileErrorOpensItsCode) {
    COutputWnd* output = app->GetMainFrame()->GetOutputWnd();
    // A null rule or verbCode means that the window of that kind must stay closed. The third line
    // is a well-formed error, but its attribute is not in the map, so it opens nothing, just like
    // the last line, which names no place.
    struct Case { const char* line; const char* rule; const char* verbCode; };
    const Case cases[] = {
        {"Compile Error: at destination attribute <ObjClient.Name>: ';' expected", kCustomPath,
         nullptr},
        {"Compile Error: at business object <ObjClient>: bad verb", nullptr, "ObjClient"},
        {"Compile Error: at destination attribute <ObjClient.Gone>: x", nullptr, nullptr},
        {"Map compilation failed.", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // A window left open by the case before would make the checks for an open window pass
        // without the double click doing anything.
        doc->CodeFrames().CloseAllCodeFrames();
        app->GetMainFrame()->ClearOutput();
        // This line comes first so that the tested one is not at the top of the pane.
        // XYToPosition(3, 1) below counts from zero and so means the fourth character of the
        // second line.
        app->GetMainFrame()->AddOutput("Compiling map...");
        app->GetMainFrame()->AddOutput(c.line);
        // The click puts the caret on the line; the double click goes to its target.
        wxTextCtrl* pane = output->TextPane();
        pane->SetInsertionPoint(pane->XYToPosition(3, 1));
        // The double click event carries no position of its own here, so the caret's line is what
        // decides the target; if the caret were elsewhere, the rest of the case would prove
        // nothing.
        ASSERT_EQ(output->GetCaretLine(), c.line);
        wxMouseEvent click(wxEVT_LEFT_DCLICK);
        click.SetEventObject(pane);
        pane->GetEventHandler()->ProcessEvent(click);
        PumpEvents();
        EXPECT_EQ(RuleFrame(kCustomPath) != nullptr, c.rule != nullptr) << c.line;
        EXPECT_EQ(doc->CodeFrames().FindBusObjFrame("ObjClient") != nullptr,
                  c.verbCode != nullptr) << c.line;
    }
}

TEST_F(CodeWindows, GotoLineAndTabSize) {
    // The Tab Size dialog accepts only 1 to 20, as shown further down, so 25 can come only from
    // the preferences and proves that opening a window does not clamp it.
    app->m_prefs.m_nTabSize = 25;  // a stored size is used as it is
    CFrmCode* frame = OpenRule(kCustomPath);
    CFrmCode* other = OpenRule(kGeneratedPath);
    ASSERT_TRUE(frame && other);
    CVwCode* code = frame->GetCodeView();
    EXPECT_EQ(code->GetTabWidth(), 25);
    code->SetText("one\ntwo\nthree");

    struct Case { std::vector<wxString> typed; const char* selected; };
    // The pane has three lines, so the dialog takes 1 to 3. In the first case "0", "4" and "x" are
    // each refused and "2" is accepted, which selects "two" without its line break.
    for (const Case& c : {Case{{"0", "4", "x", "2"}, "two"}, Case{{"1"}, "one"},
                          Case{{"3"}, "three"}}) {
        AnswerNumberDialog(c.typed, messages);
        FrameCommand(frame, ID_CODE_GOTO_LINE);
        EXPECT_EQ(code->GetSelectedText(), c.selected);
        // The status bar follows the caret's line.
        const wxString line = wxString::Format("Line %d", code->GetCurrentLineNumber());
        // The pane sends its update notice while it paints, and the window puts the line into the
        // status bar only afterwards. The repaint makes sure that a notice comes, and the wait
        // allows for the delay.
        code->Refresh();
        WaitUntil([&] { return frame->GetStatusBar()->GetStatusText(1) == line; });
    }
    // The first message shown was the one for "0", and it names the pane's own line range.
    EXPECT_EQ(messages->shown.front().text, CDlgNumber::RangeMessage(1, 3));

    messages->shown.clear();
    // 21 and 0 lie just outside the range from 1 to 20 and give one message each; 8 is accepted,
    // goes to this window and is stored in the preferences.
    AnswerNumberDialog({"21", "0", "8"}, messages);
    FrameCommand(frame, ID_CODE_TAB_SIZE);
    EXPECT_EQ(Asked(), (std::vector<wxString>{CDlgNumber::RangeMessage(1, 20),
                                              CDlgNumber::RangeMessage(1, 20)}));
    EXPECT_EQ(code->GetTabWidth(), 8);
    EXPECT_EQ(app->m_prefs.m_nTabSize, 8);
    EXPECT_EQ(other->GetCodeView()->GetTabWidth(), 25) << "other windows keep theirs";
}

// Whether the frame's menu bar has an item for the command.
bool IsMenuItemOf(wxFrame* frame, int command) {
    // Menu items do not carry the bare command number, so it is translated to the frame's menu id
    // before the search.
    return frame->GetMenuBar()->FindItem(CMenuTable::MenuIdOf(command)) != nullptr;
}

TEST_F(CodeWindows, FontAndDelete) {
    CFrmCode* frame = OpenRule(kCustomPath);
    ASSERT_NE(frame, nullptr);
    CVwCode* code = frame->GetCodeView();
    // The editing commands act on the comment pane while that has the focus, so the focus is put
    // into the code before Del is tried.
    code->SetFocus();

    // The font Format > Font chose (in the toolkit's own dialog) goes to the whole code pane;
    // every token keeps its colour.
    const wxColour stringColour = code->StyleGetForeground(CODE_STRING);
    EXPECT_EQ(code->GetCodeFont().GetPointSize(), 10);
    code->SetCodeFont(wxFont(wxFontInfo(14).Family(wxFONTFAMILY_TELETYPE)));
    EXPECT_EQ(code->StyleGetFont(wxSTC_STYLE_DEFAULT).GetPointSize(), 14);
    // In the editor control each style has a font of its own, so setting the default style's font
    // alone would leave the tokens at 10 points. Copying the default style over all others would
    // wipe out their colours, hence the colour check after this.
    EXPECT_EQ(code->StyleGetFont(CODE_STRING).GetPointSize(), 14);
    EXPECT_EQ(code->StyleGetForeground(CODE_STRING), stringColour);
    EXPECT_TRUE(IsMenuItemOf(frame, ID_CODE_FONT));

    // Del removes the selection, else the character after the caret, a "\r\n" as one.
    struct Case { const char* text; int from, to; const char* after; };
    // Equal ends place a caret without a selection. In "ab\r\ncd" with the caret at 2, both
    // characters of the line break go, giving "abcd"; in "abcd" with 1 to 3 selected, "bc" goes.
    // With the caret at the end of "ab" there is nothing to remove.
    for (const Case& c : {Case{"ab\r\ncd", 2, 2, "abcd"}, Case{"abcd", 1, 3, "ad"},
                          Case{"ab\ncd", 2, 2, "abcd"}, Case{"ab", 2, 2, "ab"}}) {
        code->SetText(c.text);
        code->SetSelection(c.from, c.to);
        FrameCommand(frame, ID_EDIT_DELETE_SELECTION);
        EXPECT_EQ(code->GetText(), c.after) << c.text;
    }
}

TEST_F(CodeWindows, TheExpressionBuilderInsertsItsTextAsOneStep) {
    CFrmCode* frame = OpenRule(kCustomPath);
    ASSERT_NE(frame, nullptr);
    CVwCode* code = frame->GetCodeView();
    code->SetSelection(7, 10);  // "src"
    // The command opens the shell's Expression Builder; cancelled, it inserts nothing.
    wxString opened;
    // The handler is set before the command because the builder is modal and the command returns
    // only after it has been closed.
    vostrel::test::OnNextModal([&](wxDialog& dialog) {
        opened = dialog.GetTitle();
        dialog.EndModal(wxID_CANCEL);
    });
    FrameCommand(frame, ID_CODE_EXPRESSION_BUILDER);
    EXPECT_EQ(opened, "Expression Builder");
    EXPECT_EQ(code->GetText(), "name = src;");
    // Without a builder, or with one that gives no text, nothing changes either.
    for (const wxString& answer : {wxString("-"), wxString()}) {
        if (answer == "-")
            CCodeWndHooks::Get().m_expressionBuilder = nullptr;
        else
            CCodeWndHooks::Get().m_expressionBuilder = [answer](wxWindow*) { return answer; };
        FrameCommand(frame, ID_CODE_EXPRESSION_BUILDER);
        EXPECT_EQ(code->GetText(), "name = src;");
    }
    CCodeWndHooks::Get().m_expressionBuilder = [](wxWindow*) { return wxString("getName()"); };
    FrameCommand(frame, ID_CODE_EXPRESSION_BUILDER);
    // The hooks are one object shared by the whole program, so the test's builder is taken out
    // again as soon as it has been used.
    CCodeWndHooks::Get().m_expressionBuilder = nullptr;
    EXPECT_EQ(code->GetText(), "name = getName();");
    // Replacing the selection means a removal and an insertion; a single Undo must take back both,
    // or the text would stop at "name = ;".
    code->Undo();
    EXPECT_EQ(code->GetText(), "name = src;");
}

TEST_F(CodeWindows, FindAndReplaceInTheCode) {
    CFrmCode* frame = OpenRule(kCustomPath);
    ASSERT_NE(frame, nullptr);
    CVwCode* code = frame->GetCodeView();
    code->SetText("Ab ab abc\nab");
    // The search starts from the caret, so it is put at the very beginning for the first case.
    code->SetSelection(0, 0);
    FrameCommand(frame, ID_EDIT_REPLACE_CMD);
    wxFindReplaceDialog* dialog = nullptr;
    // The window offers no access to its find dialog, but the dialog is a child of the window and
    // can be found among its children.
    for (wxWindow* child : frame->GetChildren())
        if (auto* d = dynamic_cast<wxFindReplaceDialog*>(child))
            dialog = d;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());

    // Each request as the dialog sends it -> the text and the selection after it, and whether
    // "not found" was said.
    struct Case {
        wxEventType type;
        int flags;
        const char* with;
        const char* text;
        int selStart, selEnd;
        bool notFound;
    };
    const int down = wxFR_DOWN, exact = wxFR_DOWN | wxFR_MATCHCASE | wxFR_WHOLEWORD;
    // Each case starts from the text and selection that the one before left, so the order matters.
    // The third replaces the "ab" at 3 to 5 and moves on to 10 to 12, skipping "abc", which is not
    // a whole word. The fourth finds nothing below and does not wrap round. The fifth lacks
    // wxFR_DOWN, so it searches upwards and, without the whole-word flag, finds the start of "abc"
    // at 6 to 8.
    const Case cases[] = {
        {wxEVT_FIND, down, "", "Ab ab abc\nab", 0, 2, false},
        {wxEVT_FIND_NEXT, exact, "", "Ab ab abc\nab", 3, 5, false},
        {wxEVT_FIND_REPLACE, exact, "xy", "Ab xy abc\nab", 10, 12, false},
        {wxEVT_FIND_NEXT, exact, "", "Ab xy abc\nab", 10, 12, true},
        {wxEVT_FIND_NEXT, wxFR_MATCHCASE, "", "Ab xy abc\nab", 6, 8, false},
        {wxEVT_FIND_REPLACE_ALL, 0, "Q", "Q xy Qc\nQ", -1, -1, false},
    };
    for (const Case& c : cases) {
        messages->shown.clear();
        wxFindDialogEvent event(c.type, dialog->GetId());
        event.SetEventObject(dialog);
        event.SetFindString("ab");
        event.SetReplaceString(c.with);
        event.SetFlags(c.flags);
        frame->ProcessWindowEvent(event);
        EXPECT_EQ(code->GetText(), c.text) << c.type << " " << c.flags;
        // A selStart of -1 marks Replace All, for which only the resulting text is checked, not
        // where the selection ends up.
        if (c.selStart >= 0) {
            EXPECT_EQ(code->GetSelectionStart(), c.selStart) << c.type << " " << c.flags;
            EXPECT_EQ(code->GetSelectionEnd(), c.selEnd) << c.type << " " << c.flags;
        }
        EXPECT_EQ(messages->shown.size(), c.notFound ? 1u : 0u) << c.type << " " << c.flags;
    }
    // Replace All changed three places, "Ab", the start of "abc" and the last "ab". One Undo
    // restores them all and keeps the earlier "xy", which was a step of its own.
    code->Undo();
    EXPECT_EQ(code->GetText(), "Ab xy abc\nab") << "Replace All is one step";
}

TEST_F(CodeWindows, PrintPreviewShowsTheCodeOnPages) {
    CFrmCode* frame = OpenRule(kCustomPath);
    ASSERT_NE(frame, nullptr);
    struct Case { int lines; int minPages, maxPages; };
    // The long text has bounds instead of an exact page count, because the number of lines on a
    // page depends on the font. The single line must fit on exactly one page.
    for (const Case& c : {Case{1, 1, 1}, Case{400, 4, 40}}) {
        wxString text;
        for (int i = 0; i < c.lines; ++i)
            text << "int line" << i << " = " << i << ";\n";
        frame->GetCodeView()->LoadText(text);
        FrameCommand(frame, ID_FILE_PRINT_PREVIEW_CMD);
        wxPreviewFrame* preview = nullptr;
        for (wxWindow* child : frame->GetChildren())
            if (auto* p = dynamic_cast<wxPreviewFrame*>(child); p && !p->IsBeingDeleted())
                preview = p;
        ASSERT_NE(preview, nullptr) << c.lines;
        preview->Close(true);
        // The pages of A4 paper at the screen's resolution.
        CCodePrintout printout(frame->GetCodeView(), "pages");
        printout.SetPageSizeMM(210, 297);
        printout.SetPPIScreen(96, 96);
        // The order is that of the toolkit's own printing: the printout is prepared first, with
        // the page size and resolution already set, and is asked for its page range after that.
        printout.OnPreparePrinting();
        int first = 0, last = 0, from = 0, to = 0;
        printout.GetPageInfo(&first, &last, &from, &to);
        EXPECT_EQ(first, 1);
        EXPECT_GE(last, c.minPages) << c.lines;
        EXPECT_LE(last, c.maxPages) << c.lines;
        EXPECT_TRUE(printout.HasPage(last) && !printout.HasPage(last + 1));
        // Closing a preview only schedules its deletion. The round ends when no preview is left
        // among the children, so that none is still alive while the next text is loaded or the
        // test is torn down.
        WaitUntil([&] {
            for (wxWindow* child : frame->GetChildren())
                if (dynamic_cast<wxPreviewFrame*>(child))
                    return false;
            return true;
        });
    }
}

TEST_F(CodeWindows, TheCodeIsColouredAsItIsLoadedAndTyped) {
    CFrmCode* frame = OpenRule(kCustomPath);
    ASSERT_NE(frame, nullptr);
    CVwCode* code = frame->GetCodeView();
    const std::string text = "int n = 12; // note\nString s = \"x\";\nreturn null;\nx = 0x1F;";
    code->LoadText(text);
    auto styleAt = [&](const std::string& piece, size_t nth = 0) {
        // An offset in this string can be used as a position in the editor, which counts bytes,
        // because the text is plain ASCII.
        size_t pos = text.find(piece);
        while (nth--)
            pos = text.find(piece, pos + 1);
        return code->GetStyleAt(static_cast<int>(pos));
    };
    struct Case { const char* piece; int style; };
    // Only the first character of each piece is looked at. "0x1F" therefore tests its 0, which is
    // coloured as a number, and "x1F" tests the x right after it, which is plain. "String" is
    // plain because it is a class name and not a keyword.
    for (const Case& c : {Case{"int", CODE_KEYWORD}, Case{"12", CODE_NUMBER},
                          Case{"// note", CODE_COMMENT}, Case{"String", CODE_PLAIN},
                          Case{"\"x\"", CODE_STRING}, Case{"return", CODE_KEYWORD},
                          Case{"null", CODE_CONSTANT}, Case{"0x1F", CODE_NUMBER},
                          Case{"x1F", CODE_PLAIN}, Case{" = ", CODE_PLAIN}})
        EXPECT_EQ(styleAt(c.piece), c.style) << c.piece;
    EXPECT_TRUE(code->StyleGetBold(CODE_CONSTANT));
    EXPECT_EQ(code->StyleGetForeground(CODE_COMMENT), wxColour(0, 128, 0));

    // Typing "/*" on the first line turns the following lines into comment as the editor shows
    // them; closing it colours them back.
    code->InsertText(0, "/*");
    code->Refresh();
    code->Update();
    // The control colours text as it paints it, so the style of a later line can be read only once
    // the colouring has reached the end.
    WaitUntil([&] { return code->GetEndStyled() >= code->GetLength(); });
    EXPECT_EQ(code->GetStyleAt(code->PositionFromLine(2)), CODE_COMMENT);
    code->InsertText(code->PositionFromLine(1), "*/");
    code->Refresh();
    code->Update();
    WaitUntil([&] { return code->GetEndStyled() >= code->GetLength(); });
    EXPECT_EQ(code->GetStyleAt(code->PositionFromLine(2)), CODE_KEYWORD);
}

TEST_F(CodeWindows, TheEditItemsFollowTheSelectionAndTheClipboard) {
    // Nothing a pane can paste is on the clipboard.
    {
        // The clipboard is shared with the rest of the desktop and may hold text from elsewhere. A
        // format that the panes do not know keeps Paste disabled until the test itself copies. The
        // clipboard takes ownership of the data object, and the end of the block releases the
        // clipboard for the panes.
        wxClipboardLocker lock;
        ASSERT_FALSE(!lock);
        wxTheClipboard->SetData(new wxCustomDataObject(wxDataFormat("application/x-korvath-none")));
    }
    CFrmCode* frame = OpenRule(kCustomPath);
    ASSERT_NE(frame, nullptr);
    WaitUntil([&] { return frame->IsShownOnScreen(); });
    CVwCode* code = frame->GetCodeView();
    const wxPoint inCode(5, 8);  // on the first characters of the code

    // Each step as the user takes it, then Cut, Copy, Paste and Select All as the Edit menu and
    // the code pane's context menu show them: '1' enabled, '0' not.
    struct Step { const char* name; std::function<void()> take; const char* shown; };
    // The steps build on one another. A click leaves no selection, so only Select All is enabled;
    // selecting adds Cut and Copy; copying adds Paste. Cut empties the pane, which disables all
    // but Paste, and pasting brings back text without a selection, hence "0011".
    const Step steps[] = {
        {"a click in the code", [&] { Click(*code, inCode); }, "0001"},
        {"Edit > Select All", [&] { ChooseMenuItem(*frame, "Edit/Select All"); }, "1101"},
        {"Edit > Copy", [&] { ChooseMenuItem(*frame, "Edit/Copy"); }, "1111"},
        {"the context menu's Cut", [&] { ChooseContextMenuItem(*code, inCode, "Cut"); }, "0010"},
        {"the context menu's Paste", [&] { ChooseContextMenuItem(*code, inCode, "Paste"); },
         "0011"},
    };
    const char* const items[] = {"Cut", "Copy", "Paste", "Select All"};
    for (const Step& step : steps) {
        step.take();
        // The context menu first: two right clicks in a row on one spot would make a double click.
        const ShownMenu context = ReadContextMenu(*code, inCode);
        const ShownMenu edit = ReadMenuBarMenu(*frame, "Edit");
        for (int i = 0; i < 4; ++i)
            for (const ShownMenu* menu : {&edit, &context}) {
                const SShownItem* item = FindShown(*menu, items[i]);
                ASSERT_NE(item, nullptr) << step.name << " " << items[i];
                EXPECT_EQ(item->enabled, step.shown[i] == '1') << step.name << ": " << items[i]
                    << (menu == &edit ? " in the Edit menu" : " in the context menu");
            }
    }
    EXPECT_EQ(code->GetText(), "name = src;") << "cut and pasted back";

    // A click in the comment pane makes the Edit menu act on the comment.
    Click(*frame->GetCommentView(), wxPoint(5, 8));
    ChooseMenuItem(*frame, "Edit/Select All");
    ChooseMenuItem(*frame, "Edit/Cut");
    EXPECT_EQ(frame->GetCommentView()->GetValue(), "");
    EXPECT_FALSE(FindShown(ReadMenuBarMenu(*frame, "Edit"), "Select All")->enabled)
        << "the comment is empty now";
    EXPECT_EQ(code->GetText(), "name = src;");
}

// A right click on a line other than the caret's moves the caret there while the menu opens; the
// status bar's line follows without painting inside the code pane's paint.
TEST_F(CodeWindows, TheContextMenuOpensOnEveryLineAndTheStatusBarFollowsTheCaret) {
    Rule(kCustomPath)->m_strCode = "int a = 1;\nint b = 2;\nint c = 3;\nint d = 4;";
    CFrmCode* frame = OpenRule(kCustomPath);
    ASSERT_NE(frame, nullptr);
    WaitUntil([&] { return frame->IsShownOnScreen(); });
    CVwCode* code = frame->GetCodeView();
    // A point on the given line (from 1), past its first characters.
    auto onLine = [&](int line) {
        // Editor lines count from zero, the line numbers of this test from one. The point lies 20
        // pixels to the right and half a line down, so that it is well inside the line and not on
        // the border to the next.
        const wxPoint start = code->PointFromPosition(code->PositionFromLine(line - 1));
        return wxPoint(start.x + 20, start.y + code->TextHeight(line - 1) / 2);
    };
    Click(*code, onLine(1));

    struct Step { const char* name; std::function<void()> take; int rightClickLine; };
    const Step steps[] = {
        {"the caret moved down", [] { PressKey(WXK_DOWN); }, 4},
        {"text typed", [] { TypeText("x"); }, 1},
        {"a new line", [] { PressKey(WXK_RETURN); }, 3},
        {"the caret moved up", [] { PressKey(WXK_UP); }, 5},
    };
    for (const Step& step : steps) {
        step.take();
        const int before = code->GetCurrentLineNumber();
        // If the caret were already on the line to be clicked, the check that the right click
        // moved it would prove nothing.
        ASSERT_NE(before, step.rightClickLine) << step.name;
        const ShownMenu menu = ReadContextMenu(*code, onLine(step.rightClickLine));
        for (const char* item : {"Check for Unmatched Delimiters", "Compile Node", "Goto Line ..."})
            EXPECT_NE(FindShown(menu, item), nullptr) << step.name << ": " << item;
        EXPECT_EQ(code->GetCurrentLineNumber(), step.rightClickLine) << step.name;
        const wxString line = wxString::Format("Line %d", step.rightClickLine);
        WaitUntil([&] { return frame->GetStatusBar()->GetStatusText(1) == line; });
    }
    EXPECT_EQ(code->GetLineCount(), 5);
    EXPECT_TRUE(code->GetText().Contains("x"));
}

TEST_F(CodeWindows, ASharedWindowIsReplacedOnlyAfterItsQuestion) {
    app->m_prefs.m_bShareCodeWnd = true;
    CFrmCode* first = OpenRule(kCustomPath);
    ASSERT_NE(first, nullptr);
    first->SetSize(wxRect(40, 50, 500, 300));
    // The rectangle is read back instead of reusing the numbers above, since the window system may
    // not place a window exactly as asked.
    const wxRect where = first->GetRect();
    first->GetCodeView()->AppendText(" // kept");

    // The question comes before the old window is given up, so Cancel leaves it open with its text
    // still unsaved, and no window for the other rule appears.
    messages->answers = {wxCANCEL};
    doc->OpenOperationCodeFrameByPath(kGeneratedPath);
    EXPECT_EQ(Asked(), std::vector<wxString>{LoadResString(767)});
    EXPECT_EQ(RuleFrame(kCustomPath), first);
    EXPECT_EQ(RuleFrame(kGeneratedPath), nullptr);
    EXPECT_TRUE(first->IsModified());

    messages->answers = {wxYES};
    doc->OpenOperationCodeFrameByPath(kGeneratedPath);
    EXPECT_EQ(Rule(kCustomPath)->m_strCode, "name = src; // kept");
    EXPECT_EQ(RuleFrame(kCustomPath), nullptr);
    CFrmCode* second = RuleFrame(kGeneratedPath);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetRect(), where) << "the new window stands where the old one did";
}

TEST_F(CodeWindows, ClosingTheMapAsksTheWindowFirstThenTheMap) {
    struct Case { int windowAnswer; bool closed; std::vector<wxString> asked; };
    // Cancel at the window's question ends the closing at once, so the map's question 751 is never
    // reached. Yes writes the code into the map, which is then modified itself and brings up the
    // second question.
    const Case cases[] = {
        {wxCANCEL, false, {LoadResString(767)}},
        {wxYES, true, {LoadResString(767), LoadResString(751)}},
    };
    for (const Case& c : cases) {
        CFrmCode* frame = OpenRule(kCustomPath);
        ASSERT_NE(frame, nullptr);
        frame->GetCodeView()->AppendText(" // closing");
        messages->shown.clear();
        // The second answer is for the map's question: No closes the map without saving it. In the
        // cancelled case it is left unused.
        messages->answers = {c.windowAnswer, wxNO};

        Command(ID_MAP_CLOSE);
        EXPECT_EQ(Asked(), c.asked) << c.windowAnswer;
        EXPECT_EQ(doc->m_bMapOpen, !c.closed);
        EXPECT_EQ(RuleFrame(kCustomPath) == nullptr, c.closed);
    }
}
