// File > Compile All...: the server's maps chosen in the Compile All Maps dialog are opened,
// converted from the old format where asked and compiled one after the other, under a status
// window with progress and Cancel, each outcome written to the Output bar.
#include <algorithm>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#include <duzodido.h>

#include "hbxserver.h"
#include "korvathdoc.h"
#include "maputils.h"

namespace {

// Lets the windows work (paint, take the Cancel button) for `ms` milliseconds.
void PauseResponsive(int ms) {
    // The nested loop keeps the caller waiting while events are handled; it ends when the one-shot
    // timer calls Exit.
    wxGUIEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
    timer.StartOnce(ms);
    loop.Run();
}

// Handles what is waiting for the windows (a press of Cancel among it) without waiting.
void HandlePendingEvents() {
    // Passing true makes Yield return quietly when a yield is already running, instead of
    // complaining about the nested call.
    if (wxTheApp)
        wxTheApp->Yield(true);
}

}  // namespace

void CKorvathDoc::OnMapCompileAll(wxCommandEvent& /*event*/) {
    CKorvathShell* shell = CKorvathShell::Get();
    if (!IsConnected() || !shell || !CloseMap(true))
        return;
    CZMHBXServer::CMapInfoArray infos;
    if (!GetServer()->GetMapInfos(infos)) {
        AppMessageBoxText(MainWindow(), "Unable to get map names from the server.",
                          wxOK | wxICON_EXCLAMATION);
        return;
    }
    if (infos.empty()) {
        AppMessageBoxText(MainWindow(), "There are no maps to compile in the server.",
                          wxOK | wxICON_INFORMATION);
        return;
    }
    // The three lists run in parallel, one position per map. Compile is preset for each map,
    // conversion just for those whose stored format is the old one.
    wxArrayString names;
    std::vector<int> compile, convert;
    for (const CZMHBXServer::CMapInfo& info : infos) {
        names.push_back(info.m_strName);
        compile.push_back(1);
        convert.push_back(CZMHBXServer::IsPreXMLMapOnServer(info.m_strFormat) ? 1 : 0);
    }
    if (shell->RunCompileAllDialog(names, compile, convert, nullptr) != wxID_CANCEL)
        CompileAllMaps(names, compile, convert);
}

void CKorvathDoc::CompileAllMaps(const wxArrayString& names, const std::vector<int>& compile,
                                 const std::vector<int>& convert) {
    CZMHBXServer* server = GetServer();
    if (!server)
        return;
    // Stops at the shortest list, so no index runs past an end.
    const size_t count = std::min({names.size(), compile.size(), convert.size()});
    int oldTotal = 0, compileTotal = 0;
    for (size_t i = 0; i < count; ++i) {
        // The totals serve the counters in the messages. With one old map to convert and compile
        // and a second to compile, oldTotal is 1 and compileTotal 2, so the messages run
        // Converting (1/1), Compiling (1/2), then Compiling (2/2).
        oldTotal += convert[i] != 0;
        compileTotal += compile[i] != 0;
    }
    int conversion = 1, compilation = 1;
    CStatusWindow status(MainWindow(), true, true);
    auto progress = [&] {
        // The lower bound of 1 keeps the division below from a zero total.
        const int total = std::max(1, oldTotal + compileTotal);
        status.SetProgressBar(100.0f * static_cast<float>(conversion + compilation) /
                              static_cast<float>(total));
    };
    wxArrayString report;
    for (size_t i = 0; i < count; ++i) {
        const bool toConvert = convert[i] != 0, toCompile = compile[i] != 0;
        if (!toConvert && !toCompile)
            continue;
        const wxString& name = names[i];
        if (toConvert) {
            status.SetMsg("Converting map '%s' (%d/%d) ...", name, conversion, oldTotal);
            progress();
        } else {
            status.SetMsg("Opening map '%s' ...", name);
        }
        bool failed = false;
        CZMMapDocument store(server);
        // The steps form a chain: opening, then saving back, which does the conversion, then
        // compiling. A failure ends the chain for this map and the loop goes on with the next. The
        // save passes false because the map is already on the server.
        if (!store.OpenFromServer(name, true, false, false)) {
            AddOutput(wxString::Format("Map '%s' open error: Cannot open map '%s' from server.",
                                       name, name));
            failed = true;
        } else if (toConvert && !store.SaveToServer(false)) {
            AddOutput(wxString::Format("Map '%s' save error: Unable to save map '%s' to server.",
                                       name, name));
            failed = true;
        } else if (toCompile) {
            status.SetMsg("Compiling map '%s' (%d/%d) ...", name, compilation, compileTotal);
            progress();
            // As in CompileAndReport, lines in the report mean failure even when the call returns
            // true.
            if (!server->CompileMap(name, report) || !report.empty()) {
                for (const wxString& line : report)
                    AddOutput(wxString::Format("Map '%s' compile error: ", name) + line);
                failed = true;
            } else {
                status.SetMsg("Map '%s' (%d/%d) compiles OK ...", name, compilation,
                              compileTotal);
                progress();
                AddOutput(wxString::Format("Map '%s' compile successful.", name));
            }
        }
        // The counters advance after failures too, so the numbering still reaches the totals.
        if (toCompile)
            ++compilation;
        if (toConvert)
            ++conversion;
        // A success stays readable in the status window for a second. Both branches let a press of
        // Cancel arrive before it is tested below.
        if (failed)
            HandlePendingEvents();
        else
            PauseResponsive(1000);
        if (status.GetCanceled()) {
            if (AppMessageBoxText(MainWindow(), "Are you sure you want to cancel?",
                                  wxYES_NO | wxICON_QUESTION) == wxYES) {
                AddOutput("Compile All command canceled by user.");
                break;
            }
            // Without the reset, the question would come up again after the next map.
            status.SetCanceled(false);
        }
    }
}
