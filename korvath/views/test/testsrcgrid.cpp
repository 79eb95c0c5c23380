#include "testsrcgrid.h"

#include <algorithm>

#include <bodkit.h>

#include "hbxserver.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "shellservices.h"
#include "maputils.h"

namespace {

bool IsOnServer(const wxString& type) {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    return server && server->IsConnected() && server->IsBusObjOnServer(type, false);
}

}  // namespace

void CTestSrcGrid::Initialize() {
    CTestObjGrid::Initialize();
    SetTextLook(8);
    SetColCount(3);
    SetColHeaderText(COL_NAME, "Name");
    SetColHeaderText(COL_TYPE, "Type");
    SetColHeaderText(COL_VALUE, "Value");
    SetColSize(COL_NAME - 1, 200);
    SetColSize(COL_TYPE - 1, 100);
    SetColSize(COL_VALUE - 1, 200);
    SetDefaultRowSize(20);
    SetColLabelSize(22);
    DisableDragColMove();
    Bind(wxEVT_GRID_CELL_CHANGED, &CTestSrcGrid::OnCellChanged, this);
    BindColumnWidthReset();
}

// --- filling

int CTestSrcGrid::InsertRootRow(int before, const wxString& label, const wxString& type,
                                BusinessObject* obj) {
    InsertNodeRows(before, 1);
    SetRowInfo(before, label, type, before, 0, false, 0);
    SetRowData(before, obj);
    SetClassData(before, 0);
    SetTypeNum(before, BOTYPE_OBJECT);
    SetCell(before, COL_NAME, label, true);
    SetCloseControl(before);
    return before;
}

bool CTestSrcGrid::FillRows() {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc)
        return true;
    for (const auto& busObj : doc->m_busObjs) {
        if (!dynamic_cast<const CBusObjIn*>(busObj.get()) || !IsOnServer(busObj->m_strBOType))
            continue;
        BusinessObjectPtr obj = doc->CreateTestObj(busObj->m_strBOType);
        if (!obj)
            continue;
        BusinessObject* shown = obj.get();
        doc->TestData().SetTestSourceObj(busObj->m_strVarName, std::move(obj));
        InsertRootRow(GetRowCount() + 1, busObj->m_strVarName, busObj->m_strBOType, shown);
    }
    if (BusinessObject* generic = doc->TestData().GetCurrentTestObj()) {
        InsertRootRow(GetRowCount() + 1, generic->getName(), generic->getName(), generic);
        m_bGenericRow = true;
    }
    UpdateParentRows();
    for (int row = 1; row <= GetRowCount(); ++row)
        RefreshRow(row);
    return true;
}

void CTestSrcGrid::Empty() {
    if (GetRowCount() > 0)
        RemoveNodeRows(1, GetRowCount());
    m_bGenericRow = false;
}

void CTestSrcGrid::Refill() {
    BeginBatch();
    Empty();
    FillRows();
    EndBatch();
    ForceRefresh();
}

int CTestSrcGrid::FindGenericRow() const {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    BusinessObject* generic = doc ? doc->TestData().GetCurrentTestObj() : nullptr;
    if (!m_bGenericRow || !generic)
        return -1;
    return FindRowByPath(generic->getName());
}

bool CTestSrcGrid::AddSourceRow(const wxString& name) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    CBusObjBase* busObj = doc ? doc->Indexes().FindBusObj(name) : nullptr;
    if (!dynamic_cast<CBusObjIn*>(busObj) || !IsOnServer(busObj->m_strBOType))
        return false;
    RemoveSourceRow(name);
    BusinessObjectPtr obj = doc->CreateTestObj(busObj->m_strBOType);
    if (!obj)
        return false;
    BusinessObject* shown = obj.get();
    doc->TestData().SetTestSourceObj(name, std::move(obj));
    const int generic = FindGenericRow();
    BeginBatch();
    const int row = InsertRootRow(generic > 0 ? generic : GetRowCount() + 1, name,
                                  busObj->m_strBOType, shown);
    UpdateParentRows();
    RefreshRow(row);
    EndBatch();
    return true;
}

bool CTestSrcGrid::RemoveSourceRow(const wxString& name) {
    const int row = FindRowByPath(name);
    if (row < 1 || GetRowLevel(row) != 0)
        return false;
    CollapseRow(row);
    RemoveNodeRows(row, row);
    UpdateParentRows();
    return true;
}

void CTestSrcGrid::SetGenericType(const wxString& type) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc)
        return;
    CTestDataStore& data = doc->TestData();
    const int row = FindGenericRow();
    BeginBatch();
    if (type.empty()) {
        if (row > 0) {
            CollapseRow(row);
            RemoveNodeRows(row, row);
            data.SetCurrentTestObj(nullptr);
            m_bGenericRow = false;
            UpdateParentRows();
        }
    } else if (row < 1) {
        if (BusinessObjectPtr obj = doc->CreateTestObj(type)) {
            BusinessObject* shown = obj.get();
            data.SetCurrentTestObj(std::move(obj));
            const int added = InsertRootRow(GetRowCount() + 1, shown->getName(), shown->getName(),
                                            shown);
            m_bGenericRow = true;
            UpdateParentRows();
            RefreshRow(added);
        }
    } else if (data.GetCurrentTestObj()->getName() != type) {
        if (BusinessObjectPtr obj = doc->CreateTestObj(type)) {
            CollapseRow(row);
            BusinessObject* shown = obj.get();
            data.SetCurrentTestObj(std::move(obj));
            SetRowInfo(row, shown->getName(), shown->getName(), row, 0, false, 0);
            SetRowData(row, shown);
            RefreshRow(row);
        }
    }
    EndBatch();
}

// --- refreshing

void CTestSrcGrid::RefreshRow(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc || !Rows().IsRow(row))
        return;
    if (GetRowLevel(row) == 0) {
        BusinessObject* obj = GetRowObject(row);
        if (!obj || !IsOnServer(GetRowType(row)))
            return;
        const bool generic = obj == doc->TestData().GetCurrentTestObj();
        if (generic)
            SetCell(row, COL_NAME, obj->getName() + m_strGenericSuffix, true);
        SetTreeCell(row, true);
        SetCell(row, COL_TYPE, obj->getName(), true);
        if (generic)
            SetCell(row, COL_VALUE, wxString(), true);
        else
            SetVerbCell(row, obj);
        return;
    }

    RefreshChildRow(row);
}

// --- expanding

bool CTestSrcGrid::ExpandRow(int row) {
    if (!Rows().IsRow(row) || IsExpanded(row))
        return false;
    BeginBatch();
    const int added = InsertChildRows(row);
    if (added > 0) {
        SetOpenControl(row);
        UpdateParentRows();
        for (int child = row + 1; child <= row + added; ++child)
            RefreshRow(child);
    } else {
        SetIndentControl(row);
    }
    EndBatch();
    return added > 0;
}

// --- instances

void CTestSrcGrid::InsertElementRow(int containerRow, int index) {
    int first = 0, last = 0;
    GetSubRows(containerRow, first, last);
    const int row = std::max(last, containerRow) + 1;
    InsertNodeRows(row, 1);
    SetRowInfo(row, wxString(), wxString(), containerRow, GetRowLevel(containerRow) + 1, false, 0);
    SetClassData(row, index);
    UpdateParentRows();
    RefreshRow(row);
}

void CTestSrcGrid::AddInstance(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc || !Rows().IsRow(row) || GetRowLevel(row) == 0 || GetTypeNum(row) != BOTYPE_OBJECT)
        return;
    const wxString type = GetRowType(row);
    if (!IsOnServer(type)) {
        AppMessageBoxFormat(CKorvathShell::MainWindowOrNull(), 858, type, wxOK | wxICON_STOP);
        return;
    }
    const int parent = GetParentRow(row);
    const bool element = GetRowContainer(parent) != nullptr;
    if (!element && !IsMultipleCard(row) && GetRowObject(row))
        return;
    BusinessObjectPtr obj = doc->CreateTestObj(type);
    if (!obj)
        return;
    BeginBatch();
    if (element) {
        const int index = GetRowContainer(parent)->insertObject(obj.release());
        if (index >= 0)
            InsertElementRow(parent, index);
    } else if (IsMultipleCard(row)) {
        BusObjContainer* container = GetRowContainer(row);
        int index = 0;
        if (container) {
            index = container->insertObject(obj.release());
        } else if (BusinessObject* owner = GetRowObject(parent)) {
            owner->setAttrValue(GetClassData(row), obj.release());
            SetRowData(row, owner->getAttrValue(GetClassData(row)).getContainer());
        }
        const bool expanded = IsExpanded(row);
        RefreshRow(row);
        if (expanded && index >= 0)
            InsertElementRow(row, index);
    } else if (BusinessObject* owner = GetRowObject(parent)) {
        owner->setAttrValue(GetClassData(row), obj.release());
        RefreshRow(row);
    }
    EndBatch();
}

void CTestSrcGrid::RemoveInstance(int row) {
    if (!Rows().IsRow(row) || GetRowLevel(row) == 0 || GetTypeNum(row) != BOTYPE_OBJECT)
        return;
    const int parent = GetParentRow(row);
    BeginBatch();
    if (BusObjContainer* container = GetRowContainer(parent)) {
        if (container->getObjectCount() == 1) {
            RemoveAllInstances(parent);
            EndBatch();
            return;
        }
        const int index = GetClassData(row);
        CollapseRow(row);
        RemoveNodeRows(row, row);
        UpdateParentRows();
        if (index == container->getObjectCount() - 1) {
            container->removeObject(index);
            while (container->getObjectCount() > 0 &&
                   !container->getObject(container->getObjectCount() - 1))
                container->removeObject(container->getObjectCount() - 1);
            if (container->getObjectCount() == 0) {
                CollapseRow(parent);
                RefreshRow(parent);
            }
        } else {
            container->setObject(index, nullptr);
        }
    } else if (!IsMultipleCard(row) && GetRowObject(row)) {
        CollapseRow(row);
        SetRowData(row, nullptr);
        if (BusinessObject* owner = GetRowObject(parent))
            owner->setAttrNull(GetClassData(row));
        RefreshRow(row);
    }
    EndBatch();
}

void CTestSrcGrid::RemoveAllInstances(int row) {
    BusObjContainer* container = GetRowContainer(row);
    if (!container)
        return;
    BeginBatch();
    CollapseRow(row);
    container->removeAllObjects();
    RefreshRow(row);
    EndBatch();
}

void CTestSrcGrid::ResetTestObj(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    BusinessObject* old = doc && Rows().IsRow(row) && GetRowLevel(row) == 0 ? GetRowObject(row)
                                                                             : nullptr;
    if (!old)
        return;
    BusinessObjectPtr obj = doc->CreateTestObj(GetRowType(row));
    if (!obj)
        return;
    BeginBatch();
    CollapseRow(row);
    BusinessObject* shown = obj.get();
    if (old == doc->TestData().GetCurrentTestObj())
        doc->TestData().SetCurrentTestObj(std::move(obj));
    else
        doc->TestData().SetTestSourceObj(GetCellText(row, COL_NAME), std::move(obj));
    SetRowData(row, shown);
    RefreshRow(row);
    EndBatch();
}

void CTestSrcGrid::OnButtonClicked(int row, int col) {
    if (col != COL_NAME || !IsExpandable(row))
        return;
    if (IsExpanded(row))
        CollapseRow(row);
    else
        ExpandRow(row);
}

void CTestSrcGrid::ResetColumnWidths() {
    CTestObjGrid::ResetColumnWidths({0.5, 0.2, 0.3});
}

// --- editing

void CTestSrcGrid::ApplyValue(int row, const wxString& text) {
    if (!Rows().IsRow(row))
        return;
    if (GetTypeNum(row) == BOTYPE_OBJECT) {
        if (BusinessObject* obj = GetRowObject(row))
            obj->setVerb(text);
        return;
    }
    BusinessObject* owner = GetRowObject(GetParentRow(row));
    if (!owner)
        return;
    if (text.empty())
        owner->setAttrNull(GetClassData(row));
    else
        owner->setAttrValue(GetClassData(row), text, GetTypeNum(row));
}

void CTestSrcGrid::OnCellChanged(wxGridEvent& event) {
    event.Skip();
    const int row = event.GetRow() + 1;
    if (event.GetCol() + 1 == COL_VALUE)
        ApplyValue(row, GetCellText(row, COL_VALUE));
}
