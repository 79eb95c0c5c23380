#pragma once
// Probelet's one document: the connection to the connector agent, the connection profiles and
// their file "profile.prf", the message log, the last response text, the supported definitions
// and collaborations, the command history file and the flags that tell the rest of the program
// whether the agent is up and how objects are sent. Only the user-interface thread changes it;
// other threads go through its link (doclink.h).

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/docview.h>
#include <wx/event.h>
#include <wx/ffile.h>
#include <wx/string.h>

#include "doclink.h"
#include "serverevent.h"

// What changed in the document; sent to the views as the hint of UpdateAllViews and to handlers
// bound to the document as EVT_PROBELET_UPDATE (GetInt() is the value).
enum class ProbeletUpdate {
    Log = 1,          // the log text changed: the message view shows GetLogText()
    Definitions,      // the supported definitions were replaced or removed: rebuild the tree
    Response,         // a response arrived: the response view shows GetResponseText()
    ResponseRemoved,  // the shown response is to be removed (disconnect)
    SendState,        // IsSendAllowed() changed
    Connector,        // IsConnectorStarted() changed
    Instances,        // the instances were deleted
    History,          // history switched on or off
    Mode,             // the send mode changed
};

class CProbeletHint : public wxObject {
public:
    explicit CProbeletHint(ProbeletUpdate what) : m_what(what) {}
    ProbeletUpdate m_what;
};

wxDECLARE_EVENT(EVT_PROBELET_UPDATE, wxCommandEvent);

// A connection profile.
struct CProfileRecord {
    wxString m_server, m_password, m_connector, m_configPath;
};

// A business-object definition that the agent supports: its name and its specification text.
struct CDefinition {
    wxString m_name, m_specText;
};

class BusinessObject;

// A business-object instance of the workbench: the Tcl variable that holds it in the agent, its
// definition and the object itself (owned).
struct CInstanceRecord {
    CInstanceRecord(const wxString& variable, const wxString& definition,
                    std::unique_ptr<BusinessObject> object);
    ~CInstanceRecord();
    wxString m_variable, m_definition;
    std::unique_ptr<BusinessObject> m_object;
};

class CProbeletDoc : public wxDocument {
public:
    // Builds the members, then reads the profile file.
    CProbeletDoc();
    ~CProbeletDoc() override;
    CProbeletDoc(const CProbeletDoc&) = delete;
    CProbeletDoc& operator=(const CProbeletDoc&) = delete;

    CServerEvent& Connection() { return m_connection; }
    const std::shared_ptr<CDocLink>& Link() const { return m_link; }

    // Profiles.
    // Adds the profiles of the profile file. A missing file gives none; one that is no regular
    // file (a folder, a named pipe, a device), can't be read or holds no text is reported and
    // gives none either.
    void ReadProfiles();
    // Writes every profile, the password in its protected form, through a temporary file renamed
    // over "profile.prf". False (reported, the old file untouched) when it cannot be written.
    bool WriteProfiles();
    void AddProfile(const wxString& server, const wxString& password, const wxString& connector,
                    const wxString& configPath);
    void ClearProfiles() { m_profiles.clear(); }
    const std::vector<std::unique_ptr<CProfileRecord>>& Profiles() const { return m_profiles; }

    // The message log. Appends `text` followed by the time stamp; an empty text clears the log.
    // From another thread the entry is stamped now and handed to the user-interface thread.
    void AddLogText(const wxString& text);
    const wxString& GetLogText() const { return m_logText; }
    // "        %m/%d/%Y %H:%M:%S" of the current time.
    static wxString TimeStamp();

    // The command history: the History command switches it on (creating or emptying the file
    // product folder + connector + "Cmdlog.txt") and off.
    void OnHistory();
    bool IsHistoryOn() const { return m_historyOn != 0; }
    // Writes one line while history is on.
    void WriteHistory(const wxString& line);
    wxString HistoryPath() const;

    // The last response (IResponseRecvd), kept in UTF-8 as the connector link carries it: an
    // object of hundreds of MB is never widened.
    const std::string& GetResponseUtf8() const { return m_responseUtf8; }
    bool HasResponseText() const { return !m_responseUtf8.empty(); }
    // The same as text, converted at each call.
    wxString GetResponseText() const { return wxString::FromUTF8(m_responseUtf8); }
    void SetResponseText(const wxString& text) { SetResponseUtf8(text.utf8_string()); }
    void SetResponseUtf8(std::string text);
    // Asks the response view to drop its row and objects (disconnect).
    void RemoveResponse();

    bool IsConnectorStarted() const { return m_connectorStarted.load() != 0; }
    void SetConnectorStarted(bool started);

    // Send is allowed while the agent's last state was 0 (ISetState).
    bool IsSendAllowed() const { return m_sendAllowed.load() != 0; }
    void SetSendAllowed(bool allowed);

    // 1 = Send calls a collaboration, 0 = Send triggers an event.
    int GetSynchronousMode() const { return m_synchronousMode; }
    void SetSynchronousMode(int mode);

    // The supported definitions (sorted by name) and collaboration names from the last bind.
    // Setting them also puts each specification into Bodkit's directory (updating one of the
    // same name and version); a specification that does not read is logged and left out.
    const std::vector<CDefinition>& Definitions() const { return m_definitions; }
    const wxString& GetCollabNames() const { return m_collabNames; }
    void SetDefinitions(std::vector<CDefinition> definitions, const wxString& collabNames);
    void ClearDefinitions();

    // The business-object instances of the workbench, in the order they were added.
    const std::vector<std::unique_ptr<CInstanceRecord>>& Instances() const { return m_instances; }
    CInstanceRecord* AddInstance(std::unique_ptr<CInstanceRecord> record);
    // The first instance with this variable (and, when not empty, this definition); nullptr when
    // there is none. Names compare case-sensitively.
    CInstanceRecord* FindInstance(const wxString& variable,
                                  const wxString& definition = wxString()) const;
    // Deletes one instance (its object too); false when it is not one of the document's.
    bool RemoveInstance(const CInstanceRecord* record);
    // Deletes every business-object instance of the workbench.
    void DeleteInstances();

    // The first view of the document of the given class; nullptr when there is none.
    wxView* FindView(wxClassInfo* viewClass) const;

    // A message box with the caption "Information" (wxICON_ERROR, wxICON_EXCLAMATION or
    // wxICON_INFORMATION); from another thread it is shown by the user-interface thread.
    void ShowMessage(const wxString& text, long icon);

    // The document is never stored as a file.
    bool OnSaveDocument(const wxString&) override { return true; }
    bool OnOpenDocument(const wxString&) override { return true; }
    // The document lives as long as its owner keeps it: losing its last view does not delete it.
    void OnChangedViewList() override {}

private:
    void Notify(ProbeletUpdate what);
    void AppendLog(const wxString& text, const wxString& stamp);

    std::shared_ptr<CDocLink> m_link;
    std::vector<std::unique_ptr<CInstanceRecord>> m_instances;
    wxString m_logText;
    CServerEvent m_connection;
    wxFFile m_historyFile;
    int m_historyOn = 0;
    std::string m_responseUtf8;
    std::atomic<int> m_connectorStarted{0};
    std::vector<std::unique_ptr<CProfileRecord>> m_profiles;
    int m_synchronousMode = 0;
    wxString m_collabNames;
    std::vector<CDefinition> m_definitions;
    std::atomic<int> m_sendAllowed{1};
};
