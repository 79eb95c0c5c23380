#pragma once
// The server object of one server name (CDataManager::GetObjectA with JDOBJ_SERVER).

#include <map>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "jdobj.h"
#include "jdtranslator.h"

class BusinessObject;
class BusObjSpec;
struct CRepoDef;
class CJDRelationDef;
class CJDRelService;

class CJDServer : public CJDObj {
public:
    CJDServer(CDataManager* manager, const wxString& name);
    ~CJDServer() override;

    // The user and password of the log-on, written and read in place by the programs (they start
    // their siblings with them). Hostlink never reads, logs or clears them.
    wxString m_strUser;
    wxString m_strPassword;
    // Non-zero while the manager is logged on to this server (set by LogToServer, cleared by
    // Disconnect and when the server goes down).
    int m_bBound = 0;

    // The server's code translator. It belongs to the server object and needs no logon; logged on,
    // it knows the server's definitions (the cardinality of attributes that Submaps map).
    CJDTranslator* IGetTranslator() { return &m_translator; }

    // The version of the map diagram model that the server expects. False when not logged on to
    // this server or when it cannot be read.
    bool GetDiagramModelVersion(wxString& version);

    // A business object's text form (Bodkit's, as BusinessObject::toStringMessage gives it,
    // possibly preceded by specifications) to the text of a business-object file. The object is
    // read against the server's definitions; the empty text (and CDataManager::GetLastError) when
    // it cannot be read or its type is unknown.
    wxString IsaveBO(const wxString& objectText);
    // A business-object file's text to the object's text form, read the same way; the empty text
    // on failure.
    wxString IloadBO(const wxString& fileText);

    // The instance service of `definition` (a definition of this server's manager), made on first
    // use; with `refresh` set a new service replaces it (the old one stays valid, with its list,
    // until Disconnect). Null for a null definition or when not logged on to this server.
    CJDRelService* GetRelService(CJDRelationDef* definition, int refresh);
    // The specification texts (Bodkit's BusObjSpec text form) of the business objects named and
    // of their child types, one per known business object, each once; names the server does not
    // know are left out. Null when not logged on to this server or on failure (text in
    // CDataManager::GetLastError).
    std::unique_ptr<wxArrayString> GetBOSpecs(const wxArrayString& names);

    // Adds to Bodkit's directory the specifications of the business objects named and of their
    // child types where it lacks them. False when not logged on to this server or on failure.
    bool RegisterBOSpecs(const wxArrayString& names);

    // Bodkit's specification of a stored business-object definition (at Bodkit's latest
    // version, as the server's conversion reads objects).
    static std::unique_ptr<BusObjSpec> MakeSpec(const CRepoDef& def);
    // The first simple value of `object` (or of its children) that does not fit its attribute's
    // type (Boolean, Integer, Float, Double; the empty text fits every type), told as
    // "the value '...' of attribute <path> is not of type <type>."; empty when all fit.
    static wxString CheckValues(const BusinessObject& object);

    // Deletes every relationship service with its instances (the manager logs off).
    void DropRelServices();

private:
    // Reads `text` as a business object and writes its text form again.
    wxString Convert(const wxString& text);
    // Adds to Bodkit's directory, from the server's definitions, the specifications of the types
    // that `text` names and of their child types, where the directory lacks them.
    bool RegisterSpecs(const wxString& text);
    // The specifications of the types `pending` names and of their child types, each once, from
    // the server's definitions; unknown types are left out. False when not logged on or on failure.
    bool BuildSpecs(std::vector<wxString> pending, std::vector<std::unique_ptr<BusObjSpec>>& specs);

    CJDTranslator m_translator;
    std::map<CJDRelationDef*, CJDRelService*> m_relServices;
    std::vector<std::unique_ptr<CJDRelService>> m_services;  // every service made, kept alive
};
