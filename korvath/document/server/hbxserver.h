#pragma once
// Korvath's one session with the server: logon, name lists and definitions, and the storage of
// maps (plain or packed). Every operation that reaches the server first checks the connection and
// shows "Meshport Server is not ready!" when there is none. Failures come back as false, null or
// an empty result; the reason of the last failure is kept for GetLastError. UI thread only.

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include <jdtranslator.h>

#include "operations.h"

class CJDServer;
class CJDMap;
class CJDBusObjDef;
class CJDRelationDef;

class CZMHBXServer {
public:
    // One map as the server lists it: its name, its version (not read by the editor) and its
    // storage format (IsPreXMLMapOnServer takes it).
    struct CMapInfo {
        wxString m_strName;
        wxString m_strVersion;
        wxString m_strFormat;
    };
    using CMapInfoArray = std::vector<CMapInfo>;

    // Text of the not-connected message box.
    static constexpr const char* NotReadyText = "Meshport Server is not ready!";
    // The version under which maps are addressed on the server.
    static constexpr const char* MapVersion = "2.0.0";

    // Reads the packing setting ("Common" section) and writes it back so that it exists.
    CZMHBXServer();
    // Disconnects.
    virtual ~CZMHBXServer();
    CZMHBXServer(const CZMHBXServer&) = delete;
    CZMHBXServer& operator=(const CZMHBXServer&) = delete;

    bool IsConnected() const { return m_pServer != nullptr; }
    wxString GetServerName() const { return m_strServer; }
    wxString GetUserName() const { return m_strUser; }
    wxString GetPassword() const { return m_strPassword; }
    // The reason of the last failure (also of a refused logon).
    const wxString& GetLastError() const { return m_strError; }

    // Whether the server copy of a map is stored packed.
    bool IsCompressionEnabled() const { return m_bCompression; }
    void SetCompressionEnabled(bool enabled) { m_bCompression = enabled; }

    // --- connection
    // Logs on (disconnecting first when connected). A refused logon leaves the session
    // disconnected and keeps the old login strings. Registers the main window for every notice.
    bool Connect(const wxString& server, const wxString& user, const wxString& password);
    // Logs off; the login strings and the diagram model version stay.
    void Disconnect();
    bool Refresh();
    // The server reported the object deleted: drop it from the library's lists.
    bool DeleteServerObject(int objectType, const wxString& name);

    // --- names and definitions (lists sorted case-blind)
    bool GetBusObjNames(wxArrayString& out, bool refresh);
    // True also when the server gives no list (then `out` is empty).
    bool GetMapInfos(CMapInfoArray& out);
    bool GetMapNames(wxArrayString& out);
    // The maps related to `filter` (a map name): with `flag` set those feeding its sources,
    // otherwise those taking its destinations. False when the server gives no list.
    bool GetSomeMapNames(wxArrayString& out, const wxString& filter, bool flag);
    bool GetMapsBySignature(const wxArrayString& sourceTypes, const wxArrayString& destTypes,
                            wxArrayString& out);
    // The map itself and the maps it calls, depth first, each name once.
    bool GetDependentMaps(const wxString& mapName, wxArrayString& out);
    bool IsBusObjOnServer(const wxString& name, bool refresh);
    bool IsMapOnServer(const wxString& name);
    // The definition stays the library's.
    bool GetBusObjDef(const wxString& name, CJDBusObjDef*& def);
    bool RefreshBusObjDef(const wxString& name);
    // The relationship definitions' names; true also when the server gives no list (then `out`
    // is empty).
    bool GetRelationshipNames(wxArrayString& out);
    // The definition stays the library's; false (def null) when the server has none of that name.
    bool GetRelationshipDef(const wxString& name, CJDRelationDef*& def);
    // Fetched once and kept for the life of the session (also across reconnects); "" while
    // never fetched.
    wxString GetDiagramModelVersion();

    // --- test-data text, changed in place
    bool BusObjToFileText(wxString& text);
    bool BusObjFromFileText(wxString& text);

    // --- maps
    bool GetMapState(const wxString& name, int& state);
    bool RefreshMapState(const wxString& name);
    bool RefreshMap(const wxString& name, bool flag);
    bool StopMap(const wxString& name);
    bool IsMapCompiled(const wxString& name);
    // Lets the server compile the stored map; `report` is replaced by the compiler's lines. True
    // only when the server compiled it.
    bool CompileMap(const wxString& name, wxArrayString& report);
    // Lets the server compile `text` as the map `name` without storing it.
    bool CompileMapText(const wxString& name, const wxString& text, wxArrayString& report);
    bool IsPreXMLMap(const wxString& name, bool& old);
    // The old-format test on a CMapInfo's format text; needs no connection.
    static bool IsPreXMLMapOnServer(const wxString& format);
    // The map's text, unpacked when stored packed. False when the map is missing or its packed
    // copy does not unpack (the reason in GetLastError).
    bool LoadMapText(const wxString& name, wxString& text);
    // Stores the text over an existing map, packed when packing is on (plain when packing
    // fails).
    bool SaveMapText(const wxString& name, const wxString& text);
    // Stores a new map, always plain.
    bool SaveNewMap(const wxString& name, const wxString& text);
    bool DeleteMap(const wxString& name);

    // --- rule code
    // The standard code of a Move, Join, Split, Submap or Set Value rule, written by the
    // server's code translator. `sourceType` and `destType` are the business-object types of the
    // rule's source and destination instances (read for Submap rules only). Unless `quiet`,
    // conversions between attribute types that may lose data are asked about and incompatible
    // ones are reported; quiet or not, an incompatible conversion fails. False with empty code (the reason in GetLastError) for a Custom or
    // incomplete rule, a rule whose sources do not fit its kind, or code the translator cannot
    // write.
    bool GenerateRuleCode(const COperationBase& rule, wxString& code, bool quiet,
                          const wxString& sourceType, const wxString& destType);

    // One code request: the translator and the rule's ends as the translator takes them.
    class CCodeTranslator {
    public:
        explicit CCodeTranslator(CJDServer* server) : m_pServer(server) {}

        // Takes the server's translator; without a server object shows the not-ready message
        // (when `force`) and fails.
        bool FetchTranslator(bool force);
        // Appends one end. A non-empty type name needs an attribute name and type. Delimiters:
        // one per character of `first` at `level` (1 when -1), then one per character of
        // `second` at `level` (2 when -1); one empty one at `level` (1 when -1) when both are
        // empty.
        bool AddAttribute(bool isSource, const wxString& varName, const wxString& typeName,
                          const wxString& attrName, const wxString& attrType,
                          const wxString& first, const wxString& second, int level);
        // Appends the end of an attribute path: its instance, the business-object type, the
        // attribute's path inside its business object and its type.
        bool AddPathAttribute(bool isSource, const COperationBase::BOAttrPath& path,
                              const wxString& first, const wxString& second, int level);
        // Appends a Submap end: `boType` is the type of the business object it names.
        bool AddSubmapAttribute(bool isSource, const COperationBase::BOAttrPath& path,
                                const wxString& boType);
        // Judges the conversion of every source type to every destination type (see
        // GenerateRuleCode).
        bool CheckConversion(bool quiet);

        bool TranslateCopy(const COperationBase& rule, bool quiet, wxString& code);
        bool TranslateJoin(const COperationJoin& rule, bool quiet, wxString& code);
        bool TranslateSplit(const COperationSplit& rule, bool quiet, wxString& code);
        bool TranslateSubMap(const COperationSubMap& rule, const wxString& sourceType,
                             const wxString& destType, wxString& code);
        bool TranslateSetValue(const COperationSetValue& rule, wxString& code);

        const CJDBusObjAttrList& GetSources() const { return m_sources; }
        const CJDBusObjAttrList& GetDests() const { return m_dests; }

        // Why the request failed.
        wxString m_strError;

    private:
        bool Fail(const wxString& why);
        // False (not ready) before FetchTranslator found the translator.
        bool Ready();

        CJDServer* m_pServer;
        CJDTranslator* m_pTranslator = nullptr;
        CJDBusObjAttrList m_sources;
        CJDBusObjAttrList m_dests;
    };

private:
    // False (after the not-ready message) while disconnected.
    bool CheckReady();
    CJDMap* FindMap(const wxString& name);
    // The map a compile request names, with `report` emptied; nullptr (the reason in `report`
    // when the map is missing) when there is none.
    CJDMap* FindMapToCompile(const wxString& name, wxArrayString& report);
    bool Fail(const wxString& why);

    wxString m_strServer;
    wxString m_strUser;
    wxString m_strPassword;
    wxString m_strModelVersion;
    CJDServer* m_pServer = nullptr;
    bool m_bCompression = true;
    wxString m_strError;
};
