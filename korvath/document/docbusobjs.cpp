// The document's business objects: adding sources, destinations and temporary objects under
// unique instance names, deleting them with everything that uses them, the server's notice of a
// deleted definition, and the Map Properties and Preferences commands.
#include <algorithm>
#include <typeinfo>

#include "hbxserver.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "maputils.h"

namespace {

// The largest index among the map's objects of kind T, -1 when there is none.
template <class T>
int LargestIndex(const CBusObjs& objs) {
    // Starting at -1 makes the callers' "largest + 1" give 0 for the first object of a kind.
    // Indexes left free below the largest are not used again.
    int largest = -1;
    for (const auto& obj : objs)
        if (dynamic_cast<const T*>(obj.get()))
            largest = std::max(largest, obj->m_nIndex);
    return largest;
}

}  // namespace

// True when the name was free as given, false when it had to be changed. The number is appended to
// the name passed in, not to the last candidate: with "Cust" and "Cust1" in use the result is
// "Cust2".
bool CKorvathDoc::MakeUniqueBusObjName(wxString& name) const {
    if (!m_indexes.IsBusObjNameUsed(name))
        return true;
    for (int n = 1;; ++n) {
        wxString candidate = name + IntToString(n);
        if (!m_indexes.IsBusObjNameUsed(candidate)) {
            name = candidate;
            return false;
        }
    }
}

// `kind` is 1 for a source, 2 for a destination and 3 for a temporary object. `name` is purely an
// output: it receives the instance name, or is emptied when the user declines or the kind is
// unknown.
bool CKorvathDoc::AddBusObj(const wxString& type, int kind, wxString& name, bool askWhenUsed) {
    name = FormatResString(203, type);
    // The question comes only when the map already has an object of this type.
    if (askWhenUsed && FindBusObjIndexByType(type) >= 0 &&
        AppMessageBoxFormat(MainWindow(), 756, type, wxOK | wxCANCEL | wxICON_INFORMATION) !=
            wxOK) {
        name.clear();
        return false;
    }
    MakeUniqueBusObjName(name);
    std::unique_ptr<CBusObjBase> obj;
    if (kind == 1) {
        obj = std::make_unique<CBusObjIn>();
        // Each kind counts its own indexes, so a source and a destination may both have index 0.
        // The object must not be in the list yet, or it would count itself.
        obj->m_nIndex = LargestIndex<CBusObjIn>(m_busObjs) + 1;
        obj->m_rect = {-1, -1, 200, 300};
    } else if (kind == 2) {
        obj = std::make_unique<CBusObjOut>();
        obj->m_nIndex = LargestIndex<CBusObjOut>(m_busObjs) + 1;
        obj->m_rect = {-1, -1, 350, 300};
    } else if (kind == 3) {
        // AddTmpBusObj chooses the name and type itself, so the name formed above is replaced. It
        // does not mark the map modified, which is why that follows here.
        if (!AddTmpBusObj(std::make_unique<CBusObjTmp>(), name))
            return false;
        SetModifiedFlag(true);
        return true;
    } else {
        name.clear();
        return false;
    }
    obj->m_strBOType = type;
    obj->m_strVarName = name;
    obj->m_strVersion = CBusObjBase::NewBusObjVersion;
    // Registered while `obj` still owns the object: after the move below it is null. The move
    // hands over ownership without moving the object, so the registered pointer stays good.
    m_indexes.RegisterBusObj(obj.get());
    m_busObjs.Add(std::move(obj));
    SetModifiedFlag(true);
    return true;
}

bool CKorvathDoc::AddTmpBusObj(std::unique_ptr<CBusObjTmp> tmp, wxString& name) {
    if (!tmp)
        return false;
    // A name the caller has set is kept as far as it is free; only an empty one gets the default.
    if (tmp->m_strVarName.empty())
        tmp->m_strVarName = "ObjTemporary";
    MakeUniqueBusObjName(tmp->m_strVarName);
    tmp->m_nIndex = LargestIndex<CBusObjTmp>(m_busObjs) + 1;
    tmp->m_strBOType = CBusObjTmp::TypeName;
    tmp->m_strVersion = CBusObjBase::NewBusObjVersion;
    tmp->m_rect = {-1, -1, 350, 300};
    // Has to be copied out before the move, after which `tmp` is null.
    name = tmp->m_strVarName;
    m_indexes.RegisterBusObj(tmp.get());
    m_busObjs.Add(std::move(tmp));
    return true;
}

void CKorvathDoc::EditTmpBusObj(CBusObjTmp* tmp) {
    if (CKorvathShell* shell = CKorvathShell::Get(); shell && tmp)
        shell->RunAddBusObjSheet(MainWindow(), false, tmp);
}

// Returns the position in m_attrs, not the id; -1 when no attribute has the id or there is no
// object.
int CKorvathDoc::FindTmpAttrKey(int id, const CBusObjTmp* tmp) {
    if (!tmp)
        return -1;
    for (size_t i = 0; i < tmp->m_attrs.size(); ++i)
        if (tmp->m_attrs[i].m_nId == id)
            return static_cast<int>(i);
    return -1;
}

// Removes the object together with the rules that read from it or write to it. The views are told
// here of each deleted rule but not of the object itself: that notice is the caller's, as in
// OnDeleteBusObj and OnServerBusObjDeleted.
bool CKorvathDoc::DeleteBusObj(CBusObjBase* obj, bool ask) {
    if (!obj)
        return false;
    CAppBusyCursor wait;
    // A copy, because the name is still needed after the object has left the list.
    const wxString name = obj->m_strVarName;
    if (ask && AppMessageBoxFormat(MainWindow(), 758, name, wxYES_NO | wxICON_EXCLAMATION) !=
                   wxYES)
        return false;
    // Instance names are unique case-sensitively: only the rules of this very instance go.
    wxArrayString doomed;
    // The paths are gathered first and the rules deleted afterwards, so the list is not changed
    // while it is being walked.
    for (const auto& rule : m_operations) {
        bool uses = rule->m_dest.GetBOVarName() == name;
        for (const auto& source : rule->m_sources)
            uses = uses || source.GetBOVarName() == name;
        if (uses && !rule->m_dest.m_strPath.empty())
            doomed.push_back(rule->m_dest.m_strPath);
    }
    for (const wxString& path : doomed) {
        DeleteOperation(path);
        NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, path);
    }
    m_indexes.UnregisterBusObj(name);
    int pos = FindBusObjIndex(obj);
    if (pos >= 0)
        m_busObjs.RemoveAt(pos);
    m_testData.RemoveTestSourceObj(name);
    m_testData.RemoveTestResultObj(name);
    m_codeFrames.CloseCodeFrame(name);
    SetModifiedFlag(true);
    AddOutput(wxString());
    AddOutput("Business Object '" + name + "' is deleted from map.");
    // Comes last, so it looks only at what remains: the deleted rules and the object's own verb
    // code give no warning.
    WarnCodeUsingBusObj(name);
    return true;
}

bool CKorvathDoc::DeleteBusObjByName(const wxString& name, bool ask) {
    SetModifiedFlag(true);
    // A null from the lookup ends in false, as DeleteBusObj checks for it.
    return DeleteBusObj(m_indexes.FindBusObj(name), ask);
}

// Only reports: code that mentions the name is left as it is for the user to correct. Both custom
// rule code and the verb code of destinations are searched.
void CKorvathDoc::WarnCodeUsingBusObj(const wxString& name) {
    if (!m_bMapOpen || name.empty())
        return;
    for (const auto& rule : m_operations)
        if (!rule->m_strCode.empty() && CodeUsesName(rule->m_strCode, name))
            AddOutput(wxString::Format("Warning: code at destination attribute <%s> uses '%s'.",
                                       rule->m_dest.m_strPath, name));
    for (const auto& obj : m_busObjs)
        if (auto* out = dynamic_cast<const CBusObjOut*>(obj.get()))
            for (const CVerbCode& verb : out->m_verbCodes)
                if (CodeUsesName(verb.m_strCode, name))
                    AddOutput(wxString::Format(
                        "Warning: verb code at business object <%s> uses '%s'.",
                        verb.m_strKeyPath, name));
}

void CKorvathDoc::OnServerBusObjDeleted(const wxString& type) {
    if (!m_bMapOpen || !IsConnected() || FindBusObjIndexByType(type) < 0)
        return;
    if (AppMessageBoxFormat(MainWindow(), 799, type, wxYES_NO | wxICON_EXCLAMATION) == wxYES) {
        // Positions shift with each deletion, so the type is searched again from the start until
        // no object has it. The one question above covers them all, hence `ask` is false.
        for (int pos = FindBusObjIndexByType(type); pos >= 0; pos = FindBusObjIndexByType(type)) {
            // Copied before the deletion, since the views are notified by name afterwards.
            const wxString name = m_busObjs.GetAt(pos)->m_strVarName;
            // Without this break a failed deletion would find the same object again for ever.
            if (!DeleteBusObj(m_busObjs.GetAt(pos), false))
                break;
            NotifyViews(NOTIFY_BUSOBJ, HINT_REMOVED, name);
        }
    } else if (CKorvathShell* shell = CKorvathShell::Get()) {
        shell->EnableServerTabs(false);
    }
}

void CKorvathDoc::ShowMapProperties(bool withBusObjPage, const wxString& busObjName) {
    if (!m_bMapOpen)
        return;
    if (CKorvathShell* shell = CKorvathShell::Get())
        shell->RunMapPropertiesSheet(MainWindow(), withBusObjPage, busObjName);
}

bool CKorvathDoc::CountBusObjs(int& sources, int& destinations, int& temporaries) const {
    sources = destinations = temporaries = 0;
    for (const auto& obj : m_busObjs) {
        // typeid compares the exact class, so each object raises at most one count. The result
        // says whether the map has any object at all: with temporary ones alone it is true while
        // sources and destinations are 0.
        const std::type_info& kind = typeid(*obj);
        sources += kind == typeid(CBusObjIn);
        destinations += kind == typeid(CBusObjOut);
        temporaries += kind == typeid(CBusObjTmp);
    }
    return !m_busObjs.IsEmpty();
}

void CKorvathDoc::RefreshRuleViews() {
    if (!m_bMapOpen)
        return;
    for (wxObject* obj : GetViews()) {
        wxString cls = obj->GetClassInfo()->GetClassName();
        // Views are picked by class name, so this file needs no view headers; renaming one of
        // these classes without changing the text here would silently stop its refresh.
        if (cls == "CTableView" || cls == "CTestDestView") {
            wxCommandEvent event(WM_OPTIONS_CHANGED);
            // ProcessEvent runs the handler at once, so the view has dealt with the change when
            // the loop goes on.
            static_cast<wxView*>(obj)->ProcessEvent(event);
        }
    }
}

void CKorvathDoc::RefreshDiagramViews() {
    if (!m_bMapOpen)
        return;
    for (wxObject* obj : GetViews()) {
        wxString cls = obj->GetClassInfo()->GetClassName();
        // The views that RefreshRuleViews does not reach; no class is named in both, so calling
        // both sends each view one event.
        if (cls == "CTableBoView" || cls == "CDiagView" || cls == "CVerbView") {
            wxCommandEvent event(WM_OPTIONS_CHANGED);
            static_cast<wxView*>(obj)->ProcessEvent(event);
        }
    }
}

void CKorvathDoc::OnAddBusObj(wxCommandEvent& /*event*/) {
    if (CKorvathShell* shell = CKorvathShell::Get(); shell && m_bMapOpen)
        shell->RunAddBusObjSheet(MainWindow(), true, nullptr);
}

void CKorvathDoc::OnDeleteBusObj(wxCommandEvent& /*event*/) {
    CKorvathShell* shell = CKorvathShell::Get();
    if (!shell || !m_bMapOpen)
        return;
    CNamesDialogResult result = shell->RunDeleteBusObjs(MainWindow());
    if (result.m_nResult != wxID_OK)
        return;
    // Only names that were really deleted are announced to the views.
    for (const wxString& name : result.m_names)
        if (DeleteBusObjByName(name, false))
            NotifyViews(NOTIFY_BUSOBJ, HINT_REMOVED, name);
}

void CKorvathDoc::OnMapProperties(wxCommandEvent& /*event*/) {
    // The check for an open map is left to ShowMapProperties. The business-object page is asked
    // for only when there is an object to show.
    ShowMapProperties(!m_busObjs.IsEmpty(), wxString());
}

// Unlike the other commands here, this one also works without an open map.
void CKorvathDoc::OnPreferences(wxCommandEvent& /*event*/) {
    if (CKorvathShell* shell = CKorvathShell::Get())
        shell->RunOptionsSheet("Preferences", MainWindow(), 0);
}
