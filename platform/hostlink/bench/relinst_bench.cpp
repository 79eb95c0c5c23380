// Relationship instances at scale: a relationship of 1,000,000 instances (--instances=N) of three
// participants over the demo business objects (a customer, a sales order, a product). Measures
// retrieving 100,000 of them by ID range together with the labels the tree shows of each, saving
// 1,000 changed participants as one save, and reports how many bytes the repository holds per
// participant beyond its business object's text. --repository=DIR keeps the generated repository
// in DIR (made when missing) for later runs.
#include <cstring>
#include <iostream>
#include <string>

#include <benchmark/benchmark.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/utils.h>

#include "bodkit.h"
#include "definitionfile.h"
#include "hostlink.h"
#include "relinstgen.h"
#include "repository.h"

namespace {

using namespace relinstgen;
constexpr int kRetrieved = 100000;
constexpr int kSaved = 1000;

CJDRelService* Service(CDataManager* dm) {
    if (!dm->IsLoggedOn() && !dm->LogToServer(kServer, kUser, kPassword))
        return nullptr;
    auto* server = static_cast<CJDServer*>(dm->GetObjectA(JDOBJ_SERVER, kServer, 0));
    CJDRelService* svc = server->GetRelService(dm->GetRelationshipDef(kRelation), 0);
    if (svc)
        svc->init();
    return svc;
}

// 100,000 instances fetched by ID range with their participants, and the label of each top-level
// item of the tree (the tree fills the rest on expansion).
void RetrieveAndLabel100k(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    CJDRelService* svc = Service(dm);
    if (!svc) {
        state.SkipWithError(dm->GetLastError().utf8_string().c_str());
        return;
    }
    size_t parts = 0;
    for (auto _ : state) {
        try {
            svc->SetIdRange(400001, 400000 + kRetrieved);
            svc->IretrieveRelationshipInstance();
        } catch (const CJDException& e) {
            state.SkipWithError(e.getExceptionStr().utf8_string().c_str());
            break;
        }
        std::vector<wxString> labels;
        labels.reserve(svc->GetRelInsts().size());
        parts = 0;
        for (CJDRelInst* inst : svc->GetRelInsts()) {
            labels.push_back(wxString::Format("[%ld]", inst->getInstanceID()));
            parts += inst->GetPartCount();
        }
        benchmark::DoNotOptimize(labels.data());
    }
    state.counters["instances"] = static_cast<double>(svc->GetRelInsts().size());
    state.counters["participants"] = static_cast<double>(parts);
    svc->ClearRelInsts();
}
BENCHMARK(RetrieveAndLabel100k)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// 1,000 participants whose values were changed, stored as one save.
void Save1000ChangedParticipants(benchmark::State& state) {
    CDataManager* dm = CDataManager::InitInstance();
    CJDRelService* svc = Service(dm);
    if (!svc) {
        state.SkipWithError(dm->GetLastError().utf8_string().c_str());
        return;
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::pair<CJDRelInst*, CJDParticipant*>> changed;
        try {
            svc->SetIdRange(1, kSaved);
            svc->IretrieveRelationshipInstance();
        } catch (const CJDException& e) {
            state.SkipWithError(e.getExceptionStr().utf8_string().c_str());
            break;
        }
        ++round;
        for (CJDRelInst* inst : svc->GetRelInsts()) {
            CJDParticipant* p = inst->GetSetOfParts()[0];
            p->getPartDataObj()->setAttrValue("Name", wxString::Format("renamed %d", round));
            p->m_nState = 2;
            changed.emplace_back(inst, p);
        }
        state.ResumeTiming();
        try {
            svc->BeginSave();
            for (auto& [inst, p] : changed) {
                svc->IupdateParticipantInstance(inst, p);
                p->m_nState = 0;
            }
            svc->EndSave();
        } catch (const CJDException& e) {
            state.SkipWithError(e.getExceptionStr().utf8_string().c_str());
            break;
        }
    }
    state.counters["participants"] = kSaved;
    svc->ClearRelInsts();
}
BENCHMARK(Save1000ChangedParticipants)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    wxInitializer wx;
    long instances = 1000000;
    std::string keep;
    relinstgen::TakeOptions(argc, argv, instances, keep);
    if (instances < 400000 + kRetrieved) {
        std::cerr << "At least " << 400000 + kRetrieved << " instances are needed.\n";
        return 2;
    }
    char temp[] = "/tmp/vostrel-relinst-bench-XXXXXX";
    if (keep.empty() && !mkdtemp(temp))
        return 1;
    const wxString folder = keep.empty() ? wxString(temp) : wxString::FromUTF8(keep);
    wxSetEnv("VOSTREL", folder);
    const bool reuse = !keep.empty() && wxFileName::FileExists(CRepository::PathFor(kServer));
    wxString error;
    double valueBytes = 0;
    std::int64_t partBytes = 0;
    if (!reuse) {
        std::cerr << "Generating " << instances << " instances of 3 participants in " << folder
                  << " ...\n";
        if (!Generate(VOSTREL_DEMO_DEFINITIONS, instances, valueBytes, partBytes, error)) {
            std::cerr << error.utf8_string() << "\n";
            return 1;
        }
        std::cerr << "Repository: " << partBytes
                  << " bytes per participant, whose business object's text is "
                  << static_cast<long>(valueBytes) << " bytes: "
                  << partBytes - static_cast<long>(valueBytes) << " bytes beyond it.\n";
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CDataManager::ExitInstance();
    if (keep.empty())
        wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
