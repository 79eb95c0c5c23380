#include "guitestsupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/utils.h>

namespace vostrel::test {

namespace {
wxDialog* FindModalDialog() {
    for (wxWindow* w : wxTopLevelWindows) {
        auto* dlg = dynamic_cast<wxDialog*>(w);
        if (dlg && dlg->IsModal())
            return dlg;
    }
    return nullptr;
}

void TryAct(std::function<void(wxDialog&)> act, int triesLeft) {
    if (wxDialog* dlg = FindModalDialog()) {
        act(*dlg);
        return;
    }
    if (triesLeft <= 0) {
        ADD_FAILURE() << "no modal dialog opened";
        return;
    }
    wxMilliSleep(10);
    wxTheApp->CallAfter([act, triesLeft] { TryAct(act, triesLeft - 1); });
}
}  // namespace

void OnNextModal(std::function<void(wxDialog&)> act) {
    wxTheApp->CallAfter([act] { TryAct(act, 500); });
}

void AnswerNextModal(int id) {
    OnNextModal([id](wxDialog& dlg) { dlg.EndModal(id); });
}

}  // namespace vostrel::test
