/*
 * Shows the source business objects of the open map as a tree in a grid, one root row for each,
 * with an optional generic object as the last root row, and lets the user edit, reset, load and
 * save them. The document's test data owns the root objects while rows keep plain pointers into
 * them, so whoever replaces an object first collapses its row and then gives the row the new
 * pointer. Menu and edit commands meet in RunCommand, which acts on the current row. Rows and
 * columns count from 1 here, but from 0 in wxGrid's own calls and events.
 */
#include "testsrcgrid.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/renderer.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/textentry.h>

#include <bodkit.h>
#include <menutable.h>
#include <messageservice.h>

#include "cellgeometry.h"
#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "shellservices.h"
#include "maputils.h"

namespace {

// The file dialogs' filters; the first matches either case of the extension.
const char* const kLoadFilter = "Business Object file (*.BO)|*.bo;*.BO|All Files  (*.*)|*.*";
const char* const kSaveFilter = "Business object file (*.BO)|*.bo;*.BO|All Files  (*.*)|*.*";

// The commands of the context menus, and those the grid answers besides.
const int kMenuCommands[] = {ID_TEST_ADD_INSTANCE, ID_TEST_REMOVE_INSTANCE,
                             ID_TEST_REMOVE_ALL_INSTANCES, ID_TEST_RESET, ID_TEST_LOAD_FROM,
                             ID_TEST_SAVE_TO, ID_BUSOBJ_EXPAND, ID_BUSOBJ_COLLAPSE};
const int kEditCommands[] = {ID_EDIT_DELETE_SELECTION, ID_EDIT_CUT_CMD, ID_EDIT_COPY_CMD,
                             ID_EDIT_PASTE_CMD};

// Without a connected server this is false for every type, so a refill while disconnected makes no
// source rows and AddInstance refuses with its message.
bool IsSourceTypeOnServer(const wxString& type) {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    return server && server->IsConnected() && server->IsBusObjOnServer(type, false);
}

// The drop-down list of a verb cell: the cell's text, then the drop-down button. Its choices are
// the verbs of the row's type, read as the list opens.
class CVerbListControl : public CGridCellControl {
public:
    CVerbListControl(CTestSrcGrid* grid) : CGridCellControl(grid, CTestSrcGrid::kVerbListControl) {}

    wxRect GetTextRect(const wxRect& cell) const override {
        return ToWx(CCellGeometry::ComboText(FromWx(cell), false));
    }
    int GetExtraWidth() const override { return CCellGeometry::kDropButtonWidth; }
    int GetButtonCount() const override { return 1; }
    wxRect GetButtonRect(int, const wxRect& cell) const override {
        return ToWx(CCellGeometry::ComboDropButton(FromWx(cell)));
    }
    void DrawButton(wxDC& dc, int, const wxRect& rect, int, int) override {
        wxRendererNative::Get().DrawComboBoxDropButton(GetGrid()->GetGridWindow(), dc, rect);
    }
    // The button opens the cell's list.
    void OnButtonClicked(int row, int col, int) override {
        CZMGrid* grid = GetGrid();
        if (grid->IsCellReadOnlyStyle(row, col))
            return;
        grid->SetCurrentCell(row, col);
        // The combo box can only be asked for once the edit control is enabled. The editor pointer
        // takes over the reference that GetCellEditor adds and gives it back at the end of the
        // scope.
        grid->EnableCellEditControl();
        wxGridCellEditorPtr editor(grid->GetCellEditor(row - 1, col - 1));
        if (auto* list = editor ? dynamic_cast<wxComboBox*>(editor->GetControl()) : nullptr)
            list->Popup();
    }

    wxArrayString Choices(int row) const {
        auto* grid = static_cast<CTestSrcGrid*>(GetGrid());
        CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
        wxString verbs;
        if (!doc || !doc->GetBusObjVerbs(grid->GetRowType(row), verbs) || verbs.empty())
            return wxArrayString();
        // The verbs come as lines: "Create\nDelete\n" loses its last newline and splits into two
        // choices, with no empty one at the end. The '\0' turns off wxSplit's escape character, so
        // a backslash in a verb stays as it is.
        return wxSplit(verbs.BeforeLast('\n'), '\n', '\0');
    }

protected:
    wxGridCellEditor* CreateEditor() override;
};

// The list of a verb cell: only the type's verbs can be chosen. Left without a choice (an object
// without verb shows "NULL", which is none of them) it changes nothing.
class CVerbListEditor : public wxGridCellChoiceEditor {
public:
    explicit CVerbListEditor(const CVerbListControl& control) : m_control(control) {}

    void BeginEdit(int row, int col, wxGrid* grid) override {
        // The list is read anew for every edit because the verbs depend on the type of the row. It
        // must be in the combo box before the base class begins the edit and selects the cell's
        // present value.
        m_choices = m_control.Choices(row + 1);
        Combo()->Set(m_choices);
        wxGridCellChoiceEditor::BeginEdit(row, col, grid);
    }
    // The search respects case. A cell showing "NULL" is not found among the verbs, so the
    // selection becomes wxNOT_FOUND, and EndEdit takes that as no change.
    void Reset() override { Combo()->SetSelection(Combo()->FindString(m_value, true)); }
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval,
                 wxString* newval) override {
        if (Combo()->GetSelection() == wxNOT_FOUND)
            return false;
        return wxGridCellChoiceEditor::EndEdit(row, col, grid, oldval, newval);
    }
    wxGridCellEditor* Clone() const override { return new CVerbListEditor(m_control); }

private:
    // Only a reference, which clones share: the control has to outlive each editor made from it.
    const CVerbListControl& m_control;
};

// Defined down here because it needs the complete CVerbListEditor, which in turn needs the
// complete control to call Choices.
wxGridCellEditor* CVerbListControl::CreateEditor() {
    return new CVerbListEditor(*this);
}

}  // namespace

void CTestSrcGrid::Initialize() {
    CTestObjGrid::Initialize();
    RegisterControl(std::make_unique<CVerbListControl>(this));
    SetTextLook(8);
    SetColCount(3);
    SetColHeaderText(COL_NAME, "Name");
    SetColHeaderText(COL_TYPE, "Type");
    SetColHeaderText(COL_VALUE, "Value");
    // SetColSize belongs to wxGrid and counts columns from 0, so the COL_ constants are reduced by
    // one; the header calls above take them unchanged.
    SetColSize(COL_NAME - 1, 200);
    SetColSize(COL_TYPE - 1, 100);
    SetColSize(COL_VALUE - 1, 200);
    SetUpValueColumn();
    SetDefaultRowSize(20);
    SetColLabelSize(22);
    DisableDragColMove();
    Bind(wxEVT_GRID_CELL_CHANGED, &CTestSrcGrid::OnCellChanged, this);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &CTestSrcGrid::OnCellRightClick, this);
    for (int command : kMenuCommands)
        Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { RunCommand(command); }, command);
    for (int command : kEditCommands) {
        Bind(wxEVT_MENU, [this, command](wxCommandEvent&) { RunCommand(command); }, command);
        Bind(wxEVT_UPDATE_UI, [this, command](wxUpdateUIEvent& e) {
            e.Enable(command == ID_EDIT_COPY_CMD     ? CanCopy()
                     : command == ID_EDIT_PASTE_CMD ? CanPaste()
                     : command == ID_EDIT_CUT_CMD   ? CanCut()
                                                    : CanDelete());
        }, command);
    }
    // Del acts only in a Value cell being edited, as Delete Current Selection does; elsewhere it
    // would start the cell's editor and take the first character.
    SetDeleteKeyCommand(this, ID_EDIT_DELETE_SELECTION);
    BindColumnWidthReset();
}

// --- cells

void CTestSrcGrid::SetVerbCell(int row, const BusinessObject* obj) {
    CTestObjGrid::SetVerbCell(row, obj);
    SetCellControl(row, COL_VALUE, kVerbListControl);
}

// --- filling

int CTestSrcGrid::InsertRootRow(int before, const wxString& label, const wxString& type,
                                BusinessObject* obj) {
    // A root row is its own parent, at level 0. Rows below it move down by one, so the caller has
    // to run UpdateParentRows afterwards, and RefreshRow to fill the remaining cells.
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
        if (!dynamic_cast<const CBusObjIn*>(busObj.get()) || !IsSourceTypeOnServer(busObj->m_strBOType))
            continue;
        BusinessObjectPtr obj = doc->CreateTestObj(busObj->m_strBOType);
        if (!obj)
            continue;
        // The plain pointer is taken before the move, which leaves obj empty. The test data owns
        // the object from then on and the row only points to it.
        BusinessObject* shown = obj.get();
        doc->TestData().SetTestSourceObj(busObj->m_strVarName, std::move(obj));
        InsertRootRow(GetRowCount() + 1, busObj->m_strVarName, busObj->m_strBOType, shown);
    }
    // The generic object is not created here: if the test data still holds one, it gets its row
    // back with the values it had, after all the sources.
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
    // An edit still open is dropped: the objects of the rows may be gone already.
    m_bDropEdits = true;
    // Ending an edit makes wxGrid store the typed text and send the cell-changed event.
    // OnCellChanged returns at once while m_bDropEdits is set, so the text is not written through
    // a row's pointer.
    if (IsCellEditControlEnabled())
        DisableCellEditControl();
    m_bDropEdits = false;
    if (GetRowCount() > 0)
        RemoveNodeRows(1, GetRowCount());
    m_bGenericRow = false;
}

// Starts over with new source objects, so values entered in the old ones and the expansion of the
// rows are gone.
void CTestSrcGrid::Refill() {
    BeginBatch();
    Empty();
    FillRows();
    EndBatch();
    ForceRefresh();
}

// Gives -1 when there is no generic row. The row is found by its label, the plain type name; the
// suffix that RefreshRow adds is only in the text of the Name cell.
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
    if (!dynamic_cast<CBusObjIn*>(busObj) || !IsSourceTypeOnServer(busObj->m_strBOType))
        return false;
    // A row already there under this name goes first, so adding a source twice leaves one row. The
    // place of the generic row is looked up only after this, since the removal can move it.
    RemoveSourceRow(name);
    BusinessObjectPtr obj = doc->CreateTestObj(busObj->m_strBOType);
    if (!obj)
        return false;
    BusinessObject* shown = obj.get();
    doc->TestData().SetTestSourceObj(name, std::move(obj));
    const int generic = FindGenericRow();
    BeginBatch();
    // The generic row stays last: with sources in rows 1 and 2 and the generic object in row 3,
    // the new source becomes row 3 and the generic object moves to row 4.
    const int row = InsertRootRow(generic > 0 ? generic : GetRowCount() + 1, name,
                                  busObj->m_strBOType, shown);
    UpdateParentRows();
    RefreshRow(row);
    EndBatch();
    return true;
}

bool CTestSrcGrid::RemoveSourceRow(const wxString& name) {
    return RemoveRootRow(name);
}

// An empty type removes the generic row, a first type appends one, and another type replaces the
// object in the same row. The type already shown changes nothing, so its entered values survive.
// If the new object can't be created, the present state stays.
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
            // The child rows point into the old object, which the test data gives up two lines
            // below, so they have to go first.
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
        if (!obj || !IsSourceTypeOnServer(GetRowType(row)))
            return;
        // The generic row is recognised by its object, not by its label. It has no verb list; its
        // Value cell stays empty.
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
    // True only if child rows were added. A row that turns out to have none loses its box to a
    // plain indent.
    if (!Rows().IsRow(row) || IsExpanded(row))
        return false;
    BeginBatch();
    const int added = InsertChildRows(row);
    if (added > 0) {
        SetOpenControl(row);
        // The inserted rows push down everything below, so parent numbers are put right before the
        // children are refreshed. With row 2 expanded and three rows added, rows 3 to 5 are
        // refreshed.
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
    // The new row goes below the container's last sub-row: container row 4 with a last sub-row of
    // 9 gives row 10. Without sub-rows last is no greater than the container's own row, and max
    // gives row 5.
    const int row = std::max(last, containerRow) + 1;
    InsertNodeRows(row, 1);
    SetRowInfo(row, wxString(), wxString(), containerRow, GetRowLevel(containerRow) + 1, false, 0);
    // The class data of an element row is its index in the container; RemoveInstance reads it back
    // to find the object.
    SetClassData(row, index);
    UpdateParentRows();
    RefreshRow(row);
}

// Handles three kinds of row: an element, which gets a new sibling in its container; an attribute
// of multiple cardinality, which gets a new element; and a single child object, which is created
// only if the row holds none yet.
void CTestSrcGrid::AddInstance(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc || !Rows().IsRow(row) || GetRowLevel(row) == 0 || GetTypeNum(row) != BOTYPE_OBJECT)
        return;
    const wxString type = GetRowType(row);
    if (!IsSourceTypeOnServer(type)) {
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
        // If the attribute has no container yet, setAttrValue creates it with the new object as
        // its first element, which is why index starts at 0. The row then has to take the pointer
        // to that container.
        int index = 0;
        if (container) {
            index = container->insertObject(obj.release());
        } else if (BusinessObject* owner = GetRowObject(parent)) {
            owner->setAttrValue(GetClassData(row), obj.release());
            SetRowData(row, owner->getAttrValue(GetClassData(row)).getContainer());
        }
        const bool expanded = IsExpanded(row);
        RefreshRow(row);
        // A collapsed container gets no element row now; ExpandRow makes the child rows when the
        // user opens it.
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
        // The index is read while the row still exists, and the rows go before the object they
        // point to.
        const int index = GetClassData(row);
        CollapseRow(row);
        RemoveNodeRows(row, row);
        UpdateParentRows();
        // Rows know their elements by index, so only the last element is really taken out; any
        // other leaves an empty place and later rows keep their index. From A, B, C, removing B
        // leaves A, empty, C with C still at 2. Removing C then also drops the empty place before
        // it, leaving A.
        if (index == container->getObjectCount() - 1) {
            container->removeObject(index);
            while (container->getObjectCount() > 0 &&
                   !container->getObject(container->getObjectCount() - 1))
                container->removeObject(container->getObjectCount() - 1);
            // Reached when only empty places were left: from A, B, removing A and then B empties
            // the container, although its count was 2 both times and the shortcut for a single
            // element did not apply.
            if (container->getObjectCount() == 0) {
                CollapseRow(parent);
                RefreshRow(parent);
            }
        } else {
            container->setObject(index, nullptr);
        }
    } else if (!IsMultipleCard(row) && GetRowObject(row)) {
        CollapseRow(row);
        // The row lets go of the object before the owner's attribute is set to null.
        SetRowData(row, nullptr);
        if (BusinessObject* owner = GetRowObject(parent))
            owner->setAttrNull(GetClassData(row));
        RefreshRow(row);
    }
    EndBatch();
}

// Empties the container but keeps it, so the row's pointer to it stays valid.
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

void CTestSrcGrid::ReplaceRootObject(int row, BusinessObjectPtr obj) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    BusinessObject* old = GetRowObject(row);
    if (!doc || !old || !obj)
        return;
    BeginBatch();
    // The children's rows refer to the old object and must be gone before the test data replaces
    // it. A null new object has already returned above, so a failed creation or load keeps the old
    // one.
    CollapseRow(row);
    BusinessObject* shown = obj.get();
    // The comparison must come before the replacement. A source is stored under the text of its
    // Name cell, which is the bare variable name; only the generic row has a suffix there.
    if (old == doc->TestData().GetCurrentTestObj())
        doc->TestData().SetCurrentTestObj(std::move(obj));
    else
        doc->TestData().SetTestSourceObj(GetCellText(row, COL_NAME), std::move(obj));
    SetRowData(row, shown);
    RefreshRow(row);
    EndBatch();
}

void CTestSrcGrid::ResetTestObj(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc || !Rows().IsRow(row) || GetRowLevel(row) != 0 || !GetRowObject(row))
        return;
    ReplaceRootObject(row, doc->CreateTestObj(GetRowType(row)));
}

void CTestSrcGrid::LoadTestObj(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    if (!doc || !Rows().IsRow(row) || GetRowLevel(row) != 0 || !GetRowObject(row))
        return;
    const std::vector<wxString> chosen = CMessageService::Get().FileDialog(
        "Load test data", wxString(), wxString(), kLoadFilter,
        wxFD_OPEN | wxFD_FILE_MUST_EXIST, CKorvathShell::MainWindowOrNull());
    if (chosen.empty() || chosen[0].empty())
        return;
    BusinessObjectPtr obj = doc->LoadTestData(chosen[0]);
    if (!obj)
        return;
    const wxString type = GetRowType(row);
    // Case does not count: data of type "SalesOrder" loads into a row of type "SALESORDER". On a
    // mismatch the loaded object is discarded and the row keeps its own.
    if (obj->getName().CmpNoCase(type) != 0) {
        AppMessageBoxFormat(CKorvathShell::MainWindowOrNull(), 794, type, wxOK);
        return;
    }
    ReplaceRootObject(row, std::move(obj));
}

void CTestSrcGrid::SaveTestObj(int row) {
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    BusinessObject* obj = doc && Rows().IsRow(row) && GetRowLevel(row) == 0 ? GetRowObject(row)
                                                                             : nullptr;
    if (!obj)
        return;
    const std::vector<wxString> chosen = CMessageService::Get().FileDialog(
        "Save test data", wxString(), GetRowType(row) + ".bo", kSaveFilter,
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, CKorvathShell::MainWindowOrNull());
    if (chosen.empty() || chosen[0].empty())
        return;
    wxFileName path(chosen[0]);
    if (!path.HasExt())
        path.SetExt("bo");
    // The file dialog asked about overwriting only for the name as typed. If "order" became
    // "order.bo", an existing "order.bo" has to be asked about here.
    if (!ConfirmCompletedSavePath(chosen[0], path.GetFullPath(), KORVATH_APP_NAME,
                                  CKorvathShell::MainWindowOrNull()))
        return;
    doc->SaveTestData(path.GetFullPath(), obj);
}

bool CTestSrcGrid::SelectPath(const wxString& path, bool select, bool keep) {
    if (path.empty())
        return false;
    // The row count is read again on each pass, because ExpandRow inserts rows just below and the
    // loop walks on into them. For "Order.Lines[1].Quantity" it opens "Order", "Order.Lines" and
    // "Order.Lines[1]", passes over "Order.Lines[0]", which is no prefix, and then meets the full
    // label.
    for (int row = 1; row <= GetRowCount(); ++row) {
        const wxString label = GetRowLabel(row);
        if (label == path)
            return SelectRow(row, select, keep);
        // A plain prefix test: a sibling whose name begins the wanted one is opened too.
        if (!label.empty() && path.StartsWith(label) && IsExpandable(row) && !IsExpanded(row))
            ExpandRow(row);
    }
    return false;
}

// --- commands and the context menus

int CTestSrcGrid::GetCurrentRow() const {
    // 0 stands for no current row: wxGrid reports -1 without a cursor, which becomes 0, while its
    // row 2 becomes 3.
    const int row = GetGridCursorRow() + 1;
    return row >= 1 && row <= GetRowCount() ? row : 0;
}

std::unique_ptr<wxMenu> CTestSrcGrid::MakeContextMenu(int row) const {
    if (!Rows().IsRow(row) || GetTypeNum(row) != BOTYPE_OBJECT)
        return nullptr;
    auto menu = std::make_unique<wxMenu>();
    auto item = [&](int command, const char* label, bool enabled) {
        menu->Append(CMenuTable::MenuIdOf(command), label);
        menu->Enable(CMenuTable::MenuIdOf(command), enabled);
    };
    const bool expanded = IsExpanded(row);
    if (GetRowLevel(row) == 0) {
        item(ID_TEST_RESET, "&Reset", true);
        menu->AppendSeparator();
        item(ID_TEST_LOAD_FROM, "&Load From...", true);
        item(ID_TEST_SAVE_TO, "&Save To...", true);
        menu->AppendSeparator();
        item(ID_BUSOBJ_EXPAND, "&Expand", !expanded);
        item(ID_BUSOBJ_COLLAPSE, "&Collapse", expanded);
        return menu;
    }
    // All three stay enabled for an element of a container. The branches below narrow them for an
    // attribute of multiple cardinality, by its count, and for a single child object.
    bool add = true, remove = true, removeAll = true;
    if (IsMultipleCard(row)) {
        const BusObjContainer* container = GetRowContainer(row);
        remove = removeAll = container && container->getObjectCount() > 0;
    } else if (!GetRowContainer(GetParentRow(row))) {
        // A child object: one instance at most.
        const bool holds = GetRowObject(row) != nullptr;
        add = !holds;
        remove = holds;
        removeAll = false;
    }
    const bool expandable = IsExpandable(row);
    item(ID_TEST_ADD_INSTANCE, "Add Instance", add);
    item(ID_TEST_REMOVE_INSTANCE, "Remove Instance", remove);
    item(ID_TEST_REMOVE_ALL_INSTANCES, "Remove All Instances", removeAll);
    menu->AppendSeparator();
    item(ID_BUSOBJ_EXPAND, "&Expand", expandable && !expanded);
    item(ID_BUSOBJ_COLLAPSE, "&Collapse", expandable && expanded);
    return menu;
}

bool CTestSrcGrid::CanCut() const {
    const int row = GetCurrentRow();
    return row > 0 && GetGridCursorCol() + 1 == COL_VALUE &&
           !IsCellReadOnlyStyle(row, COL_VALUE);
}

bool CTestSrcGrid::CanCopy() const {
    return GetCurrentRow() > 0 && GetGridCursorCol() >= 0;
}

bool CTestSrcGrid::RunCommand(int command) {
    const int row = GetCurrentRow();
    auto editedText = [this]() -> wxTextEntry* {
        wxGridCellEditorPtr editor(GetCellEditor(GetGridCursorRow(), GetGridCursorCol()));
        return editor ? dynamic_cast<wxTextEntry*>(editor->GetWindow()) : nullptr;
    };
    switch (command) {
    case ID_TEST_ADD_INSTANCE:
        AddInstance(row);
        break;
    case ID_TEST_REMOVE_INSTANCE:
        RemoveInstance(row);
        break;
    case ID_TEST_REMOVE_ALL_INSTANCES:
        // On an element row the command is meant for the whole container, so it goes to the parent
        // row. On a single child object it does nothing.
        if (IsMultipleCard(row))
            RemoveAllInstances(row);
        else if (row > 0 && GetRowContainer(GetParentRow(row)))
            RemoveAllInstances(GetParentRow(row));
        break;
    case ID_TEST_RESET:
        ResetTestObj(row);
        break;
    case ID_TEST_LOAD_FROM:
        LoadTestObj(row);
        break;
    case ID_TEST_SAVE_TO:
        SaveTestObj(row);
        break;
    case ID_BUSOBJ_EXPAND:
        ExpandRow(row);
        break;
    case ID_BUSOBJ_COLLAPSE:
        CollapseRow(row);
        break;
    case ID_EDIT_DELETE_SELECTION:
        if (CanDelete())
            DeleteInEditedCell(row, COL_VALUE);
        break;
    case ID_EDIT_CUT_CMD:
    case ID_EDIT_PASTE_CMD:
        if (!CanCut())
            break;
        // Cut and paste work on the editor's text, so a cell that is not being edited is opened
        // first. The object gets the result when the edit ends.
        if (!IsCellEditControlEnabled())
            EnableCellEditControl();
        if (wxTextEntry* text = editedText())
            command == ID_EDIT_CUT_CMD ? text->Cut() : text->Paste();
        break;
    case ID_EDIT_COPY_CMD:
        if (!CanCopy())
            break;
        if (wxTextEntry* text = IsCellEditControlShown() ? editedText() : nullptr) {
            text->Copy();
        } else if (wxTheClipboard->Open()) {
            // Without an open editor the Value column copies the object's full value, as the cell
            // may hold only its start. The clipboard takes ownership of the data object.
            const int col = GetGridCursorCol() + 1;
            wxTheClipboard->SetData(new wxTextDataObject(
                col == COL_VALUE ? GetValueText(row) : GetCellText(row, col)));
            wxTheClipboard->Close();
        }
        break;
    default:
        return false;
    }
    return true;
}

void CTestSrcGrid::OnCellRightClick(wxGridEvent& event) {
    event.Skip();
    const int row = event.GetRow() + 1;
    if (!Rows().IsRow(row) || event.GetCol() < 0)
        return;
    // RunCommand acts on the current row, so the cursor moves to the clicked cell before the menu
    // opens.
    SetGridCursor(event.GetRow(), event.GetCol());
    std::unique_ptr<wxMenu> menu = MakeContextMenu(row);
    if (!menu)
        return;
    // The call returns the chosen id instead of sending a menu event, so the command is run here.
    // A dismissed menu gives wxID_NONE, which matches no command.
    const int chosen = GetPopupMenuSelectionFromUser(*menu);
    for (int command : kMenuCommands)
        if (chosen == CMenuTable::MenuIdOf(command))
            RunCommand(command);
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
    // The Value cell of an object row holds its verb, not an attribute's value.
    if (GetTypeNum(row) == BOTYPE_OBJECT) {
        if (BusinessObject* obj = GetRowObject(row))
            obj->setVerb(text);
        return;
    }
    BusinessObject* owner = GetRowObject(GetParentRow(row));
    if (!owner)
        return;
    // An empty text makes the attribute null, so an empty string can't be entered as a value here.
    if (text.empty())
        owner->setAttrNull(GetClassData(row));
    else
        owner->setAttrValue(GetClassData(row), text, GetTypeNum(row));
}

void CTestSrcGrid::OnCellChanged(wxGridEvent& event) {
    event.Skip();
    const int row = event.GetRow() + 1;
    if (m_bDropEdits || event.GetCol() + 1 != COL_VALUE)
        return;
    // Must come before SetValueCell below, which cuts the cell back to the value's start; in the
    // other order a long text would reach the object shortened.
    ApplyValue(row, GetCellText(row, COL_VALUE));
    // The edit left the whole text in the cell: it holds the value's start again.
    if (GetTypeNum(row) != BOTYPE_OBJECT)
        SetValueCell(row, GetValueUtf8(row));
}
