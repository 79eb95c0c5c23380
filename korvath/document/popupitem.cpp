/*
 * Sends a synthetic update event through the handler and turns its answer into a menu item.
 */
#include "popupitem.h"

CMenuTable::SPopupItem UpdatedPopupItem(wxEvtHandler& handler, int command, const char* label) {
    wxUpdateUIEvent update(command);
    update.SetEventObject(&handler);
    handler.ProcessEvent(update);
    return {command, label, !update.GetSetEnabled() || update.GetEnabled()};
}
