/*
 * Joins two pickers into one control whose value is a CLogTime. SetTime splits a time between
 * them, and GetTime puts it together again from both.
 */
#include "datetimectrl.h"

#include <wx/datectrl.h>
#include <wx/sizer.h>
#include <wx/timectrl.h>

CDateTimeCtrl::CDateTimeCtrl(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL) {
    m_date = new wxDatePickerCtrl(this, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                  wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    m_time = new wxTimePickerCtrl(this, wxID_ANY);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_date, 0, wxRIGHT, 4);
    row->Add(m_time, 0);
    SetSizerAndFit(row);
}

void CDateTimeCtrl::SetTime(const CLogTime& t) {
    // Seconds 0 stand in for an invalid time, so the pickers get a real date.
    wxDateTime dt = CLogTime{t.IsValid() ? t.secs : 0, CLogTime::VALID}.ToWx();
    m_date->SetValue(dt);
    m_time->SetTime(dt.GetHour(), dt.GetMinute(), dt.GetSecond());
}

CLogTime CDateTimeCtrl::GetTime() const {
    wxDateTime d = m_date->GetValue();
    int h = 0, m = 0, s = 0;
    m_time->GetTime(&h, &m, &s);
    if (!d.IsValid())
        return {0, CLogTime::INVALID};
    // wxDateTime counts months from 0, so January, 0, is passed as 1.
    return CLogTime::FromParts(d.GetYear(), d.GetMonth() + 1, d.GetDay(), h, m, s);
}
