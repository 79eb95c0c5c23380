/*
 * Keeps one splash window on record and shows it only while a process-wide switch is on. Showing
 * first removes an earlier window, then creates a frame that starts its own one-shot timer; the
 * timer, a click or a key all end in the same close handler. Because wx deletes a frame some time
 * after Destroy, the weak reference and the query function together decide whether a splash still
 * counts as shown.
 */
#include "splash.h"

#include "version.h"

#include <wx/app.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/weakref.h>

namespace {
bool g_enabled = false;
// Becomes null by itself when wx deletes the frame, so a splash that closed on its own leaves no
// dangling pointer here.
wxWeakRef<wxFrame> g_splash;

class CSplashFrame : public wxFrame {
public:
    CSplashFrame(wxWindow* parent, int milliseconds)
        : wxFrame(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                  wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR | wxSTAY_ON_TOP |
                      (parent ? wxFRAME_FLOAT_ON_PARENT : 0)),
          m_timer(this) {
        auto* panel = new wxPanel(this);
        panel->SetBackgroundColour(*wxWHITE);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto* name = new wxStaticText(panel, wxID_ANY, wxTheApp->GetAppDisplayName());
        name->SetFont(name->GetFont().Bold().Scaled(2.0f));
        sizer->Add(name, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxTOP, 40);
        sizer->Add(new wxStaticText(panel, wxID_ANY, duzodido::VersionText()), 0,
                   wxALIGN_CENTER | wxALL, 20);
        panel->SetSizer(sizer);
        auto* frameSizer = new wxBoxSizer(wxVERTICAL);
        frameSizer->Add(panel, 1, wxEXPAND);
        SetSizerAndFit(frameSizer);
        SetMinClientSize(FromDIP(wxSize(360, 180)));
        Fit();
        if (parent)
            CentreOnParent();
        else
            CentreOnScreen();
        auto close = [this](wxEvent&) { Close(true); };
        panel->Bind(wxEVT_LEFT_DOWN, close);
        // Mouse events do not propagate to the parent window, so a click on a label would be lost
        // without a binding on each child.
        for (wxWindow* child : panel->GetChildren())
            child->Bind(wxEVT_LEFT_DOWN, close);
        // The char hook reaches the top-level window before the focused child handles the key.
        Bind(wxEVT_CHAR_HOOK, close);
        Bind(wxEVT_TIMER, close);
        // Destroy on a frame only queues the deletion, so the timer is stopped first; otherwise it
        // could still fire on a closing window.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            m_timer.Stop();
            Destroy();
        });
        m_timer.StartOnce(milliseconds);
    }

private:
    wxTimer m_timer;
};
}  // namespace

void QvSplash::EnableSplashScreen(bool enable) { g_enabled = enable; }

bool QvSplash::IsSplashScreenEnabled() { return g_enabled; }

void QvSplash::ShowSplashScreen(wxWindow* parent, int milliseconds) {
    if (!g_enabled || !wxTheApp)
        return;
    HideSplashScreen();
    auto* frame = new CSplashFrame(parent, milliseconds);
    g_splash = frame;
    frame->Show();
    // Paints at once instead of waiting for the event loop, which may not run until start-up work
    // is done.
    frame->Update();
}

void QvSplash::HideSplashScreen() {
    if (wxFrame* frame = g_splash.get()) {
        frame->Hide();
        frame->Destroy();
    }
    g_splash = nullptr;
}

wxFrame* QvSplash::GetSplashScreen() {
    wxFrame* frame = g_splash.get();
    // Between Destroy and the real deletion the reference is still set; a frame in that state is
    // reported as gone.
    return frame && !frame->IsBeingDeleted() ? frame : nullptr;
}
