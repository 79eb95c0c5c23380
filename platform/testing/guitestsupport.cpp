#include "guitestsupport.h"

#include <deque>
#include <memory>
#include <utility>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/eventfilter.h>
#include <wx/modalhook.h>
#include <wx/print.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

namespace vostrel::test {

namespace {
// Hands each modal dialog that starts to the oldest action still waiting for one. The action runs
// at the dialog's first idle time once it is modal: inside its modal loop, shown and laid out.
class CNextModal : public wxModalDialogHook {
public:
    static CNextModal& Get() {
        static CNextModal hook;
        return hook;
    }
    void Add(std::function<void(wxDialog&)> act) {
        if (!m_registered) {
            Register();
            m_registered = true;
        }
        m_waiting.push_back(std::move(act));
    }
    // Drops the actions still waiting; how many there were.
    size_t Drop() {
        const size_t left = m_waiting.size();
        m_waiting.clear();
        return left;
    }

protected:
    int Enter(wxDialog* dialog) override {
        if (m_waiting.empty() || !dialog)
            return wxID_NONE;
        auto act = std::make_shared<std::function<void(wxDialog&)>>(std::move(m_waiting.front()));
        m_waiting.pop_front();
        dialog->Bind(wxEVT_IDLE, [dialog, act](wxIdleEvent& event) {
            event.Skip();
            if (!*act || !dialog->IsModal())
                return;
            const std::function<void(wxDialog&)> run = std::move(*act);
            *act = nullptr;
            run(*dialog);
        });
        wxWakeUpIdle();
        return wxID_NONE;
    }

private:
    bool m_registered = false;
    std::deque<std::function<void(wxDialog&)>> m_waiting;
};

// Sends keys through `send` and waits until `target` has seen `keyCode` released. The watch
// starts before the keys go out, so that it sees them however soon they are handled.
void TypeAndWait(wxWindow& target, int keyCode,
                 const std::function<void(wxUIActionSimulator&)>& send) {
    struct CKeyUpWatch : wxEventFilter {
        wxWindow* target;
        int keyCode;
        bool released = false;
        CKeyUpWatch(wxWindow* t, int k) : target(t), keyCode(k) { wxEvtHandler::AddFilter(this); }
        ~CKeyUpWatch() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& event) override {
            if (event.GetEventType() == wxEVT_KEY_UP && event.GetEventObject() == target &&
                static_cast<wxKeyEvent&>(event).GetKeyCode() == keyCode)
                released = true;
            return Event_Skip;
        }
    } watch(&target, keyCode);
    wxUIActionSimulator simulator;
    send(simulator);
    WaitUntil([&] { return watch.released; });
}

}  // namespace

void OnNextModal(std::function<void(wxDialog&)> act) { CNextModal::Get().Add(std::move(act)); }

void AnswerNextModal(int id) {
    OnNextModal([id](wxDialog& dlg) { dlg.EndModal(id); });
}

void ExpectNoModalActionLeft() {
    if (const size_t left = CNextModal::Get().Drop())
        ADD_FAILURE() << "no modal dialog opened for " << left << " waiting action(s)";
}

void FocusForTyping(wxWindow& target) {
    if (auto* top = wxDynamicCast(wxGetTopLevelParent(&target), wxTopLevelWindow))
        top->Raise();
    const wxRect area = target.GetScreenRect();
    wxUIActionSimulator().MouseMove(area.GetPosition() + area.GetSize() / 2);
    target.SetFocus();
    WaitUntil([&] { return target.HasFocus(); });
}

void TypeInto(wxWindow& target, const wxString& text) {
    if (text.empty())
        return;
    const std::string keys = text.utf8_string();
    TypeAndWait(target, wxToupper(text.Last()).GetValue(),
                [&](wxUIActionSimulator& simulator) { simulator.Text(keys.c_str()); });
}

void PressKeyIn(wxWindow& target, int keyCode) {
    TypeAndWait(target, keyCode, [&](wxUIActionSimulator& simulator) { simulator.Char(keyCode); });
}

void SetUpPrintoutPage(wxPrintout& printout, wxDC& dc, wxSize pixels, wxSize mm, int ppi) {
    printout.SetDC(&dc);
    printout.SetPPIScreen(ppi, ppi);
    printout.SetPPIPrinter(ppi, ppi);
    printout.SetPageSizePixels(pixels.x, pixels.y);
    printout.SetPageSizeMM(mm.x, mm.y);
    printout.SetPaperRectPixels(wxRect(pixels));
}

void SendCommand(wxWindow& window, int command) {
    wxCommandEvent ev(wxEVT_MENU, command);
    ev.SetEventObject(&window);
    window.ProcessWindowEvent(ev);
}

bool IsCommandEnabled(wxWindow& window, int command) {
    wxUpdateUIEvent ev(command);
    ev.SetEventObject(&window);
    window.ProcessWindowEvent(ev);
    return ev.GetSetEnabled() ? ev.GetEnabled() : true;
}

bool SaveWindowPicture(wxWindow& window, const wxString& path) {
    // Windows closed over it leave parts of it to paint: it comes to the top and is painted whole,
    // children included, before the display is read.
    if (wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(&window)))
        top->Raise();
    PumpEvents();
    window.Refresh();
    PumpEvents();
    window.Update();
    const wxSize size = window.GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    wxClientDC dc(&window);
    wxBitmap bmp(size);
    {
        wxMemoryDC mem(bmp);
        mem.Blit(0, 0, size.x, size.y, &dc, 0, 0);
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxInitAllImageHandlers();
    return bmp.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG);
}

}  // namespace vostrel::test
