// The indexes of an open map over its business-object and rule lists, with the breakpoints and
// the next execution order, checked against the lists they index.
#include <functional>

#include <gtest/gtest.h>

#include "mapindexes.h"

namespace {

// A small open map: a source, a destination and two rules (execution orders 1 and 2), indexed,
// with a breakpoint on the first rule.
struct CSampleMap {
    CSampleMap() {
        AddBusObj<CBusObjIn>("ObjCustomer");
        AddBusObj<CBusObjOut>("ObjClient");
        AddRule("ObjClient.Name", 1);
        AddRule("ObjClient.Address", 2);
        indexes.Rebuild();
        indexes.AddBreakpoint("ObjClient.Name");
    }
    template <class T>
    CBusObjBase* AddBusObj(const wxString& name) {
        auto obj = std::make_unique<T>();
        obj->m_strVarName = name;
        return objs.GetAt(objs.Add(std::move(obj)));
    }
    COperationBase* AddRule(const wxString& dest, int execOrder,
                            std::unique_ptr<COperationBase> rule =
                                std::make_unique<COperationCopy>()) {
        rule->m_dest.m_strPath = dest;
        rule->m_nExecOrder = execOrder;
        return rules.GetAt(rules.Add(std::move(rule)));
    }
    int RulePos(const wxString& dest) const {
        for (int i = 0; i < rules.GetCount(); ++i)
            if (rules.GetAt(i)->m_dest.m_strPath == dest)
                return i;
        return -1;
    }
    // The breakpoints' paths joined by ","; the array handed in holds a stale entry first.
    wxString Breakpoints() const {
        wxArrayString paths;
        paths.push_back("stale");
        indexes.GetBreakpointPaths(paths);
        return wxJoin(paths, ',');
    }

    CBusObjs objs;
    COperations rules;
    CMapIndexes indexes{objs, rules};
};

}  // namespace

TEST(MapIndexes, RegisteredObjectsAndRulesAreFoundByTheirExactKey) {
    CSampleMap map;
    ASSERT_TRUE(map.indexes.AgreeWithLists());
    EXPECT_EQ(map.indexes.GetNextExecOrder(), 3);

    CBusObjBase* tmp = map.AddBusObj<CBusObjTmp>("ObjTemporary");
    map.indexes.RegisterBusObj(tmp);
    map.indexes.RegisterBusObj(nullptr);
    COperationBase* total = map.AddRule("ObjTemporary.Total", 5);
    map.indexes.RegisterOperation(total);
    map.indexes.RegisterOperation(nullptr);
    EXPECT_EQ(map.indexes.ComputeNextExecOrder(), 6);
    EXPECT_TRUE(map.indexes.AgreeWithLists());

    struct Case { const char* key; const CBusObjBase* obj; const COperationBase* rule; };
    const Case cases[] = {
        {"ObjClient", map.objs.GetAt(1), nullptr},
        {"objclient", nullptr, nullptr},
        {"ObjTemporary", tmp, nullptr},
        {"ObjClient.Name", nullptr, map.rules.GetAt(map.RulePos("ObjClient.Name"))},
        {"ObjClient.NAME", nullptr, nullptr},
        {"ObjTemporary.Total", nullptr, total},
        {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.indexes.FindBusObj(c.key), c.obj) << c.key;
        EXPECT_EQ(map.indexes.IsBusObjNameUsed(c.key), c.obj != nullptr) << c.key;
        EXPECT_EQ(map.indexes.FindOperation(c.key), c.rule) << c.key;
        EXPECT_EQ(map.indexes.HasOperation(c.key), c.rule != nullptr) << c.key;
    }

    // Breakpoints go only on indexed rules.
    struct Mark { const char* path; bool added; };
    for (const Mark& m : {Mark{"ObjClient.Address", true}, Mark{"objclient.address", false},
                          Mark{"ObjClient.Nothing", false}, Mark{"ObjTemporary", false}})
        EXPECT_EQ(map.indexes.AddBreakpoint(m.path), m.added) << m.path;
    EXPECT_EQ(map.Breakpoints(), "ObjClient.Address,ObjClient.Name");
    EXPECT_TRUE(map.indexes.RemoveBreakpoint("ObjClient.Address"));
    EXPECT_FALSE(map.indexes.RemoveBreakpoint("ObjClient.Address"));
    EXPECT_TRUE(map.indexes.AgreeWithLists());
}

TEST(MapIndexes, UnregisteringARuleDropsItsBreakpoint) {
    struct Case { const char* path; bool wasRule; const char* breakpointsLeft; };
    const Case cases[] = {
        {"ObjClient.Name", true, ""},
        {"ObjClient.Address", true, "ObjClient.Name"},
        {"objclient.name", false, "ObjClient.Name"},
        {"ObjClient.Nothing", false, "ObjClient.Name"},
    };
    for (const Case& c : cases) {
        CSampleMap map;
        EXPECT_EQ(map.indexes.UnregisterOperation(c.path), c.wasRule) << c.path;
        EXPECT_FALSE(map.indexes.HasOperation(c.path)) << c.path;
        EXPECT_EQ(map.Breakpoints(), c.breakpointsLeft) << c.path;
        EXPECT_FALSE(map.indexes.UnregisterOperation(c.path)) << c.path;
    }

    struct ObjCase { const char* name; bool wasObj; };
    for (const ObjCase& c : {ObjCase{"ObjCustomer", true}, ObjCase{"objcustomer", false}}) {
        CSampleMap map;
        EXPECT_EQ(map.indexes.UnregisterBusObj(c.name), c.wasObj) << c.name;
        EXPECT_FALSE(map.indexes.UnregisterBusObj(c.name)) << c.name;
        EXPECT_EQ(map.indexes.FindBusObj("ObjClient"), map.objs.GetAt(1)) << c.name;
    }

    // A rule whose destination moved is taken out under its old key and entered under the new.
    CSampleMap map;
    COperationBase* rule = map.indexes.FindOperation("ObjClient.Name");
    ASSERT_TRUE(map.indexes.UnregisterOperation("ObjClient.Name"));
    rule->m_dest.m_strPath = "ObjClient.FullName";
    map.indexes.RegisterOperation(rule);
    EXPECT_TRUE(map.indexes.AgreeWithLists());
    EXPECT_EQ(map.indexes.FindOperation("ObjClient.FullName"), rule);
}

TEST(MapIndexes, RebuildingDropsTheBreakpointsOfVanishedRules) {
    // What happens to the list before the rebuild -> breakpoints left (both were set).
    struct Case { const char* change; std::function<void(CSampleMap&)> edit; const char* left; };
    const Case cases[] = {
        {"none", [](CSampleMap&) {}, "ObjClient.Address,ObjClient.Name"},
        {"removed", [](CSampleMap& m) { m.rules.RemoveAt(m.RulePos("ObjClient.Address")); },
         "ObjClient.Name"},
        {"moved", [](CSampleMap& m) { m.rules.GetAt(0)->m_dest.m_strPath = "ObjClient.Id"; },
         "ObjClient.Address"},
        {"all removed", [](CSampleMap& m) { m.rules.RemoveAll(); }, ""},
        // A new rule object under the same path (a changed kind) keeps the breakpoint.
        {"replaced", [](CSampleMap& m) {
             m.rules.RemoveAt(m.RulePos("ObjClient.Name"));
             m.AddRule("ObjClient.Name", 1, std::make_unique<COperationCustom>());
         }, "ObjClient.Address,ObjClient.Name"},
    };
    for (const Case& c : cases) {
        CSampleMap map;
        ASSERT_TRUE(map.indexes.AddBreakpoint("ObjClient.Address"));
        c.edit(map);
        map.indexes.Rebuild();
        EXPECT_EQ(map.Breakpoints(), c.left) << c.change;
        EXPECT_TRUE(map.indexes.AgreeWithLists()) << c.change;
    }
}

TEST(MapIndexes, IncompleteRulesHaveNoKeyButAreFoundByNumber) {
    CSampleMap map;
    map.rules.GetAt(1)->m_nCodeNumber = 42;
    COperationBase* incomplete = map.AddRule("", 3, std::make_unique<COperationBase>());
    incomplete->m_nCodeNumber = 7;
    map.indexes.RegisterOperation(incomplete);
    EXPECT_FALSE(map.indexes.HasOperation(""));
    map.indexes.Rebuild();
    EXPECT_FALSE(map.indexes.HasOperation(""));
    EXPECT_EQ(map.indexes.GetNextExecOrder(), 4);
    EXPECT_TRUE(map.indexes.AgreeWithLists());

    struct Case { int number; const COperationBase* rule; };
    for (const Case& c : {Case{42, map.rules.GetAt(1)}, Case{7, incomplete}, Case{8, nullptr}})
        EXPECT_EQ(map.indexes.FindOperationByNumber(c.number), c.rule) << c.number;
}

TEST(MapIndexes, TheCheckFailsWhenAnIndexDisagreesWithTheLists) {
    // Each change leaves an index or the next execution order behind the lists; a rebuild
    // brings them together again.
    std::unique_ptr<COperationBase> detached;
    struct Case { const char* change; std::function<void(CSampleMap&)> edit; };
    const Case cases[] = {
        {"object renamed", [](CSampleMap& m) { m.objs.GetAt(0)->m_strVarName = "ObjBuyer"; }},
        {"object not registered", [](CSampleMap& m) { m.AddBusObj<CBusObjTmp>("ObjTemporary"); }},
        {"object unregistered", [](CSampleMap& m) { m.indexes.UnregisterBusObj("ObjClient"); }},
        {"rule moved", [](CSampleMap& m) { m.rules.GetAt(1)->m_dest.m_strPath = "ObjClient.Id"; }},
        {"rule not registered", [](CSampleMap& m) { m.AddRule("ObjClient.Id", 2); }},
        {"rule unregistered",
         [](CSampleMap& m) { m.indexes.UnregisterOperation("ObjClient.Address"); }},
        {"rule taken out", [&detached](CSampleMap& m) {
             detached = m.rules.Detach(m.RulePos("ObjClient.Address"));
         }},
        {"breakpoint on a replaced rule", [&detached](CSampleMap& m) {
             detached = m.rules.Detach(m.RulePos("ObjClient.Name"));
             m.indexes.RegisterOperation(m.AddRule("ObjClient.Name", 1));
         }},
        {"execution order raised", [](CSampleMap& m) { m.rules.GetAt(1)->m_nExecOrder = 9; }},
        {"next execution order set", [](CSampleMap& m) { m.indexes.SetNextExecOrder(2); }},
    };
    for (const Case& c : cases) {
        CSampleMap map;
        c.edit(map);
        EXPECT_FALSE(map.indexes.AgreeWithLists()) << c.change;
        map.indexes.Rebuild();
        EXPECT_TRUE(map.indexes.AgreeWithLists()) << c.change;
    }
}

// A new rule's execution order is one past the highest; where that would pass the last order a
// rule may take (2147483646, so that one past it is still an int), it is the lowest positive
// order that no rule has, never a wrapped one.
TEST(MapIndexes, TheNextExecutionOrderNeverWraps) {
    struct Case { std::vector<int> orders; int next; };
    const Case cases[] = {
        {{}, 1},
        {{1, 2, 3}, 4},
        {{3, 1}, 4},
        {{-5, -7}, -4},
        {{0}, 1},
        {{2147483645}, 2147483646},
        {{1, 2147483646}, 2},
        {{2147483647}, 1},
        {{2147483647, 1, 2, 4}, 3},
        {{-2147483647 - 1, 2147483647}, 1},
        {{2, 2, 1, 2147483647, 3}, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextExecOrder(c.orders), c.next) << ::testing::PrintToString(c.orders);

    // A map with a rule at 2147483647: the next order is the lowest free one, and follows the
    // rules that take it.
    CSampleMap map;
    map.AddRule("ObjClient.Id", 2147483647);
    map.indexes.Rebuild();
    EXPECT_EQ(map.indexes.GetNextExecOrder(), 3);
    EXPECT_TRUE(map.indexes.AgreeWithLists());
    map.indexes.PassExecOrder(map.AddRule("ObjClient.Zip", 3)->m_nExecOrder);
    EXPECT_EQ(map.indexes.GetNextExecOrder(), 4);
    map.indexes.PassExecOrder(map.AddRule("ObjClient.City", 1)->m_nExecOrder);
    EXPECT_EQ(map.indexes.GetNextExecOrder(), 4) << "an order below the next one moves nothing";
    map.indexes.PassExecOrder(5);
    EXPECT_EQ(map.indexes.GetNextExecOrder(), 4) << "an order above it leaves it free";
    map.indexes.PassExecOrder(4);
    EXPECT_EQ(map.indexes.GetNextExecOrder(), 5);
}
