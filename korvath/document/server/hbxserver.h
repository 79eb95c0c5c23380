#pragma once
// Korvath's one session with the server: logon, name lists and definitions, and the storage of
// maps (plain or packed). Every operation that reaches the server first checks the connection and
// shows "Meshport Server is not ready!" when there is none. Failures come back as false, null or
// an empty result; the reason of the last failure is kept for GetLastError. UI thread only.
//
// Test runs go through the debug session (CMapDebugger, below) and the front ends StartTestRun,
// StopTestRun, Continue, StepOver, the breakpoint calls and GetDebugVariable. A run adds two
// threads (the debug session's and the run's) that call Hostlink's shared debug session of the
// map; they never touch the session object's fields and never wait on this thread. Stops and the
// run's end reach the notify window as WM_DEBUG_BREAK and WM_TESTRUN_DONE on this thread, made
// from events carrying copies; those of a run that is no longer current are dropped.

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include <jdtranslator.h>

#include "operations.h"

class CJDServer;
class CJDMap;
class CJDBusObjDef;
class CJDRelationDef;
class CJDRTEDebuggerCallback;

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

    // --- test-data text, changed in place: a business object's text form to the text of a
    // business-object file and back. False (the reason in GetLastError) when the server cannot
    // read the text.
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
    // copy does not unpack (the reason in GetLastError). `revision`, when given, gets the stored
    // revision of the text, which a later save names (see CJDMap::SaveMap).
    bool LoadMapText(const wxString& name, wxString& text, std::int64_t* revision = nullptr);
    // Stores the text over an existing map, packed when packing is on (plain when packing
    // fails). `revision` as CJDMap::SaveMap takes it: refused when another session stored the
    // map since that revision was read.
    bool SaveMapText(const wxString& name, const wxString& text,
                     std::int64_t* revision = nullptr);
    // Stores a new map, always plain.
    bool SaveNewMap(const wxString& name, const wxString& text, std::int64_t* revision = nullptr);
    bool DeleteMap(const wxString& name);

    // --- test runs
    class CMapDebugger;
    // Starts a test run of the compiled map `mapName`: an active run is detached first, the
    // debugger attached (waiting for its session's ready signal), the breakpoints set (one that
    // cannot be set writes one Output line) and the run started. `sources` holds the sources'
    // texts by source index, `window` receives the run's messages. False (the reason in
    // GetLastError) when the map is not compiled or the run cannot start; a run that fails to
    // start is detached and `window` is told it ended (WM_TESTRUN_DONE, 0, 0).
    bool StartTestRun(const wxString& mapName, const wxArrayString& sources,
                      const wxString& genericText, const wxString& callingContext,
                      wxEvtHandler* window, const std::vector<int>& breakpoints);
    // Asks the server to detach from the map, then resets the debugger; true when the map exists.
    bool StopTestRun(const wxString& mapName);
    bool IsTestRunActive(const wxString& mapName);
    // From the stop named `context`: go on, or go on to the next rule.
    bool Continue(const wxString& mapName, const wxString& context);
    bool StepOver(const wxString& mapName, const wxString& context);
    bool SetBreakpoint(const wxString& mapName, int number);
    bool ClearBreakpoint(const wxString& mapName, int number);
    // At the stop named `context`: a destination business object in its serialized text form.
    bool GetDebugVariable(const wxString& mapName, const wxString& context,
                          const wxString& name, wxString& value);
    bool SetDebugVariable(const wxString& mapName, const wxString& context,
                          const wxString& name, const wxString& value);
    CMapDebugger& Debugger() { return m_debugger; }

    // One test run of one map under the server's debugger: Prepare, AttachDebugger, StartTestRun,
    // Go / StepOver at stops, Detach and Reset. UI thread only.
    class CMapDebugger {
    public:
        enum { StatePrepared = 0, StateAttached = 1, StateIdle = 3 };

        CMapDebugger();
        virtual ~CMapDebugger();
        CMapDebugger(const CMapDebugger&) = delete;
        CMapDebugger& operator=(const CMapDebugger&) = delete;

        // Reset, then the map and the server object are kept and the state is prepared.
        void Prepare(CJDServer* server, const wxString& mapName);
        // Starts the debug session's thread with a new callback that reports to `window`, then
        // attaches, waiting (the windows painting) for the session's ready signal. False (the
        // reason in GetLastError) without a server or a compiled map, or when the session fails.
        bool AttachDebugger(wxEvtHandler* window);
        // Asks the server to detach from the map (a run still going ends); true when the map
        // exists.
        bool Detach();
        // Drops the session's record and thread without waiting; the state becomes idle and
        // nothing of the old session reaches the window any more.
        void Reset();
        bool DetachAndReset();
        bool IsActive() const { return m_nState == StateAttached; }
        bool IsAttached() const { return IsActive(); }
        int GetState() const { return m_nState; }
        const wxString& GetMapName() const { return m_strMap; }
        // The session number of the current session (0 when idle): the extra long of the stop
        // events.
        long GetSession() const;

        // Starts the run on its own thread (attaching first when only prepared).
        bool StartTestRun(const wxArrayString& sources, const wxString& genericText,
                          const wxString& callingContext, wxEvtHandler* window);
        bool Go(const wxString& context);
        bool StepOver(const wxString& context);
        bool SetBreakpoint(int number);
        bool ClearBreakpoint(int number);
        bool ClearAllBreakpoints();
        bool GetVariable(const wxString& context, const wxString& name, wxString& value);
        bool SetVariable(const wxString& context, const wxString& name, const wxString& value);

        // The last stop of the current run (its context text and code-position number).
        const wxString& GetStopContext() const { return m_strStopContext; }
        int GetStopNumber() const { return m_nStopNumber; }
        // The results of the last run that ended: one serialized business object per
        // destination (empty for one that gave none), and why it failed.
        const wxArrayString& GetResults() const { return m_results; }
        // Moves those results into `results` (swapped, never copied): GetResults is empty
        // afterwards.
        void TakeResults(wxArrayString& results) {
            results.clear();
            results.swap(m_results);
        }
        const wxString& GetLastError() const { return m_strError; }

    private:
        struct DebugSessionParams;
        class CRelay;
        CJDMap* FindMap();
        void OnStop(long session, const wxString& context, int number);
        // Takes the results over (they may be large: never copied).
        void OnDone(long session, bool ok, const wxString& failure, wxArrayString& results);

        wxString m_strMap;
        CJDServer* m_pServer = nullptr;
        int m_nState = StateIdle;
        std::unique_ptr<DebugSessionParams> m_pSession;
        std::unique_ptr<CRelay> m_pRelay;  // receives the threads' events on this thread
        wxString m_strStopContext;
        int m_nStopNumber = 0;
        wxArrayString m_results;
        wxString m_strError;
    };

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
    CMapDebugger m_debugger;
};
