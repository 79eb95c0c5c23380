// The document's HTML map documents: Create Map Document writes the page of one map, or of two
// chained maps, with its code page from copies of the maps loaded from the server; View Map
// Document and Save/View open a page in the browser through its file URL.
#include <wx/filedlg.h>
#include <wx/filename.h>

#include <duzodido.h>
#include <hostlink.h>

#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "maphtmlwriter.h"
#include "maputils.h"

namespace {

// Entry 626 of the KorvathStrings() table, the text that says the HTML file cannot be opened; the
// two numbers have to stay in step.
enum { IDS_CANNOT_OPEN_HTML = 626 };

// Lists both letter cases because file dialogs on some platforms match patterns case-sensitively.
// "All Files" lets the user pick anything, so OpenHtmlFile tests the extension again.
const char* const kHtmlFilter =
    "HTML file (*.htm;*.html)|*.htm;*.html;*.HTM;*.HTML|All Files  (*.*)|*.*";

// Loads the server map into `out`; false when it cannot be loaded (the load says why).
bool LoadMap(const wxString& name, bool showComment, CMapHtmlWriter::MapModel& out) {
    // An empty name counts as a failed load, before any call to the server.
    if (name.empty())
        return false;
    CZMMapDocument map;
    wxString message;
    // The order matters: GetModel runs only on a document that has been opened, and the name and
    // comment flag are set only after both steps succeed.
    if (!map.OpenFromServer(name, false, true, true) ||
        !map.GetModel(out.m_props, out.m_busObjs, out.m_operations, message))
        return false;
    out.m_strName = name;
    out.m_bShowComment = showComment;
    return true;
}

// Whether the file name ends with .htm or .html, in any letter case.
bool IsHtmlFileName(const wxString& path) {
    // GetExt returns the part after the last dot without the dot, so "Page.HTM" gives "htm" and
    // passes, while "page.htm.txt" gives "txt" and fails.
    const wxString ext = wxFileName(path).GetExt().Lower();
    return ext == "htm" || ext == "html";
}

}  // namespace

void CKorvathDoc::OnUpdateMapDocument(wxUpdateUIEvent& event) {
    // Viewing needs just a file on disk, so that command stays enabled offline; the other commands
    // routed here need the server connection.
    event.Enable(event.GetId() == ID_VIEW_MAP_DOCUMENT || IsConnected());
}

void CKorvathDoc::OnCreateMapDocument(wxCommandEvent& /*event*/) {
    CKorvathShell* shell = CKorvathShell::Get();
    if (!shell || !IsConnected())
        return;
    // The dialog starts with the open map's name, or with an empty one when no map is open.
    const CCreateMapDocResult options = shell->RunCreateMapDocDialog(
        m_bMapOpen ? m_mapProps.m_strMapName : wxString(), shell->GetMainWindow());
    if (options.m_nResult != wxID_OK && options.m_nResult != ID_MAPDOC_SAVE_VIEW)
        return;
    // The browser opens only after a successful write, so Save/View never shows an older page left
    // under the same name.
    if (WriteMapDocument(options) && options.m_nResult == ID_MAPDOC_SAVE_VIEW)
        OpenHtmlFile(options.m_strFileName);
}

bool CKorvathDoc::WriteMapDocument(const CCreateMapDocResult& options) {
    CZMHBXServer* server = GetServer();
    if (!server || !server->IsConnected())
        return false;
    CAppBusyCursor wait;
    CMapHtmlWriter::MapModel first, second;
    // Every map needed is loaded before the writer starts, so a failed load leaves existing files
    // untouched. The second name is ignored unless two maps were asked for.
    if (!LoadMap(options.m_strMap1, options.m_bComments1, first) ||
        (options.m_bTwoMaps && !LoadMap(options.m_strMap2, options.m_bComments2, second)))
        return false;

    // Gives the writer the attribute names of a business object type, which the map itself does
    // not hold. A false result makes the writer leave that object out of its unlinked list. The
    // captured pointer is used only while the writer runs inside this function.
    CMapHtmlWriter writer([server](const wxString& type, wxArrayString& names) {
        CJDBusObjDef* def = nullptr;
        if (!server->IsBusObjOnServer(type, false) || !server->GetBusObjDef(type, def) || !def)
            return false;
        const CBODefAttrArray* attrs = def->GetAttrs(0);
        if (!attrs)
            return false;
        for (const CBODefAttr* attr : *attrs)
            names.push_back(attr->name());
        return true;
    });
    const wxString& page = options.m_strFileName;
    const wxString companion = CMapHtmlWriter::CompanionPathOf(page);
    // The models are moved into the writer, so first and second must not be read after this call.
    const bool written =
        options.m_bTwoMaps
            ? writer.WriteTwoMapDocument(std::move(first), std::move(second), page, companion,
                                         options.m_nFilter)
            : writer.WriteMapDocument(std::move(first), page, companion, options.m_nFilter);
    if (!written)
        AppMessageBoxText(CKorvathShell::MainWindowOrNull(), writer.GetLastError(),
                          wxOK | wxICON_EXCLAMATION);
    return written;
}

void CKorvathDoc::OnViewMapDocument(wxCommandEvent& /*event*/) {
    const std::vector<wxString> chosen = CMessageService::Get().FileDialog(
        "Open Map Document", wxString(), wxString(), kHtmlFilter,
        wxFD_OPEN | wxFD_FILE_MUST_EXIST, CKorvathShell::MainWindowOrNull());
    // No choice, as after a cancelled dialog, ends the command without a message.
    if (chosen.empty() || chosen[0].empty())
        return;
    OpenHtmlFile(chosen[0]);
}

bool CKorvathDoc::OpenHtmlFile(const wxString& path) {
    wxWindow* owner = CKorvathShell::MainWindowOrNull();
    if (!IsHtmlFileName(path)) {
        AppMessageBoxText(owner,
                          "\"" + path + "\" is not an HTML map document. Only files ending with "
                          ".htm or .html open in the browser.",
                          wxOK | wxICON_EXCLAMATION);
        return false;
    }
    wxFileName file(path);
    // A file URL needs a full path, so a relative name is resolved against the current directory
    // first.
    file.MakeAbsolute();
    // Existence is tested first, so the browser is not started for a missing file; both failures
    // show the same message.
    if (!file.FileExists() ||
        !QvHelp::Launcher().OpenInBrowser(wxFileName::FileNameToURL(file))) {
        AppMessageBox(owner, IDS_CANNOT_OPEN_HTML, wxOK | wxICON_EXCLAMATION);
        return false;
    }
    return true;
}
