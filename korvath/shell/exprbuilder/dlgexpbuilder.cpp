/*
 * Lets the user compose a code fragment in a text box from operators, API calls and symbols picked
 * in a category tree and two lists. The tree selection drives the rest: it picks the catalogue
 * section for the API list, fills the symbol list from the server or from fixed names, and decides
 * what form an inserted call takes. Server objects are loaded only when their category is first
 * expanded, and their attributes or participants only when one is selected. Insertions go through
 * one routine that edits the text box at the caret. The text leaves the dialog only on OK, through
 * m_strCode.
 */
#include "dlgexpbuilder.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <jdbusobjdef.h>
#include <jdrelationdef.h>

#include "hbxserver.h"
#include "korvathdoc.h"
#include "korvathstrings.h"
#include "maputils.h"

namespace {

// String ids: the category captions (610 to 616, in the order of the CAP_ indexes below), the
// API and symbol captions, and the missing-catalogue message.
enum {
    IDS_CATEGORY_FIRST = 610,
    IDS_DTP_APIS = 617,
    IDS_BUSOBJ_APIS = 618,
    IDS_MAP_APIS = 619,
    IDS_RELATIONSHIP_APIS = 620,
    IDS_STRING_APIS = 621,
    IDS_ATTRIBUTES = 622,
    IDS_PARTICIPANTS = 623,
    IDS_BUILTIN_VARIABLES = 624,
    IDS_API_FILE_NOT_FOUND = 625,
};
// Caption indexes of the categories.
enum { CAP_BUSOBJ, CAP_MAP, CAP_NATIVE_MAP, CAP_RELATIONSHIP, CAP_STRING, CAP_CONTEXT, CAP_DTP };

// Images of the tree: a closed and an open category, a business object, a relationship, a map.
enum { IMG_CATEGORY, IMG_CATEGORY_OPEN, IMG_TREE_BUSOBJ, IMG_TREE_RELATIONSHIP, IMG_TREE_MAP };

// Text of the child that stands in a category whose contents are not loaded yet. It gives the
// category an expand button, and OnItemExpanded swaps it for the real items.
const char* const kDummy = "Dummy";
// Indexed by button id minus IDC_OPERATOR_FIRST, both when the buttons are made and when one is
// clicked, so the order here is the order on screen. The id range must not run past the end of
// this array.
const char* const kOperators[] = {"+", "-", "*", "/", "&", "|", "=", "<", ">", "~", "%", "!"};

// The record of a tree item: its kind and, for a server object, its name.
class CTreeRecord : public wxTreeItemData {
public:
    // Once attached to an item, the record belongs to the tree, which deletes it with the item. A
    // category carries an empty name.
    CTreeRecord(int kind, const wxString& name) : m_nKind(kind), m_strName(name) {}
    int m_nKind;
    wxString m_strName;
};

// Gives null both for no server and for one that is not connected, so callers need a single test.
CZMHBXServer* ConnectedServer() {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    return server && server->IsConnected() ? server : nullptr;
}

}  // namespace

// The captions must be loaded before CreateControls, which labels the tree with them and selects a
// first category. An empty path uses the default CApiFile; whether it opened is checked in
// ShowModal, not here.
CDlgExpBuilder::CDlgExpBuilder(wxWindow* parent, const wxString& catalogue)
    : wxDialog(parent, IDD, "Expression Builder", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_catalogue(catalogue.empty() ? CApiFile() : CApiFile(catalogue)) {
    // One caption for each CAP_ index, 0 to 6. For example CAP_RELATIONSHIP is 3, so its text is
    // string 613.
    for (int i = 0; i < 7; ++i)
        m_captions.Add(LoadResString(IDS_CATEGORY_FIRST + i));
    CreateControls();
}

CDlgExpBuilder::~CDlgExpBuilder() = default;

// Builds the controls, then binds the events, then fills the tree. The order matters because the
// handlers use the lists and captions, and filling the tree makes the first selection.
void CDlgExpBuilder::CreateControls() {
    m_code = new wxTextCtrl(this, IDC_CODE, wxString(), wxDefaultPosition, wxSize(520, 110),
                            wxTE_MULTILINE | wxHSCROLL);
    auto* codeColumn = new wxBoxSizer(wxVERTICAL);
    codeColumn->Add(new wxStaticText(this, wxID_ANY, "C&ode:"), 0, wxBOTTOM, 2);
    codeColumn->Add(m_code, 1, wxEXPAND);
    auto* operators = new wxBoxSizer(wxHORIZONTAL);
    for (int id = IDC_OPERATOR_FIRST; id <= IDC_OPERATOR_LAST; ++id) {
        wxString label = kOperators[id - IDC_OPERATOR_FIRST];
        // A single ampersand in a label would mark a mnemonic, so it is doubled to show as one.
        // OnOperator reads the array, not the label, and so inserts a single one.
        label.Replace("&", "&&");
        operators->Add(new wxButton(this, id, label, wxDefaultPosition, wxDefaultSize,
                                    wxBU_EXACTFIT),
                       0, wxRIGHT, 2);
    }
    codeColumn->Add(operators, 0, wxTOP, 4);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(new wxButton(this, IDC_CLEAR, "&Clear"), 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(codeColumn, 1, wxEXPAND | wxRIGHT, 8);
    top->Add(buttons, 0);

    m_tree = new wxTreeCtrl(this, IDC_CATEGORY_TREE, wxDefaultPosition, wxSize(190, 180),
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                                wxTR_SINGLE | wxBORDER_SUNKEN);
    m_symbolList = new wxListBox(this, IDC_SYMBOL_LIST, wxDefaultPosition, wxSize(160, 180), 0,
                                 nullptr, wxLB_SORT | wxLB_SINGLE | wxLB_ALWAYS_SB);
    m_apiList = new wxListBox(this, IDC_API_LIST, wxDefaultPosition, wxSize(200, 180), 0,
                              nullptr, wxLB_SORT | wxLB_SINGLE | wxLB_ALWAYS_SB);
    m_symbolCaption = new wxStaticText(this, IDC_SYMBOL_CAPTION, wxString());
    m_apiCaption = new wxStaticText(this, IDC_API_CAPTION, wxString());
    auto* insertApi = new wxButton(this, IDC_INSERT_API, "Insert &API");
    // Enter presses Insert API rather than OK, so that picking a call with the keyboard does not
    // close the dialog.
    insertApi->SetDefault();

    auto column = [this](wxWindow* caption, wxWindow* control, wxWindow* button) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(caption, 0, wxEXPAND | wxBOTTOM, 2);
        sizer->Add(control, 1, wxEXPAND | wxBOTTOM, 4);
        sizer->Add(button, 0, wxALIGN_CENTRE_HORIZONTAL);
        return sizer;
    };
    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(column(new wxStaticText(this, wxID_ANY, "&Main categories:"), m_tree,
                      new wxButton(this, IDC_INSERT_TREE_SYMBOL, "Insert S&ymbol")),
               1, wxEXPAND | wxRIGHT, 8);
    lists->Add(column(m_symbolCaption, m_symbolList,
                      new wxButton(this, IDC_INSERT_LIST_SYMBOL, "Insert &Symbol")),
               1, wxEXPAND | wxRIGHT, 8);
    lists->Add(column(m_apiCaption, m_apiList, insertApi), 1, wxEXPAND);

    // The fixed size keeps the layout still while descriptions of different lengths come and go.
    m_description = new wxStaticText(this, IDC_DESCRIPTION, wxString(), wxDefaultPosition,
                                     wxSize(-1, 34), wxST_NO_AUTORESIZE);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 1, wxEXPAND | wxALL, 8);
    sizer->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(m_description, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);

    // One handler serves the whole range of operator buttons and tells them apart by the event's
    // id.
    Bind(wxEVT_BUTTON, &CDlgExpBuilder::OnOperator, this, IDC_OPERATOR_FIRST, IDC_OPERATOR_LAST);
    Bind(wxEVT_BUTTON, &CDlgExpBuilder::OnInsertApi, this, IDC_INSERT_API);
    Bind(wxEVT_BUTTON, &CDlgExpBuilder::OnInsertTreeSymbol, this, IDC_INSERT_TREE_SYMBOL);
    Bind(wxEVT_BUTTON, &CDlgExpBuilder::OnInsertListSymbol, this, IDC_INSERT_LIST_SYMBOL);
    Bind(wxEVT_BUTTON, &CDlgExpBuilder::OnClear, this, IDC_CLEAR);
    // Takes the place of the standard OK handling so that the text is stored before the dialog
    // ends. Cancel keeps the standard handling.
    Bind(wxEVT_BUTTON, &CDlgExpBuilder::OnOK, this, wxID_OK);
    m_tree->Bind(wxEVT_TREE_ITEM_EXPANDED, &CDlgExpBuilder::OnItemExpanded, this);
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CDlgExpBuilder::OnSelChangedTree, this);
    m_apiList->Bind(wxEVT_LISTBOX, &CDlgExpBuilder::OnSelChangeApiList, this);
    // A double click inserts, as the buttons under the lists do.
    m_apiList->Bind(wxEVT_LISTBOX_DCLICK, &CDlgExpBuilder::OnInsertApi, this);
    m_symbolList->Bind(wxEVT_LISTBOX_DCLICK, &CDlgExpBuilder::OnInsertListSymbol, this);

    // Comes after the bindings so that the selection made inside it reaches OnSelChangedTree and
    // fills the lists for the first view.
    FillCategoryTree();
    CentreOnParent();
}

// Without a readable catalogue the dialog never appears: a message is shown over the parent, as
// this window is not visible, and the result is the same as for Cancel, so callers need no
// separate case.
int CDlgExpBuilder::ShowModal() {
    if (!m_catalogue.IsOpen()) {
        if (m_catalogue.Status() == CApiFile::MISSING)
            AppMessageBox(GetParent(), IDS_API_FILE_NOT_FOUND, wxOK);
        else
            AppMessageBoxText(GetParent(),
                              wxString::Format("APIs file %s cannot be read: %s.",
                                               CApiFile::FileName, m_catalogue.Reason()),
                              wxOK);
        return wxID_CANCEL;
    }
    return wxDialog::ShowModal();
}

// Returns 0 for an invalid item and for one without a record, such as a placeholder. Callers rely
// on 0 meaning no kind. The cast holds because the tree is given no item data other than
// CTreeRecord.
int CDlgExpBuilder::KindOf(const wxTreeItemId& item) const {
    auto* record = item.IsOk() ? static_cast<CTreeRecord*>(m_tree->GetItemData(item)) : nullptr;
    return record ? record->m_nKind : 0;
}

// Builds the fixed categories under a hidden root. The pictures must be added in the order of the
// IMG_ values, which are used as indexes into the image list.
void CDlgExpBuilder::FillCategoryTree() {
    const wxSize size(16, 16);
    auto* images = new wxImageList(16, 16, true);
    const wxArtID arts[] = {wxART_FOLDER, wxART_FOLDER_OPEN, wxART_NORMAL_FILE, wxART_HELP_BOOK,
                            wxART_EXECUTABLE_FILE};
    for (const wxArtID& art : arts)
        images->Add(wxArtProvider::GetBitmap(art, wxART_OTHER, size));
    // Assigning, unlike setting, hands the image list to the tree, which deletes it.
    m_tree->AssignImageList(images);
    const wxTreeItemId root = m_tree->AddRoot(wxString());
    auto category = [this](const wxTreeItemId& parent, int caption, int kind) {
        return m_tree->AppendItem(parent, m_captions[caption], IMG_CATEGORY, IMG_CATEGORY_OPEN,
                                  new CTreeRecord(kind, wxString()));
    };
    const wxTreeItemId busObjs = category(root, CAP_BUSOBJ, KIND_BUSOBJ_CATEGORY);
    m_tree->AppendItem(busObjs, kDummy);
    const wxTreeItemId maps = category(root, CAP_MAP, KIND_MAP_CATEGORY);
    const wxTreeItemId nativeMaps = category(maps, CAP_NATIVE_MAP, KIND_NATIVE_MAP_CATEGORY);
    m_tree->AppendItem(nativeMaps, kDummy);
    const wxTreeItemId relationships = category(root, CAP_RELATIONSHIP,
                                                KIND_RELATIONSHIP_CATEGORY);
    m_tree->AppendItem(relationships, kDummy);
    category(root, CAP_STRING, KIND_STRING_CATEGORY);
    category(root, CAP_CONTEXT, KIND_CONTEXT_CATEGORY);
    category(root, CAP_DTP, KIND_DTP_CATEGORY);
    m_tree->SelectItem(busObjs);
}

// Loads a category the first time it is opened. On later openings the first child is a real item,
// so nothing is fetched again.
void CDlgExpBuilder::OnItemExpanded(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    const int kind = KindOf(item);
    if (kind != KIND_BUSOBJ_CATEGORY && kind != KIND_NATIVE_MAP_CATEGORY &&
        kind != KIND_RELATIONSHIP_CATEGORY)
        return;
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = m_tree->GetFirstChild(item, cookie);
    // Both the kind and the text are tested: a server object that happened to be called "Dummy"
    // has a record, so it is not taken for the placeholder.
    if (!first.IsOk() || KindOf(first) != 0 || m_tree->GetItemText(first) != kDummy)
        return;
    m_tree->Delete(first);
    FillFromServer(item, kind);
}

// Adds the server's objects under a category. Business objects and relationships are listed under
// the name in their definition, and one whose definition cannot be fetched is left out; maps are
// listed by name alone, with no definition fetched.
void CDlgExpBuilder::FillFromServer(const wxTreeItemId& category, int kind) {
    CZMHBXServer* server = ConnectedServer();
    if (!server)
        return;
    CAppBusyCursor wait;
    wxArrayString names;
    switch (kind) {
    case KIND_BUSOBJ_CATEGORY:
        server->GetBusObjNames(names, false);
        for (const wxString& name : names) {
            CJDBusObjDef* def = nullptr;
            if (server->GetBusObjDef(name, def) && def)
                m_tree->AppendItem(category, def->name(), IMG_TREE_BUSOBJ, IMG_TREE_BUSOBJ,
                                   new CTreeRecord(KIND_BUSOBJ, def->name()));
        }
        m_tree->SortChildren(category);
        // If this raises the expanded event again, OnItemExpanded finds no placeholder and returns
        // at once.
        m_tree->Expand(category);
        break;
    case KIND_NATIVE_MAP_CATEGORY:
        server->GetMapNames(names);
        for (const wxString& name : names)
            m_tree->AppendItem(category, name, IMG_TREE_MAP, IMG_TREE_MAP,
                               new CTreeRecord(KIND_NATIVE_MAP, name));
        break;
    case KIND_RELATIONSHIP_CATEGORY:
        server->GetRelationshipNames(names);
        for (const wxString& name : names) {
            CJDRelationDef* def = nullptr;
            if (server->GetRelationshipDef(name, def) && def)
                m_tree->AppendItem(category, def->name(), IMG_TREE_RELATIONSHIP,
                                   IMG_TREE_RELATIONSHIP,
                                   new CTreeRecord(KIND_RELATIONSHIP, def->name()));
        }
        break;
    default:
        break;
    }
}

void CDlgExpBuilder::SetCaption(wxStaticText* caption, int stringId) {
    caption->SetLabel(stringId ? LoadResString(stringId) + ":" : wxString());
}

void CDlgExpBuilder::OnSelChangedTree(wxTreeEvent& event) {
    // What a selected item shows, by its kind: the catalogue section (a category caption) and
    // the captions of the symbol and API lists (0: none).
    struct SView {
        int kinds[2];
        int section, symbolCaption, apiCaption;
    };
    // Each row covers a category and, where there is one, the kind of the objects under it.
    // Selecting a single relationship, for example, matches the third row through its second kind
    // and shows the relationship APIs beside the participants.
    static const SView views[] = {
        {{KIND_BUSOBJ_CATEGORY, KIND_BUSOBJ}, CAP_BUSOBJ, IDS_ATTRIBUTES, IDS_BUSOBJ_APIS},
        {{KIND_MAP_CATEGORY, KIND_NATIVE_MAP}, CAP_MAP, 0, IDS_MAP_APIS},
        {{KIND_RELATIONSHIP_CATEGORY, KIND_RELATIONSHIP}, CAP_RELATIONSHIP, IDS_PARTICIPANTS,
         IDS_RELATIONSHIP_APIS},
        {{KIND_STRING_CATEGORY, 0}, CAP_STRING, 0, IDS_STRING_APIS},
        {{KIND_CONTEXT_CATEGORY, 0}, CAP_CONTEXT, IDS_BUILTIN_VARIABLES, 0},
        {{KIND_DTP_CATEGORY, 0}, CAP_DTP, 0, IDS_DTP_APIS},
    };
    const wxTreeItemId item = event.GetItem();
    // Blanked for any selection, before it is known whether the item has a view.
    m_symbolCaption->SetLabel(wxString());
    m_apiCaption->SetLabel(wxString());
    m_description->SetLabel(wxString());
    const int kind = KindOf(item);
    // The Native Map category (and a placeholder) leaves both lists as they are.
    const SView* view = std::find_if(std::begin(views), std::end(views), [kind](const SView& v) {
        // The test for 0 is needed because rows with one kind hold 0 in the second place: without
        // it an item with no record would match the string category.
        return kind != 0 && (v.kinds[0] == kind || v.kinds[1] == kind);
    });
    if (view == std::end(views))
        return;
    m_symbolList->Clear();
    if (kind == KIND_BUSOBJ) {
        // The definition is fetched now: the tree keeps its name only.
        CZMHBXServer* server = ConnectedServer();
        CJDBusObjDef* def = nullptr;
        // The cast needs no null test here, since a kind other than 0 proves that the item has a
        // record.
        const wxString& name = static_cast<CTreeRecord*>(m_tree->GetItemData(item))->m_strName;
        if (server && server->GetBusObjDef(name, def) && def)
            if (const CBODefAttrArray* attrs = def->GetAttrs(0))
                for (const CBODefAttr* attr : *attrs)
                    m_symbolList->Append(attr->name());
        // ApiText passes the selected symbol to the call, so an attribute is chosen from the
        // start. The list is sorted, so this is the first by name, not the first in the
        // definition.
        if (!m_symbolList->IsEmpty())
            m_symbolList->SetSelection(0);
    } else if (kind == KIND_RELATIONSHIP) {
        // The participants, fetched the same way.
        CZMHBXServer* server = ConnectedServer();
        CJDRelationDef* def = nullptr;
        const wxString& name = static_cast<CTreeRecord*>(m_tree->GetItemData(item))->m_strName;
        if (server && server->GetRelationshipDef(name, def) && def)
            for (const auto& [roleName, role] : *def->getRoles(0))
                m_symbolList->Append(roleName);
    } else if (kind == KIND_CONTEXT_CATEGORY) {
        m_symbolList->Append("zmGenericBO");
        m_symbolList->Append("strInitiator");
    }
    // The caption is both the tree label and the name of the section looked up in the catalogue,
    // so changing a category string also changes which section is read.
    FillApiList(m_captions[view->section]);
    SetCaption(m_symbolCaption, view->symbolCaption);
    SetCaption(m_apiCaption, view->apiCaption);
}

// Refills the API list and the descriptions together, since each list entry refers to its
// description by index.
void CDlgExpBuilder::FillApiList(const wxString& section) {
    m_apiList->Clear();
    m_descriptions.Clear();
    wxArrayString templates;
    m_catalogue.ReadSection(section, templates, m_descriptions);
    // The list sorts its entries, so a row number says nothing about the place in the catalogue;
    // each entry carries its original index instead. With templates "b" and "a", row 0 shows "a"
    // and holds 1, which leads to m_descriptions[1].
    for (size_t i = 0; i < templates.size(); ++i)
        m_apiList->Append(templates[i], reinterpret_cast<void*>(i));
}

void CDlgExpBuilder::OnSelChangeApiList(wxCommandEvent& /*event*/) {
    const int selected = m_apiList->GetSelection();
    if (selected == wxNOT_FOUND || m_descriptions.empty())
        return;
    const auto index = reinterpret_cast<size_t>(m_apiList->GetClientData(selected));
    // The bound covers a template that has no description at its index; the label then keeps its
    // text.
    if (index < m_descriptions.size())
        m_description->SetLabel(m_descriptions[index]);
}

// Replaces the selected text, or inserts at the caret when nothing is selected, and leaves the
// caret after the new text. With `slot` an operand marker follows: " +" put into "ab" at position
// 1 gives "a + <<Expr>>b", and the caret moves to 1 + 11 = 12.
void CDlgExpBuilder::InsertText(const wxString& text, bool slot) {
    const wxString inserted = slot ? text + " <<Expr>>" : text;
    long from = 0, to = 0;
    m_code->GetSelection(&from, &to);
    const wxString value = m_code->GetValue();
    if (from < 0)
        from = to = 0;
    // Keeps 0 <= from <= to <= length, so that both substr calls below stay within the text.
    from = std::min<long>(from, value.length());
    to = std::clamp<long>(to, from, value.length());
    // The whole value is replaced, without a text event, which loses the caret; the next line puts
    // it back.
    m_code->ChangeValue(value.substr(0, from) + inserted + value.substr(to));
    m_code->SetInsertionPoint(from + inserted.length());
}

void CDlgExpBuilder::OnOperator(wxCommandEvent& event) {
    InsertText(wxString(" ") + kOperators[event.GetId() - IDC_OPERATOR_FIRST], true);
}

void CDlgExpBuilder::OnInsertTreeSymbol(wxCommandEvent& /*event*/) {
    const wxTreeItemId item = m_tree->GetSelection();
    if (item.IsOk() && !m_tree->GetItemText(item).empty())
        InsertText(m_tree->GetItemText(item), false);
}

// Serves both the button and a double click. With no row selected the string is empty and nothing
// is inserted.
void CDlgExpBuilder::OnInsertListSymbol(wxCommandEvent& /*event*/) {
    const wxString symbol = m_symbolList->GetStringSelection();
    if (!symbol.empty())
        InsertText(symbol, false);
}

void CDlgExpBuilder::OnClear(wxCommandEvent& /*event*/) {
    m_code->Clear();
}

// Callers read m_strCode once ShowModal has returned, so it is filled before the dialog ends.
// Cancel does not touch it.
void CDlgExpBuilder::OnOK(wxCommandEvent& /*event*/) {
    m_strCode = m_code->GetValue();
    EndModal(wxID_OK);
}

// Needs a selection in both the tree and the list, because the same template can give different
// code for different tree items. The kind test also keeps an invalid item from reaching ApiText.
void CDlgExpBuilder::OnInsertApi(wxCommandEvent& /*event*/) {
    const wxTreeItemId item = m_tree->GetSelection();
    const int selected = m_apiList->GetSelection();
    if (KindOf(item) == 0 || selected == wxNOT_FOUND)
        return;
    const wxString text = ApiText(item, m_apiList->GetString(selected));
    if (!text.empty())
        InsertText(text, false);
}

// Turns a template into code for the selected item. The label and the selected symbol, which may
// be empty, are passed as the arguments in that order. Kinds not listed, such as the business
// object category itself, give an empty string, and OnInsertApi then inserts nothing: a particular
// business object has to be selected first.
wxString CDlgExpBuilder::ApiText(const wxTreeItemId& item, const wxString& apiTemplate) {
    const wxString label = m_tree->GetItemText(item);
    switch (KindOf(item)) {
    case KIND_RELATIONSHIP_CATEGORY:
    case KIND_STRING_CATEGORY:
    case KIND_DTP_CATEGORY:
    case KIND_BUSOBJ:
    case KIND_RELATIONSHIP: {
        wxArrayString args;
        args.Add(label);
        args.Add(m_symbolList->GetStringSelection());
        return FormatApiCall(args, apiTemplate, wxString(), wxString(), true);
    }
    case KIND_NATIVE_MAP:
        // The template is ignored here: the code comes from the map's name alone.
        return NativeMapCode(label);
    default:
        return wxString();
    }
}

// Gets the call by generating code for a temporary rule, so it has the form of a real Submap
// rule's code. The rule is not added to the document's rules and is destroyed on return. With no
// active document, or when generation fails, the result is empty.
wxString CDlgExpBuilder::NativeMapCode(const wxString& mapName) {
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    if (!doc)
        return wxString();
    // A Submap rule between placeholder ends, calling the chosen map.
    auto rule = std::make_unique<COperationSubMap>();
    // The rule is set up by the document first and given its ends and map name afterwards; both
    // must be done before the code is generated.
    doc->InitNewOperation(rule.get());
    COperationBase::BOAttrPath source;
    source.m_strPath = "InObj.InAttrName";
    source.m_strAttrType = "InAttrType";
    rule->m_sources.push_back(source);
    rule->m_dest.m_strPath = "OutObj.OutAttrType";
    rule->m_dest.m_strAttrType = "OutAttrType";
    rule->m_strSubMapName = mapName;
    rule->m_strSubMapType = COperationSubMap::SubMapTypeMap;
    if (!doc->GenerateOperationCode(rule.get(), false))
        return wxString();
    return rule->m_strCode;
}

// Runs the builder with the default catalogue. `code` is output only: its old text is not shown in
// the dialog, and it is overwritten only on OK. False covers both a cancelled dialog and one that
// could not open for lack of a catalogue.
bool RunExpressionBuilder(wxWindow* parent, wxString& code) {
    CDlgExpBuilder dialog(parent);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    code = dialog.m_strCode;
    return true;
}
