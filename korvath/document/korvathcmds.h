#pragma once
// Every command id of Korvath: its menus, accelerators, toolbars and the commands that windows
// send each other, grouped by the menu that shows them. The document, the shell and the views
// include this one header, so that each number stands here once. Plain constants: any thread may
// use them. A command id above 0x7FFF reaches its menu item folded (CMenuTable::MenuIdOf).

enum {
    // File
    ID_MAP_NEW = 40008,
    ID_MAP_OPEN_FROM_SERVER = 40005,   // Open > From Server...
    ID_MAP_OPEN_FROM_FILE = 57601,     // Open > From File...
    ID_MAP_CLOSE = 40007,
    ID_MAP_SAVE_TO_SERVER = 40003,     // Save > To Server
    ID_MAP_SAVE_TO_FILE = 57603,       // Save > To File
    ID_MAP_SAVE_AS_TO_SERVER = 40004,  // Save As > To Server...
    ID_MAP_SAVE_AS_TO_FILE = 57604,    // Save As > To File...
    ID_MAP_DELETE = 32784,
    ID_MAP_VALIDATE = 32800,
    ID_MAP_COMPILE = 32801,
    ID_MAP_COMPILE_WITH_SUBMAPS = 40053,
    ID_MAP_COMPILE_ALL = 32802,
    ID_MAP_REGENERATE_CODE = 32803,
    ID_CREATE_MAP_DOCUMENT = 32785,
    ID_VIEW_MAP_DOCUMENT = 32786,
    ID_FILE_PRINT_SETUP_CMD = 57606,
    ID_FILE_PRINT_CMD = 57607,
    ID_FILE_PRINT_DIRECT_CMD = 57608,  // no menu item: the Standard toolbar's print button
    ID_FILE_PRINT_PREVIEW_CMD = 57609,
    ID_APP_EXIT = 57665,

    // Edit (handled by the active view, the business-object and map items by the document)
    ID_EDIT_CUT_CMD = 57635,
    ID_EDIT_COPY_CMD = 57634,
    ID_EDIT_PASTE_CMD = 57637,
    ID_EDIT_DELETE_SELECTION = 32779,
    ID_EDIT_SELECT_ALL_CMD = 57642,
    ID_EDIT_PASTE_AS_INPUT = 40030,    // the diagram: paste a business object as a source
    ID_EDIT_PASTE_AS_OUTPUT = 40031,   // the diagram: paste it as a destination
    ID_EDIT_INSERT_ROW = 32787,
    ID_EDIT_ADD_BUSOBJ = 32798,
    ID_EDIT_DELETE_BUSOBJ = 32799,
    ID_EDIT_FIND = 32788,
    ID_MAP_PROPERTIES = 32789,

    // View
    ID_VIEW_BUSOBJ_PANE = 32793,
    ID_VIEW_ALL_ATTRIBUTES = 32794,    // Diagram > All Attributes
    ID_VIEW_LINKED_ATTRIBUTES = 40028,
    ID_VIEW_UNLINKED_ATTRIBUTES = 40029,
    ID_VIEW_SERVER_PANE = 32797,
    ID_VIEW_CLEAR_OUTPUT = 40019,
    ID_VIEW_OUTPUT_WINDOW = 32825,
    ID_VIEW_STANDARD_TOOLBAR = 59392,  // Toolbars > Standard
    ID_VIEW_DESIGNER_TOOLBAR = 32790,
    ID_VIEW_PROGRAMS_TOOLBAR = 40002,
    ID_VIEW_STATUS_BAR = 59393,
    ID_VIEW_PREFERENCES = 32809,       // handled by the document

    // Server
    ID_SERVER_CONNECT = 32773,
    ID_SERVER_DISCONNECT = 32774,
    ID_SERVER_REFRESH = 40056,

    // Debug
    ID_DEBUG_RUN_TEST = 32867,
    ID_DEBUG_CONTINUE = 32877,
    ID_DEBUG_STEP_OVER = 32868,
    ID_DEBUG_TOGGLE_BREAKPOINT = 32865,
    ID_DEBUG_BREAKPOINTS = 32810,
    ID_DEBUG_CLEAR_ALL_BREAKPOINTS = 32869,

    // Tools: the program launchers, consecutive in menu order
    ID_TOOLS_HELMDECK = 32804,
    ID_TOOLS_FLOWLOOM = 32805,
    ID_TOOLS_KORVATH = 32806,
    ID_TOOLS_SHAPEFORGE = 32807,
    ID_TOOLS_TESSELIN = 32808,

    // Help
    ID_HELP_TOPICS = 57666,
    ID_HELP_DOCUMENTATION = 32813,     // no handler: shown disabled
    ID_APP_ABOUT = 57664,

    // The rule table's context menu (IDR_MENU_TABLE), beside Edit's Insert Row
    ID_EDIT_DELETE_ROW = 40013,
    ID_USE_DISPLAY_ORDER = 40018,      // nothing shows or handles it yet

    // Code windows' menus and context menu
    ID_CODE_SAVE = 32818,
    ID_CODE_CLOSE = 40061,
    ID_EDIT_UNDO_CMD = 57643,
    ID_EDIT_FIND_CMD = 57636,          // the code windows' Find (the main frame's: ID_EDIT_FIND)
    ID_EDIT_REPLACE_CMD = 57641,
    ID_CODE_GOTO_LINE = 32893,
    ID_CODE_FONT = 32826,              // the code windows' Format > Font...
    ID_CODE_TAB_SIZE = 32828,
    ID_CODE_REFRESH = 32895,
    ID_CODE_EXPRESSION_BUILDER = 32814,
    ID_CODE_COMPILE_NODE = 32896,
    ID_CODE_UNMATCHED_DELIMITERS = 32894,

    // The business-object windows' context menus: a row's Expand and Collapse (menu 162), the
    // caption's Properties (menu 155) and a temporary object's Edit
    ID_BUSOBJ_EXPAND = 40054,
    ID_BUSOBJ_COLLAPSE = 40055,
    ID_BUSOBJ_PROPERTIES = 40062,
    ID_BUSOBJ_EDIT_TMP = 416,
    // The business-object table's cell menu: delete the cell's business object
    ID_BUSOBJ_DELETE_ONE = 40001,

    // The source test grid's context menus: a child object's or container's instances (menu
    // 132) and a top-level test object's (menu 157); both end with Expand and Collapse
    ID_TEST_ADD_INSTANCE = 40022,
    ID_TEST_REMOVE_INSTANCE = 40023,
    ID_TEST_REMOVE_ALL_INSTANCES = 40024,
    ID_TEST_RESET = 40049,
    ID_TEST_LOAD_FROM = 40050,
    ID_TEST_SAVE_TO = 40051,
    // The destination test grid's context menus: a rule's breakpoint (menu 131) and a result's
    // Save To... (menu 157)
    ID_TESTDEST_SET_BREAKPOINT = 40020,
    ID_TESTDEST_CLEAR_BREAKPOINT = 40021,
    ID_TESTDEST_SAVE_TO = 40051,

    // Without a menu item
    ID_TOOLBAR_CUSTOMIZE = 200,
    ID_REFRESH_ALL = 40032,            // sent by the frame to every window: refill from the server
};

// Menus the views show: 102 business objects, 146 diagram background, 124 the rule table's
// context menu (popups "_Table_Row_Header_", "_Table_Cell_", "_Table_Exec_Order_Header").
enum { IDR_MENU_BUSOBJ = 102, IDR_MENU_DIAGRAM = 146, IDR_MENU_TABLE = 124 };

