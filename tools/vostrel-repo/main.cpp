// vostrel-repo: creates repositories, adds users, imports business-object definitions, lists
// what a repository holds and makes the demo repository. Run without arguments for help.
#include <wx/init.h>

#include "repotool.h"

int main(int argc, char** argv) {
    wxInitializer wx;
    if (!wx.IsOk())
        return 1;
    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(wxString::FromUTF8(argv[i]));
    return RunRepoTool(args);
}
