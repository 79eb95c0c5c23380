/*
 * Builds a modeless dialog in the constructor and hands it back to wx for deletion in the
 * destructor. The controls are held through weak references, so each method first checks that its
 * control still exists and otherwise leaves the window alone. The button and close handlers only
 * set a flag; the working code reads it and decides when to stop.
 */
#include "statuswindow.h"

#include <algorithm>
#include <cmath>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CStatusWindow::CStatusWindow(wxWindow* parent, bool progressBar, bool cancelButton) {
    if (!parent && wxTheApp)
        parent = wxTheApp->GetTopWindow();
    auto* dlg = new wxDialog(parent, wxID_ANY, wxTheApp ? wxTheApp->GetAppDisplayName() : "",
                             wxDefaultPosition, wxDefaultSize, wxCAPTION);
    m_window = dlg;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* text = new wxStaticText(dlg, wxID_ANY, wxString(), wxDefaultPosition,
                                  wxSize(dlg->FromDIP(360), -1), wxST_NO_AUTORESIZE);
    m_text = text;
    top->Add(text, 0, wxEXPAND | wxALL, 10);
    if (progressBar) {
        auto* gauge = new wxGauge(dlg, wxID_ANY, 100);
        m_gauge = gauge;
        top->Add(gauge, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    }
    if (cancelButton) {
        auto* cancel = new wxButton(dlg, wxID_CANCEL, "Cancel");
        m_cancel = cancel;
        top->Add(cancel, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 10);
        // The event is not skipped, so wxDialog's own handling of wxID_CANCEL, which would close
        // the window, does not run.
        cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_canceled = true; });
    }
    // The window goes away only with this object; closing it by hand counts as Cancel.
    dlg->Bind(wxEVT_CLOSE_WINDOW, [this, cancelButton](wxCloseEvent& event) {
        if (cancelButton)
            m_canceled = true;
        // A close that cannot be vetoed is passed on to the default handling.
        if (event.CanVeto())
            event.Veto();
        else
            event.Skip();
    });
    dlg->SetSizerAndFit(top);
    dlg->CentreOnParent();
    dlg->Show();
    dlg->Update();
}

CStatusWindow::~CStatusWindow() {
    // Null when the window was already destroyed, for instance together with its parent.
    if (wxDialog* dlg = m_window.get()) {
        dlg->Hide();
        dlg->Destroy();
    }
}

void CStatusWindow::SetMessage(const wxString& text) {
    if (wxStaticText* label = m_text.get()) {
        // SetLabelText escapes ampersands, so "R&D" is shown literally and not as a keyboard
        // mnemonic; GetMessage undoes this with GetLabelText.
        label->SetLabelText(text);
        label->Update();
    }
}

wxString CStatusWindow::GetMessage() const {
    const wxStaticText* label = m_text.get();
    return label ? label->GetLabelText() : wxString();
}

void CStatusWindow::SetProgressBar(float percent) {
    // std::clamp lets NaN through, and converting NaN to int is undefined, so it becomes 0 first.
    if (std::isnan(percent))
        percent = 0;
    // The cast drops the fraction: 42.7 gives 42, -5 gives 0 and 150 gives 100. The value is kept
    // even without a gauge.
    m_progress = static_cast<int>(std::clamp(percent, 0.0f, 100.0f));
    if (wxGauge* gauge = m_gauge.get())
        gauge->SetValue(m_progress);
}

int CStatusWindow::GetProgress() const { return m_progress; }
