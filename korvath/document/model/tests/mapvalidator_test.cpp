// The validator over small maps with a host that records every line, question and notice, and
// whose server is a table of definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <type_traits>

#include <wx/defs.h>

#include <testsupport.h>

#include "mapvalidator.h"
#include "mappaths.h"

using vostrel::test::Concat;

namespace {

using Lines = std::vector<wxString>;

// Each callback records its call or answers from a member that the test sets beforehand. The host
// keeps a reference to the rule list the validator works on, because ConvertToCustom replaces
// entries in it, so the list must outlive the host.
class CFakeHost : public CMapValidationHost {
public:
    explicit CFakeHost(COperations& rules) : m_rules(rules) {}

    void Output(const wxString& line) override { m_lines.push_back(line); }
    wxString Text(int id, const wxString& a1, const wxString& a2) override {
        // Renders the message number and its arguments instead of real text: number 771 without
        // arguments becomes "#771", and 797 with "Map" and "\tIn.Gone\n" becomes
        // "#797(Map|\tIn.Gone\n)". The expectations below are written in this form.
        wxString text = wxString::Format("#%d", id);
        if (!a1.empty() || !a2.empty())
            text += "(" + a1 + "|" + a2 + ")";
        return text;
    }
    // Scripted answers are used up from the front. Once they run out the host agrees, with wxYES
    // for a Yes/No question and wxOK for any other. The question is recorded in both cases, so a
    // test can also prove that none was asked.
    int Ask(const wxString& text, long style) override {
        m_asked.push_back(text);
        if (!m_answers.empty()) {
            int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        }
        return (style & wxYES_NO) ? wxYES : wxOK;
    }
    // The flag decides just whether a line is written; the result is the same either way.
    bool CheckIncompleteRules(bool report) override {
        if (report && m_incomplete)
            m_lines.push_back("incomplete");
        return m_incomplete;
    }
    void CommitEdits() override { m_notices.push_back("commit"); }
    void RuleChanged(const wxString& path) override { m_notices.push_back("changed " + path); }
    void RuleReplaced(const wxString& path) override { m_notices.push_back("replaced " + path); }
    bool ConvertToCustom(const wxString& path) override {
        for (int i = 0; i < m_rules.GetCount(); ++i) {
            if (m_rules.GetAt(i)->m_dest.m_strPath != path)
                continue;
            // The copy is made before the assignment destroys the old rule, and the new one takes
            // the same slot, so count and order stay. Pointers to the old rule are dead
            // afterwards. The host does not touch the indexes, so the validator has to enter the
            // new object there itself.
            m_rules.Slot(i) = AsCustom(*m_rules.GetAt(i));
            return true;
        }
        return false;
    }
    bool IsConnected() override { return m_connected; }
    bool IsBusObjOnServer(const wxString& type) override { return m_defs.count(type) != 0; }
    // For an unknown type the output vector is left as it was, so the result has to be checked
    // before the attributes are used.
    bool GetServerAttrs(const wxString& type, std::vector<CServerAttrInfo>& attrs) override {
        auto found = m_defs.find(type);
        if (found == m_defs.end())
            return false;
        attrs = found->second;
        return true;
    }
    bool ResolveAttrPath(const wxString& path, COperationBase::BOAttrPath& info) override {
        info = COperationBase::BOAttrPath();
        info.m_strPath = StripIndexes(path);
        // Looking up an unlisted path adds an empty entry, which then counts as not found. By that
        // time info has been reset and holds the path alone, even though the call returns false.
        info.m_strAttrType = m_resolved[info.m_strPath];
        return !info.m_strAttrType.empty();
    }
    // Fails for a destination in m_failing (an incompatible conversion) and converts.
    bool RegenerateCode(std::unique_ptr<COperationBase>& slot) override {
        // Recorded before the outcome is known, so failed attempts count as well and a rule that
        // is visited twice appears twice.
        m_regenerated.push_back(slot->m_dest.m_strPath);
        if (!m_failing.count(slot->m_dest.m_strPath)) {
            slot->m_strCode = "regenerated";
            return true;
        }
        // The slot is a reference to the owning pointer, so the replacement lands at the old
        // rule's place and the caller must read the rule through the slot again.
        slot = AsCustom(*slot);
        return false;
    }
    void SetModified() override { m_modified = true; }
    void RuleRemoved(const wxString& path) override { m_notices.push_back("removed " + path); }

    static std::unique_ptr<COperationBase> AsCustom(const COperationBase& rule) {
        auto custom = std::make_unique<COperationCustom>();
        // Assigning through the base reference copies the shared fields, such as order,
        // destination, sources and code, while the object stays a COperationCustom. What belongs
        // to the old kind alone, such as a join's delimiters or a submap's name, is dropped.
        static_cast<COperationBase&>(*custom) = rule;
        return custom;
    }

    COperations& m_rules;
    Lines m_lines, m_asked, m_notices, m_regenerated;
    // Answers for Ask in the order the questions are expected; a surplus answer stays here
    // unnoticed.
    std::deque<int> m_answers;
    bool m_incomplete = false, m_connected = true, m_modified = false;
    std::map<wxString, std::vector<CServerAttrInfo>> m_defs;
    // Maps a path without its index parts to the attribute type that ResolveAttrPath reports.
    std::map<wxString, wxString> m_resolved;
    std::set<wxString> m_failing;
};

// The type defaults to "String" whatever the path names, so a case about a Double attribute has to
// set the type itself or the server check reports a mismatch.
COperationBase::BOAttrPath End(const wxString& path, const wxString& type = "String") {
    COperationBase::BOAttrPath end;
    end.m_strPath = path;
    end.m_strAttrType = type;
    return end;
}

// A map: source In (Order), destination Out (Invoice), temporary Tmp; rules added by the cases.
struct CMap {
    CMap() {
        auto in = std::make_unique<CBusObjIn>();
        in->m_strBOType = "Order";
        in->m_strVarName = "In";
        objs.Add(std::move(in));
        auto out = std::make_unique<CBusObjOut>();
        out->m_strBOType = "Invoice";
        out->m_strVarName = "Out";
        objs.Add(std::move(out));
        auto tmp = std::make_unique<CBusObjTmp>();
        tmp->m_strBOType = CBusObjTmp::TypeName;
        tmp->m_strVarName = "Tmp";
        // Server tables are given below for Order, Line and Invoice but not for the temporary
        // object; its one attribute is described here.
        tmp->m_attrs.push_back({1, "Double", "Net"});
        objs.Add(std::move(tmp));
        // Items is the attribute whose type, Line, has a table of its own, so the Name inside it
        // is reached by following Items one level down.
        host.m_defs["Order"] = {{"Id", "String", false},
                                {"Total", "Double", false},
                                {"Items", "Line", true}};
        host.m_defs["Line"] = {{"Name", "String", false}};
        host.m_defs["Invoice"] = {{"Id", "String", false},
                                  {"Amount", "Double", false},
                                  {"ObjectEventId", "String", false}};
        indexes.Rebuild();
    }

    // std::type_identity_t keeps the settings parameter out of template argument deduction.
    // Without it a call such as Add(1, "Out.Id", {"In.Id"}, lambda) would not compile, because the
    // compiler would try to deduce R from the lambda instead of taking the default COperationCopy.
    template <class R = COperationCopy>
    R* Add(int order, const wxString& dest, std::vector<wxString> sources,
           std::function<void(std::type_identity_t<R>&)> settings = {}) {
        auto rule = std::make_unique<R>();
        rule->m_nExecOrder = order;
        rule->m_dest = End(dest);
        for (const wxString& source : sources)
            rule->m_sources.push_back(End(source));
        // Marked as generated with a known code text, so that a later look at m_strCode tells
        // whether the code was kept ("code") or regenerated ("regenerated"). The settings run
        // after this and may override any field set above.
        rule->m_strCode = "code";
        rule->m_bGenerated = true;
        if (settings)
            settings(*rule);
        R* raw = rule.get();
        rules.Add(std::move(rule));
        // Rebuilt after each rule, so the indexes match the lists before the validator runs. The
        // returned pointer stays good until the rule is replaced or deleted, which the fixing runs
        // do.
        indexes.Rebuild();
        return raw;
    }
    // The lines written since the last call.
    Lines Take() {
        Lines lines;
        lines.swap(host.m_lines);
        return lines;
    }
    const COperationBase* Rule(const wxString& dest) const { return indexes.FindOperation(dest); }

    // The order of these members matters: indexes, host and validator keep references to the ones
    // declared before them, and members are constructed in this order. For the same reason a CMap
    // must not be copied or moved, since the references would still point into the old one.
    CBusObjs objs;
    COperations rules;
    CMapIndexes indexes{objs, rules};
    CFakeHost host{rules};
    CMapValidator validator{objs, rules, indexes, host};
};

// What the cycle check writes when it finds nothing. ValidateOperations runs it after the
// execution orders have passed and before the checks of single rules. For a map without rules
// neither line appears, as the ValidateMap cases that add no rule show.
const Lines kNoCycle = {"Checking for cyclic transformation rules...",
                        "No cyclic transformation rule found. Map is OK."};

}  // namespace

// Each case is run twice on the same map: first in report mode, which must leave the rule alone,
// then in fix mode, which repairs it or gives up. A wrong number of sources mostly turns the rule
// into a Custom one, while a bad split index or a superfluous source is mended within its kind.
TEST(MapValidator, RuleChecksReportEachKindAndRepairWhatTheyCan) {
    struct Case {
        const char* name;
        std::function<void(CMap&)> build;
        Lines errors;          // the lines between the cycle check and the closing line
        bool fixed;            // the fix-mode run passes
        const char* kindAfterFix;
        size_t sourcesAfterFix;
        // Notices expected from the fix run: "changed" when the rule object was edited, "replaced"
        // when another object took its place, and none when the error is fatal.
        Lines fixNotices;
    };
    // The cases keep their faults apart, because one fatal error decides the whole run. The split
    // without delimiter has two errors: the extra source alone would be repairable, but the empty
    // separator is not, so the rule keeps its kind and both sources.
    const Case cases[] = {
        {"good move", [](CMap& m) { m.Add(1, "Out.Id", {"In.Id"}); }, {}, true, "Move", 1, {}},
        {"join with one source",
         [](CMap& m) { m.Add<COperationJoin>(1, "Out.Id", {"In.Id"}); },
         {"Error: Transformation join (Execution order = 1): Must have more than one source "
          "attribute."},
         true, "Custom", 1, {"replaced Out.Id"}},
        {"move with two sources", [](CMap& m) { m.Add(1, "Out.Id", {"In.Id", "In.Total"}); },
         {"Error: Transformation move (Execution order = 1): Must have only one source "
          "attribute."},
         true, "Custom", 2, {"replaced Out.Id"}},
        {"split index below 0",
         [](CMap& m) {
             // The separator is set so that the index is the single error; an empty one would be
             // fatal and hide the repair.
             m.Add<COperationSplit>(1, "Out.Id", {"In.Id"}, [](COperationSplit& r) {
                 r.m_nSubStrIndex = -1;
                 r.m_strDelimiter = ";";
             });
         },
         {"Error: Transformation split (Execution order = 1): Split index has to be greater "
          "than or equal to 0."},
         true, "Split", 1, {"changed Out.Id"}},
        {"split without delimiter and with two sources",
         [](CMap& m) { m.Add<COperationSplit>(1, "Out.Id", {"In.Id", "In.Total"}); },
         {"Error: Transformation split (Execution order = 1): Must have only one source "
          "attribute.",
          "Error: Transformation split (Execution order = 1): Split separator cannot be empty."},
         false, "Split", 2, {}},
        {"set value with a source",
         [](CMap& m) {
             // With a value present the source is the single error, and the fix removes it, which
             // leaves 0 sources.
             m.Add<COperationSetValue>(1, "Out.Id", {"In.Id"},
                                       [](COperationSetValue& r) { r.m_strValue = "x"; });
         },
         {"Error: Transformation set value (Execution order = 1): Should not contain any source "
          "attribute."},
         true, "Set Value", 0, {"changed Out.Id"}},
        {"set value without value", [](CMap& m) { m.Add<COperationSetValue>(1, "Out.Id", {}); },
         {"Error: Transformation set value (Execution order = 1): Can not set value to empty "
          "string."},
         false, "Set Value", 0, {}},
        {"submap without source",
         [](CMap& m) {
             // Name and type are filled in because their absence is fatal; here just the missing
             // source is wrong, and that can be repaired by turning the rule into a Custom one.
             m.Add<COperationSubMap>(1, "Out.Id", {}, [](COperationSubMap& r) {
                 r.m_strSubMapName = "Sub";
                 r.m_strSubMapType = COperationSubMap::SubMapTypeMap;
             });
         },
         {"Error: Transformation submap (Execution order = 1): Must have at least one source "
          "attribute."},
         true, "Custom", 0, {"replaced Out.Id"}},
        {"submap without name and type",
         [](CMap& m) { m.Add<COperationSubMap>(1, "Out.Id", {"In.Id"}); },
         {"Error: Transformation submap (Execution order = 1): Must specify the submap's name.",
          "Error: Transformation submap (Execution order = 1): Submap type is not set."},
         false, "Submap", 1, {}},
        {"incomplete rule", [](CMap& m) { m.Add<COperationBase>(1, "Out.Id", {"In.Id"}); },
         {"Error: (Execution order = 1): Must specify an operation rule."}, false, "", 1, {}},
        {"empty destination", [](CMap& m) { m.Add<COperationCustom>(1, "", {"In.Id"}); },
         {"Error: Transformation rule (Execution order = 1) has empty destination path."}, false,
         "Custom", 1, {}},
        {"source with an empty path",
         [](CMap& m) {
             // Dropping the empty source leaves In.Id and In.Total. Two sources are enough for a
             // join, so it stays a Join and is reported as changed, not replaced.
             m.Add<COperationJoin>(1, "Out.Id", {"In.Id", "", "In.Total"},
                                   [](COperationJoin& r) { r.m_delimiters = {"a", "b", "c", "d"}; });
         },
         {"Error: Transformation rule (Execution order = 1) has a source with an empty "
          "attribute path."},
         true, "Join", 2, {"changed Out.Id"}},
    };
    for (const Case& c : cases) {
        CMap map;
        c.build(map);
        // No expected error lines means that report mode must pass as well.
        const bool clean = c.errors.empty();
        EXPECT_EQ(map.validator.ValidateOperations(false), clean) << c.name;
        const Lines closing = {clean ? "Transformation rules validation OK"
                                     : "Transformation rules validation failed", ""};
        EXPECT_EQ(map.Take(), Concat({{"Validating transformation rule..."}, kNoCycle, c.errors,
                                      closing}))
            << c.name;
        // Report mode must not send a single notice, or the second run would start from a rule
        // that is already altered.
        EXPECT_TRUE(map.host.m_notices.empty()) << c.name;

        EXPECT_EQ(map.validator.ValidateOperations(true), c.fixed) << c.name;
        ASSERT_EQ(map.rules.GetCount(), 1) << c.name;
        const COperationBase* rule = map.rules.GetAt(0);
        EXPECT_EQ(GetOperationTypeName(rule), c.kindAfterFix) << c.name;
        EXPECT_EQ(rule->m_sources.size(), c.sourcesAfterFix) << c.name;
        // Neither an edit nor the change to a Custom rule may touch the code text.
        EXPECT_EQ(rule->m_strCode, "code") << c.name;
        EXPECT_EQ(map.host.m_notices, c.fixNotices) << c.name;
        EXPECT_EQ(map.host.m_modified, !c.fixNotices.empty()) << c.name;
        if (!c.fixed) {
            // The last two lines are the closing line and an empty one, so the third from the end
            // is the last thing written about the rule itself.
            EXPECT_EQ(map.Take().end()[-3],
                      "Cannot correct transformation rule at (Execution order = 1): Error is "
                      "fatal.")
                << c.name;
        }
        // The single rule has order 1, which is a valid sequence, so neither run has a reason to
        // ask.
        EXPECT_TRUE(map.host.m_asked.empty()) << c.name;
    }
}

// All three rules are replaced in one run. A loop that removed a rule and appended its successor
// would change the order of the list or meet the new rule a second time.
TEST(MapValidator, FixModeKeepsTheRuleListInPlaceAndVisitsEachRuleOnce) {
    CMap map;
    map.Add<COperationJoin>(1, "Out.Id", {"In.Id"});
    map.Add(2, "Out.Amount", {"In.Total", "In.Id"});
    map.Add<COperationSubMap>(3, "Tmp.Net", {}, [](COperationSubMap& r) {
        r.m_strSubMapName = "Sub";
        r.m_strSubMapType = COperationSubMap::SubMapTypeMap;
    });
    EXPECT_TRUE(map.validator.ValidateOperations(true));
    Lines order;
    for (const auto& rule : map.rules)
        order.push_back(GetOperationTypeName(rule.get()) + " " + rule->m_dest.m_strPath);
    EXPECT_EQ(order, (Lines{"Custom Out.Id", "Custom Out.Amount", "Custom Tmp.Net"}));
    EXPECT_EQ(map.host.m_notices,
              (Lines{"replaced Out.Id", "replaced Out.Amount", "replaced Tmp.Net"}));
    // The indexes must now lead to the new objects, since the old ones were destroyed by the
    // replacement.
    EXPECT_TRUE(map.indexes.AgreeWithLists());
}

// Any number of zeros may come first; from there on the orders must be 1, 2, 3 and so on. For {0,
// 2, 2, 5} the zero stays and the others become 1, 2, 3. The question comes even though fix mode
// is off, and any answer but Yes leaves the orders as they are and fails the check.
TEST(MapValidator, ExecutionOrdersRunFromOneAfterTheLeadingZeros) {
    struct Case {
        std::vector<int> orders;
        std::deque<int> answers;
        bool ok;
        std::vector<int> after;
        bool asked;
    };
    const Case cases[] = {
        {{0, 0, 1, 2}, {}, true, {0, 0, 1, 2}, false},
        {{1, 3}, {wxYES}, true, {1, 2}, true},
        {{1, 3}, {wxNO}, false, {1, 3}, true},
        {{1, 3}, {wxCANCEL}, false, {1, 3}, true},
        {{0, 2, 2, 5}, {wxYES}, true, {0, 1, 2, 3}, true},
    };
    for (const Case& c : cases) {
        CMap map;
        // Numbers the destinations Out.A0, Out.A1 and so on, because rules are looked up by
        // destination and two with the same path would collide in the indexes.
        int n = 0;
        for (int order : c.orders)
            map.Add(order, wxString::Format("Out.A%d", n++), {"In.Id"});
        map.host.m_answers = c.answers;
        EXPECT_EQ(map.validator.ValidateOperations(false), c.ok) << c.orders.size();
        std::vector<int> after;
        for (const auto& rule : map.rules)
            after.push_back(rule->m_nExecOrder);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(map.host.m_asked, c.asked ? Lines{"#771"} : Lines{});
        const Lines lines = map.Take();
        if (!c.ok) {
            // A declined renumbering ends the check at once: neither the cycle check nor the
            // checks of single rules leave a line.
            EXPECT_EQ(lines, (Lines{"Validating transformation rule...",
                                    "Error: execution order not valid.",
                                    "Transformation rules validation failed", ""}));
        }
        if (c.ok && c.asked) {
            const auto nonZero = std::count_if(c.orders.begin(), c.orders.end(),
                                               [](int order) { return order != 0; });
            // Each rule with a non-zero order is announced, even if its number stays the same: {1,
            // 3} becomes {1, 2} and yields two notices, although the first rule keeps its 1.
            EXPECT_EQ(map.host.m_notices.size(), static_cast<size_t>(nonZero));
            // This also covers the next execution order, which has to follow the renumbering: for
            // {1, 3} it was 4 and must now be 3.
            EXPECT_TRUE(map.indexes.AgreeWithLists());
        }
    }
}

// Sources, destinations and temporary objects are each numbered from 0 on their own. In the third
// case two sources share index 0, so the second one gets 1, while the temporary object keeps its
// 0.
TEST(MapValidator, BusinessObjectIndexesRunFromZeroWithinEachKind) {
    struct Case {
        std::vector<std::pair<int, int>> objs;  // kind (0 in, 1 out, 2 tmp), index
        bool invalid;
        std::vector<int> renumbered;            // in the sorted order
    };
    // The expected numbers are read in list order after the call. The first case is added as 0, 1,
    // 0 and read back as 0, 0, 1, so the list has been sorted by then with the second source last.
    const Case cases[] = {
        {{{0, 0}, {0, 1}, {1, 0}}, false, {0, 0, 1}},
        {{{0, 1}}, true, {0}},
        {{{0, 0}, {0, 0}, {2, 0}}, true, {0, 1, 0}},
        {{{0, 0}, {1, 2}, {2, 0}}, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Built by hand and not from CMap, which would bring three objects of its own into the
        // count.
        CBusObjs objs;
        for (auto [kind, index] : c.objs) {
            std::unique_ptr<CBusObjBase> obj;
            if (kind == 0) obj = std::make_unique<CBusObjIn>();
            if (kind == 1) obj = std::make_unique<CBusObjOut>();
            if (kind == 2) obj = std::make_unique<CBusObjTmp>();
            obj->m_nIndex = index;
            objs.Add(std::move(obj));
        }
        COperations rules;
        CMapIndexes indexes(objs, rules);
        CFakeHost host(rules);
        CMapValidator validator(objs, rules, indexes, host);
        // The result tells whether the indexes were wrong on entry, so it is true even though this
        // very call repairs them. The next call checks the repaired list and has to return false.
        EXPECT_EQ(validator.ValidateBusObjIndexes(true), c.invalid);
        EXPECT_FALSE(validator.ValidateBusObjIndexes(false));
        std::vector<int> after;
        for (const auto& obj : objs)
            after.push_back(obj->m_nIndex);
        EXPECT_EQ(after, c.renumbered);
        // A second repairing call finds nothing left to do.
        EXPECT_FALSE(validator.ValidateBusObjIndexes(true));
    }
}

// A chain runs from a rule's destination to its sources and on to the rules that fill those. It
// ends without a cycle at an attribute that no rule fills, such as In.Id in the last case.
TEST(MapValidator, CyclesAreReportedAlongTheirChain) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::vector<wxString>>> rules;  // dest, sources
        Lines report;  // empty: no cycle
    };
    // The rule reported is the last one on the cycle in list order, not the first one that leads
    // into it. In the third case rule 1 reads Tmp.Net but nothing reads Out.Id, so the report
    // starts at rule 3 and goes from Out.Amount to Tmp.Net and back.
    const Case cases[] = {
        {"own source", {{"Out.Id", {"Out.Id"}}},
         {"Map has cyclic transformation rule!",
          "Transformation rule <Out.Id> at execution order <1> is cyclic.  Its source attribute",
          "\t<Out.Id>."}},
        {"two rules", {{"Out.Id", {"Out.Amount"}}, {"Out.Amount", {"Out.Id"}}},
         {"Map has cyclic transformation rule!",
          "Transformation rule <Out.Amount> at execution order <2> is cyclic.  Its source "
          "attribute",
          "\t<Out.Id> has source attribute", "\t<Out.Amount>."}},
        {"cycle behind the first rule",
         {{"Out.Id", {"Tmp.Net"}}, {"Tmp.Net", {"Out.Amount"}}, {"Out.Amount", {"Tmp.Net"}}},
         {"Map has cyclic transformation rule!",
          "Transformation rule <Out.Amount> at execution order <3> is cyclic.  Its source "
          "attribute",
          "\t<Tmp.Net> has source attribute", "\t<Out.Amount>."}},
        {"chain without cycle", {{"Out.Id", {"Tmp.Net"}}, {"Tmp.Net", {"In.Id"}}}, {}},
    };
    for (const Case& c : cases) {
        CMap map;
        int order = 1;
        // Custom rules are used, and their orders follow the list from 1, so the order in the
        // report is the position of the rule.
        for (const auto& [dest, sources] : c.rules)
            map.Add<COperationCustom>(order++, dest, sources);
        EXPECT_EQ(map.validator.CheckCyclicOperations(), !c.report.empty()) << c.name;
        const Lines expected = c.report.empty()
                                   ? kNoCycle
                                   : Concat({{"Checking for cyclic transformation rules..."},
                                             c.report});
        EXPECT_EQ(map.Take(), expected) << c.name;
    }
}

// The steps are the incomplete rules, the object indexes, the ObjectEventId warnings and then the
// rule check. Cancelling at the first step ends the run, whereas a declined index repair lets the
// rule check go on and makes the whole run fail at its end.
TEST(MapValidator, ValidateMapReportsInItsOrderAndFailsOnADeclinedRepair) {
    struct Case {
        const char* name;
        std::function<void(CMap&)> build;
        std::deque<int> answers;
        bool ok;
        Lines lines;
        Lines asked;
    };
    // Begins each run; "#803" then ends a passing run and "#802" a failing one.
    const Lines head = {"", "#801"};
    const Lines indexOk = {"Validating business object index...", "Business object index OK."};
    const Lines rulesOk = Concat({{"Validating transformation rule..."}, kNoCycle,
                                  {"Transformation rules validation OK", ""}});
    // Object 1 of a CMap is Out. As the single destination it has to carry index 0, so setting it
    // to 4 makes the index check ask.
    const Case cases[] = {
        {"clean", [](CMap& m) { m.Add(1, "Out.Id", {"In.Id"}); }, {}, true,
         Concat({head, indexOk, rulesOk, {"#803"}}), {}},
        {"incomplete rules, cancelled", [](CMap& m) { m.host.m_incomplete = true; }, {wxCANCEL},
         false, Concat({head, {"incomplete", "#802"}}), {"#859"}},
        {"incomplete rules, accepted", [](CMap& m) { m.host.m_incomplete = true; }, {wxOK}, true,
         Concat({head, {"incomplete"}, indexOk,
                 {"Validating transformation rule...", "Transformation rules validation OK", ""},
                 {"#803"}}),
         {"#859"}},
        {"index fixed", [](CMap& m) { m.objs.GetAt(1)->m_nIndex = 4; }, {wxYES}, true,
         Concat({head,
                 {"Validating business object index...",
                  "Error: Business object index not valid. Map will not compile.",
                  "Business object index fixed."},
                 {"Validating transformation rule...", "Transformation rules validation OK", ""},
                 {"#803"}}),
         {"#864"}},
        {"index declined", [](CMap& m) { m.objs.GetAt(1)->m_nIndex = 4; }, {wxNO}, false,
         Concat({head,
                 {"Validating business object index...",
                  "Error: Business object index not valid. Map will not compile."},
                 {"Validating transformation rule...", "Transformation rules validation OK", ""},
                 {"#802"}}),
         {"#864"}},
        {"ObjectEventId warnings",
         [](CMap& m) {
             // The attribute name is matched without regard to case and behind an indexed part of
             // the path.
             m.Add(1, "Out.Header[0].objecteventid", {"In.Id"});
             // The empty destination makes the rule check fail, and it also sends a rule without
             // any path through the search for ObjectEventId.
             m.Add<COperationCustom>(2, "", {});
         },
         {}, false,
         Concat({head, indexOk,
                 {"Warning: Transformation rule with destination attribute "
                  "'Out.Header[0].objecteventid' is mapping to ObjectEventId.",
                  "Warning: Transformation rule with destination attribute 'ObjectEventId' "
                  "attribute has been detected.",
                  "\tAny attempt to set the value of this attribute will be ignored since its "
                  "value will be overwritten during runtime with the ObjectEventId of the source "
                  "object.",
                  "Validating transformation rule..."},
                 kNoCycle,
                 {"Error: Transformation rule (Execution order = 2) has empty destination path.",
                  "Transformation rules validation failed", "", "#802"}}),
         {}},
    };
    for (const Case& c : cases) {
        CMap map;
        c.build(map);
        map.host.m_answers = c.answers;
        EXPECT_EQ(map.validator.ValidateMap(true), c.ok) << c.name;
        EXPECT_EQ(map.Take(), c.lines) << c.name;
        EXPECT_EQ(map.host.m_asked, c.asked) << c.name;
        const bool committed = !map.host.m_notices.empty() && map.host.m_notices[0] == "commit";
        // Pending edits are committed once the question about incomplete rules is settled. Just
        // the cancelled case ends before that; the case answered with No has already passed this
        // point.
        EXPECT_EQ(committed, c.answers.empty() || c.answers[0] != wxCANCEL) << c.name;
    }
}

// Missing object types are checked first, and if one is found the rules are not examined.
// Otherwise rules with a vanished attribute are offered for deletion, and rules whose recorded
// types differ from the server's get their types corrected and their code regenerated.
TEST(MapValidator, ServerValidationRepairsTypesAndOffersToDeleteRules) {
    // This line says that something was inconsistent when the check began. The return value
    // describes the state after the repairs, so a run can write this line and still return true.
    const wxString closingFailed = "Map validation with server failed.";
    const wxString repairedLine = "Transformation rules with type inconsistencies were "
                                  "regenerated. Incompatible transformations were converted to "
                                  "\"Custom\".";
    struct Case {
        const char* name;
        std::function<void(CMap&)> build;
        std::deque<int> answers;
        bool deleteWithoutAsking;
        bool typesOk, rulesOk;
        Lines lines;       // after "Validating map with server..."; before the rule check
        Lines asked;
        Lines rulesAfter;  // kind and destination, in list order
    };
    // In the deletion cases one rule is bad through its source and another through its
    // destination, and the two have different message texts. One question covers them together and
    // lists the attributes one per line. Answering No keeps the rules and leaves rulesOk false.
    const Case cases[] = {
        {"clean", [](CMap& m) { m.Add(1, "Out.Id", {"In.Id"}); }, {}, false, true, true,
         {"Map validation with server OK."}, {}, {"Move Out.Id"}},
        {"missing type",
         [](CMap& m) {
             // Without the Invoice table neither Out.Nothing nor In.Nothing is reported and
             // rulesOk stays true: a missing type ends the check before the attributes are looked
             // at.
             m.host.m_defs.erase("Invoice");
             m.Add(1, "Out.Nothing", {"In.Nothing"});
         },
         {}, false, false, true,
         {"Error: Business object type Invoice (Out) does not exist in server.", closingFailed},
         {}, {"Move Out.Nothing"}},
        {"attribute gone, deleted on Yes",
         [](CMap& m) {
             m.Add(1, "Out.Id", {"In.Id"});
             m.Add(2, "Out.Amount", {"In.Items[2].Gone"});
             m.Add(3, "Out.Gone", {"In.Id"});
         },
         {wxYES}, false, true, true,
         {"Error: Transformation at execution order 2 (Destination Attribute <Out.Amount>) uses "
          "invalidate attribute \"In.Items[2].Gone\".",
          "Error: Transformation at execution order 3 (Destination Attribute <Out.Gone>) uses "
          "invalid attribute \"Out.Gone\".",
          closingFailed, "Invalid transformation rules have been deleted."},
         {"#797(Map|\tIn.Items[2].Gone\n\tOut.Gone\n)"}, {"Move Out.Id"}},
        {"attribute gone, kept on No",
         [](CMap& m) { m.Add(1, "Out.Amount", {"In.Gone"}); }, {wxNO}, false, true, false,
         {"Error: Transformation at execution order 1 (Destination Attribute <Out.Amount>) uses "
          "invalidate attribute \"In.Gone\".",
          closingFailed},
         {"#797(Map|\tIn.Gone\n)"}, {"Move Out.Amount"}},
        {"attribute gone, deleted without asking",
         [](CMap& m) { m.Add(1, "Out.Amount", {"In.Gone"}); }, {}, true, true, true,
         {"Error: Transformation at execution order 1 (Destination Attribute <Out.Amount>) uses "
          "invalidate attribute \"In.Gone\".",
          closingFailed, "Invalid transformation rules have been deleted."},
         {}, {}},
        {"index parts are not looked up; types compare case-blind",
         [](CMap& m) {
             m.Add(1, "Out.Id", {"In.Items[2].Name"}, [](COperationCopy& r) {
                 // Lower case against the server's "String" must not count as a changed type.
                 r.m_sources[0].m_strAttrType = "string";
             });
         },
         {}, false, true, true, {"Map validation with server OK."}, {}, {"Move Out.Id"}},
        {"source type changed, regenerated",
         [](CMap& m) {
             m.Add(1, "Out.Amount", {"In.Total"}, [](COperationCopy& r) {
                 r.m_sources[0].m_strAttrType = "Integer";
                 // Add would leave "String" here, and since the server says Double for Amount, a
                 // second inconsistency would be reported.
                 r.m_dest.m_strAttrType = "Double";
             });
             // The answer of ResolveAttrPath for the source, in agreement with the Double in the
             // table of Order.
             m.host.m_resolved["In.Total"] = "Double";
         },
         {}, false, true, true,
         {"Error: Transformation at execution order 1 (Destination Attribute <Out.Amount>): "
          "source attribute \"In.Total\" has inconsistent type information. (Type used: "
          "\"Integer\" --> Type in server: \"Double\")",
          "\tFixing type info for transformation...", "\tRegenerating code for transformation...",
          "\tCode regeneration successful.", closingFailed, repairedLine},
         {}, {"Move Out.Amount"}},
        {"incompatible types, converted to Custom",
         [](CMap& m) {
             m.Add(1, "Out.Id", {"In.Id"});
             // The rule that gets replaced stands between two consistent ones, so a slip in the
             // position after the replacement would show in their kinds or their order.
             m.Add(2, "Out.Amount", {"In.Total"}, [](COperationCopy& r) {
                 r.m_sources[0].m_strAttrType = "Double";
                 r.m_dest.m_strAttrType = "Date";
             });
             m.Add(3, "Tmp.Net", {"In.Total"}, [](COperationCopy& r) {
                 r.m_sources[0].m_strAttrType = "Double";
                 r.m_dest.m_strAttrType = "Double";
             });
             m.host.m_failing = {"Out.Amount"};
         },
         {}, false, true, true,
         {"Error: Transformation at execution order 2 (Destination Attribute <Out.Amount>): "
          "destination attribute has inconsistent type information. (Type used: \"Date\" --> "
          "Type in server: \"Double\")",
          "\tFixing type info for transformation...", "\tRegenerating code for transformation...",
          "\tCode regeneration failed. Transformation rule was converted to \"Custom\".",
          closingFailed, repairedLine},
         {}, {"Move Out.Id", "Custom Out.Amount", "Move Tmp.Net"}},
        {"customized code is not regenerated",
         [](CMap& m) {
             // Add marks this rule as generated too, yet its code must not be regenerated; just
             // the type information is corrected.
             m.Add<COperationCustom>(1, "Out.Amount", {"In.Total"}, [](COperationCustom& r) {
                 r.m_sources[0].m_strAttrType = "Integer";
                 r.m_dest.m_strAttrType = "Double";
             });
         },
         {}, false, true, true,
         {"Error: Transformation at execution order 1 (Destination Attribute <Out.Amount>): "
          "source attribute \"In.Total\" has inconsistent type information. (Type used: "
          "\"Integer\" --> Type in server: \"Double\")",
          "\tFixing type info for transformation...",
          "\tTransformation contains customized code. Will not regenerate.", closingFailed,
          repairedLine},
         {}, {"Custom Out.Amount"}},
    };
    for (const Case& c : cases) {
        CMap map;
        c.build(map);
        map.host.m_answers = c.answers;
        wxString missing;
        bool typesOk = false, rulesOk = false;
        EXPECT_EQ(map.validator.ValidateWithServer("Map", missing, typesOk, rulesOk,
                                                   c.deleteWithoutAsking, true),
                  c.typesOk && c.rulesOk)
            << c.name;
        EXPECT_EQ(typesOk, c.typesOk) << c.name;
        EXPECT_EQ(rulesOk, c.rulesOk) << c.name;
        // Each missing type is listed with a tab before it and a line end after it, ready to be
        // put into a message.
        EXPECT_EQ(missing, c.typesOk ? "" : "\tInvoice\n") << c.name;
        Lines lines = map.Take();
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines[0], "Validating map with server...") << c.name;
        lines.erase(lines.begin());
        if (c.typesOk && c.rulesOk)  // then the rule check follows
            lines.resize(std::min(lines.size(), c.lines.size()));
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(map.host.m_asked, c.asked) << c.name;
        Lines after;
        for (const auto& rule : map.rules)
            after.push_back(GetOperationTypeName(rule.get()) + " " + rule->m_dest.m_strPath);
        EXPECT_EQ(after, c.rulesAfter) << c.name;
        // Holds after deletions as well as replacements, so both must reach the indexes.
        EXPECT_TRUE(map.indexes.AgreeWithLists()) << c.name;
    }
}

// Each source is recorded as Boolean while the server says Double, and each destination type is
// right, so every rule has exactly one inconsistency. Since regeneration fails for all three,
// every slot gets a new object while the loop is still running.
TEST(MapValidator, ServerValidationVisitsEveryRuleOnceWhileRulesAreReplaced) {
    CMap map;
    int order = 1;
    for (const auto& [dest, type] : {std::pair{"Out.Id", "String"}, std::pair{"Out.Amount", "Double"},
                                     std::pair{"Tmp.Net", "Double"}})
        map.Add(order++, dest, {"In.Total"}, [type = type](COperationCopy& r) {
            r.m_sources[0].m_strAttrType = "Boolean";
            r.m_dest.m_strAttrType = type;
        });
    map.host.m_failing = {"Out.Id", "Out.Amount", "Tmp.Net"};
    wxString missing;
    bool typesOk = false, rulesOk = false;
    map.validator.ValidateWithServer("Map", missing, typesOk, rulesOk, false, true);
    // A rule skipped after a replacement would be missing from this list, and one met again would
    // be in it twice.
    EXPECT_EQ(map.host.m_regenerated, (Lines{"Out.Id", "Out.Amount", "Tmp.Net"}));
    for (const auto& rule : map.rules) {
        EXPECT_EQ(GetOperationTypeName(rule.get()), "Custom");
        // m_resolved has no entry for In.Total, so ResolveAttrPath fails for it and the Double has
        // to come from the attribute table of Order. It must also have reached the new Custom
        // object and not just the one that was replaced.
        EXPECT_EQ(rule->m_sources[0].m_strAttrType, "Double");
    }
    EXPECT_TRUE(map.indexes.AgreeWithLists());
}

// Deletion without asking is switched on and the rule reads an attribute the server does not have,
// so with a connection the rule would be deleted.
TEST(MapValidator, ServerValidationWithoutConnectionLeavesEverythingAlone) {
    CMap map;
    map.Add(1, "Out.Amount", {"In.Gone"});
    map.host.m_connected = false;
    wxString missing = "kept";
    // The two flags start with different values, so that a call which sets both to the same value
    // is noticed.
    bool typesOk = true, rulesOk = false;
    EXPECT_FALSE(map.validator.ValidateWithServer("Map", missing, typesOk, rulesOk, true, true));
    EXPECT_TRUE(map.Take().empty());
    EXPECT_EQ(missing, "kept");
    EXPECT_TRUE(typesOk);
    EXPECT_FALSE(rulesOk);
    EXPECT_EQ(map.rules.GetCount(), 1);
}

// Items itself belongs to depth 1 and its Name to depth 2, so a limit of 1 still lists the
// business object but not what is inside it.
TEST(MapValidator, ServerAttributeTableFollowsBusinessObjectsToTheMaximumDepth) {
    struct Case {
        int maxDepth;
        std::vector<wxString> keys;
    };
    const Case cases[] = {
        {1, {"In.Id", "In.Items", "In.Total"}},
        {2, {"In.Id", "In.Items", "In.Items.Name", "In.Total"}},
    };
    for (const Case& c : cases) {
        CMap map;
        CServerAttrTable table;
        EXPECT_TRUE(map.validator.CollectServerAttrTypes(table, "In", "Order", 1, c.maxDepth));
        // The server lists Id, Total, Items, but the keys are expected in alphabetical order,
        // since the table hands them out sorted.
        std::vector<wxString> keys;
        for (const auto& [key, type] : table)
            keys.push_back(key);
        EXPECT_EQ(keys, c.keys);
        // A type without a definition must be reported as a failure, even though the table already
        // holds entries from the call before.
        EXPECT_FALSE(map.validator.CollectServerAttrTypes(table, "X", "Unknown", 1, c.maxDepth));
    }
}
