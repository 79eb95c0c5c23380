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
    ID_LOG_MRU_COUNT = 10,
};

// Menu items and tools can't carry identifiers from 0x7FFF up, so such a command stands in the
// menus under its number folded below 0x7FFF, as in every program of the suite
// (CMenuTable::MenuIdOf); the main frame passes each on under its command number.
constexpr int MenuId(int command) { return command >= 0x7FFF ? (command & 0x7FFF) : command; }

enum {
    ID_LOG_MRU_FIRST = MenuId(57616),  // the recent files (menu items only)
};
