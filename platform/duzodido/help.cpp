#include "help.h"

#include "messageservice.h"
#include "registry.h"

#include <wx/event.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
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

bool CHelpLauncher::OpenInBrowser(const wxString& url) { return wxLaunchDefaultBrowser(url); }

bool CHelpLauncher::OpenForEditing(const wxString& path) {
    return wxLaunchDefaultApplication(path);
}

QvHelp::QvHelp(const wxString& helpKey, const wxString& helpDir)
    : m_key(helpKey), m_dir(helpDir), m_authorMode(IsHelpAuthorUser()) {}

QvHelp::~QvHelp() {
    if (wxWindow* bound = m_bound.get())
        bound->Unbind(wxEVT_CHAR_HOOK, &QvHelp::OnCharHook, this);
}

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
    if (wxWindow* bound = m_bound.get())
        bound->Unbind(wxEVT_CHAR_HOOK, &QvHelp::OnCharHook, this);
    m_bound = window;
    if (window)
        window->Bind(wxEVT_CHAR_HOOK, &QvHelp::OnCharHook, this);
}

void QvHelp::OnCharHook(wxKeyEvent& event) {
    const bool plain = event.GetModifiers() == wxMOD_NONE;
    if (plain && event.GetKeyCode() == WXK_F1) {
        ShowHelp();
        return;
    }
    if (plain && event.GetKeyCode() == WXK_F11 && m_authorMode) {
        AuthorHelp();
        return;
    }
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
