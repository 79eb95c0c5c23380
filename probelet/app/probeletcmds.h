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
};
