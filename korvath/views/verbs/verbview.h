#pragma once
// CVerbView: the view of the Verbs tab. Its grid (CVerbGrid) shows one row per destination
// business object of the open map and, expanded on demand from the server's definitions, rows for
// their child business objects; each row's Verb cell shows where the verb of that object comes
// from. The cell's drop-down offers the constant verbs of the object's definition, "Custom..." and
// the map's sources and destinations (with their child business objects, filled as they are
// opened); a choice writes the setting and its generated code (verbcode.h) into the destination's
// verb-code entry of the row's path. Typing into the cell stores only the setting text; Delete
// removes the entry; a double click or the cell's bitmap opens the entry's code window.
//
// The shell creates the view in the Verbs tab and keeps it for the program's life. The view keeps
// no model data: every handler asks CKorvathDoc::GetOpenDoc and acts only while a map is open.
// UI thread only. What cannot be resolved (a path, a business object no longer in the map, a type
// the server does not have, an empty choice) stores nothing and leaves the row as it was; only
// expanding a row of a type the server lacks says so (string 858).

#include <type_traits>  // before wx/weakref.h, which uses it without including it

#include <wx/docview.h>
#include <wx/grid.h>
#include <wx/treebase.h>
#include <wx/weakref.h>


#include "verbgrid.h"

class CKorvathDoc;
class CTreeComboCtrl;
class CTreeComboEvent;

class CVerbView : public wxView {
public:
    enum { COL_BUSOBJ = 1, COL_VERB = 2 };
    // Item data of the drop-down's items.
    enum {
        ITEM_CUSTOM = 404,
        ITEM_GET_FROM = 405,
        ITEM_SEPARATOR = 406,
        ITEM_VERB = 407,
    };

    CVerbView() = default;

    // Creates the view's grid under `parent` (the parent owns it) and attaches the view to `doc`.
    // Rows are filled by the first hint 3 or WM_OPTIONS_CHANGED.
    CZMGridViewPlus* Create(wxWindow* parent, CKorvathDoc* doc);
    CZMGridViewPlus* GetGrid() const;

    // --- framework
    void OnDraw(wxDC* dc) override;
    // Follows hints 3, 5, 6, 8 and 11 from other senders; ignores the rest.
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // --- rows
    // Removes every row, then gives each destination business object of an open map, in list
    // order, a collapsed top-level row.
    void Refill();
    // Sets both cells of the row labelled `path` again from the document; nothing without such a
    // row or when its business object is no longer in the map.
    void UpdateRowByPath(const wxString& path);
    // Inserts the rows of the business-object attributes of the row's type below it. A type the
    // server does not have shows string 858; that row, one without such attributes and any row
    // while not connected becomes a leaf. False when nothing was inserted.
    bool ExpandRow(int row);
    // Removes the rows below an expanded row; false when it was not expanded.
    bool CollapseRow(int row);
    // The click on a row's tree box toggles it.
    void OnButtonClicked(int row, int col);

    // --- the Verb cell's drop-down (results as the tree-combo protocol answers them)
    // Fills the top level for the row: -1 without a tree, while not connected or for a type the
    // server does not have; 0 when filled.
    int FillChoices(int row, CTreeComboCtrl* tree);
    // Fills the children of a business-object item for the row: -1 without a tree or item or
    // while not connected; else 0.
    int FillChildChoices(int row, CTreeComboCtrl* tree, const wxTreeItemId& item);
    // Applies the tree's selected item to the row and tells the other views (hint 11): -1
    // without a tree or while not connected; else 0, also when nothing was applied.
    int ApplyChoice(int row, CTreeComboCtrl* tree);

    // Writes the setting of an item (its data, and its text: a verb, a source path or
    // "Custom...") with its generated code into the verb-code entry of `destPath`, appending the
    // entry when there is none. False, nothing stored, for data 0, an empty text or path, a path
    // that does not resolve, a business object that holds no verb code, or values the code
    // generator refuses.
    static bool ApplyVerbSetting(CKorvathDoc& doc, int data, const wxString& text,
                                 const wxString& destPath);

    // --- commands
    // Whether the grid's current cell is a Verb cell of a row (what Delete and Cut act on).
    bool IsVerbCellCurrent(int& row) const;
    // Delete: removes the verb-code entry of the current Verb cell's row.
    void DeleteCurrentEntry();
    // Cut: ends any edit of the current Verb cell and leaves the grid without a current cell;
    // nothing is copied or removed.
    void CutCurrentCell();

private:
    bool IsValidRow(int row) const;
    // Fills both cells of a row from the document.
    void FillRowCells(int row);
    // Appends a top-level row for a destination business object.
    void AppendBusObjRow(const wxString& name, const wxString& type);
    void RemoveBusObjRow(const wxString& name);
    void EndCellEdit();
    void OnEditEnded(int row, int col);
    // The Expand/Collapse menu of an expandable row at the mouse.
    void OnCellRightClick(int row, int col);
    void OpenCodeWindow(int row);
    void OnTreeComboEvent(CTreeComboEvent& e);
    void OnGridEvent(wxGridEvent& e);
    void OnGridFocus(wxChildFocusEvent& e);

    // The grid goes with its parent window, which may go first.
    wxWeakRef<CVerbGrid> m_grid;

    wxDECLARE_DYNAMIC_CLASS(CVerbView);
};
