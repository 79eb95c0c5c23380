#pragma once
// Delivery of a program's private window messages (custom wx events) to a whole window tree.

#include <wx/event.h>
#include <wx/window.h>

// Sends `event` to `root` and every window below it, in creation order, each window's own handler
// only (no propagation to parents). True when at least one handler processed it without
// Skip()-ping.
bool SendToDescendants(wxWindow* root, wxEvent& event);
