#pragma once
// The server the map benchmarks work on: made in the current repository folder with one user and
// the benchmark's business-object definitions, logged on to, its maps' contents read from a table
// the benchmark keeps. Main thread; a failure gives the step's error.

#include <map>
#include <vector>

#include <wx/string.h>

#include "hostlink.h"
#include "repository.h"

namespace mapbench {

// Makes `server` with the benchmarks' user and the definitions `defs`, logs on to it as that user
// and has the content of a stored map read from `contents` (map text -> content; a text missing
// from it reads as no content). `contents` must outlive the log-on. False with `error`.
bool OpenMapServer(const char* server, const std::vector<CRepoDef>& defs,
                   const std::map<wxString, CJDMapContent>& contents, wxString& error);

}  // namespace mapbench
