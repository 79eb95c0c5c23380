#include "shellservices.h"

#include "korvathstrings.h"

namespace {
CKorvathShell* g_shell = nullptr;
}

CKorvathShell* CKorvathShell::Get() {
    return g_shell;
}

wxWindow* CKorvathShell::MainWindowOrNull() {
    return g_shell ? g_shell->GetMainWindow() : nullptr;
}

CKorvathShell* CKorvathShell::Set(CKorvathShell* shell) {
    CKorvathShell* previous = g_shell;
    g_shell = shell;
    return previous;
}

void CKorvathShell::AddOutput(const wxArrayString& lines) {
    if (lines.empty())
        ShowOutputWindow(true);
    for (const wxString& line : lines)
        AddOutput(line);
}

void CKorvathShell::AddOutput(int stringId) {
    AddOutput(LoadResString(stringId));
}

void CKorvathShell::AddOutputFormat(int stringId, const wxString& arg1) {
    AddOutput(FormatResString(stringId, arg1));
}

void CKorvathShell::AddOutputFormat(int stringId, const wxString& arg1, const wxString& arg2) {
    AddOutput(FormatResString(stringId, arg1, arg2));
}
