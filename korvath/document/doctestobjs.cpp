// The document's test objects: business objects made from the server's definitions for the Test
// tab's source data, and the verbs of their types.
#include <algorithm>
#include <vector>

#include <bodkit.h>
#include <hostlink.h>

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
    if (type.empty() || !server || !server->IsConnected() || !server->IsBusObjOnServer(type, false) ||
        !server->GetBusObjDef(type, def))
        return nullptr;
    return def;
}

// The definition's verb names sorted by name, case-blind; the definition keeps its own order.
std::vector<wxString> SortedVerbs(CJDBusObjDef* def) {
    std::vector<wxString> names;
    if (const CBODefVerbArray* verbs = def->GetVerbs(0))
        for (const CBODefVerb* verb : *verbs)
            names.push_back(verb->name());
    std::stable_sort(names.begin(), names.end(),
                     [](const wxString& a, const wxString& b) { return a.CmpNoCase(b) < 0; });
    return names;
}

}  // namespace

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
    BusinessObjectPtr obj(new BusinessObject(def->name()));
    obj->setDefaultAttrValues();
    const std::vector<wxString> verbs = SortedVerbs(def);
    if (!verbs.empty())
        obj->setVerb(verbs.front());
    return obj;
}

bool CKorvathDoc::GetBusObjVerbs(const wxString& type, wxString& out) {
    CJDBusObjDef* def = ServerDefinition(type);
    if (!def)
        return false;
    if (const CBODefVerbArray* verbs = def->GetVerbs(0))
        for (const CBODefVerb* verb : *verbs)
            out += verb->name() + "\n";
    return true;
}

void CKorvathDoc::RegisterSpecsInMessage(const wxString& text) {
    if (text.empty())
        return;
    StringMessage message(text);
    wxString token;
    while (message.nextToken(token))
        if (token == "BusinessObject" || token == "BusObjSpec") {
            if (!message.nextToken(token))
                break;
            RegisterBusObjSpec(token);
        }
}

void CKorvathDoc::SaveTestData(const wxString& path, BusinessObject* obj) {
    std::unique_ptr<StringMessage> message = obj ? obj->toStringMessage() : nullptr;
    CZMHBXServer* server = GetServer();
    if (!message || !server)
        return;
    wxString text = message->toString();
    if (!server->BusObjToFileText(text))
        return;
    wxString reason;
    const wxScopedCharBuffer bytes = text.utf8_str();
    if (!ReplaceFileContents(path, std::string(bytes.data(), bytes.length()), reason))
        AppMessageBoxText(CKorvathShell::MainWindowOrNull(), reason, wxOK | wxICON_STOP);
}
