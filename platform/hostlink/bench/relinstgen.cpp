/*
 * Fills a new repository with three-participant relationship instances and measures how much of
 * the file each participant takes. Generate turns the role table into the relationship,
 * CreateRepository stores it next to the business objects it refers to, and the instances then
 * follow in batches. An instance is created with its first role, and the ID that comes back ties
 * the other two to it. The file size is read while the repository is closed, before and after the
 * instances.
 */
#include "relinstgen.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "bodkit.h"
#include "definitionfile.h"
#include "hostlink.h"
#include "repository.h"

namespace relinstgen {

namespace {

// The participants: role, business object, key attribute, another attribute.
struct RoleSpec {
    const char* role;
    const char* bo;
    const char* key;
    const char* other;
};
// The first row creates the instance and the later rows join it. Generate divides by a fixed 3.0,
// so a change in the number of rows must be carried over there.
const RoleSpec kRoles[] = {{"Buyer", "Customer", "CustomerId", "Name"},
                           {"Order", "SalesOrder", "OrderId", "CustomerId"},
                           {"Item", "Product", "ProductId", "Description"}};

// The text of participant `n` of `role`: the object's text form with its key and other value.
wxString PartText(const RoleSpec& role, long n) {
    BusinessObject object(role.bo);
    object.setVerb("Create");
    // The zero padding keeps keys equally long up to 99,999,999: `n` = 42 gives
    // "CustomerId-00000042" for the buyer.
    object.setAttrValue(role.key, wxString::Format("%s-%08ld", role.key, n));
    object.setAttrValue(role.other, wxString::Format("value %ld of %s", n, role.other));
    wxString text;
    object.toText(text);
    return text;
}

}  // namespace

void TakeOptions(int& argc, char** argv, long& instances, std::string& keep) {
    // Compacts argv in place, starting behind the program name. From {bench, --instances=500000,
    // --x} it leaves {bench, --x} and argc 2, for the next parser of the command line.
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
}

std::int64_t FileSize(const wxString& path) {
    struct stat st {};
    return stat(path.utf8_string().c_str(), &st) == 0 ? st.st_size : 0;
}

bool CreateRepository(const wxString& definitions, const char* server, const CRepoRelDef& rel,
                      CRepository& repo, wxString& error) {
    std::vector<CRepoDef> defs;
    if (!CBODefinitionFile::Load(definitions, defs, error))
        return false;
    std::vector<CRepoChange> changes;
    bool duplicate = false;
    // The save gets a copy, so the caller's definition stays as it was whatever the save does to
    // its argument.
    CRepoRelDef stored = rel;
    // The chain stops at the first failing step, so Error() tells of that step. The definitions go
    // in before the relationship, whose roles name them.
    if (!repo.Create(server) || !repo.AddUser(kUser, kPassword, false) ||
        !repo.ImportDefinitions(defs, changes) ||
        !repo.SaveRelationship(stored, "", duplicate, changes)) {
        error = repo.Error();
        return false;
    }
    // The directory outlives this call. A name it already holds is left alone, so a second
    // repository in the same process does not insert it twice.
    for (const CRepoDef& def : defs)
        if (!getTheBusObjSpecDirectory().find(def.name))
            getTheBusObjSpecDirectory().insert(CJDServer::MakeSpec(def));
    return true;
}

bool Generate(const wxString& definitions, long instances, double& valueBytes,
              std::int64_t& partBytes, wxString& error) {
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
    CRepository repo;
    if (!CreateRepository(definitions, kServer, rel, repo, error))
        return false;
    // Closing brings the file up to date, so `before` covers the definitions and the growth
    // measured later comes from the instances.
    repo.Close();
    const std::int64_t before = FileSize(CRepository::PathFor(kServer));
    if (!repo.Open(kServer)) {
        error = repo.Error();
        return false;
    }
    double textBytes = 0;
    // Each batch holds up to 100,000 instances: 250,000 are stored as 1 to 100000, 100001 to
    // 200000 and 200001 to 250000.
    for (long n = 1; n <= instances; n += 100000) {
        if (!repo.BeginInstanceBatch()) {
            error = repo.Error();
            return false;
        }
        for (long i = n; i < n + 100000 && i <= instances; ++i) {
            // Zero means that the instance does not exist yet. The first role therefore goes to
            // CreateInstance, and the ID it leaves in `part` sends the other roles to
            // AddParticipant.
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
    // A growth of 600,000,000 bytes over 1,000,000 instances gives 200 bytes per participant; a
    // fraction is cut off.
    partBytes = static_cast<std::int64_t>(
        static_cast<double>(FileSize(CRepository::PathFor(kServer)) - before) / parts);
    return true;
}


}  // namespace relinstgen
