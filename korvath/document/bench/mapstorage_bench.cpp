// Opening a large map from a file and saving it to a file: 5,000 rules of every kind over business
// objects of 500 attributes each. Both are meant to stay well under one second.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <wx/filename.h>
#include <wx/init.h>

#include "mapdocument.h"

namespace {

// The open benchmark compares the loaded rule count with this number as well, so a map that loads
// only partly counts as an error and not as a fast run.
constexpr int kRules = 5000;
constexpr int kAttrs = 500;

// What SetModel takes and GetModel fills, kept together so that building, saving and loading pass
// the same four parts.
struct CBenchModel {
    CMapProperties props;
    CBusObjs objs;
    COperations rules;
    wxString message;
};

// The group follows from the attribute number, fifty to a group: inst "Src0" with attr 123 gives
// "Src0.Group2[0].Attribute123", an Integer since 123 divides by 3, and not multi-card since it
// does not divide by 7. Attributes 0 to 499 thus spread over Group0 to Group9.
COperationBase::BOAttrPath Path(const wxString& inst, const wxString& type, int attr) {
    COperationBase::BOAttrPath p;
    p.m_strPath = wxString::Format("%s.Group%d[0].Attribute%03d", inst, attr / 50, attr);
    p.m_strAttrType = attr % 3 ? "String" : "Integer";
    p.m_strBOType = type;
    p.m_bMultiCard = attr % 7 == 0;
    return p;
}

// Four source and four destination objects; rule i moves, joins, splits, sets or computes
// attribute i % 500 of one of them.
CBenchModel MakeLargeMap() {
    CBenchModel m;
    m.props.m_strMapName = "LargeMap";
    m.props.m_strVersion = "2.0.0";
    m.props.m_strFileDeclaration = "import java.util.*;\n";
    for (int i = 0; i < 4; ++i) {
        auto in = std::make_unique<CBusObjIn>();
        in->m_nIndex = i;
        in->m_strBOType = wxString::Format("Source%d", i);
        in->m_strVarName = wxString::Format("Src%d", i);
        in->m_strVersion = "1.0.0";
        m.objs.Add(std::move(in));
        auto out = std::make_unique<CBusObjOut>();
        out->m_nIndex = i;
        out->m_strBOType = wxString::Format("Target%d", i);
        out->m_strVarName = wxString::Format("Dst%d", i);
        out->m_strVersion = "1.0.0";
        // Fifty verb codes for each destination object, on attributes 0, 10, 20 up to 490; the
        // stored text includes tabs, quotes and line breaks.
        for (int v = 0; v < 50; ++v)
            out->m_verbCodes.push_back({"if (x) {\n\tsetVerb(\"Update\");\n}\n", "Update",
                                        Path(out->m_strVarName, out->m_strBOType, v * 10).m_strPath,
                                        0});
        m.objs.Add(std::move(out));
    }
    for (int i = 0; i < kRules; ++i) {
        // Since 4 divides 500, a source attribute meets the same object on each pass: rules 1 and
        // 501 both read Attribute001 of Src1.
        int obj = i % 4, attr = i % kAttrs;
        wxString src = wxString::Format("Src%d", obj), dst = wxString::Format("Dst%d", obj);
        wxString srcType = wxString::Format("Source%d", obj), dstType = wxString::Format("Target%d", obj);
        std::unique_ptr<COperationBase> rule;
        // The five kinds take turns, so each makes up 1,000 of the 5,000 rules. Fields that belong
        // to one kind are set through its own type before the pointer moves into the base pointer.
        switch (i % 5) {
        case 0: rule = std::make_unique<COperationCopy>(); break;
        case 1: {
            auto join = std::make_unique<COperationJoin>();
            join->m_delimiters = {"", ", ", ""};
            rule = std::move(join);
            break;
        }
        case 2: {
            auto split = std::make_unique<COperationSplit>();
            split->m_strDelimiter = ";";
            split->m_nSubStrIndex = 2;
            rule = std::move(split);
            break;
        }
        case 3: {
            auto set = std::make_unique<COperationSetValue>();
            set->m_bIsString = true;
            set->m_strValue = "constant";
            rule = std::move(set);
            break;
        }
        default: rule = std::make_unique<COperationCustom>(); break;
        }
        // Both orders count from 1, while i counts from 0.
        rule->m_nExecOrder = i + 1;
        rule->m_nDisplayOrder = i + 1;
        rule->m_strType = "Move";
        rule->m_strComment = wxString::Format("Rule %d: fills attribute %d", i, attr);
        rule->m_strCode = wxString::Format(
            "// generated\n%s.set(\"Attribute%03d\", %s.getString(\"Attribute%03d\") + \"<&>\");\n",
            dst, attr, src, attr);
        // Set-value rules have no source, joins get a second one, and the other kinds have one.
        // Rule 1 joins Attribute001 and Attribute002 of Src1.
        if (i % 5 != 3)
            rule->m_sources.push_back(Path(src, srcType, attr));
        if (i % 5 == 1)
            rule->m_sources.push_back(Path(src, srcType, (attr + 1) % kAttrs));
        // The destination moves one attribute further on each pass over the 500: rule 0 fills
        // Attribute000 from Attribute000, rule 500 fills Attribute001 from Attribute000, and rule
        // 4999 wraps from 508 to Attribute008.
        rule->m_dest = Path(dst, dstType, (attr + i / kAttrs) % kAttrs);
        m.rules.Add(std::move(rule));
    }
    m.message = "1000\tError\tfailed\n";
    return m;
}

// Owns the map file that both benchmarks use: written on construction, removed on destruction.
struct CFixture {
    CFixture() {
        path = wxFileName::CreateTempFileName("largemap") + ".zmm";
        CBenchModel m = MakeLargeMap();
        CZMMapDocument doc;
        doc.CreateNew(m.props.m_strMapName);
        doc.SetModel(m.props, m.objs, m.rules, m.message, true);
        doc.SaveToFile(path);
        // Taken once, after the save; both benchmarks report this figure as file_bytes, and later
        // saves do not update it.
        size = wxFileName::GetSize(path).GetValue();
    }
    ~CFixture() { wxRemoveFile(path); }
    wxString path;
    unsigned long long size = 0;
};

// Built on the first call, so wx is already initialised by main and a benchmark can be registered
// without writing a file. Both benchmarks call it ahead of their timed loop, which keeps the
// writing out of the figures.
CFixture& Fixture() {
    static CFixture fixture;
    return fixture;
}

void BM_OpenMapFromFile(benchmark::State& state) {
    CFixture& f = Fixture();
    for (auto _ : state) {
        // A fresh document and model in each iteration make it a full load into empty objects;
        // destroying them is part of the measured time too.
        CZMMapDocument doc;
        CBenchModel m;
        if (!doc.OpenFromFile(f.path) || !doc.GetModel(m.props, m.objs, m.rules, m.message) ||
            m.rules.GetCount() != kRules)
            state.SkipWithError("the map did not open");
        benchmark::DoNotOptimize(m.rules.GetCount());
    }
    state.counters["file_bytes"] = static_cast<double>(f.size);
}
BENCHMARK(BM_OpenMapFromFile)->Unit(benchmark::kMillisecond);

void BM_SaveMapToFile(benchmark::State& state) {
    CFixture& f = Fixture();
    // The model and the document are made once, outside the timing, so an iteration covers
    // SetModel and SaveToFile only. It overwrites the fixture's file with the same generated map,
    // so the open benchmark can run before or after this one.
    CBenchModel m = MakeLargeMap();
    CZMMapDocument doc;
    doc.CreateNew(m.props.m_strMapName);
    for (auto _ : state) {
        if (!doc.SetModel(m.props, m.objs, m.rules, m.message, true) || !doc.SaveToFile(f.path))
            state.SkipWithError("the map was not saved");
    }
    state.counters["file_bytes"] = static_cast<double>(f.size);
}
BENCHMARK(BM_SaveMapToFile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Has to come before the benchmarks run, as they use wx file functions, and stays alive until
    // main returns.
    wxInitializer wx;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
