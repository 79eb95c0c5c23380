#pragma once
// The pending settings of one node of the Advanced Settings dialog: what its page showed and the
// user changed, held until OK writes them into the definition (or Cancel drops them). A page hands
// its values to Take, which records every value that differs from the pending one and says whether
// anything was recorded; names too long for the database are refused with their message and keep
// the pending value. Owned by the node record of the dialog's tree; UI thread only.

#include <memory>

#include <wx/arrstr.h>
#include <wx/string.h>

class CNodeProperties {
public:
    virtual ~CNodeProperties() = default;
    virtual std::unique_ptr<CNodeProperties> Clone() const = 0;
};

// A relationship: its database connection and its relationship type flags.
class CRelNodeProperties : public CNodeProperties {
public:
    std::unique_ptr<CNodeProperties> Clone() const override {
        return std::make_unique<CRelNodeProperties>(*this);
    }
    // Records the page's values; without Static the cached flag is recorded as 0.
    bool Take(const CRelNodeProperties& page);

    wxString m_strURL, m_strLogin, m_strPassword;
    int m_nDBType = 0;       // the relationship page's list index: 0 Oracle, 1 SQL Server
    int m_nIdentity = 0, m_nStatic = 0, m_nCached = 0;
};

// A participant: its table and stored procedure and whether the server manages it.
class CRoleNodeProperties : public CNodeProperties {
public:
    static constexpr size_t kMaxTableName = 26;
    static constexpr size_t kMaxProcedureName = 30;

    std::unique_ptr<CNodeProperties> Clone() const override {
        return std::make_unique<CRoleNodeProperties>(*this);
    }
    // Records the page's values; a table name over 26 or a procedure name over 30 characters is
    // not taken and its message is appended to `messages`.
    bool Take(const CRoleNodeProperties& page, wxArrayString& messages);

    wxString m_strTableName, m_strTableOwner, m_strIdColumn, m_strStatusColumn;
    wxString m_strProcName, m_strProcOwner;
    int m_nManaged = 0;
};

// A participant business object: whether the server manages it.
class CRoleBONodeProperties : public CNodeProperties {
public:
    std::unique_ptr<CNodeProperties> Clone() const override {
        return std::make_unique<CRoleBONodeProperties>(*this);
    }
    bool Take(const CRoleBONodeProperties& page);

    int m_nManaged = 1;
};

// An attribute: its column, as the definition gives its three column values.
class CRoleBOAttrNodeProperties : public CNodeProperties {
public:
    std::unique_ptr<CNodeProperties> Clone() const override {
        return std::make_unique<CRoleBOAttrNodeProperties>(*this);
    }
    // Records the page's column name; the other two column values stay as they are.
    bool Take(const CRoleBOAttrNodeProperties& page);

    wxString m_strColumn, m_strColumn2;
    int m_nColumn3 = 0;
};
