#pragma once
// What a record cell of the log grid shows and holds, without any window: the message-number
// cell and the business-object cell of a record with a dump are push buttons.

#include <wx/string.h>

#include "record.h"

namespace logcells {

// The value a push-button cell holds (what the test agent reads from it).
inline const char* const kButtonValue = "CGXPushbutton";

// True when the cell of `field` is a push button: a message number that is not empty, or a
// business-object name with a dump.
bool IsButton(const CRecord& record, int field);
// The text the cell shows (the button's face for a button).
wxString CellText(const CRecord& record, int field);
// The cell's value: the text, or kButtonValue for a button.
wxString CellValue(const CRecord& record, int field);

}  // namespace logcells
