/*
 * Lays out a read-only grid of attribute names and types.
 */
#include "busobjsrcwnd.h"

void CBusObjSrcWnd::Initialize() {
    CBusObjWnd::Initialize();
    SetColumns({"Attribute", "Type"});
    ResetColumnWidths();
}
