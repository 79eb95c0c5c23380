// The attribute editing of temporary business objects without a window: name rules, type
// completion, loading and writing rows, and the rules an edit touches.
#include <gtest/gtest.h>

#include <set>

#include "busobjs.h"
#include "tmpattredit.h"

TEST(TmpAttrEdit, NameRules) {
    struct Case { wxString name; bool ok; };
    // The two names built from MaxNameLength sit on either side of the limit: exactly that length
    // passes and one more character fails. The accented letters at the end fail because only ASCII
    // letters count.
    const Case cases[] = {
        {"Net", true},
        {"_total2", true},
        {wxString(CTmpAttrEdit::MaxNameLength, 'a'), true},
        {wxString(CTmpAttrEdit::MaxNameLength + 1, 'a'), false},
        {wxString(300, 'x'), false},
        {"", false},
        {"2nd", false},
        {"net amount", false},
        {" Net", false},
        {"Work.Net", false},
        {"a/b", false},
        {"Items[0]", false},
        {wxString::FromUTF8("Preis\xc3\xa4"), false},
        {wxString::FromUTF8("\xc3\x84nderung"), false},
    };
    for (const Case& c : cases) {
        // Declared anew for each case, because ValidateName leaves the text alone when it accepts
        // a name; a reason left from an earlier case would break the check for emptiness.
        wxString why;
        EXPECT_EQ(CTmpAttrEdit::ValidateName(c.name, why), c.ok) << c.name;
        EXPECT_EQ(why.empty(), c.ok) << c.name;
    }
}

TEST(TmpAttrEdit, TypedTypesAreCompletedFromTheChoices) {
    struct Case { const char* typed; const char* type; bool known; };
    // The typed text has to be the beginning of a choice, in any case. "integer" is longer than
    // "int", so it matches nothing and comes back as typed, still unknown.
    for (const Case& c : {Case{"str", "String", true}, Case{"F", "float", true},
                          Case{"int", "int", true}, Case{"String", "String", true},
                          Case{"Double", "Double", false}, Case{"", "", false},
                          Case{"integer", "integer", false}}) {
        const wxString type = CTmpAttrEdit::CompleteType(c.typed);
        EXPECT_EQ(type, c.type) << c.typed;
        EXPECT_EQ(CTmpAttrEdit::IsKnownType(type), c.known) << c.typed;
    }
}

TEST(TmpAttrEdit, RowsFollowThePositionsAndAreWrittenInRowOrder) {
    CBusObjTmp tmp;
    // Stored out of order on purpose: the ids 7, 2, 4 have to load as 2, 4, 7. An attribute lists
    // its type before its name, a row its name before its type.
    tmp.m_attrs = {{7, "int", "Count"}, {2, "String", "Name"}, {4, "Double", "Net"}};
    std::vector<CTmpAttrRow> rows = CTmpAttrEdit::Rows(&tmp);
    const std::vector<CTmpAttrRow> loaded = {
        {2, "Name", "String"}, {4, "Net", "Double"}, {7, "Count", "int"}};
    EXPECT_EQ(rows, loaded);
    EXPECT_TRUE(CTmpAttrEdit::Rows(nullptr).empty());

    // A row removed from the middle and one added: the positions become the row order.
    rows.erase(rows.begin() + 1);
    // Position -1 marks a row that has no stored attribute behind it yet.
    rows.push_back({-1, "Added", "float"});
    CTmpAttrEdit::Write(rows, tmp);
    // The old positions 2 and 7 and the -1 are gone, replaced by the row indexes 0, 1 and 2.
    const std::vector<CTmpAttr> written = {
        {0, "String", "Name"}, {1, "int", "Count"}, {2, "float", "Added"}};
    EXPECT_EQ(tmp.m_attrs, written);
}

TEST(TmpAttrEdit, DuplicatesAreFoundCaseBlindAmongTheOtherRows) {
    const std::vector<CTmpAttrRow> rows = {{0, "Name", "String"}, {1, "Net", "float"}};
    EXPECT_EQ(CTmpAttrEdit::FindDuplicate(rows, 1, "NAME"), 0);
    EXPECT_EQ(CTmpAttrEdit::FindDuplicate(rows, 0, "name"), -1) << "the row itself";
    // Row 2 lies past the end of the list, as for a row not added yet, so no row is left out of
    // the search.
    EXPECT_EQ(CTmpAttrEdit::FindDuplicate(rows, 2, "net"), 1);
    EXPECT_EQ(CTmpAttrEdit::FindDuplicate(rows, 2, "Nett"), -1);
}

TEST(TmpAttrEdit, EffectsOnTheRulesThatUseTheAttributes) {
    CBusObjTmp before;
    before.m_strVarName = "Work";
    before.m_attrs = {{1, "float", "Net"}, {2, "String", "Ref"}, {3, "int", "Count"},
                      {4, "int", "Spare"}};
    // Kept in lower case because isUsed lowers the path it is asked about. "Spare" is missing, so
    // neither removing nor retyping it may produce an effect.
    const std::set<wxString> used = {"work.net", "work.ref", "work.count"};
    auto isUsed = [&](const wxString& path) { return used.count(path.Lower()) > 0; };
    using E = CTmpAttrEffect;

    struct Case {
        const char* what;
        std::vector<CTmpAttrRow> rows;
        std::vector<CTmpAttrEffect> effects;
    };
    // The numbers in the rows are the attribute ids from above and tie a row to its attribute. Row
    // 2 named "Reference" is therefore a rename of "Ref", which costs its rules just as the
    // removal of "Count" does. Effects are listed in the order of the stored attributes, and the
    // comparison depends on that.
    const Case cases[] = {
        {"unchanged",
         {{1, "Net", "float"}, {2, "Ref", "String"}, {3, "Count", "int"}, {4, "Spare", "int"}},
         {}},
        {"case of a name only, and new rows",
         {{1, "NET", "float"}, {2, "Ref", "String"}, {3, "Count", "int"}, {-1, "Net2", "int"}},
         {}},
        {"retyped",
         {{1, "Net", "int"}, {2, "Ref", "String"}, {3, "Count", "int"}},
         {{E::RETYPE, "Work.Net"}}},
        {"renamed and removed",
         {{1, "Net", "float"}, {2, "Reference", "String"}, {4, "Spare", "String"}},
         {{E::DELETE_RULES, "Work.Ref"}, {E::DELETE_RULES, "Work.Count"}}},
        {"a new row named as a removed one is another attribute",
         {{1, "Net", "float"}, {2, "Ref", "String"}, {-1, "Count", "int"}},
         {{E::DELETE_RULES, "Work.Count"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTmpAttrEdit::Effects(before, c.rows, isUsed), c.effects) << c.what;
}
