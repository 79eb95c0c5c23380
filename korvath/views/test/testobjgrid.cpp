#include "testobjgrid.h"

#include <bodkit.h>

#include "korvathmsgs.h"

namespace {

const wxColour ReadOnlyGrey(231, 231, 231);

}  // namespace

void CTestObjGrid::BindColumnWidthReset() {
    Bind(WM_RESET_COLUMN_WIDTHS, [this](wxCommandEvent&) { ResetColumnWidths(); });
    GetGridWindow()->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        e.Skip();
        const wxPoint at = CalcUnscrolledPosition(e.GetPosition());
        if (XToCol(at.x) == wxNOT_FOUND || YToRow(at.y) == wxNOT_FOUND)
            ResetColumnWidths();
    });
}

void CTestObjGrid::ResetColumnWidths(std::initializer_list<double> fractions) {
    const int width = GetGridWindow()->GetClientSize().x;
    if (width <= 0)
        return;
    int col = 0;
    for (double fraction : fractions) {
        const bool last = col + 1 == static_cast<int>(fractions.size());
        SetColSize(col++, static_cast<int>(width * fraction) - (last ? 1 : 0));
    }
}

void CTestObjGrid::SetRowData(int row, void* data) {
    if (SRowState* state = Table().Rows().Edit(row))
        state->data = data;
}

void* CTestObjGrid::GetRowData(int row) const {
    return Rows().Get(row).data;
}

BusinessObject* CTestObjGrid::GetRowObject(int row) const {
    if (!Rows().IsRow(row) || GetTypeNum(row) != BOTYPE_OBJECT || IsMultipleCard(row))
        return nullptr;
    return static_cast<BusinessObject*>(GetRowData(row));
}

BusObjContainer* CTestObjGrid::GetRowContainer(int row) const {
    if (!Rows().IsRow(row) || !IsMultipleCard(row))
        return nullptr;
    return static_cast<BusObjContainer*>(GetRowData(row));
}

bool CTestObjGrid::RemoveRootRow(const wxString& name) {
    const int row = FindRowByPath(name);
    if (row < 1 || GetRowLevel(row) != 0)
        return false;
    BeginBatch();
    CollapseRow(row);
    RemoveNodeRows(row, row);
    UpdateParentRows();
    EndBatch();
    return true;
}

void CTestObjGrid::SetCell(int row, int col, const wxString& text, bool readOnly) {
    if (col == COL_VALUE)
        SetCellControl(row, col, 0);
    SetCellText(row, col, text);
    SetCellReadOnlyStyle(row, col, readOnly);
    SetCellInterior(row, col, readOnly ? ReadOnlyGrey : *wxWHITE);
}

void CTestObjGrid::SetVerbCell(int row, const BusinessObject* obj) {
    SetCell(row, COL_VALUE, obj->getVerb().empty() ? wxString("NULL") : obj->getVerb(),
            !m_bEditable);
}

void CTestObjGrid::SetTreeCell(int row, bool expandable) {
    if (IsExpanded(row))
        SetOpenControl(row);
    else if (expandable)
        SetCloseControl(row);
    else
        SetIndentControl(row);
}

bool CTestObjGrid::RefreshChildRow(int row) {
    const int parent = GetParentRow(row);
    if (BusObjContainer* container = GetRowContainer(parent)) {
        const int index = GetClassData(row);
        BusinessObject* element = container->getObject(index);
        if (!element) {
            RemoveNodeRows(row, row);
            UpdateParentRows();
            return true;
        }
        SetRowInfo(row, GetRowLabel(parent) + wxString::Format("[%d]", index), element->getName(),
                   parent, GetRowLevel(parent) + 1, false, 0);
        SetRowData(row, element);
        SetClassData(row, index);
        SetTypeNum(row, BOTYPE_OBJECT);
        SetCell(row, COL_NAME, GetCellText(parent, COL_NAME) + wxString::Format(" [%d]", index),
                true);
        SetTreeCell(row, true);
        SetCell(row, COL_TYPE, element->getName(), true);
        SetVerbCell(row, element);
        return true;
    }

    BusinessObject* owner = GetRowObject(parent);
    const int index = GetSiblingIndex(row, parent);
    const BOAttrType* attr = owner ? owner->getAttrDesc(index) : nullptr;
    if (!attr)
        return false;
    const BOAttrValue value = owner->getAttrValue(index);
    const bool multiple = attr->isObjectType() && attr->isMultipleCard();
    void* data = nullptr;
    if (attr->isObjectType())
        data = multiple ? static_cast<void*>(value.getContainer())
                        : static_cast<void*>(value.getObject());
    SetRowInfo(row, GetRowLabel(parent) + "." + attr->getName(), attr->getTypeName(), parent,
               GetRowLevel(parent) + 1, multiple, 0);
    SetRowData(row, data);
    SetClassData(row, index);
    SetTypeNum(row, attr->getTypeNum());
    SetCell(row, COL_NAME, attr->getName(), true);
    const bool holds = multiple ? value.getContainer() && value.getContainer()->getObjectCount() > 0
                                : value.getObject() != nullptr;
    SetTreeCell(row, attr->isObjectType() && holds);
    SetCell(row, COL_TYPE,
            multiple ? attr->getTypeName() + " [" + attr->getCardinality() + "]"
                     : attr->getTypeName(),
            true);
    if (!attr->isObjectType())
        SetCell(row, COL_VALUE, value.getText(), !m_bEditable);
    else if (!multiple && value.getObject())
        SetVerbCell(row, value.getObject());
    else
        SetCell(row, COL_VALUE, wxString(), true);
    return true;
}

int CTestObjGrid::InsertChildRows(int row) {
    int added = 0;
    if (BusObjContainer* container = GetRowContainer(row)) {
        for (int i = 0; i < container->getObjectCount(); ++i) {
            if (!container->getObject(i))
                continue;
            const int child = row + 1 + added++;
            InsertNodeRows(child, 1);
            SetRowInfo(child, wxString(), wxString(), row, GetRowLevel(row) + 1, false, 0);
            SetClassData(child, i);
        }
    } else if (BusinessObject* obj = GetRowObject(row)) {
        added = obj->getAttrCount();
        if (added > 0) {
            InsertNodeRows(row + 1, added);
            for (int i = 0; i < added; ++i)
                SetRowInfo(row + 1 + i, wxString(), wxString(), row, GetRowLevel(row) + 1, false,
                           0);
        }
    }
    return added;
}
