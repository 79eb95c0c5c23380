#include "mapcontent.h"

#include <hostlink.h>

#include "mapdom.h"
#include "mappacking.h"

void InstallMapContentReader(CDataManager* manager) {
    manager->SetMapContentReader([](const wxString& text, bool packed, CJDMapContent& content) {
        wxString plain, why;
        if (packed && !UnpackMapText(text, plain, why))
            return false;
        CZMServerDiagram diagram;
        if (!CZMMapDOM::ReadServerDiagram(packed ? plain : text, diagram))
            return false;
        content.m_sourceTypes = diagram.m_sourceTypes;
        content.m_destinationTypes = diagram.m_destinationTypes;
        content.m_submaps = diagram.m_submaps;
        return true;
    });
}
