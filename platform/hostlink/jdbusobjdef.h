#pragma once
// A business-object definition as the server keeps it: its attributes in definition order (each
// either of a simple type or of another definition, single or multiple) and its verbs.

#include <memory>
#include <vector>

#include <wx/string.h>

#include "jdobj.h"

struct CRepoAttr;
struct CRepoDef;
struct CRepoVerb;

// One attribute of a definition.
class CBODefAttr : public CJDObj {
public:
    explicit CBODefAttr(const CRepoAttr& attr);

    wxString m_strTypeName;       // a simple type (String, Integer, ...) or a definition's name
    int m_bIsKey = 0;
    int m_bIsForeignKey = 0;
    int m_bIsRequired = 0;
    wxString m_strAppText;        // application-specific information
    wxString m_strMaxLength;      // a number held as text ("0" when unlimited)
    wxString m_strDefaultValue;
    wxString m_strRelationType;   // how a child business object is held ("Containment" or empty)
    wxString m_strCardinality;    // "1" for a single value, "n" for multiple
    wxString m_strComment;
    int m_bIsSimple = 1;          // non-zero for a simple type, 0 for a child business object

    const wxString& GetTypeName() const { return m_strTypeName; }
    const wxString& GetCardinality() const { return m_strCardinality; }
    const wxString& GetRelationType() const { return m_strRelationType; }
    bool IsMultiple() const { return m_strCardinality != "1"; }
    bool IsSimple() const { return m_bIsSimple != 0; }
};

// One verb of a definition.
class CBODefVerb : public CJDObj {
public:
    explicit CBODefVerb(const CRepoVerb& verb);
    wxString m_strAppText;
};

using CBODefAttrArray = std::vector<CBODefAttr*>;
using CBODefVerbArray = std::vector<CBODefVerb*>;

class CJDBusObjDef : public CJDObj {
public:
    CJDBusObjDef(CDataManager* manager, const wxString& name);
    ~CJDBusObjDef() override;

    // The attributes in definition order. The definition is read from the server on first use;
    // a failure gives null, or throws CJDException when `bThrow` is set.
    const CBODefAttrArray* GetAttrs(int bThrow);
    // The verbs in definition order; like GetAttrs.
    const CBODefVerbArray* GetVerbs(int bThrow);
    // The attribute of that name (exact comparison), or null.
    CBODefAttr* GetAttribute(const wxString& attrName);

    const wxString& GetVersion() { Load(false); return m_strVersion; }
    wxString version() override { return GetVersion(); }
    const wxString& GetAppText() { Load(false); return m_strAppText; }

    // Rereads the definition from the server. 1 on success.
    int Refresh(int flag = 0) override;

    // Replaces the content with what the server holds (used by CDataManager).
    void Assign(const CRepoDef& def);

private:
    bool Load(bool bThrow);
    void Clear();

    bool m_bLoaded = false;
    wxString m_strVersion, m_strAppText;
    std::vector<std::unique_ptr<CBODefAttr>> m_attrs;
    std::vector<std::unique_ptr<CBODefVerb>> m_verbs;
    // Attributes and verbs of earlier reads: callers may still hold pointers to them.
    std::vector<std::unique_ptr<CJDObj>> m_retired;
    CBODefAttrArray m_attrPtrs;
    CBODefVerbArray m_verbPtrs;
};
