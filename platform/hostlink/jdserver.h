#pragma once
// The server object of one server name (CDataManager::GetObjectA with JDOBJ_SERVER).

#include <wx/string.h>

#include "jdobj.h"
#include "jdtranslator.h"

class CJDServer : public CJDObj {
public:
    CJDServer(CDataManager* manager, const wxString& name) : CJDObj(manager, JDOBJ_SERVER, name) {}

    // The user and password of the log-on, written and read in place by the programs (they start
    // their siblings with them). Hostlink never reads, logs or clears them.
    wxString m_strUser;
    wxString m_strPassword;
    // Non-zero while the manager is logged on to this server (set by LogToServer, cleared by
    // Disconnect and when the server goes down).
    int m_bBound = 0;

    // The server's code translator. It belongs to the server object and needs no logon.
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

private:
    // Reads `text` as a business object and writes its text form again.
    wxString Convert(const wxString& text);
    // Adds to Bodkit's directory, from the server's definitions, the specifications of the types
    // that `text` names and of their child types, where the directory lacks them.
    bool RegisterSpecs(const wxString& text);

    CJDTranslator m_translator;
};
