/*
 * Shows participants as a tree on top of a flat list control. m_roots owns the records through
 * their children, while the model's rows vector holds plain pointers to the records in sight, in
 * display order. Expanding and collapsing splice a row's visible descendants into or out of that
 * vector and then notify the control, so the expanded flags, the vector and the notifications must
 * stay in step. Attribute rows are made when a participant is first opened. CreateWindow has to
 * succeed before any method that uses the model or the control.
 */
#include "participantswindow.h"

#include <algorithm>
#include <unordered_map>

#include <wx/sizer.h>

#include <hostlink.h>

#include "tavoutils.h"

namespace {
// Null for a null role as well as for a role type that is no CJDRoleBO; callers treat both as
// plain data.
CJDRoleBO* RoleBOOf(const CJDRole* role) {
    return role ? dynamic_cast<CJDRoleBO*>(role->getRoleType()) : nullptr;
}
}  // namespace

wxString CParticipantRow::Text(unsigned column) const {
    // A row without a parent is a root and is shown by its number whatever its kind says; -1
    // stands for a number that is not known.
    if (!parent) {
        if (column != COL_NAME)
            return wxString();
        return number == -1 ? wxString("???") : CTavoUtils::BracketedNumber(number);
    }
    switch (kind) {
    case PARTICIPANT:
        if (!participant)
            return wxString();
        switch (column) {
        case COL_NAME: return CTavoUtils::BracketedNumber(number);
        case COL_VALUE:
            // A business object has no single text: its values appear on the attribute rows below,
            // so this cell stays blank.
            return RoleBOOf(participant->getRole()) ? wxString() : participant->getPartData();
        case COL_MODIFIED: return participant->getModifiedDate();
        case COL_ACTION: return participant->getAction();
        default: return wxString();
        }
    case ATTRIBUTE: {
        // Type and value are looked up by path in the participant's object at each call; the row
        // keeps no copy that could go stale.
        const BusinessObject* object = participant ? participant->getPartDataObj() : nullptr;
        switch (column) {
        case COL_NAME: return label;
        case COL_TYPE:
            return path ? CTavoUtils::GetTypeName(CTavoUtils::GetAttrTypeNum(*path, object))
                        : wxString();
        case COL_VALUE: return path ? CTavoUtils::GetAttrValueText(*path, object) : wxString();
        default: return wxString();
        }
    }
    default:  // a role row
        switch (column) {
        case COL_NAME: return label;
        case COL_TYPE: return CParticipantsWindow::RoleTypeText(owner);
        default: return wxString();
        }
    }
}

int CParticipantRow::Depth() const {
    // Counts the ancestors: a root is 0, a role row below it 1, its participants 2 and their
    // attributes 3.
    int depth = 0;
    for (const CParticipantRow* up = parent; up; up = up->parent)
        ++depth;
    return depth;
}

// The rows in sight as a list for the control: column 0 hands the record to its renderer, the
// others their texts.
class CParticipantRowsModel : public wxDataViewVirtualListModel {
public:
    CParticipantRowsModel() : wxDataViewVirtualListModel(0) {}

    std::vector<CParticipantRow*> rows;

    unsigned int GetColumnCount() const override { return CParticipantRow::COL_COUNT; }
    wxString GetColumnType(unsigned int col) const override {
        // The type name must match the variant that GetValueByRow fills, here a pointer to the
        // record.
        return col == 0 ? "void*" : "string";
    }
    void GetValueByRow(wxVariant& value, unsigned int row, unsigned int col) const override {
        // An index past the end yields an empty value of the column's own type, so the renderer
        // gets a null pointer and not a string.
        if (row >= rows.size()) {
            value = col == 0 ? wxVariant(static_cast<void*>(nullptr)) : wxVariant(wxString());
            return;
        }
        if (col == 0)
            value = wxVariant(static_cast<void*>(rows[row]));
        else
            value = rows[row]->Text(col);
    }
    bool SetValueByRow(const wxVariant&, unsigned int, unsigned int) override { return false; }
};

// The shares add up to 1: a client width of 640 gives 192, 128, 128, 96 and 96 pixels.
const double CParticipantsWindow::kColumnShares[CParticipantRow::COL_COUNT] = {0.3, 0.2, 0.2,
                                                                              0.15, 0.15};

CParticipantsWindow::CParticipantsWindow() = default;

CParticipantsWindow::~CParticipantsWindow() {
    // The control goes after this body: it must not find records that are gone.
    if (m_model) {
        m_model->rows.clear();
        m_model->Reset(0);
    }
}

bool CParticipantsWindow::CreateWindow(wxWindow* parent, const wxString& title) {
    if (!wxDialog::Create(parent, wxID_ANY, "Particpants", wxDefaultPosition, wxSize(640, 360),
                          wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX))
        return false;
    SetTitle(title);
    m_model = new CParticipantRowsModel;
    m_tree = new wxDataViewCtrl(this, IDC_TREE, wxDefaultPosition, wxDefaultSize,
                                wxDV_MULTIPLE | wxDV_VERT_RULES);
    // The control takes its own reference to the model, so the model can outlive this window's
    // hold on it; that is why the destructor has to empty it.
    m_tree->AssociateModel(m_model.get());
    const char* const titles[] = {"Relation/Participant", "Type", "Value", "Modified", "Action"};
    auto* names = new CRowTreeRenderer(*this);
    m_tree->AppendColumn(
        new wxDataViewColumn(titles[0], names, 0, 150, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE));
    for (unsigned c = 1; c < CParticipantRow::COL_COUNT; ++c)
        m_tree->AppendTextColumn(titles[c], c, wxDATAVIEW_CELL_INERT, 100, wxALIGN_LEFT,
                                 wxDATAVIEW_COL_RESIZABLE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
    SizeColumns();
    Bind(wxEVT_SIZE, &CParticipantsWindow::OnSize, this);
    Bind(wxEVT_CLOSE_WINDOW, &CParticipantsWindow::OnClose, this);
    m_tree->Bind(wxEVT_KEY_DOWN, &CParticipantsWindow::OnKeyDown, this);
    // Double-click and Enter on a row arrive here as activation; a row that cannot expand is left
    // alone by Toggle.
    m_tree->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent& event) {
        if (CParticipantRow* row = RowOf(event.GetItem()))
            Toggle(row);
    });
    return true;
}

void CParticipantsWindow::OnSize(wxSizeEvent& event) {
    // Skipping lets the default size handling go on, though the layout is already done here so
    // that the columns are set against the new size.
    event.Skip();
    Layout();
    SizeColumns();
}

void CParticipantsWindow::SizeColumns() {
    const int width = GetClientSize().x;
    for (unsigned c = 0; c < CParticipantRow::COL_COUNT; ++c)
        if (wxDataViewColumn* column = m_tree->GetColumn(c))
            column->SetWidth(static_cast<int>(width * kColumnShares[c]));
}

// The default close handling of wxDialog would only hide the window; this one deletes it.
void CParticipantsWindow::OnClose(wxCloseEvent&) { Destroy(); }

const std::vector<CParticipantRow*>& CParticipantsWindow::VisibleRows() const {
    return m_model->rows;
}

CParticipantRow* CParticipantsWindow::RowOf(const wxDataViewItem& item) const {
    if (!item.IsOk())
        return nullptr;
    // The index is checked against the vector, so callers need to test only for null, as when the
    // control has no current item.
    const unsigned row = m_model->GetRow(item);
    return row < m_model->rows.size() ? m_model->rows[row] : nullptr;
}

std::vector<CParticipantRow*> CParticipantsWindow::Selection() const {
    wxDataViewItemArray items;
    m_tree->GetSelections(items);
    std::vector<unsigned> indexes;
    for (const wxDataViewItem& item : items)
        indexes.push_back(m_model->GetRow(item));
    // The control promises no order for its selection; sorting the indexes returns the rows from
    // top to bottom.
    std::sort(indexes.begin(), indexes.end());
    std::vector<CParticipantRow*> rows;
    for (unsigned i : indexes)
        if (i < m_model->rows.size())
            rows.push_back(m_model->rows[i]);
    return rows;
}

void CParticipantsWindow::Select(const std::vector<CParticipantRow*>& rows) {
    // A row below a closed ancestor has no item to select, so the ancestors are opened first.
    for (CParticipantRow* row : rows)
        for (CParticipantRow* up = row->parent; up; up = up->parent)
            if (!up->expanded)
                Expand(up);
    // Built after the expanding, which shifts positions. One map spares a search through all the
    // rows in sight for each row to be selected; rows that are not in it are passed over.
    std::unordered_map<const CParticipantRow*, unsigned> index;
    for (unsigned i = 0; i < m_model->rows.size(); ++i)
        index[m_model->rows[i]] = i;
    wxDataViewItemArray items;
    for (CParticipantRow* row : rows) {
        auto it = index.find(row);
        if (it != index.end())
            items.Add(m_model->GetItem(it->second));
    }
    m_tree->SetSelections(items);
}

void CParticipantsWindow::MakeAttributeRows(CParticipantRow* row) {
    // Set before the early return too, so a participant without a business object is not examined
    // again.
    row->attributesMade = true;
    CJDParticipant* participant = row->participant;
    CJDRoleBO* bo = participant ? RoleBOOf(participant->getRole()) : nullptr;
    if (!bo)
        return;
    for (const CJDRoleBOAttrMap* map : {&bo->m_mapKeyAttrs, &bo->m_mapOtherAttrs})
        for (const auto& [path, attr] : *map) {
            auto attrRow = std::make_unique<CParticipantRow>();
            attrRow->kind = CParticipantRow::ATTRIBUTE;
            attrRow->participant = participant;
            attrRow->instance = row->instance;
            // Points at the key inside the role's map and does not copy it: the map entry must
            // live as long as the row.
            attrRow->path = &path;
            // Key attributes come first, since their map is walked first, and the image tells them
            // from the others.
            attrRow->image = map == &bo->m_mapKeyAttrs ? 4 : 5;
            attrRow->label = attr->name(0);
            attrRow->parent = row;
            row->children.push_back(std::move(attrRow));
        }
}

namespace {
// Appends the rows in sight below an expanded row.
void AppendVisible(const CParticipantRow& row, std::vector<CParticipantRow*>& out) {
    // Depth first, each child before its own descendants, which is the display order. The row
    // itself is not added. Below a closed child nothing is added, even where deeper rows are still
    // marked expanded.
    for (const auto& child : row.children) {
        out.push_back(child.get());
        if (child->expanded)
            AppendVisible(*child, out);
    }
}

// The index of a row in sight, or -1.
long IndexOf(const std::vector<CParticipantRow*>& rows, const CParticipantRow* row) {
    auto it = std::find(rows.begin(), rows.end(), row);
    return it == rows.end() ? -1 : static_cast<long>(it - rows.begin());
}
}  // namespace

void CParticipantsWindow::OnKeyDown(wxKeyEvent& event) {
    // An unhandled key is skipped so that the control still gets it for its own navigation.
    if (!HandleRowTreeKey(*this, event.GetKeyCode(), RowOf(m_tree->GetCurrentItem())))
        event.Skip();
}

CRowTreeOwner::Look CParticipantsWindow::LookOf(const void* record) const {
    // The records handed round as void pointers are the ones column 0 gave out, so the cast holds
    // only for CParticipantRow.
    const auto* row = static_cast<const CParticipantRow*>(record);
    Look look;
    look.depth = row->Depth();
    look.canExpand = row->CanExpand();
    look.expanded = row->expanded;
    look.image = row->image;
    look.label = row->Text(CParticipantRow::COL_NAME);
    return look;
}

void CParticipantsWindow::ToggleRecord(void* record) {
    Toggle(static_cast<CParticipantRow*>(record));
}

void* CParticipantsWindow::ParentRecord(const void* record) const {
    return static_cast<const CParticipantRow*>(record)->parent;
}

void CParticipantsWindow::MakeCurrent(void* record) {
    auto* row = static_cast<CParticipantRow*>(record);
    // Select replaces the old selection and opens the ancestors, so the index must be looked up
    // after it.
    Select({row});
    const long at = IndexOf(m_model->rows, row);
    if (at >= 0)
        m_tree->SetCurrentItem(m_model->GetItem(static_cast<unsigned>(at)));
}

void CParticipantsWindow::Expand(CParticipantRow* row) {
    if (!row || row->expanded)
        return;
    // The ancestors open while this row is still marked closed, so they bring in the row alone.
    // Were the flag set first, its descendants would be inserted here and once more below.
    if (row->parent && !row->parent->expanded)
        Expand(row->parent);
    if (!row->attributesMade)
        MakeAttributeRows(row);
    row->expanded = true;
    // A row that is not in the model only keeps its flag; its descendants come into sight when the
    // list is next built from the tree.
    const long at = IndexOf(m_model->rows, row);
    if (at < 0)
        return;
    std::vector<CParticipantRow*> shown;
    AppendVisible(*row, shown);
    m_model->rows.insert(m_model->rows.begin() + at + 1, shown.begin(), shown.end());
    // Reported in ascending order, so each index is right as the control's count grows by one. A
    // row at 4 with three visible descendants reports 5, 6 and 7.
    for (size_t i = 0; i < shown.size(); ++i)
        m_model->RowInserted(static_cast<unsigned>(at + 1 + i));
    // The row itself is redrawn because its expander has changed.
    m_model->RowChanged(static_cast<unsigned>(at));
}

void CParticipantsWindow::Collapse(CParticipantRow* row) {
    if (!row || !row->expanded)
        return;
    const long at = IndexOf(m_model->rows, row);
    // The descendants keep their own expanded flags, so opening the row again brings back the same
    // shape.
    std::vector<CParticipantRow*> shown;
    AppendVisible(*row, shown);
    row->expanded = false;
    if (at < 0)
        return;
    m_model->rows.erase(m_model->rows.begin() + at + 1,
                        m_model->rows.begin() + at + 1 + static_cast<long>(shown.size()));
    // Indexes as they were before the erase: for a row at 4 with three visible descendants, 5 to
    // 7.
    wxArrayInt gone;
    for (size_t i = 0; i < shown.size(); ++i)
        gone.Add(static_cast<int>(at + 1 + i));
    m_model->RowsDeleted(gone);
    m_model->RowChanged(static_cast<unsigned>(at));
}

void CParticipantsWindow::Toggle(CParticipantRow* row) {
    if (!row)
        return;
    if (row->expanded)
        Collapse(row);
    else if (row->CanExpand())
        Expand(row);
}

void CParticipantsWindow::ExpandAll() {
    const std::function<void(CParticipantRow&)> open = [&](CParticipantRow& row) {
        if (!row.attributesMade)
            MakeAttributeRows(&row);
        // Tested after the attribute rows are made, so that a row that turns out to have no
        // children is not marked expanded.
        row.expanded = !row.children.empty();
        for (const auto& child : row.children)
            open(*child);
    };
    for (const auto& root : m_roots)
        open(*root);
    // The list is rebuilt and reported with one Reset, which avoids a search and a notification
    // for each opened row.
    m_model->rows.clear();
    for (const auto& root : m_roots) {
        m_model->rows.push_back(root.get());
        if (root->expanded)
            AppendVisible(*root, m_model->rows);
    }
    m_model->Reset(static_cast<unsigned>(m_model->rows.size()));
}

void CParticipantsWindow::SetRoots(std::vector<std::unique_ptr<CParticipantRow>> roots) {
    // The model is emptied before the assignment below frees the old records; otherwise the
    // control could still ask for rows that are gone.
    m_model->rows.clear();
    m_model->Reset(0);
    m_roots = std::move(roots);
    m_model->rows.reserve(m_roots.size());
    for (const auto& root : m_roots) {
        m_model->rows.push_back(root.get());
        // The new rows may arrive already expanded, and their descendants are then shown at once.
        if (root->expanded)
            AppendVisible(*root, m_model->rows);
    }
    m_model->Reset(static_cast<unsigned>(m_model->rows.size()));
}

void CParticipantsWindow::ClearRows() { SetRoots({}); }

// Takes the row and its visible descendants out of the model first and frees the record
// afterwards, so the control never holds a freed pointer. The caller's pointer is dead on return.
void CParticipantsWindow::RemoveRow(CParticipantRow* row) {
    const long at = IndexOf(m_model->rows, row);
    if (at >= 0) {
        std::vector<CParticipantRow*> shown;
        if (row->expanded)
            AppendVisible(*row, shown);
        m_model->rows.erase(m_model->rows.begin() + at,
                            m_model->rows.begin() + at + 1 + static_cast<long>(shown.size()));
        wxArrayInt gone;
        // The bound includes the row itself: at index 4 with three visible descendants, 4 to 7 are
        // removed.
        for (size_t i = 0; i <= shown.size(); ++i)
            gone.Add(static_cast<int>(at + i));
        m_model->RowsDeleted(gone);
    }
    // The row is freed by the erase: its parent is read first.
    CParticipantRow* const parent = row->parent;
    auto& siblings = parent ? parent->children : m_roots;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [row](const auto& r) { return r.get() == row; }),
                   siblings.end());
    if (parent) {
        // The parent may have lost its last child, which changes how it is drawn.
        const long up = IndexOf(m_model->rows, parent);
        if (up >= 0)
            m_model->RowChanged(static_cast<unsigned>(up));
    }
}

// Adds to the tree only and does not touch the rows in sight. Call it while the role row is closed
// or not yet in the model: Collapse counts the descendants from the tree and would erase one row
// too many for a child the model never got. The participant must not be null.
CParticipantRow* CParticipantsWindow::AddParticipantRow(CParticipantRow* roleRow,
                                                       CJDParticipant* participant) {
    auto row = std::make_unique<CParticipantRow>();
    row->kind = CParticipantRow::PARTICIPANT;
    row->participant = participant;
    row->instance = roleRow->instance;
    row->image = 1;
    const CJDRoleBO* bo = RoleBOOf(participant->getRole());
    // With no attributes to show there is nothing left to make, so the row counts as complete from
    // the start.
    row->attributesMade = !bo || (bo->m_mapKeyAttrs.empty() && bo->m_mapOtherAttrs.empty());
    row->number = static_cast<long>(roleRow->children.size());
    row->parent = roleRow;
    roleRow->children.push_back(std::move(row));
    // The children are held by unique_ptr, so the returned address stays valid when the vector
    // grows.
    return roleRow->children.back().get();
}

wxString CParticipantsWindow::RoleTypeText(const CJDRole* role) {
    // A null role also ends up as "Data", because RoleBOOf returns null for it.
    if (CJDRoleBO* bo = RoleBOOf(role))
        return bo->getBusinessObjectName();
    return "Data";
}
