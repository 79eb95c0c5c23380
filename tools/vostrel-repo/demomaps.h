#pragma once
// The demo maps that init-demo stores over the demo business objects.

#include <vector>

#include <wx/string.h>

class CRepository;
struct CRepoChange;

// Stores every demo map (plain, as new maps are) in the open repository. False with the reason in
// `why` on the first failure.
bool StoreDemoMaps(CRepository& repo, std::vector<CRepoChange>& changes, wxString& why);
// How many maps StoreDemoMaps stores.
int DemoMapCount();
