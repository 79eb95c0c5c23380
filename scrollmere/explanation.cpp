#include "explanation.h"

#include <string>
#include <string_view>

#include "logtext.h"
#include "userfile.h"

wxString FindExplanation(const wxString& path, long msgId, wxString* problem) {
    if (problem)
        problem->clear();
    // No entry is numbered 0: a missing or unreadable number never finds one.
    if (msgId <= 0)
        return wxString();
    CUserFile file(path);
    std::string text;
    if (!file.ReadAll(text)) {
        if (problem)
            *problem = wxString::Format(file.IsOpen() ? "The message file %s can't be read: %s."
                                                      : "The message file %s can't be opened: %s.",
                                        path, file.Reason());
        return wxString();
    }
    std::string expl;
    bool found = false, inExpl = false;
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // A line without any character (a line feed right after a line feed) is passed over.
        if (line.empty() || line[0] == '#')
            continue;
        const long number = logtext::LeadingNumber(line);
        if (found && !inExpl) {
            if (number > 0)
                break;  // the entry has no explanation
            if (line.find("[EXPL]") != std::string_view::npos) {
                inExpl = true;
                found = false;
                continue;
            }
        }
        if (number == msgId) {
            found = true;
            continue;
        }
        if (!inExpl)
            continue;
        if (number > 0 || found)
            break;
        expl += line;
    }
    return logtext::ToWx(expl);
}
