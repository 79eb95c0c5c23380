// The Map Properties sheet on a real window over the demo repository's maps, opened through the
// main frame's Map Properties command: the General page's values, the Business Objects page's
// renames, type changes and indexes with every rule, verb code, breakpoint and view following,
// before and after the map is saved to the server and opened again.
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include "codeframeregistry.h"
#include "dialogtest.h"
#include "dlgexpbuilder.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "listfindlink.h"
#include "mainframe.h"
#include "msgview.h"
#include "outputwnd.h"
#include "tableboview.h"
#include "ppbusobj.h"
#include "ppbusobjprop.h"
#include "ppgeneralprop.h"
#include "psmapproperties.h"
#include "shellsession.h"
#include "tableview.h"
#include "verbview.h"
#include "zmgrid.h"

using vostrel::test::OnNextModal;
using vostrel::test::PumpEvents;

namespace {

// Compared whole with the recorded prompts, so any change of wording or spacing in the sheet's
// question must be made here too.
const char* const kQuestion766 =
    "Changing the properties of business object may invalidate related transformations. "
    "Continue changing properties?";

// FindWindow searches nested windows as well, so `page` may be a sheet page or a whole dialog such
// as the expression builder. A missing id and a control of another class both give null, and the
// failure prints the id.
wxTextCtrl* Edit(wxWindow* page, int id) {
    auto* edit = dynamic_cast<wxTextCtrl*>(page->FindWindow(id));
    EXPECT_NE(edit, nullptr) << id;
    return edit;
}

// Every cell text of a grid, row by row.
std::vector<wxString> CellTexts(const CZMGrid& grid) {
    // Grid rows and columns count from 1 and both ends are included. In a grid of 2 rows and 3
    // columns, cell (2, 1) lands at index 3 of the result.
    std::vector<wxString> texts;
    for (int row = 1; row <= grid.GetRowCount(); ++row)
        for (int col = 1; col <= grid.GetColCount(); ++col)
            texts.push_back(grid.GetCellText(row, col));
    return texts;
}

bool Shows(const CZMGrid& grid, const wxString& text) {
    // A cell must equal `text` as a whole: "Addr" does not match a cell reading "Address (Addr)".
    const std::vector<wxString> texts = CellTexts(grid);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class CMapPropertiesTest : public CDialogTest {
protected:
    // Runs Map Properties with `act` driving the sheet.
    void RunSheet(std::function<void(CPSMapProperties&)> act) {
        // The handler is registered before the command, because the sheet is modal and Choose
        // returns after it has closed. `act` therefore has to end by pressing a button that closes
        // the sheet. A dialog of another class makes the reference cast throw.
        OnNextModal([act](wxDialog& d) { act(dynamic_cast<CPSMapProperties&>(d)); });
        Choose("Edit/Map Properties...");
        // Lets events posted while the sheet was closing reach the document and the views before
        // the test looks at them.
        PumpEvents();
    }
    // Selects the business object's row of the page as a click does.
    static void SelectRow(CPPBusObjProp& page, const wxString& name) {
        // A start of -1 searches from the first row, and a result of -1 means no such name. The
        // ASSERT leaves this helper, not the test that called it.
        const long row = page.List()->FindItem(-1, name);
        ASSERT_GE(row, 0) << name;
        page.List()->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                  wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        // Called directly so that the page's fields hold this row's values at once, without
        // depending on the list's selection event.
        page.ShowRow(row);
    }
    // Types into the fields of a business object as the user does.
    static void SetFields(CPPBusObjProp& page, const wxString& name, const wxString& newName,
                          const wxString& index = wxString()) {
        // The row is selected first because the page has one set of fields for all its business
        // objects; text set before would belong to the row shown until then.
        SelectRow(page, name);
        if (!newName.empty())
            page.NameEdit()->SetValue(newName);
        // An empty argument leaves its field as it is, so callers can change the index alone. A
        // blank name has to be typed as spaces, and an empty one cannot be entered through this
        // helper.
        if (!index.empty())
            page.IndexEdit()->SetValue(index);
    }
    // Saves the map to the server, closes it and opens it again.
    void SaveAndReopen() {
        // Copied before the map is closed, since the document's properties belong to the open map
        // and the name is needed afterwards to pick it again.
        const wxString name = doc->m_mapProps.m_strMapName;
        ASSERT_TRUE(doc->SaveMapToServer(false));
        // Closing between the save and OpenMap makes later checks read what the server stored, not
        // what was left in memory. Rules and objects should be looked up again after this, as the
        // tests do.
        ASSERT_TRUE(doc->CloseMap(false));
        OpenMap(name);
    }
    // Looked up by destination path, with null when no rule writes there. The tests use the null
    // result to show that an old path is gone.
    COperationBase* Rule(const wxString& path) { return doc->Indexes().FindOperation(path); }
    // The key is an object's name, such as "Addr", or the path of a child in it, such as
    // "Addr.Contact". The lookup answers the owning object and, through `pos`, the entry's place
    // in its list; the result is null when the owner is no CBusObjOut or `pos` stays negative. The
    // pointer refers into that list, so it should not be kept across changes to it.
    CVerbCode* VerbCode(const wxString& key) {
        int pos = -1;
        CBusObjBase* obj = doc->FindVerbCodeEntry(key, pos);
        auto* out = dynamic_cast<CBusObjOut*>(obj);
        return out && pos >= 0 ? &out->m_verbCodes[pos] : nullptr;
    }
    wxString OutputText() { return app->GetMainFrame()->GetOutputWnd()->GetText(); }
};

}  // namespace

TEST_F(CMapPropertiesTest, GeneralPageShowsTheMapAndWritesItsChangesOnOK) {
    OpenMap("SalesOrderToInvoice");
    RunSheet([](CPSMapProperties& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Map Properties");
        EXPECT_EQ(sheet.GetBookCtrl()->GetCurrentPage(), sheet.General());
        CPPGeneralProp* page = sheet.General();
        EXPECT_EQ(Edit(page, CPPGeneralProp::IDC_MAP_NAME)->GetValue(), "SalesOrderToInvoice");
        EXPECT_EQ(Edit(page, CPPGeneralProp::IDC_TRACE_LEVEL)->GetValue(), "1");
        EXPECT_EQ(Edit(page, CPPGeneralProp::IDC_VALIDATION_LEVEL)->GetValue(), "0");
        wxTextCtrl* local = Edit(page, CPPGeneralProp::IDC_LOCAL_DECLARATION);
        // The text matters for the selection made below: "taxRate" begins after the seven
        // characters of "double " and ends at 14.
        EXPECT_EQ(local->GetValue(), "double taxRate = 0.081;");

        Edit(page, CPPGeneralProp::IDC_TRACE_LEVEL)->SetValue("3");
        Edit(page, CPPGeneralProp::IDC_VALIDATION_LEVEL)->SetValue("5");
        dynamic_cast<wxCheckBox*>(page->FindWindow(CPPGeneralProp::IDC_FAIL_ON_INVALID))
            ->SetValue(true);
        Edit(page, CPPGeneralProp::IDC_FILE_DECLARATION)->SetValue("import java.util.*;");
        // The built code takes the place of the selection, the caret after it.
        local->SetSelection(7, 14);  // "taxRate"
        // Registered while the sheet is itself running modally, so this handler takes the builder
        // that the next click opens on top of it.
        OnNextModal([](wxDialog& d) {
            auto& builder = dynamic_cast<CDlgExpBuilder&>(d);
            EXPECT_EQ(builder.GetParent(), nullptr);
            Edit(&builder, CDlgExpBuilder::IDC_CODE)->SetValue("rate");
            ClickButton(&builder, wxID_OK);
        });
        // The click returns after the builder has closed, which lets the next lines read the
        // edited declaration at once.
        ClickButton(page, CPPGeneralProp::IDC_LOCAL_EXPRESSION);
        EXPECT_EQ(local->GetValue(), "double rate = 0.081;");
        // The replaced text began at 7 and "rate" has 4 characters, so the caret belongs at 7 + 4
        // = 11.
        EXPECT_EQ(local->GetInsertionPoint(), 11);
        ClickButton(&sheet, wxID_OK);
    });
    const CMapProperties& props = doc->m_mapProps;
    EXPECT_EQ(props.m_nTraceLevel, 3);
    EXPECT_EQ(props.m_nDataValidationLevel, 5);
    EXPECT_TRUE(props.m_bFailOnInvalidData);
    // The page did not touch this setting, so it shows that OK leaves the neighbours of a changed
    // option alone.
    EXPECT_FALSE(props.m_bImplicitDBTransaction);
    EXPECT_EQ(props.m_strFileDeclaration, "import java.util.*;");
    EXPECT_EQ(props.m_strLocalDeclaration, "double rate = 0.081;");
    EXPECT_TRUE(doc->IsModified());
    // Changes on the General page alone raise no question; question 766 belongs to changes of
    // business objects.
    EXPECT_TRUE(Asked().empty());

    // The same values are checked once more after a round trip, which proves that they are part of
    // the stored map.
    SaveAndReopen();
    EXPECT_EQ(doc->m_mapProps.m_nTraceLevel, 3);
    EXPECT_EQ(doc->m_mapProps.m_nDataValidationLevel, 5);
    EXPECT_TRUE(doc->m_mapProps.m_bFailOnInvalidData);
    EXPECT_EQ(doc->m_mapProps.m_strLocalDeclaration, "double rate = 0.081;");
}

TEST_F(CMapPropertiesTest, LevelsOutsideTheRangeKeepTheSheetOpen) {
    OpenMap("SalesOrderToInvoice");
    struct Case {
        int edit;
        const char* text;
        const char* prompt;
    };
    // The range is tried just outside both ends and far above it. Text that is no number gets a
    // different prompt, without the range.
    const Case cases[] = {
        {CPPGeneralProp::IDC_TRACE_LEVEL, "6", "Please enter an integer between 0 and 5."},
        {CPPGeneralProp::IDC_TRACE_LEVEL, "-1", "Please enter an integer between 0 and 5."},
        {CPPGeneralProp::IDC_VALIDATION_LEVEL, "1500", "Please enter an integer between 0 and 5."},
        {CPPGeneralProp::IDC_VALIDATION_LEVEL, "two", "Please enter an integer."},
    };
    for (const Case& c : cases) {
        // Cleared for every case, because the comparison below expects exactly one prompt and
        // earlier cases would add theirs.
        messages->shown.clear();
        RunSheet([&](CPSMapProperties& sheet) {
            Edit(sheet.General(), c.edit)->SetValue(c.text);
            ClickButton(&sheet, wxID_OK);
            // Still modal after OK means the sheet refused to close.
            EXPECT_TRUE(sheet.IsModal()) << c.text;
            EXPECT_EQ(Asked(), std::vector<wxString>{c.prompt}) << c.text;
            // Ends the modal loop that the refused OK left running; without it RunSheet would not
            // return.
            ClickButton(&sheet, wxID_CANCEL);
        });
        // The map still has its opening values of 1 and 0, so all cases can share one open map.
        EXPECT_EQ(doc->m_mapProps.m_nTraceLevel, 1) << c.text;
        EXPECT_EQ(doc->m_mapProps.m_nDataValidationLevel, 0) << c.text;
        EXPECT_FALSE(doc->IsModified()) << c.text;
    }
}

TEST_F(CMapPropertiesTest, OKWithoutTouchingAnythingAsksAndChangesNothing) {
    OpenMap("SalesOrderToInvoice");
    RunSheet([](CPSMapProperties& sheet) {
        ASSERT_NE(sheet.BusObjs(), nullptr);
        CPPBusObjProp& page = *sheet.BusObjs();
        // Every business object in the document's order, with its role; the first is shown.
        ASSERT_EQ(page.List()->GetItemCount(), 3);
        // The rows follow the document's order and are not sorted: "Work" comes last although
        // "Inv" follows "Order".
        const char* rows[][2] = {{"Order", "Source"}, {"Inv", "Destination"},
                                 {"Work", "Temporary"}};
        for (long row = 0; row < 3; ++row) {
            EXPECT_EQ(page.List()->GetItemText(row, CPPBusObjProp::COL_NAME), rows[row][0]);
            EXPECT_EQ(page.List()->GetItemText(row, CPPBusObjProp::COL_ROLE), rows[row][1]);
        }
        EXPECT_EQ(page.NameEdit()->GetValue(), "Order");
        EXPECT_EQ(page.DefinitionEdit()->GetValue(), "SalesOrder");
        EXPECT_EQ(page.IndexEdit()->GetValue(), "0");
        EXPECT_TRUE(page.ChangeButton()->IsEnabled());
        // Moves to a second row before OK, so the test also covers that merely showing another
        // object is not taken for an edit.
        SelectRow(page, "Work");
        // A temporary object has no definition on the server to name, so the field shows its role
        // instead.
        EXPECT_EQ(page.DefinitionEdit()->GetValue(), "Temporary");
        EXPECT_FALSE(page.ChangeButton()->IsEnabled()) << "a temporary object keeps its type";
        ClickButton(&sheet, wxID_OK);
    });
    EXPECT_TRUE(Asked().empty());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(CMapPropertiesTest, ABusObjectWindowOpensTheSheetOnItsRow) {
    OpenMap("SalesOrderToInvoice");
    OnNextModal([](wxDialog& d) {
        auto& sheet = dynamic_cast<CPSMapProperties&>(d);
        EXPECT_EQ(sheet.GetBookCtrl()->GetCurrentPage(), sheet.BusObjs());
        EXPECT_EQ(sheet.BusObjs()->NameEdit()->GetValue(), "Work");
        // Rows count from 0 here, so 2 is the third business object, "Work".
        EXPECT_EQ(FirstSelectedRow(sheet.BusObjs()->List()), 2);
        ClickButton(&sheet, wxID_CANCEL);
    });
    // The name is passed in capitals while the object is called "Work", so the row must be found
    // without regard to case. The call is modal, which is why the handler is registered first.
    doc->ShowMapProperties(true, "WORK");
}

TEST_F(CMapPropertiesTest, RenamingCarriesTheNameIntoRulesVerbCodeBreakpointsAndViews) {
    OpenMap("CustomerAddressLabel");
    // Generated rules get their code written again under the new names.
    Rule("Label.AddressId")->m_bGenerated = true;
    Rule("Label.Street")->m_bGenerated = true;
    // Breakpoints are kept by destination path, so this one has to move to "Addr.City" with the
    // rename.
    ASSERT_TRUE(doc->ToggleBreakpointAt("Label.City"));
    // One code window for a rule and one for a business object are opened, to see both kinds
    // closed by the rename.
    doc->OpenOperationCodeFrame(Rule("Label.City"));
    doc->OpenBusObjCodeFrame("Label");
    PumpEvents();
    ASSERT_EQ(doc->CodeFrames().GetOperationFrameCount(), 1);
    auto* label = dynamic_cast<CBusObjOut*>(doc->Indexes().FindBusObj("Label"));
    ASSERT_NE(label, nullptr);
    // Added straight to the object's list under a child's path. The rename must then replace the
    // leading "Label" of a longer key as well as the key that is the bare object name.
    label->m_verbCodes.push_back({"// the child's verb\n", "Custom", "Label.Contact", 0});
    CMainFrame* frame = app->GetMainFrame();
    // The starting state for the later check: the verb's setting is shown in the verb view until
    // the rename empties it.
    EXPECT_TRUE(Shows(*frame->GetVerbView()->GetGrid(), "Create"));

    RunSheet([](CPSMapProperties& sheet) {
        CPPBusObjProp& page = *sheet.BusObjs();
        // Both objects are renamed in one visit. The first name has to survive the move to the
        // second row, as the fields are shared.
        SetFields(page, "Label", "Addr");
        // Surrounding blanks are dropped: "  Client " is stored as "Client", which the lookups
        // below rely on.
        SetFields(page, "Cust", "  Client ");
        ClickButton(&sheet, wxID_OK);
    });
    // One question covers both renames. No answer was queued, and the renames below went through,
    // so the default answer accepts.
    EXPECT_EQ(Asked(), std::vector<wxString>{kQuestion766});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->Indexes().FindBusObj("Label"), nullptr);
    ASSERT_NE(doc->Indexes().FindBusObj("Addr"), nullptr);
    ASSERT_NE(doc->Indexes().FindBusObj("Client"), nullptr);
    // The lookup tables are kept apart from the document's lists, so a rename has to update both
    // in step.
    EXPECT_TRUE(doc->Indexes().AgreeWithLists());

    for (const char* path : {"Addr.AddressId", "Addr.Street", "Addr.City", "Addr.Country"}) {
        EXPECT_NE(Rule(path), nullptr) << path;
        // Mid(5) cuts off "Addr.", so "Addr.City" becomes "City" and then "Label.City", the path
        // that must no longer lead to a rule.
        EXPECT_EQ(Rule(wxString(path).Mid(5).Prepend("Label.")), nullptr) << path;
    }
    // This rule was not marked as generated, yet its source path follows the rename of "Cust" to
    // "Client".
    EXPECT_EQ(Rule("Addr.City")->m_sources[0].m_strPath, "Client.Notes");
    EXPECT_EQ(Rule("Addr.Street")->m_sources[1].m_strPath, "Client.Status");
    for (const char* path : {"Addr.AddressId", "Addr.Street"}) {
        const wxString code = Rule(path)->m_strCode;
        // Generated code is written anew from the rule, so it must name both new instances and
        // have no trace of the old one.
        EXPECT_TRUE(code.Contains("Client.") && code.Contains("Addr") && !code.Contains("Label"))
            << code;
    }
    EXPECT_TRUE(doc->HasBreakpoint("Addr.City"));
    EXPECT_FALSE(doc->HasBreakpoint("Label.City"));
    EXPECT_TRUE(doc->CodeFrames().IsEmpty()) << "the old names' code windows are closed";

    // The verb code stays under the new name; its setting is emptied.
    const CVerbCode* verb = VerbCode("Addr");
    ASSERT_NE(verb, nullptr);
    // Hand-written code is moved but not edited, so the text still says "Label" although its key
    // is now "Addr".
    EXPECT_EQ(verb->m_strCode, "Label.setVerb(\"Create\");\n");
    EXPECT_EQ(verb->m_strSetting, "");
    ASSERT_NE(VerbCode("Addr.Contact"), nullptr);
    EXPECT_EQ(VerbCode("Addr.Contact")->m_strCode, "// the child's verb\n");
    EXPECT_EQ(VerbCode("Label.Contact"), nullptr);
    // Custom code that still names the old instance is pointed out.
    EXPECT_NE(OutputText().Find("verb code at business object <Addr> uses 'Label'"), wxNOT_FOUND);

    // The setting shown as "Create" was emptied by the rename, so the verb view has to lose it
    // without the map being opened again.
    EXPECT_FALSE(Shows(*frame->GetVerbView()->GetGrid(), "Create"));
    // A found row is above 0 and -1 means none, which together show that the table view replaced
    // the old path and did not merely add the new one.
    EXPECT_GT(frame->GetTableView()->FindDestRow("Addr.City"), 0);
    EXPECT_EQ(frame->GetTableView()->FindDestRow("Label.City"), -1);
    // This view labels an object as type and then instance name in brackets; the type stays and
    // only the bracketed part changes.
    EXPECT_TRUE(Shows(*frame->GetTableBoView()->GetGrid(), "Address (Addr)"));
    EXPECT_TRUE(Shows(*frame->GetTableBoView()->GetGrid(), "Customer (Client)"));

    // After reopening, the regenerated code, the moved verb code and the new paths must all come
    // back from the server.
    SaveAndReopen();
    EXPECT_NE(Rule("Addr.City"), nullptr);
    EXPECT_EQ(Rule("Addr.City")->m_sources[0].m_strPath, "Client.Notes");
    EXPECT_TRUE(Rule("Addr.AddressId")->m_strCode.Contains("Client."));
    ASSERT_NE(VerbCode("Addr"), nullptr);
    EXPECT_EQ(VerbCode("Addr")->m_strCode, "Label.setVerb(\"Create\");\n");
    EXPECT_EQ(doc->Indexes().FindBusObj("Label"), nullptr);
}

TEST_F(CMapPropertiesTest, UnusableInstanceNamesAreRefusedAndThePageStaysOpen) {
    OpenMap("SalesOrderToInvoice");
    struct Case {
        const char* name;
        wxString message;
    };
    // "order" clashes with "Order" although the case differs, and "class" is a reserved word in
    // Java. The escaped bytes are a letter outside ASCII in UTF-8; that case compares just the
    // tail of the message. The empty name is a marker for the overlong one.
    const Case cases[] = {
        {"   ", "The business object instance name cannot be empty."},
        {"order", "Business object instance name \"order\" is already used in this map."},
        {"My Invoice", "\"My Invoice\" is not a valid business object instance name."},
        {"Inv/2", "\"Inv/2\" is not a valid business object instance name."},
        {"Rechnungsempf\xC3\xA4nger", "is not a valid business object instance name."},
        {"class", "\"class\" is not a valid business object instance name."},
        {"", "The business object instance name is longer than 64 characters."},
    };
    for (const Case& c : cases) {
        // The marker is replaced by 300 letters, well beyond the limit of 64. A truly empty name
        // would not be typed by SetFields anyway.
        const wxString name = *c.name ? wxString::FromUTF8(c.name) : wxString('x', 300);
        messages->shown.clear();
        RunSheet([&](CPSMapProperties& sheet) {
            CPPBusObjProp& page = *sheet.BusObjs();
            SetFields(page, "Inv", name);
            // Leaves the offending row before OK, so that the later check on the name field proves
            // the page went back to it by itself.
            SelectRow(page, "Order");
            ClickButton(&sheet, wxID_OK);
            EXPECT_TRUE(sheet.IsModal()) << name;
            // Exactly one message, so the refusal comes before question 766 is asked.
            ASSERT_EQ(Asked().size(), 1u) << name;
            EXPECT_TRUE(Asked()[0].Contains(c.message)) << Asked()[0];
            // The page shows the refused name on its business object's row.
            EXPECT_EQ(sheet.GetBookCtrl()->GetCurrentPage(), sheet.BusObjs());
            // The field shows the text as it was typed, the three blanks included, so the user can
            // correct it.
            EXPECT_EQ(page.NameEdit()->GetValue(), name);
            ClickButton(&sheet, wxID_CANCEL);
        });
        EXPECT_NE(doc->Indexes().FindBusObj("Inv"), nullptr) << name;
        EXPECT_FALSE(doc->IsModified()) << name;
    }

    // Two objects may not take one new name, however it is written.
    messages->shown.clear();
    RunSheet([&](CPSMapProperties& sheet) {
        CPPBusObjProp& page = *sheet.BusObjs();
        SetFields(page, "Inv", "Bill");
        // Neither name is used in the map yet; the clash is between the two new names, and "BILL"
        // equals "Bill" when case is ignored.
        SetFields(page, "Work", "BILL");
        ClickButton(&sheet, wxID_OK);
        EXPECT_TRUE(sheet.IsModal());
        ClickButton(&sheet, wxID_CANCEL);
    });
    EXPECT_EQ(Asked().size(), 1u);
    // A name that differs from its own only in case is the object's own.
    messages->shown.clear();
    RunSheet([&](CPSMapProperties& sheet) {
        // The map already has "Inv", so the check for duplicates has to leave out the object being
        // renamed.
        SetFields(*sheet.BusObjs(), "Inv", "INV");
        ClickButton(&sheet, wxID_OK);
    });
    // A change of case alone is still a change: the question is asked, and the rules take the new
    // spelling.
    EXPECT_EQ(Asked(), std::vector<wxString>{kQuestion766});
    EXPECT_NE(doc->Indexes().FindBusObj("INV"), nullptr);
    EXPECT_NE(Rule("INV.OrderId"), nullptr);
}

TEST_F(CMapPropertiesTest, AnIndexIsStoredAsTypedAndNoKeepsEveryBusinessObject) {
    OpenMap("SalesOrderToInvoice");
    // No to question 766: the business objects stay, the General page's change applies.
    messages->answers = {wxNO};
    // Both pages are changed in one visit, to show that the answer No holds back one page's edits
    // and not the other's.
    RunSheet([](CPSMapProperties& sheet) {
        Edit(sheet.General(), CPPGeneralProp::IDC_TRACE_LEVEL)->SetValue("2");
        SetFields(*sheet.BusObjs(), "Inv", "Bill", "7");
        ClickButton(&sheet, wxID_OK);
    });
    EXPECT_EQ(Asked(), std::vector<wxString>{kQuestion766});
    EXPECT_EQ(doc->m_mapProps.m_nTraceLevel, 2);
    EXPECT_NE(doc->Indexes().FindBusObj("Inv"), nullptr);
    // The name and the typed index 7 are dropped together; the object keeps its index of 0.
    EXPECT_EQ(doc->Indexes().FindBusObj("Inv")->m_nIndex, 0);

    // The spin steps within 0 to 999; the edit stores what is typed.
    RunSheet([](CPSMapProperties& sheet) {
        CPPBusObjProp& page = *sheet.BusObjs();
        // An empty name leaves the name field alone, so this changes just the index.
        SetFields(page, "Order", wxString(), "1500");
        auto* spin = dynamic_cast<wxSpinButton*>(page.FindWindow(CPPBusObjProp::IDC_INDEX_SPIN));
        ASSERT_NE(spin, nullptr);
        // The spin stops at its upper limit of 999 while the edit keeps 1500, so the two controls
        // may differ. The edit is the one whose value is stored.
        EXPECT_EQ(spin->GetValue(), 999);
        EXPECT_EQ(page.IndexEdit()->GetValue(), "1500");
        ClickButton(&sheet, wxID_OK);
    });
    EXPECT_EQ(doc->Indexes().FindBusObj("Order")->m_nIndex, 1500);

    // Two sources exchange their indexes, and keep them through the server.
    wxString added;
    // The instance name comes back through `added`, and the test uses that name from here on
    // without assuming what it is.
    ASSERT_TRUE(doc->AddBusObj("Customer", 1, added, false));
    doc->NotifyViews(NOTIFY_BUSOBJ, HINT_ADDED, added);
    RunSheet([&](CPSMapProperties& sheet) {
        // The two indexes are typed one after the other, so a clash that exists for a moment
        // between the entries must not stop the second.
        SetFields(*sheet.BusObjs(), "Order", wxString(), "1");
        SetFields(*sheet.BusObjs(), added, wxString(), "0");
        ClickButton(&sheet, wxID_OK);
    });
    SaveAndReopen();
    EXPECT_EQ(doc->Indexes().FindBusObj("Order")->m_nIndex, 1);
    EXPECT_EQ(doc->Indexes().FindBusObj(added)->m_nIndex, 0);
}

TEST_F(CMapPropertiesTest, ARuleWhoseCodeCannotFollowStillTakesItsNewPath) {
    OpenMap("CustomerAddressLabel");
    Rule("Label.City")->m_bGenerated = true;
    ASSERT_TRUE(doc->ToggleBreakpointAt("Label.City"));
    // Without the server the translator cannot write the code again.
    shellsession::Disconnect();
    RunSheet([](CPSMapProperties& sheet) {
        CPPBusObjProp& page = *sheet.BusObjs();
        SelectRow(page, "Label");
        // Changing a type needs the server's definitions, so the button is off while disconnected.
        // Renaming stays possible.
        EXPECT_FALSE(page.ChangeButton()->IsEnabled());
        SetFields(page, "Label", "Addr");
        ClickButton(&sheet, wxID_OK);
    });
    COperationBase* rule = Rule("Addr.City");
    ASSERT_NE(rule, nullptr);
    // The destination inside the rule is checked as well as the lookup, since the rule carries its
    // own copy of the path.
    EXPECT_EQ(rule->m_dest.m_strPath, "Addr.City");
    EXPECT_EQ(Rule("Label.City"), nullptr);
    EXPECT_TRUE(doc->HasBreakpoint("Addr.City"));
    EXPECT_TRUE(doc->Indexes().AgreeWithLists());
    // The message names the rule by its new path, so the user can find the rule whose code is
    // still the old one.
    EXPECT_NE(OutputText().Find("<Addr.City> was not regenerated"), wxNOT_FOUND) << OutputText();
    EXPECT_GT(app->GetMainFrame()->GetTableView()->FindDestRow("Addr.City"), 0);
    // The views must follow the new path even though the code could not be written again.
    EXPECT_EQ(app->GetMainFrame()->GetTableView()->FindDestRow("Label.City"), -1);
}

TEST_F(CMapPropertiesTest, ChangeRetypesTheBusinessObjectAndValidatesTheMap) {
    OpenMap("CustomerAddressLabel");
    // "Change..." on the page with `type` picked in the picker, which lists the server's
    // definitions without the add buttons; answers what the definition field shows then.
    auto change = [](CPPBusObjProp& page, const wxString& type) {
        // Registered before the Change button is pressed, since the picker runs modally inside
        // that click.
        OnNextModal([type](wxDialog& d) {
            EXPECT_EQ(d.GetTitle(), "Select new business object type");
            // The picker holds the list as a child page, found by its id; the dialog itself is of
            // another class.
            auto* list = dynamic_cast<CPPBusObj*>(d.FindWindow(CPPBusObj::IDD));
            ASSERT_NE(list, nullptr);
            EXPECT_FALSE(list->FindWindow(CPPBusObj::IDC_ADD_SOURCE)->IsShown());
            const long row = list->List()->FindItem(-1, type);
            ASSERT_GE(row, 0) << type;
            SelectListRow(list->List(), row);
            ClickButton(&d, wxID_OK);
        });
        // The picker and any question after it are finished when the click returns, so the field
        // then shows the type that was accepted, or the previous one after a cancel.
        ClickButton(&page, CPPBusObjProp::IDC_CHANGE);
        return page.DefinitionEdit()->GetValue();
    };
    // Cancel to question 855 keeps the type; OK stores it; picking the own type again shows and
    // applies the own type.
    messages->answers = {wxCANCEL};
    RunSheet([&](CPSMapProperties& sheet) {
        CPPBusObjProp& page = *sheet.BusObjs();
        SelectRow(page, "Cust");
        // The one queued answer, Cancel, is used up here. The next pick meets no queued answer and
        // is accepted by default.
        EXPECT_EQ(change(page, "Product"), "Customer");
        EXPECT_EQ(change(page, "Product"), "Product");
        // Going back to the object's stored type raises no question, which is why three picks lead
        // to two prompts.
        EXPECT_EQ(change(page, "Customer"), "Customer");
        ClickButton(&sheet, wxID_OK);
    });
    EXPECT_EQ(doc->Indexes().FindBusObj("Cust")->m_strBOType, "Customer");
    EXPECT_EQ(Asked().size(), 2u) << "855 twice, nothing else";
    // Customer to Product and back to Customer is no net change, so OK leaves the map unmodified.
    EXPECT_FALSE(doc->IsModified());

    // Address for the source: the type is already in the map (756), then 855, 766 and 856.
    messages->shown.clear();
    RunSheet([&](CPSMapProperties& sheet) {
        CPPBusObjProp& page = *sheet.BusObjs();
        SelectRow(page, "Cust");
        // "Label" is already an Address, which is what brings up the question about a type that
        // exists in the map.
        EXPECT_EQ(change(page, "Address"), "Address");
        ClickButton(&sheet, wxID_OK);
    });
    const std::vector<wxString> asked = Asked();
    // An ASSERT, because the lines below index into the list. The first two prompts come from the
    // pick and the other three follow OK.
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0],
              "Business object type \"Address\" already exists in map. Continue adding it in map?");
    EXPECT_TRUE(asked[1].StartsWith("Changing the business object type in the map"));
    EXPECT_EQ(asked[2], kQuestion766);
    EXPECT_EQ(asked[3],
              "Business object type has been changed in the map. Korvath will now reload the map.");
    // The deleted rules leave gaps in the execution order, which the validation offers to close.
    EXPECT_EQ(asked[4], "The set of execution order is not valid. Fix?");
    EXPECT_EQ(doc->Indexes().FindBusObj("Cust")->m_strBOType, "Address");
    // Rules whose sources Address lacks (Name, Status, Notes) are gone; the one using an
    // attribute both types have stays.
    EXPECT_EQ(Rule("Label.Street"), nullptr);
    EXPECT_EQ(Rule("Label.City"), nullptr);
    EXPECT_NE(Rule("Label.Country"), nullptr);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->Indexes().AgreeWithLists());
    // The reloaded table view must drop the removed rule's row, just as the document dropped the
    // rule.
    EXPECT_EQ(app->GetMainFrame()->GetTableView()->FindDestRow("Label.City"), -1);
    EXPECT_TRUE(Shows(*app->GetMainFrame()->GetTableBoView()->GetGrid(), "Address (Cust)"));

    // The retyped object and the removal of its rules have to be part of the saved map, not just
    // of the open one.
    SaveAndReopen();
    EXPECT_EQ(doc->Indexes().FindBusObj("Cust")->m_strBOType, "Address");
    EXPECT_EQ(Rule("Label.City"), nullptr);
}

// The type change reloads the views while the map stays open: the Messages tab keeps its edit,
// and the map saved afterwards carries it.
TEST_F(CMapPropertiesTest, ATypeChangeKeepsTheTextTypedOnTheMessagesTab) {
    OpenMap("CustomerAddressLabel");
    CMainFrame* frame = app->GetMainFrame();
    // This pointer is used again after the type change, so the reload must leave the same control
    // in place and refill it.
    wxTextCtrl* editor = frame->GetMsgView()->GetEditor();
    // The tab is brought to the front first, because a control on a hidden tab cannot take the
    // keyboard focus.
    vostrel::test::ClickTab(*frame->GetTabWindow(), TAB_MESSAGES);
    vostrel::test::FocusForTyping(*editor);
    editor->SetInsertionPointEnd();
    vostrel::test::TypeInto(*editor, "typed before the change");
    // Holds the whole text of the tab, including whatever was there before the typing, so the
    // later comparisons also notice lost older text.
    const wxString typed = editor->GetValue();
    ASSERT_TRUE(typed.EndsWith("typed before the change"));

    RunSheet([&](CPSMapProperties& sheet) {
        CPPBusObjProp& page = *sheet.BusObjs();
        SelectRow(page, "Cust");
        // Registered inside the sheet's handler, ready for the picker that the Change click opens.
        // The questions that follow are accepted by default.
        OnNextModal([](wxDialog& d) {
            auto* list = dynamic_cast<CPPBusObj*>(d.FindWindow(CPPBusObj::IDD));
            ASSERT_NE(list, nullptr);
            SelectListRow(list->List(), list->List()->FindItem(-1, "Address"));
            ClickButton(&d, wxID_OK);
        });
        ClickButton(&page, CPPBusObjProp::IDC_CHANGE);
        ClickButton(&sheet, wxID_OK);
    });
    // Checked first, since without a completed type change there was no reload and the text checks
    // below would prove nothing.
    ASSERT_EQ(doc->Indexes().FindBusObj("Cust")->m_strBOType, "Address");
    // The reload shows the text in its stored form, so the typed text is converted the same way
    // before comparing.
    EXPECT_EQ(editor->GetValue(), CMsgView::TextToStore(typed));
    EXPECT_EQ(doc->m_strMessage, CMsgView::TextToStore(typed));

    SaveAndReopen();
    // The editor is fetched anew from the frame, as the map was closed and opened in between.
    EXPECT_EQ(frame->GetMsgView()->GetEditor()->GetValue(), CMsgView::TextToStore(typed));
}
