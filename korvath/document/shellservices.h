#pragma once
// What the map document and the map views use of Korvath's shell: the main frame with its Output
// bar and map tabs, the application's login and preferences, the code windows and the shell's
// dialogs and sheets. The shell installs its implementation with CKorvathShell::Set; tests install
// fakes. The model and the document never include a window header of the shell.

#include <cstddef>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxWindow;
class COperationBase;
class COperationJoin;
class COperationSplit;
class COperationSetValue;
class COperationSubMap;
class CBusObjTmp;
class CZMHBXServer;

// Drag key-state bits of the key settings; 0 means "no modifier key".
enum { MK_SHIFT = 4, MK_CONTROL = 8, MK_ALT = 32 };
// Entries of the key settings.
enum { COPY_KEY = 1, SPLIT_KEY = 2, CUSTOM_KEY = 4 };

// Map tabs of the main frame.
enum { TAB_TABLE = 0, TAB_DIAGRAM = 1, TAB_VERBS = 2, TAB_MESSAGES = 3, TAB_TEST = 4 };

// Clipboard and drag formats.
inline constexpr const char* CF_JDOBJ_NAME = "CF_JDOBJ";
inline constexpr const char* CF_MAP_BOATTR_NAME = "CF_MAP_BOATTR";
// The server-object record under "CF_JDOBJ": 340 bytes, numbers little-endian, texts UTF-8 each
// ending with a NUL inside its field. The record kind (16-bit, 3 = a server object of Korvath's
// business-object tree) at 0, the server name (at most 64 bytes) at 8, the business-object type
// name (at most 256 bytes) at 72 and the object kind (32-bit, 17 = business object) at 328; the
// other bytes are zero.
enum { JDOBJ_RECORD_SIZE = 340, JDOBJ_RECORD_KIND_OFFSET = 0, JDOBJ_SERVER_OFFSET = 8,
       JDOBJ_SERVER_MAX = 64, JDOBJ_NAME_OFFSET = 72, JDOBJ_NAME_MAX = 256,
       JDOBJ_KIND_OFFSET = 328, JDOBJ_RECORD_KIND_SERVEROBJ = 3, JDOBJ_KIND_BUSOBJ = 17 };

// What a "CF_JDOBJ" business-object record names.
struct CJdObjBusObj {
    wxString m_strServer;
    wxString m_strName;  // the business-object type name, never empty
};

// The "CF_JDOBJ" record of business object `name` on `server` (JDOBJ_RECORD_SIZE bytes). A text
// longer than its field is cut to fit, at a character boundary, so that its NUL stays inside.
std::vector<unsigned char> BuildBusObjClipData(const wxString& server, const wxString& name);
// Reads a "CF_JDOBJ" record (a drop's or the clipboard's data, `size` bytes). False, `out`
// untouched, for anything but a whole business-object record: another size (null or empty data
// too), another record kind or object kind (a participant record of another program), a text
// without its NUL inside its field or not UTF-8, or an empty business-object name.
bool ReadBusObjClipData(const void* data, std::size_t size, CJdObjBusObj& out);

// The preferences the map parts read, each at the moment of use.
struct CKorvathPreferences {
    bool m_bOpenMapValidation = true;
    bool m_bSaveMapBeforeCompile = true;
    bool m_bAutoAdjustExecOrder = false;
    bool m_bShowFullAttrPath = false;
    bool m_bShowBoVarName = true;
    bool m_bShareCodeWnd = false;
    int m_nTabSize = 4;
    // Drag key settings: entries COPY_KEY, SPLIT_KEY and CUSTOM_KEY; 0 and 3 are not used.
    unsigned m_keys[5] = {0, 8, 32, 0, 0};
};

// A code window: the rule code window (keyed by the rule's destination path) or the verb-code
// window of a destination business object (keyed by its instance name). The window system owns
// it. While it is destroyed it calls CCodeFrameRegistry::UnregisterCodeFrame (the document's
// CodeFrames()) with itself.
class CCodeFrame {
public:
    enum Kind { OperationFrame, BusObjFrame };
    virtual ~CCodeFrame() = default;

    virtual Kind GetKind() const = 0;
    virtual wxString GetKey() const = 0;
    // Loads the key's code and comment; with a source frame, takes its position and size.
    virtual void LoadCode(CCodeFrame* geometrySource) = 0;
    virtual void SetTabSize(int size) = 0;
    // Gives the frame the size, keeping its position and putting it on top of the window order.
    virtual void SetFrameSize(int width, int height) = 0;
    virtual void CentreFrame() = 0;
    virtual void ShowFrame() = 0;
    // Brings the frame to the top and shows it.
    virtual void ActivateFrame() = 0;
    virtual void FocusFrame() = 0;
    // Destroys the window without a question; it unregisters itself on the way.
    virtual void DestroyFrame() = 0;
    // Whether the code or the comment changed since they were loaded or saved.
    virtual bool IsModified() const = 0;
    // For a modified frame, asks whether to save the changes and saves them into the map on Yes;
    // false when the user cancelled. True at once when nothing changed.
    virtual bool QuerySave() = 0;
};

// Results of the shell's dialogs.
enum { ID_WIZFINISH = 12325 };
// Results of the rule dialogs.
enum { RULEDLG_OK = 1, RULEDLG_CANCEL = 2, RULEDLG_EDITCODE = 3 };

struct CNewMapWizardResult {
    int m_nResult = 0;               // ID_WIZFINISH when finished
    wxString m_strMapName;           // may be empty
    wxArrayString m_sources, m_destinations;  // chosen business-object types, in list order
};
struct CNamesDialogResult {
    int m_nResult = 0;               // wxID_OK / wxID_CANCEL
    wxArrayString m_names;
};
struct CSaveMapAsResult {
    int m_nResult = 0;
    wxString m_strMapName;
};
struct CBreakpointsResult {
    int m_nResult = 0;
    bool m_bClearAll = false;
    wxArrayString m_deletedBreakpoints;
};
// The Create Map Document dialog's result "Save/View...".
enum { ID_MAPDOC_SAVE_VIEW = 3 };
struct CCreateMapDocResult {
    int m_nResult = 0;               // wxID_OK "Save", ID_MAPDOC_SAVE_VIEW, wxID_CANCEL
    wxString m_strMap1, m_strMap2;
    bool m_bComments1 = false, m_bComments2 = false;
    bool m_bTwoMaps = false;
    int m_nFilter = 0;               // 0 all, 1 linked only, 2 unlinked only
    wxString m_strFileName;
};

class CKorvathShell {
public:
    virtual ~CKorvathShell() = default;

    // --- main frame
    // The main window: owner of message boxes, parent of code windows, root of the private
    // messages. May be null (no window yet, tests).
    virtual wxWindow* GetMainWindow() = 0;
    // Appends one line to the Output bar, showing the bar first; "" appends an empty line.
    virtual void AddOutput(const wxString& line) = 0;
    void AddOutput(const wxArrayString& lines);
    void AddOutput(int stringId);
    void AddOutputFormat(int stringId, const wxString& arg1);
    void AddOutputFormat(int stringId, const wxString& arg1, const wxString& arg2);
    virtual void ShowOutputWindow(bool show) = 0;
    virtual void ClearOutput() = 0;
    // The active map tab (TAB_TABLE ...), -1 when none.
    virtual int GetActiveTab() = 0;
    virtual void ShowMapTabs(bool show) = 0;
    virtual void LayoutMapTabs() = 0;
    virtual void EnableServerTabs(bool enable) = 0;
    virtual void ActivateDiagramView() = 0;
    // Gives the focus to the main window.
    virtual void FocusMainWindow() = 0;

    // --- application
    virtual CKorvathPreferences GetPreferences() = 0;
    virtual wxString GetServerName() = 0;
    virtual wxString GetUserName() = 0;
    virtual wxString GetPassword() = 0;
    // The application's one server session (it owns it); null before it exists.
    virtual CZMHBXServer* GetServer() = 0;
    // The Connect command: login dialog, then the session connects; the caller tests the
    // session's state afterwards.
    virtual void OnServerConnect() = 0;

    // --- code windows (created, not yet shown or registered)
    virtual CCodeFrame* CreateOperationFrame(const wxString& destPath) = 0;
    virtual CCodeFrame* CreateBusObjFrame(const wxString& instanceName) = 0;

    // --- dialogs and sheets (modal; parent may be null)
    virtual CNewMapWizardResult RunNewMapWizard(wxWindow* parent) = 0;
    virtual CNamesDialogResult RunMapPicker(bool openMode, wxWindow* parent) = 0;
    virtual CSaveMapAsResult RunSaveMapAs(wxWindow* parent) = 0;
    virtual CNamesDialogResult RunDeleteBusObjs(wxWindow* parent) = 0;
    // Add mode (no object): its pages add business objects to the open map. Edit mode: edits `tmp`.
    virtual int RunAddBusObjSheet(wxWindow* parent, bool addMode, CBusObjTmp* tmp) = 0;
    virtual int RunOptionsSheet(const wxString& caption, wxWindow* parent, int firstPage) = 0;
    // Map Properties: General page, and the Business Objects page when asked (shown first when
    // `selectName` is given).
    virtual int RunMapPropertiesSheet(wxWindow* parent, bool busObjPage,
                                      const wxString& selectName) = 0;
    // The rule dialogs return RULEDLG_OK, RULEDLG_CANCEL or RULEDLG_EDITCODE and on OK and Edit
    // Code have written their fields into the rule.
    virtual int RunJoinDialog(COperationJoin& rule, wxWindow* parent) = 0;
    virtual int RunSplitDialog(COperationSplit& rule, wxWindow* parent) = 0;
    virtual int RunSetValueDialog(COperationSetValue& rule, wxWindow* parent) = 0;
    virtual int RunSubmapDialog(COperationSubMap& rule, wxWindow* parent) = 0;
    // Multiple Attributes: 1 on OK, after which the rule's sources are the chosen paths.
    virtual int RunMultiAttrDialog(COperationBase& rule, wxWindow* parent) = 0;
    // Compile All: the grid edits the flag arrays in place.
    virtual int RunCompileAllDialog(const wxArrayString& maps, std::vector<int>& compile,
                                    std::vector<int>& convert, wxWindow* parent) = 0;
    virtual CBreakpointsResult RunBreakpointsDialog(wxWindow* parent) = 0;
    virtual CCreateMapDocResult RunCreateMapDocDialog(const wxString& map1, wxWindow* parent) = 0;

    // The process's shell, or null before the shell installed one.
    static CKorvathShell* Get();
    // The installed shell's main window; null without a shell or a window.
    static wxWindow* MainWindowOrNull();
    // Installs `shell` (not owned; null removes it); returns the previous one.
    static CKorvathShell* Set(CKorvathShell* shell);
};

// The installed shell's main window, the parent of the document's and views' messages; null
// without a shell or a window.
inline wxWindow* MainWindow() { return CKorvathShell::MainWindowOrNull(); }
