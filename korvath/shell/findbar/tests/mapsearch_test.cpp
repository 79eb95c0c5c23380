// The find bar's searches over a small map: text in attribute paths and rule code, and the
// attributes that no rule uses.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "busobjs.h"
#include "mapsearch.h"
#include "operations.h"

namespace {

// ObjA (type TypeA), SrcB (type TypeB), Work (a temporary business object) and two rules.
struct SMap {
    CBusObjs busObjs;
    COperations rules;

    SMap() {
        Add(std::make_unique<CBusObjOut>(), "TypeA", "ObjA");
        Add(std::make_unique<CBusObjIn>(), "TypeB", "SrcB");
        Add(std::make_unique<CBusObjTmp>(), CBusObjTmp::TypeName, "Work");
        Rule("ObjA.Name", {"SrcB.Title"}, "ObjA.setWithCreate(\"Name\", SrcB.get(\"Title\"));");
        Rule("ObjA.Items[0].Id", {"SrcB.Lines[0].Code", "Work.Total"},
             "// copies the line codes (a+b)*\nObjA.set(\"Items\", null);");
    }
    void Add(std::unique_ptr<CBusObjBase> obj, const wxString& type, const wxString& name) {
        obj->m_strBOType = type;
        obj->m_strVarName = name;
        busObjs.Add(std::move(obj));
    }
    void Rule(const wxString& dest, const std::vector<wxString>& sources, const wxString& code) {
        auto rule = std::make_unique<COperationCustom>();
        rule->m_dest.m_strPath = dest;
        for (const wxString& s : sources) {
            COperationBase::BOAttrPath path;
            path.m_strPath = s;
            rule->m_sources.push_back(path);
        }
        rule->m_strCode = code;
        rules.Add(std::move(rule));
    }
};

// The server's definitions: TypeA and TypeB; Temporary is unknown.
bool ServerAttrs(const wxString& type, wxArrayString& names) {
    static const std::map<wxString, std::vector<wxString>> defs = {
        {"TypeA", {"Name", "Items", "Status"}},
        {"TypeB", {"Title", "Lines", "Note"}},
    };
    auto it = defs.find(type);
    if (it == defs.end())
        return false;
    for (const wxString& n : it->second)
        names.Add(n);
    return true;
}

struct SRow {
    const char* path;
    bool name, code;
};

void ExpectHits(const std::vector<SFindHit>& got, const std::vector<SRow>& expected,
                const char* what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].m_strPath, expected[i].path) << what;
        EXPECT_EQ(got[i].m_bName, expected[i].name) << what << ": " << expected[i].path;
        EXPECT_EQ(got[i].m_bCode, expected[i].code) << what << ": " << expected[i].path;
    }
}

}  // namespace

TEST(MapSearch, FindsTextInAttributePathsAndRuleCode) {
    const SMap map;
    struct Case {
        const char* text;
        bool attributes, code, caseSensitive;
        std::vector<SRow> expected;
    };
    const Case cases[] = {
        // The compared path begins with the instance name.
        {"Obj", true, false, false,
         {{"ObjA.Items", true, false}, {"ObjA.Name", true, false}, {"ObjA.Status", true, false}}},
        {"NAME", true, false, false, {{"ObjA.Name", true, false}}},
        {"NAME", true, false, true, {}},
        // One row for a path found by both scopes.
        {"Name", true, true, true, {{"ObjA.Name", true, true}}},
        // The code hit is the rule's destination path, with its index parts.
        {"line codes", false, true, false, {{"ObjA.Items[0].Id", false, true}}},
        // Characters that patterns would give a meaning are plain text.
        {"(a+b)*", false, true, false, {{"ObjA.Items[0].Id", false, true}}},
        {"[0]", true, true, false, {}},
        {".*", true, true, false, {}},
        // A temporary business object has no server attributes.
        {"Work", true, false, false, {}},
        {"", true, true, false, {}},
        {"Name", false, false, false, {}},
    };
    for (const Case& c : cases)
        ExpectHits(CMapSearch::FindText(map.busObjs, map.rules, c.text, c.attributes, c.code,
                                        c.caseSensitive, ServerAttrs),
                   c.expected, c.text);
    // Without the server only the code is searched.
    ExpectHits(CMapSearch::FindText(map.busObjs, map.rules, "Name", true, true, true, nullptr),
               {{"ObjA.Name", false, true}}, "not connected");
}

TEST(MapSearch, ListsTheAttributesThatNoRuleUses) {
    SMap map;
    // ObjA.Items is used only below an index (ObjA.Items[0].Id), SrcB.Lines likewise.
    ExpectHits(CMapSearch::FindUnlinked(map.busObjs, map.rules, ServerAttrs),
               {{"ObjA.Items", false, false}, {"ObjA.Status", false, false},
                {"SrcB.Lines", false, false}, {"SrcB.Note", false, false}},
               "unlinked");
    map.Rule("ObjA.Items[0]", {"SrcB.Lines"}, "");
    ExpectHits(CMapSearch::FindUnlinked(map.busObjs, map.rules, ServerAttrs),
               {{"ObjA.Status", false, false}, {"SrcB.Note", false, false}}, "indexed use");
    EXPECT_TRUE(CMapSearch::FindUnlinked(map.busObjs, map.rules, nullptr).empty());
}
