#include "busobjsrcwnd.h"

void CBusObjSrcWnd::Initialize() {
    CBusObjWnd::Initialize();
    SetColCount(2);
    SetColHeaderText(COL_ATTRIBUTE, "Attribute");
    SetColHeaderText(COL_TYPE, "Type");
    ResetColumnWidths();
}
