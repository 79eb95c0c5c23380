#pragma once
// CJDRelGlobalDefaults: the global default database connection of relationship storage (URL,
// login, password and database type as the global-defaults list's index: 0 Default, 1 Oracle,
// 2 SQL Server). Given by CDataManager::GetRelGlobalDefs, which owns it until Disconnect. Reads and
// writes go to the server at once (one transaction, with a notice). The password is never logged
// or shown by Hostlink. Failures throw CJDException. User-interface thread only.

#include <optional>

#include <wx/string.h>

#include "jdobj.h"
#include "repository.h"

class CJDRelGlobalDefaults : public CJDObj {
public:
    explicit CJDRelGlobalDefaults(CDataManager* manager)
        : CJDObj(manager, JDOBJ_RELGLOBALDEFS, "Global Defaults") {}

    // Reads the stored values, and keeps them as the values this session read.
    void getGlobals(wxString& url, wxString& login, wxString& password, int& type);
    // Stores the values, only while the stored ones are still those getGlobals read last (any
    // when it never read): otherwise throws CJDException saying that another session changed
    // them, and stores nothing. Also throws for a type index out of 0 to 2.
    void setGlobals(const wxString& url, const wxString& login, const wxString& password,
                    int type);

private:
    std::optional<CRepoRelGlobals> m_read;
};
