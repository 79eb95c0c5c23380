#pragma once
// Command identifiers of Scrollmere's shell (the document's own are in scrollmereids.h). The
// framework's commands (New, which Scrollmere labels "Close", Open, Save, Print, About ...) use
// the stock wx identifiers.

enum {
    ID_LOG_PREFERENCES_CMD = 32780,  // Edit "Preferences ..."
    ID_LOG_PAGESETUP = 32783,        // File "Page Setup ..."
    ID_LOG_HEADERFOOTER = 32785,     // File "Header/Footer ...."
    ID_LOG_HELPCONTENTS = 32793,     // Help "&Contents"
    ID_LOG_SPLIT = 57653,            // View "Split" (always disabled: one view, no splitter)
    ID_LOG_NEXTPANE = 57680,
    ID_LOG_PREVPANE = 57681,
    ID_LOG_MRU_FIRST = 57616,        // the recent files
    ID_LOG_MRU_COUNT = 10,
};
