/*
 * Builds a repository through CRepository, then switches to CDataManager to log on to what was
 * built. Each step needs the one before it, so the first failure ends the call with that step's
 * own error.
 */
#include "mapbenchserver.h"

namespace mapbench {

namespace {

const char* const kUser = "bencher";
const char* const kPassword = "bench-password";

}  // namespace

bool OpenMapServer(const char* server, const std::vector<CRepoDef>& defs,
                   const std::map<wxString, CJDMapContent>& contents, wxString& error) {
    CRepository repo;
    if (!repo.Create(server) || !repo.AddUser(kUser, kPassword, false)) {
        error = repo.Error();
        return false;
    }
    std::vector<CRepoChange> changes;
    if (!repo.ImportDefinitions(defs, changes)) {
        error = repo.Error();
        return false;
    }
    CDataManager* dm = CDataManager::InitInstance();
    if (!dm->LogToServer(server, kUser, kPassword)) {
        error = dm->GetLastError();
        return false;
    }
    // The table is captured by reference, so entries the caller adds after this call are found
    // too.
    dm->SetMapContentReader([&contents](const wxString& text, bool, CJDMapContent& content) {
        auto it = contents.find(text);
        if (it == contents.end())
            return false;
        content = it->second;
        return true;
    });
    return true;
}

}  // namespace mapbench
