#include "compare.h"

#include "bodkit.h"

bool CCompare::IsIdentical(const BusinessObject*, const BusinessObject*) { return false; }

bool CCompare::AreContainersIdentical(const BusObjContainer*, const BusObjContainer*) {
    return false;
}

void CCompare::Compare(const BusinessObject*, const BusinessObject*, const wxString&,
                       const wxString&) {}
