/*
 * Makes one value out of two pickers: the date picker gives the day, the time picker the hour,
 * minute and second. Changes by the user, SetValue and SetFormat all end in ShowText, which
 * rebuilds the tooltip from GetText.
 */
#include "datetimefield.h"

#include <wx/dateevt.h>
#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/timectrl.h>

#include "datetimeformat.h"

CDateTimeField::CDateTimeField(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_SUNKEN),
      m_format(CDateTimeFormat::k24Hour) {
    const wxDateTime now = wxDateTime::Now();
    m_date = new wxDatePickerCtrl(this, wxID_ANY, now, wxDefaultPosition, wxDefaultSize,
                                  wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_time = new wxTimePickerCtrl(this, wxID_ANY, now);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_date, 1, wxEXPAND | wxRIGHT, 4);
    sizer->Add(m_time, 0, wxEXPAND);
    SetSizerAndFit(sizer);
    // Skip lets the event travel on, so a dialog around the field can still react to the change.
    m_date->Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& event) { event.Skip(); ShowText(); });
    m_time->Bind(wxEVT_TIME_CHANGED, [this](wxDateEvent& event) { event.Skip(); ShowText(); });
    ShowText();
}

void CDateTimeField::SetFormat(const wxString& format) {
    m_format = format;
    ShowText();
}

wxDateTime CDateTimeField::GetValue() const {
    wxDateTime value = m_date->GetValue();
    if (!value.IsValid())
        return value;
    int hour = 0, minute = 0, second = 0;
    m_time->GetTime(&hour, &minute, &second);
    // The time overwrites the one carried by the date: 5 March with 14:30:05 in the time picker
    // gives 5 March 14:30:05.
    value.SetHour(static_cast<wxDateTime::wxDateTime_t>(hour));
    value.SetMinute(static_cast<wxDateTime::wxDateTime_t>(minute));
    value.SetSecond(static_cast<wxDateTime::wxDateTime_t>(second));
    return value;
}

void CDateTimeField::SetValue(const wxDateTime& value) {
    // An invalid date is ignored and both pickers keep what they show.
    if (!value.IsValid())
        return;
    m_date->SetValue(value);
    m_time->SetTime(value.GetHour(), value.GetMinute(), value.GetSecond());
    // Setting the pickers from code sends no change event, so the tooltip is renewed here.
    ShowText();
}

wxString CDateTimeField::GetText() const { return CDateTimeFormat::Format(GetValue(), m_format); }

void CDateTimeField::ShowText() {
    const wxString text = GetText();
    for (wxWindow* window : {static_cast<wxWindow*>(this), static_cast<wxWindow*>(m_date),
                             static_cast<wxWindow*>(m_time)})
        window->SetToolTip(text);
}
