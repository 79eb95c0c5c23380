/*
 * Puts message boxes and file and folder choosers behind one replaceable service, reached through
 * CMessageService::Get. The base class shows real dialogs; CScriptedMessageService opens none and
 * answers from queues. CheckMessageBox and ConfirmCompletedSavePath go through Get too, so a
 * script also answers them. CScopedScriptedMessages installs a scripted service for its lifetime,
 * then puts back the one before.
 */
#include "messageservice.h"

#include "checkmessagebox.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

namespace {
std::unique_ptr<CMessageService>& Instance() {
    static std::unique_ptr<CMessageService> service = std::make_unique<CMessageService>();
    return service;
}

// The answer of a scripted box once the script has run out: wxYES_NO gives wxYES, wxYES_NO with
// wxNO_DEFAULT gives wxNO, and wxOK | wxCANCEL gives wxOK.
int DefaultAnswer(long style) {
    if (style & wxYES_NO)
        return (style & wxNO_DEFAULT) ? wxNO : wxYES;
    return wxOK;
}
}  // namespace

CMessageService& CMessageService::Get() { return *Instance(); }

// The caller becomes the owner of the previous service, and a reference taken from Get earlier
// still points to that one. Get dereferences the new one unchecked, so it must not be null.
std::unique_ptr<CMessageService> CMessageService::Set(std::unique_ptr<CMessageService> service) {
    std::unique_ptr<CMessageService> previous = std::move(Instance());
    Instance() = std::move(service);
    return previous;
}

int CMessageService::MessageBox(const wxString& text, const wxString& caption, long style,
                                wxWindow* parent) {
    wxMessageDialog dlg(parent, text, caption, style);
    switch (dlg.ShowModal()) {
    case wxID_YES: return wxYES;
    case wxID_NO: return wxNO;
    case wxID_CANCEL: return wxCANCEL;
    default: return wxOK;
    }
}

int CMessageService::MessageBoxWithCheck(const wxString& text, const wxString& caption,
                                         long style, const wxString& checkText, bool& checked,
                                         wxWindow* parent) {
    CCheckMessageBox dlg(parent, text, caption, style, checkText, checked);
    int answer = dlg.ShowAndAnswer();
    // The check box is read whatever the answer was, so a tick is reported after Cancel too.
    checked = dlg.IsChecked();
    return answer;
}

std::vector<wxString> CMessageService::FileDialog(const wxString& message,
                                                  const wxString& defaultDir,
                                                  const wxString& defaultFile,
                                                  const wxString& wildcard, long style,
                                                  wxWindow* parent) {
    wxFileDialog dlg(parent, message, defaultDir, defaultFile, wildcard, style);
    std::vector<wxString> out;
    if (dlg.ShowModal() != wxID_OK)
        return out;
    if (style & wxFD_MULTIPLE) {
        wxArrayString paths;
        dlg.GetPaths(paths);
        out.assign(paths.begin(), paths.end());
    } else {
        out.push_back(dlg.GetPath());
    }
    return out;
}

wxString CMessageService::DirDialog(const wxString& message, const wxString& defaultPath,
                                    wxWindow* parent) {
    wxDirDialog dlg(parent, message, defaultPath);
    return dlg.ShowModal() == wxID_OK ? dlg.GetPath() : wxString();
}

int CheckMessageBox(const wxString& text, const wxString& checkText, const wxString& caption,
                    bool* checked, long style, wxWindow* parent) {
    // With a null `checked` the box starts clear and its final state is dropped.
    bool state = checked && *checked;
    int answer = CMessageService::Get().MessageBoxWithCheck(text, caption, style, checkText, state,
                                                            parent);
    if (checked)
        *checked = state;
    return answer;
}

bool ConfirmCompletedSavePath(const wxString& chosen, const wxString& completed,
                              const wxString& caption, wxWindow* parent) {
    // A question is due only when completing changed the name and the new name is taken: "report"
    // completed to "report.txt" asks if "report.txt" exists, while "report.txt" left as it was
    // does not.
    if (completed == chosen || !wxFileName::Exists(completed))
        return true;
    // The folder is named as the chooser names it, whole, also for a name typed without one.
    wxFileName name(completed);
    name.Normalize(wxPATH_NORM_ABSOLUTE);
    const wxString question = wxString::Format(
        "A file named \"%s\" already exists.  Do you want to replace it?\n\n"
        "The file already exists in \"%s\".  Replacing it will overwrite its contents.",
        name.GetFullName(), name.GetPath());
    // Only Yes lets the save go on. No is the default, so a quick Enter does not overwrite, and a
    // script without answers refuses as well.
    return CMessageService::Get().MessageBox(question, caption,
                                             wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION,
                                             parent) == wxYES;
}

int CScriptedMessageService::MessageBox(const wxString& text, const wxString& caption, long style,
                                        wxWindow*) {
    shown.push_back({text, caption, style});
    if (answers.empty())
        return DefaultAnswer(style);
    int answer = answers.front();
    answers.pop_front();
    return answer;
}

int CScriptedMessageService::MessageBoxWithCheck(const wxString& text, const wxString& caption,
                                                 long style, const wxString&, bool& checked,
                                                 wxWindow* parent) {
    // Going through the scripted MessageBox records the box and takes its answer from the same
    // queue. An empty `checks` leaves `checked` as it came in.
    int answer = MessageBox(text, caption, style, parent);
    if (!checks.empty()) {
        checked = checks.front();
        checks.pop_front();
    }
    return answer;
}

std::vector<wxString> CScriptedMessageService::FileDialog(const wxString& message, const wxString&,
                                                          const wxString&, const wxString& wildcard,
                                                          long style, wxWindow*) {
    filesAsked.push_back({message, wildcard, style});
    if (files.empty())
        return {};
    std::vector<wxString> answer = files.front();
    files.pop_front();
    return answer;
}

wxString CScriptedMessageService::DirDialog(const wxString&, const wxString&, wxWindow*) {
    // Folder answers share the `files` queue with FileDialog, so they must be queued in the order
    // of the calls. An empty entry is used up as one cancel; of a longer entry only the first path
    // counts.
    if (files.empty() || files.front().empty()) {
        if (!files.empty())
            files.pop_front();
        return wxString();
    }
    wxString answer = files.front().front();
    files.pop_front();
    return answer;
}

CScopedScriptedMessages::CScopedScriptedMessages() {
    auto service = std::make_unique<CScriptedMessageService>();
    m_service = service.get();
    m_previous = CMessageService::Set(std::move(service));
}

// The scripted service that Set returns is destroyed here, so m_service is good only within the
// scope. Nested scopes must end in reverse order, or the outer one would remove the inner one's
// service.
CScopedScriptedMessages::~CScopedScriptedMessages() { CMessageService::Set(std::move(m_previous)); }
