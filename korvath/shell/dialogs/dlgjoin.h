#pragma once
// CDlgJoin: the Join rule dialog. A two-column grid shows the rule's leading delimiter in its first
// row and below it each source attribute, in the rule's order, with the delimiter that follows it;
// Move Up and Move Down or a drag of a row's header reorder the sources (each keeps its
// delimiter), the delimiters are typed
// into their cells, and an example shows the joined text at each keystroke. OK and Edit Code write
// the grid's order and delimiters into the rule; Cancel leaves it untouched. The grid holds copies
// of the rule's source records. Lives on the caller's stack for one DoModal; UI thread only.

#include <vector>

#include "operations.h"
#include "ruledialog.h"

class wxButton;
class wxGrid;
class wxStaticText;

class CDlgJoin : public CRuleDialog {
public:
    enum { IDD = 135, IDC_MOVE_UP = 4, IDC_MOVE_DOWN = 5, IDC_GRID = 1016, IDC_EXAMPLE = 1017 };
    enum { COL_ATTRIBUTE = 0, COL_DELIMITER = 1 };

    // `rule` is the caller's and is written only on OK and Edit Code; null shows an empty grid.
    CDlgJoin(COperationJoin* rule, wxWindow* parent);

    wxGrid* Grid() const { return m_grid; }
    wxString GetExample() const;
    // Move Up / Move Down on the first whole row selected (through its header or Shift+Space).
    // The leading delimiter's row never moves and no source moves above it; false when nothing
    // moved.
    bool MoveUp();
    bool MoveDown();

protected:
    bool Apply() override;

private:
    // The first row selected as a whole, -1 for none.
    int SelectedRow() const;
    bool CanMoveUp() const;
    bool CanMoveDown() const;
    void SwapRows(int row, int other);
    // A row dragged with the mouse only changes the order the grid shows: the rows take that
    // order, unless the leading delimiter's row lost its place, which undoes the drag.
    void ApplyDraggedOrder();
    void FillRows();
    // The example; with `editRow` >= 0, `editText` stands for that row's delimiter (the cell
    // being edited has not stored its text yet).
    void UpdateExample(int editRow = -1, const wxString& editText = wxString());
    void SizeColumns();

    COperationJoin* m_rule;
    wxGrid* m_grid = nullptr;
    wxButton* m_up = nullptr;
    wxButton* m_down = nullptr;
    wxStaticText* m_example = nullptr;
    // The source shown in grid row r + 1 is m_sources[r].
    std::vector<COperationBase::BOAttrPath> m_sources;
};
