/*
 * Holds one participant's settings in memory and converts them to and from the repository's
 * record: Assign fills the object from a CRepoRole and ToRepo builds one from it. Edits in between
 * change only these members. The definition is the partner throughout: it finds clashing names,
 * carries out renames, takes over replaced type objects and binds the server. The new flag decides
 * whether a rename is still allowed.
 */
#include "jdrole.h"

#include "datamanager.h"
#include "jdexception.h"
#include "jdrelationdef.h"
#include "jdrolebo.h"
#include "jdstringdata.h"
#include "repository.h"

CJDRole::CJDRole(CDataManager* manager, CJDRelationDef* definition, const wxString& name)
    : CJDObj(manager, JDOBJ_ROLE, name), m_def(definition) {}

CJDRole::~CJDRole() = default;

int CJDRole::setName(const wxString& name) {
    if (!m_bNew)
        throw CJDException(wxString::Format(
            "The participant '%s' is stored on the server and cannot be renamed.", m_name));
    wxString why;
    if (!CRepository::IsValidRelationName(name, &why))
        throw CJDException(
            wxString::Format("'%s' cannot name a participant: %s.", name, why));
    // The search ignores case and can find this participant itself, so changing "customer" to
    // "Customer" passes, while another participant's "CUSTOMER" is refused.
    CJDRole* other = m_def->FindRoleBlind(name);
    if (other && other != this)
        throw CJDDuplicateEntityException(wxString::Format(
            "Relationship '%s' already has a participant named '%s'.", m_def->name(),
            other->name()));
    // The definition carries out the rename; m_name is not assigned here.
    m_def->RoleRenamed(this, name);
    return 1;
}

CJDRoleBO* CJDRole::setRoleBOType(const wxString& path, const wxString& version) {
    // Only the definition's own name is looked up: "Order.Lines[0].Item" and "Order[0]" both give
    // "Order". The full path still goes into the type object.
    wxString top = path.BeforeFirst('.').BeforeFirst('[');
    CJDBusObjDef* bo = m_manager ? m_manager->GetBO(top, 0, 0) : nullptr;
    if (!bo)
        throw CJDException(wxString::Format(
            "The server has no business-object definition '%s'.", top));
    // An empty version means the version of the definition just found. The lookup and the
    // construction come before the old type is given up, so an exception from either leaves the
    // participant's type as it was.
    auto type = std::make_unique<CJDRoleBO>(m_manager, this, path,
                                            version.empty() ? bo->GetVersion() : version);
    CJDRoleBO* out = type.get();
    // The old type object passes to the definition rather than being destroyed here.
    m_def->Retire(std::move(m_type));
    m_type = std::move(type);
    return out;
}

CJDStringData* CJDRole::setStringDataType() {
    auto type = std::make_unique<CJDStringData>(m_manager);
    CJDStringData* out = type.get();
    m_def->Retire(std::move(m_type));
    m_type = std::move(type);
    return out;
}

void CJDRole::getStorageSpecification(wxString& tableName, wxString& tableOwner,
                                      wxString& idColumn, wxString& statusColumn) const {
    tableName = m_strTable;
    tableOwner = m_strTableOwner;
    idColumn = m_strIdColumn;
    statusColumn = m_strStatusColumn;
}

void CJDRole::setStorageSpecification(const wxString& tableName, const wxString& tableOwner,
                                      const wxString& idColumn, const wxString& statusColumn) {
    m_strTable = tableName;
    m_strTableOwner = tableOwner;
    m_strIdColumn = idColumn;
    m_strStatusColumn = statusColumn;
}

void CJDRole::getStoredProcedureSpecification(wxString& owner, wxString& name) const {
    owner = m_strProcOwner;
    name = m_strProcName;
}

void CJDRole::setStoredProcedureSpecification(const wxString& owner, const wxString& name) {
    m_strProcOwner = owner;
    m_strProcName = name;
}

void CJDRole::setServerInterfacePtr(CJDServer* server) { m_def->setServerInterfacePtr(server); }

// Takes the record as it stands: neither the name checks of setName nor the server lookup of
// setRoleBOType run, and an empty version stays empty.
void CJDRole::Assign(const CRepoRole& role, bool isNew) {
    m_name = role.name;
    m_bNew = isNew ? 1 : 0;
    m_bZMManaged = role.managed ? 1 : 0;
    m_strTable = role.tableName;
    m_strTableOwner = role.tableOwner;
    m_strIdColumn = role.idColumn;
    m_strStatusColumn = role.statusColumn;
    m_strProcOwner = role.procOwner;
    m_strProcName = role.procName;
    m_def->Retire(std::move(m_type));
    if (role.kind == RepoRoleKind::BusinessObject) {
        auto bo = std::make_unique<CJDRoleBO>(m_manager, this, role.boPath, role.boVersion);
        bo->m_bZMManaged = role.boManaged ? 1 : 0;
        bo->AssignAttrs(role.attrs);
        m_type = std::move(bo);
    } else if (role.kind == RepoRoleKind::Data) {
        m_type = std::make_unique<CJDStringData>(m_manager);
    }
}

// With no type set, both casts give null and the kind keeps the default of CRepoRole. The new flag
// is not part of the record.
CRepoRole CJDRole::ToRepo() const {
    CRepoRole r;
    r.name = m_name;
    r.managed = m_bZMManaged != 0;
    r.tableName = m_strTable;
    r.tableOwner = m_strTableOwner;
    r.idColumn = m_strIdColumn;
    r.statusColumn = m_strStatusColumn;
    r.procOwner = m_strProcOwner;
    r.procName = m_strProcName;
    if (auto* bo = dynamic_cast<const CJDRoleBO*>(m_type.get())) {
        r.kind = RepoRoleKind::BusinessObject;
        r.boPath = bo->getBusinessObjectName();
        r.boVersion = bo->GetBOVersion();
        r.boManaged = bo->m_bZMManaged != 0;
        r.attrs = bo->AttrsToRepo();
    } else if (dynamic_cast<const CJDStringData*>(m_type.get())) {
        r.kind = RepoRoleKind::Data;
    }
    return r;
}

// From here on setName refuses to rename the participant.
void CJDRole::ClearNew() { m_bNew = 0; }
