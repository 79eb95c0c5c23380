#pragma once
// Every question a program asks the user (message boxes, the message box with a check box, file
// choosers) goes through the process's one message service, so that tests can answer it.

#include <deque>
#include <memory>
#include <vector>

#include <wx/string.h>
#include <wx/window.h>

class CMessageService {
public:
    virtual ~CMessageService() = default;

    // A message box with wx style flags (wxOK, wxYES_NO, wxICON_ERROR, ...). Returns wxOK, wxYES,
    // wxNO or wxCANCEL.
    virtual int MessageBox(const wxString& text, const wxString& caption, long style,
                           wxWindow* parent = nullptr);
    // A message box with a check box below the text; `checked` holds its state in and out.
    virtual int MessageBoxWithCheck(const wxString& text, const wxString& caption, long style,
                                    const wxString& checkText, bool& checked,
                                    wxWindow* parent = nullptr);
    // A file chooser (wxFD_OPEN / wxFD_SAVE ...). Returns the chosen paths; none when cancelled.
    virtual std::vector<wxString> FileDialog(const wxString& message, const wxString& defaultDir,
                                             const wxString& defaultFile, const wxString& wildcard,
                                             long style, wxWindow* parent = nullptr);
    // A folder chooser. "" when cancelled.
    virtual wxString DirDialog(const wxString& message, const wxString& defaultPath,
                               wxWindow* parent = nullptr);

    // The process's service (a real one until Set replaces it).
    static CMessageService& Get();
    // Replaces the process's service; returns the previous one.
    static std::unique_ptr<CMessageService> Set(std::unique_ptr<CMessageService> service);
};

// A message service for tests: answers from a queue and records what was asked. With an empty
// queue it answers the default button (wxOK, wxYES for yes/no boxes, nothing for choosers).
class CScriptedMessageService : public CMessageService {
public:
    struct Shown {
        wxString text, caption;
        long style = 0;
    };
    // A file chooser asked: its title, its filter and its wx style flags.
    struct AskedFile {
        wxString message, wildcard;
        long style = 0;
    };

    int MessageBox(const wxString& text, const wxString& caption, long style,
                   wxWindow* parent = nullptr) override;
    int MessageBoxWithCheck(const wxString& text, const wxString& caption, long style,
                            const wxString& checkText, bool& checked,
                            wxWindow* parent = nullptr) override;
    std::vector<wxString> FileDialog(const wxString& message, const wxString& defaultDir,
                                     const wxString& defaultFile, const wxString& wildcard,
                                     long style, wxWindow* parent = nullptr) override;
    wxString DirDialog(const wxString& message, const wxString& defaultPath,
                       wxWindow* parent = nullptr) override;

    std::deque<int> answers;                       // for message boxes
    std::deque<bool> checks;                       // check-box states to hand back
    std::deque<std::vector<wxString>> files;       // for file and folder choosers
    std::vector<Shown> shown;                      // every message box asked, in order
    std::vector<AskedFile> filesAsked;             // every file chooser asked, in order
};

// The message box with a check box through the process's service: `checked` (may be nullptr)
// gives the box's first state and receives its last. Returns wxOK, wxYES, wxNO or wxCANCEL.
int CheckMessageBox(const wxString& text, const wxString& checkText, const wxString& caption,
                    bool* checked, long style, wxWindow* parent = nullptr);

// Whether a save may write to `completed`, the path the program made of the one the user gave
// (`chosen`: in a file chooser, which asked about that name only, or typed) by adding its
// extension after its own rule. When the program added to it and a file of the completed name
// exists, the file chooser's own question is asked here through the process's service, under
// `caption`. True when nothing was added, nothing has that name, or the user answered Yes; false
// on No, and the caller then writes nothing.
bool ConfirmCompletedSavePath(const wxString& chosen, const wxString& completed,
                              const wxString& caption, wxWindow* parent = nullptr);

// Installs a scripted service for the life of the object (a test's scope), then puts the previous
// one back.
class CScopedScriptedMessages {
public:
    CScopedScriptedMessages();
    ~CScopedScriptedMessages();
    CScriptedMessageService* operator->() { return m_service; }
    CScriptedMessageService& operator*() { return *m_service; }
private:
    CScriptedMessageService* m_service;
    std::unique_ptr<CMessageService> m_previous;
};
