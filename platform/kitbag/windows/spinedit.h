#pragma once
// A spin button tied to the number edit beside it, as dialogs and property pages pair them: a step
// of the spin writes its position into the edit, and a number typed in the edit moves the spin to
// it (clamped to the spin's range; the edit keeps what was typed). UI thread only.

class wxSpinButton;
class wxTextCtrl;

// Ties `spin` (its range set) to `edit`; both must live as long as each other.
void TieSpinToEdit(wxSpinButton* spin, wxTextCtrl* edit);

// The edit's text as a signed number: false for anything else (an empty text too).
bool ReadEditNumber(const wxTextCtrl* edit, long& value);
