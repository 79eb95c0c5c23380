/*
 * Line is the single point of output and asks On itself, so Controls and other callers can hand
 * over text without testing first.
 */
#include "tracelines.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wx/window.h>

namespace tavotrace {

bool On() {
    // Initialised once, at the first call, so a later change of the environment has no effect.
    static const bool on = [] {
        const char* value = std::getenv("VOSTREL_TAVO_TRACE");
        return value && std::strcmp(value, "1") == 0;
    }();
    return on;
}

void Line(const wxString& what, Clock::time_point at) {
    if (!On())
        return;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch());
    std::printf("%lld %s\n", static_cast<long long>(us.count()), what.utf8_string().c_str());
    // A piped standard output is normally buffered in blocks; without the flush a waiting reader
    // would get the line late.
    std::fflush(stdout);
}

void Controls(wxWindow& window) {
    wxString text = "controls";
    for (const wxWindow* child : window.GetChildren()) {
        // Negative ids are those wxWidgets hands out itself, which say nothing to an outside
        // reader.
        if (child->GetId() < 0)
            continue;
        const wxRect r = child->GetScreenRect();
        text += wxString::Format(" %d:%d,%d,%d,%d", child->GetId(), r.x, r.y, r.width, r.height);
    }
    Line(text);
}

}  // namespace tavotrace
