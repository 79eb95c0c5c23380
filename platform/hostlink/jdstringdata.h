#pragma once
// CJDStringData: the type object of a participant whose instances are plain data (text). It
// belongs to its CJDRole. User-interface thread only.

#include "jdobj.h"

class CJDStringData : public CJDObj {
public:
    explicit CJDStringData(CDataManager* manager) : CJDObj(manager, JDOBJ_STRINGDATA, "Data") {}
};
