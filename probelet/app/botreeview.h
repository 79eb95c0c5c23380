#pragma once
// The workbench tree, the upper left pane of Probelet's main window: the business-object
// definitions that the agent supports as root items, the user's instances under them labelled
// variable + "." + verb, several items selectable. Its commands create, edit, delete, load, save,
// send and batch-send instances and compare two objects. The view is one of the document's views
// (hints rebuild the tree); the frame creates it with its window and routes the commands to it.
// User-interface thread only: what the agent reports reaches it through the document. Every
// failure is reported with a message box and leaves the tree and the document consistent.

#include <memory>

#include <wx/docview.h>
#include <wx/treectrl.h>

#include "workbenchrules.h"

class BusinessObject;
class CDlgEdit;
class CInstanceRecord;
class CProbeletDoc;
class IResponseSide;

class BOTreeView : public wxView {
public:
    BOTreeView();
    ~BOTreeView() override;

    // Makes the tree window as a child of `parent` and joins `doc` as one of its views; the tree
    // then shows the document's definitions and instances.
    bool Create(CProbeletDoc* doc, wxWindow* parent);
    wxTreeCtrl* GetTree() const { return m_tree; }
    CProbeletDoc* GetProbeletDoc() const { return m_doc; }
    // The response view, for Compare BOs; nullptr when there is none.
    void SetResponseSide(IResponseSide* side) { m_responseSide = side; }
    // The editor dialog the view reuses for Create BO and Edit BO.
    CDlgEdit& Editor();

    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;

    // The commands; each reads the tree's selection.
    void OnCreateBO();
    void OnEditBO();
    void OnDeleteBO();
    void OnLoadBO();
    void OnSaveBO();
    void OnSend();
    void OnBatchSend();
    void OnCompareBOs();

    // The commands the view answers: Create, Delete, Edit, Load and Save BO, Send, Batch Send
    // and Compare BOs.
    static bool IsOwnCommand(int id);
    // Whether a command is enabled now (the enable conditions of the menu items).
    bool IsCommandEnabled(int id) const;

    // The first "definition_n" (n = 0, 1, ...) that no instance of the document holds.
    wxString MakeUniqueName(const wxString& definition) const;
    // Writes to the history the lines that build the instances named `variable`: their creation
    // with default values and the differences from those defaults.
    void WriteCreateToHistory(const wxString& variable);

    // Rebuilds the items: the document's definitions sorted, each with its instances.
    void Rebuild();
    // The instance record behind an instance item; nullptr for a definition item or an item
    // whose record is gone.
    CInstanceRecord* RecordOf(const wxTreeItemId& item) const;
    bool IsDefinitionItem(const wxTreeItemId& item) const;
    // The selected items in the order of the tree.
    wxArrayTreeItemIds Selection() const;

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    void OnActivated(wxTreeEvent& event);
    wxTreeItemId FindDefinitionItem(const wxString& definition) const;
    // Inserts an item among its siblings in the order of their texts (case-sensitive).
    wxTreeItemId InsertSorted(const wxTreeItemId& parent, const wxString& label);
    wxTreeItemId InsertInstanceItem(const wxTreeItemId& definitionItem, const wxString& label);
    // Removes the instance items whose records the document no longer holds.
    void RemoveItemsWithoutRecords();
    // Runs the editor on an instance record (its object edited in place): wxID_OK or wxID_CANCEL.
    int RunEditor(ProbeletRules::EditorMode mode, const wxString& definition,
                  const wxString& variable, const wxString& verb, CInstanceRecord& record);
    // Removes the response shown by the response view and empties the response text.
    void RemoveShownResponse();

    CProbeletDoc* m_doc = nullptr;
    wxTreeCtrl* m_tree = nullptr;
    IResponseSide* m_responseSide = nullptr;
    CDlgEdit* m_editor = nullptr;

    wxDECLARE_EVENT_TABLE();
    wxDECLARE_DYNAMIC_CLASS(BOTreeView);
};
