// The document's compile commands: Compile, Compile with Submap(s), Compile Node of the code
// windows and the compile question after a save. The server compiles; the report's error lines
// are written to the Output bar naming the rule or the verb code they concern.
#include <algorithm>

#include "compilereport.h"
#include "hbxserver.h"
#include "korvathdoc.h"
#include "korvathstrings.h"
#include "maputils.h"

// Brings the map to the server and has it compiled there, as a whole, with its submaps, or cut
// down to a single rule or verb code. PrepareCompile makes sure the server holds the map before a
// compile from the menu; CompileAndReport then runs the server call it is given and turns the
// outcome into Output lines. The single-node compiles save the map too, then build a reduced map
// that CompileReducedMap sends as text. GoToOutputLine goes the other way, from a report line to
// the code window it concerns.
void CKorvathDoc::OfferCompile() {
    if (AppMessageBox(MainWindow(), 854, wxYES_NO | wxICON_QUESTION) == wxYES)
        CompileMap();
}

void CKorvathDoc::OnMapCompile(wxCommandEvent& /*event*/) {
    if (m_bMapOpen && PrepareCompile())
        CompileMap();
}

void CKorvathDoc::OnMapCompileWithSubmaps(wxCommandEvent& /*event*/) {
    CompileWithSubmaps();
}

// True means the compile may go ahead. The order matters: the save preference (taken as on when
// there is no shell) settles it at once, then a map missing on the server must be saved, and after
// that unsaved changes raise a question. The saves pass false so that SaveMapToServer does not ask
// about compiling, which is already under way.
bool CKorvathDoc::PrepareCompile() {
    if (!m_bMapOpen)
        return false;
    CKorvathShell* shell = CKorvathShell::Get();
    if (!shell || shell->GetPreferences().m_bSaveMapBeforeCompile)
        return SaveMapToServer(false);
    CZMHBXServer* server = GetServer();
    if (!server || !server->IsMapOnServer(m_mapProps.m_strMapName))
        return AppMessageBoxText(MainWindow(), "Map does not exist in server. Save first?",
                                 wxYES_NO | wxICON_QUESTION) == wxYES &&
               SaveMapToServer(false);
    if (IsModified())
        return AppMessageBox(MainWindow(), 751, wxYES_NO | wxCANCEL | wxICON_QUESTION) == wxYES &&
               SaveMapToServer(false);
    return true;
}

// When MapLine sets keyGiven, the document is marked as modified, so a compile can leave a freshly
// saved map with unsaved changes.
wxString CKorvathDoc::MapCompileReportLine(const wxString& line) {
    bool keyGiven = false;
    wxString output = CCompileReport::MapLine(line, m_indexes, m_busObjs, keyGiven);
    if (keyGiven)
        SetModifiedFlag(true);
    return output;
}

bool CKorvathDoc::CompileAndReport(const std::function<bool(wxArrayString&)>& compile) {
    AddOutput(LoadResString(804));
    int sources = 0, destinations = 0, temporaries = 0;
    const bool any = CountBusObjs(sources, destinations, temporaries);
    wxString problem =
        CCompileReport::BusObjProblem(m_mapProps.m_strMapName, any, sources, destinations);
    bool compiled = false;
    if (!problem.empty()) {
        AddOutput(problem);
    } else {
        wxArrayString report;
        {
            // The inner block ends the busy cursor before the report lines are written.
            CAppBusyCursor wait;
            // Success needs both a true result and an empty report: a call that returns true with
            // one line in the report counts as failed, and that line is written before string 805.
            compiled = compile(report) && report.empty();
        }
        if (!compiled)
            for (const wxString& line : report)
                AddOutput(MapCompileReportLine(line));
    }
    AddOutput(LoadResString(compiled ? 806 : 805));
    return compiled;
}

bool CKorvathDoc::CompileMap() {
    CZMHBXServer* server = GetServer();
    const wxString name = m_mapProps.m_strMapName;
    // Capturing name by reference works because CompileAndReport runs the callback before it
    // returns.
    return CompileAndReport([server, &name](wxArrayString& report) {
        return server && server->CompileMap(name, report);
    });
}

void CKorvathDoc::CompileWithSubmaps() {
    if (!IsConnected() || !PrepareCompile())
        return;
    CAppBusyCursor wait;
    CZMHBXServer* server = GetServer();
    wxArrayString names;
    server->GetDependentMaps(m_mapProps.m_strMapName, names);
    // The server lists the map before the maps it calls; a map compiles only once the maps it
    // calls are compiled, so they go first.
    std::reverse(names.begin(), names.end());
    wxArrayString report;
    // A map that fails does not stop the loop. Lines are written unchanged, since
    // MapCompileReportLine looks things up in the open document, while these may concern another
    // map.
    for (const wxString& name : names) {
        AddOutput(wxString());
        AddOutput(FormatResString(815, name));
        const bool compiled = server->CompileMap(name, report) && report.empty();
        if (!compiled)
            for (const wxString& line : report)
                AddOutput(line);
        AddOutput(LoadResString(compiled ? 806 : 805));
    }
}

bool CKorvathDoc::CompileReducedMap(CBusObjs& busObjs, COperations& rules) {
    CZMHBXServer* server = GetServer();
    const wxString name = m_mapProps.m_strMapName;
    if (!server || !server->IsMapOnServer(name))
        return false;
    // The reduced map lives in a storage object of its own: the document's stays whole and the
    // server's copy is never replaced by it.
    CZMMapDocument reduced(server);
    reduced.CreateNew(name);
    wxString text;
    if (!reduced.SetModel(m_mapProps, busObjs, rules, m_strMessage, true) ||
        !reduced.GetServerText(text)) {
        AddOutput(LoadResString(805));
        return false;
    }
    // The compile result is not passed on: true from this method means that the reduced map could
    // be built and its outcome reported, not that it compiled.
    CompileAndReport([server, &name, &text](wxArrayString& report) {
        return server->CompileMapText(name, text, report);
    });
    return true;
}

bool CKorvathDoc::CompileOperationNode(const wxString& path, const wxString& code) {
    if (!m_bMapOpen || path.empty() || !m_indexes.FindOperation(path))
        return false;
    if (code.empty())
        return true;
    if (!SaveMapToServer(false))
        return false;
    // The rule is looked up afresh because the save can go through Save As, which asks the views
    // to commit their edits.
    const COperationBase* rule = m_indexes.FindOperation(path);
    if (!rule)
        return false;
    COperations rules;
    std::unique_ptr<COperationBase> copy = rule->Clone();
    copy->m_strCode = code;
    rules.Add(std::move(copy));
    CBusObjs busObjs = m_busObjs;
    for (const auto& obj : busObjs)
        if (auto* dest = dynamic_cast<CBusObjOut*>(obj.get()))
            dest->m_verbCodes.clear();
    return CompileReducedMap(busObjs, rules);
}

bool CKorvathDoc::CompileVerbCodeNode(const wxString& key, const wxString& code) {
    const wxString name = GetBusObjVarName(key);
    if (!m_bMapOpen || key.empty() || name.empty() ||
        !dynamic_cast<CBusObjOut*>(m_indexes.FindBusObj(name)))
        return false;
    if (code.empty())
        return true;
    if (!SaveMapToServer(false))
        return false;
    // The entry keeps the code-position number of the document's entry of that key, so that the
    // report leads back to it.
    int pos = -1;
    CVerbCode entry;
    if (auto* dest = dynamic_cast<CBusObjOut*>(FindVerbCodeEntry(key, pos)); dest && pos >= 0)
        entry = dest->m_verbCodes[pos];
    entry.m_strCode = code;
    entry.m_strKeyPath = key;
    COperations rules;
    CBusObjs busObjs = m_busObjs;
    for (const auto& obj : busObjs)
        if (auto* dest = dynamic_cast<CBusObjOut*>(obj.get())) {
            dest->m_verbCodes.clear();
            // The other destinations keep no verb codes and the rule list stays empty, so this
            // entry is compiled without the map's other code.
            if (dest->m_strVarName.CmpNoCase(name) == 0)
                dest->m_verbCodes.push_back(entry);
        }
    return CompileReducedMap(busObjs, rules);
}

bool CKorvathDoc::GoToOutputLine(const wxString& line) {
    bool verbCode = false;
    wxString key;
    if (!m_bMapOpen || !CCompileReport::TargetOfLine(line, verbCode, key))
        return false;
    // The target is looked up first, since a line in the Output bar may name a rule or object that
    // has been deleted in the meantime.
    if (verbCode) {
        const wxString name = GetBusObjVarName(key);
        if (!dynamic_cast<CBusObjOut*>(m_indexes.FindBusObj(name)))
            return false;
        OpenBusObjCodeFrame(name);
    } else {
        if (!m_indexes.FindOperation(key))
            return false;
        OpenOperationCodeFrameByPath(key);
    }
    return true;
}
