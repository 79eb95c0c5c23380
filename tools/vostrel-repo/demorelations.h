#pragma once
// The demo relationship definitions that init-demo stores over the demo business objects.

#include <vector>

#include <wx/string.h>

class CRepository;
struct CRepoChange;

// Stores every demo relationship definition in the open repository. False with the reason in
// `why` on the first failure.
bool StoreDemoRelationships(CRepository& repo, std::vector<CRepoChange>& changes, wxString& why);
// How many definitions StoreDemoRelationships stores.
int DemoRelationshipCount();
