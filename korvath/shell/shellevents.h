#pragma once
// Events the shell's windows send each other (the command ids are in korvathcmds.h). Sent on the
// UI thread only.

#include <wx/event.h>

// A map tab became active or inactive: sent to every window of that tab. GetInt() is the newly
// active tab, GetExtraLong() 1 for the windows of the new tab and 0 for those of the old one.
wxDECLARE_EVENT(WM_TAB_ACTIVATED, wxCommandEvent);
