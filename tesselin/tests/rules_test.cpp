/*
 * Pins down the rules for drops, paths, label edits, pastes, launch arguments and property pages
 * by calling them directly with plain values. Each test walks at least one table of cases, in
 * which accepted inputs stand beside near misses, so a failure shows which condition moved. The
 * property test is the exception in one respect: its first part is a sequence, where each step
 * starts from what the previous Take left behind.
 */
#include <gtest/gtest.h>

#include "droprules.h"
#include "editrules.h"
#include "launches.h"
#include "nodeproperties.h"
#include "nodetypes.h"

TEST(RelDropRules, DecidesEachDropByKindAndTarget) {
    struct Case {
        int kind; const char* payloadBO; int marker; std::uint64_t sourceParent;
        int target; bool hasChildren; const char* targetBO; std::uint64_t targetParent;
        EDropAction action;
    };
    using A = EDropAction;
    // A definition or the data type sets a participant only while that participant has no
    // children, and a definition with marker 1 is refused where 0 and -1 pass. Adding an attribute
    // needs a target with the same name, compared with case, so "customer" does not match
    // "Customer". Moving one needs equal parents: 7 onto 7 moves, 7 onto 8 does nothing.
    for (const Case& c : {
             Case{BO_NODE_DEFINITION, "Customer", 0, 0, REL_NODE_PARTICIPANT, false, "", 5, A::SetParticipantType},
             Case{BO_NODE_DEFINITION, "Customer", -1, 0, REL_NODE_PARTICIPANT, false, "", 5, A::SetParticipantType},
             Case{BO_NODE_DEFINITION, "Customer", 0, 0, REL_NODE_PARTICIPANT, true, "", 5, A::None},
             Case{BO_NODE_DEFINITION, "Customer", 1, 0, REL_NODE_PARTICIPANT, false, "", 5, A::None},
             Case{BO_NODE_DEFINITION, "Customer", 0, 0, REL_NODE_RELATIONSHIP, false, "", 5, A::None},
             Case{BO_NODE_DATA, "", 0, 0, REL_NODE_PARTICIPANT, false, "", 5, A::SetDataType},
             Case{BO_NODE_DATA, "", 0, 0, REL_NODE_PARTICIPANT, true, "", 5, A::None},
             Case{BO_NODE_ATTRIBUTE, "Customer", -1, 0, REL_NODE_PARTICIPANT_BO, true, "Customer", 5, A::AddAttribute},
             Case{BO_NODE_ATTRIBUTE, "Customer", -1, 0, REL_NODE_PARTICIPANT_BO, true, "customer", 5, A::None},
             Case{BO_NODE_ATTRIBUTE, "Customer", -1, 0, REL_NODE_PARTICIPANT, false, "Customer", 5, A::None},
             Case{REL_NODE_ATTRIBUTE, "Customer", 0, 7, REL_NODE_KEY_ATTRIBUTE, false, "", 7, A::MoveAttribute},
             Case{REL_NODE_KEY_ATTRIBUTE, "Customer", 0, 7, REL_NODE_ATTRIBUTE, false, "", 8, A::None},
             Case{REL_NODE_KEY_ATTRIBUTE, "Customer", 0, 7, REL_NODE_PARTICIPANT_BO, true, "Customer", 7, A::None},
             Case{BO_NODE_PLACEHOLDER, "", 0, 0, REL_NODE_PARTICIPANT, false, "", 5, A::None},
             Case{-1, "", 0, 0, REL_NODE_PARTICIPANT, false, "", 5, A::None},
         }) {
        CRelDragPayload payload;
        payload.m_nKind = c.kind;
        payload.m_strBOName = c.payloadBO;
        const SDropTargetInfo target{c.target, c.hasChildren, c.targetBO, c.targetParent};
        EXPECT_EQ(CRelDropRules::Decide(payload, {c.marker, c.sourceParent}, target), c.action)
            << c.kind << " onto " << c.target;
    }
}

TEST(RelDropRules, PathsAndPositions) {
    // The parts come leaf first and are joined in reverse. A part marked 1 gets "[0]" after its
    // name, while 0 and -1 add nothing.
    EXPECT_EQ(CRelDropRules::AttributePath({{"Street", -1}, {"Address", 1}, {"Customer", 0}}),
              "Customer.Address[0].Street");
    EXPECT_EQ(CRelDropRules::AttributePath({{"Customer", 0}}), "Customer");
    struct Case { const char *path, *bo, *name; };
    // The prefix goes only when a dot follows it, which is why "CustomerX.Street" stays whole for
    // "Customer". An empty name removes nothing.
    for (const Case& c : {Case{"Customer.Street", "Customer", "Street"},
                          Case{"Customer.Address[0].Street", "Customer", "Address[0].Street"},
                          Case{"CustomerX.Street", "Customer", "CustomerX.Street"},
                          Case{"Street", "", "Street"}})
        EXPECT_EQ(CRelDropRules::AttributeName(c.path, c.bo), c.name) << c.path;
    // The arguments are the old and the new position. The new one comes back unchanged in both
    // directions, and -1 says that there is nothing to move.
    EXPECT_EQ(CRelDropRules::MovedPosition(2, 0), 0);
    EXPECT_EQ(CRelDropRules::MovedPosition(0, 2), 2);
    EXPECT_EQ(CRelDropRules::MovedPosition(1, 1), -1);
}

TEST(RelEditRules, LabelEditsPastesAndIndexes) {
    struct Edit { int type; bool hasObject, isNew, allowed; };
    // A relationship or participant that already has an object can be renamed only while it is
    // new; a data node can be renamed even when it is not.
    for (const Edit& e : {Edit{REL_NODE_RELATIONSHIP, false, false, true},
                          Edit{REL_NODE_RELATIONSHIP, true, true, true},
                          Edit{REL_NODE_RELATIONSHIP, true, false, false},
                          Edit{REL_NODE_PARTICIPANT, true, false, false},
                          Edit{REL_NODE_PARTICIPANT, true, true, true},
                          Edit{REL_NODE_DATA, true, false, true},
                          Edit{REL_NODE_ROOT, false, false, false},
                          Edit{REL_NODE_PARTICIPANT_BO, true, true, false},
                          Edit{REL_NODE_KEY_ATTRIBUTE, true, true, false}})
        EXPECT_EQ(CRelEditRules::CanBeginLabelEdit(e.type, e.hasObject, e.isNew), e.allowed)
            << e.type;
    // The target node comes first and the copied node second, so swapping them would test a
    // different paste.
    EXPECT_EQ(CRelEditRules::PasteKind(REL_NODE_RELATIONSHIP, REL_NODE_PARTICIPANT),
              EPasteKind::Participant);
    EXPECT_EQ(CRelEditRules::PasteKind(REL_NODE_ROOT, REL_NODE_RELATIONSHIP),
              EPasteKind::Relationship);
    EXPECT_EQ(CRelEditRules::PasteKind(REL_NODE_ROOT, REL_NODE_PARTICIPANT), EPasteKind::None);
    EXPECT_EQ(CRelEditRules::PasteKind(REL_NODE_PARTICIPANT, REL_NODE_PARTICIPANT),
              EPasteKind::None);

    // The split is made at the first index only. Both brackets stay with the outer pieces, so
    // head, index and tail join back into the full label.
    const auto split = CRelEditRules::SplitIndexedLabel("Lines[12].Item[3].Qty");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->m_strHead, "Lines[");
    EXPECT_EQ(split->m_strIndex, "12");
    EXPECT_EQ(split->m_strTail, "].Item[3].Qty");
    // Even "Lines[0]" gives no split, so a caller has to expect an empty result for a label that
    // does carry an index.
    for (const char* none : {"Street", "Lines[0]", "Lines].x[1", ""})
        EXPECT_FALSE(CRelEditRules::SplitIndexedLabel(none)) << none;
}

TEST(TesselinLaunches, ArgumentsCarryNoPasswordAndNoEmptyField) {
    struct Case { const char *server, *user; std::vector<wxString> tool; };
    // An empty server or user drops its whole switch, so no bare "-s" or "-u" is passed, while
    // "-o" stays in place.
    for (const Case& c : {Case{"SRV", "USR", {"-sSRV", "-uUSR", "-o"}},
                          Case{"SRV", "", {"-sSRV", "-o"}}, Case{"", "", {"-o"}}})
        EXPECT_EQ(CTesselinLaunches::ToolArguments(c.server, c.user), c.tool) << c.server;
    EXPECT_EQ(CTesselinLaunches::TavoArguments("REL", "SRV", "USR"),
              (std::vector<wxString>{"-rREL", "-sSRV", "-uUSR"}));
    EXPECT_EQ(CTesselinLaunches::TavoArguments("REL", "SRV", ""),
              (std::vector<wxString>{"-rREL", "-sSRV"}));
    // ASSERT ends the test on a null result, which the next line would dereference.
    ASSERT_TRUE(CTesselinLaunches::FindTool(32814));
    EXPECT_STREQ(CTesselinLaunches::FindTool(32814)->m_program, "korvath");
    EXPECT_FALSE(CTesselinLaunches::FindTool(32811));
}

TEST(NodeProperties, APageRecordsWhatDiffersFromThePendingValues) {
    CRelNodeProperties rel;
    rel.m_nStatic = 1;
    rel.m_nCached = 1;
    CRelNodeProperties page = rel;
    EXPECT_FALSE(rel.Take(page));
    page.m_nStatic = 0;  // the page unticks and disables Cached with Static
    // The page still holds m_nCached = 1 here, so the 0 checked below comes from Take itself,
    // which clears Cached along with Static.
    EXPECT_TRUE(rel.Take(page));
    EXPECT_EQ(rel.m_nCached, 0);
    page.m_strURL = "jdbc:x";
    EXPECT_TRUE(rel.Take(page));
    page.m_strURL = "";  // back to where it started: recorded all the same
    EXPECT_TRUE(rel.Take(page));
    EXPECT_EQ(rel.m_strURL, "");

    struct Case { size_t table, proc; const char* tableAfter; const char* procAfter; size_t messages; };
    // A table name may have 26 characters and a procedure name 30. One more keeps the old name and
    // adds one message, and the two are judged separately, so 27 with 31 keeps both and gives two
    // messages.
    for (const Case& c : {Case{26, 30, "T", "P", 0}, Case{27, 30, "old", "P", 1},
                          Case{26, 31, "T", "oldp", 1}, Case{27, 31, "old", "oldp", 2}}) {
        CRoleNodeProperties role;
        role.m_strTableName = "old";
        role.m_strProcName = "oldp";
        CRoleNodeProperties rolePage;
        rolePage.m_strTableName = wxString('T', c.table);
        rolePage.m_strProcName = wxString('P', c.proc);
        rolePage.m_strTableOwner = "owner";
        wxArrayString messages;
        // Take reports a change even when both names are refused, because the owner still differs.
        EXPECT_TRUE(role.Take(rolePage, messages));
        EXPECT_EQ(role.m_strTableName, c.table == 26 ? rolePage.m_strTableName : "old");
        EXPECT_EQ(role.m_strProcName, c.proc == 30 ? rolePage.m_strProcName : "oldp");
        EXPECT_EQ(role.m_strTableOwner, "owner") << "the other fields are taken all the same";
        EXPECT_EQ(messages.size(), c.messages);
    }
    CRoleBOAttrNodeProperties attr;
    attr.m_strColumn2 = "c2";
    attr.m_nColumn3 = 4;
    CRoleBOAttrNodeProperties attrPage;
    // Only m_strColumn is filled in on this page; the second and third column settings must
    // outlive a Take that does not carry them.
    attrPage.m_strColumn = "COL";
    EXPECT_TRUE(attr.Take(attrPage));
    EXPECT_EQ(attr.m_strColumn2, "c2");
    EXPECT_EQ(attr.m_nColumn3, 4);
}
