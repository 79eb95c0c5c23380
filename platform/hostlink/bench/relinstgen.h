#pragma once
// The repository of the relationship-instance benchmarks: server "bench" with user "bencher", the
// demo business objects, and the relationship "Orders" of three participants (Buyer a Customer,
// Order a SalesOrder, Item a Product; each with its key and one other attribute) holding the
// generated instances, whose IDs run from 1 on.

#include <cstdint>
#include <string>

#include <wx/string.h>

class CRepository;
struct CRepoRelDef;

namespace relinstgen {

inline const char* const kServer = "bench";
inline const char* const kUser = "bencher";
inline const char* const kPassword = "bench-password";
inline const char* const kRelation = "Orders";

// Creates the repository of `server` in the current repository folder with user kUser (password
// kPassword), the business objects of the definition file `definitions` and the relationship
// `rel`, and puts the objects' specifications in the directory; `repo` is left open on it. False
// with `error`.
bool CreateRepository(const wxString& definitions, const char* server, const CRepoRelDef& rel,
                      CRepository& repo, wxString& error);

// Makes the repository in the current repository folder from the definition file `definitions`
// with `instances` instances of three participants. `valueBytes`: the mean length of a
// participant's business-object text; `partBytes`: the repository's bytes per participant. False
// with `error`.
bool Generate(const wxString& definitions, long instances, double& valueBytes,
              std::int64_t& partBytes, wxString& error);

// Takes the benchmarks' own options out of argv: --instances=N (into `instances`) and
// --repository=DIR, a folder that keeps the generated repository for later runs (into `keep`).
void TakeOptions(int& argc, char** argv, long& instances, std::string& keep);

// The size of a file in bytes (0 when it cannot be read).
std::int64_t FileSize(const wxString& path);

}  // namespace relinstgen
