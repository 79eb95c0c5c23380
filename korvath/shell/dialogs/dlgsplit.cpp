/*
 * Edits a delimiter and an index and draws a sample string with the chosen piece highlighted. The
 * spin button, the arrow keys and typing all end in the index field, whose text event runs
 * UpdateExample; that in turn brings the spin button to the typed index. ParseIndex is the one
 * judge of the index text, shared by Step, UpdateExample and Apply, so the example and OK accept
 * the same input.
 */
#include "dlgsplit.h"

#include <algorithm>

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "maputils.h"

namespace {

// The upper bound is written out here and has to change together with MAX_INDEX.
const char kIndexMessage[] = "Please enter an integer between 0 and 9999.";
// UpdateExample counts on this piece being three characters long when it works out the highlight.
const char kPiece[] = "xxx";

wxFont ExampleFont() {
    return wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New");
}

}  // namespace

CDlgSplit::CDlgSplit(COperationSplit* rule, wxWindow* parent)
    : CRuleDialog(parent, IDD, "Split"), m_rule(rule) {
    m_delimiter = new wxTextCtrl(this, IDC_DELIMITER);
    // The validator filters typed characters only; range and emptiness are left to ParseIndex.
    m_index = new wxTextCtrl(this, IDC_INDEX, wxString(), wxDefaultPosition, wxSize(70, -1), 0,
                             wxTextValidator(wxFILTER_DIGITS));
    m_spin = new wxSpinButton(this, IDC_SPIN, wxDefaultPosition, wxDefaultSize,
                              wxSP_VERTICAL | wxSP_ARROW_KEYS);
    m_spin->SetRange(0, MAX_INDEX);
    auto* exampleBox = new wxStaticBoxSizer(wxVERTICAL, this, "Example");
    m_example = new wxTextCtrl(exampleBox->GetStaticBox(), IDC_EXAMPLE, wxString(),
                               wxDefaultPosition, wxSize(380, 60),
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2);
    m_example->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    m_example->SetDefaultStyle(wxTextAttr(*wxBLACK, wxNullColour, ExampleFont()));
    exampleBox->Add(m_example, 1, wxEXPAND | wxALL, 4);

    auto* delimiterLabel = new wxStaticText(this, wxID_ANY, "&Delimiters:");
    auto* indexLabel = new wxStaticText(this, wxID_ANY, "&Sub-string Index:");
    // Each label's mnemonic leads to the window after it in the tab order.
    delimiterLabel->MoveBeforeInTabOrder(m_delimiter);
    indexLabel->MoveBeforeInTabOrder(m_index);
    auto* fields = new wxFlexGridSizer(2, 6, 6);
    fields->AddGrowableCol(1);
    fields->Add(delimiterLabel, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_delimiter, 1, wxEXPAND);
    fields->Add(indexLabel, 0, wxALIGN_CENTER_VERTICAL);
    auto* indexRow = new wxBoxSizer(wxHORIZONTAL);
    indexRow->Add(m_index, 0, wxALIGN_CENTER_VERTICAL);
    indexRow->Add(m_spin, 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(indexRow);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(fields, 0, wxEXPAND | wxALL, 8);
    sizer->Add(exampleBox, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(CreateRuleButtons(), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(sizer);

    if (m_rule) {
        m_delimiter->ChangeValue(m_rule->m_strDelimiter);
        m_index->ChangeValue(wxString::Format("%d", m_rule->m_nSubStrIndex));
    }
    // Until this is set UpdateExample returns at once, so it cannot run against controls that are
    // not yet filled.
    m_bReady = true;
    UpdateExample();

    m_delimiter->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateExample(); });
    m_index->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateExample(); });
    m_spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) {
        // SetValue, unlike ChangeValue, raises the text event, and that redraws the example.
        m_index->SetValue(wxString::Format("%d", e.GetPosition()));
    });
    // Up and Down are consumed here; other keys must be skipped or the field could not be typed
    // in.
    m_index->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_UP)
            Step(1);
        else if (e.GetKeyCode() == WXK_DOWN)
            Step(-1);
        else
            e.Skip();
    });
    m_delimiter->SetFocus();
    CentreOnParent();
}

// Writes `index` only on success. Blanks around the number are dropped, so " 12 " gives 12, while
// "10000" and an empty text fail. ToLong also fails on a number too large for a long.
bool CDlgSplit::ParseIndex(const wxString& text, int& index) {
    long value = 0;
    wxString trimmed = text;
    trimmed.Trim().Trim(false);
    if (trimmed.empty() || !trimmed.IsNumber() || !trimmed.ToLong(&value) || value < 0 ||
        value > MAX_INDEX)
        return false;
    index = static_cast<int>(value);
    return true;
}

// Text that is no valid index counts as 0, so Up then gives 1 and Down gives 0. The clamp makes
// the steps stop at either end instead of wrapping.
void CDlgSplit::Step(int delta) {
    int index = 0;
    if (!ParseIndex(m_index->GetValue(), index))
        index = 0;
    index = std::clamp(index + delta, 0, static_cast<int>(MAX_INDEX));
    m_index->SetValue(wxString::Format("%d", index));
    m_index->SetInsertionPointEnd();
}

void CDlgSplit::UpdateExample() {
    if (!m_bReady)
        return;
    // Reset before the early returns, so that GetHighlight reports nothing when no sample is
    // drawn.
    m_highlight = {0, 0};
    m_example->Clear();
    const wxString delimiter = m_delimiter->GetValue();
    int index = 0;
    if (!ParseIndex(m_index->GetValue(), index)) {
        m_example->AppendText(kIndexMessage);
        return;
    }
    // Done before the delimiter test so that the spin button follows the index even while there is
    // no delimiter.
    m_spin->SetValue(index);
    if (delimiter.empty())
        return;
    wxString text;
    for (int i = 0; i < index + 3; ++i)
        text += delimiter + kPiece;
    m_example->AppendText(text);
    const long length = static_cast<long>(delimiter.length()) + 3;
    // Each repeat is the delimiter plus three characters, and the piece ends its repeat. With ","
    // and index 2 the length is 4 and the range is 9 to 12, the "xxx" of the third repeat; two
    // more repeats follow it.
    m_highlight = {(index + 1) * length - 3, (index + 1) * length};
    wxTextAttr highlight(wxColour(255, 0, 0), wxNullColour, ExampleFont().Bold());
    highlight.SetFontUnderlined(wxTEXT_ATTR_UNDERLINE_DOUBLE);
    m_example->SetStyle(m_highlight.first, m_highlight.second, highlight);
    // Appending leaves the view at the end of the text, so a long sample is brought back to its
    // start.
    m_example->SetInsertionPoint(0);
    m_example->ShowPosition(0);
}

bool CDlgSplit::Apply() {
    int index = 0;
    // Checked before either field is written, so a refused index leaves the delimiter in the rule
    // unchanged too.
    if (!ParseIndex(m_index->GetValue(), index)) {
        AppMessageBoxText(this, kIndexMessage, wxOK | wxICON_EXCLAMATION);
        m_index->SetFocus();
        m_index->SelectAll();
        return false;
    }
    if (m_rule) {
        m_rule->m_nSubStrIndex = index;
        m_rule->m_strDelimiter = m_delimiter->GetValue();
    }
    return true;
}
