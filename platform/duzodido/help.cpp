#include "help.h"

#include "messageservice.h"
#include "registry.h"

#include <algorithm>
#include <vector>

#include <wx/app.h>
#include <wx/event.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace {
const char* const kAuthorNameKey = "HelpAuthorUser";
const char* const kDefaultAuthorName = "DodEza";

std::unique_ptr<CHelpLauncher>& LauncherInstance() {
    static std::unique_ptr<CHelpLauncher> launcher = std::make_unique<CHelpLauncher>();
    return launcher;
}

// A window name is used as a topic only when it can stand in a file name as it is.
bool IsTopicName(const wxString& name) {
    if (name.empty() || name.length() > 64)
        return false;
    for (wxUniChar c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    }
    return true;
}

wxString HtmlEscape(const wxString& text) {
    wxString out;
    for (wxUniChar c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// Writes `text` to `path` through a temporary file beside it; never replaces an existing file.
bool CreateNewFile(const wxString& path, const wxString& text) {
    wxString temp = wxFileName::CreateTempFileName(path + ".tmp");
    if (temp.empty())
        return false;
    {
        wxFFile out(temp, "wb");
        if (!out.IsOpened() || !out.Write(text, wxConvUTF8) || !out.Close()) {
            wxRemoveFile(temp);
            return false;
        }
    }
    if (wxFileName::FileExists(path) || !wxRenameFile(temp, path, false)) {
        wxRemoveFile(temp);
        return wxFileName::FileExists(path);
    }
    return true;
}
}  // namespace

// The toolkit reports a failed start in a box of its own, before the program's message that
// says so in its words: the program's message alone is shown.
bool CHelpLauncher::OpenInBrowser(const wxString& url) {
    wxLogNull quiet;
    return wxLaunchDefaultBrowser(url);
}

bool CHelpLauncher::OpenForEditing(const wxString& path) {
    wxLogNull quiet;
    return wxLaunchDefaultApplication(path);
}

namespace {
// The help objects whose keys are bound, the last bound last.
std::vector<QvHelp*>& BoundHelps() {
    static std::vector<QvHelp*> helps;
    return helps;
}

// The help object that answers a help key of a top-level window that is not a bound window:
// the one whose bound window owns it (its parent, or its parent's parent...), else the last
// bound whose window is still there.
QvHelp* HelpFor(wxWindow* top) {
    const std::vector<QvHelp*>& helps = BoundHelps();
    for (wxWindow* owner = top; owner; owner = owner->GetParent())
        for (QvHelp* help : helps)
            if (help->BoundWindow() == owner)
                return help;
    for (auto it = helps.rbegin(); it != helps.rend(); ++it)
        if ((*it)->BoundWindow())
            return *it;
    return nullptr;
}
}  // namespace

QvHelp::QvHelp(const wxString& helpKey, const wxString& helpDir)
    : m_key(helpKey), m_dir(helpDir), m_authorMode(IsHelpAuthorUser()) {}

QvHelp::~QvHelp() { BindKeys(nullptr); }

wxString QvHelp::TopicPage() const {
    wxWindow* active = m_active.get();
    if (!active || !IsTopicName(active->GetName()))
        return wxString();
    return wxFileName(m_dir, m_key + "-" + active->GetName() + ".html").GetFullPath();
}

wxString QvHelp::HelpPage() const {
    wxString topic = TopicPage();
    if (!topic.empty() && wxFileName::FileExists(topic))
        return topic;
    return wxFileName(m_dir, m_key + ".html").GetFullPath();
}

bool QvHelp::ShowHelp() {
    const wxString page = HelpPage();
    if (!wxFileName::FileExists(page)) {
        CMessageService::Get().MessageBox(
            wxString::Format("The help page \"%s\" was not found.", page), m_key,
            wxOK | wxICON_EXCLAMATION);
        return false;
    }
    if (!Launcher().OpenInBrowser(wxFileName::FileNameToURL(wxFileName(page)))) {
        CMessageService::Get().MessageBox(
            wxString::Format("The help page \"%s\" could not be opened in a web browser.", page),
            m_key, wxOK | wxICON_EXCLAMATION);
        return false;
    }
    return true;
}

bool QvHelp::AuthorHelp() {
    if (!m_authorMode)
        return false;
    const wxString topicPage = TopicPage();
    const wxString page =
        topicPage.empty() ? wxFileName(m_dir, m_key + ".html").GetFullPath() : topicPage;
    if (!wxFileName::FileExists(page)) {
        if (!wxFileName::DirExists(m_dir) &&
            !wxFileName::Mkdir(m_dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
            CMessageService::Get().MessageBox(
                wxString::Format("The help folder \"%s\" could not be created.", m_dir), m_key,
                wxOK | wxICON_ERROR);
            return false;
        }
        wxString title = HtmlEscape(m_key);
        if (!topicPage.empty())
            title += " - " + HtmlEscape(m_active->GetName());
        const wxString skeleton = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<title>" + title + "</title>\n</head>\n<body>\n<h1>" + title +
                                  "</h1>\n<p></p>\n</body>\n</html>\n";
        if (!CreateNewFile(page, skeleton)) {
            CMessageService::Get().MessageBox(
                wxString::Format("The help page \"%s\" could not be created.", page), m_key,
                wxOK | wxICON_ERROR);
            return false;
        }
    }
    if (!Launcher().OpenForEditing(page)) {
        CMessageService::Get().MessageBox(
            wxString::Format("The help page \"%s\" could not be opened for editing.", page),
            m_key, wxOK | wxICON_EXCLAMATION);
        return false;
    }
    return true;
}

void QvHelp::BindKeys(wxWindow* window) {
    std::vector<QvHelp*>& helps = BoundHelps();
    if (wxWindow* bound = m_bound.get())
        bound->Unbind(wxEVT_CHAR_HOOK, &QvHelp::OnCharHook, this);
    helps.erase(std::remove(helps.begin(), helps.end(), this), helps.end());
    m_bound = window;
    if (window) {
        window->Bind(wxEVT_CHAR_HOOK, &QvHelp::OnCharHook, this);
        helps.push_back(this);
    }
    // The keys of the other top-level windows: a dialog passes no key on to its parent, so its
    // keys that no window took reach the application object, where one handler answers them
    // while any help object is bound.
    static wxEvtHandler* s_app = nullptr;
    wxEvtHandler* const app = helps.empty() ? nullptr : wxTheApp;
    if (s_app != app) {
        if (s_app && s_app == wxTheApp)
            s_app->Unbind(wxEVT_CHAR_HOOK, &QvHelp::OnApplicationCharHook);
        if (app)
            app->Bind(wxEVT_CHAR_HOOK, &QvHelp::OnApplicationCharHook);
        s_app = app;
    }
}

bool QvHelp::HandleKey(const wxKeyEvent& event) {
    const bool plain = event.GetModifiers() == wxMOD_NONE;
    if (plain && event.GetKeyCode() == WXK_F1) {
        ShowHelp();
        return true;
    }
    if (plain && event.GetKeyCode() == WXK_F11 && m_authorMode) {
        AuthorHelp();
        return true;
    }
    return false;
}

void QvHelp::OnCharHook(wxKeyEvent& event) {
    if (!HandleKey(event))
        event.Skip();
}

void QvHelp::OnApplicationCharHook(wxKeyEvent& event) {
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    // A bound window's own keys have been answered there already.
    const std::vector<QvHelp*>& helps = BoundHelps();
    const bool bound = std::any_of(helps.begin(), helps.end(),
                                   [top](const QvHelp* h) { return h->BoundWindow() == top; });
    QvHelp* help = top && !bound ? HelpFor(top) : nullptr;
    if (!help || !help->HandleKey(event))
        event.Skip();
}

bool QvHelp::IsHelpAuthorName(const wxString& userName, const wxString& authorName) {
    return !userName.empty() && !authorName.empty() && userName.CmpNoCase(authorName) == 0;
}

wxString QvHelp::HelpAuthorName() {
    return CZMUtilWinRegistry("Common").GetString(kAuthorNameKey, kDefaultAuthorName);
}

bool QvHelp::IsHelpAuthorUser() {
    return IsHelpAuthorName(CZMUtilWinRegistry("Common").GetUserInfo("admin").m_strUserName,
                            HelpAuthorName());
}

wxString QvHelp::ProgramHelpDir() {
    const wxFileName exe(wxStandardPaths::Get().GetExecutablePath());
    return exe.GetPath() + wxFileName::GetPathSeparator() + "help";
}

std::unique_ptr<CHelpLauncher> QvHelp::SetLauncher(std::unique_ptr<CHelpLauncher> launcher) {
    std::unique_ptr<CHelpLauncher> previous = std::move(LauncherInstance());
    LauncherInstance() = launcher ? std::move(launcher) : std::make_unique<CHelpLauncher>();
    return previous;
}

CHelpLauncher& QvHelp::Launcher() { return *LauncherInstance(); }
