#include "bofile.h"

#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "bodkit.h"
#include "duzodido.h"
#include "kitbag.h"
#include "probeletdoc.h"

namespace {

// Writes `bytes` through a temporary file beside `path`, renamed over it on success only.
bool WriteWhole(const wxString& path, const std::string& bytes) {
    wxLogNull quiet;
    wxTempFile file(path);
    return file.IsOpened() && file.Write(bytes.data(), bytes.size()) && file.Commit();
}

}  // namespace

const wxString& CBOFile::Wildcard() {
    static const wxString wildcard = "Business Object file (*.BO)|*.BO|All Files  (*.*)|*.*";
    return wildcard;
}

std::unique_ptr<BusinessObject> CBOFile::Load(CProbeletDoc& doc, wxWindow* parent,
                                              bool* cancelled) {
    const std::vector<wxString> paths = CMessageService::Get().FileDialog(
        "Open", wxString(), wxString(), Wildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST, parent);
    if (cancelled)
        *cancelled = paths.empty();
    if (paths.empty())
        return nullptr;
    CUserFile file(paths.front());
    std::string bytes;
    if (file.IsOpen() &&
        !doc.Connection().FitsOneMessage("The file \"" + paths.front() + "\"", file.Size()))
        return nullptr;
    if (!file.ReadAll(bytes)) {
        doc.ShowMessage("Cannot read the file \"" + paths.front() + "\": " + file.Reason(),
                        wxICON_ERROR);
        return nullptr;
    }
    // The text goes on in UTF-8 as read; bytes that are not UTF-8 go as the empty text.
    if (!StringMessage::isValidUtf8(bytes))
        bytes.clear();
    std::string objectText;
    if (!doc.Connection().GetBOFromFileUtf8(bytes, objectText))
        return nullptr;
    std::string().swap(bytes);
    StringMessage message = StringMessage::fromUtf8(std::move(objectText));
    auto object = std::make_unique<BusinessObject>(message);
    if (!object->getTheSpec()) {
        doc.ShowMessage("The input file is invalid, Cannot load the file", wxICON_INFORMATION);
        return nullptr;
    }
    return object;
}

wxString CBOFile::AskSavePath(wxWindow* parent) {
    const std::vector<wxString> paths = CMessageService::Get().FileDialog(
        "Save As", wxString(), wxString(), Wildcard(), wxFD_SAVE | wxFD_OVERWRITE_PROMPT, parent);
    if (paths.empty())
        return wxString();
    wxFileName name(paths.front());
    if (!name.HasExt())
        name.SetExt("bo");
    if (!ConfirmCompletedSavePath(paths.front(), name.GetFullPath(), "Probelet", parent))
        return wxString();
    return name.GetFullPath();
}

bool CBOFile::SaveEmpty(CProbeletDoc& doc, wxWindow* parent) {
    const wxString path = AskSavePath(parent);
    if (path.empty())
        return false;
    if (!WriteWhole(path, std::string())) {
        doc.ShowMessage("Cannot open the file for writing", wxICON_ERROR);
        return false;
    }
    return true;
}

bool CBOFile::Save(CProbeletDoc& doc, wxWindow* parent, const BusinessObject* object) {
    const wxString path = AskSavePath(parent);
    if (path.empty())
        return false;
    wxString objectText;
    if (object) {
        wxString error;
        if (!object->toText(objectText, &error)) {
            doc.ShowMessage(error, wxICON_ERROR);
            return false;
        }
    }
    wxString fileText;
    if (!doc.Connection().GetFileFromBO(objectText, fileText))
        return false;
    if (!WriteWhole(path, fileText.utf8_string())) {
        doc.ShowMessage("Cannot open the file for writing", wxICON_ERROR);
        return false;
    }
    return true;
}
