#include "bodlg.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/file.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/renderer.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "messageservice.h"

// The dump's rows for the tree: column 0 gives its renderer the row's number, column 1 the value.
class CBODumpModel : public wxDataViewVirtualListModel {
public:
    explicit CBODumpModel(const CBODumpRows& rows)
        : wxDataViewVirtualListModel(static_cast<unsigned>(rows.Count())), m_rows(rows) {}

    unsigned int GetColumnCount() const override { return 2; }
    wxString GetColumnType(unsigned int col) const override { return col == 0 ? "long" : "string"; }
    void GetValueByRow(wxVariant& value, unsigned int row, unsigned int col) const override {
        if (row >= m_rows.Count())
            value = col == 0 ? wxVariant(-1L) : wxVariant(wxString());
        else if (col == 0)
            value = static_cast<long>(row);
        else
            value = m_rows.Value(row);
    }
    bool SetValueByRow(const wxVariant&, unsigned int, unsigned int) override { return false; }

private:
    const CBODumpRows& m_rows;
};

namespace {
// Column 0: the row's indent by depth, its expander and its label. A click on the expander
// opens or closes the row. The size asked for holds all that is drawn: the toolkit clips the
// drawing to it.
class CBODumpRenderer : public wxDataViewCustomRenderer {
public:
    static constexpr int kIndent = 16;
    static constexpr int kGap = 2;  // between the expander's place and the label

    explicit CBODumpRenderer(CBODlg& dlg)
        : wxDataViewCustomRenderer("long", wxDATAVIEW_CELL_ACTIVATABLE), m_dlg(dlg) {}

    bool SetValue(const wxVariant& value) override {
        m_row = value.IsNull() ? -1 : value.GetLong();
        return true;
    }
    bool GetValue(wxVariant& value) const override {
        value = m_row;
        return true;
    }
    wxSize GetSize() const override {
        if (!Valid(m_row))
            return wxSize(kIndent, kIndent);
        const wxSize text = GetTextExtent(Rows().Label(m_row));
        return wxSize((Rows().Row(m_row).depth + 1) * kIndent + kGap + text.x, std::max(kIndent, text.y));
    }
    bool Render(wxRect cell, wxDC* dc, int state) override {
        if (!Valid(m_row))
            return true;
        const int x = cell.x + Rows().Row(m_row).depth * kIndent;
        if (Rows().CanExpand(m_row)) {
            const wxRect button(x, cell.y + (cell.height - kIndent) / 2, kIndent, kIndent);
            wxRendererNative::Get().DrawTreeItemButton(
                GetView(), *dc, button, Rows().IsExpanded(m_row) ? int(wxCONTROL_EXPANDED) : 0);
        }
        const int left = x + kIndent + kGap;
        RenderText(Rows().Label(m_row), 0, wxRect(left, cell.y, cell.x + cell.width - left, cell.height),
                   dc, state);
        return true;
    }
    bool ActivateCell(const wxRect&, wxDataViewModel* model, const wxDataViewItem& item,
                      unsigned int, const wxMouseEvent* mouse) override {
        if (!mouse || !model || !item.IsOk())
            return false;
        const long row = static_cast<long>(static_cast<wxDataViewVirtualListModel*>(model)->GetRow(item));
        if (!Valid(row) || !Rows().CanExpand(row))
            return false;
        // The mouse's position is within the cell.
        const int x = mouse->GetX();
        const int left = Rows().Row(row).depth * kIndent;
        if (x < left || x >= left + kIndent)
            return false;
        m_dlg.ToggleRow(static_cast<std::size_t>(row));
        return true;
    }

private:
    const CBODumpRows& Rows() const { return m_dlg.GetRows(); }
    bool Valid(long row) const { return row >= 0 && static_cast<std::size_t>(row) < Rows().Count(); }

    CBODlg& m_dlg;
    long m_row = -1;
};
}  // namespace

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
    : CBODlg(std::make_unique<CBODump>(dumpText), parent) {}

CBODlg::CBODlg(std::unique_ptr<CBODump> dump, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "BusObj Dump", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_dump(dump ? std::move(dump) : std::make_unique<CBODump>()), m_rows(*m_dump) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* fields = new wxFlexGridSizer(2, 6, 6);
    fields->AddGrowableCol(1);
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
    m_tree = new wxDataViewCtrl(this, IDC_TREE, wxDefaultPosition, wxSize(480, 360),
                                wxDV_SINGLE | wxDV_ROW_LINES);
    m_model = new CBODumpModel(m_rows);
    m_tree->AssociateModel(m_model);
    m_model->DecRef();
    m_tree->AppendColumn(new wxDataViewColumn("Attribute", new CBODumpRenderer(*this), 0, 200,
                                              wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE));
    m_tree->AppendTextColumn("Value", 1, wxDATAVIEW_CELL_INERT, 260, wxALIGN_LEFT,
                             wxDATAVIEW_COL_RESIZABLE);
    top->Add(m_tree, 1, wxEXPAND | wxALL, 8);
    // The raw text is put in when it is first shown. Its view lays out only the lines in sight
    // (the toolkit's text control lays out every line, which takes seconds for a large dump).
    m_raw = new wxStyledTextCtrl(this, IDC_RAW, wxDefaultPosition, wxSize(480, 360));
    m_raw->StyleSetFont(wxSTC_STYLE_DEFAULT, GetFont());
    m_raw->StyleClearAll();
    for (int margin = 0; margin < 3; ++margin)
        m_raw->SetMarginWidth(margin, 0);
    m_raw->SetUndoCollection(false);
    // No notice of each change: the control would copy the text it is given once more for it.
    m_raw->SetModEventMask(0);
    m_raw->SetEOLMode(wxSTC_EOL_LF);
    m_raw->SetReadOnly(true);
    top->Add(m_raw, 1, wxEXPAND | wxALL, 8);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_toggle = new wxButton(this, IDC_TOGGLE, "Show raw data");
    buttons->Add(m_toggle, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, IDC_SAVEAS, "Save As"), 0, wxRIGHT, 6);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "Close"));
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    m_raw->Hide();
    if (m_dump->IsRawOnly()) {
        // The dialog opens with the tree; a dump that has none goes straight to the text.
        OnToggleView();
    }
    Layout();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnToggleView(); }, IDC_TOGGLE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveAs(); }, IDC_SAVEAS);
    m_tree->Bind(wxEVT_KEY_DOWN, &CBODlg::OnTreeKey, this);
    m_tree->Bind(wxEVT_CHAR, &CBODlg::OnTreeKey, this);
    CentreOnParent();
}

CBODlg::~CBODlg() {
    // The tree lets go of its rows before they are freed.
    m_tree->AssociateModel(nullptr);
}

void CBODlg::ToggleRow(std::size_t row) {
    if (row >= m_rows.Count() || !m_rows.CanExpand(row))
        return;
    const unsigned first = static_cast<unsigned>(row + 1);
    if (m_rows.IsExpanded(row)) {
        const std::size_t gone = m_rows.Collapse(row);
        wxArrayInt rows;
        rows.reserve(gone);
        for (std::size_t i = 0; i < gone; ++i)
            rows.Add(static_cast<int>(first + i));
        m_model->RowsDeleted(rows);
    } else {
        const std::size_t added = m_rows.Expand(row);
        for (std::size_t i = 0; i < added; ++i)
            m_model->RowInserted(static_cast<unsigned>(first + i));
    }
    m_model->RowChanged(static_cast<unsigned>(row));  // its expander
    MakeCurrent(row);
}

void CBODlg::MakeCurrent(std::size_t row) {
    const wxDataViewItem item = m_model->GetItem(static_cast<unsigned>(row));
    m_tree->UnselectAll();
    m_tree->Select(item);
    m_tree->SetCurrentItem(item);
    m_tree->EnsureVisible(item);
}

void CBODlg::OnTreeKey(wxKeyEvent& event) {
    const wxDataViewItem current = m_tree->GetCurrentItem();
    if (!current.IsOk()) {
        event.Skip();
        return;
    }
    const std::size_t row = m_model->GetRow(current);
    switch (event.GetKeyCode()) {
    case WXK_RIGHT:
    case WXK_NUMPAD_ADD:
    case '+':
        if (m_rows.CanExpand(row) && !m_rows.IsExpanded(row))
            ToggleRow(row);
        return;
    case WXK_LEFT:
    case WXK_NUMPAD_SUBTRACT:
    case '-':
        if (m_rows.IsExpanded(row)) {
            ToggleRow(row);
        } else if (event.GetKeyCode() == WXK_LEFT) {
            const std::size_t parent = m_rows.ParentRow(row);
            if (parent != CBODumpRows::npos)
                MakeCurrent(parent);
        }
        return;
    default:
        event.Skip();
    }
}

void CBODlg::OnToggleView() {
    m_rawShown = !m_rawShown;
    if (m_rawShown && !m_rawFilled) {
        wxBusyCursor wait;
        m_raw->SetReadOnly(false);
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
    if (wxFileName(path).GetExt().empty())
        path += ".bo";
    wxString error;
    if (!SaveFileSafely(path, m_dump->GetBytes(), error)) {
        CMessageService::Get().MessageBox(error, "Scrollmere", wxOK | wxICON_ERROR, this);
        return false;
    }
    return true;
}
