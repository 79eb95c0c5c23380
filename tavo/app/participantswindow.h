#pragma once
// CParticipantsWindow: the window "Particpants" that Tavo's activity results show in (the filter
// results and the deactivated participants derive from it). Its one control is a tree of five
// columns, "Relation/Participant", "Type", "Value", "Modified" and "Action", whose widths are fixed
// fractions of the client width, set when the window opens and on every resize.
//
// The tree is a list of the rows in sight over the rows' records (CParticipantRow), so that an
// answer of a hundred thousand participants shows at once: an expanded row's children follow it
// with a deeper indent, and the attribute rows of a business-object participant are made when it
// is first expanded. A click on a row's expander toggles it, as does the row's activation where
// the toolkit reports one; Right (or +) opens the current row, Left (or -) closes it or moves to
// the row above it (rowtree.h). The window owns the records; it is modeless, not shown until its
// opener shows it, and deletes itself when closed. UI thread only.

#include <functional>
#include <memory>
#include <vector>

#include <wx/dataview.h>
#include <wx/dialog.h>

#include "rowtree.h"

class CJDParticipant;
class CJDRelInst;
class CJDRole;
class CParticipantRowsModel;

struct CParticipantRow {
    // An instance row, a role row, a participant row and the attribute rows under a
    // business-object participant.
    enum Kind { INSTANCE = 0, ROLE = 1, PARTICIPANT = 2, ATTRIBUTE = 3 };
    enum { COL_NAME, COL_TYPE, COL_VALUE, COL_MODIFIED, COL_ACTION, COL_COUNT };

    // A record keeps what its texts are made from, not the texts: a hundred thousand rows cost
    // little memory, and the texts are made for the rows in sight only.
    Kind kind = INSTANCE;
    int image = 0;                   // the number of its image (treeimages.h)
    bool expanded = false;
    bool attributesMade = true;  // false for a participant row whose attribute rows are to make
    long number = 0;             // the instance ID of a top row, the position of a participant row
    CJDRelInst* instance = nullptr;        // the instance a row of the deactivated list is of
    CJDParticipant* participant = nullptr; // participant and attribute rows; the filter results'
                                           // instance and role rows too
    CJDRole* owner = nullptr;              // role rows: the role
    const wxString* path = nullptr;        // attribute rows: the attribute path (the role's key)
    wxString label;                        // role and attribute rows: the first column's text
    CParticipantRow* parent = nullptr;
    std::vector<std::unique_ptr<CParticipantRow>> children;

    // The text of a column: a top row "[id]" ("???" for -1), a role row its name and type, a
    // participant row "[n]", its value, date and last action, an attribute row its name, type
    // and value as the participant holds them now.
    wxString Text(unsigned column) const;
    int Depth() const;
    // Whether the row shows an expander: it has children or attribute rows still to make.
    bool CanExpand() const { return !children.empty() || !attributesMade; }
};

class CParticipantsWindow : public wxDialog, public CRowTreeOwner {
public:
    enum { IDC_TREE = 1003 };
    // The fractions of the client width the columns take.
    static const double kColumnShares[CParticipantRow::COL_COUNT];

    ~CParticipantsWindow() override;

    wxDataViewCtrl* Tree() const { return m_tree; }
    const std::vector<std::unique_ptr<CParticipantRow>>& Roots() const { return m_roots; }
    // The records of the rows in sight, from the top.
    const std::vector<CParticipantRow*>& VisibleRows() const;
    // The selected records, from the top.
    std::vector<CParticipantRow*> Selection() const;
    void Select(const std::vector<CParticipantRow*>& rows);
    // Expands or collapses a row (and shows it: its ancestors are expanded too).
    void Expand(CParticipantRow* row);
    void Collapse(CParticipantRow* row);
    void Toggle(CParticipantRow* row);
    void ExpandAll();
    // The record of a row of the tree, or null.
    CParticipantRow* RowOf(const wxDataViewItem& item) const;

    Look LookOf(const void* record) const override;

    // "Data", or the business-object name of a business-object role.
    static wxString RoleTypeText(const CJDRole* role);

protected:
    CParticipantsWindow();
    // Makes the window (hidden) with the title `title` as a child of `parent`. False when the
    // window could not be made.
    bool CreateWindow(wxWindow* parent, const wxString& title);

    // Replaces every row.
    void SetRoots(std::vector<std::unique_ptr<CParticipantRow>> roots);
    // Removes every row.
    void ClearRows();
    // Removes one row with its children.
    void RemoveRow(CParticipantRow* row);
    // Appends the row of `participant` under `roleRow`: "[n]" with the number of rows already
    // there, image 1, its modified date and last action, its data text in "Value" (a data
    // participant) or attribute rows made on expansion (a business-object participant).
    static CParticipantRow* AddParticipantRow(CParticipantRow* roleRow,
                                              CJDParticipant* participant);

private:
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnClose(wxCloseEvent& event);
    void SizeColumns();
    static void MakeAttributeRows(CParticipantRow* row);
    void ToggleRecord(void* record) override;
    void* ParentRecord(const void* record) const override;
    void MakeCurrent(void* record) override;

    wxDataViewCtrl* m_tree = nullptr;
    wxObjectDataPtr<CParticipantRowsModel> m_model;
    std::vector<std::unique_ptr<CParticipantRow>> m_roots;
};
