#pragma once
// The commands of vostrel-repo. Each returns the process exit code: 0 done, 1 failed (the reason
// on standard error; nothing was written), 2 wrong command line.

#include <vector>

#include <wx/string.h>

int RunRepoTool(const std::vector<wxString>& args);
