#pragma once
// Command identifiers and update hints of Scrollmere.

enum {
    ID_LOG_SORT = 32771,         // View "Sort ..."
    ID_LOG_SHOWALL = 32772,      // View, Filter "Show All"
    ID_LOG_USEFILTER = 32782,    // View, Filter "Use Filter ..."
    ID_LOG_PREFERENCES = 32783,  // the preferences sheet's caption string
    ID_LOG_REFRESH = 32786,      // File "Refresh"
    ID_LOG_TOGGLEFILTER = 32789, // toolbar "Toggle Filter"
    ID_LOG_PROPERTIES = 32792,   // File "Properties ..."
    ID_LOG_SEND = 57612,         // File "Send ..."
};

// Update hints of the log document (CLogHint codes).
enum {
    HINT_ROWS_CHANGED = 10,  // the number of rows changed
    HINT_REDRAW = 20,        // redraw the rows
    HINT_SETUP = 30,         // columns and rows are set up again
};
