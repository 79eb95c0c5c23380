#pragma once
// A small window that shows what a long operation is doing: one message line, optionally a
// progress bar and a Cancel button. It appears when constructed and closes when destroyed; the
// caller keeps the window painted by pumping events while it works and polls GetCanceled().

#include <utility>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/string.h>
#include <wx/weakref.h>

class CStatusWindow {
public:
    // `parent` nullptr: over the application's top window.
    CStatusWindow(wxWindow* parent, bool progressBar, bool cancelButton);
    ~CStatusWindow();
    CStatusWindow(const CStatusWindow&) = delete;
    CStatusWindow& operator=(const CStatusWindow&) = delete;

    // Shows `text` as it is.
    void SetMessage(const wxString& text);
    // Shows a printf-style message: SetMsg("Compiling map '%s' (%d/%d) ...", name, i, n).
    template <typename... Args>
    void SetMsg(const wxFormatString& format, Args&&... args) {
        SetMessage(wxString::Format(format, std::forward<Args>(args)...));
    }
    wxString GetMessage() const;

    // Progress in percent; values outside 0..100 are drawn at the nearest end.
    void SetProgressBar(float percent);
    int GetProgress() const;

    // True once the user pressed Cancel (or closed the window while it has a Cancel button).
    bool GetCanceled() const { return m_canceled; }
    void SetCanceled(bool canceled) { m_canceled = canceled; }

    // The window itself (nullptr once it was destroyed from outside).
    wxDialog* Window() const { return m_window.get(); }
    wxButton* CancelButton() const { return m_cancel.get(); }

private:
    wxWeakRef<wxDialog> m_window;
    wxWeakRef<wxStaticText> m_text;
    wxWeakRef<wxGauge> m_gauge;
    wxWeakRef<wxButton> m_cancel;
    int m_progress = 0;
    bool m_canceled = false;
};
