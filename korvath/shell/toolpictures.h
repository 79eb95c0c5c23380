#pragma once
// The 16 x 16 pictures of the toolbar buttons: the desktop theme's icon for the commands the
// theme has one for (through wxArtProvider), otherwise a small picture drawn for Korvath. Every
// picture is exactly 16 x 16 with a transparent background. UI thread only.

#include <wx/bitmap.h>

// The button picture of `command` (a command id of korvathcmds.h); a neutral picture for a
// command that has none of its own.
wxBitmap CommandPicture(int command);
