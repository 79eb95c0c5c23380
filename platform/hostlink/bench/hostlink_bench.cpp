// Logon plus the business-object name list plus the map list on a large generated repository
// (2,000 definitions of 50 attributes, 5,000 maps, 2,000 relationship definitions of 5
// participants); the sizes can be changed with --defs=N --maps=N --rels=N before the benchmark
// options.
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

// The generated repository in main gets the same server, user and password, so every log-on below
// depends on these three staying shared.
const char* const kServer = "bench";
const char* const kUser = "bencher";
const char* const kPassword = "bench-password";

void LogonAndLists(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    // Declared outside the loop so that the counters can report the sizes of the last round; they
    // stay 0 if the first log-on fails.
    size_t names = 0, maps = 0;
    for (auto _ : state) {
        if (!dm->LogToServer(kServer, kUser, kPassword)) {
            state.SkipWithError(dm->GetLastError().utf8_string().c_str());
            break;
        }
        names = dm->RefreshBONames(1)->size();
        maps = dm->GetAllNativeMapNames()->size();
        // Disconnecting belongs to the timed round here, and it makes the next round start with a
        // log-on again.
        dm->Disconnect();
    }
    state.counters["definitions"] = static_cast<double>(names);
    state.counters["maps"] = static_cast<double>(maps);
}
// Real time makes the wall clock, not this thread's CPU time, decide the figures, so waiting
// counts too.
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
    // Logged on once before the loop, so that only the name list is timed.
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

// What the relationship tree reads of every definition: its participants, their types and the
// attributes of business-object types. Gives the number of nodes such a tree has.
size_t WalkRelationshipTree(CJDRelationDefMap& defs) {
    size_t nodes = 1;
    for (const auto& [name, def] : defs) {
        ++nodes;
        for (const auto& [roleName, role] : *def->getRoles(0)) {
            ++nodes;
            CJDObj* type = role->getRoleType();
            // A participant without a type has nothing below it and counts only as itself.
            if (!type)
                continue;
            ++nodes;
            // The cast gives null for types that aren't business objects; those count as one node
            // without attributes.
            if (auto* bo = dynamic_cast<CJDRoleBO*>(type)) {
                // The comparison adds 1 for a named attribute and 0 for an unnamed one, and makes
                // the walk read each name.
                for (const auto& [path, attr] : bo->m_mapKeyAttrs)
                    nodes += !attr->name().empty();
                for (const auto& [path, attr] : bo->m_mapOtherAttrs)
                    nodes += !attr->name().empty();
            }
        }
    }
    return nodes;
}

// Log-on and every definition the relationship tree shows, read from a fresh connection.
void LogonAndRelationshipTree(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    size_t relationships = 0, nodes = 0;
    for (auto _ : state) {
        if (!dm->LogToServer(kServer, kUser, kPassword)) {
            state.SkipWithError(dm->GetLastError().utf8_string().c_str());
            break;
        }
        CJDRelationDefMap* defs = dm->GetRelationshipDefs(1);
        if (!defs) {
            state.SkipWithError(dm->GetLastError().utf8_string().c_str());
            break;
        }
        relationships = defs->size();
        nodes = WalkRelationshipTree(*defs);
        // Unlike in LogonAndLists, the disconnect is kept out of the time. It is still needed, as
        // the next round must read over a new connection. The definitions are no longer used by
        // then.
        state.PauseTiming();
        dm->Disconnect();
        state.ResumeTiming();
    }
    state.counters["relationships"] = static_cast<double>(relationships);
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(LogonAndRelationshipTree)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The same reading alone, on a fresh connection (the log-on is not timed).
void RelationshipTreeAfterLogon(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    for (auto _ : state) {
        state.PauseTiming();
        bool logged = dm->LogToServer(kServer, kUser, kPassword);
        state.ResumeTiming();
        // A failed log-on also ends up as null, so one check handles both failures.
        CJDRelationDefMap* defs = logged ? dm->GetRelationshipDefs(1) : nullptr;
        if (!defs) {
            state.SkipWithError(dm->GetLastError().utf8_string().c_str());
            break;
        }
        // The node count isn't reported here; without this the compiler could drop the walk.
        benchmark::DoNotOptimize(WalkRelationshipTree(*defs));
        state.PauseTiming();
        dm->Disconnect();
        state.ResumeTiming();
    }
}
BENCHMARK(RelationshipTreeAfterLogon)->Unit(benchmark::kMillisecond)->UseRealTime();

// Refresh of the tree: the server's definitions read again and compared with those handed out.
void RereadRelationships(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    // The connection stays open over all rounds, which is what makes each call a refresh and not a
    // first read.
    dm->LogToServer(kServer, kUser, kPassword);
    for (auto _ : state)
        benchmark::DoNotOptimize(dm->GetRelationshipDefs(1));
    dm->Disconnect();
}
BENCHMARK(RereadRelationships)->Unit(benchmark::kMillisecond)->UseRealTime();

// One changed definition stored, among all the others.
void SaveOneChangedRelationship(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    dm->LogToServer(kServer, kUser, kPassword);
    CJDRelationDef* def = dm->GetRelationshipDef("Rel01000");
    if (!def) {
        state.SkipWithError(dm->GetLastError().utf8_string().c_str());
        return;
    }
    // Gives T1, T2, T3 and so on, so that within one run each round stores a value different from
    // the round before.
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The role belongs to the definition saved below, so changing it changes that definition.
        // Both the edit and the formatting are left out of the time, which covers Save alone.
        CJDRole* role = (*def->getRoles(0)).begin()->second;
        role->setStorageSpecification(wxString::Format("T%d", ++round), "", "REL_ID", "STATUS");
        state.ResumeTiming();
        // Save reports failure by throwing; catching it here turns it into the benchmark's error
        // and still reaches the disconnect.
        try {
            def->Save();
        } catch (const CJDException& e) {
            state.SkipWithError(e.getExceptionStr().utf8_string().c_str());
            break;
        }
    }
    dm->Disconnect();
}
BENCHMARK(SaveOneChangedRelationship)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Lives until main returns, so wxWidgets stays initialized for the generating, the benchmarks
    // and the clean-up.
    wxInitializer wx;
    CRepoGenSize size;
    // Starts at 1 to keep the program name. With "--maps=100 --benchmark_filter=MapList" the
    // filter moves down to argv[1] and argc becomes 2. It never exceeds i, so only arguments
    // already read are overwritten.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        // The prefix is 7 characters long, so the number starts at argv[i] + 7: "--defs=500" gives
        // 500. Text that isn't a number gives 0.
        if (std::strncmp(argv[i], "--defs=", 7) == 0)
            size.definitions = std::atoi(argv[i] + 7);
        else if (std::strncmp(argv[i], "--maps=", 7) == 0)
            size.maps = std::atoi(argv[i] + 7);
        else if (std::strncmp(argv[i], "--rels=", 7) == 0)
            size.relationships = std::atoi(argv[i] + 7);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // A writable array, since mkdtemp replaces the X's in place with the name it made.
    char folder[] = "/tmp/vostrel-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    // Set before the repository is generated and before the first use of CDataManager, so that
    // both work in the new folder.
    wxSetEnv("VOSTREL", folder);
    wxString error;
    std::cerr << "Generating " << size.definitions << " definitions of " << size.attributes
              << " attributes, " << size.maps << " maps and " << size.relationships
              << " relationships of " << size.participants << " participants in " << folder
              << " ...\n";
    if (!GenerateRepository(kServer, size, kUser, kPassword, error)) {
        std::cerr << error.utf8_string() << "\n";
        return 1;
    }
    // Sees only the arguments kept above, without the size options.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The data manager is closed before the folder it worked in is deleted.
    CDataManager::ExitInstance();
    wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
