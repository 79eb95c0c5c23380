#pragma once
// The help object every program creates at start: F1 shows the program's help page, F11 opens it
// for editing while help-author mode is on.
//
// Help pages are HTML files in the program's help folder: "<key>.html", or, while a window with a
// help topic is recorded through SetActiveWindow, "<key>-<topic>.html" when that page exists (the
// topic is the window's name, wxWindow::GetName()).

#include <functional>
#include <memory>

#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>

// Opens help pages; replaced in tests so that no browser or editor starts.
class CHelpLauncher {
public:
    virtual ~CHelpLauncher() = default;
    // Shows a page (a file:// URL) in the user's web browser. False when none could be started.
    virtual bool OpenInBrowser(const wxString& url);
    // Opens a help page file for editing with the desktop's application for HTML files.
    virtual bool OpenForEditing(const wxString& path);
};

class QvHelp {
public:
    // `helpKey` names the program's pages ("Korvath"); `helpDir` is its help folder. Help-author
    // mode starts on when IsHelpAuthorUser() says so.
    QvHelp(const wxString& helpKey, const wxString& helpDir);
    ~QvHelp();
    QvHelp(const QvHelp&) = delete;
    QvHelp& operator=(const QvHelp&) = delete;

    // Opens the current help page in the browser. A missing page or a browser that cannot be
    // started gives a message through the message service and false.
    bool ShowHelp();
    // Only in help-author mode (false and nothing happens otherwise): creates the current help
    // page from a small skeleton when it does not exist yet (never touching an existing one),
    // then opens it for editing.
    bool AuthorHelp();

    // The window whose help topic applies; nullptr for the program's main page.
    void SetActiveWindow(wxWindow* window) { m_active = window; }
    wxWindow* GetActiveWindow() const { return m_active.get(); }

    bool IsAuthorMode() const { return m_authorMode; }
    void SetAuthorMode(bool on) { m_authorMode = on; }

    const wxString& HelpKey() const { return m_key; }
    const wxString& HelpDir() const { return m_dir; }
    // The page F1 opens now: the topic page when it exists, else "<key>.html".
    wxString HelpPage() const;

    // Makes F1 and F11 reach this object from anywhere inside `window` (usually the main frame)
    // and inside the program's other top-level windows, its modal dialogs included: F1 shows
    // help; F11 authors help in help-author mode and is passed on otherwise. A top-level window
    // is answered by the help object whose bound window owns it, else by the last bound one.
    // Null unbinds. The help object must outlive the binding or be destroyed first (it then
    // unbinds itself).
    void BindKeys(wxWindow* window);
    wxWindow* BoundWindow() const { return m_bound.get(); }

    // True when the "Common" user name equals the help-author user name, ignoring case. An empty
    // name on either side never matches.
    static bool IsHelpAuthorUser();
    // The help-author user name: the "Common" setting "HelpAuthorUser", "DodEza" by default.
    static wxString HelpAuthorName();
    static bool IsHelpAuthorName(const wxString& userName, const wxString& authorName);

    // The folder "help" beside the running program's file.
    static wxString ProgramHelpDir();

    // Replaces the process's launcher; returns the previous one.
    static std::unique_ptr<CHelpLauncher> SetLauncher(std::unique_ptr<CHelpLauncher> launcher);
    static CHelpLauncher& Launcher();

private:
    wxString TopicPage() const;
    // F1 and F11 as BindKeys says; true when the key was this object's.
    bool HandleKey(const class wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    static void OnApplicationCharHook(wxKeyEvent& event);

    wxString m_key, m_dir;
    bool m_authorMode = false;
    wxWeakRef<wxWindow> m_active;
    wxWeakRef<wxWindow> m_bound;
};
