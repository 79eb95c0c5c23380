// The Find bar in the main frame on the demo map CustomerAddressLabel: shown and hidden by
// Edit > Find, text found in attribute paths and rule code, unlinked attributes listed, and a
// result sent to the frame's windows.
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "findwnd.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "mainframe.h"
#include "shelltest.h"

namespace {

class CFindBarTest : public CShellTest {
protected:
    void SetUp() override {
        StartOnDemo();
        ASSERT_TRUE(app->GetDocument()->OpenMapFromServer("CustomerAddressLabel"));
    }
};

// A result row as the list shows it: the path, then "N" and "C" for the marks under "Name" and
// "Code".
std::vector<wxString> Rows(CFindResultList* list) {
    std::vector<wxString> rows;
    for (long row = 0; row < list->GetItemCount(); ++row) {
        const SFindHit& hit = list->GetHits()[row];
        rows.push_back(list->GetItemText(row) + (hit.m_bName ? " N" : "") +
                       (hit.m_bCode ? " C" : ""));
    }
    return rows;
}

}  // namespace

TEST_F(CFindBarTest, FindsTextAndUnlinkedAttributesAndSelectsAResult) {
    CMainFrame* frame = app->GetMainFrame();
    EXPECT_TRUE(Shown("Edit/Find...").enabled);
    EXPECT_FALSE(frame->IsFindBarShown());
    Choose("Edit/Find...");
    ASSERT_TRUE(frame->IsFindBarShown());
    EXPECT_TRUE(Shown("Edit/Find...").checked);
    CFindWnd* bar = frame->GetFindWnd();

    struct Case {
        int mode;  // the radio button
        const char* text;
        bool attribute, code, caseSensitive;
        std::vector<wxString> rows;
    };
    const Case cases[] = {
        {CFindWnd::IDC_TEXT, "name", true, true, false, {"Cust.Name N", "Label.Street C"}},
        {CFindWnd::IDC_TEXT, "NAME", true, false, true, {}},
        {CFindWnd::IDC_TEXT, "cust", true, false, false,
         {"Cust.Addresses N", "Cust.Contact N", "Cust.CreditLimit N", "Cust.CustomerId N",
          "Cust.Name N", "Cust.Notes N", "Cust.ObjectEventId N", "Cust.Since N",
          "Cust.Status N"}},
        // Characters with a meaning in patterns are plain text.
        {CFindWnd::IDC_TEXT, "Cust.get(", false, true, true,
         {"Label.AddressId C", "Label.City C"}},
        {CFindWnd::IDC_TEXT, "[;]", false, true, true, {}},
        // The unlinked search ignores the text and the check boxes.
        {CFindWnd::IDC_UNLINKED, "ignored", false, false, false,
         {"Cust.Addresses", "Cust.Contact", "Cust.CreditLimit", "Cust.ObjectEventId",
          "Cust.Since", "Label.ObjectEventId", "Label.PostalCode"}},
    };
    for (const Case& c : cases) {
        auto* radio = dynamic_cast<wxRadioButton*>(bar->FindWindow(c.mode));
        ASSERT_NE(radio, nullptr);
        radio->SetValue(true);
        wxCommandEvent select(wxEVT_RADIOBUTTON, c.mode);
        select.SetEventObject(radio);
        radio->ProcessWindowEvent(select);
        const bool text = c.mode == CFindWnd::IDC_TEXT;
        for (wxWindow* control : std::initializer_list<wxWindow*>{
                 bar->FindEdit(), bar->AttributeCheck(), bar->CodeCheck(), bar->CaseCheck()})
            EXPECT_EQ(control->IsEnabled(), text) << c.text;
        bar->FindEdit()->ChangeValue(c.text);
        bar->AttributeCheck()->SetValue(c.attribute);
        bar->CodeCheck()->SetValue(c.code);
        bar->CaseCheck()->SetValue(c.caseSensitive);
        ClickButton(bar, CFindWnd::IDC_FIND);
        EXPECT_EQ(Rows(bar->Results()), c.rows) << c.text;
    }

    // Activating a result asks the frame's windows to select its attribute.
    wxString selected;
    auto* view = new wxWindow(frame, wxID_ANY);
    view->Bind(WM_SELECT_ATTRIBUTE, [&](wxCommandEvent& e) { selected = e.GetString(); });
    bar->Results()->SetItemState(5, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, CFindWnd::IDC_RESULTS);
    activate.SetEventObject(bar->Results());
    activate.m_itemIndex = 5;
    bar->Results()->ProcessWindowEvent(activate);
    EXPECT_EQ(selected, "Label.ObjectEventId");
    view->Destroy();

    ClickButton(bar, CFindWnd::IDC_CLOSE);
    EXPECT_FALSE(frame->IsFindBarShown());
    EXPECT_FALSE(Shown("Edit/Find...").checked);
}
