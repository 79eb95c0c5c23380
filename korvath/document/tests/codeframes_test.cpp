// The registry of open code windows and the verb-code entries of destination business objects.
#include <gtest/gtest.h>

#include <messageservice.h>

#include "fakeshell.h"
#include "korvathdoc.h"

namespace {

using Log = std::vector<wxString>;

// One open map with the source ObjCustomer and the destinations ObjClient and ObjOrder. The code
// windows are fakes whose loading, questions, focus and destruction go into the shell's m_log in
// order. A destroyed fake can still be read, which the tests use to check m_destroyed.
class CodeFrames : public ::testing::Test {
protected:
    void SetUp() override {
        auto in = std::make_unique<CBusObjIn>();
        in->m_strVarName = "ObjCustomer";
        doc().m_busObjs.Add(std::move(in));
        for (const char* name : {"ObjClient", "ObjOrder"}) {
            auto out = std::make_unique<CBusObjOut>();
            out->m_strVarName = name;
            doc().m_busObjs.Add(std::move(out));
        }
        // Comes after the last Add, so that the index takes in all three objects.
        doc().Indexes().RebuildBusObjIndex();
        doc().m_bMapOpen = true;
    }
    CKorvathDoc& doc() { return fixture.doc(); }
    CCodeFrameRegistry& frames() { return fixture.doc().CodeFrames(); }

    // Declared before the fixture, so that the shell exists before the document is built and goes
    // after it.
    CFakeShell shell;
    CDocFixture<> fixture;
};

}  // namespace

TEST_F(CodeFrames, WithoutSharingAnOpenWindowIsActivated) {
    COperationCopy rule;
    rule.m_dest.m_strPath = "ObjClient.Name";
    doc().OpenOperationCodeFrame(&rule);
    CFakeCodeFrame* frame = shell.Frame("ObjClient.Name");
    ASSERT_NE(frame, nullptr);
    // "-" is what the fake shows when no other window gave its geometry; such a window gets a size
    // of its own and is centred.
    EXPECT_EQ(frame->m_geometryFrom, "-");
    EXPECT_EQ(frame->m_width, 600);
    EXPECT_EQ(frame->m_height, 400);
    EXPECT_TRUE(frame->m_centred && frame->m_shown);
    EXPECT_EQ(frames().FindOperationFrame("ObjClient.Name"), frame);

    // The same key by another way in: the registered window is found and activated, and no second
    // one is made.
    doc().OpenOperationCodeFrameByPath("ObjClient.Name");
    EXPECT_EQ(shell.m_frames.size(), 1u);
    EXPECT_EQ(shell.m_log.back(), "activate ObjClient.Name");

    // The same key names a rule window and a verb-code window independently.
    doc().OpenBusObjCodeFrame("ObjClient");
    doc().OpenBusObjCodeFrame("ObjClient.Name");
    EXPECT_EQ(frames().GetBusObjFrameCount(), 2);
    // Closes the windows of both kinds under the key: of one rule window and two verb-code windows
    // only the verb-code window "ObjClient" stays. The next call finds nothing left and gives
    // false, as an empty key does.
    EXPECT_TRUE(frames().CloseCodeFrame("ObjClient.Name"));
    EXPECT_EQ(frames().GetOperationFrameCount(), 0);
    EXPECT_EQ(frames().GetBusObjFrameCount(), 1);
    EXPECT_FALSE(frames().CloseCodeFrame("ObjClient.Name"));
    EXPECT_FALSE(frames().CloseCodeFrame(""));
}

// Sharing crosses the kinds: a rule window takes the place of a verb-code window. The first window
// opens before the preference is switched on, and the second finds it as the one to replace.
TEST_F(CodeFrames, WithSharingTheNewWindowTakesThePlaceOfTheOpenOne) {
    doc().OpenBusObjCodeFrame("ObjClient");
    shell.m_prefs.m_bShareCodeWnd = true;
    doc().OpenOperationCodeFrameByPath("ObjClient.Name");

    CFakeCodeFrame* rule = shell.Frame("ObjClient.Name");
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(rule->m_geometryFrom, "ObjClient");
    EXPECT_TRUE(rule->m_shown);
    EXPECT_EQ(rule->m_width, 0) << "keeps the geometry it took over";
    EXPECT_TRUE(shell.Frame("ObjClient")->m_destroyed);
    EXPECT_EQ(frames().GetOperationFrameCount(), 1);
    EXPECT_EQ(frames().GetBusObjFrameCount(), 0);
    // The geometry was taken before the old window went.
    EXPECT_EQ(shell.m_log, (Log{"load ObjClient", "load ObjClient.Name", "destroy ObjClient",
                                "focus main"}));
}

// With sharing, each kind keeps at most one window, but what stays of the verb-code windows
// depends on the rule windows: 1 rule and 2 verbs leave one of each, while 3 rules and 2 verbs
// leave one rule and no verb. Without sharing nothing is closed.
TEST_F(CodeFrames, SwitchingSharingOnLimitsTheOpenWindows) {
    struct Case { int rules, verbs; bool sharing; int rulesLeft, verbsLeft; };
    const Case cases[] = {
        {1, 2, true, 1, 1},
        {3, 2, true, 1, 0},
        {0, 3, true, 0, 1},
        {3, 2, false, 3, 2},
    };
    for (const Case& c : cases) {
        // The registry lives through the whole loop, so windows of the case before would be
        // counted in this one.
        frames().CloseAllCodeFrames();
        for (int i = 0; i < c.rules; ++i)
            doc().OpenOperationCodeFrameByPath(wxString::Format("ObjClient.A%d", i));
        for (int i = 0; i < c.verbs; ++i)
            doc().OpenBusObjCodeFrame(wxString::Format("ObjClient.L%d", i));
        // Takes the setting as an argument; the preference itself is not touched here, so the
        // windows above could pile up.
        frames().LimitCodeFrames(c.sharing);
        EXPECT_EQ(frames().GetOperationFrameCount(), c.rulesLeft) << c.rules << c.verbs;
        EXPECT_EQ(frames().GetBusObjFrameCount(), c.verbsLeft) << c.rules << c.verbs;
    }
}

TEST_F(CodeFrames, ClosingTheMapAsksEachModifiedWindowBeforeTheMap) {
    // The window's answer -> whether the map's question 751 follows and the map closes.
    struct Case { int answer; bool mapAsked; bool closed; };
    // Yes brings the window's changes into the map, which then asks its own question; No drops
    // them, so the unmodified map closes without asking; Cancel ends the closing before the map's
    // question.
    const Case cases[] = {
        {wxYES, true, true},
        {wxNO, false, true},
        {wxCANCEL, false, false},
    };
    for (const Case& c : cases) {
        CScopedScriptedMessages messages;
        // The map's question, where it comes, is answered No, so the map closes in the Yes case
        // too.
        messages->answers = {wxNO};
        // Set again for each case, since the case before may have closed the map.
        doc().m_bMapOpen = true;
        // Clears the map's own flag, so that IsModified below can be true only through the window.
        doc().Modify(false);
        doc().OpenOperationCodeFrameByPath("ObjClient.Name");
        doc().OpenBusObjCodeFrame("ObjClient");
        CFakeCodeFrame* frame = shell.Frame("ObjClient.Name");
        frame->m_modified = true;
        frame->m_answer = c.answer;
        EXPECT_TRUE(doc().IsModified()) << "a window's changes are changes of the map";
        shell.m_log.clear();

        EXPECT_EQ(doc().CloseMap(true), c.closed) << c.answer;
        EXPECT_EQ(shell.m_log.front(), "ask ObjClient.Name");
        EXPECT_EQ(messages->shown.size(), c.mapAsked ? 1u : 0u) << c.answer;
        EXPECT_EQ(frame->m_destroyed, c.closed);
        EXPECT_EQ(frames().IsEmpty(), c.closed);
        // After a Cancel both windows are still open and would disturb the next case.
        frames().CloseAllCodeFrames();
    }
}

TEST_F(CodeFrames, SharingAsksBeforeAModifiedWindowIsReplaced) {
    struct Case { int answer; bool replaced; };
    for (const Case& c : {Case{wxCANCEL, false}, Case{wxNO, true}, Case{wxYES, true}}) {
        // Off while the old window is set up, then on for the second opening, so that the question
        // comes from that opening alone.
        shell.m_prefs.m_bShareCodeWnd = false;
        frames().CloseAllCodeFrames();
        doc().OpenOperationCodeFrameByPath("ObjClient.A");
        CFakeCodeFrame* old = shell.Frame("ObjClient.A");
        old->m_modified = true;
        old->m_answer = c.answer;
        shell.m_prefs.m_bShareCodeWnd = true;
        shell.m_log.clear();

        doc().OpenOperationCodeFrameByPath("ObjClient.B");
        EXPECT_EQ(shell.m_log.front(), "ask ObjClient.A");
        EXPECT_EQ(old->m_destroyed, c.replaced) << c.answer;
        // Cancel keeps the old window and also stops the new one from being registered; the other
        // answers let them change places.
        EXPECT_EQ(frames().FindOperationFrame("ObjClient.A") == old, !c.replaced);
        EXPECT_EQ(frames().FindOperationFrame("ObjClient.B") != nullptr, c.replaced);
    }
}

// The question goes to the window opened last, ObjClient.C, first. A Cancel there leaves all three
// rule windows open, even the unmodified ObjClient.A; with No the limit goes on down to one.
TEST_F(CodeFrames, SwitchingSharingOnAsksAndACancelKeepsTheRest) {
    struct Case { int answer; int rulesLeft; };
    for (const Case& c : {Case{wxCANCEL, 3}, Case{wxNO, 1}}) {
        frames().CloseAllCodeFrames();
        for (const char* path : {"ObjClient.A", "ObjClient.B", "ObjClient.C"})
            doc().OpenOperationCodeFrameByPath(path);
        for (const char* path : {"ObjClient.B", "ObjClient.C"}) {
            shell.Frame(path)->m_modified = true;
            shell.Frame(path)->m_answer = c.answer;
        }
        shell.m_log.clear();
        frames().LimitCodeFrames(true);
        EXPECT_EQ(frames().GetOperationFrameCount(), c.rulesLeft) << c.answer;
        EXPECT_EQ(shell.m_log.front(), "ask ObjClient.C");
    }
}

TEST_F(CodeFrames, UnregisteringMovesTheFocus) {
    doc().OpenOperationCodeFrameByPath("ObjClient.A");
    doc().OpenOperationCodeFrameByPath("ObjClient.B");
    doc().OpenBusObjCodeFrame("ObjClient");
    shell.m_log.clear();

    frames().UnregisterCodeFrame(shell.Frame("ObjClient.B"));
    frames().UnregisterCodeFrame(shell.Frame("ObjClient.A"));
    frames().UnregisterCodeFrame(shell.Frame("ObjClient"));
    // The focus goes to a remaining window of the same kind, otherwise to the main window: when
    // ObjClient.A leaves, the verb-code window ObjClient is still open but does not get it.
    EXPECT_EQ(shell.m_log, (Log{"focus ObjClient.A", "focus main", "focus main"}));
    EXPECT_EQ(frames().GetOperationFrameCount() + frames().GetBusObjFrameCount(), 0);

    // A frame that does not unregister itself is still dropped when destroyed.
    doc().OpenBusObjCodeFrame("ObjOrder");
    // Makes the fake stay silent when it is destroyed, so the registry has to drop the entry by
    // itself.
    shell.Frame("ObjOrder")->m_unregister = false;
    frames().SetCodeFramesTabSize(8);
    EXPECT_EQ(shell.Frame("ObjOrder")->m_tabSize, 8);
    frames().CloseAllCodeFrames();
    EXPECT_EQ(frames().GetBusObjFrameCount(), 0);
}

TEST_F(CodeFrames, VerbCodeEntries) {
    auto* client = static_cast<CBusObjOut*>(doc().Indexes().FindBusObj("ObjClient"));
    EXPECT_TRUE(doc().SetVerbCodeEntry("ObjClient.Lines", "Create"));
    // The part after the instance name is matched without regard to case, so this changes the
    // entry made above. The entry keeps its first spelling, "ObjClient.Lines", and takes the new
    // setting; three successful calls thus leave two entries.
    EXPECT_TRUE(doc().SetVerbCodeEntry("ObjClient.LINES", "Update"));
    EXPECT_FALSE(doc().SetVerbCodeEntry("objclient.Lines", "Update")) << "instance names are exact";
    EXPECT_TRUE(doc().SetVerbCodeEntry("ObjClient", "Delete"));
    ASSERT_EQ(client->m_verbCodes.size(), 2u);
    EXPECT_EQ(client->m_verbCodes[0].m_strSetting, "Update");
    EXPECT_EQ(client->m_verbCodes[0].m_strKeyPath, "ObjClient.Lines");

    struct Case { const char* path; const char* setting; };
    // Refused in turn: an empty setting, an empty path, an unknown object and a source object. The
    // count afterwards shows that none of them left an entry.
    for (const Case& c : {Case{"ObjClient.Lines", ""}, Case{"", "Create"},
                          Case{"ObjNobody.A", "Create"}, Case{"ObjCustomer.A", "Create"}})
        EXPECT_FALSE(doc().SetVerbCodeEntry(c.path, c.setting)) << c.path;
    EXPECT_EQ(client->m_verbCodes.size(), 2u);

    // Starts at a value that no call below should give, so that the 0 proves the position was
    // written.
    int pos = -2;
    EXPECT_EQ(doc().FindVerbCodeEntry("ObjClient.lines", pos), client);
    EXPECT_EQ(pos, 0);
    // The result and the position answer separate questions: a known object without an entry comes
    // back with -1, an unknown one as null with -1.
    EXPECT_EQ(doc().FindVerbCodeEntry("ObjCustomer", pos),
              doc().Indexes().FindBusObj("ObjCustomer"));
    EXPECT_EQ(pos, -1) << "sources hold no verb code";
    EXPECT_EQ(doc().FindVerbCodeEntry("ObjNobody", pos), nullptr);
    EXPECT_EQ(pos, -1);

    // The number sits on the second entry, so the search must give its index, 1, and not the
    // number.
    client->m_verbCodes[1].m_nCodeNumber = 17;
    EXPECT_EQ(CKorvathDoc::FindVerbCodeByNumber(17, client), 1);
    EXPECT_EQ(CKorvathDoc::FindVerbCodeByNumber(18, client), -1);
    EXPECT_EQ(CKorvathDoc::FindVerbCodeIndex("ObjClient", nullptr), -1);

    EXPECT_TRUE(doc().RemoveVerbCodeEntry("ObjClient.LINES"));
    // True tells that the object was found, not that an entry was removed: ObjClient has none for
    // "Gone". An unknown object or an empty path gives false.
    EXPECT_TRUE(doc().RemoveVerbCodeEntry("ObjClient.Gone"));
    EXPECT_FALSE(doc().RemoveVerbCodeEntry("ObjNobody.A"));
    EXPECT_FALSE(doc().RemoveVerbCodeEntry(""));
    ASSERT_EQ(client->m_verbCodes.size(), 1u);
    EXPECT_EQ(client->m_verbCodes[0].m_strKeyPath, "ObjClient");
}
