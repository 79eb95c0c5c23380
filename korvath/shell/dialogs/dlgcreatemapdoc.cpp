/*
 * Collects the choices for an HTML map document and checks them before the dialog may end. The
 * controls hold the live state; UpdateState copies it into the public members, and the handlers
 * call it before they use those members. Each map list is refilled when it drops down, narrowed by
 * the map chosen in the other list. Browsing and saving both complete the file name and have the
 * completed name confirmed before they accept it.
 */
#include "dlgcreatemapdoc.h"

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <messageservice.h>

#include "korvathdoc.h"
#include "maputils.h"
#include "shellsession.h"

namespace {

const char* const kSaveFilter =
    "HTML file (*.htm;*.html)|*.htm;*.html;*.HTM;*.HTML|All Files  (*.*)|*.*";

wxBitmap MapImage() {
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    // Without an active document the lists still show names, just with no picture.
    return doc ? doc->GetImageList()->GetBitmap(IMG_MAP) : wxNullBitmap;
}

}  // namespace

CDlgCreateMapDoc::CDlgCreateMapDoc(wxWindow* parent, const wxString& map1)
    : wxDialog(parent, IDD, "Create Map Document") {
    auto* maps = new wxStaticBoxSizer(wxVERTICAL, this, "Map Names");
    wxWindow* mapBox = maps->GetStaticBox();
    m_twoMaps = new wxCheckBox(mapBox, IDC_TWO_MAPS, "Show Mapping flow with two maps");
    const wxSize listSize(260, -1);
    m_map1 = new wxBitmapComboBox(mapBox, IDC_MAP1, wxString(), wxDefaultPosition, listSize, 0,
                                  nullptr, wxCB_READONLY);
    m_comment1 = new wxCheckBox(mapBox, IDC_SHOW_COMMENT1, "Show Comment");
    m_map2Label = new wxStaticText(mapBox, IDC_MAP2_LABEL, "Map Name:");
    m_map2 = new wxBitmapComboBox(mapBox, IDC_MAP2, wxString(), wxDefaultPosition, listSize, 0,
                                  nullptr, wxCB_READONLY);
    m_comment2 = new wxCheckBox(mapBox, IDC_SHOW_COMMENT2, "Show Comment");
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(mapBox, wxID_ANY, "Map Name:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_map1, 1, wxEXPAND);
    grid->Add(m_comment1, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_map2Label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_map2, 1, wxEXPAND);
    grid->Add(m_comment2, 0, wxALIGN_CENTER_VERTICAL);
    maps->Add(m_twoMaps, 0, wxALL, 6);
    maps->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);

    auto* attrs = new wxStaticBoxSizer(wxVERTICAL, this,
                                       "Show Destination Business Object Attributes with");
    wxWindow* attrBox = attrs->GetStaticBox();
    // wxRB_GROUP starts a group that the next two buttons join, so choosing one clears the others.
    m_attrs[0] = new wxRadioButton(attrBox, IDC_ATTR_ALL, "All Attributes", wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    m_attrs[1] = new wxRadioButton(attrBox, IDC_ATTR_LINKED, "Linked Attributes Only");
    m_attrs[2] = new wxRadioButton(attrBox, IDC_ATTR_UNLINKED, "Unlinked Attributes Only");
    for (wxRadioButton* radio : m_attrs)
        attrs->Add(radio, 0, wxALL, 4);

    auto* file = new wxStaticBoxSizer(wxHORIZONTAL, this, "HTML Map Document Name");
    wxWindow* fileBox = file->GetStaticBox();
    m_fileEdit = new wxTextCtrl(fileBox, IDC_FILE_NAME, wxString(), wxDefaultPosition,
                                wxSize(320, -1));
    file->Add(m_fileEdit, 1, wxALL | wxALIGN_CENTER_VERTICAL, 6);
    file->Add(new wxButton(fileBox, IDC_BROWSE, "...", wxDefaultPosition, wxDefaultSize,
                            wxBU_EXACTFIT), 0,
              wxTOP | wxBOTTOM | wxRIGHT, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* save = new wxButton(this, wxID_OK, "&Save");
    save->SetDefault();
    buttons->Add(save, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, ID_MAPDOC_SAVE_VIEW, "Save/&View..."), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(maps, 0, wxEXPAND | wxALL, 8);
    sizer->Add(attrs, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    sizer->Add(file, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    sizer->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(sizer);

    // The open map is offered as the first map.
    m_attrs[0]->SetValue(true);
    if (!map1.empty()) {
        // Only this one name is put in, without asking the server; the first drop-down replaces it
        // with the full offer and selects it again if it is still there.
        m_map1->Append(map1, MapImage());
        m_map1->SetSelection(0);
    }
    // Brings the second map's controls in line with the unticked box. The save buttons start
    // disabled, because no file name has been entered yet.
    OnTwoMaps();

    for (int which : {1, 2}) {
        wxBitmapComboBox* list = MapList(which);
        list->Bind(wxEVT_COMBOBOX_DROPDOWN, [this, which](wxCommandEvent&) { FillMapList(which); });
        list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { UpdateState(true); });
        // Refilling a list can drop its selection without a selection event. Reading the state
        // again when the list closes keeps the save buttons right even if the user picked nothing.
        list->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) { UpdateState(true); });
    }
    m_fileEdit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateState(true); });
    m_twoMaps->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnTwoMaps(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); }, IDC_BROWSE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(wxID_OK); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(ID_MAPDOC_SAVE_VIEW); },
         ID_MAPDOC_SAVE_VIEW);
    CentreOnParent();
}

void CDlgCreateMapDoc::UpdateState(bool buttons) {
    // The order of the tests gives 1 for linked, 2 for unlinked and 0 for all attributes.
    m_nAttrFilter = m_attrs[1]->GetValue() ? 1 : m_attrs[2]->GetValue() ? 2 : 0;
    m_bTwoMaps = m_twoMaps->GetValue();
    m_bShowComment1 = m_comment1->GetValue();
    m_bShowComment2 = m_comment2->GetValue();
    m_strMap1 = m_map1->GetSelection() == wxNOT_FOUND ? wxString() : m_map1->GetStringSelection();
    m_strMap2 = m_map2->GetSelection() == wxNOT_FOUND ? wxString() : m_map2->GetStringSelection();
    m_strFileName = m_fileEdit->GetValue();
    // Callers that only need fresh members stop here and leave the buttons alone.
    if (!buttons)
        return;
    // The second map counts only while two maps are asked for. A name ending in "/" is a folder:
    // "/docs/" keeps the buttons disabled, "/docs/flow" does not.
    const bool ready = !m_strFileName.empty() && !m_strMap1.empty() &&
                       (!m_bTwoMaps || !m_strMap2.empty()) && !m_strFileName.EndsWith("/");
    for (int id : {int(wxID_OK), int(ID_MAPDOC_SAVE_VIEW)})
        FindWindow(id)->Enable(ready);
}

void CDlgCreateMapDoc::OnTwoMaps() {
    const bool two = m_twoMaps->GetValue();
    for (wxWindow* window : std::initializer_list<wxWindow*>{m_map2, m_map2Label, m_comment2})
        window->Enable(two);
    // Clearing also matters for the first list: a second map left selected would go on narrowing
    // what FillMapList offers there. Ticking the box again therefore needs a new choice.
    if (!two)
        m_map2->Clear();
    UpdateState(true);
}

void CDlgCreateMapDoc::FillMapList(int which) {
    // The selections must be read before the list is cleared, since the old choice is looked up
    // again after the refill.
    UpdateState(false);
    wxBitmapComboBox* list = MapList(which);
    const wxString previous = which == 1 ? m_strMap1 : m_strMap2;
    const wxString& other = which == 1 ? m_strMap2 : m_strMap1;
    list->Clear();
    if (!shellsession::IsConnected())
        return;
    wxArrayString names;
    if (other.empty()) {
        std::vector<CShellMapInfo> maps;
        shellsession::GetMapInfos(maps);
        for (const CShellMapInfo& map : maps)
            names.push_back(map.m_strName);
    } else {
        // `other` is the map chosen in the opposite list; the last argument is true when the first
        // list is being filled.
        shellsession::GetSomeMapNames(names, other, which == 1);
    }
    const wxBitmap image = MapImage();
    for (const wxString& name : names)
        list->Append(name, image);
    // The lookup is case-sensitive, so a name that differs only in case does not count as the
    // earlier choice.
    const int at = previous.empty() ? wxNOT_FOUND : list->FindString(previous, true);
    if (at != wxNOT_FOUND)
        list->SetSelection(at);
}

void CDlgCreateMapDoc::OnBrowse() {
    UpdateState(false);
    // The first map suggests the file name: "Orders" gives "Orders.htm".
    const std::vector<wxString> chosen = CMessageService::Get().FileDialog(
        "Map Document Save As", wxString(), m_strMap1.empty() ? wxString() : m_strMap1 + ".htm",
        kSaveFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (chosen.empty() || chosen[0].empty())
        return;
    wxString path = chosen[0];
    // Lower case serves the test only, so "Flow.HTML" is kept as typed, while "flow.txt" becomes
    // "flow.txt.htm".
    const wxString lower = path.Lower();
    if (!lower.EndsWith(".htm") && !lower.EndsWith(".html"))
        path += ".htm";
    // The file dialog's overwrite prompt was about the chosen path. The completed one may name a
    // different file that exists, so it needs its own check.
    if (!ConfirmCompletedSavePath(chosen[0], path, KORVATH_APP_NAME, this))
        return;
    // SetValue sends a text event, which runs UpdateState and so enables the save buttons when the
    // maps are chosen too.
    m_fileEdit->SetValue(path);
}

void CDlgCreateMapDoc::OnSave(int result) {
    UpdateState(false);
    // Tests the same conditions as the buttons' state, on values read just now, so that the dialog
    // cannot end with an incomplete choice.
    if (m_strFileName.empty() || m_strFileName.EndsWith("/") || m_strMap1.empty() ||
        (m_bTwoMaps && m_strMap2.empty()))
        return;
    // Only a dot in the file's own name is an extension, never one in a folder's name. A file
    // under the completed name is replaced only when the user agrees; otherwise the dialog stays
    // open with the name as typed.
    if (!wxFileName(m_strFileName).HasExt()) {
        // "/docs/v1.2/flow" becomes "/docs/v1.2/flow.htm". Unlike in OnBrowse, another extension
        // is left alone, so "flow.txt" stays.
        const wxString completed = m_strFileName + ".htm";
        if (!ConfirmCompletedSavePath(m_strFileName, completed, KORVATH_APP_NAME, this))
            return;
        m_strFileName = completed;
        // The member already holds the completed name, so ChangeValue updates the edit field
        // without a text event.
        m_fileEdit->ChangeValue(m_strFileName);
    }
    // The code passed in tells the caller which of the two buttons ended the dialog.
    EndModal(result);
}
