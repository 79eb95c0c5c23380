// Logon plus the business-object name list plus the map list on a large generated repository
// (2,000 definitions of 50 attributes, 5,000 maps); the sizes can be changed with
// --defs=N --maps=N before the benchmark options.
#include <stdlib.h>

#include <cstring>
#include <iostream>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "hostlink.h"
#include "repogen.h"

namespace {

const char* const kServer = "bench";
const char* const kUser = "bencher";
const char* const kPassword = "bench-password";

void LogonAndLists(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    size_t names = 0, maps = 0;
    for (auto _ : state) {
        if (!dm->LogToServer(kServer, kUser, kPassword)) {
            state.SkipWithError(dm->GetLastError().utf8_string().c_str());
            break;
        }
        names = dm->RefreshBONames(1)->size();
        maps = dm->GetAllNativeMapNames()->size();
        dm->Disconnect();
    }
    state.counters["definitions"] = static_cast<double>(names);
    state.counters["maps"] = static_cast<double>(maps);
}
BENCHMARK(LogonAndLists)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void LogonOnly(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    for (auto _ : state) {
        if (!dm->LogToServer(kServer, kUser, kPassword)) {
            state.SkipWithError("logon failed");
            break;
        }
        dm->Disconnect();
    }
}
BENCHMARK(LogonOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BusinessObjectNames(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    dm->LogToServer(kServer, kUser, kPassword);
    for (auto _ : state)
        benchmark::DoNotOptimize(dm->RefreshBONames(1));
    dm->Disconnect();
}
BENCHMARK(BusinessObjectNames)->Unit(benchmark::kMillisecond)->UseRealTime();

void MapList(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    dm->LogToServer(kServer, kUser, kPassword);
    for (auto _ : state)
        benchmark::DoNotOptimize(dm->GetAllNativeMapNames());
    dm->Disconnect();
}
BENCHMARK(MapList)->Unit(benchmark::kMillisecond)->UseRealTime();

// One definition with all its attributes, read again from the server each time.
void DefinitionWithAttributes(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    dm->LogToServer(kServer, kUser, kPassword);
    for (auto _ : state)
        benchmark::DoNotOptimize(dm->GetBO("BusObj01000", 0, 1)->GetAttrs(0));
    dm->Disconnect();
}
BENCHMARK(DefinitionWithAttributes)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    wxInitializer wx;
    CRepoGenSize size;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--defs=", 7) == 0)
            size.definitions = std::atoi(argv[i] + 7);
        else if (std::strncmp(argv[i], "--maps=", 7) == 0)
            size.maps = std::atoi(argv[i] + 7);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    char folder[] = "/tmp/vostrel-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    wxSetEnv("VOSTREL", folder);
    wxString error;
    std::cerr << "Generating " << size.definitions << " definitions of " << size.attributes
              << " attributes and " << size.maps << " maps in " << folder << " ...\n";
    if (!GenerateRepository(kServer, size, kUser, kPassword, error)) {
        std::cerr << error.utf8_string() << "\n";
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CDataManager::ExitInstance();
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
