#pragma once
// The server object of one server name (CDataManager::GetObjectA with JDOBJ_SERVER).

#include <wx/string.h>

#include "jdobj.h"

class CJDServer : public CJDObj {
public:
    CJDServer(CDataManager* manager, const wxString& name) : CJDObj(manager, JDOBJ_SERVER, name) {}

    // The version of the map diagram model that the server expects. False when not logged on to
    // this server or when it cannot be read.
    bool GetDiagramModelVersion(wxString& version);
};
