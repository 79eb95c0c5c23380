#pragma once
// The parts that Tavo's trees share which show their rows as a list of the rows in sight (the
// relationship tree and the activity windows): a list model gives column 0 a row's record as a
// void*, and the renderer draws the record's indent by depth, its expander, its image and its
// label; a click on the expander, the row's activation and the keys Right (or +) and Left (or -)
// open and close rows through the tree's owner. UI thread only.

#include <wx/dataview.h>

class CRowTreeOwner {
public:
    // How a record shows in column 0.
    struct Look {
        int depth = 0;
        bool canExpand = false;
        bool expanded = false;
        int image = -1;  // the number of its image (treeimages.h); -1 for none
        wxString label;
    };

    virtual ~CRowTreeOwner() = default;
    virtual Look LookOf(const void* record) const = 0;
    // Expands a row that can expand and is closed; collapses an open one.
    virtual void ToggleRecord(void* record) = 0;
    // The row above a record in the tree, or null at the top.
    virtual void* ParentRecord(const void* record) const = 0;
    // Makes a record the only selected and the current row.
    virtual void MakeCurrent(void* record) = 0;
    // Told after each row that the renderer drew.
    virtual void RowRendered(const void* /*record*/) {}
};

// Column 0 of such a tree, with the row's record as its value.
class CRowTreeRenderer : public wxDataViewCustomRenderer {
public:
    static const int kIndent = 16;
    static const int kImageWidth = 16;

    explicit CRowTreeRenderer(CRowTreeOwner& owner);

    bool SetValue(const wxVariant& value) override;
    bool GetValue(wxVariant& value) const override;
    wxSize GetSize() const override;
    bool Render(wxRect cell, wxDC* dc, int state) override;
    // A click on the expander toggles the row.
    bool ActivateCell(const wxRect& cell, wxDataViewModel* model, const wxDataViewItem& item,
                      unsigned int col, const wxMouseEvent* mouse) override;

private:
    CRowTreeOwner& m_owner;
    void* m_record = nullptr;
};

// The keys of such a tree on its current row `record`: Right and + expand it, Left and - collapse
// an open row, Left on a closed one moves to its parent. True when the key was taken.
bool HandleRowTreeKey(CRowTreeOwner& owner, int keyCode, void* record);
