/*
 * Holds the state that Probelet's windows show and tells them when it changes. The setters for the
 * log, the response, the flags and the definitions store the new value first and call Notify
 * afterwards, so a view that reads the document back finds the new state. Log entries and message
 * boxes raised on another thread are posted through the link and carried out later by the same
 * code on the user-interface thread. The profiles are read while the document is built, and the
 * last one read becomes the connection's current profile.
 */
#include "probeletdoc.h"

#include <wx/datetime.h>
#include <wx/file.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include <algorithm>

#include "bodkit.h"
#include "duzodido.h"
#include "kitbag.h"
#include "namedirectory.h"
#include "passwordguard.h"

wxDEFINE_EVENT(EVT_PROBELET_UPDATE, wxCommandEvent);

namespace {

// A fixed ASCII set, independent of the locale. The bytes of a multi-byte UTF-8 character are all
// 0x80 or above, so a word is not split inside one.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The whitespace-separated words of a text, each whole whatever its length.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        // Trailing blanks leave start at the end of the text, and no empty word is added: " a
        // bc\n" gives "a" and "bc".
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

}  // namespace

// CServerEvent just stores the document pointer while it is built, so it does not use the
// half-built document. ReadProfiles needs the finished connection for the path and for SetProfile,
// so it runs in the body.
CProbeletDoc::CProbeletDoc()
    : m_link(std::make_shared<CDocLink>(this)), m_connection(this) {
    ReadProfiles();
}

CInstanceRecord::CInstanceRecord(const wxString& variable, const wxString& definition,
                                 std::unique_ptr<BusinessObject> object)
    : m_variable(variable), m_definition(definition), m_object(std::move(object)) {}

// Defined here because the header merely declares BusinessObject, and deleting through the
// unique_ptr needs the complete type.
CInstanceRecord::~CInstanceRecord() = default;

CProbeletDoc::~CProbeletDoc() {
    m_link->Detach();  // waits for an upcall that holds the document
    m_instances.clear();
    if (m_historyOn)
        m_historyFile.Close();
    m_profiles.clear();
}

// Both ways of telling are synchronous: the views and then the bound handlers have run when this
// returns. The hint lives on the stack, so a view must not keep a pointer to it.
void CProbeletDoc::Notify(ProbeletUpdate what) {
    CProbeletHint hint(what);
    UpdateAllViews(nullptr, &hint);
    wxCommandEvent event(EVT_PROBELET_UPDATE);
    event.SetInt(static_cast<int>(what));
    ProcessEvent(event);
}

void CProbeletDoc::ShowMessage(const wxString& text, long icon) {
    if (!wxIsMainThread()) {
        // The caller goes on before the box is shown. The text is captured by value because the
        // caller's string may be gone by then.
        m_link->Post([text, icon](CProbeletDoc& doc) { doc.ShowMessage(text, icon); });
        return;
    }
    CMessageService::Get().MessageBox(text, "Information", wxOK | icon);
}

// Profiles ----------------------------------------------------------------------------------

void CProbeletDoc::AddProfile(const wxString& server, const wxString& password,
                              const wxString& connector, const wxString& configPath) {
    m_profiles.push_back(
        std::make_unique<CProfileRecord>(CProfileRecord{server, password, connector, configPath}));
}

// Adds to the profiles already held, so a reload without ClearProfiles first would list them
// twice.
void CProbeletDoc::ReadProfiles() {
    const wxString path = m_connection.GetProfilePath();
    if (path.empty())
        return;
    CUserFile file(path);
    if (file.Status() == CUserFile::MISSING)
        return;  // no profiles yet
    std::string bytes;
    if (!file.ReadAll(bytes)) {
        ShowMessage("The profile file \"" + path + "\" can't be read (" + file.Reason() +
                        "); its profiles were not loaded",
                    wxICON_ERROR);
        return;
    }
    file.Close();
    // Profiles are text: a file with NUL bytes or that is not UTF-8 is some other file, and is
    // left alone.
    if (bytes.find('\0') != std::string::npos ||
        (!bytes.empty() && wxString::FromUTF8(bytes).empty())) {
        // FromUTF8 gives an empty string for bytes that are not valid UTF-8, which is how the test
        // above recognizes them when the file is not empty.
        ShowMessage("The profile file \"" + path +
                        "\" is not a profile file; its profiles were not loaded",
                    wxICON_ERROR);
        return;
    }

    CZMUtilWinRegistry settings("Probelet", "Settings");
    // Starting values for the fields that the file leaves out. With an empty file the loop below
    // still runs once and adds one profile made of these.
    wxString values[4] = {settings.GetString("DefaultServer", "Vostrel"),
                          ProbeletPassword::Reveal(settings.GetString("DefaultPassword", "")),
                          "Pgavqteg7Fclthoieu", ""};
    const std::vector<std::string> words = Words(bytes);
    std::size_t next = 0;
    // Four words make a profile, whatever the lines; missing words keep the values before them.
    do {
        // The words "a b c d e f" give the profile a, b, c, d and then e, f, c, d: the second
        // round runs out of words after two fields and keeps the other two.
        for (int field = 0; field < 4 && next < words.size(); ++field, ++next) {
            const wxString word = wxString::FromUTF8(words[next]);
            values[field] = field == 1 ? ProbeletPassword::Reveal(word) : word;
        }
        AddProfile(values[0], values[1], values[2], values[3]);
    } while (next < words.size());
    m_connection.SetProfile(values[0], values[1], values[2], values[3]);
}

bool CProbeletDoc::WriteProfiles() {
    const wxString path = m_connection.GetProfilePath();
    wxString text;
    bool ok = !path.empty();
    for (const auto& p : m_profiles) {
        // The order of the four words must match the field order in ReadProfiles. An empty
        // protected form clears ok, so one password that can't be protected keeps the whole file
        // from being written.
        const wxString password = ProbeletPassword::Protect(p->m_password);
        if (password.empty())
            ok = false;
        text += p->m_server + " " + password + " " + p->m_connector + " " + p->m_configPath + "\n";
    }
    if (ok) {
        // Silences wxWidgets' own error messages, leaving the one message below.
        wxLogNull quiet;
        wxTempFile file(path);
        const std::string bytes = text.utf8_string();
        // The chain stops at the first failure, so Commit is reached after a complete write.
        // Without Commit the temporary file is dropped and the old one stays.
        ok = file.IsOpened() && file.Write(bytes.data(), bytes.size()) && file.Commit();
    }
    if (!ok)
        ShowMessage("Cannot save the profiles to \"" + path + "\"", wxICON_ERROR);
    return ok;
}

// Log -----------------------------------------------------------------------------------------

wxString CProbeletDoc::TimeStamp() {
    // The leading spaces set the stamp off from the text, which AppendLog joins to it directly.
    return wxDateTime::Now().Format("        %m/%d/%Y %H:%M:%S");
}

void CProbeletDoc::AddLogText(const wxString& text) {
    const wxString stamp = TimeStamp();
    if (!wxIsMainThread()) {
        m_link->Post([text, stamp](CProbeletDoc& doc) { doc.AppendLog(text, stamp); });
        return;
    }
    AppendLog(text, stamp);
}

// No line break is added between entries, which is why callers begin their text with "\n". When
// the text is empty the stamp is dropped too.
void CProbeletDoc::AppendLog(const wxString& text, const wxString& stamp) {
    if (text.empty())
        m_logText.clear();
    else
        m_logText += text + stamp;
    Notify(ProbeletUpdate::Log);
}

// History -------------------------------------------------------------------------------------

wxString CProbeletDoc::HistoryPath() const {
    // The connector is read at each call. A profile change while history is on does not move the
    // open file; the new name counts the next time history is switched on.
    const wxString folder = m_connection.GetProductFolder();
    const wxString name = m_connection.GetConnector() + "Cmdlog.txt";
    // The connector names a file in the product folder, never one elsewhere.
    if (folder.empty() || !probelet::IsPlainName(name.utf8_string()))
        return {};
    return folder + "/" + name;
}

void CProbeletDoc::OnHistory() {
    if (m_historyOn) {
        m_historyFile.Close();
        m_historyOn = 0;
    } else {
        const wxString path = HistoryPath();
        bool opened = false;
        if (!path.empty()) {
            wxLogNull quiet;
            opened = m_historyFile.Open(path, "w");
        }
        // Returns with the flag still 0 and without a notification, since the history state has
        // not changed.
        if (!opened) {
            ShowMessage("Cannot Open the History file", wxICON_ERROR);
            return;
        }
        m_historyOn = 1;
    }
    Notify(ProbeletUpdate::History);
}

void CProbeletDoc::WriteHistory(const wxString& line) {
    if (!m_historyOn)
        return;
    const std::string bytes = (line + "\n").utf8_string();
    m_historyFile.Write(bytes.data(), bytes.size());
    // Flushed after each line so that the file can be read while history is still on.
    m_historyFile.Flush();
}

// State ---------------------------------------------------------------------------------------

void CProbeletDoc::SetResponseUtf8(std::string text) {
    // Taken by value and moved, so a caller that moves a large response in pays for no copy.
    m_responseUtf8 = std::move(text);
    Notify(ProbeletUpdate::Response);
}

// Tells the views alone; the text stays in m_responseUtf8.
void CProbeletDoc::RemoveResponse() { Notify(ProbeletUpdate::ResponseRemoved); }

void CProbeletDoc::SetConnectorStarted(bool started) {
    // The flag is atomic because calls to the agent on worker threads read it through
    // IsConnectorStarted.
    m_connectorStarted = started ? 1 : 0;
    Notify(ProbeletUpdate::Connector);
}

void CProbeletDoc::SetSendAllowed(bool allowed) {
    m_sendAllowed = allowed ? 1 : 0;
    Notify(ProbeletUpdate::SendState);
}

void CProbeletDoc::SetSynchronousMode(int mode) {
    m_synchronousMode = mode;
    Notify(ProbeletUpdate::Mode);
}

void CProbeletDoc::SetDefinitions(std::vector<CDefinition> definitions,
                                  const wxString& collabNames) {
    // The stable sort keeps definitions of the same name in the order in which the agent listed
    // them.
    std::stable_sort(definitions.begin(), definitions.end(),
                     [](const CDefinition& a, const CDefinition& b) { return a.m_name < b.m_name; });
    BusObjSpecDirectory& directory = getTheBusObjSpecDirectory();
    for (const CDefinition& d : definitions) {
        StringMessage message(d.m_specText);
        auto spec = std::make_unique<BusObjSpec>(message);
        // An empty name marks a specification that could not be parsed. It is kept out of the
        // directory, but its definition stays in the list stored below.
        if (spec->getName().empty()) {
            AddLogText("\nThe definition " + d.m_name + " does not read: " + spec->getParseError());
            continue;
        }
        if (directory.find(spec->getName(), spec->getMyVer()))
            directory.update(spec.release());
        else
            directory.insert(std::move(spec));
    }
    // Moved after the loop, which still reads the elements.
    m_definitions = std::move(definitions);
    m_collabNames = collabNames;
    Notify(ProbeletUpdate::Definitions);
}

void CProbeletDoc::ClearDefinitions() {
    // The collaboration names and Bodkit's directory keep what the last bind put there.
    m_definitions.clear();
    Notify(ProbeletUpdate::Definitions);
}

CInstanceRecord* CProbeletDoc::AddInstance(std::unique_ptr<CInstanceRecord> record) {
    // The record must not be null, because FindInstance reads through the stored pointers. The
    // returned pointer stays valid while the vector grows, until the record is removed. The views
    // are not notified.
    m_instances.push_back(std::move(record));
    return m_instances.back().get();
}

CInstanceRecord* CProbeletDoc::FindInstance(const wxString& variable,
                                            const wxString& definition) const {
    for (const auto& r : m_instances)
        if (r->m_variable == variable && (definition.empty() || r->m_definition == definition))
            return r.get();
    return nullptr;
}

bool CProbeletDoc::RemoveInstance(const CInstanceRecord* record) {
    // Compares addresses without reading through the argument, so a record that was already
    // removed simply gives false.
    auto it = std::find_if(m_instances.begin(), m_instances.end(),
                           [record](const auto& r) { return r.get() == record; });
    if (it == m_instances.end())
        return false;
    m_instances.erase(it);
    return true;
}

void CProbeletDoc::DeleteInstances() {
    m_instances.clear();
    Notify(ProbeletUpdate::Instances);
}

wxView* CProbeletDoc::FindView(wxClassInfo* viewClass) const {
    for (wxView* view : GetViewsVector())
        if (view->IsKindOf(viewClass))
            return view;
    return nullptr;
}
