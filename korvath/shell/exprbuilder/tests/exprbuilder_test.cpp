// The Expression Builder on the demo repository: code put together from the categories, the
// symbols, the catalogue's calls and the operator buttons, a native map's Submap call, the
// relationship definitions and their participants, a definition deleted while the dialog is
// open, and catalogues that cannot be read.
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <datamanager.h>
#include <hostlink.h>

#include "dlgexpbuilder.h"
#include "hbxserver.h"
#include "korvathdoc.h"
#include "mainframe.h"
#include "shelltest.h"

using vostrel::test::OnNextModal;
using vostrel::test::TempDir;

namespace {

class CExprBuilderTest : public CShellTest {
protected:
    void SetUp() override { StartOnDemo(); }
};

// Selects the tree item at `path` (labels from a category down), expanding the items above it.
void SelectTreePath(CDlgExpBuilder& dlg, const std::vector<wxString>& path) {
    wxTreeCtrl* tree = dlg.Tree();
    wxTreeItemId item = tree->GetRootItem();
    for (const wxString& label : path) {
        if (item != tree->GetRootItem())
            tree->Expand(item);
        wxTreeItemIdValue cookie;
        wxTreeItemId child = tree->GetFirstChild(item, cookie);
        while (child.IsOk() && tree->GetItemText(child) != label)
            child = tree->GetNextChild(item, cookie);
        ASSERT_TRUE(child.IsOk()) << label;
        item = child;
    }
    tree->SelectItem(item);
}

// Selects the entry `text` of a list as a click does; "" clears the selection.
void SelectEntry(wxListBox* list, const wxString& text) {
    const int row = text.empty() ? wxNOT_FOUND : list->FindString(text, true);
    ASSERT_TRUE(text.empty() || row != wxNOT_FOUND) << text;
    list->SetSelection(row);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetEventObject(list);
    event.SetInt(row);
    list->ProcessWindowEvent(event);
}

// Chooses what a step names before its button: the tree item at `tree`, then the entries `symbol`
// and `api` of the two lists. An empty path or a null entry leaves that choice as it is.
void ChooseBeforeClick(CDlgExpBuilder& dlg, const std::vector<wxString>& tree, const char* symbol,
                       const char* api) {
    if (!tree.empty())
        SelectTreePath(dlg, tree);
    if (symbol)
        SelectEntry(dlg.SymbolList(), symbol);
    if (api)
        SelectEntry(dlg.ApiList(), api);
}

}  // namespace

TEST_F(CExprBuilderTest, PutsCodeTogetherAndHandsItToTheCaller) {
    CKorvathDoc* doc = app->GetDocument();
    ASSERT_TRUE(doc->OpenMapFromServer("SalesOrderToInvoice"));
    const int nextOrder = doc->Indexes().GetNextExecOrder();

    // One user action a row: a tree item, a symbol and an API chosen (null leaves it), a button,
    // and the code box's text afterwards (or a piece of it).
    struct Step {
        std::vector<wxString> tree;
        const char* symbol;
        const char* api;
        int button;
        const char* code;
        bool selectExpr = false;  // select the first "<<Expr>>" before the button
        bool whole = true;        // `code` is the whole text, else a piece of it
    };
    const Step steps[] = {
        {{"Business Object", "Customer"}, "Name", "getString({2})",
         CDlgExpBuilder::IDC_INSERT_API, "getString(\"Name\")"},
        {{}, nullptr, nullptr, CDlgExpBuilder::IDC_OPERATOR_FIRST,
         "getString(\"Name\") + <<Expr>>"},
        {{"String"}, nullptr, "MapConversion.toText(Object value)", CDlgExpBuilder::IDC_INSERT_API,
         "getString(\"Name\") + MapConversion.toText(<<Object value>>)", true},
        {{"Business Object", "Customer"}, "", "get({2})", CDlgExpBuilder::IDC_INSERT_API,
         "getString(\"Name\") + MapConversion.toText(<<Object value>>)get(\"\")"},
        {{}, "CustomerId", nullptr, CDlgExpBuilder::IDC_INSERT_LIST_SYMBOL,
         "getString(\"Name\") + MapConversion.toText(<<Object value>>)get(\"\")CustomerId"},
        {{}, nullptr, nullptr, CDlgExpBuilder::IDC_INSERT_TREE_SYMBOL,
         "getString(\"Name\") + MapConversion.toText(<<Object value>>)get(\"\")CustomerIdCustomer"},
        {{}, nullptr, nullptr, CDlgExpBuilder::IDC_CLEAR, ""},
        {{}, nullptr, nullptr, CDlgExpBuilder::IDC_OPERATOR_LAST, " ! <<Expr>>"},
        {{}, nullptr, nullptr, CDlgExpBuilder::IDC_CLEAR, ""},
        // A native map inserts the code of a Submap rule that calls it.
        {{"Map", "Native Map", "OrderLineCopy"}, nullptr, "getName()",
         CDlgExpBuilder::IDC_INSERT_API, "runSubmap(\"OrderLineCopy\", _zm_sources)", false,
         false},
    };
    wxString shownCode;
    OnNextModal([&](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgExpBuilder&>(d);
        for (const Step& s : steps) {
            ChooseBeforeClick(dlg, s.tree, s.symbol, s.api);
            if (s.selectExpr) {
                const long at = dlg.CodeBox()->GetValue().Find("<<Expr>>");
                dlg.CodeBox()->SetSelection(at, at + 8);
            }
            ClickButton(&dlg, s.button);
            const wxString code = dlg.CodeBox()->GetValue();
            if (s.whole)
                EXPECT_EQ(code, s.code) << s.button;
            else
                EXPECT_NE(code.Find(s.code), wxNOT_FOUND) << code;
            if (s.tree == std::vector<wxString>{"Business Object", "Customer"}) {
                EXPECT_EQ(dlg.SymbolCaption()->GetLabel(), "Attributes:");
                EXPECT_EQ(dlg.ApiCaption()->GetLabel(), "Business Object APIs:");
            }
        }
        EXPECT_TRUE(dlg.Description()->GetLabel().StartsWith("String getName()=")) <<
            dlg.Description()->GetLabel();
        // Enter outside the code box inserts the selected API.
        EXPECT_EQ(dlg.GetDefaultItem()->GetId(), CDlgExpBuilder::IDC_INSERT_API);
        // The Native Map category leaves both lists as they are.
        SelectTreePath(dlg, {"Execution Context"});
        SelectTreePath(dlg, {"Map", "Native Map"});
        EXPECT_EQ(dlg.SymbolList()->GetCount(), 2u);
        EXPECT_EQ(dlg.SymbolList()->GetString(1), "zmGenericBO");
        EXPECT_EQ(dlg.SymbolCaption()->GetLabel(), "");
        // Expanding a category again asks the server no more.
        SelectTreePath(dlg, {"Business Object"});
        const wxTreeItemId busObjs = dlg.Tree()->GetSelection();
        const size_t children = dlg.Tree()->GetChildrenCount(busObjs, false);
        EXPECT_EQ(children, 8u);
        dlg.Tree()->Collapse(busObjs);
        dlg.Tree()->Expand(busObjs);
        EXPECT_EQ(dlg.Tree()->GetChildrenCount(busObjs, false), children);
        shownCode = dlg.CodeBox()->GetValue();
        ClickButton(&dlg, wxID_OK);
    });
    wxString code = "untouched";
    ASSERT_TRUE(RunExpressionBuilder(app->GetMainFrame(), code));
    EXPECT_EQ(code, shownCode);
    // The template rule took an execution order, as a new rule does.
    EXPECT_EQ(doc->Indexes().GetNextExecOrder(), nextOrder + 1);

    // Cancel hands nothing back.
    OnNextModal([](wxDialog& d) {
        auto& dlg = dynamic_cast<CDlgExpBuilder&>(d);
        dlg.InsertText("discarded", true);
        ClickButton(&dlg, wxID_CANCEL);
    });
    code = "untouched";
    EXPECT_FALSE(RunExpressionBuilder(app->GetMainFrame(), code));
    EXPECT_EQ(code, "untouched");
}

// The Expression Builder's buttons clicked with the mouse: Insert API with a relationship's call,
// the two Insert Symbol buttons, Clear, each operator, and OK and Cancel as its ways out.
TEST_F(CExprBuilderTest, ItsButtonsWorkWhenClickedAndItsWaysOutEndIt) {
    struct Ending { int button; bool ok; };
    for (const Ending& ending : {Ending{wxID_OK, true}, Ending{wxID_CANCEL, false}}) {
        wxString shown;
        OnNextModal([&](wxDialog& d) {
            auto& dlg = dynamic_cast<CDlgExpBuilder&>(d);
            // What is chosen before each click (a tree item, a participant, a call), the button
            // and the code afterwards.
            struct Step { std::vector<wxString> tree; const char* symbol; const char* api;
                          int button; const char* code; };
            const Step steps[] = {
                {{"Relationship", "Client"}, "Crm", "relRetrieveInstance({1}, {2}, Object value)",
                 CDlgExpBuilder::IDC_INSERT_API,
                 "relRetrieveInstance(\"Client\", \"Crm\", <<Object value>>)"},
                {{}, nullptr, nullptr, CDlgExpBuilder::IDC_CLEAR, ""},
                {{}, nullptr, nullptr, CDlgExpBuilder::IDC_INSERT_TREE_SYMBOL, "Client"},
                {{}, nullptr, nullptr, CDlgExpBuilder::IDC_INSERT_LIST_SYMBOL, "ClientCrm"},
                {{}, nullptr, nullptr, CDlgExpBuilder::IDC_CLEAR, ""},
            };
            for (const Step& step : steps) {
                ChooseBeforeClick(dlg, step.tree, step.symbol, step.api);
                ClickShownButton(dlg, step.button);
                EXPECT_EQ(dlg.CodeBox()->GetValue(), step.code) << step.button;
            }
            const char* operators[] = {"+", "-", "*", "/", "&", "|", "=", "<", ">", "~", "%",
                                       "!"};
            for (int id = CDlgExpBuilder::IDC_OPERATOR_FIRST;
                 id <= CDlgExpBuilder::IDC_OPERATOR_LAST; ++id) {
                ClickShownButton(dlg, CDlgExpBuilder::IDC_CLEAR);
                ClickShownButton(dlg, id);
                EXPECT_EQ(dlg.CodeBox()->GetValue(),
                          wxString(" ") + operators[id - CDlgExpBuilder::IDC_OPERATOR_FIRST] +
                              " <<Expr>>");
            }
            shown = dlg.CodeBox()->GetValue();
            ClickShownButton(dlg, ending.button);
        });
        wxString code = "untouched";
        EXPECT_EQ(RunExpressionBuilder(app->GetMainFrame(), code), ending.ok);
        EXPECT_EQ(code, ending.ok ? shown : wxString("untouched"));
    }
}

TEST_F(CExprBuilderTest, ADefinitionDeletedWhileOpenIsFetchedAgainOrNotAtAll) {
    CDlgExpBuilder dlg(app->GetMainFrame());
    SelectTreePath(dlg, {"Business Object", "Customer"});
    ASSERT_NE(dlg.SymbolList()->FindString("CreditLimit"), wxNOT_FOUND);
    // The notice of a deleted definition makes the server library drop the one it handed out.
    ASSERT_TRUE(app->GetServer()->DeleteServerObject(JDOBJ_BUSOBJ, "Customer"));
    SelectTreePath(dlg, {"String"});
    SelectTreePath(dlg, {"Business Object", "Customer"});
    SelectEntry(dlg.SymbolList(), "CreditLimit");
    SelectEntry(dlg.ApiList(), "isNull({2})");
    ClickButton(&dlg, CDlgExpBuilder::IDC_INSERT_API);
    EXPECT_EQ(dlg.CodeBox()->GetValue(), "isNull(\"CreditLimit\")");

    // Deleted on the server: the item stays, with no attributes to list.
    ASSERT_TRUE(CDataManager::InitInstance()->DeleteObject(JDOBJ_BUSOBJ, "Customer", 1));
    SelectTreePath(dlg, {"String"});
    SelectTreePath(dlg, {"Business Object", "Customer"});
    EXPECT_TRUE(dlg.SymbolList()->IsEmpty());
    SelectEntry(dlg.ApiList(), "isNull({2})");
    ClickButton(&dlg, CDlgExpBuilder::IDC_INSERT_API);
    EXPECT_EQ(dlg.CodeBox()->GetValue(), "isNull(\"CreditLimit\")isNull(\"\")");
}

TEST_F(CExprBuilderTest, RelationshipsListTheServersDefinitionsAndTheirParticipants) {
    // Stored meanwhile through Hostlink, read when the category opens; sorted case-blind.
    CDataManager* dm = CDataManager::InitInstance();
    CJDRelationDef* added = dm->AddRelationshipDef("billing");
    added->createRole("Payer");
    added->createRole("Account");
    ASSERT_EQ(added->Save(), 1);

    CDlgExpBuilder dlg(app->GetMainFrame());
    SelectTreePath(dlg, {"Relationship"});
    EXPECT_EQ(dlg.SymbolCaption()->GetLabel(), "Participants:");
    EXPECT_EQ(dlg.ApiCaption()->GetLabel(), "Relationship APIs:");
    EXPECT_TRUE(dlg.SymbolList()->IsEmpty());
    const wxTreeItemId category = dlg.Tree()->GetSelection();
    dlg.Tree()->Expand(category);
    wxArrayString labels;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId c = dlg.Tree()->GetFirstChild(category, cookie); c.IsOk();
         c = dlg.Tree()->GetNextChild(category, cookie))
        labels.push_back(dlg.Tree()->GetItemText(c));
    EXPECT_EQ(wxJoin(labels, ','), "billing,Client,Product,SalesOrd");

    struct Case {
        const char* relationship;
        const char* participants;
    };
    for (const Case& c : {Case{"Client", "Crm,Erp"}, Case{"Product", "Catalog,Sku"},
                          Case{"billing", "Account,Payer"}}) {
        SelectTreePath(dlg, {"Relationship", c.relationship});
        wxArrayString shown = dlg.SymbolList()->GetStrings();
        EXPECT_EQ(wxJoin(shown, ','), c.participants) << c.relationship;
        EXPECT_EQ(dlg.SymbolCaption()->GetLabel(), "Participants:");
    }
    ClickButton(&dlg, CDlgExpBuilder::IDC_INSERT_TREE_SYMBOL);
    EXPECT_EQ(dlg.CodeBox()->GetValue(), "billing");
}

TEST_F(CExprBuilderTest, ACatalogueThatCannotBeReadIsReportedAndNothingOpens) {
    TempDir dir;
    wxMkdir(dir.File("folder"));
    struct Case { wxString path; const char* message; };
    const Case cases[] = {
        {dir.File("absent/api.txt"), "APIs file api.txt not found."},
        {dir.File("folder"), "APIs file api.txt cannot be read: it is a folder."},
        {dir.Write("empty.txt", ""),
         "APIs file api.txt cannot be read: it holds no section (a line such as [String])."},
    };
    for (const Case& c : cases) {
        messages->shown.clear();
        CDlgExpBuilder dlg(app->GetMainFrame(), c.path);
        EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL) << c.path;
        ASSERT_EQ(messages->shown.size(), 1u) << c.path;
        EXPECT_EQ(messages->shown[0].text, c.message);
        EXPECT_EQ(messages->shown[0].caption, "Korvath");
    }
}

TEST_F(CExprBuilderTest, WithoutAConnectionTheServerCategoriesOpenEmptyWithoutAMessage) {
    app->GetServer()->Disconnect();
    messages->shown.clear();
    CDlgExpBuilder dlg(app->GetMainFrame());
    for (const std::vector<wxString>& path : {std::vector<wxString>{"Business Object"},
                                              {"Map", "Native Map"}, {"Relationship"}}) {
        SelectTreePath(dlg, path);
        const wxTreeItemId item = dlg.Tree()->GetSelection();
        dlg.Tree()->Expand(item);
        EXPECT_FALSE(dlg.Tree()->ItemHasChildren(item)) << path.back();
    }
    EXPECT_TRUE(messages->shown.empty());
}
