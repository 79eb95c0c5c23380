#pragma once
// CRelTreeModel: the rows of Tavo's relationship tree for a wxDataViewCtrl, and CRelInstItem, the
// record of each row: instance nodes at the top, under each its role nodes, under those the
// participant nodes, under a business-object participant one row per attribute. The four columns
// are "Relation/Participant", "Type", "Value" and "Modified"; the texts are kept in the records.
//
// The records form the tree; the control is given a list of the rows in sight (an expanded
// record's children follow it), so that a retrieve of a hundred thousand instances shows at once
// and scrolls without the control walking a tree. Column 0 hands the record to its renderer
// (rowtree.h), which draws the indent, expander and image. An instance node is filled when it is
// first expanded (the filler the view installs), so a retrieve costs one record per instance.
// The view owns the model (reference-counted, as wx models are) and changes it through the calls
// below, which tell the control. UI thread only.

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include <wx/dataview.h>

class CJDParticipant;
class CJDRelInst;
class CJDRole;
class CJDRoleBOAttr;

// The texts of a row's four columns. The first (the label, which every row has) is held in
// place; the other three are made when one is first written, so that the many instance nodes of
// a retrieve, which show a label alone, stay small. An unwritten text reads empty.
class CRowTexts {
public:
    CRowTexts() = default;
    CRowTexts(const CRowTexts& other) { *this = other; }
    CRowTexts& operator=(const CRowTexts& other) {
        m_label = other.m_label;
        m_more = other.m_more ? std::make_unique<std::array<wxString, 3>>(*other.m_more) : nullptr;
        return *this;
    }
    CRowTexts(std::initializer_list<wxString> texts) {
        size_t c = 0;
        for (const wxString& text : texts)
            (*this)[c++] = text;
    }

    const wxString& operator[](size_t column) const {
        static const wxString empty;
        if (column == 0)
            return m_label;
        return m_more ? (*m_more)[column - 1] : empty;
    }
    wxString& operator[](size_t column) {
        if (column == 0)
            return m_label;
        if (!m_more)
            m_more = std::make_unique<std::array<wxString, 3>>();
        return (*m_more)[column - 1];
    }
    static constexpr size_t size() { return 4; }
    friend bool operator==(const CRowTexts& texts, const std::array<wxString, 4>& columns) {
        for (size_t c = 0; c < columns.size(); ++c)
            if (texts[c] != columns[c])
                return false;
        return true;
    }

private:
    wxString m_label;
    std::unique_ptr<std::array<wxString, 3>> m_more;
};

struct CRelInstItem {
    // Kinds of rows; the identifier row "ID" under a fixed "[0]" node has no kind of its own.
    enum Kind { ID_ROW = -1, INSTANCE = 0, ROLE = 1, PARTICIPANT = 2, ATTRIBUTE = 3 };

    Kind kind = INSTANCE;
    CJDRelInst* instance = nullptr;        // the instance of every row
    CJDRole* role = nullptr;               // role, participant and attribute rows
    CJDParticipant* participant = nullptr; // participant (null for "[0]") and attribute rows
    CJDRoleBOAttr* attr = nullptr;         // attribute rows
    wxString path;                         // attribute rows: the attribute path
    bool key = false;                      // attribute rows: a key attribute
    bool filled = false;                   // instance nodes: children made
    bool expanded = false;                 // its children are in sight when it is
    CRowTexts text;
    CRelInstItem* parent = nullptr;
    std::vector<std::unique_ptr<CRelInstItem>> children;

    // Whether the row stands for a participant (a participant node holding one).
    bool HoldsParticipant() const { return kind == PARTICIPANT && participant; }
    // Whether the row shows an expander: it has children, or is an instance still to fill.
    bool CanExpand() const { return (kind == INSTANCE && !filled) || !children.empty(); }
    // 0 for an instance node, 1 for a role node and so on.
    int Depth() const {
        int depth = 0;
        for (const CRelInstItem* up = parent; up; up = up->parent)
            ++depth;
        return depth;
    }
    // The number of the row's image (treeimages.h): by kind, attribute rows by key.
    int Image() const {
        switch (kind) {
        case INSTANCE: return 0;
        case ROLE:
        case PARTICIPANT: return 1;
        case ATTRIBUTE: return key ? 4 : 5;
        default: return 4;
        }
    }
};

class CRelTreeModel : public wxDataViewVirtualListModel {
public:
    enum { COL_NAME = 0, COL_TYPE = 1, COL_VALUE = 2, COL_MODIFIED = 3, COL_COUNT = 4 };

    CRelTreeModel() : wxDataViewVirtualListModel(0) {}

    // Makes the children of an instance node (without telling the control).
    std::function<void(CRelInstItem& instanceNode)> filler;
    // An accepted edit of the Value column: answers whether the new text is taken.
    std::function<bool(CRelInstItem& item, const wxString& text)> onEdit;

    // The top-level records, in order.
    const std::vector<std::unique_ptr<CRelInstItem>>& Roots() const { return m_roots; }
    // The records of the rows in sight, from the top.
    const std::vector<CRelInstItem*>& Rows() const { return m_rows; }
    // The record of a row of the control, or null.
    CRelInstItem* ItemOf(const wxDataViewItem& item) const;
    // The control's row of a record; not ok when the record is not in sight.
    wxDataViewItem ItemFor(const CRelInstItem* record) const;
    // The index of a record among the rows in sight, or -1.
    long RowOf(const CRelInstItem* record) const;
    // Counts the changes of which rows are in sight (rows put in, taken out, all replaced).
    unsigned long RowChanges() const { return m_rowChanges; }

    // Replaces every row by the given top-level records (unfilled instance nodes).
    void Reset(std::vector<std::unique_ptr<CRelInstItem>> roots);
    // Removes every row.
    void Clear();
    // Appends a record under `parent` (null: at the top) and answers it; it comes in sight when
    // its parent is expanded and in sight.
    CRelInstItem* Append(CRelInstItem* parent, std::unique_ptr<CRelInstItem> record);
    // Removes a record with its children.
    void Remove(CRelInstItem* record);
    // Sets one column's text.
    void SetText(CRelInstItem* record, int column, const wxString& text);
    // Makes the children of an instance node when it has none yet.
    void Fill(CRelInstItem* instanceNode);
    // Expands a record (filled first) with every row above it, so that its children are in sight.
    void Expand(CRelInstItem* record);
    // Collapses a record: its children leave sight (and keep their own expansion).
    void Collapse(CRelInstItem* record);

    unsigned int GetColumnCount() const override { return COL_COUNT; }
    // Column 0 is the record itself, for the renderer of the tree's rows.
    wxString GetColumnType(unsigned int col) const override {
        return col == COL_NAME ? "void*" : "string";
    }
    void GetValueByRow(wxVariant& value, unsigned int row, unsigned int col) const override;
    bool SetValueByRow(const wxVariant& value, unsigned int row, unsigned int col) override;

private:
    // Whether every record above `record` is expanded (an instance node always is in sight).
    static bool InSight(const CRelInstItem* record);
    // Appends the records in sight below an expanded record.
    static void AppendInSight(const CRelInstItem& record, std::vector<CRelInstItem*>& out);
    // Puts `records` in sight at row `at` and tells the control.
    void InsertRows(long at, const std::vector<CRelInstItem*>& records);
    // Takes `count` rows from row `at` out of sight and tells the control.
    void EraseRows(long at, long count);

    std::vector<std::unique_ptr<CRelInstItem>> m_roots;
    std::vector<CRelInstItem*> m_rows;
    unsigned long m_rowChanges = 0;
};
