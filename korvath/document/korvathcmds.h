#pragma once
// Command ids of Korvath's menus, accelerators and toolbars, shared by the shell, the document and
// the views. The document's own print and Clear Output ids are in korvathdoc.h.

enum {
    // Server
    ID_SERVER_CONNECT = 32773,
    // File
    ID_MAP_NEW = 40008,
    ID_MAP_OPEN_FROM_SERVER = 40005,
    ID_MAP_OPEN_FROM_FILE = 57601,
    ID_MAP_CLOSE = 40007,
    ID_MAP_SAVE_TO_SERVER = 40003,
    ID_MAP_SAVE_TO_FILE = 57603,
    ID_MAP_SAVE_AS_TO_SERVER = 40004,
    ID_MAP_SAVE_AS_TO_FILE = 57604,
    ID_MAP_VALIDATE = 32800,
    ID_MAP_COMPILE = 32801,
    ID_MAP_PROPERTIES = 32789,
    // Edit (handled by the active view)
    ID_EDIT_CUT_CMD = 57635,
    ID_EDIT_COPY_CMD = 57634,
    ID_EDIT_PASTE_CMD = 57637,
    ID_EDIT_DELETE_SELECTION = 32779,
    ID_EDIT_SELECT_ALL_CMD = 57642,
    ID_EDIT_INSERT_ROW = 32787,
    ID_EDIT_DELETE_ROW = 40013,
    ID_EDIT_ADD_BUSOBJ = 32798,
    ID_EDIT_DELETE_BUSOBJ = 32799,
    // View
    ID_VIEW_BUSOBJ_PANE = 32793,
    ID_VIEW_ALL_ATTRIBUTES = 32794,
    ID_VIEW_LINKED_ATTRIBUTES = 40028,
    ID_VIEW_UNLINKED_ATTRIBUTES = 40029,
    ID_USE_DISPLAY_ORDER = 40018,
    // Debug
    ID_DEBUG_TOGGLE_BREAKPOINT = 32865,
    ID_DEBUG_CONTINUE = 32877,
    // Code windows
    ID_CODE_COMPILE_NODE = 32896,
    ID_CODE_UNMATCHED_DELIMITERS = 32894,
};

// Menus the views show: 102 business objects, 146 diagram background, 124 the rule table's
// context menu (popups "_Table_Row_Header_", "_Table_Cell_", "_Table_Exec_Order_Header").
enum { IDR_MENU_BUSOBJ = 102, IDR_MENU_DIAGRAM = 146, IDR_MENU_TABLE = 124 };
