#pragma once
// "Filter settings": which fields filter, the accepted values per field, the message text and
// the time range. Edits a copy of the filter; OK writes it back, Cancel changes nothing.

#include <string>
#include <vector>

#include <wx/dialog.h>

#include "filter.h"

class CLogDoc;
class CDateTimeCtrl;
class wxCheckBox;
class wxCheckListBox;
class wxNotebook;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxButton;
class wxBookCtrlEvent;

class CFilterDlg : public wxDialog {
public:
    enum {
        ID_LIST = 1000, ID_START = 1012, ID_END = 1013,
        ID_CHK_TYPE = 1014, ID_CHK_BUSOBJ = 1015, ID_CHK_SYSTEM = 1016, ID_CHK_SUBSYSTEM = 1017,
        ID_CHK_FLOW = 1018, ID_CHK_MSGID = 1019, ID_CHK_TIME = 1020,
        ID_TABS = 1062, ID_MODE_START = 1064, ID_MODE_END = 1065, ID_MODE_RANGE = 1066,
        ID_LBL_START = 1067, ID_LBL_END = 1068, ID_LBL_BASED = 1070,
        ID_SELECTALL = 1077, ID_DESELECTALL = 1078, ID_INVERT = 1079,
        ID_CHK_MESSAGE = 1080, ID_CHK_THREAD = 1081, ID_MSGTEXT = 1082, ID_LBL_MSG = 1083,
        ID_NOCASE = 1084
    };
    // The field each tab shows, in tab order.
    static const int kTabField[9];

    CFilterDlg(wxWindow* parent, CFilter& filter, const CLogDoc& doc);

    // Shows the tab of a field, as a click on it does.
    void ShowTab(int tab);
    const CFilter& GetWorkingCopy() const { return m_work; }
    wxCheckListBox* GetList() const { return m_list; }
    CDateTimeCtrl* GetStartCtrl() const { return m_startCtrl; }
    CDateTimeCtrl* GetEndCtrl() const { return m_endCtrl; }

private:
    void KeepChoices();
    void ShowDateMode(int mode);
    int SelectedDateMode() const;
    void OnOK(wxCommandEvent& e);
    void OnTabChanged(wxBookCtrlEvent& e);

    CFilter& m_filter;
    CFilter m_work;
    const CLogDoc& m_doc;
    int m_shownField = -100;  // field of the tab shown; none yet
    std::vector<std::string> m_listValues;
    wxCheckBox* m_checks[9] = {};  // by field
    wxNotebook* m_tabs;
    wxCheckListBox* m_list;
    wxButton* m_selButtons[3];
    wxStaticText* m_lblBased;
    wxRadioButton* m_modes[3];
    wxStaticText* m_lblStart;
    wxStaticText* m_lblEnd;
    CDateTimeCtrl* m_startCtrl;
    CDateTimeCtrl* m_endCtrl;
    wxStaticText* m_lblMsg;
    wxTextCtrl* m_msgText;
    wxCheckBox* m_noCase;
};
