/*
 * Shows report text in one pane and turns a double click on a line into a jump in the open map.
 * Lines, lists and string ids are all added through AddText, which applies the line rule and
 * scrolls to the end.
 */
#include "outputwnd.h"

#include <wx/sizer.h>

#include "korvathdoc.h"
#include "outputtext.h"
#include "shellstrings.h"

COutputWnd::COutputWnd(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    SetName("Output");
    m_text = new wxTextCtrl(this, IDC_OUTPUT_TEXT, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL | wxVSCROLL);
    m_text->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE).FaceName("Courier New")));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_text, 1, wxEXPAND);
    SetSizer(sizer);
    m_text->Bind(wxEVT_LEFT_DCLICK, &COutputWnd::OnDoubleClick, this);
}

wxString COutputWnd::GetCaretLine() const {
    long col = 0, row = 0;
    // A position that gives no valid row yields an empty line, which the double click takes as
    // nothing to do.
    if (!m_text->PositionToXY(m_text->GetInsertionPoint(), &col, &row) || row < 0 ||
        row >= m_text->GetNumberOfLines())
        return wxString();
    return m_text->GetLineText(row);
}

void COutputWnd::OnDoubleClick(wxMouseEvent& event) {
    // The pane's own handling puts the caret on the line first (and selects the word).
    event.Skip();
    // Runs once the click is fully handled, and asks for the document only then, so none is held
    // across the delay.
    CallAfter([this] {
        CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
        const wxString line = GetCaretLine();
        if (doc && !line.empty())
            doc->GoToOutputLine(line);
    });
}

void COutputWnd::Clear() {
    m_text->Clear();
}

void COutputWnd::AddText(const wxString& text) {
    // Appending at the end keeps the pane's own state (caret, undo) and scrolls it into view.
    wxString added;
    // The rule is applied to a separate string, so the pane's whole text need not be read and set
    // again.
    AppendOutputLine(added, text);
    m_text->SetInsertionPointEnd();
    m_text->AppendText(added);
    m_text->ShowPosition(m_text->GetLastPosition());
}

void COutputWnd::AddLines(const wxArrayString& lines) {
    for (const wxString& line : lines)
        AddText(line);
}

void COutputWnd::AddString(int id) {
    AddText(ShellString(id));
}
