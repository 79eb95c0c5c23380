/*
 * Edits the open document's business objects through a list of pending records. ShowRow loads a
 * row into the fields, from its record when it has one and otherwise from the document. Typing in
 * a field or choosing a type goes through CurrentRecord, which makes the record on the first
 * change. CheckNames tests the pending names before they are applied, and OnOK then compares each
 * record with its object and hands the differences to the document. Records and m_nCurrent refer
 * to objects by position in the document's list, so they hold only while that list keeps its
 * order.
 */
#include "ppbusobjprop.h"

#include <algorithm>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "korvathdoc.h"
#include "listfindlink.h"
#include "maputils.h"
#include "ppbusobj.h"
#include "propertysheetex.h"
#include "shellsession.h"
#include "shellstrings.h"
#include "spinedit.h"

namespace {

constexpr int kMaxSpinIndex = 999;

// Temporary is tested first, so an object that were both kinds would show as Temporary. Whatever
// is neither CBusObjTmp nor CBusObjOut counts as Source.
wxString RoleOf(const CBusObjBase* obj) {
    if (dynamic_cast<const CBusObjTmp*>(obj))
        return "Temporary";
    if (dynamic_cast<const CBusObjOut*>(obj))
        return "Destination";
    return "Source";
}

wxString Trimmed(wxString text) {
    return text.Trim().Trim(false);
}

// Looks the object up afresh on each call, so no pointer is kept between events. Callers have to
// handle null, which also stands for no open document.
CBusObjBase* BusObjAt(int pos) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    return doc ? doc->m_busObjs.GetAt(pos) : nullptr;
}

}  // namespace

// The page's result is read while the sheet is still in scope, since the sheet owns the page.
// Cancel leaves "type" as it was; OK without a selected row sets it to an empty string and returns
// false.
bool RunBusObjTypePicker(wxWindow* parent, wxString& type) {
    CPropertySheetEx sheet(parent, ShellString(IDS_SELECT_BO_TYPE), 0,
                           CPropertySheetEx::BUTTONS_OK_CANCEL);
    auto* page = new CPPBusObj;
    page->m_bShowAddButtons = false;
    page->Create(sheet.GetBookCtrl());
    sheet.AddPage(page);
    if (sheet.DoModal() != wxID_OK)
        return false;
    type = page->m_strSelected;
    return !type.empty();
}

bool CPPBusObjProp::Create(wxWindow* parent) {
    if (!CPropertyPageEx::Create(parent, "Business Objects", IDD))
        return false;
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();

    m_list = new wxListCtrl(this, IDC_BO_LIST, wxDefaultPosition, wxSize(380, 180),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Properties ");
    wxWindow* box = group->GetStaticBox();
    m_definition = new wxTextCtrl(box, IDC_DEFINITION, wxString(), wxDefaultPosition,
                                  wxSize(220, -1), wxTE_READONLY);
    m_change = new wxButton(box, IDC_CHANGE, "Change...");
    m_name = new wxTextCtrl(box, IDC_INSTANCE_NAME, wxString(), wxDefaultPosition,
                            wxSize(220, -1));
    m_index = new wxTextCtrl(box, IDC_INDEX, wxString(), wxDefaultPosition, wxSize(60, -1), 0,
                             wxTextValidator(wxFILTER_DIGITS));
    m_spin = new wxSpinButton(box, IDC_INDEX_SPIN, wxDefaultPosition, wxDefaultSize,
                              wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_spin->SetRange(0, kMaxSpinIndex);

    auto* fields = new wxFlexGridSizer(3, 6, 6);
    fields->AddGrowableCol(1);
    fields->Add(new wxStaticText(box, wxID_ANY, "Business object &definition name:"), 0,
                wxALIGN_CENTER_VERTICAL);
    fields->Add(m_definition, 1, wxEXPAND);
    fields->Add(m_change);
    fields->Add(new wxStaticText(box, wxID_ANY, "Business object &instance name:"), 0,
                wxALIGN_CENTER_VERTICAL);
    fields->Add(m_name, 1, wxEXPAND);
    fields->AddSpacer(0);
    fields->Add(new wxStaticText(box, wxID_ANY, "Business object inde&x:"), 0,
                wxALIGN_CENTER_VERTICAL);
    auto* indexRow = new wxBoxSizer(wxHORIZONTAL);
    indexRow->Add(m_index, 0, wxALIGN_CENTER_VERTICAL);
    indexRow->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(indexRow);
    fields->AddSpacer(0);
    group->Add(fields, 0, wxEXPAND | wxALL, 6);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Business Objects:"), 0,
               wxLEFT | wxTOP | wxRIGHT, 8);
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 8);
    sizer->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);

    m_list->InsertColumn(COL_NAME, "Business Object");
    m_list->InsertColumn(COL_ROLE, "Role");
    const int width = std::max(m_list->GetClientSize().x, 200);
    m_list->SetColumnWidth(COL_NAME, width * 7 / 10);
    m_list->SetColumnWidth(COL_ROLE, width * 3 / 10);
    long selectRow = 0;
    if (doc) {
        m_list->SetImageList(doc->GetImageList(), wxIMAGE_LIST_SMALL);
        for (int pos = 0; pos < doc->m_busObjs.GetCount(); ++pos) {
            const CBusObjBase* obj = doc->m_busObjs.GetAt(pos);
            const long row = m_list->InsertItem(pos, obj->m_strVarName, IMG_BUSOBJ);
            // The row carries the object's position, which ShowRow and CheckNames read back to get
            // from a row to its object.
            m_list->SetItemData(row, pos);
            m_list->SetItem(row, COL_ROLE, RoleOf(obj));
            if (!m_strSelectName.empty() && obj->m_strVarName.CmpNoCase(m_strSelectName) == 0)
                selectRow = row;
        }
    }
    TieSpinToEdit(m_spin, m_index);
    m_change->Enable(IsConnected());

    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
        m_list->SetFocus();
        ShowRow(e.GetIndex());
    });
    // Only the user's typing gets here: ShowRow fills the fields with ChangeValue, which sends no
    // text event, so looking at a row makes no record.
    m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        if (BusObjProp* record = CurrentRecord())
            record->m_strInstName = m_name->GetValue();
    });
    m_index->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        long value = 0;
        BusObjProp* record = CurrentRecord();
        if (record)
            record->m_nIndex = ReadEditNumber(m_index, value) ? static_cast<int>(value) : 0;
    });
    m_change->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnChangeType(); });

    if (m_list->GetItemCount() > 0) {
        SelectListRow(m_list, selectRow);
        ShowRow(selectRow);
    }
    return true;
}

bool CPPBusObjProp::IsConnected() const {
    return shellsession::IsConnected();
}

// The pointer leads into m_edits and can go stale when CurrentRecord adds a record, so use it at
// once and do not store it.
CPPBusObjProp::BusObjProp* CPPBusObjProp::FindRecord(int pos) {
    auto found = std::find_if(m_edits.begin(), m_edits.end(),
                              [pos](const BusObjProp& r) { return r.m_nPos == pos; });
    return found == m_edits.end() ? nullptr : &*found;
}

CPPBusObjProp::BusObjProp* CPPBusObjProp::CurrentRecord() {
    if (m_nCurrent < 0)
        return nullptr;
    if (BusObjProp* record = FindRecord(m_nCurrent))
        return record;
    // The first change to an object copies all three fields, so the record also holds the values
    // the user left alone. OnOK later finds those equal to the object and skips them.
    long index = 0;
    ReadEditNumber(m_index, index);
    m_edits.push_back({m_nCurrent, m_definition->GetValue(), m_name->GetValue(),
                       static_cast<int>(index)});
    return &m_edits.back();
}

void CPPBusObjProp::ShowRow(long row) {
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    m_nCurrent = static_cast<int>(m_list->GetItemData(row));
    const CBusObjBase* obj = BusObjAt(m_nCurrent);
    if (!obj) {
        // With no current object CurrentRecord returns null, so typing is not recorded against a
        // wrong object.
        m_nCurrent = -1;
        return;
    }
    // A record wins over the document, so edits not yet applied are there again when the user
    // comes back to a row.
    const BusObjProp* record = FindRecord(m_nCurrent);
    m_definition->ChangeValue(record ? record->m_strDefName : obj->m_strBOType);
    m_name->ChangeValue(record ? record->m_strInstName : obj->m_strVarName);
    m_index->ChangeValue(wxString::Format("%d", record ? record->m_nIndex : obj->m_nIndex));
    long index = 0;
    // Only the spin button is limited to its range: an index of 1500 is written to the field as
    // 1500 while the spin button is set to 999.
    if (ReadEditNumber(m_index, index))
        m_spin->SetValue(static_cast<int>(std::clamp<long>(index, 0, kMaxSpinIndex)));
    m_change->Enable(IsConnected() && !dynamic_cast<const CBusObjTmp*>(obj));
}

void CPPBusObjProp::OnChangeType() {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    const CBusObjBase* obj = BusObjAt(m_nCurrent);
    wxString type;
    if (!doc || !obj || !RunBusObjTypePicker(wxGetTopLevelParent(this)->GetParent(), type))
        return;
    if (type.CmpNoCase(obj->m_strBOType) != 0) {
        if (!doc->IsBusObjTypeUnused(type) &&
            AppMessageBoxFormat(this, 756, type, wxOK | wxCANCEL | wxICON_INFORMATION) != wxOK)
            return;
        if (ShellMessageBox(IDS_CHANGE_BO_TYPE, wxOK | wxCANCEL | wxICON_EXCLAMATION, this) !=
            wxOK)
            return;
    } else {
        // A pick that differs only in case keeps the object's spelling. If "customer" were stored
        // for "Customer", the exact comparison in OnOK would count it as a difference and ask
        // about it.
        type = obj->m_strBOType;
    }
    // The record always takes the type the field shows, also the business object's own one.
    BusObjProp* record = CurrentRecord();
    record->m_strDefName = type;
    m_definition->ChangeValue(type);
}

bool CPPBusObjProp::CheckNames() {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc)
        return true;
    for (const BusObjProp& record : m_edits) {
        const CBusObjBase* obj = BusObjAt(record.m_nPos);
        const wxString name = Trimmed(record.m_strInstName);
        // The comparison is exact, so changing only the case of a name still counts as a new name
        // and is checked; outer blanks are dropped first.
        if (!obj || name == obj->m_strVarName)
            continue;
        wxString why = doc->CheckBusObjName(name, obj);
        // Catches two pending names that clash with each other though the document holds neither,
        // such as "Order" and "order" typed for two objects. A reason already found is kept.
        for (const BusObjProp& other : m_edits)
            if (why.empty() && other.m_nPos != record.m_nPos &&
                Trimmed(other.m_strInstName).CmpNoCase(name) == 0)
                why = "Business object instance name \"" + name + "\" is already used in this "
                      "map.";
        if (why.empty())
            continue;
        AppMessageBoxText(this, why, wxOK | wxICON_EXCLAMATION);
        for (long row = 0; row < m_list->GetItemCount(); ++row)
            if (static_cast<int>(m_list->GetItemData(row)) == record.m_nPos) {
                SelectListRow(m_list, row);
                ShowRow(row);
            }
        m_name->SetFocus();
        m_name->SelectAll();
        return false;
    }
    return true;
}

void CPPBusObjProp::OnOK() {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc)
        return;
    // Asks only if at least one record differs; a name changed and then typed back raises no
    // question. Any answer but Yes leaves the document as it is.
    const bool differs = std::any_of(m_edits.begin(), m_edits.end(), [](const BusObjProp& r) {
        const CBusObjBase* obj = BusObjAt(r.m_nPos);
        return obj && (r.m_strDefName != obj->m_strBOType ||
                       Trimmed(r.m_strInstName) != obj->m_strVarName || r.m_nIndex != obj->m_nIndex);
    });
    if (differs &&
        ShellMessageBox(IDS_CHANGE_BO_PROPERTIES, wxYES_NO | wxICON_EXCLAMATION, this) != wxYES)
        return;
    bool typeChanged = false;
    for (const BusObjProp& record : m_edits) {
        CBusObjBase* obj = BusObjAt(record.m_nPos);
        if (!obj)
            continue;
        // The type is compared without case here, unlike in the test above. Type comes first, then
        // name, then index, so the notification below carries the name the object has after its
        // renaming.
        if (record.m_strDefName.CmpNoCase(obj->m_strBOType) != 0) {
            doc->ChangeBusObjType(obj, record.m_strDefName);
            typeChanged = true;
        }
        const wxString name = Trimmed(record.m_strInstName);
        if (name != obj->m_strVarName) {
            doc->RenameBusObj(obj, name);
            m_bChanged = true;
        }
        if (record.m_nIndex != obj->m_nIndex) {
            obj->m_nIndex = record.m_nIndex;
            doc->NotifyViews(NOTIFY_BUSOBJ, HINT_CHANGED, obj->m_strVarName);
            m_bChanged = true;
        }
    }
    if (m_bChanged)
        doc->SetModifiedFlag(true);
    // Validation runs once after the loop, when the types, names and indexes are in place, and not
    // once per retyped object.
    if (typeChanged) {
        ShellMessageBox(IDS_BO_TYPE_CHANGED, wxOK | wxICON_EXCLAMATION, this);
        wxString missing;
        bool typesOk = false, rulesOk = false;
        doc->ValidateWithServer(missing, typesOk, rulesOk, true, true);
        doc->UpdateViews(nullptr, HINT_BUSOBJS_RENAMED);
        doc->SetModifiedFlag(true);
    }
}
