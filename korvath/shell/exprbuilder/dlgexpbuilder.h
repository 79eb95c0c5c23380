#pragma once
// CDlgExpBuilder: the modal Expression Builder, in which the user puts a piece of rule code
// together from operator buttons, the names the server knows (business-object definitions and
// their attributes, native maps, relationships, built-in variables) and the calls of the
// catalogue "api.txt" beside the program. The code box's text is the dialog's result.
//
// The dialog lives on its caller's stack for one ShowModal and owns its catalogue reader. Its
// category tree keeps names, never the server's definitions: a definition is fetched from the
// application's server session each time it is used, so a definition that the server deletes
// while the dialog is open is never reached through the tree. It never changes the map, except
// that inserting a native map's call advances the document's next execution order. A catalogue
// that cannot be read is reported in a message box and the dialog ends with wxID_CANCEL; a server
// session that is not connected leaves the server's categories empty. UI thread only.

#include <memory>

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/treectrl.h>

#include "apifile.h"

class wxListBox;
class wxStaticText;
class wxTextCtrl;

class CDlgExpBuilder : public wxDialog {
public:
    enum {
        IDD = 194,
        IDC_OPERATOR_FIRST = 1007,  // + - * / & | = < > ~ % !, one button each
        IDC_OPERATOR_LAST = 1018,
        IDC_CODE = 1019,
        IDC_CLEAR = 1021,
        IDC_CATEGORY_TREE = 1022,
        IDC_API_LIST = 1027,
        IDC_SYMBOL_LIST = 1028,
        IDC_API_CAPTION = 1030,
        IDC_SYMBOL_CAPTION = 1031,
        IDC_DESCRIPTION = 1032,
        IDC_INSERT_API = 1058,
        IDC_INSERT_LIST_SYMBOL = 1059,
        IDC_INSERT_TREE_SYMBOL = 1060,
    };
    // What a category-tree item stands for.
    enum EKind {
        KIND_BUSOBJ_CATEGORY = 1,
        KIND_MAP_CATEGORY = 2,
        KIND_NATIVE_MAP_CATEGORY = 3,
        KIND_RELATIONSHIP_CATEGORY = 5,
        KIND_STRING_CATEGORY = 6,
        KIND_CONTEXT_CATEGORY = 7,
        KIND_DTP_CATEGORY = 8,
        KIND_BUSOBJ = 9,
        KIND_NATIVE_MAP = 10,
        KIND_RELATIONSHIP = 12,
    };

    // Builds the dialog over the catalogue at `catalogue` (the program folder's api.txt when
    // empty); the code starts empty.
    explicit CDlgExpBuilder(wxWindow* parent, const wxString& catalogue = wxString());
    ~CDlgExpBuilder() override;

    // Reports a catalogue that cannot be read and ends with wxID_CANCEL; otherwise wxID_OK or
    // wxID_CANCEL as the user closes it.
    int ShowModal() override;

    // The code box's text after OK.
    wxString m_strCode;

    // Inserts `text` in place of the code box's selection and puts the caret after it; with
    // `slot`, " <<Expr>>" follows the text.
    void InsertText(const wxString& text, bool slot);

    // The kind of a tree item; 0 for an item without a record (the "Dummy" placeholders).
    int KindOf(const wxTreeItemId& item) const;

    wxTreeCtrl* Tree() const { return m_tree; }
    wxListBox* ApiList() const { return m_apiList; }
    wxListBox* SymbolList() const { return m_symbolList; }
    wxTextCtrl* CodeBox() const { return m_code; }
    wxStaticText* SymbolCaption() const { return m_symbolCaption; }
    wxStaticText* ApiCaption() const { return m_apiCaption; }
    wxStaticText* Description() const { return m_description; }
    const CApiFile& Catalogue() const { return m_catalogue; }

private:
    void CreateControls();
    void FillCategoryTree();
    // Fills a server category once: business objects, native maps or relationships.
    void FillFromServer(const wxTreeItemId& category, int kind);
    void FillApiList(const wxString& section);
    // Shows the string followed by ":"; id 0 empties the caption.
    void SetCaption(wxStaticText* caption, int stringId);
    // The text a chosen API inserts for the selected tree item; "" for none.
    wxString ApiText(const wxTreeItemId& item, const wxString& apiTemplate);
    // The code of a template Submap rule that calls `mapName`, as the server's translator writes
    // it; "" when it refuses.
    wxString NativeMapCode(const wxString& mapName);

    void OnItemExpanded(wxTreeEvent& event);
    void OnSelChangedTree(wxTreeEvent& event);
    void OnSelChangeApiList(wxCommandEvent& event);
    void OnOperator(wxCommandEvent& event);
    void OnInsertApi(wxCommandEvent& event);
    void OnInsertTreeSymbol(wxCommandEvent& event);
    void OnInsertListSymbol(wxCommandEvent& event);
    void OnClear(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    CApiFile m_catalogue;
    wxArrayString m_descriptions;
    wxArrayString m_captions;  // the seven category captions (strings 610 to 616)
    wxTreeCtrl* m_tree = nullptr;
    wxListBox* m_apiList = nullptr;
    wxListBox* m_symbolList = nullptr;
    wxTextCtrl* m_code = nullptr;
    wxStaticText* m_symbolCaption = nullptr;
    wxStaticText* m_apiCaption = nullptr;
    wxStaticText* m_description = nullptr;
};

// Runs the Expression Builder over `parent` for code to insert at a caret: true with the built
// code in `code` after OK; false (code untouched) when it was cancelled or could not open.
bool RunExpressionBuilder(wxWindow* parent, wxString& code);
