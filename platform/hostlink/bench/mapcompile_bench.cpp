// The server's map compiler with its helper JVM warm: one map of 1,000 rules, and 200 maps of the
// demo maps' size compiled one after the other as Compile All does (each class kept with its
// map); beside them a cold javac (a new JDK process) of the 1,000-rule map's class.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include <benchmark/benchmark.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "benchwindows.h"
#include "hostlink.h"
#include "mapbenchserver.h"
#include "program.h"
#include "repository.h"

namespace {

const char* const kServer = "compile";
const int kBigRules = 1000;
const int kDemoMaps = 200;

vostrel::bench::CBenchFigures g_figures({
    {"big", "Map of 1,000 rules compiled (helper warm)", 2000},
    {"all", "200 demo-sized maps compiled one by one", 20000},
});
std::map<wxString, CJDMapContent> g_contents;  // map text -> content
wxString g_folder;

// Rule code as the translator and users write it: moves, joins and a custom rule with a branch.
wxString RuleCode(int i) {
    const wxString a = wxString::Format("Attr%02d", i % 50), b = wxString::Format("Attr%02d", (i + 7) % 50);
    switch (i % 3) {
    case 0:
        return "Dst.setWithCreate(\"" + a + "\", Src.get(\"" + a + "\"));\n";
    case 1:
        return "Dst.setWithCreate(\"" + a + "\", Src.getString(\"" + a + "\") + \" / \" + Src.getString(\"" + b +
               "\"));\n";
    default:
        return "Object v = Src.get(\"" + a + "\");\nif (v != null)\n    Dst.setWithCreate(\"" + b +
               "\", MapConversion.toType(v, \"String\"));\nelse\n    invalidData(\"no " + a + "\");\n";
    }
}

CJDMapContent MapOfRules(int rules) {
    CJDMapContent c;
    c.m_strLocalDeclaration = "double taxRate = 0.081;\n";
    c.m_busObjs = {{"Src", "BusObj00000", JDMAPBO_SOURCE},
                   {"Dst", "BusObj00001", JDMAPBO_DESTINATION},
                   {"Work", "Temporary", JDMAPBO_TEMPORARY}};
    for (int i = 0; i < rules; ++i)
        c.m_rules.push_back({i + 1, wxString::Format("Dst.Attr%02d", i % 50), RuleCode(i), {}});
    c.m_verbCodes = {{rules + 1, "Dst", "Dst.setVerb(Src.getVerb());\n", {}}};
    return c;
}

bool StoreMap(const wxString& name, const CJDMapContent& content) {
    g_contents[name] = content;
    CJDMap* map = CDataManager::InitInstance()->NewJDMap(name, "2.0.0");
    return map && map->SaveMap(name, false);
}

bool Compile(const wxString& name, benchmark::State& state) {
    wxArrayString report;
    CJDMap* map = CDataManager::InitInstance()->GetJDMap(name, "2.0.0");
    if (map && map->CompileMap(report))
        return true;
    state.SkipWithError((name + ": " + wxJoin(report, '\n')).utf8_string().c_str());
    return false;
}

void BM_BigMap(benchmark::State& state) {
    for (auto _ : state) {
        bool ok = true;
        g_figures.Record(state, "big", vostrel::bench::TimeMs([&] { ok = Compile("Big", state); }));
        if (!ok)
            break;
    }
}
BENCHMARK(BM_BigMap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The helper's part of BM_BigMap: the exchange with the JVM alone, without reading the map,
// the checks on the server and keeping the class.
void BM_BigMapHelperOnly(benchmark::State& state) {
    CJDMapClass mapClass;
    wxArrayString report;
    mapClass.Write("Big", g_contents["Big"], report);
    CJDMapCompiler* compiler = CDataManager::InitInstance()->MapCompiler();
    for (auto _ : state) {
        CJDCompileOutput output;
        wxString failure;
        bool ok = false;
        const double ms = vostrel::bench::TimeMs(
            [&] { ok = compiler->Compile(mapClass.GetClassName(), mapClass.GetSource(), output, failure); });
        if (!ok || !output.m_errors.empty()) {
            state.SkipWithError("the helper failed");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_BigMapHelperOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CompileAll(benchmark::State& state) {
    for (auto _ : state) {
        bool ok = true;
        g_figures.Record(state, "all", vostrel::bench::TimeMs([&] {
                             for (int m = 0; m < kDemoMaps && ok; ++m)
                                 ok = Compile(wxString::Format("Demo%03d", m), state);
                         }));
        if (!ok)
            break;
    }
}
BENCHMARK(BM_CompileAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// javac started afresh on the big map's class, with the map runtime's jar on its class path.
void BM_ColdJavac(benchmark::State& state) {
    CJDMapClass mapClass;
    wxArrayString report;
    mapClass.Write("Big", g_contents["Big"], report);
    const wxString source = g_folder + "/" + mapClass.GetClassName() + ".java";
    wxFFile(source, "w").Write(mapClass.GetSource());
    // The class path the helper runs with: the argument after "-cp".
    const std::vector<wxString> helper = CJDMapCompiler::DefaultCommand();
    const auto cp = std::find(helper.begin(), helper.end(), wxString("-cp"));
    const wxString jar = cp != helper.end() && cp + 1 != helper.end() ? *(cp + 1) : wxString();
    const std::vector<wxString> argv = {FindProgram("javac"), "-nowarn", "-g", "-cp", jar, "-d",
                                        g_folder, source};
    for (auto _ : state) {
        long rc = 0;
        const double ms = vostrel::bench::TimeMs([&] { rc = ExecuteWithPassword(argv, "", wxEXEC_SYNC); });
        if (rc != 0) {
            state.SkipWithError("javac failed");
            break;
        }
        state.SetIterationTime(ms / 1000);
    }
}
BENCHMARK(BM_ColdJavac)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

bool Prepare(wxString& error) {
    std::vector<CRepoDef> defs(2);
    for (int d = 0; d < 2; ++d) {
        defs[d].name = wxString::Format("BusObj%05d", d);
        for (int a = 0; a < 50; ++a) {
            CRepoAttr attr;
            attr.name = wxString::Format("Attr%02d", a);
            attr.typeName = "String";
            defs[d].attrs.push_back(attr);
        }
    }
    if (!mapbench::OpenMapServer(kServer, defs, g_contents, error))
        return false;
    CDataManager* dm = CDataManager::InitInstance();
    bool ok = StoreMap("Big", MapOfRules(kBigRules));
    for (int m = 0; m < kDemoMaps && ok; ++m)
        ok = StoreMap(wxString::Format("Demo%03d", m), MapOfRules(6));
    // The helper is warm once it has compiled a map.
    wxArrayString report;
    if (!ok || !dm->GetJDMap("Demo000", "2.0.0")->CompileMap(report)) {
        error = dm->GetLastError() + wxJoin(report, '\n');
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer wx;
    char folder[] = "/tmp/vostrel-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    g_folder = folder;
    wxSetEnv("VOSTREL", folder);
    wxString error;
    if (!Prepare(error)) {
        std::fprintf(stderr, "%s\n", error.utf8_string().c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_figures.Print();
    CDataManager::ExitInstance();
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
