#pragma once
// "Sort": up to three keys chosen among the visible columns, each ascending or descending. OK
// writes the keys into CSortKeys::Current() while it checks them.

#include <wx/dialog.h>

class CLogDoc;
class wxChoice;
class wxRadioButton;

class CSort : public wxDialog {
public:
    enum {
        ID_SORTBY = 1003, ID_ASC1 = 1004, ID_DESC1 = 1005,
        ID_THENBY1 = 1006, ID_ASC2 = 1007, ID_DESC2 = 1008,
        ID_THENBY2 = 1009, ID_ASC3 = 1010, ID_DESC3 = 1011
    };
    CSort(wxWindow* parent, const CLogDoc& doc);

    wxChoice* GetKeyChoice(int i) const { return m_choice[i]; }
    wxRadioButton* GetDescending(int i) const { return m_desc[i]; }

private:
    void OnOK(wxCommandEvent& e);
    bool Refuse(const char* which);

    const CLogDoc& m_doc;
    wxChoice* m_choice[3];
    wxRadioButton* m_asc[3];
    wxRadioButton* m_desc[3];
};
