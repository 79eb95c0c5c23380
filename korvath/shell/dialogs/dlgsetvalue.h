#pragma once
// CDlgSetValue: the Set Value rule dialog. Edits the fixed value a destination attribute gets and
// whether it is a string literal, and shows the assignment as an example ("Name = abc", or the
// value between double quotation marks for a string). Any value, also an empty one, is accepted.
// Lives on the caller's stack for one DoModal; UI thread only.

#include "operations.h"
#include "ruledialog.h"

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class CDlgSetValue : public CRuleDialog {
public:
    enum { IDD = 138, IDC_VALUE = 1024, IDC_STRING_VALUE = 1025, IDC_EXAMPLE = 1017 };

    // `rule` is the caller's and is written only on OK and Edit Code; the dialog needs one.
    CDlgSetValue(COperationSetValue* rule, wxWindow* parent);

    wxTextCtrl* ValueEdit() const { return m_value; }
    wxCheckBox* StringCheck() const { return m_string; }
    wxString GetExample() const;

protected:
    bool Apply() override;

private:
    void UpdateExample();

    COperationSetValue* m_rule;
    wxTextCtrl* m_value = nullptr;
    wxCheckBox* m_string = nullptr;
    wxStaticText* m_example = nullptr;
};
