#include "bodlg.h"

#include <cstdio>
#include <string>

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>

#include "messageservice.h"

bool SaveFileSafely(const wxString& path, const std::string& bytes, wxString& error) {
    const wxFileName target(path);
    if (!target.IsOk() || target.GetFullName().empty()) {
        error = wxString::Format("\"%s\" is not a file name.", path);
        return false;
    }
    const wxString dir = target.GetPath().empty() ? wxString(".") : target.GetPath();
    if (!wxFileName::DirExists(dir)) {
        error = wxString::Format("The folder \"%s\" does not exist.", dir);
        return false;
    }
    if (wxFileName::DirExists(path)) {
        error = wxString::Format("\"%s\" is a folder.", path);
        return false;
    }
    const wxString temp = wxFileName::CreateTempFileName(dir + wxFILE_SEP_PATH + "." + target.GetName());
    if (temp.empty()) {
        error = wxString::Format("Can't create a file in \"%s\".", dir);
        return false;
    }
    bool ok = false;
    {
        wxFile file;
        if (file.Open(temp, wxFile::write))
            ok = file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Flush() && file.Close();
    }
    if (ok)
        ok = std::rename(temp.fn_str(), path.fn_str()) == 0;
    if (!ok) {
        wxRemoveFile(temp);
        error = wxString::Format("Can't write the file \"%s\".", path);
    }
    return ok;
}

CBODlg::CBODlg(const wxString& dumpText, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "BusObj Dump", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_dump(dumpText) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, 6, 6);
    fields->AddGrowableCol(1);
    auto field = [&](const wxString& label, int id, const wxString& value) {
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, id, value, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        fields->Add(edit, 1, wxEXPAND);
    };
    field("Business Object Definition", IDC_BO_NAME, m_dump.GetName());
    field("Verb", IDC_VERB, m_dump.GetVerb());
    field("Version: ", IDC_VERSION, m_dump.GetVersion());
    top->Add(fields, 0, wxEXPAND | wxALL, 8);

    top->Add(new wxStaticText(this, wxID_ANY, "Attributes"), 0, wxLEFT | wxRIGHT, 8);
    m_tree = new wxTreeListCtrl(this, IDC_TREE, wxDefaultPosition, wxSize(480, 360),
                                wxTL_SINGLE | wxTL_DEFAULT_STYLE);
    m_tree->AppendColumn("Attribute", 200);
    m_tree->AppendColumn("Value", 260);
    top->Add(m_tree, 1, wxEXPAND | wxALL, 8);
    wxString shown = m_dump.GetRawText();
    shown.Replace("\r\n", "\n");
    m_raw = new wxTextCtrl(this, IDC_RAW, shown, wxDefaultPosition, wxSize(480, 360),
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    top->Add(m_raw, 1, wxEXPAND | wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_toggle = new wxButton(this, IDC_TOGGLE, "Show raw data");
    buttons->Add(m_toggle, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_SAVEAS, "Save As"), 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Close"));
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    FillTree();
    m_raw->Hide();
    if (m_dump.IsRawOnly()) {
        // The dialog opens with the tree; a dump that has none goes straight to the text.
        OnToggleView();
    }
    Layout();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnToggleView(); }, IDC_TOGGLE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveAs(); }, IDC_SAVEAS);
    CentreOnParent();
}

void CBODlg::FillTree() {
    // Depth first with a stack of the items still to add, so that deep nesting never recurses;
    // children are pushed last first, so that they are added in their order. Below the deepest
    // level shown one item says that the tree stops there.
    struct SPending {
        wxTreeListItem parent;
        const CBODump::SNode* node;
        int depth;
    };
    std::vector<SPending> pending;
    const auto pushChildren = [&](wxTreeListItem parent, const CBODump::SNode& node, int depth) {
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
            pending.push_back({parent, it->get(), depth});
    };
    pushChildren(m_tree->GetRootItem(), m_dump.GetRoot(), 1);
    while (!pending.empty()) {
        const SPending next = pending.back();
        pending.pop_back();
        wxTreeListItem item = m_tree->AppendItem(next.parent, next.node->label);
        m_tree->SetItemText(item, 1, next.node->value);
        if (next.node->children.empty())
            continue;
        if (next.depth < MaxTreeDepth) {
            pushChildren(item, *next.node, next.depth + 1);
            continue;
        }
        wxTreeListItem cut = m_tree->AppendItem(item, DeeperLabel);
        m_tree->SetItemText(cut, 1, DeeperText());
    }
    // Every item with children is shown open. One call per top item opens its whole sub-tree,
    // where opening item by item would open every item's ancestors again.
    wxDataViewCtrl* view = m_tree->GetDataView();
    for (wxTreeListItem item = m_tree->GetFirstChild(m_tree->GetRootItem()); item.IsOk();
         item = m_tree->GetNextSibling(item))
        if (m_tree->GetFirstChild(item).IsOk())
            view->ExpandChildren(wxDataViewItem(item.GetID()));
}

wxString CBODlg::DeeperText() {
    return wxString::Format("Nested deeper than %d levels: see the raw data", MaxTreeDepth);
}

void CBODlg::OnToggleView() {
    m_rawShown = !m_rawShown;
    m_raw->Show(m_rawShown);
    m_tree->Show(!m_rawShown);
    m_toggle->SetLabel(m_rawShown ? "Show data as tree" : "Show raw data");
    m_toggle->Enable(!m_dump.IsRawOnly());
    Layout();
}

bool CBODlg::OnSaveAs() {
    const std::vector<wxString> paths = CMessageService::Get().FileDialog(
        "Save BusinessObject File", wxString(), m_dump.GetName() + ".bo",
        "Business Object (*.bo)|*.bo", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (paths.empty())
        return false;
    wxString path = paths.front();
    if (wxFileName(path).GetExt().empty())
        path += ".bo";
    const wxScopedCharBuffer utf8 = m_dump.GetText().utf8_str();
    wxString error;
    if (!SaveFileSafely(path, std::string(utf8.data(), utf8.length()), error)) {
        CMessageService::Get().MessageBox(error, "Scrollmere", wxOK | wxICON_ERROR, this);
        return false;
    }
    return true;
}
