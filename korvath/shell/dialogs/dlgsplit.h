#pragma once
// CDlgSplit: the Split rule dialog. Edits the rule's delimiter text and sub-string index (0 to
// 9999, typed as digits or stepped with the spin button and the arrow keys) and shows an example:
// the delimiter followed by "xxx", index + 3 times, with the piece the rule takes highlighted. An
// index that is empty or out of range is named in the example while typing and refused with a
// message by OK and Edit Code, which keep the dialog open and the rule as it was. Lives on the
// caller's stack for one DoModal; UI thread only.

#include <utility>

#include "operations.h"
#include "ruledialog.h"

class wxSpinButton;
class wxTextCtrl;

class CDlgSplit : public CRuleDialog {
public:
    enum { IDD = 136, IDC_DELIMITER = 1019, IDC_SPIN = 1020, IDC_INDEX = 1021,
           IDC_EXAMPLE = 1022 };
    enum { MAX_INDEX = 9999 };

    // `rule` is the caller's and is written only on OK and Edit Code.
    CDlgSplit(COperationSplit* rule, wxWindow* parent);

    wxTextCtrl* DelimiterEdit() const { return m_delimiter; }
    wxTextCtrl* IndexEdit() const { return m_index; }
    wxTextCtrl* Example() const { return m_example; }
    // The example's highlighted characters [first, second); (0, 0) when nothing is highlighted.
    std::pair<long, long> GetHighlight() const { return m_highlight; }

    // The index typed, when it is a whole number from 0 to MAX_INDEX.
    static bool ParseIndex(const wxString& text, int& index);

protected:
    bool Apply() override;

private:
    void UpdateExample();
    void Step(int delta);

    COperationSplit* m_rule;
    wxTextCtrl* m_delimiter = nullptr;
    wxTextCtrl* m_index = nullptr;
    wxSpinButton* m_spin = nullptr;
    wxTextCtrl* m_example = nullptr;
    std::pair<long, long> m_highlight{0, 0};
    bool m_bReady = false;
};
