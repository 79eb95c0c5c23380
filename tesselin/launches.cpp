/*
 * Lists the programs that can be started, builds their arguments and finds their files. FindTool
 * leads from a menu command to its row in Tools, and the row's program name and suite flag are the
 * input Resolve needs. The arguments depend on server, user and relationship, not on the row.
 */
#include "launches.h"

#include <wx/filename.h>

#include "program.h"

namespace {
void AddOption(std::vector<wxString>& args, const char* flag, const wxString& value) {
    if (!value.empty())
        args.push_back(flag + value);
}
}  // namespace

const std::vector<STesselinTool>& CTesselinLaunches::Tools() {
    // Built on the first call and kept until the program ends, so the pointers FindTool hands out
    // stay valid.
    static const std::vector<STesselinTool> tools = {
        {32812, "&Vostrel Helmdeck", "helmdeck", false},
        {32813, "&Flowloom", "flowloom", false},
        {32814, "&Korvath", "korvath", true},
        {32815, "&Shapeforge", "shapeforge", false},
    };
    return tools;
}

const STesselinTool* CTesselinLaunches::FindTool(int command) {
    // The reference matters: the address returned is that of the table's row, not of a loop copy.
    for (const STesselinTool& t : Tools())
        if (t.m_nCommand == command)
            return &t;
    return nullptr;
}

std::vector<wxString> CTesselinLaunches::ToolArguments(const wxString& server,
                                                       const wxString& user) {
    std::vector<wxString> args;
    AddOption(args, "-s", server);
    AddOption(args, "-u", user);
    args.push_back("-o");
    return args;
}

std::vector<wxString> CTesselinLaunches::TavoArguments(const wxString& relationship,
                                                       const wxString& server,
                                                       const wxString& user) {
    std::vector<wxString> args;
    AddOption(args, "-r", relationship);
    AddOption(args, "-s", server);
    AddOption(args, "-u", user);
    return args;
}

wxString CTesselinLaunches::Resolve(const wxString& program, bool suite,
                                    const wxString& programDir) {
    // A suite program that is absent from programDir or not executable there is still looked for
    // on the search path.
    if (suite) {
        wxFileName beside(programDir, program);
        if (beside.FileExists() && beside.IsFileExecutable())
            return beside.GetFullPath();
    }
    return FindProgram(program);
}
