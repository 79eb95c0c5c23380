/*
 * Shows a dump as a tree or as raw text in one dialog and saves its bytes to a file. The dialog
 * owns the dump, and the tree's rows and the raw view's lines are both built from it, so it has to
 * stay alive as long as they do. The lines are built only when the text is first shown. Saving
 * goes from the file dialog through the check of the completed name to ReplaceFileContents.
 */
#include "bodlg.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "messageservice.h"
#include "replacefile.h"

CBODlg::CBODlg(const wxString& dumpText, wxWindow* parent)
    : CBODlg(std::make_unique<CBODump>(dumpText), parent) {}

// A null pointer gives an empty dump, so m_dump can be used unchecked. m_rows is built from
// *m_dump and must therefore be declared after it.
CBODlg::CBODlg(std::unique_ptr<CBODump> dump, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "BusObj Dump", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_dump(dump ? std::move(dump) : std::make_unique<CBODump>()), m_rows(*m_dump) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, 6, 6);
    fields->AddGrowableCol(1);
    // Adds a label and a read-only field, which together fill one row of the two-column grid.
    auto field = [&](const wxString& label, int id, const wxString& value) {
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, id, value, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
        fields->Add(edit, 1, wxEXPAND);
    };
    field("Business Object Definition", IDC_BO_NAME, m_dump->GetName());
    field("Verb", IDC_VERB, m_dump->GetVerb());
    field("Version: ", IDC_VERSION, m_dump->GetVersion());
    top->Add(fields, 0, wxEXPAND | wxALL, 8);

    top->Add(new wxStaticText(this, wxID_ANY, "Attributes"), 0, wxLEFT | wxRIGHT, 8);
    m_tree = new CBODumpTree(this, IDC_TREE, m_rows, wxSize(480, 360));
    top->Add(m_tree, 1, wxEXPAND | wxALL, 8);
    // The raw text's lines are found when it is first shown. Its view lays out only what is in
    // sight (a text control lays out whole lines, which takes minutes for a value of 100 MB).
    m_raw = new CBODumpRawView(this, IDC_RAW, wxSize(480, 360));
    top->Add(m_raw, 1, wxEXPAND | wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_toggle = new wxButton(this, IDC_TOGGLE, "Show raw data");
    buttons->Add(m_toggle, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_SAVEAS, "Save As"), 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Close"));
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    // The raw view takes the tree's place when shown: the window is laid out for one of them.
    m_raw->Hide();
    SetSizerAndFit(top);

    // Must come after the tree, the raw view and the button are created, since OnToggleView uses
    // them all.
    if (m_dump->IsRawOnly()) {
        // The dialog opens with the tree; a dump that has none goes straight to the text.
        OnToggleView();
    }
    Layout();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnToggleView(); }, IDC_TOGGLE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveAs(); }, IDC_SAVEAS);
    CentreOnParent();
}

CBODlg::~CBODlg() = default;

void CBODlg::ToggleRow(std::size_t row) { m_tree->ToggleRow(row); }

// Flips the flag, then sets visibility, button text and layout from it. The button is disabled for
// a raw-only dump, which leaves the user in the text view.
void CBODlg::OnToggleView() {
    m_rawShown = !m_rawShown;
    // An empty m_lines means that the text hasn't been shown yet; later switches use the same
    // lines again.
    if (m_rawShown && !m_lines) {
        wxBusyCursor wait;
        m_lines = std::make_unique<CBODumpLines>(*m_dump);
        // The view is handed a plain pointer while m_lines keeps ownership, so the lines must not
        // be replaced or freed while the view uses them.
        m_raw->SetLines(m_lines.get());
    }
    m_raw->Show(m_rawShown);
    m_tree->Show(!m_rawShown);
    m_toggle->SetLabel(m_rawShown ? "Show data as tree" : "Show raw data");
    m_toggle->Enable(!m_dump->IsRawOnly());
    Layout();
}

// Returns true only after the bytes were written; a cancelled dialog and a refused name end
// without a message from here.
bool CBODlg::OnSaveAs() {
    const std::vector<wxString> paths = CMessageService::Get().FileDialog(
        "Save BusinessObject File", wxString(), m_dump->GetName() + ".bo",
        "Business Object (*.bo)|*.bo", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (paths.empty())
        return false;
    wxString path = paths.front();
    if (wxFileName(path).GetExt().empty())
        path += ".bo";
    // The file dialog asked about overwriting the name as it was chosen. If "dump" has become
    // "dump.bo", that is another file, so both names are passed on, and a refusal ends the save
    // before anything is written.
    if (!ConfirmCompletedSavePath(paths.front(), path, "Scrollmere", this))
        return false;
    wxString reason;
    if (!ReplaceFileContents(path, m_dump->GetBytes(), reason)) {
        CMessageService::Get().MessageBox(wxString::Format("The file %s was not saved.\n%s", path, reason),
                                          "Scrollmere", wxOK | wxICON_ERROR, this);
        return false;
    }
    return true;
}
