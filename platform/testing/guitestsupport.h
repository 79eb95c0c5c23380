#pragma once
// Helpers for the tests of window code: driving modal dialogs of a real window.

#include <functional>

#include <wx/dialog.h>

#include "testsupport.h"

namespace vostrel::test {

// Runs `act` on the first modal dialog that opens after this call, from inside its modal loop.
// `act` usually sets controls and ends the dialog with EndModal.
void OnNextModal(std::function<void(wxDialog&)> act);

// Ends the modal dialog with the given id when it opens (wxID_OK, wxID_CANCEL, ...).
void AnswerNextModal(int id);

}  // namespace vostrel::test
