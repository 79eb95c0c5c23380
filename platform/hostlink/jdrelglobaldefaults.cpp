/*
 * Reads and writes the stored default connection through the manager's repository, which is looked
 * up anew on each call. getGlobals leaves what it read in m_read, and setGlobals passes that on as
 * the state it expects, so the repository can tell whether the values changed in between.
 */
#include "jdrelglobaldefaults.h"

#include "datamanager.h"
#include "jdexception.h"
#include "repository.h"

namespace {

CRepository* RepositoryOrThrow(CDataManager* manager) {
    CRepository* repo = manager ? manager->Repository() : nullptr;
    if (!repo)
        throw CJDException("Not logged on to a server.");
    return repo;
}

}  // namespace

void CJDRelGlobalDefaults::getGlobals(wxString& url, wxString& login, wxString& password,
                                      int& type) {
    CRepository* repo = RepositoryOrThrow(m_manager);
    CRepoRelGlobals g;
    if (!repo->ReadRelGlobals(g)) {
        m_manager->RepositoryFailed();
        throw CJDException(repo->Error());
    }
    // Reached only after a good read, so a failure leaves the caller's variables and m_read as
    // they were.
    url = g.url;
    login = g.login;
    password = g.password;
    type = CRepository::GlobalIndexOf(g.dbType);
    m_read = g;
}

void CJDRelGlobalDefaults::setGlobals(const wxString& url, const wxString& login,
                                      const wxString& password, int type) {
    if (type < 0 || type > 2)
        throw CJDException(wxString::Format("%d is not a database type of the global defaults.",
                                            type));
    CRepository* repo = RepositoryOrThrow(m_manager);
    CRepoRelGlobals g{url, login, password, CRepository::DbTypeFromGlobalIndex(type)};
    std::vector<CRepoChange> changes;
    if (!repo->SaveRelGlobals(g, changes, m_read ? &*m_read : nullptr)) {
        m_manager->RepositoryFailed();
        throw CJDException(repo->Error());
    }
    // The next setGlobals compares with what this one stored, so two saves in a row need no read
    // between them.
    m_read = g;
    for (const CRepoChange& c : changes)
        m_manager->PostNotice(c.message, c.type, c.name, c.state);
}
