#pragma once
// CDateTimeField: a date and a time of day in one field of Tavo's activity dialogs: a date picker
// and a time picker side by side in a sunken panel that takes the tab stop. It starts at the
// current local time; its tooltip shows its value in the text format the dialog chose
// (CDateTimeFormat). UI thread only.

#include <wx/datetime.h>
#include <wx/panel.h>

class wxDatePickerCtrl;
class wxTimePickerCtrl;

class CDateTimeField : public wxPanel {
public:
    CDateTimeField(wxWindow* parent, wxWindowID id);

    // The format the tooltip shows the value in.
    void SetFormat(const wxString& format);
    const wxString& GetFormat() const { return m_format; }
    // The local date and time the field holds; setting it changes both pickers.
    wxDateTime GetValue() const;
    void SetValue(const wxDateTime& value);
    // The value written in the format.
    wxString GetText() const;

    wxDatePickerCtrl* DatePicker() const { return m_date; }
    wxTimePickerCtrl* TimePicker() const { return m_time; }

private:
    void ShowText();

    wxDatePickerCtrl* m_date;
    wxTimePickerCtrl* m_time;
    wxString m_format;
};
