/*
 * Decides by the last character alone how to close an appended text, so "a\r" is added as "a\n".
 */
#include "outputtext.h"

void AppendOutputLine(wxString& text, const wxString& line) {
    if (line.empty()) {
        text += '\n';
        return;
    }
    const wxChar last = line.Last();
    if (last == '\n') {
        text += line;
    } else if (last == '\r') {
        text += line.Left(line.length() - 1);
        text += '\n';
    } else {
        text += line;
        text += '\n';
    }
}
