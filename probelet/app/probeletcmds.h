#pragma once
// The command ids of Probelet's menus, toolbar and pop-up menus, shared by the frame, the views
// and the dialogs. The numbers are the program's own; those from 0x7FFF up reach menus folded
// (CMenuTable). Constants only: any thread may read them.

enum ProbeletCommand {
    // File
    ID_PROBELET_OPEN_PROFILE = 32835,    // Open Profile and New Profile
    ID_PROBELET_CONNECT_AGENT = 32847,
    ID_PROBELET_DISCONNECT_AGENT = 32838,
    // Edit
    ID_PROBELET_CREATE_BO = 32848,
    ID_PROBELET_DELETE_BO = 32849,
    ID_PROBELET_EDIT_BO = 32772,
    ID_PROBELET_LOAD_BO = 32853,
    ID_PROBELET_SAVE_BO = 32854,
    ID_PROBELET_COMPARE_BOS = 32821,
    ID_PROBELET_PREFERENCES = 32856,
    // Request
    ID_PROBELET_EDIT_RESPONSE = 32800,
    ID_PROBELET_SEND = 32786,
    ID_PROBELET_ACCEPT_REQUEST = 32779,
    ID_PROBELET_REPLY_FAIL = 32829,
    ID_PROBELET_REPLY_SUCCESS = 32830,
    ID_PROBELET_REPLY_MULTIPLE_HITS = 32831,
    ID_PROBELET_REPLY_RETRIEVE_CONTENT_FAIL = 32832,
    ID_PROBELET_REPLY_NOT_FOUND = 32833,
    ID_PROBELET_REPLY_VALUE_DUPLICATE = 32834,
    ID_PROBELET_BATCH_SEND = 32818,
    ID_PROBELET_TCL_QUERY = 32820,
    ID_PROBELET_HISTORY = 32836,
    ID_PROBELET_ASYNCHRONOUS = 32775,
    // Help
    ID_PROBELET_HELP_TOPICS = 32789,
    ID_PROBELET_DOCUMENTATION = 32858,
    // The response view's pop-up menu
    ID_PROBELET_CLEAR_RESPONSE = 32857,
    // The instance editor's commands, answered by the view that owns the editor
    ID_PROBELET_DEFAULT_VALUES = 42811,
    ID_PROBELET_CLEAR_VALUES = 42812,
};
