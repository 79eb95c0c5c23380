#pragma once
// Korvath's one document: the open map's model (its XML document, properties, business objects
// and rules), and the owner of the parts kept beside it: the indexes over the model's lists
// (CMapIndexes), the test data of test runs (CTestDataStore) and the registry of open code windows
// (CCodeFrameRegistry). Its operations on the map keep those parts in step and tell the views of
// every change through update hints. The document lives for the whole run; an open map is a state
// of it. Only the UI thread touches it.

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include <wx/docview.h>
#include <wx/imaglist.h>

#include "busobjs.h"
#include "codeframeregistry.h"
#include "mapindexes.h"
#include "mapproperties.h"
#include "mapvalidator.h"
#include "maphint.h"
#include "mapdocument.h"
#include "operations.h"
#include "shellservices.h"
#include "testdatastore.h"

class CBODefAttr;

// A view whose own edits count as a change of the map (the Messages view).
class CEditedTextView {
public:
    virtual ~CEditedTextView() = default;
    virtual bool IsModified() const = 0;
};

// The rule table as the validation sees it: the incomplete rules it holds.
class CIncompleteRuleTable {
public:
    virtual ~CIncompleteRuleTable() = default;
    // Whether a row holds an incomplete rule; with `report` each one is written to the Output
    // bar, then an empty line.
    virtual bool CheckIncompleteRules(bool report) = 0;
};

// The view that a test run reports to (the destination test pane): its handler receives
// WM_TESTRUN_DONE and WM_DEBUG_BREAK. Run Test hands the last such view's handler to the server.
class CTestRunView {
public:
    virtual ~CTestRunView() = default;
    virtual wxEvtHandler* GetTestRunHandler() = 0;
};

// A rule kind: the run-time type of its class (typeid(COperationJoin)).
using COperationKind = std::type_info;

// Images of the shared image list.
enum {
    IMG_BUSOBJ = 0,
    IMG_MAP = 2,
    IMG_CHECK_EMPTY = 4,
    IMG_CHECK_MARK = 5,
    IMG_SERVER = 6,
    IMG_BREAKPOINT = 7,
    IMG_OLD_MAP = 8,
};

class CKorvathDoc : public wxDocument {
public:
    CKorvathDoc();
    ~CKorvathDoc() override;

    // The main window's active document, null when there is none. Views, frames and dialogs reach
    // the document only through this and check m_bMapOpen before acting on the map.
    static CKorvathDoc* GetActiveDoc();
    // The active document while a map is open in it, else null.
    static CKorvathDoc* GetOpenDoc();
    // Makes one of this document's views the active view, which the frame's commands reach (a
    // view whose window got the focus); nothing for another document's view.
    void ActivateOwnView(wxView* view);

    // --- framework overrides
    // False while no map is open; otherwise the flag, the Messages view's own edits, or a code
    // window's unsaved changes.
    bool IsModified() const override;
    // IsModified without the code windows: what the map itself holds unsaved.
    bool IsMapModified() const;
    // Sets the modified flag. During a test run it first shows string 800 and sends
    // WM_TESTRUN_DONE (0, 0) to every window of the main frame, which ends the run.
    void SetModifiedFlag(bool modified = true);
    bool OnNewDocument() override;
    // Asked by the framework before it closes the document: closes the map with question 751.
    bool OnSaveModified() override;
    // The document lives for the whole run: losing its last view does not close it.
    void OnChangedViewList() override {}

    // --- update hints
    // Sends the hint to every view but `sender`, only while a map is open.
    void UpdateViews(wxView* sender, int hint, wxObject* hintObject = nullptr);
    // Sends CMapHint(action, key) with hint 7, 8, 11, 9 or 10 for kind NOTIFY_OPERATION,
    // NOTIFY_BUSOBJ, NOTIFY_VERBCODE, NOTIFY_BREAKPOINT or NOTIFY_TESTRUN; other kinds send
    // nothing.
    void NotifyViews(int kind, int action, const wxString& key, wxView* sender = nullptr);
    // The hint number of a NotifyViews kind, 0 for an unknown kind.
    static int HintOfKind(int kind);

    // --- lifecycle
    // Empties the open-map state: code windows, indexes, test data, run contexts.
    void ResetModel();
    // Closes the open map. With `ask`, the code windows with unsaved changes ask their questions
    // first, then a modified map gets question 751: Yes saves it to the server (a failed save
    // keeps the map open and returns false), Cancel returns false. True when closed or when no map
    // was open.
    bool CloseMap(bool ask);
    // When `ask` is on: first each code window's save question for its unsaved changes, then
    // question 751 for a modified open map. True when closing may go on; false when the user
    // cancelled a question or the map's save failed.
    bool PromptSaveModified(bool ask);
    // Saves the map to the server under its name (a map that needs a server name goes through
    // SaveMapAsToServer): writes the model into the map storage, stores it as a new map or over
    // the existing one, and reports 774, then 772 or 773, on the Output bar. Success clears the
    // modified flag and needs-server-name; failure keeps both. False when it was not saved.
    virtual bool SaveMapToServer(bool offerCompile);
    // Save As to the server: asks for the name (Cancel reports 773), renames the map and stores
    // it under that name as a new map or over the existing one, reporting 774, then 772 or 773.
    virtual bool SaveMapAsToServer(bool offerCompile);
    // Starts the storage's XML document under `mapName` and writes the model into it (hints 4
    // before, 3 after); the title becomes the name.
    void RenameMapDocument(const wxString& mapName);
    // Creates a map through the new-map wizard (connecting first when needed) and adds the
    // business objects chosen in it.
    void NewMap();
    // Opens the server's map; string 776 when it cannot be opened.
    bool OpenMapFromServer(const wxString& mapName);
    // Opens the map of a map file as Open From File does after its dialog; a file that cannot be
    // opened as a map (also one that is no regular file) is reported and nothing changes.
    bool OpenMapFromFile(const wxString& path);
    // The processing after every open and New: model, indexes, the check of the business-object
    // types on the server (question 796: No leaves the map not open and returns false), title,
    // hint 3 and the Output lines.
    bool AfterMapOpened(bool showTabs);
    // --- validation (the checks work in CMapValidator; the Output bar gets their report)
    // The local validation of the open map (File > Validate Map and every save): incomplete rules
    // of the rule table (question 859), business-object indexes (864), ObjectEventId warnings and
    // ValidateOperations. With `commitEdits` the views first write their pending edits (hint 4).
    // A map without a name always fails: its stored form would be unreadable.
    virtual bool ValidateMap(bool commitEdits);
    // The rule check; in fix mode the repairs are made without asking. True when every rule
    // passed (or was repaired).
    bool ValidateOperations(bool fix);
    // True when a cycle of rules was found (and reported).
    bool CheckCyclicOperations();
    // Check mode: true when the business-object indexes are NOT valid; renumber mode: renumbers
    // them and returns false.
    bool ValidateBusObjIndexes(bool checkOnly);
    // True when every non-temporary business-object type of the map is on the server; otherwise
    // writes an error line for each missing one and `missing` lists a tab, the type and a line
    // feed for each.
    bool CheckBusObjsOnServer(wxString& missing);
    // The validation against the server: missing types, rules that use attributes the server
    // lacks (question 797 unless `deleteWithoutAsking`), attribute types repaired (and code
    // regenerated with `regenerate`; a rule that cannot be is converted to Custom in its place),
    // then the offer to correct the rules. False at once, without a line, when not connected;
    // otherwise typesOk && rulesOk. Sets the modified flag on a repair and sends no update hint:
    // the caller refreshes the views.
    virtual bool ValidateWithServer(wxString& missing, bool& typesOk, bool& rulesOk,
                                    bool deleteWithoutAsking, bool regenerate);
    // Enters the server attributes of `type` under `prefix` (see CMapValidator); false when the
    // definition cannot be had.
    bool CollectServerAttrTypes(CServerAttrTable& table, const wxString& prefix,
                                const wxString& type, int depth, int maxDepth);
    // File > Validate Map.
    void OnMapValidate(wxCommandEvent& event);

    // Writes the model into the map storage and saves it to the file, reporting on the Output
    // bar. Success makes `path` the local file path and clears the modified flag; a failed write
    // leaves the file as it was and the map modified.
    bool SaveMapToFile(const wxString& path);
    // Reads the model out of the map storage (after an open, create or conversion). False, the
    // model unchanged, when the storage holds no map.
    bool ReadModelFromStorage();
    // Writes the model into the map storage with the server diagram; code-position numbers given
    // to new rules and verb-code entries are written back into them.
    bool WriteModelToStorage();
    // The application's server session, or null.
    static CZMHBXServer* GetServer();

    // Appends a line to the Output bar.
    void AddOutput(const wxString& line);
    // The document's CTableView, or null (the last one when there are several).
    wxView* GetTableView() const;

    // --- test objects (the Test tab's source data)
    // A new test object of a server type: every attribute at its default, and as its verb the
    // first of the type's verbs by name, case-blind (none for a type without verbs). Null while
    // not connected or when the server lacks the type or its definition.
    BusinessObjectPtr CreateTestObj(const wxString& type);
    // Makes sure Bodkit's directory holds the specification of a server type; false when the
    // definition cannot be had.
    bool RegisterBusObjSpec(const wxString& type);
    // Appends the type's verb names in definition order, each followed by a line feed; false (and
    // nothing appended) when the definition cannot be had.
    bool GetBusObjVerbs(const wxString& type, wxString& out);
    // Registers the specification of every type that a business object's text names (the word
    // after each "BusinessObject" or "BusObjSpec"); nothing for an empty text.
    void RegisterSpecsInMessage(const wxString& text);
    // Those names, each once, in the order the text first names them. Any thread may call it.
    static std::vector<wxString> SpecNamesInMessage(const wxString& text);
    // Reads a test-data file (.bo) through the server's conversion. Only a regular file of at
    // most kMaxTestDataBytes is read; a file that cannot be read, or whose text the server or
    // Bodkit refuses, is reported in a message box and gives null.
    BusinessObjectPtr LoadTestData(const wxString& path);
    // Writes the object to a test-data file through the server's conversion, replacing the file
    // through a temporary one beside it. False, reported in a message box, when the object has no
    // text form, the server refuses it or the file cannot be written; the old file then stays as
    // it was. False without a message for a null object.
    bool SaveTestData(const wxString& path, const BusinessObject* obj);
    // No test-data file is larger than this.
    static constexpr size_t kMaxTestDataBytes = size_t{32} << 20;

    // --- test runs (doctestrun.cpp)
    // A map is open, the session connected and the server holds the map compiled.
    bool IsMapCompiledOnServer();
    // Debug > Run Test: makes the server's copy of the map current and compiled (saving and
    // compiling as Compile does; "Unable to start test run." when that fails), ends an earlier
    // run, commits the source pane's edit and starts a run of the test sources with the
    // breakpoints of the map. The run's stops and end reach the last CTestRunView. False when no
    // run started ("Cannot start test run." when the server refused it; the view is then told the
    // run ended).
    bool RunTest();
    void OnDebugRunTest(wxCommandEvent& event);
    // A map is open, the session connected and a run active.
    virtual bool IsTestRunning();
    // Ends the run on the server and forgets the stop (hint 10, HINT_TESTRUN_STOPPED, when the
    // server ended it). False when there was nothing to stop.
    virtual bool StopTestRun();
    // Reads, at the stop `context`, the value of every destination business object of the map
    // into the result index. A destination whose value cannot be read keeps its previous result.
    bool LoadTestResults(const wxString& context);
    // Debug > Continue and Step Over from the current stop. When the server refuses, an Output
    // line says so and WM_TESTRUN_DONE (0, 0) goes to every window of the main frame, which ends
    // the run.
    void OnDebugContinue(wxCommandEvent& event);
    void OnDebugStepOver(wxCommandEvent& event);

    // --- the parts kept beside the model
    // The indexes over m_busObjs and m_operations. The document's own operations keep them in
    // step; code that changes the lists directly registers the change or rebuilds them.
    CMapIndexes& Indexes() { return m_indexes; }
    const CMapIndexes& Indexes() const { return m_indexes; }
    // The test data of the open map's test runs.
    CTestDataStore& TestData() { return m_testData; }
    const CTestDataStore& TestData() const { return m_testData; }
    // The open code windows; the document opens them through the shell and registers them here.
    CCodeFrameRegistry& CodeFrames() { return m_codeFrames; }
    const CCodeFrameRegistry& CodeFrames() const { return m_codeFrames; }

    // --- list helpers
    int FindOperationIndex(const wxString& path) const;
    int FindBusObjIndex(const CBusObjBase* obj) const;
    int FindBusObjIndexByType(const wxString& type) const;
    bool IsBusObjTypeUnused(const wxString& type) const;
    // A copy of the same kind; null for null or an unknown kind.
    static std::unique_ptr<CBusObjBase> CloneBusObj(const CBusObjBase* obj);
    // The part of a path before its first "." (the whole path without one).
    static wxString GetBusObjVarName(const wxString& path);
    static int FindSourceIndex(const wxString& path, const COperationBase* rule);
    // Removes the source (and for a Join the delimiter after it); false when absent.
    static bool RemoveOperationSource(const wxString& path, COperationBase* rule);
    bool IsAttrUsed(const wxString& path) const;
    // The code names `name` as a whole word, case-blind; letters, digits, ":" and "_" join words.
    static bool CodeUsesName(const wxString& code, const wxString& name);

    // --- code windows (created through the shell, kept in CodeFrames())
    // Shows the window of the key, creating it when it is not open. With code-window sharing on
    // and a window open, the new window takes the place (and geometry) of the first open one.
    // Nothing for an empty key or without a shell.
    void OpenOperationCodeFrame(const COperationBase* rule);
    void OpenOperationCodeFrameByPath(const wxString& path);
    void OpenBusObjCodeFrame(const wxString& name);

    // --- verb-code entries (destination business objects only)
    // The business object named by the path's first segment (null when none); `pos` the entry
    // whose key equals the path case-blind, -1 when none.
    CBusObjBase* FindVerbCodeEntry(const wxString& path, int& pos) const;
    static int FindVerbCodeIndex(const wxString& path, const CBusObjBase* obj);
    static int FindVerbCodeByNumber(int number, const CBusObjBase* obj);
    bool SetVerbCodeEntry(const wxString& path, const wxString& setting);
    bool RemoveVerbCodeEntry(const wxString& path);

    // The shared 16 x 16 image list (built on first use; needs the GUI).
    wxImageList* GetImageList();

    // --- business objects
    // Adds a business object of `type`: kind 1 source, 2 destination, 3 temporary. `name`
    // receives its unique instance name. With `askWhenUsed`, a type already in the map first
    // asks 756 (Cancel: false, empty name). The caller sends hint 8.
    bool AddBusObj(const wxString& type, int kind, wxString& name, bool askWhenUsed);
    // Completes `tmp` (instance name, index, type, version, rectangle) and adds it.
    bool AddTmpBusObj(std::unique_ptr<CBusObjTmp> tmp, wxString& name);
    // True when the name is free; otherwise appends the first free number and returns false.
    bool MakeUniqueBusObjName(wxString& name) const;
    void EditTmpBusObj(CBusObjTmp* tmp);
    static int FindTmpAttrKey(int id, const CBusObjTmp* tmp);
    // Deletes the object, the rules using it (exact instance name), its test data and code
    // windows, with Output lines; with `ask`, question 758 first.
    bool DeleteBusObj(CBusObjBase* obj, bool ask);
    bool DeleteBusObjByName(const wxString& name, bool ask);
    // Output warnings for code that still names the instance.
    void WarnCodeUsingBusObj(const wxString& name);
    void ShowMapProperties(bool withBusObjPage, const wxString& busObjName);
    // Why `name` cannot become the instance name of `obj` (null for a new business object):
    // empty, longer than 64 characters, not a Java identifier, or the instance name of another
    // business object of the map compared case-blind. Empty when it can.
    wxString CheckBusObjName(const wxString& name, const CBusObjBase* obj) const;
    // Gives `obj` the instance name `name`, which CheckBusObjName accepted. The old name leaves
    // the indexes, the test data and the code windows; a destination's verb settings are emptied
    // and its verb-code entries keyed by the old name take the new one; every rule end naming the
    // object (case-blind) takes the new name and its code is regenerated. A rule whose code cannot
    // be regenerated still takes its new path in the rule index, its breakpoint and the views, and
    // an Output line says so. The views are told of every change; sets the modified flag.
    void RenameBusObj(CBusObjBase* obj, const wxString& name);
    // Gives `obj` the business-object type `type`, with every rule end naming it; the caller then
    // validates the map against the server (ValidateWithServer) and tells the views (hint 6).
    void ChangeBusObjType(CBusObjBase* obj, const wxString& type);
    // A business-object definition was deleted on the server (question 799).
    void OnServerBusObjDeleted(const wxString& type);
    // Counts the map's business objects by exact kind (sources CBusObjIn, destinations
    // CBusObjOut, temporaries CBusObjTmp; other kinds are not counted). False, with all three 0,
    // when the map has no business object at all.
    bool CountBusObjs(int& sources, int& destinations, int& temporaries) const;
    void RefreshRuleViews();
    void RefreshDiagramViews();

    // --- rules (keyed by destination path)
    void InitNewOperation(COperationBase* rule);
    bool AddOperation(std::unique_ptr<COperationBase> rule);
    bool DeleteOperation(const wxString& path);
    bool DeleteOperationsUsingAttr(const wxString& path);
    // A new rule of `kind` with the rule's fields (the base part only for another kind); null
    // for null or an unknown kind.
    static std::unique_ptr<COperationBase> CloneOperation(const COperationBase* rule,
                                                          const COperationKind& kind);
    // The kind of a rule-menu id (500 Join ... 508 Set value), null for other ids.
    static const COperationKind* OperationTypeFromMenuId(int id);
    bool CreateSourcelessOperation(const wxString& path, const COperationKind& kind,
                                   bool& openCode);
    // Edits a rule through its kind's dialog. A changed rule whose code cannot be generated
    // keeps its settings and code as they were (an Output line says so) and gives false.
    bool EditOperation(const wxString& path, bool& openCode);
    bool ChangeOperationType(const wxString& path, const COperationKind& kind, bool& openCode);

    // --- breakpoints (keyed by the rule's destination path, case-sensitive)
    // Sets the breakpoint of the rule at `path`; false when no rule has that destination. The
    // caller tells the views (hint 9, HINT_BREAKPOINT_SET), or uses ToggleBreakpointAt.
    bool SetBreakpointAt(const wxString& path);
    // Clears the breakpoint at `path`; false when there was none. The caller tells the views
    // (hint 9, HINT_BREAKPOINT_CLEARED), or uses ToggleBreakpointAt.
    bool ClearBreakpointAt(const wxString& path);
    bool HasBreakpoint(const wxString& path) const;
    // Clears the breakpoint at `path` when it has one, else sets it, and tells every view but
    // `sender` (hint 9 with the action and the path). False, and no hint, when nothing changed
    // (no rule at the path).
    bool ToggleBreakpointAt(const wxString& path, wxView* sender = nullptr);
    // Clears every breakpoint, telling the views of each path (hint 9, HINT_BREAKPOINT_CLEARED).
    void ClearAllBreakpoints();
    // Debug > Breakpoints...: the shell's Breakpoints dialog; on OK clears every breakpoint or the
    // ones deleted there, telling the views of each. Neither command touches the breakpoints of a
    // running test on the server.
    void OnDebugBreakpoints(wxCommandEvent& event);
    // Debug > Clear All Breakpoints: question 788, then ClearAllBreakpoints on Yes.
    void OnDebugClearAllBreakpoints(wxCommandEvent& event);

    // --- rule code
    bool ConvertOperationToCustom(const wxString& path, bool dropSources);
    bool GenerateOperationCode(COperationBase* rule, bool quiet);
    // `slot` holds a rule of the list; on a converted failure it receives the Custom clone (the
    // caller rebuilds the indexes).
    bool RegenerateOperationCode(std::unique_ptr<COperationBase>& slot, bool force,
                                 bool convertOnFailure, bool quiet);
    bool RegenerateOperationWithPrompt(COperationBase* rule, bool force, bool convertOnFailure,
                                       bool ask, bool quiet);
    bool RegenerateSubmapOperation(COperationBase* rule, bool convertOnFailure, bool quiet);
    bool ConfirmCustomCodeLoss(const wxString& path);
    bool ResolveAttrPath(const wxString& path, COperationBase::BOAttrPath& info);
    bool SetAttrTypeInOperations(const wxString& path, const wxString& type, bool regenerate);
    bool RetypeTmpAttr(const wxString& path, bool regenerate);
    bool FindServerAttr(const wxString& type, const wxString& attrName, CBODefAttr*& attr);

    // --- commands (menu ids of korvathcmds.h reach them through the document manager)
    void OnMapNew(wxCommandEvent& event);
    void OnMapOpenFromServer(wxCommandEvent& event);
    void OnMapOpenFromFile(wxCommandEvent& event);
    void OnMapClose(wxCommandEvent& event);
    void OnMapSaveToServer(wxCommandEvent& event);
    void OnMapSaveToFile(wxCommandEvent& event);
    void OnMapSaveAsToServer(wxCommandEvent& event);
    void OnMapSaveAsToFile(wxCommandEvent& event);
    void OnMapRegenerateCode(wxCommandEvent& event);
    void OnAddBusObj(wxCommandEvent& event);
    void OnDeleteBusObj(wxCommandEvent& event);
    void OnMapProperties(wxCommandEvent& event);
    void OnPreferences(wxCommandEvent& event);
    // Compiles the saved map when the user agrees (question 854).
    virtual void OfferCompile();

    // --- compiling (File > Compile, Compile with Submap(s), Compile All...; Compile Node of the
    // code windows). Reports go to the Output bar; only the save questions and Compile All's
    // questions show a message box.
    void OnMapCompile(wxCommandEvent& event);
    void OnMapCompileWithSubmaps(wxCommandEvent& event);
    void OnMapCompileAll(wxCommandEvent& event);
    // True when the server holds the open map as it is: saves it first with the preference
    // SaveMapBeforeCompile, else asks to save a map the server lacks or one with unsaved changes.
    bool PrepareCompile();
    // Lets the server compile the stored open map and writes the report, each error line leading
    // to its rule or verb code. True when it compiled without a report line.
    bool CompileMap();
    // Compiles the open map and every map it calls, each with its own report; a called map
    // before the maps that call it, as the server compiles a map only after the maps it calls.
    void CompileWithSubmaps();
    // Compile Node: saves the map, then lets the server compile, under the map's name and without
    // storing it, a copy of the map that holds only the rule at `path` carrying `code` (only the
    // verb-code entry `key` of its destination business object carrying `code`). False when no
    // map is open, nothing has that key or the save failed; true at once for empty code.
    bool CompileOperationNode(const wxString& path, const wxString& code);
    bool CompileVerbCodeNode(const wxString& key, const wxString& code);
    // Opens the code window of the rule or the verb code an Output line of a compile report
    // names; false for a line that names none, or names what the open map no longer has.
    bool GoToOutputLine(const wxString& line);
    // Opens, converts (where `convert` says so) and compiles (where `compile` says so) each of the
    // server's maps in `names`, with a status window whose Cancel is asked about after every map;
    // the arrays count as long as the shortest of them.
    void CompileAllMaps(const wxArrayString& names, const std::vector<int>& compile,
                        const std::vector<int>& convert);
    // --- HTML map documents (korvathdocmapdoc.cpp)
    // File > Create Map Document...: only while connected; the shell's dialog, then the document
    // written, and opened in the browser after "Save/View...".
    void OnCreateMapDocument(wxCommandEvent& event);
    // File > View Map Document...: an .htm or .html file chosen in a file dialog, opened in the
    // browser.
    void OnViewMapDocument(wxCommandEvent& event);
    // Loads the chosen server maps and writes the map document and its code page as the dialog's
    // result asks. False when a map cannot be loaded (the load reports it) or the files cannot be
    // written (a message box says why; no file is left cut).
    bool WriteMapDocument(const CCreateMapDocResult& options);
    // Opens an .htm or .html file in the browser through its file URL. Another file, a missing
    // one or a browser that cannot be started gets a message box and false.
    bool OpenHtmlFile(const wxString& path);

    // --- the open map (read and edited in place by the views)
    CZMMapDocument m_mapDoc;      // the map's XML document and its stores
    CMapProperties m_mapProps;
    CBusObjs m_busObjs;
    COperations m_operations;
    wxString m_strMessage;
    bool m_bMapOpen = false;
    wxString m_strLocalPath;
    bool m_bNeedServerName = true;

private:
    void OnUpdateMapCommand(wxUpdateUIEvent& event);
    // Enabled while a map is open and the session is connected.
    void OnUpdateMapValidate(wxUpdateUIEvent& event);
    // Checks the open map's business objects, runs `compile` (the server's compile of the stored
    // map or of a text) under the wait cursor and writes the mapped report and the closing line.
    bool CompileAndReport(const std::function<bool(wxArrayString&)>& compile);
    // The Output line of one report line; marks the map modified when the line gave a verb-code
    // entry its key.
    wxString MapCompileReportLine(const wxString& line);
    // Compiles, as the open map, a copy holding `rules` and `busObjs` (Compile Node).
    bool CompileReducedMap(CBusObjs& busObjs, COperations& rules);
    void OnUpdateMapDocument(wxUpdateUIEvent& event);
    // Run Test, Continue and Step Over: only on the Test tab with a map open; Run Test while no
    // run is active, the other two while one is.
    void OnUpdateDebugRun(wxUpdateUIEvent& event);
    // Continue or Step Over from the stop; a refusal ends the run.
    void GoOnFromStop(bool step);
    bool IsConnected() const;
    void SaveToFileChecked();
    // Regenerates after a type change: deletes the rule (hint 7 removed) when it fails.
    void RegenerateOrDelete(COperationBase* rule);
    // Applies `update` to every rule end (destination or source) at `path`, case-blind; each rule
    // that changed is regenerated (or deleted when that fails) or, without `regenerate`, marked as
    // a change to the map.
    void UpdateOperationEnds(const wxString& path,
                             const std::function<bool(COperationBase::BOAttrPath&)>& update,
                             bool regenerate);

    void OnPrintCommand(wxCommandEvent& event);
    void OnUpdatePrintCommand(wxUpdateUIEvent& event);
    void OnClearOutput(wxCommandEvent& event);
    void OnUpdateClearOutput(wxUpdateUIEvent& event);
    CCodeFrame* CreateAndLoadFrame(CCodeFrame::Kind kind, const wxString& key);
    void OpenCodeFrame(CCodeFrame::Kind kind, const wxString& key);

    std::unique_ptr<wxImageList> m_imageList;
    CMapIndexes m_indexes{m_busObjs, m_operations};
    CTestDataStore m_testData;
    CCodeFrameRegistry m_codeFrames;
    bool m_bForwarding = false;

    wxDECLARE_DYNAMIC_CLASS(CKorvathDoc);
    wxDECLARE_EVENT_TABLE();
};
