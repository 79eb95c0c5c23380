// The document's test objects: business objects made from the server's definitions for the Test
// tab's source data, the verbs of their types, and the test-data files (.bo) that hold them.
#include <algorithm>
#include <string>
#include <vector>

#include <bodkit.h>
#include <hostlink.h>
#include <kitbag.h>

#include "busobjspecbuilder.h"
#include "hbxserver.h"
#include "korvathdoc.h"
#include "maputils.h"
#include "replacefile.h"

namespace {

// The server's definition of a type; null while not connected or when the server lacks the type
// or its definition.
CJDBusObjDef* ServerDefinition(const wxString& type) {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    CJDBusObjDef* def = nullptr;
    // Each test guards the ones after it: the session pointer is checked before it is used, and
    // the definition is asked for only once the server reports the type as present. `def` starts
    // out null, so callers need just one null check to cover every way this can fail.
    if (type.empty() || !server || !server->IsConnected() || !server->IsBusObjOnServer(type, false) ||
        !server->GetBusObjDef(type, def))
        return nullptr;
    return def;
}

// The definition's verb names sorted by name, case-blind; the definition keeps its own order.
std::vector<wxString> SortedVerbs(CJDBusObjDef* def) {
    std::vector<wxString> names;
    // A definition without a verb array gives an empty list, so callers must check before they
    // take the first name.
    if (const CBODefVerbArray* verbs = def->GetVerbs(0))
        for (const CBODefVerb* verb : *verbs)
            names.push_back(verb->name());
    // Names that differ only in case compare as equal, and the stable sort leaves those in the
    // definition's order, so the first entry is the same on every call.
    std::stable_sort(names.begin(), names.end(),
                     [](const wxString& a, const wxString& b) { return a.CmpNoCase(b) < 0; });
    return names;
}

// A test-data file's failure, in a message box with the stop icon.
void ReportTestDataError(const wxString& text) {
    AppMessageBoxText(CKorvathShell::MainWindowOrNull(), text, wxOK | wxICON_STOP);
}

const char* const NotBusObjFileText = "This file is not a valid business object file.";

// The text, then the reason on a line of its own when there is one.
wxString WithReason(const wxString& text, const wxString& reason) {
    return reason.empty() ? text : text + "\n" + reason;
}

}  // namespace

// Makes sure the spec directory holds the type, building the spec from the server's definition
// when the lookup finds none. A spec already registered is kept as it is and not compared with the
// server. The definition is fetched first, so without a connection the answer is false even for a
// type that is already registered.
bool CKorvathDoc::RegisterBusObjSpec(const wxString& type) {
    CJDBusObjDef* def = ServerDefinition(type);
    if (!def)
        return false;
    if (!getTheBusObjSpecDirectory().find(def->name()))
        return BuildBusObjSpec(def) != nullptr;
    return true;
}

BusinessObjectPtr CKorvathDoc::CreateTestObj(const wxString& type) {
    CJDBusObjDef* def = ServerDefinition(type);
    if (!def || !RegisterBusObjSpec(type))
        return nullptr;
    // The object takes the definition's own name, the one RegisterBusObjSpec looks up and builds
    // under, so the spec has to be in place before this line.
    BusinessObjectPtr obj(new BusinessObject(def->name()));
    obj->setDefaultAttrValues();
    const std::vector<wxString> verbs = SortedVerbs(def);
    // The starting verb is the first by name, not the first in the definition: with Update,
    // Create, Delete the object starts with Create. A type without verbs skips this step.
    if (!verbs.empty())
        obj->setVerb(verbs.front());
    return obj;
}

// Appends to `out` without clearing it, one name and a line break per verb, in the definition's
// order rather than sorted: Update and Create add "Update\nCreate\n". A type with no verbs still
// returns true and adds nothing; false means there was no definition.
bool CKorvathDoc::GetBusObjVerbs(const wxString& type, wxString& out) {
    CJDBusObjDef* def = ServerDefinition(type);
    if (!def)
        return false;
    if (const CBODefVerbArray* verbs = def->GetVerbs(0))
        for (const CBODefVerb* verb : *verbs)
            out += verb->name() + "\n";
    return true;
}

std::vector<wxString> CKorvathDoc::SpecNamesInMessage(const wxString& text) {
    std::vector<wxString> names;
    if (text.empty())
        return names;
    StringMessage message(text);
    wxString token;
    while (message.nextToken(token)) {
        if (token != "BusinessObject" && token != "BusObjSpec")
            continue;
        // The token after a keyword is consumed here as the name, so a type that is itself called
        // BusObjSpec is not mistaken for another keyword. A keyword at the very end of the text
        // has no name and ends the scan.
        if (!message.nextToken(token))
            break;
        // Keeps the order of first appearance and drops repeats: "BusObjSpec A BusinessObject A
        // BusObjSpec B" yields A, B.
        if (std::find(names.begin(), names.end(), token) == names.end())
            names.push_back(token);
    }
    return names;
}

void CKorvathDoc::RegisterSpecsInMessage(const wxString& text) {
    // A name that cannot be registered does not stop the loop, and the failure is not passed on.
    // Callers find out from the object they read afterwards, as LoadTestData does with its spec
    // check.
    for (const wxString& name : SpecNamesInMessage(text))
        RegisterBusObjSpec(name);
}

// Every failure shows its own message box before null is returned, so a caller has nothing more to
// report.
BusinessObjectPtr CKorvathDoc::LoadTestData(const wxString& path) {
    CUserFile file(path);
    if (file.Status() == CUserFile::MISSING) {
        ReportTestDataError(wxString::Format("The file '%s' does not exist.", path));
        return nullptr;
    }
    // The size is checked before the read so that an oversized file is never brought into memory.
    // A file of exactly the limit is still accepted.
    if (file.IsOpen() && file.Size() > kMaxTestDataBytes) {
        // The shift by 20 divides by 1048576 to give whole megabytes, so 8388608 bytes would show
        // as 8.
        ReportTestDataError(wxString::Format(
            "The file '%s' is larger than %zu MB; no business object file is that large.", path,
            kMaxTestDataBytes >> 20));
        return nullptr;
    }
    std::string bytes;
    if (!file.ReadAll(bytes)) {
        ReportTestDataError(wxString::Format("The file '%s' cannot be read: %s.", path,
                                             file.Reason()));
        return nullptr;
    }
    file.Close();

    // Bytes that are no UTF-8 text give the empty text, which no conversion reads.
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    CZMHBXServer* server = GetServer();
    if (!server || !server->IsConnected()) {
        ReportTestDataError(WithReason(NotBusObjFileText, "Not connected to the server."));
        return nullptr;
    }
    if (text.empty() || !server->BusObjFromFileText(text)) {
        ReportTestDataError(WithReason(NotBusObjFileText, server->GetLastError()));
        return nullptr;
    }
    // The types named in the text are registered before the object is read from it, so that the
    // object can find its spec; without one it is refused below.
    RegisterSpecsInMessage(text);
    StringMessage message(text);
    BusinessObjectPtr obj(new BusinessObject(message));
    if (!obj->getTheSpec()) {
        ReportTestDataError(NotBusObjFileText);
        return nullptr;
    }
    return obj;
}

// A null object returns false silently; the other failures are reported in a message box first.
bool CKorvathDoc::SaveTestData(const wxString& path, const BusinessObject* obj) {
    if (!obj)
        return false;
    wxString error;
    std::unique_ptr<StringMessage> message = obj->toStringMessage(&error);
    const wxString cannotSave = wxString::Format("The test data cannot be saved to '%s'.", path);
    if (!message) {
        ReportTestDataError(WithReason(cannotSave, error));
        return false;
    }
    wxString text = message->toString();
    message.reset();
    CZMHBXServer* server = GetServer();
    if (!server || !server->IsConnected()) {
        ReportTestDataError(WithReason(cannotSave, "Not connected to the server."));
        return false;
    }
    if (!server->BusObjToFileText(text)) {
        ReportTestDataError(WithReason(cannotSave, server->GetLastError()));
        return false;
    }
    wxString reason;
    // The file is touched only here, after the object has been turned into text and converted by
    // the server, so an earlier failure leaves an existing file as it was. The text goes out as
    // UTF-8, which is what LoadTestData expects to read back.
    if (!ReplaceFileContents(path, text.utf8_string(), reason)) {
        ReportTestDataError(wxString::Format("The file '%s' cannot be written: %s.", path, reason));
        return false;
    }
    return true;
}
