/*
 * Shows the attributes of a participant's business object in a list and moves values between that
 * list, a clone of the object and business-object files. SetParticipant must come first: it makes
 * the clone, and without one editing, loading and saving return false. FillList keeps m_rows in
 * step with the rows of the control, so a row index leads to an attribute path. Typed values reach
 * the clone through OnValueChanged and EditRow, loaded ones through LoadFile, which then refills
 * the list. m_filling marks writes to the list that are not edits by the user.
 */
#include "dlgloadbo.h"

#include <string>

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <bodkit.h>
#include <hostlink.h>
#include <messageservice.h>
#include <replacefile.h>
#include <userfile.h>

#include "instancesaver.h"
#include "tavoutils.h"

namespace {
const char* const kFilter = "Business Object file (*.BO)|*.BO;*.bo|All Files  (*.*)|*.*";

// Null when there is no participant, when it has no role, or when the role's type is not a
// CJDRoleBO; FillList then shows no rows.
CJDRoleBO* RoleBOOf(const CJDParticipant* participant) {
    CJDRole* role = participant ? participant->getRole() : nullptr;
    return role ? dynamic_cast<CJDRoleBO*>(role->getRoleType()) : nullptr;
}
}  // namespace

CDlgLoadBO::CDlgLoadBO(wxWindow* parent, CJDServer* server, bool findMode)
    : wxDialog(parent, wxID_ANY, "Participant", wxDefaultPosition, wxSize(520, 400),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_server(server), m_findMode(findMode) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY, "Participant Name"), 0, wxLEFT | wxTOP, 8);
    m_name = new wxTextCtrl(this, IDC_NAME);
    m_name->Disable();
    top->Add(m_name, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(new wxStaticText(this, wxID_ANY, "Attributes"), 0, wxLEFT | wxTOP, 8);
    m_list = new wxDataViewListCtrl(this, IDC_ATTRIBUTES, wxDefaultPosition, wxDefaultSize,
                                    findMode ? wxDV_MULTIPLE : wxDV_SINGLE);
    m_list->AppendTextColumn("Attribute Name", wxDATAVIEW_CELL_INERT, 200);
    m_list->AppendTextColumn("Type", wxDATAVIEW_CELL_INERT, 100);
    // Value is column 2, the index that the edit handlers test and EditRow writes, so moving a
    // column means changing those numbers too.
    m_list->AppendTextColumn("Value", wxDATAVIEW_CELL_EDITABLE, 160);
    top->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // The menu's commands 32784 and 32785 lie beyond the ids of windows: plain buttons here.
    auto* load = new wxButton(this, wxID_ANY, "&Load...");
    auto* save = new wxButton(this, wxID_ANY, "&Save...");
    buttons->Add(load, 0, wxRIGHT, 8);
    buttons->Add(save, 0, wxRIGHT, 8);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizer(top);

    load->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoad(); });
    save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); });
    m_list->Bind(wxEVT_DATAVIEW_ITEM_START_EDITING, &CDlgLoadBO::OnStartEditing, this);
    m_list->Bind(wxEVT_DATAVIEW_ITEM_VALUE_CHANGED, &CDlgLoadBO::OnValueChanged, this);
}

// Defined here, where BusinessObject is a complete type: the header only declares it, and the
// unique_ptr m_copy needs the full class to delete it.
CDlgLoadBO::~CDlgLoadBO() = default;

// The participant is kept as a plain pointer and read again by later edits and loads, so it must
// outlive them. Null, or a participant without an object, leaves no copy and an empty list.
void CDlgLoadBO::SetParticipant(CJDParticipant* participant) {
    m_participant = participant;
    const BusinessObject* own = participant ? participant->getPartDataObj() : nullptr;
    m_copy = own ? own->clone() : nullptr;
    if (CJDRoleBO* bo = RoleBOOf(participant))
        m_name->SetValue(bo->getBusinessObjectName());
    FillList();
}

// Rebuilds m_rows and the control together, key attributes first. With 2 keys and 3 others, rows 0
// and 1 are marked as keys and rows 2 to 4 are not. Values come from m_copy, so edits already made
// survive a refill.
void CDlgLoadBO::FillList() {
    m_filling = true;
    m_list->DeleteAllItems();
    m_rows.clear();
    CJDRoleBO* bo = RoleBOOf(m_participant);
    if (bo && m_copy) {
        for (const CJDRoleBOAttrMap* map : {&bo->m_mapKeyAttrs, &bo->m_mapOtherAttrs})
            for (const auto& [path, attr] : *map) {
                // The row shows attr->name(0), but values are read and written by path, so the
                // path is kept under the same index.
                m_rows.push_back({path, map == &bo->m_mapKeyAttrs});
                wxVector<wxVariant> row;
                row.push_back(wxVariant(attr->name(0)));
                row.push_back(wxVariant(
                    CTavoUtils::GetTypeName(CTavoUtils::GetAttrTypeNum(path, m_copy.get()))));
                row.push_back(wxVariant(CTavoUtils::GetAttrValueText(path, m_copy.get())));
                m_list->AppendItem(row);
            }
    }
    m_filling = false;
}

wxArrayString CDlgLoadBO::SelectedNames() const {
    wxArrayString names;
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (m_list->IsRowSelected(row))
            names.Add(m_list->GetTextValue(row, 0));
    return names;
}

// Outside find mode a key value may change only while the participant is PART_NEW. The m_copy test
// also guards the use of m_participant, since a copy exists only if there was a participant.
bool CDlgLoadBO::CanEditRow(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size()) || !m_copy)
        return false;
    return m_findMode || !m_rows[row].key || m_participant->m_nState == PART_NEW;
}

// Checks the text against the attribute's type before touching the copy, so a rejected value
// changes nothing there.
bool CDlgLoadBO::EditRow(int row, const wxString& text) {
    if (!CanEditRow(row))
        return false;
    const wxString& path = m_rows[row].path;
    const int type = CTavoUtils::GetAttrTypeNum(path, m_participant->getPartDataObj());
    if (!CTavoUtils::IsValueOfType(text, type)) {
        CMessageService::Get().MessageBox(
            wxString::Format("\"%s\" is not a value of type %s for %s.", text,
                             CTavoUtils::GetTypeName(type), path),
            "Error", wxOK | wxICON_STOP, this);
        // After an in-place edit the cell already holds the rejected text, so the value still in
        // the copy is put back. m_filling keeps a change event from this write from entering
        // EditRow again.
        m_filling = true;
        m_list->SetTextValue(CTavoUtils::GetAttrValueText(path, m_copy.get()), row, 2);
        m_filling = false;
        return false;
    }
    CTavoUtils::SetAttrValueText(path, text, type, m_copy.get());
    if (m_list->GetTextValue(row, 2) != text) {
        m_filling = true;
        m_list->SetTextValue(text, row, 2);
        m_filling = false;
    }
    return true;
}

void CDlgLoadBO::OnStartEditing(wxDataViewEvent& event) {
    if (event.GetColumn() != 2 || !CanEditRow(m_list->ItemToRow(event.GetItem())))
        event.Veto();
}

void CDlgLoadBO::OnValueChanged(wxDataViewEvent& event) {
    if (m_filling || event.GetColumn() != 2)
        return;
    const int row = m_list->ItemToRow(event.GetItem());
    EditRow(row, m_list->GetTextValue(row, 2));
}

void CDlgLoadBO::Inform(const wxString& text) {
    CMessageService::Get().MessageBox(text, "Information", wxOK | wxICON_STOP, this);
}

// Each check returns before the copy is touched, so a failed load leaves its values as they were.
bool CDlgLoadBO::LoadFile(const wxString& path) {
    if (!m_copy)
        return false;
    CUserFile file(path);
    std::string bytes;
    if (!file.IsOpen() || !file.ReadAll(bytes)) {
        Inform("Cannot read the file " + path + ": " + file.Reason());
        return false;
    }
    const wxString fileText = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 returns an empty string for bytes that are not valid UTF-8, so empty text from a
    // non-empty file means that decoding failed. A file of 0 bytes passes this test and goes on to
    // the conversion.
    if (fileText.empty() && !bytes.empty()) {
        Inform("The file " + path + " is not a business-object file.");
        return false;
    }
    const wxString objectText = m_server ? m_server->IloadBO(fileText) : wxString();
    if (objectText.empty()) {
        const wxString why = CDataManager::InitInstance()->GetLastError();
        Inform(why.empty() ? "The file " + path + " is not a business-object file." : why);
        return false;
    }
    std::unique_ptr<BusinessObject> loaded = BusinessObject::fromText(objectText);
    // The loop below moves values by attribute path, so both objects must have the same spec; a
    // missing spec is refused as well.
    if (!loaded || !loaded->getTheSpec() || loaded->getTheSpec() != m_copy->getTheSpec()) {
        Inform("The business object being loaded is different from the one in the business "
               "object editor");
        return false;
    }
    CJDRoleBO* bo = RoleBOOf(m_participant);
    // Follows the rule of CanEditRow: key values in the file are passed over for a participant
    // that is not new, unless in find mode.
    const bool keepKeys = !m_findMode && m_participant->m_nState != PART_NEW;
    for (const CJDRoleBOAttrMap* map : {&bo->m_mapKeyAttrs, &bo->m_mapOtherAttrs}) {
        if (keepKeys && map == &bo->m_mapKeyAttrs)
            continue;
        for (const auto& [attrPath, attr] : *map)
            CTavoUtils::SetAttrValueText(attrPath,
                                         CTavoUtils::GetAttrValueText(attrPath, loaded.get()),
                                         CTavoUtils::GetAttrTypeNum(attrPath, loaded.get()),
                                         m_copy.get());
    }
    FillList();
    return true;
}

bool CDlgLoadBO::SaveFile(const wxString& path) {
    if (!m_copy)
        return false;
    wxString objectText, error;
    if (!m_copy->toText(objectText, &error)) {
        Inform(error);
        return false;
    }
    const wxString fileText = m_server ? m_server->IsaveBO(objectText) : wxString();
    if (fileText.empty()) {
        const wxString why = CDataManager::InitInstance()->GetLastError();
        Inform(why.empty() ? wxString("The server cannot convert the business object.") : why);
        return false;
    }
    wxString reason;
    if (!ReplaceFileContents(path, fileText.utf8_string(), reason)) {
        Inform("Cannot open the file for writing\n" + reason);
        return false;
    }
    return true;
}

void CDlgLoadBO::OnLoad() {
    const std::vector<wxString> paths = CMessageService::Get().FileDialog(
        "Load Attribute Values", wxString(), wxString(), kFilter,
        wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    if (!paths.empty())
        LoadFile(paths[0]);
}

void CDlgLoadBO::OnSave() {
    std::vector<wxString> paths = CMessageService::Get().FileDialog(
        "Save BusinessObject Attributes", wxString(), wxString(), kFilter,
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (paths.empty())
        return;
    wxString path = paths[0];
    // Only the part after the last slash is searched for a dot: /my.dir/part becomes
    // /my.dir/part.bo, while part.txt and part.BO stay as they are.
    if (!path.Lower().EndsWith(".bo") && path.AfterLast('/').Find('.') == wxNOT_FOUND)
        path += ".bo";
    // The file dialog's overwrite prompt concerned the path as chosen, not the one with .bo added,
    // so both are passed on here; a refusal ends the save.
    if (!ConfirmCompletedSavePath(paths[0], path, "Tavo", this))
        return;
    SaveFile(path);
}
