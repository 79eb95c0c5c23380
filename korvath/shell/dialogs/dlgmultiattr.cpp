/*
 * Builds a tree of tick boxes over the document's business objects and turns the ticks into a
 * rule's source list. FillRoots copies the rule's source paths into m_picked; AddRow then makes
 * the rows and records each one's name, type and path in m_rows under the tree item's ID, which is
 * how RowOf gets from an item to its data. ToggleRow keeps a box and m_picked in step, and OnOK
 * rebuilds the sources from m_picked, not from the boxes. VisibleRows supplies the find box's row
 * numbers, which are positions in the present display and hold only until a row opens or closes.
 */
#include "dlgmultiattr.h"

#include <algorithm>

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <jdbusobjdef.h>

#include "hbxserver.h"
#include "korvathdoc.h"
#include "mapdialogs.h"
#include "mappaths.h"
#include "treecomboctrl.h"

namespace {

// State images of the tick boxes.
enum { STATE_EMPTY = 0, STATE_TICKED = 1 };

wxBitmap TickBoxBitmap(wxWindow* win, bool ticked) {
    wxBitmap bmp(16, 16);
    wxMemoryDC dc(bmp);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    wxRendererNative::Get().DrawCheckBox(win, dc, wxRect(1, 1, 14, 14),
                                         ticked ? int(wxCONTROL_CHECKED) : 0);
    // The bitmap must be detached from the memory DC before it is returned and used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bmp;
}

}  // namespace

CDlgMultiAttr::CDlgMultiAttr(COperationBase* rule, wxWindow* parent)
    : wxDialog(parent, IDD, "Multiple Attributes", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rule(rule) {
    m_tree = new CTreeComboCtrl(this, IDC_TREE, wxDefaultPosition, wxSize(420, 340),
                                wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                                    wxTR_SINGLE | wxBORDER_SUNKEN);
    // The three callbacks give the find box its row count, the text of a row and the way to select
    // one. Each walks the tree afresh, so rows opened since the last search are included.
    m_findBox = new CListFindBox(
        this, m_tree, [this] { return static_cast<int>(VisibleRows().size()); },
        [this](int row) {
            // Compares the bare name, not the label: a row shown as "City : String" is matched as
            // "City".
            const SRow* r = RowOf(VisibleRows()[row]);
            return r ? r->name : wxString();
        },
        [this](int row) {
            const wxTreeItemId item = VisibleRows()[row];
            m_tree->SelectItem(item);
            m_tree->EnsureVisible(item);
        },
        IDC_FIND_EDIT);
    // The order of the two Add calls gives the image indexes, so it must match STATE_EMPTY and
    // STATE_TICKED.
    auto* states = new wxImageList(16, 16, true, 2);
    states->Add(TickBoxBitmap(this, false));
    states->Add(TickBoxBitmap(this, true));
    // Assign hands the state images to the tree, which deletes them; SetImageList below leaves the
    // document's list in the document's ownership.
    m_tree->AssignStateImageList(states);
    if (CKorvathDoc* doc = CKorvathDoc::GetActiveDoc())
        m_tree->SetImageList(doc->GetImageList());

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_findBox, 0, wxEXPAND | wxALL, 8);
    sizer->Add(m_tree, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);

    // An emptied find text selects the first row (the box itself finds nothing for it).
    m_findBox->Edit()->Bind(wxEVT_TEXT, [this](wxCommandEvent& e) {
        e.Skip();
        const std::vector<wxTreeItemId> rows = VisibleRows();
        if (e.GetString().empty() && !rows.empty())
            m_tree->SelectItem(rows.front());
    });
    // FillRoots fills the top rows itself, so this serves attributes that are business objects:
    // their children are fetched at the first opening, and the count test keeps a later opening
    // from adding them twice.
    m_tree->Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& e) {
        e.Skip();
        if (m_tree->GetChildrenCount(e.GetItem(), false) == 0)
            FillChildren(e.GetItem());
    });
    // Keeps the finder's position on the selected row however it was selected; -1 stands for a row
    // that is not among the visible ones.
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
        e.Skip();
        const std::vector<wxTreeItemId> rows = VisibleRows();
        const auto it = std::find(rows.begin(), rows.end(), e.GetItem());
        m_findBox->Finder().SetPosition(it == rows.end() ? -1 : static_cast<int>(it - rows.begin()));
    });
    m_tree->Bind(wxEVT_LEFT_DOWN, &CDlgMultiAttr::OnLeftDown, this);
    // Space ticks or unticks the selected row, as a click on it does.
    m_tree->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_SPACE && m_tree->GetSelection().IsOk())
            ToggleRow(m_tree->GetSelection());
        else
            e.Skip();
    });
    // The event is not skipped, so wxDialog's own OK handling does not run and OnOK alone ends the
    // dialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    FillRoots();
    CentreOnParent();
}

int CDlgMultiAttr::DoModal() {
    return ShowModal() == wxID_OK ? 1 : wxID_CANCEL;
}

const CDlgMultiAttr::SRow* CDlgMultiAttr::RowOf(const wxTreeItemId& item) const {
    const auto it = m_rows.find(item.GetID());
    return it == m_rows.end() ? nullptr : &it->second;
}

// Rows carry paths without indexes while a rule's source may have them, so the indexes are
// stripped from the picked side before comparing.
bool CDlgMultiAttr::IsPicked(const wxString& path) const {
    for (const wxString& picked : m_picked)
        if (StripIndexes(picked) == path)
            return true;
    return false;
}

// Only rows with a box get a state image and a type in the label. The box starts from IsPicked, so
// m_picked has to be filled before the first row is added.
wxTreeItemId CDlgMultiAttr::AddRow(const wxTreeItemId& parent, const SRow& row, long number,
                                   bool expandable) {
    const wxString label = row.hasBox ? row.name + " : " + row.type : row.name;
    const wxTreeItemId item = m_tree->AddItem(parent, label, number, true, expandable);
    m_rows[item.GetID()] = row;
    if (row.hasBox)
        m_tree->SetItemState(item, IsPicked(row.path) ? STATE_TICKED : STATE_EMPTY);
    return item;
}

// Clearing the children flag takes away the expander, so the row raises no further request for its
// attributes.
void CDlgMultiAttr::MarkUnknown(const wxTreeItemId& row) {
    m_tree->SetSelectable(row, false);
    m_tree->SetItemHasChildren(row, false);
    m_tree->SetItemTextColour(row, wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
}

void CDlgMultiAttr::FillRoots() {
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    if (!m_rule || !doc)
        return;
    // Must come before any AddRow, which reads m_picked to set the boxes. Sources that never get a
    // row stay in this list and are written back on OK.
    for (const COperationBase::BOAttrPath& source : m_rule->m_sources)
        m_picked.push_back(source.m_strPath);
    CZMHBXServer* server = CKorvathDoc::GetServer();
    for (const auto& obj : doc->m_busObjs) {
        const bool tmp = dynamic_cast<const CBusObjTmp*>(obj.get()) != nullptr;
        SRow row;
        row.name = wxString::Format("%s (%s)", obj->m_strBOType, obj->m_strVarName);
        row.type = obj->m_strBOType;
        row.path = obj->m_strVarName;
        const wxTreeItemId item =
            AddRow(wxTreeItemId(), row, tmp ? ROW_TMP_BUSOBJ : ROW_BUSOBJ, true);
        m_tree->SetItemImage(item, IMG_BUSOBJ);
        // A temporary object needs no server, as its attributes are in the document. For the
        // others, having no server counts the same as an unknown type.
        if (!tmp && !(server && server->IsBusObjOnServer(obj->m_strBOType, false))) {
            MarkUnknown(item);
            continue;
        }
        FillChildren(item);
        m_tree->Expand(item);
    }
}

void CDlgMultiAttr::FillChildren(const wxTreeItemId& item) {
    const SRow* parent = RowOf(item);
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    if (!parent || !doc)
        return;
    const SRow owner = *parent;  // AddRow grows the map
    // ROW_TMP_BUSOBJ is given to top rows only, so owner.path is here a plain instance name that
    // FindBusObj can look up.
    if (m_tree->GetItemNumber(item) == ROW_TMP_BUSOBJ) {
        auto* tmp = dynamic_cast<CBusObjTmp*>(doc->Indexes().FindBusObj(owner.path));
        if (!tmp)
            return;
        for (const CTmpAttr& attr : tmp->m_attrs)
            AddRow(item, SRow{attr.m_strName, attr.m_strType, owner.path + "." + attr.m_strName,
                              true},
                   ROW_ATTR, false);
        return;
    }
    CZMHBXServer* server = CKorvathDoc::GetServer();
    CJDBusObjDef* def = nullptr;
    const CBODefAttrArray* attrs = nullptr;
    if (server && server->IsBusObjOnServer(owner.type, false) &&
        server->GetBusObjDef(owner.type, def) && def)
        attrs = def->GetAttrs(0);
    // Reached with null when there is no server, the type is unknown or the definition could not
    // be had; all three grey the row.
    if (!attrs) {
        MarkUnknown(item);
        return;
    }
    // Paths grow by one name per level: under "Cust", the attribute "Addr" gets "Cust.Addr" and
    // its child "City" gets "Cust.Addr.City". An attribute that is not simple is added expandable,
    // and its own children wait until it is opened.
    for (const CBODefAttr* attr : *attrs) {
        const bool isBusObj = !attr->IsSimple();
        AddRow(item, SRow{attr->name(), attr->GetTypeName(), owner.path + "." + attr->name(), true},
               isBusObj ? ROW_BUSOBJ : ROW_ATTR, isBusObj);
    }
}

// Scans the rows made so far, so an attribute below a row that was never opened is not found; the
// top rows are left out because they have no box.
wxTreeItemId CDlgMultiAttr::FindRow(const wxString& path) const {
    for (const auto& [id, row] : m_rows)
        if (row.path == path && row.hasBox)
            return wxTreeItemId(id);
    return wxTreeItemId();
}

bool CDlgMultiAttr::IsTicked(const wxTreeItemId& row) const {
    return row.IsOk() && m_tree->GetItemState(row) == STATE_TICKED;
}

void CDlgMultiAttr::ToggleRow(const wxTreeItemId& item) {
    const SRow* row = RowOf(item);
    if (!row || !row->hasBox)
        return;
    if (IsTicked(item)) {
        m_tree->SetItemState(item, STATE_EMPTY);
        // Runs backwards because RemoveAt shifts the later entries down. Sources that differ only
        // in their indexes share one row, so unticking it drops them all; ticking it again appends
        // a single path without indexes at the end of the order.
        for (size_t i = m_picked.size(); i-- > 0;)
            if (StripIndexes(m_picked[i]) == row->path)
                m_picked.RemoveAt(i);
    } else {
        m_tree->SetItemState(item, STATE_TICKED);
        m_picked.push_back(row->path);
    }
}

std::vector<wxTreeItemId> CDlgMultiAttr::VisibleRows() const {
    std::vector<wxTreeItemId> rows;
    // Depth first in display order: a child list is walked only below an open row.
    std::vector<wxTreeItemId> pending;
    auto pushChildren = [&](const wxTreeItemId& parent) {
        std::vector<wxTreeItemId> children;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = m_tree->GetFirstChild(parent, cookie); c.IsOk();
             c = m_tree->GetNextChild(parent, cookie))
            children.push_back(c);
        // Pushed in reverse so that the first child is popped first. With A and B at the top and A
        // open over a1 and a2, pending goes from [B, A] to [B, a2, a1], giving A, a1, a2, B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    };
    pushChildren(m_tree->GetRootItem());
    while (!pending.empty()) {
        const wxTreeItemId item = pending.back();
        pending.pop_back();
        rows.push_back(item);
        if (m_tree->IsExpanded(item))
            pushChildren(item);
    }
    return rows;
}

void CDlgMultiAttr::OnLeftDown(wxMouseEvent& event) {
    // Skipped first so that the tree still does its own selecting and expanding. A hit on the
    // expander button is not among the flags below and therefore ticks nothing.
    event.Skip();
    int flags = 0;
    const wxTreeItemId item = m_tree->HitTest(event.GetPosition(), flags);
    if (!item.IsOk() || !(flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL |
                                   wxTREE_HITTEST_ONITEMSTATEICON)))
        return;
    ToggleRow(item);
    if (flags & wxTREE_HITTEST_ONITEMSTATEICON)
        m_tree->SelectItem(item);
}

void CDlgMultiAttr::OnOK() {
    CKorvathDoc* doc = CKorvathDoc::GetActiveDoc();
    if (m_rule && doc) {
        // The records are rebuilt from the paths, so those of the old sources are discarded.
        // Without a rule or a document nothing is written, yet the dialog still ends with OK.
        m_rule->m_sources.clear();
        for (const wxString& path : m_picked) {
            // A path the document cannot resolve keeps its text.
            COperationBase::BOAttrPath info;
            info.m_strPath = path;
            doc->ResolveAttrPath(path, info);
            m_rule->m_sources.push_back(info);
        }
    }
    EndModal(wxID_OK);
}
