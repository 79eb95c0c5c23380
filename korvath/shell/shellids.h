#pragma once
// Command ids the shell handles beyond the shared ones of korvathcmds.h.

#include <wx/event.h>

enum {
    ID_TOOLBAR_CUSTOMIZE = 200,
    ID_SERVER_DISCONNECT = 32774,
    ID_MAP_DELETE = 32784,
    ID_EDIT_FIND = 32788,
    ID_VIEW_DESIGNER_TOOLBAR = 32790,
    ID_VIEW_SERVER_PANE = 32797,
    ID_TOOLS_HELMDECK = 32804,
    ID_TOOLS_FLOWLOOM = 32805,
    ID_TOOLS_KORVATH = 32806,
    ID_TOOLS_SHAPEFORGE = 32807,
    ID_TOOLS_TESSELIN = 32808,
    ID_VIEW_PREFERENCES = 32809,
    ID_HELP_DOCUMENTATION = 32813,
    ID_VIEW_OUTPUT_WINDOW = 32825,
    ID_VIEW_PROGRAMS_TOOLBAR = 40002,
    ID_REFRESH_ALL = 40032,
    ID_SERVER_REFRESH = 40056,
    ID_VIEW_STANDARD_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_TOPICS = 57666,
};

// A map tab became active or inactive: sent to every window of that tab. GetInt() is the newly
// active tab, GetExtraLong() 1 for the windows of the new tab and 0 for those of the old one.
wxDECLARE_EVENT(WM_TAB_ACTIVATED, wxCommandEvent);
