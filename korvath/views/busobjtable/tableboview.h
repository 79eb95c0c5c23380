#pragma once
// CTableBoView: the lower pane of the Table tab. Its grid lists the open map's business objects in
// columns, sources, temporaries (only while the map has any) and destinations, one per cell in
// list order, with a small business-object icon before each. A right click on a business object
// offers to delete it (and to edit a temporary one), elsewhere to add business objects; Delete
// deletes the current cell's business object after the document's question. A close button in
// the top-right corner hides the pane through the main window's command 32793.
//
// The shell creates the view in the Table tab's splitter and keeps it for the program's life. The
// view keeps no model data beyond the instance name each cell shows: every handler asks
// CKorvathDoc::GetOpenDoc and acts only while a map is open; a cell whose business object is
// gone does nothing. UI thread only.

#include <map>
#include <memory>
#include <type_traits>  // before wx/weakref.h, which uses it without including it
#include <utility>

#include <wx/docview.h>
#include <wx/weakref.h>

#include "zmgrid.h"

class CBusObjBase;
class CCloseButton;
class CKorvathDoc;
class wxMenu;

class CTableBoView : public wxView {
public:
    // The cell control of the business-object cells.
    static constexpr int kIdBitmapEdit = 300;

    CTableBoView() = default;

    // Creates the view's grid and its close button under `parent` (the parent owns them) and
    // attaches the view to `doc`.
    CZMGrid* Create(wxWindow* parent, CKorvathDoc* doc);
    CZMGrid* GetGrid() const { return m_grid.get(); }
    CCloseButton* GetCloseButton() const { return m_close.get(); }

    // --- framework
    void OnDraw(wxDC* dc) override;
    // Hints 3, 6 and 8 from other senders refill the table, 5 empties it.
    void OnUpdate(wxView* sender, wxObject* hint) override;

    // Empties the table and fills it from the open map.
    void Refill();
    // Removes every row and the temporary column.
    void Reset();
    int GetSourceColumn() const { return 1; }
    // -1 while the map has no temporary business object.
    int GetTmpColumn() const { return m_tmpCol; }
    int GetDestColumn() const { return m_destCol; }

    // The business object of a cell; null for an empty cell or one whose object is gone.
    CBusObjBase* GetCellBusObj(int row, int col) const;
    // The menu of a right click on a business object's cell: "Delete %1", and for a temporary one
    // first "Edit %1"; null for a cell without one (the add menu is shown instead).
    std::unique_ptr<wxMenu> MakeCellMenu(int row, int col) const;
    // The add menu: "&Add Business Object..." (greyed while not connected) and "&Delete Business
    // Object...".
    static std::unique_ptr<wxMenu> MakeAddMenu();
    // Shows the add menu at the mouse and hands the command chosen to the document.
    void RunAddMenu();
    // Carries out a cell menu's command on the cell's business object.
    void OnCellCommand(int row, int col, int command);
    // Deletes the business object of a cell after the document's question and tells every view
    // (this one too); false when nothing was deleted.
    bool DeleteCellBusObj(int row, int col);
    // Whether the Delete command has a business object to delete at the current cell.
    bool CanDelete() const;

private:
    void SetColumnWidths();
    void OnCellRightClick(int row, int col);
    void OnGridSize(wxSizeEvent& e);
    void OnGridRightClick(wxGridEvent& e);
    void OnGridMouseRight(wxMouseEvent& e);
    void OnGridFocus(wxChildFocusEvent& e);

    // The grid and its button go with their parent window, which may go first.
    wxWeakRef<CZMGrid> m_grid;
    wxWeakRef<CCloseButton> m_close;
    int m_tmpCol = -1;
    int m_destCol = 2;
    std::map<std::pair<int, int>, wxString> m_cellNames;

    wxDECLARE_DYNAMIC_CLASS(CTableBoView);
};
