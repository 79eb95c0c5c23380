#pragma once
// Every command id of Probelet: its menus, accelerators, toolbar and the commands that windows
// send each other. Windows and the frame include this one header, so that each number stands
// here once. Plain constants: any thread may use them. A command id above 0x7FFF reaches its menu
// item folded (CMenuTable::MenuIdOf).

enum {
    // Edit: the workbench tree's instances
    ID_PROBELET_CREATE_BO = 32848,  // Ctrl+K
    ID_PROBELET_DELETE_BO = 32849,  // Ctrl+X
    ID_PROBELET_EDIT_BO = 32772,    // Ctrl+E
    ID_PROBELET_LOAD_BO = 32853,    // Ctrl+L
    ID_PROBELET_SAVE_BO = 32854,    // Ctrl+S
    ID_PROBELET_COMPARE_BOS = 32821,  // Ctrl+G, routed by the frame to the workbench tree
    // Request
    ID_PROBELET_SEND = 32786,        // Ctrl+T
    ID_PROBELET_BATCH_SEND = 32818,  // Ctrl+B

    // The instance editor's commands, answered by the editor dialog that holds it
    ID_PROBELET_DEFAULT_VALUES = 42811,
    ID_PROBELET_CLEAR_VALUES = 42812,
    // The editor dialog's buttons
    ID_PROBELET_EDITOR_LOAD = 42771,
    ID_PROBELET_EDITOR_SAVE = 42772,
    ID_PROBELET_EDITOR_CLOSE = 1044,

    // File
    ID_PROBELET_OPEN_PROFILE = 32835,      // Ctrl+O and Ctrl+N: Open Profile and New Profile
    ID_PROBELET_CONNECT_AGENT = 32847,     // Ctrl+A
    ID_PROBELET_DISCONNECT_AGENT = 32838,  // Ctrl+D
    // Exit has no key of its own: the toolkit's stock exit item would show Ctrl+Q, Tcl Query's.
    ID_PROBELET_EXIT = 57665,
    // Edit
    ID_PROBELET_PREFERENCES = 32856,
    // Request: the response view's commands and Accept Request, the frame's
    ID_PROBELET_EDIT_RESPONSE = 32800,  // Ctrl+R
    ID_PROBELET_ACCEPT_REQUEST = 32779,
    ID_PROBELET_REPLY_FAIL = 32829,
    ID_PROBELET_REPLY_SUCCESS = 32830,
    ID_PROBELET_REPLY_MULTIPLE_HITS = 32831,
    ID_PROBELET_REPLY_RETRIEVE_CONTENT_FAIL = 32832,
    ID_PROBELET_REPLY_NOT_FOUND = 32833,
    ID_PROBELET_REPLY_VALUE_DUPLICATE = 32834,
    ID_PROBELET_CLEAR_RESPONSE = 32857,  // the response view's pop-up menu
    // Request: the application's commands
    ID_PROBELET_TCL_QUERY = 32820,   // Ctrl+Q
    ID_PROBELET_HISTORY = 32836,     // Ctrl+H
    ID_PROBELET_ASYNCHRONOUS = 32775,
    // Help
    ID_PROBELET_HELP_TOPICS = 32789,    // F1
    ID_PROBELET_DOCUMENTATION = 32858,  // shown disabled
};
