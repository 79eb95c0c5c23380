// Relationship instances at scale: a relationship of 1,000,000 instances (--instances=N) of three
// participants over the demo business objects (a customer, a sales order, a product). Measures
// retrieving 100,000 of them by ID range together with the labels the tree shows of each, saving
// 1,000 changed participants as one save, and reports how many bytes the repository holds per
// participant beyond its business object's text. --repository=DIR keeps the generated repository
// in DIR (made when missing) for later runs.
#include <sys/stat.h>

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
#include "repository.h"

namespace {

const char* const kServer = "bench";
const char* const kUser = "bencher";
const char* const kPassword = "bench-password";
const char* const kRelation = "Orders";
constexpr int kRetrieved = 100000;
constexpr int kSaved = 1000;

// The participants: role, business object, key attribute, another attribute.
struct RoleSpec {
    const char* role;
    const char* bo;
    const char* key;
    const char* other;
};
const RoleSpec kRoles[] = {{"Buyer", "Customer", "CustomerId", "Name"},
                           {"Order", "SalesOrder", "OrderId", "CustomerId"},
                           {"Item", "Product", "ProductId", "Description"}};

// The text of participant `n` of `role`: the object's text form with its key and other value.
wxString PartText(const RoleSpec& role, long n) {
    BusinessObject object(role.bo);
    object.setVerb("Create");
    object.setAttrValue(role.key, wxString::Format("%s-%08ld", role.key, n));
    object.setAttrValue(role.other, wxString::Format("value %ld of %s", n, role.other));
    wxString text;
    object.toText(text);
    return text;
}

std::int64_t FileSize(const wxString& path) {
    struct stat st {};
    return stat(path.utf8_string().c_str(), &st) == 0 ? st.st_size : 0;
}

bool Generate(long instances, double& valueBytes, std::int64_t& partBytes, wxString& error) {
    std::vector<CRepoDef> defs;
    if (!CBODefinitionFile::Load(VOSTREL_DEMO_DEFINITIONS, defs, error))
        return false;
    CRepository repo;
    std::vector<CRepoChange> changes;
    if (!repo.Create(kServer) || !repo.AddUser(kUser, kPassword, false) ||
        !repo.ImportDefinitions(defs, changes)) {
        error = repo.Error();
        return false;
    }
    CRepoRelDef rel;
    rel.name = kRelation;
    for (const RoleSpec& r : kRoles) {
        CRepoRole role;
        role.name = r.role;
        role.kind = RepoRoleKind::BusinessObject;
        role.boPath = r.bo;
        role.boVersion = "1.0.0";
        role.attrs = {{r.key, true, "", "", 0}, {r.other, false, "", "", 0}};
        rel.roles.push_back(role);
    }
    bool duplicate = false;
    if (!repo.SaveRelationship(rel, "", duplicate, changes)) {
        error = repo.Error();
        return false;
    }
    for (const CRepoDef& def : defs)
        if (!getTheBusObjSpecDirectory().find(def.name))
            getTheBusObjSpecDirectory().insert(CJDServer::MakeSpec(def));
    repo.Close();
    const std::int64_t before = FileSize(CRepository::PathFor(kServer));
    if (!repo.Open(kServer)) {
        error = repo.Error();
        return false;
    }
    double textBytes = 0;
    for (long n = 1; n <= instances; n += 100000) {
        if (!repo.BeginInstanceBatch()) {
            error = repo.Error();
            return false;
        }
        for (long i = n; i < n + 100000 && i <= instances; ++i) {
            std::int64_t id = 0;
            for (const RoleSpec& r : kRoles) {
                CRepoPart part;
                part.role = r.role;
                part.instId = id;
                part.value = PartText(r, i).utf8_string();
                textBytes += static_cast<double>(part.value.size());
                if (!(id ? repo.AddParticipant(kRelation, part)
                         : repo.CreateInstance(kRelation, part))) {
                    error = repo.Error();
                    return false;
                }
                id = part.instId;
            }
        }
        if (!repo.EndInstanceBatch(true)) {
            error = repo.Error();
            return false;
        }
        std::cerr << "  " << std::min(n + 99999, instances) << " instances\n";
    }
    repo.Close();  // checkpoints the write-ahead log into the file
    const double parts = 3.0 * static_cast<double>(instances);
    valueBytes = textBytes / parts;
    partBytes = static_cast<std::int64_t>(
        static_cast<double>(FileSize(CRepository::PathFor(kServer)) - before) / parts);
    return true;
}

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
            parts += inst->GetSetOfParts().size();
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
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--instances=", 12) == 0)
            instances = std::atol(argv[i] + 12);
        else if (std::strncmp(argv[i], "--repository=", 13) == 0)
            keep = argv[i] + 13;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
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
        if (!Generate(instances, valueBytes, partBytes, error)) {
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
