#pragma once
// A date and time control: a date picker and a time picker side by side.

#include <wx/panel.h>

#include "record.h"

class wxDatePickerCtrl;
class wxTimePickerCtrl;

class CDateTimeCtrl : public wxPanel {
public:
    CDateTimeCtrl(wxWindow* parent, wxWindowID id);
    // Seconds are kept; an invalid or null time shows as 30 December 1899.
    void SetTime(const CLogTime& t);
    CLogTime GetTime() const;
    wxDatePickerCtrl* GetDatePicker() const { return m_date; }
    wxTimePickerCtrl* GetTimePicker() const { return m_time; }

private:
    wxDatePickerCtrl* m_date;
    wxTimePickerCtrl* m_time;
};
