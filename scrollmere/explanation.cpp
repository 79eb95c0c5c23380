#include "explanation.h"

#include <cstring>
#include <fstream>
#include <string>

#include "logtext.h"

wxString FindExplanation(const wxString& path, long msgId, wxString* problem) {
    if (problem)
        problem->clear();
    // No entry is numbered 0: a missing or unreadable number never finds one.
    if (msgId <= 0)
        return wxString();
    std::ifstream in(path.utf8_string(), std::ios::binary);
    if (!in) {
        if (problem)
            *problem = wxString::Format("The message file %s can't be opened.", path);
        return wxString();
    }
    std::string expl, line;
    bool found = false, inExpl = false;
    while (std::getline(in, line)) {
        // A line without any character (a line feed right after a line feed) is passed over.
        if (line.empty() || line[0] == '#')
            continue;
        const long number = logtext::LeadingNumber(line);
        if (found && !inExpl) {
            if (number > 0)
                break;  // the entry has no explanation
            if (line.find("[EXPL]") != std::string::npos) {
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
    if (in.bad() && problem)
        *problem = wxString::Format("The message file %s can't be read.", path);
    return logtext::ToWx(expl);
}
