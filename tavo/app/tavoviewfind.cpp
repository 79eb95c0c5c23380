// The view's find commands: Find Instances by Data, Find Instances by Business Object and Go to
// current Relationship view. The finds look only at the instances the service holds (no server
// call), in one pass over them, and show what they found in a "Relationship IDs" window.
#include "tavoview.h"

#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/dataview.h>

#include <bodkit.h>
#include <hostlink.h>

#include "dlgfindbyid.h"
#include "dlgfindinstances.h"
#include "dlginstsfound.h"
#include "dlgloadbo.h"
#include "tavoids.h"
#include "tavoutils.h"

namespace {
// The runs of ASCII letters and digits of a value, which the business objects' text form writes
// as they are (all but the value "null", whose first letter it escapes): a participant whose
// server text lacks one of them cannot hold the value.
void AddPlainRuns(const wxString& value, std::vector<std::string>& runs) {
    if (value.CmpNoCase("null") == 0)
        return;
    std::string run;
    for (const wxUniChar c : value) {
        if (c.IsAscii() && std::isalnum(static_cast<unsigned char>(c.GetValue()))) {
            run += static_cast<char>(c.GetValue());
        } else if (!run.empty()) {
            runs.push_back(run);
            run.clear();
        }
    }
    if (!run.empty())
        runs.push_back(run);
}

// Appends the participants of `instance` that `matches` accepts to `found`. An instance whose
// participant objects are not made yet has them made only when `mayMatch` lets one of its
// participants through on its stored role and text.
void CollectMatches(CJDRelInst& instance,
                    const std::function<bool(const CJDRole*, std::string_view)>& mayMatch,
                    const std::function<bool(const CJDParticipant&)>& matches,
                    std::vector<CJDParticipant*>& found) {
    if (!instance.PartsMade()) {
        std::vector<size_t> hits;
        instance.VisitPartValues([&](size_t index, CJDRole* role, std::string_view value) {
            if (mayMatch(role, value))
                hits.push_back(index);
            return true;
        });
        if (hits.empty())
            return;
        const std::vector<CJDParticipant*>& parts = instance.GetSetOfParts();
        for (size_t index : hits)
            if (index < parts.size() && matches(*parts[index]))
                found.push_back(parts[index]);
        return;
    }
    for (CJDParticipant* participant : instance.GetSetOfParts())
        if (matches(*participant))
            found.push_back(participant);
}
}  // namespace

bool CTavoView::IsFindEnabled(int command) const {
    if (!m_commandsEnabled)
        return false;
    if (command == ID_GO_TO_RELATIONSHIP)
        return true;
    const std::vector<CRelInstItem*> selection = Selection();
    if (selection.size() != 1 || !selection[0]->HoldsParticipant())
        return false;
    const bool data = selection[0]->participant->IsDataParticipant();
    return command == ID_FIND_BY_DATA ? data : command == ID_FIND_BY_BUSINESS_OBJECT && !data;
}

size_t CTavoView::FindInstancesByData(const wxString& text) {
    m_found.clear();
    if (!m_service)
        return 0;
    // The stored texts are compared first: only an instance with a participant of that text has
    // its participant objects made.
    const std::string wanted = text.utf8_string();
    for (CJDRelInst* instance : m_service->GetRelInsts())
        CollectMatches(
            *instance, [&wanted](const CJDRole*, std::string_view value) { return value == wanted; },
            [&text](const CJDParticipant& p) {
                return p.IsDataParticipant() && p.getPartData() == text;
            },
            m_found);
    return m_found.size();
}

size_t CTavoView::FindInstancesByBusinessObject(const BusinessObject* search,
                                                const wxString& roleName,
                                                const CRelInstItem* node,
                                                const wxArrayString& names) {
    m_found.clear();
    if (!m_service || !node)
        return 0;
    struct SCompared {
        wxString path;
        bool key;
        wxString wanted;
    };
    // An attribute other than a key whose search text is empty matches anything: left out.
    std::vector<SCompared> compared;
    for (const auto& row : node->children) {
        if (row->kind != CRelInstItem::ATTRIBUTE ||
            names.Index(row->text[CRelTreeModel::COL_NAME]) == wxNOT_FOUND)
            continue;
        wxString wanted = CTavoUtils::GetAttrValueText(row->path, search);
        if (row->key || !wanted.empty())
            compared.push_back({row->path, row->key, std::move(wanted)});
    }
    // Objects are made from the server's text only for participants that may match.
    std::vector<std::string> runs;
    for (const SCompared& c : compared)
        AddPlainRuns(c.wanted, runs);
    const auto matches = [&compared, &runs](const CJDParticipant* participant) {
        if (compared.empty())
            return true;
        if (!participant->MayHoldTexts(runs))
            return false;
        const BusinessObject* object = participant->getPartDataObj();
        for (const SCompared& c : compared)
            if (CTavoUtils::GetAttrValueText(c.path, object) != c.wanted)
                return false;
        return true;
    };
    // Participants whose stored text lacks a searched text are passed over before their instance's
    // participant objects are made.
    const auto mayMatch = [&roleName, &runs](const CJDRole* role, std::string_view value) {
        if (role && role->name() != roleName)
            return false;
        for (const std::string& run : runs)
            if (value.find(run) == std::string_view::npos)
                return false;
        return true;
    };
    for (CJDRelInst* instance : m_service->GetRelInsts())
        CollectMatches(
            *instance, mayMatch,
            [&](const CJDParticipant& p) { return p.name(0) == roleName && matches(&p); },
            m_found);
    return m_found.size();
}

bool CTavoView::SelectInstanceById(const wxString& id) {
    const wxString label = "[" + id + "]";
    m_tree->UnselectAll();
    ForgetSelection();
    const auto& rows = m_model->Rows();
    for (unsigned row = 0; row < rows.size(); ++row) {
        if (rows[row]->parent || rows[row]->text[CRelTreeModel::COL_NAME] != label)
            continue;
        const wxDataViewItem item = m_model->GetItem(row);
        m_tree->Select(item);
        m_tree->SetCurrentItem(item);
        m_tree->EnsureVisible(item);
        m_tree->SetFocus();
        ForgetSelection();
        return true;
    }
    Message("No Relationships matching the Id", "Information", wxOK | wxICON_INFORMATION);
    return false;
}

void CTavoView::ShowFound(const wxString& text, const wxString& nothing) {
    if (m_found.empty()) {
        Message(nothing, "Information", wxOK | wxICON_INFORMATION);
        return;
    }
    auto* found = new CDlgInstsFound(text, this);
    found->Show();
    found->SetFocus();
}

void CTavoView::OnFindByData() {
    const std::vector<CRelInstItem*> selection = Selection();
    CDlgFindInstances dlg(this);
    if (selection.size() == 1 && selection[0]->participant)
        dlg.SetText(selection[0]->participant->getPartData());
    if (dlg.ShowModal() != wxID_OK)
        return;
    const wxString text = dlg.GetText();
    FindInstancesByData(text);
    ShowFound(text, "No Relationships hold a participant with the data \"" + text + "\"");
}

void CTavoView::OnFindByBusinessObject() {
    m_found.clear();
    const std::vector<CRelInstItem*> selection = Selection();
    if (selection.size() != 1 || !selection[0]->HoldsParticipant())
        return;
    CRelInstItem* node = selection[0];
    const wxString roleName = node->participant->name(0);
    CDlgLoadBO dlg(this, m_server, true);
    dlg.SetParticipant(node->participant);
    if (dlg.ShowModal() != wxID_OK)
        return;
    FindInstancesByBusinessObject(dlg.EditedCopy(), roleName, node, dlg.SelectedNames());
    ShowFound(roleName, "No Relationships hold a participant of " + roleName +
                            " matching the business object");
}

void CTavoView::OnGoToRelationship() {
    CDlgFindById dlg(this);
    if (dlg.ShowModal() == wxID_OK)
        SelectInstanceById(dlg.GetText());
}
