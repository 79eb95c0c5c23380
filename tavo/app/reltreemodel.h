#pragma once
// CRelTreeModel: the rows of Tavo's relationship tree for a wxDataViewCtrl, and CRelInstItem, the
// record of each row: instance nodes at the top, under each its role nodes, under those the
// participant nodes, under a business-object participant one row per attribute. The four columns
// are "Relation/Participant", "Type", "Value" and "Modified"; the texts are kept in the records.
// An instance node is filled when it is first expanded (the filler the view installs); until then
// it shows one empty stand-in row, so a retrieve of many instances costs one record per instance. The view owns the model (reference-counted, as wx models are) and changes it through
// the calls below, which tell the control. UI thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/dataview.h>

class CJDParticipant;
class CJDRelInst;
class CJDRole;
class CJDRoleBOAttr;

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
    std::array<wxString, 4> text;
    CRelInstItem* parent = nullptr;
    std::vector<std::unique_ptr<CRelInstItem>> children;

    // Whether the row stands for a participant (a participant node holding one).
    bool HoldsParticipant() const { return kind == PARTICIPANT && participant; }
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

class CRelTreeModel : public wxDataViewModel {
public:
    enum { COL_NAME = 0, COL_TYPE = 1, COL_VALUE = 2, COL_MODIFIED = 3, COL_COUNT = 4 };

    // Makes the children of an instance node (without telling the control).
    std::function<void(CRelInstItem& instanceNode)> filler;
    // An accepted edit of the Value column: answers whether the new text is taken.
    std::function<bool(CRelInstItem& item, const wxString& text)> onEdit;

    // The record of a row; null for the top and for the stand-in row that an unfilled instance
    // node shows until it is expanded.
    static CRelInstItem* ItemOf(const wxDataViewItem& item) {
        return IsStandIn(item) ? nullptr : static_cast<CRelInstItem*>(item.GetID());
    }
    static wxDataViewItem ItemFor(const CRelInstItem* record) {
        return wxDataViewItem(const_cast<CRelInstItem*>(record));
    }

    // The top-level records, in order.
    const std::vector<std::unique_ptr<CRelInstItem>>& Roots() const { return m_roots; }
    // Replaces every row by one unfilled instance node per instance (labels given).
    void Reset(std::vector<std::unique_ptr<CRelInstItem>> roots);
    // Removes every row.
    void Clear();
    // Appends a record under `parent` (null: at the top) and answers it.
    CRelInstItem* Append(CRelInstItem* parent, std::unique_ptr<CRelInstItem> record, bool notify);
    // Removes a record with its children.
    void Remove(CRelInstItem* record);
    // Sets one column's text.
    void SetText(CRelInstItem* record, int column, const wxString& text);
    // Fills an instance node now, when it is not yet; `notify` tells the control that the
    // stand-in row gave way to the children.
    void Fill(CRelInstItem* instanceNode, bool notify = true);

    unsigned int GetColumnCount() const override { return COL_COUNT; }
    // The first column shows the row's image beside its text.
    wxString GetColumnType(unsigned int col) const override {
        return col == COL_NAME ? "wxDataViewIconText" : "string";
    }
    void GetValue(wxVariant& value, const wxDataViewItem& item, unsigned int col) const override;
    bool SetValue(const wxVariant& value, const wxDataViewItem& item, unsigned int col) override;
    wxDataViewItem GetParent(const wxDataViewItem& item) const override;
    bool IsContainer(const wxDataViewItem& item) const override;
    // Rows with children show all four columns too (role Type, participant dates).
    bool HasContainerColumns(const wxDataViewItem&) const override { return true; }
    unsigned int GetChildren(const wxDataViewItem& item,
                             wxDataViewItemArray& children) const override;

private:
    // An unfilled instance node has one child row until it is filled, so that the control shows
    // it as expandable without asking for its children: the node's address plus one, which no
    // record has (records are aligned).
    static bool IsStandIn(const wxDataViewItem& item) {
        return (reinterpret_cast<std::uintptr_t>(item.GetID()) & 1) != 0;
    }
    static wxDataViewItem StandInOf(const CRelInstItem* node) {
        return wxDataViewItem(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(node) | 1));
    }
    static CRelInstItem* OwnerOfStandIn(const wxDataViewItem& item) {
        return reinterpret_cast<CRelInstItem*>(reinterpret_cast<std::uintptr_t>(item.GetID()) & ~std::uintptr_t(1));
    }

    std::vector<std::unique_ptr<CRelInstItem>> m_roots;
};
