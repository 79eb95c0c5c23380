/*
 * Lets the user edit the preferences on three pages that work on copies held in their controls and
 * members. Each page reads the CConfig once, in its constructor, and writes to it only in Apply,
 * so the sheet must load the CConfig before it creates the pages. OK calls the three Apply methods
 * in OnOK; Run then saves the CConfig, or loads it again when the sheet was left in another way.
 * The pages keep a reference to the CConfig, which therefore has to outlive the sheet.
 */
#include "configsheet.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/dcclient.h>
#include <wx/fontdlg.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "configlook.h"

namespace {
// First item that begins with `text`, case-blind (the list box's own string search).
int FindPrefix(const wxListBox* list, const wxString& text) {
    // A longer item matches as well: "Time" finds "Timestamp" if that comes first. An empty text
    // matches the first item of a list that has one.
    const wxString t = text.Lower();
    for (unsigned i = 0; i < list->GetCount(); ++i)
        if (list->GetString(i).Lower().StartsWith(t))
            return static_cast<int>(i);
    return wxNOT_FOUND;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// General

CGeneralPage::CGeneralPage(wxWindow* parent, CConfig& config) : wxPanel(parent, 141), m_config(config) {
    // The index in m_radio is the action number that is stored: 0 asks, 1 adds, 2 replaces.
    // Changing the order of the buttons would change the meaning of saved preferences.
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_radio[0] = new wxRadioButton(this, ID_ASK, "Ask after opening the file", wxDefaultPosition,
                                   wxDefaultSize, wxRB_GROUP);
    m_radio[1] = new wxRadioButton(this, ID_ADD, "Add a new file to the existing data");
    m_radio[2] = new wxRadioButton(this, ID_REPLACE, "Replace all existing data with the new file");
    for (wxRadioButton* r : m_radio)
        top->Add(r, 0, wxALL, 6);
    // A stored number outside 0 to 2 selects "Ask", so one button is set from the start and the
    // index stays within the array.
    const int action = config.GetOpenAction();
    m_radio[(action >= 0 && action <= 2) ? action : 0]->SetValue(true);
    SetSizer(top);
}

void CGeneralPage::Apply() {
    for (int i = 0; i < 3; ++i)
        if (m_radio[i]->GetValue())
            m_config.SetOpenAction(i);
}

// ---------------------------------------------------------------------------------------------
// Sample boxes and the Format page

CSampleBox::CSampleBox(wxWindow* parent, wxWindowID id, const wxString& text)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(180, 26)), m_text(text) {
    SetLabel(text);
    // Tells wx that OnPaint draws the whole area, so the background isn't erased first and the box
    // doesn't flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CSampleBox::OnPaint, this);
}

// The look is only remembered here; Refresh asks for a repaint, and OnPaint then draws with the
// new values.
void CSampleBox::SetLook(const wxColour& bk, const wxColour& fg, const wxFont& font) {
    m_bk = bk;
    m_fg = fg;
    m_font = font;
    Refresh();
}

// Draws a black frame, the fill one pixel inside it, and the text on top. With a client area of
// 180 by 26 the fill is 178 by 24, starting at (1, 1).
void CSampleBox::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(m_bk));
    dc.DrawRectangle(1, 1, size.x - 2, size.y - 2);
    if (m_font.IsOk())
        dc.SetFont(m_font);
    dc.SetTextForeground(m_fg);
    const wxSize ext = dc.GetTextExtent(m_text);
    // Centred in both directions: a text 100 wide in a box 180 wide starts at 40. A text wider
    // than the box gets a negative start and is cut at both ends.
    dc.DrawText(m_text, (size.x - ext.x) / 2, (size.y - ext.y) / 2);
}

CFormatPage::CFormatPage(wxWindow* parent, CConfig& config) : wxPanel(parent, 142), m_config(config) {
    // The position in this table is the message kind, so the order has to match the kind numbers
    // CConfig uses.
    static const char* const kNames[KIND_COUNT] = {"Default message",   "Error message",
                                                   "Warning message",   "Tracing message",
                                                   "Flow Trace Message", "Information message"};
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Select background, font and text color for the messages of different levels"),
             0, wxALL, 6);
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    // The kind is added to each base id, which for kinds 0 to 5 gives 1029 to 1034 for samples,
    // 1035 to 1040 for pickers and 1044 to 1049 for font buttons. Another kind would need room in
    // these ranges: the next font id, 1050, is ID_WRAP.
    for (int k = 0; k < KIND_COUNT; ++k) {
        m_bk[k] = GetBkColor(config, k);
        m_fg[k] = GetTextColor(config, k);
        m_fonts[k] = config.GetFont(k);
        m_samples[k] = new CSampleBox(this, ID_SAMPLE + k, kNames[k]);
        m_pickers[k] = new wxColourPickerCtrl(this, ID_COLOR + k, m_bk[k]);
        auto* font = new wxButton(this, ID_FONT + k, "Font and Text Color");
        grid->Add(m_samples[k], 0, wxEXPAND);
        grid->Add(m_pickers[k], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(font, 0, wxALIGN_CENTER_VERTICAL);
        // `k` is captured by value because the handler runs long after the loop has ended.
        m_pickers[k]->Bind(wxEVT_COLOURPICKER_CHANGED, [this, k](wxColourPickerEvent& e) {
            SetBackground(k, e.GetColour());
        });
        font->Bind(wxEVT_BUTTON, [this, k](wxCommandEvent&) { OnFont(k); });
        // Gives the sample its first look; the sample and the three values for this kind must be
        // in place by now.
        Refresh(k);
    }
    grid->AddGrowableCol(0);
    top->Add(grid, 0, wxEXPAND | wxALL, 6);
    m_wrap = new wxCheckBox(this, ID_WRAP, "Wrap message text into mutiple lines");
    m_wrap->SetValue(config.GetWrapMessage());
    top->Add(m_wrap, 0, wxALL, 6);
    SetSizer(top);
}

// Brings one sample in line with the page's copies. It hides the wxWindow method of the same name,
// so a call with a kind repaints that sample and not the page.
void CFormatPage::Refresh(int kind) {
    m_samples[kind]->SetLook(m_bk[kind], m_fg[kind], ToWxFont(m_fonts[kind]));
}

// The picker is set as well, so that it agrees with the sample when the call doesn't come from the
// picker itself.
void CFormatPage::SetBackground(int kind, const wxColour& colour) {
    m_bk[kind] = colour;
    m_pickers[kind]->SetColour(colour);
    Refresh(kind);
}

void CFormatPage::SetFontAndColour(int kind, const SLogFont& font, const wxColour& colour) {
    m_fonts[kind] = font;
    m_fg[kind] = colour;
    Refresh(kind);
}

// The dialog starts from the page's copies, not from the CConfig, so a second visit shows the
// choice made in the first. Cancel returns before anything is changed.
void CFormatPage::OnFont(int kind) {
    wxFontData data;
    data.SetInitialFont(ToWxFont(m_fonts[kind]));
    data.SetColour(m_fg[kind]);
    data.EnableEffects(true);
    wxFontDialog dlg(this, data);
    if (dlg.ShowModal() != wxID_OK)
        return;
    const wxFontData& chosen = dlg.GetFontData();
    SetFontAndColour(kind, FromWxFont(chosen.GetChosenFont()), chosen.GetColour());
}

void CFormatPage::Apply() {
    for (int k = 0; k < KIND_COUNT; ++k) {
        SetBkColor(m_config, k, m_bk[k]);
        SetTextColor(m_config, k, m_fg[k]);
        m_config.SetFont(k, m_fonts[k]);
    }
    m_config.SetWrapMessage(m_wrap->GetValue());
}

// ---------------------------------------------------------------------------------------------
// Columns

CColumnsPage::CColumnsPage(wxWindow* parent, CConfig& config) : wxPanel(parent, 143), m_config(config) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, "Available Columns"));
    m_available = new wxListBox(this, ID_AVAILABLE, wxDefaultPosition, wxSize(170, 200));
    left->Add(m_available, 1, wxEXPAND);
    row->Add(left, 1, wxEXPAND | wxALL, 6);
    auto* mid = new wxBoxSizer(wxVERTICAL);
    auto* add = new wxButton(this, ID_ADD, ">>");
    auto* remove = new wxButton(this, ID_REMOVE, "<<");
    mid->AddStretchSpacer();
    mid->Add(add, 0, wxBOTTOM, 6);
    mid->Add(remove);
    mid->AddStretchSpacer();
    row->Add(mid, 0, wxEXPAND | wxALL, 6);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, "Visible Columns"));
    m_visible = new wxListBox(this, ID_VISIBLE, wxDefaultPosition, wxSize(170, 200));
    right->Add(m_visible, 1, wxEXPAND);
    row->Add(right, 1, wxEXPAND | wxALL, 6);
    auto* updown = new wxBoxSizer(wxVERTICAL);
    auto* up = new wxButton(this, ID_UP, "Up");
    auto* down = new wxButton(this, ID_DOWN, "Down");
    updown->AddStretchSpacer();
    updown->Add(up, 0, wxBOTTOM, 6);
    updown->Add(down);
    updown->AddStretchSpacer();
    row->Add(updown, 0, wxEXPAND | wxALL, 6);
    top->Add(row, 1, wxEXPAND);
    m_autoHide = new wxCheckBox(this, ID_AUTOHIDE, "Automatically hide empty column");
    m_autoHide->SetValue(config.GetAutoHide());
    top->Add(m_autoHide, 0, wxALL, 6);
    SetSizer(top);

    // The available list starts with the headers of fields 0 to 8; the loop below takes out those
    // that are already visible.
    for (int i = 0; i <= 8; ++i)
        m_available->Append(CRecord::FieldInfo(i).header);
    // Keeps the stored order. A name that matches no field header still appears in the visible
    // list, and nothing is taken from the available one.
    for (const wxString& name : config.GetColumnNames()) {
        m_visible->Append(name);
        const int at = FindPrefix(m_available, name);
        if (at != wxNOT_FOUND)
            m_available->Delete(at);
    }
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
    up->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUp(); });
    down->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDown(); });
}

// Moves the selected header to the end of the visible list. If that list already has a match, no
// second one is added, but the header still leaves the available list.
void CColumnsPage::OnAdd() {
    const int sel = m_available->GetSelection();
    if (sel == wxNOT_FOUND)
        return;
    const wxString item = m_available->GetString(sel);
    if (FindPrefix(m_visible, item) == wxNOT_FOUND)
        m_visible->Append(item);
    // Counted before the deletion. Of 5 items, removing index 2 selects the item that moves up to
    // 2, removing index 4 selects 3; after the only item nothing is selected.
    const int count = static_cast<int>(m_available->GetCount());
    m_available->Delete(sel);
    if (count > 1)
        m_available->SetSelection(sel < count - 1 ? sel : sel - 1);
}

void CColumnsPage::OnRemove() {
    const int sel = m_visible->GetSelection();
    if (sel == wxNOT_FOUND)
        return;
    const wxString item = m_visible->GetString(sel);
    m_visible->Delete(sel);
    // Counted after the deletion, unlike in OnAdd: removing index 2 of 3 leaves 2 items and
    // selects index 1.
    const int count = static_cast<int>(m_visible->GetCount());
    if (count > 0)
        m_visible->SetSelection(sel < count ? sel : count - 1);
    // The header goes to the end of the available list, not back to its field position.
    if (FindPrefix(m_available, item) == wxNOT_FOUND)
        m_available->Append(item);
}

// The item is deleted, inserted one place higher and selected again, so that repeated clicks keep
// moving it. The first item stays where it is.
void CColumnsPage::OnUp() {
    const int sel = m_visible->GetSelection();
    if (sel == wxNOT_FOUND || sel == 0)
        return;
    const wxString item = m_visible->GetString(sel);
    m_visible->Delete(sel);
    m_visible->Insert(item, sel - 1);
    m_visible->SetSelection(sel - 1);
}

void CColumnsPage::OnDown() {
    const int sel = m_visible->GetSelection();
    if (sel == wxNOT_FOUND || sel + 1 >= static_cast<int>(m_visible->GetCount()))
        return;
    const wxString item = m_visible->GetString(sel);
    m_visible->Delete(sel);
    // The deletion has moved the followers up, so sel + 1 is just behind the next item: with A, B,
    // C, moving A leaves B, C, and inserting at 1 gives B, A, C.
    m_visible->Insert(item, sel + 1);
    m_visible->SetSelection(sel + 1);
}

// The order of the list is the column order that is stored; an empty list is passed on as no
// names.
void CColumnsPage::Apply() {
    std::vector<wxString> names;
    for (unsigned i = 0; i < m_visible->GetCount(); ++i)
        names.push_back(m_visible->GetString(i));
    m_config.SetColumnNames(names);
    m_config.SetAutoHide(m_autoHide->GetValue());
}

// ---------------------------------------------------------------------------------------------
// The sheet

CConfigSheet::CConfigSheet(wxWindow* parent, CConfig& config) : m_config(config) {
    // Every opening starts from what is stored.
    m_config.Load();
    // The base class is constructed without a window, so Create must come before the buttons and
    // before the book, which is the parent of the pages.
    Create(parent, wxID_ANY, "User configuration options");
    CreateButtons(wxOK | wxCANCEL);
    wxBookCtrlBase* book = GetBookCtrl();
    m_general = new CGeneralPage(book, m_config);
    m_format = new CFormatPage(book, m_config);
    m_columns = new CColumnsPage(book, m_config);
    book->AddPage(m_general, "General");
    book->AddPage(m_format, "Format");
    book->AddPage(m_columns, "Columns");
    // Called after the pages are added, so that the sheet's size takes them into account.
    LayoutDialog();
    Bind(wxEVT_BUTTON, &CConfigSheet::OnOK, this, wxID_OK);
}

// Changes the CConfig in memory only; saving is left to Run, so code that shows the sheet itself
// must save too.
void CConfigSheet::OnOK(wxCommandEvent&) {
    m_general->Apply();
    m_format->Apply();
    m_columns->Apply();
    EndModal(wxID_OK);
}

bool CConfigSheet::Run(wxWindow* parent, CConfig& config) {
    CConfigSheet sheet(parent, config);
    if (sheet.ShowModal() == wxID_OK) {
        config.Save();
        return true;
    }
    // Any result other than OK ends here, including closing the window.
    config.Load();
    return false;
}
