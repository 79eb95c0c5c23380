#pragma once
// A map on the server: its text (stored as given, with a flag telling whether the text is the
// packed form), its format, its run state and whether it is compiled (its class kept with it).
// The data manager owns it; it runs on the user-interface thread. A compile hands the exchange
// with the helper JVM to a worker thread and waits, painting the windows, until it ends.
//
// Test runs under the debugger go through the Debug* calls, which the map forwards to its debug
// session (CJDMapDebugSession, shared with the session's threads): DebugInitSession on the debug
// session's thread (returns when the session ends), DebugAttach on the user-interface thread
// (waits, painting, for the session's ready signal), DebugStartTestRun on the test-run thread
// (returns at the run's end); stops reach the callback's handler as events. A map that the run's
// code calls by a name made while it runs is found (and compiled first when it is not) on the
// user-interface thread, through the manager's poster, when the call happens.

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "jdobj.h"

struct CRepoMapInfo;
struct CJDClassFile;
struct CJDRunPlan;
struct CJDMapContent;
class CJDMapDebugSession;
class CJDRTEDebuggerCallback;

class CJDMap : public CJDObj {
public:
    CJDMap(CDataManager* manager, const wxString& name, const wxString& version);

    const wxString& GetVersion() const { return m_strVersion; }

    // Reads the stored text into `text`. `packed` says which form the caller wants: false when the
    // map is stored in the other form (the caller then tries the other one), when it does not
    // exist yet, or when the server cannot be read. `revision`, when given, gets the stored
    // revision of the text read.
    bool LoadMap(wxString& text, bool packed, std::int64_t* revision = nullptr);
    // Stores `text` with its packed flag in one step, creating the map on the server when it is
    // new. The map counts as not compiled afterwards and its format becomes the current one.
    // False (nothing stored) when the server cannot be written. `revision`, when given, is the
    // revision the caller read (0: it expects no stored map; -1: it read none and stores over what
    // is there): the save is refused when another session stored the map since; on success it
    // gets the new revision.
    bool SaveMap(const wxString& text, bool packed, std::int64_t* revision = nullptr);

    // Compiles the stored map into its class and keeps the class with the map, setting the
    // compiled flag. The maps it calls that are not compiled yet are compiled first (a map that
    // calls back into one being compiled is not compiled twice). `report` is replaced by the
    // compiler's report lines; true only when the map compiled.
    bool CompileMap(wxArrayString& report);
    // Compiles `text` (a map in the stored form, plain) as this map without storing anything
    // but the classes of the maps it calls that had to be compiled first: nobody else sees it
    // and no notice goes out. The report names this map.
    bool CompileMapText(const wxString& text, wxArrayString& report);

    bool IsMapCompiled() const { return m_bCompiled; }
    // Whether the map is stored in the old, pre-XML format.
    bool IsPreXMLMap() const { return IsPreXMLMap(m_strFormat); }
    // The same test on a map identity's format text: anything but the current format is old.
    static bool IsPreXMLMap(const wxString& format);
    // The format text of maps stored by this system.
    static wxString CurrentFormat() { return "XML"; }

    // Rereads the state from the server. 1 on success.
    int RefreshObjectState();
    // Rereads state, format and compiled flag. 1 on success, 0 when the map is gone.
    int Refresh(int flag = 0) override;
    // Stops a running map: the state becomes stopped and JDSTATE notices go out. 1 on success
    // (also when it was not running), 0 when the map is not on the server.
    int Stop() override;
    // Marks the map running (an operator starting it). 1 on success.
    int Start();

    // True until the map was first stored (made by NewJDMap).
    bool IsNew() const { return m_bNew; }

    // Copies what the server holds (used by CDataManager).
    void Assign(const CRepoMapInfo& info);

    // --- the debugger
    // The map's debug session, for the threads of a debug session (they keep it alive). While no
    // session is attached it takes the manager's current map runtime first. UI thread.
    std::shared_ptr<CJDMapDebugSession> DebugSession();
    // Runs the debug session of `callback`: starts the map runtime, signals the callback ready
    // (or failed) and returns when the session is detached. Called on the session's own thread.
    bool DebugInitSession(const std::shared_ptr<CJDRTEDebuggerCallback>& callback);
    // Attaches the debugger: waits (the windows painting) until the session of `callback` is
    // ready, then reads what runs of the compiled map need. False (the reason in the manager's
    // last error) when the session failed to start or the map is not compiled.
    bool DebugAttach(const std::shared_ptr<CJDRTEDebuggerCallback>& callback);
    // Ends the current run and the attached session; true also without one.
    bool DebugDetach();
    // Runs the map over `sources` (Bodkit texts by source index) and returns at its end, with
    // one text per destination in `results`. Called on a worker thread.
    bool DebugStartTestRun(const wxArrayString& sources, const wxString& genericText,
                           const wxString& callingContext, wxArrayString& results);
    // At the stop named `context`: go on, or go on to the start of the next rule.
    bool DebugGo(const wxString& context);
    bool DebugStepOver(const wxString& context);
    // Breakpoints by code-position number; set also on a running test.
    bool SetBreakpoint(int number);
    bool ClearBreakpoint(int number);
    bool ClearAllBreakpoints();
    // The text of a business object of the map at the stop named `context`.
    bool DebugGetVariable(const wxString& context, const wxString& name, wxString& value);
    // Writing variables is not offered by this server: false.
    bool DebugSetVariable(const wxString& context, const wxString& name, const wxString& value);

private:
    int SetState(int state);
    // Compiles `text` (packed or plain) as this map: the business objects' types and the called
    // maps are checked on the server, then the class is compiled. True with the class files when
    // there is nothing to report.
    bool CompileText(const wxString& text, bool packed, wxArrayString& report,
                     std::vector<CJDClassFile>& classes);

    // What runs of the compiled map need, with the maps it calls. False with the reason in the
    // manager's last error.
    bool ReadRunPlan(CJDRunPlan& plan);
    // The compiled class and content of the map `name` in `version`: kReadOk, or another answer
    // with the reason in `why`.
    enum { kReadOk, kReadMissing, kReadNotCompiled, kReadFailed, kReadUncompilable };
    static int ReadCompiled(CDataManager& manager, const wxString& version, const wxString& name,
                            wxString& classText, CJDMapContent& content, wxString& why);
    // Adds the map `name` to the maps that a run of `plan` may call (its entry and class files)
    // and the types of its business objects to `types`: true, with its content, when it can be
    // called; else its entry says why, worded as a compile words it. With `compile`, a map that
    // is not compiled is compiled first, as its callers' compile does it.
    static bool AddCallable(CDataManager& manager, const wxString& version, const wxString& name,
                            bool compile, CJDRunPlan& plan, std::vector<wxString>& types,
                            CJDMapContent& content);
    // Adds the types of the child attributes of the business-object types `types`, through every
    // level of their definitions, to `plan`.
    static void AddChildTypes(CDataManager& manager, std::vector<wxString> types, CJDRunPlan& plan);

    wxString m_strVersion;
    wxString m_strFormat;
    std::shared_ptr<CJDMapDebugSession> m_debug;
    bool m_bCompiled = false;
    bool m_bNew = true;
};
