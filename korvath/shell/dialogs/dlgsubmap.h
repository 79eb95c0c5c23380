#pragma once
// CDlgSubmap: the Submap rule dialog. Lists the server's maps whose source and destination
// business-object types are those of the rule, finds one by its first letters (the list find box),
// and takes a condition. OK and Edit Code write the chosen map's name, the condition and the
// submap type "ZmMap" into the rule; with no map chosen they end the dialog as cancelled. When the
// server cannot be asked the list holds only the rule's current map; when it has no fitting map,
// DoModal says so (string 770) and answers Cancel without showing the dialog. Lives on the
// caller's stack for one DoModal; UI thread only.

#include "operations.h"
#include "ruledialog.h"

class CListFindBox;
class wxListCtrl;
class wxTextCtrl;

class CDlgSubmap : public CRuleDialog {
public:
    enum { IDD = 137, IDC_MAP_LIST = 1004, IDC_CONDITION = 1023 };

    // `rule` is the caller's and is written only on OK and Edit Code. Asks the server for the
    // fitting maps.
    CDlgSubmap(COperationSubMap* rule, wxWindow* parent);

    int DoModal() override;

    wxListCtrl* List() const { return m_list; }
    CListFindBox* FindBox() const { return m_findBox; }
    wxTextCtrl* ConditionEdit() const { return m_condition; }

protected:
    bool Apply() override;

private:
    void FillMaps();

    COperationSubMap* m_rule;
    wxListCtrl* m_list = nullptr;
    CListFindBox* m_findBox = nullptr;
    wxTextCtrl* m_condition = nullptr;
    bool m_bNoMaps = false;
};
