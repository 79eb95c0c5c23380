#pragma once
// What Korvath takes from the stored layout of its bars and the stored buttons of its toolbars
// (section "Settings" of its profile), checked before the toolkit gets them: a text that another
// program or a damaged file left there must neither hold the start up, nor lose a toolbar, nor
// trip the toolkit. Windowless; any thread.

#include <cstddef>
#include <functional>
#include <vector>

#include <wx/string.h>

// Bounds of what a stored layout may hold: layers and rows of docks (the frame's own use a few),
// pixel sizes and positions, and the proportions of panes in a dock.
inline constexpr long kMaxBarDockLevel = 100;
inline constexpr long kMaxBarPixels = 100000;
inline constexpr long kMaxBarProportion = 10000000;

// The stored layout ("layout2|", an entry per bar, then the sizes of the docks) as the frame may
// load it, given the layout of its bars as the frame made them (`defaults`, the same form): an
// entry of an unknown bar, a repeated one, one that lacks a field of the bar's default entry or
// holds an unknown, malformed or repeated field or a value out of bounds is dropped, and that
// bar keeps its default entry; of an entry's state only whether the bar floats (where it may) and
// is hidden is taken. A dock size out of bounds or repeated is dropped. "" when nothing of the
// stored layout is sound: the frame keeps its own.
wxString SoundBarLayout(const wxString& stored, const wxString& defaults);

// The buttons of a toolbar as the frame may show them: the commands `known` accepts, each once,
// and separators, never two in a row. `entries` is how many entries the settings held, the
// unreadable ones too: when some were stored and no command is left, the toolbar gets
// `defaults`; an empty list stays empty (the user took every button off).
std::vector<int> SoundToolBarButtons(const std::vector<int>& buttons, size_t entries,
                                     const std::function<bool(int command)>& known,
                                     const std::vector<int>& defaults);
