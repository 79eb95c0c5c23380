// The document's validation of the open map: CMapValidator does the checks over the model, and
// the document lends it the Output bar, the questions, the server's definitions, code
// regeneration, the code windows and the views.
#include <hostlink.h>

#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathstrings.h"
#include "maputils.h"

namespace {

// What the validator reaches of the document, the server session and the shell.
class CDocValidationHost : public CMapValidationHost {
public:
    explicit CDocValidationHost(CKorvathDoc& doc) : m_doc(doc) {}

    void Output(const wxString& line) override { m_doc.AddOutput(line); }
    wxString Text(int stringId, const wxString& arg1, const wxString& arg2) override {
        return FormatResString(stringId, arg1, arg2);
    }
    int Ask(const wxString& text, long style) override {
        return AppMessageBoxText(MainWindow(), text, style);
    }
    // Asks the document's rule table (the last view that is one); false without one.
    bool CheckIncompleteRules(bool report) override {
        CIncompleteRuleTable* table = nullptr;
        for (wxObject* view : m_doc.GetViews())
            if (auto* found = dynamic_cast<CIncompleteRuleTable*>(view))
                table = found;
        return table && table->CheckIncompleteRules(report);
    }
    void CommitEdits() override { m_doc.UpdateViews(nullptr, HINT_COMMIT_EDITS); }
    void RuleChanged(const wxString& path) override {
        m_doc.NotifyViews(NOTIFY_OPERATION, HINT_CHANGED, path);
    }
    // The removal has to be announced before the addition, since both carry the same path: the
    // other way round, the views would drop the entry they had just added.
    void RuleReplaced(const wxString& path) override {
        m_doc.NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, path);
        m_doc.NotifyViews(NOTIFY_OPERATION, HINT_ADDED, path);
    }
    bool ConvertToCustom(const wxString& path) override {
        return m_doc.ConvertOperationToCustom(path, false);
    }
    bool IsConnected() override {
        CZMHBXServer* server = CKorvathDoc::GetServer();
        return server && server->IsConnected();
    }
    bool IsBusObjOnServer(const wxString& type) override {
        CZMHBXServer* server = CKorvathDoc::GetServer();
        return server && server->IsBusObjOnServer(type, false);
    }
    bool GetServerAttrs(const wxString& type, std::vector<CServerAttrInfo>& attrs) override {
        // Cleared first, so a failure leaves the list empty rather than holding another type's
        // attributes. The return value tells the two empty cases apart: true is a type without
        // attributes, false is a definition that could not be read.
        attrs.clear();
        CZMHBXServer* server = CKorvathDoc::GetServer();
        CJDBusObjDef* def = nullptr;
        if (!server || !server->IsConnected() || !server->IsBusObjOnServer(type, false) ||
            !server->GetBusObjDef(type, def) || !def)
            return false;
        const CBODefAttrArray* defAttrs = def->GetAttrs(0);
        if (!defAttrs)
            return false;
        for (const CBODefAttr* attr : *defAttrs)
            attrs.push_back({attr->name(), attr->GetTypeName(), !attr->IsSimple()});
        return true;
    }
    bool ResolveAttrPath(const wxString& path, COperationBase::BOAttrPath& info) override {
        return m_doc.ResolveAttrPath(path, info);
    }
    bool RegenerateCode(std::unique_ptr<COperationBase>& slot) override {
        return m_doc.RegenerateOperationCode(slot, false, true, true);
    }
    void SetModified() override { m_doc.SetModifiedFlag(true); }
    // The views drop the rule's rows while the rule still exists: a later notice of the same
    // validation (an execution order changed) would otherwise walk rows that name a freed rule.
    void RuleRemoved(const wxString& path) override {
        // The rule's code window is closed before the views are told, so no window stays open on a
        // rule that is about to go.
        m_doc.CodeFrames().CloseCodeFrame(path);
        m_doc.NotifyViews(NOTIFY_OPERATION, HINT_REMOVED, path);
    }

private:
    // Not owned. The host is a local of RunValidator and is gone before the document it refers to.
    CKorvathDoc& m_doc;
};

// Runs `check` on a validator over the document's model.
template <class Check>
auto RunValidator(CKorvathDoc& doc, Check check) {
    // The host is declared before the validator and so is destroyed after it, which keeps it
    // usable for the validator's whole life. Each call makes a fresh pair, so nothing carries over
    // from one check to the next except what was changed in the document.
    CDocValidationHost host(doc);
    CMapValidator validator(doc.m_busObjs, doc.m_operations, doc.Indexes(), host);
    return check(validator);
}

}  // namespace

bool CKorvathDoc::ValidateMap(bool commitEdits) {
    // A map without a name is refused before a validator is made. Pending edits are still
    // committed when asked for, so what is being typed reaches the model on this path too.
    if (m_mapProps.m_strMapName.empty()) {
        if (commitEdits)
            UpdateViews(nullptr, HINT_COMMIT_EDITS);
        AddOutput(wxString());
        AddOutput("Error: The map has no name.");
        AddOutput(LoadResString(802));
        return false;
    }
    // Capturing by reference is sound here and in the methods below, because RunValidator calls
    // the lambda before it returns and does not keep it.
    return RunValidator(*this, [&](CMapValidator& v) { return v.ValidateMap(commitEdits); });
}

// `fix` goes to the validator unchanged. Whatever it alters reaches the views and the modified
// flag through the host's callbacks, not through this method.
bool CKorvathDoc::ValidateOperations(bool fix) {
    return RunValidator(*this, [&](CMapValidator& v) { return v.ValidateOperations(fix); });
}

bool CKorvathDoc::CheckCyclicOperations() {
    return RunValidator(*this, [](CMapValidator& v) { return v.CheckCyclicOperations(); });
}

bool CKorvathDoc::ValidateBusObjIndexes(bool checkOnly) {
    return RunValidator(*this,
                        [&](CMapValidator& v) { return v.ValidateBusObjIndexes(checkOnly); });
}

// `missing` is captured by reference, so what the validator writes lands in the caller's string.
bool CKorvathDoc::CheckBusObjsOnServer(wxString& missing) {
    return RunValidator(*this, [&](CMapValidator& v) { return v.CheckBusObjsOnServer(missing); });
}

// Besides the return value there are three results, `missing`, `typesOk` and `rulesOk`, which the
// validator gets by reference. The map's name is passed separately because the validator is built
// only from the objects, the rules, the indexes and the host.
bool CKorvathDoc::ValidateWithServer(wxString& missing, bool& typesOk, bool& rulesOk,
                                     bool deleteWithoutAsking, bool regenerate) {
    return RunValidator(*this, [&](CMapValidator& v) {
        return v.ValidateWithServer(m_mapProps.m_strMapName, missing, typesOk, rulesOk,
                                    deleteWithoutAsking, regenerate);
    });
}

// The table belongs to the caller and is passed on by reference, so entries from several calls can
// gather in one table even though each call has its own validator. The prefix, depth and limit go
// through unchanged.
bool CKorvathDoc::CollectServerAttrTypes(CServerAttrTable& table, const wxString& prefix,
                                         const wxString& type, int depth, int maxDepth) {
    return RunValidator(*this, [&](CMapValidator& v) {
        return v.CollectServerAttrTypes(table, prefix, type, depth, maxDepth);
    });
}

void CKorvathDoc::OnMapValidate(wxCommandEvent& /*event*/) {
    // Tests the same condition as the update handler, because the connection can drop between the
    // last update and the command. The result is not needed here, since the findings go to the
    // Output bar.
    if (m_bMapOpen && IsConnected())
        ValidateMap(true);
}

void CKorvathDoc::OnUpdateMapValidate(wxUpdateUIEvent& event) {
    // Keep this condition the same as in OnMapValidate, or the command could look enabled and do
    // nothing.
    event.Enable(m_bMapOpen && IsConnected());
}
