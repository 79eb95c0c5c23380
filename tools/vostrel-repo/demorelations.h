#pragma once
// The demo relationship definitions that init-demo stores over the demo business objects.

#include <vector>

#include <wx/string.h>

class CRepository;
struct CRepoChange;
struct CRepoDef;

// Stores every demo relationship definition in the open repository. False with the reason in
// `why` on the first failure.
bool StoreDemoRelationships(CRepository& repo, std::vector<CRepoChange>& changes, wxString& why);
// Stores the demo instances of the demo relationship definitions, whose business objects are
// `defs`, in one batch. False with the reason in `why` on the first failure (nothing stored).
bool StoreDemoInstances(CRepository& repo, const std::vector<CRepoDef>& defs, wxString& why);
// How many instances StoreDemoInstances stores.
int DemoInstanceCount();
// How many definitions StoreDemoRelationships stores.
int DemoRelationshipCount();
