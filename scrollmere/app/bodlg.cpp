/*
 * Shows one business-object dump in a dialog and writes it to disk. The constructor takes
 * ownership of the dump, fills the header fields and creates a tree and a raw text view that share
 * one place in the layout. OnToggleView decides which of the two is visible and fills the raw view
 * on its first showing. OnSaveAs asks for a name and hands the dump's bytes to SaveFileSafely,
 * which works without the dialog and reports trouble through its error text.
 */
#include "bodlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <wx/button.h>
#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "messageservice.h"

// The path is checked first, then the bytes go to a new file in the target's folder, and a rename
// puts that file in place as the last step. `error` is set only when the result is false.
bool SaveFileSafely(const wxString& path, const std::string& bytes, wxString& error) {
    const wxFileName target(path);
    // A path that ends in a separator, such as "logs/", has a folder but no file name and stops
    // here.
    if (!target.IsOk() || target.GetFullName().empty()) {
        error = wxString::Format("\"%s\" is not a file name.", path);
        return false;
    }
    // A bare name such as "a.bo" has no folder part; "." puts the temporary file in the current
    // folder.
    const wxString dir = target.GetPath().empty() ? wxString(".") : target.GetPath();
    if (!wxFileName::DirExists(dir)) {
        error = wxString::Format("The folder \"%s\" does not exist.", dir);
        return false;
    }
    // An existing folder written without a final separator looks like a file name to the first
    // check, so it is caught here.
    if (wxFileName::DirExists(path)) {
        error = wxString::Format("\"%s\" is a folder.", path);
        return false;
    }
    // The temporary file has to be in the target's own folder because a rename can't cross file
    // systems. The call creates the file, so each failure from here on must remove it.
    const wxString temp = wxFileName::CreateTempFileName(dir + wxFILE_SEP_PATH + "." + target.GetName());
    if (temp.empty()) {
        error = wxString::Format("Can't create a file in \"%s\".", dir);
        return false;
    }
    bool ok = false;
    {
        // A short write counts as failure. Flush and Close are checked too, since a full disk may
        // show up only there, and the block's end closes the file before the rename in any case.
        wxFile file;
        if (file.Open(temp, wxFile::write))
            ok = file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Flush() && file.Close();
    }
    // Only a completely written file may take the target's name. On POSIX systems the rename
    // replaces an existing file in one step.
    if (ok)
        ok = std::rename(temp.fn_str(), path.fn_str()) == 0;
    // Reached by a failed write as well as a failed rename; in both cases the temporary file still
    // has its own name.
    if (!ok) {
        wxRemoveFile(temp);
        error = wxString::Format("Can't write the file \"%s\".", path);
    }
    return ok;
}

CBODlg::CBODlg(const wxString& dumpText, wxWindow* parent)
    : CBODlg(std::make_unique<CBODump>(dumpText), parent) {}

// A null dump is replaced by an empty one, so the code below can use m_dump without a check.
// m_rows is built from *m_dump, and members are initialised in the order of their declaration, so
// m_dump must be declared before it.
CBODlg::CBODlg(std::unique_ptr<CBODump> dump, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "BusObj Dump", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_dump(dump ? std::move(dump) : std::make_unique<CBODump>()), m_rows(*m_dump) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, 6, 6);
    fields->AddGrowableCol(1);
    // Each call fills the two cells of one grid row: the label, then a read-only text field.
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
    // The raw text is put in when it is first shown. Its view lays out only the lines in sight
    // (the toolkit's text control lays out every line, which takes seconds for a large dump).
    m_raw = new wxStyledTextCtrl(this, IDC_RAW, wxDefaultPosition, wxSize(480, 360));
    // StyleClearAll copies the default style to the other styles, so the font has to be set before
    // it.
    m_raw->StyleSetFont(wxSTC_STYLE_DEFAULT, GetFont());
    m_raw->StyleClearAll();
    for (int margin = 0; margin < 3; ++margin)
        m_raw->SetMarginWidth(margin, 0);
    m_raw->SetUndoCollection(false);
    // No notice of each change: the control would copy the text it is given once more for it.
    m_raw->SetModEventMask(0);
    m_raw->SetEOLMode(wxSTC_EOL_LF);
    // Read-only also blocks text added by the program, which is why OnToggleView lifts it while
    // filling the view.
    m_raw->SetReadOnly(true);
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

    // OnToggleView uses m_raw, m_tree and m_toggle, so this must stay below the creation of all
    // three.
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

// The flag is flipped first and the rest follows from it. m_rawFilled makes the filling happen
// once; later switches only show and hide. For a raw-only dump the button is disabled, so the user
// can't go back to a tree that has nothing to show.
void CBODlg::OnToggleView() {
    m_rawShown = !m_rawShown;
    if (m_rawShown && !m_rawFilled) {
        wxBusyCursor wait;
        m_raw->SetReadOnly(false);
        // AppendTextRaw takes its length as an int, so the text is added in pieces; the size asked
        // for, 1 << 20, is 1,048,576.
        m_dump->ForEachRawPiece("\n", std::size_t(1) << 20, [this](std::string_view piece) {
            m_raw->AppendTextRaw(piece.data(), static_cast<int>(piece.size()));
        });
        m_raw->SetReadOnly(true);
        m_raw->GotoPos(0);
        m_rawFilled = true;
    }
    m_raw->Show(m_rawShown);
    m_tree->Show(!m_rawShown);
    m_toggle->SetLabel(m_rawShown ? "Show data as tree" : "Show raw data");
    m_toggle->Enable(!m_dump->IsRawOnly());
    Layout();
}

bool CBODlg::OnSaveAs() {
    const std::vector<wxString> paths = CMessageService::Get().FileDialog(
        "Save BusinessObject File", wxString(), m_dump->GetName() + ".bo",
        "Business Object (*.bo)|*.bo", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (paths.empty())
        return false;
    wxString path = paths.front();
    // "dump" becomes "dump.bo", while "dump.txt" keeps its own extension.
    if (wxFileName(path).GetExt().empty())
        path += ".bo";
    wxString error;
    if (!SaveFileSafely(path, m_dump->GetBytes(), error)) {
        CMessageService::Get().MessageBox(error, "Scrollmere", wxOK | wxICON_ERROR, this);
        return false;
    }
    return true;
}
