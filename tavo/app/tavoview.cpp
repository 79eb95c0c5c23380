/*
 * Shows a relationship's instances as a tree table and carries out the commands on them. The rows
 * point to the instances, roles and participants that hold the data, so an edit has to change both
 * the object and the row's text. Binding a definition gets a service, loads the business object
 * specs and retrieves instances; FillTree then makes a row for each instance, and the roles and
 * participants below are added when the model asks for them. Editing and deleting only set states
 * on the objects, which a saver works off later. Commands read the selection through a cache that
 * is dropped when rows or selection change.
 */
#include "tavoview.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <bodkit.h>
#include <hostlink.h>
#include <menutable.h>
#include <messageservice.h>

#include "dlgdeactiveinsts.h"
#include "dlgloadbo.h"
#include "dlgretrieverel.h"
#include "mainframe.h"
#include "tavoids.h"
#include "tavoutils.h"
#include "tracelines.h"

namespace {
const char* const kClipFormat = "CF_JDOBJ";

// Null both for a missing role and for one whose type is no business object. Callers use that null
// to recognise roles that hold plain data.
CJDRoleBO* RoleBO(const CJDRole* role) {
    return role ? dynamic_cast<CJDRoleBO*>(role->getRoleType()) : nullptr;
}

// The Type text of a role node: the business object's name, or "Data".
wxString RoleTypeText(const CJDRole* role) {
    if (CJDRoleBO* bo = RoleBO(role))
        return bo->getBusinessObjectName();
    return "Data";
}

// The record only borrows `instance`, so the row must be gone before the instance is.
std::unique_ptr<CRelInstItem> MakeRecord(CRelInstItem::Kind kind, CJDRelInst* instance) {
    auto record = std::make_unique<CRelInstItem>();
    record->kind = kind;
    record->instance = instance;
    return record;
}
}  // namespace

CTavoView::CTavoView(wxWindow* parent, CMainFrame* frame)
    : wxPanel(parent, wxID_ANY), m_frame(frame), m_model(new CRelTreeModel) {
    m_settings.Load();
    m_settings.Save();
    m_tree = new wxDataViewCtrl(this, IDC_RELATIONSHIP_TREE, wxDefaultPosition, wxDefaultSize,
                                wxDV_MULTIPLE | wxDV_VERT_RULES);
    m_tree->AssociateModel(m_model.get());
    const auto& widths = m_settings.GetColumnWidths();
    const char* const titles[] = {"Relation/Participant", "Type", "Value", "Modified"};
    // The first column is drawn with the help of this view: the renderer gets depth, expander
    // state, image and label of a row from LookOf.
    m_tree->AppendColumn(new wxDataViewColumn(titles[0], new CRowTreeRenderer(*this),
                                              CRelTreeModel::COL_NAME, widths[0], wxALIGN_LEFT,
                                              wxDATAVIEW_COL_RESIZABLE));
    // Only the value column can be edited at all; OnStartEditing then decides for the single row.
    for (int c = 1; c < CRelTreeModel::COL_COUNT; ++c)
        m_tree->AppendTextColumn(titles[c], c,
                                 c == CRelTreeModel::COL_VALUE ? wxDATAVIEW_CELL_EDITABLE
                                                               : wxDATAVIEW_CELL_INERT,
                                 widths[c], wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tree, 1, wxEXPAND);
    SetSizer(sizer);

    // Instances start without children; the model calls this to have them filled. Both callbacks
    // hold `this`, so the destructor has to take them back.
    m_model->filler = [this](CRelInstItem& node) { ExpandInstance(node); };
    m_model->onEdit = [this](CRelInstItem& record, const wxString& text) {
        return EditValue(&record, text);
    };
    m_tree->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &CTavoView::OnContextMenu, this);
    m_tree->Bind(wxEVT_DATAVIEW_ITEM_START_EDITING, &CTavoView::OnStartEditing, this);
    m_tree->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CTavoView::OnActivated, this);
    m_tree->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, &CTavoView::OnSelectionChanged, this);
    m_tree->Bind(wxEVT_KEY_DOWN, &CTavoView::OnKeyDown, this);
}

CTavoView::~CTavoView() {
    // That window knows this view and must let go of it before the view is destroyed.
    if (m_deactivatedWindow)
        m_deactivatedWindow->ForgetView();
    // The model is reference-counted and the control holds it as well, so it lives on after this
    // body; a callback left in it would reach a destroyed view.
    m_model->filler = nullptr;
    m_model->onEdit = nullptr;
    // The control goes after this body: it must not find records that are gone.
    m_model->Clear();
    // The columns can still be asked here, since child windows are destroyed later, by the base
    // class.
    for (int c = 0; c < CRelTreeModel::COL_COUNT; ++c)
        if (wxDataViewColumn* column = m_tree->GetColumn(c))
            m_settings.SetColumnWidth(c, column->GetWidth());
    m_settings.Save();
}

int CTavoView::Message(const wxString& text, const wxString& caption, long style) {
    return CMessageService::Get().MessageBox(text, caption, style, this);
}

// The saver works on the service that is current now, so one made before a refresh must not be
// used after it. Its messages come up with this view as their parent.
CInstanceSaver CTavoView::Saver() {
    return CInstanceSaver(m_service, [this](const wxString& text, const wxString& caption,
                                            long style) { Message(text, caption, style); });
}

// --- Binding and filling

bool CTavoView::BindRelationship(CJDServer* server, CJDRelationDef* definition, int refresh) {
    // Stored before any check, so both are the new ones even when this method returns false.
    m_server = server;
    m_def = definition;
    if (!definition || !server)
        return false;
    m_service = server->GetRelService(definition, refresh);
    if (!m_service)
        return false;
    m_service->init();
    wxArrayString names;
    // Only roles with a business object need a spec; plain data roles are left out, and with no
    // names the server isn't asked.
    for (const auto& [name, role] : *definition->getRoles(1))
        if (CJDRoleBO* bo = RoleBO(role))
            names.Add(bo->getBusinessObjectName());
    if (!names.empty()) {
        std::unique_ptr<wxArrayString> specs = server->GetBOSpecs(names);
        // No list and an empty list are different cases: without a list this returns silently, and
        // OnRefresh shows the manager's last error if there is one, while an empty list has its
        // own message.
        if (!specs)
            return false;
        if (specs->empty()) {
            Message("No Specs found, cannot Start Tavo", "Error", wxOK | wxICON_STOP);
            return false;
        }
        BusObjSpecDirectory& directory = BusObjSpecDirectory::getTheBusObjSpecDirectory();
        for (const wxString& text : *specs) {
            StringMessage message(text);
            auto spec = std::make_unique<BusObjSpec>(message);
            // The directory is shared and outlasts this binding, so a spec whose name and version
            // it already has is not inserted again. Specs without a name are dropped.
            if (!spec->getName().empty() && !directory.find(spec->getName(), spec->getVersion()))
                directory.insert(std::move(spec));
        }
    }
    // The result stays true even if the user cancels the retrieve dialog: the relationship is
    // bound, only the tree isn't filled.
    RetrieveRelationships(refresh);
    return true;
}

void CTavoView::RetrieveRelationships(int refresh) {
    CDlgRetrieveRel dlg(m_def, this);
    // The last retrieve is kept in the view, because the dialog ends with this method and a later
    // refresh has to repeat it. A refresh shows no dialog.
    dlg.SetLastRetrieve(&m_lastRetrieve);
    if (refresh) {
        dlg.RepeatRetrieve();
        FillTree();
        m_tree->SetFocus();
    } else if (dlg.ShowModal() == wxID_OK) {
        FillTree();
    }
}

// An id of -1 belongs to an instance that has not been stored yet, as OnNewRelationship creates
// it.
wxString CTavoView::InstanceLabel(long id) {
    return id == -1 ? wxString("???") : CTavoUtils::BracketedNumber(id);
}

void CTavoView::FillTree() {
    tavotrace::Line("filling");
    const std::vector<CJDRelInst*> none;
    const std::vector<CJDRelInst*>& instances = m_service ? m_service->GetRelInsts() : none;
    const int n = static_cast<int>(instances.size());
    const bool progress = m_frame && n > 0;
    if (progress)
        m_frame->BeginProgress(n, "Creating the tree ");
    // The rows are built outside the model and handed over in one Reset, so the control doesn't
    // have to follow a change for each instance.
    std::vector<std::unique_ptr<CRelInstItem>> roots;
    roots.reserve(instances.size());
    for (int i = 0; i < n; ++i) {
        auto record = MakeRecord(CRelInstItem::INSTANCE, instances[i]);
        record->text[CRelTreeModel::COL_NAME] = InstanceLabel(instances[i]->getInstanceID());
        roots.push_back(std::move(record));
        // One step for two instances covers half the bar, and the two quarter steps below cover
        // the rest: 10 instances give 5 + 2 + 2 = 9 steps, and EndProgress finishes whatever
        // rounding left over.
        if (progress && i % 2 == 1)
            m_frame->StepProgress(1);
    }
    // Pointers to earlier records must not be used after this.
    m_model->Reset(std::move(roots));
    if (progress) {
        m_frame->StepProgress(n / 4);
        m_frame->StepProgress(n / 4);
        m_frame->EndProgress();
    }
    tavotrace::Line(wxString::Format("filled %d", n));
}

void CTavoView::ClearTree() {
    // The rows go before the service's instances, because each row points to one.
    m_found.clear();
    m_model->Clear();
    if (m_service)
        m_service->ClearRelInsts();
}

// Such a role gets a fixed node with the instance's id in ExpandInstance; copying and the shared
// context menu leave it out. A missing role or definition gives false.
bool CTavoView::IsManagedIdentityRole(const CJDRole* role) const {
    return role && role->m_bZMManaged && m_def && m_def->isIdentity();
}

// Fills one instance in two passes: a node for each role of the definition first, then the
// participants, each put under its role by name. The role nodes have to exist before the second
// pass looks them up.
void CTavoView::ExpandInstance(CRelInstItem& node) {
    CJDRelInst* instance = node.instance;
    std::map<wxString, CRelInstItem*> roleNodes;
    for (const auto& [name, role] : *m_def->getRoles(0)) {
        auto record = MakeRecord(CRelInstItem::ROLE, instance);
        record->role = role;
        record->text[CRelTreeModel::COL_NAME] = name;
        record->text[CRelTreeModel::COL_TYPE] = RoleTypeText(role);
        CRelInstItem* roleNode = m_model->Append(&node, std::move(record));
        roleNodes[name] = roleNode;
        if (IsManagedIdentityRole(role)) {
            // No participant is set on this node, so CanEditValue refuses it and
            // OnSaveRelationship passes over it.
            auto fixed = MakeRecord(CRelInstItem::PARTICIPANT, instance);
            fixed->role = role;
            fixed->text[CRelTreeModel::COL_NAME] = "[0]";
            CRelInstItem* fixedNode = m_model->Append(roleNode, std::move(fixed));
            auto id = MakeRecord(CRelInstItem::ID_ROW, instance);
            const long instanceId = instance->getInstanceID();
            id->text = {"ID", "String",
                        instanceId == -1 ? wxString("???") : wxString::Format("%ld", instanceId),
                        ""};
            m_model->Append(fixedNode, std::move(id));
        }
    }
    for (CJDParticipant* part : instance->GetSetOfParts()) {
        // A participant without a role is matched by its own name. One whose name is no role of
        // the definition gets no node.
        auto it = roleNodes.find(part->getRole() ? part->getRole()->name(0) : part->name(0));
        if (it != roleNodes.end())
            AddParticipantNode(part, it->second);
    }
}

// A null parent makes a top-level row. Expanding it at once creates its role nodes, so
// participants can be added right away.
void CTavoView::AddInstanceNode(CJDRelInst* instance) {
    auto record = MakeRecord(CRelInstItem::INSTANCE, instance);
    record->text[CRelTreeModel::COL_NAME] = InstanceLabel(instance->getInstanceID());
    ExpandNode(m_model->Append(nullptr, std::move(record)));
}

CRelInstItem* CTavoView::AddParticipantNode(CJDParticipant* participant, CRelInstItem* roleNode) {
    auto record = MakeRecord(CRelInstItem::PARTICIPANT, roleNode->instance);
    record->role = participant->getRole();
    record->participant = participant;
    // Labels count from 0: the number is how many siblings there are before this node is appended,
    // so the third one becomes [2].
    record->text[CRelTreeModel::COL_NAME] =
        CTavoUtils::BracketedNumber(static_cast<long>(roleNode->children.size()));
    record->text[CRelTreeModel::COL_MODIFIED] = participant->getModifiedDate();
    if (!RoleBO(participant->getRole()))
        record->text[CRelTreeModel::COL_VALUE] = participant->getPartData();
    // The pointer stays valid after the move below, since only the ownership changes hands and not
    // the record's address.
    CRelInstItem* node = record.get();
    // The attribute rows are added while the node is still outside the tree, so it arrives there
    // complete.
    if (RoleBO(participant->getRole()))
        AddAttributeRows(participant, node);
    m_model->Append(roleNode, std::move(record));
    return node;
}

void CTavoView::AddAttributeRows(CJDParticipant* participant, CRelInstItem* node) {
    CJDRoleBO* bo = RoleBO(participant->getRole());
    if (!bo)
        return;
    const BusinessObject* object = participant->getPartDataObj();
    // Key attributes come first. Which of the two maps an attribute is from also sets the row's
    // `key` flag, and that decides later whether the value can be edited, cleared or pasted over.
    for (const CJDRoleBOAttrMap* map : {&bo->m_mapKeyAttrs, &bo->m_mapOtherAttrs})
        for (const auto& [path, attr] : *map) {
            auto row = MakeRecord(CRelInstItem::ATTRIBUTE, node->instance);
            row->role = participant->getRole();
            row->participant = participant;
            row->attr = attr;
            row->path = path;
            row->key = map == &bo->m_mapKeyAttrs;
            row->text[CRelTreeModel::COL_NAME] = attr->name(0);
            // The type is taken from the participant's object by path, not from the role's
            // attribute, which supplies just the name.
            row->text[CRelTreeModel::COL_TYPE] =
                CTavoUtils::GetTypeName(CTavoUtils::GetAttrTypeNum(path, object));
            row->text[CRelTreeModel::COL_VALUE] = CTavoUtils::GetAttrValueText(path, object);
            m_model->Append(node, std::move(row));
        }
}

// Reads the values again after the object was changed as a whole, as by the load dialog. The
// object itself is left alone.
void CTavoView::RefreshAttributeRows(CRelInstItem* node) {
    if (!node->participant)
        return;
    const BusinessObject* object = node->participant->getPartDataObj();
    for (const auto& row : node->children)
        if (row->kind == CRelInstItem::ATTRIBUTE)
            m_model->SetText(row.get(), CRelTreeModel::COL_VALUE,
                             CTavoUtils::GetAttrValueText(row->path, object));
}

// Needs a node with a participant; the callers make sure of that first.
void CTavoView::RefreshParticipantNode(CRelInstItem* node) {
    m_model->SetText(node, CRelTreeModel::COL_MODIFIED, node->participant->getModifiedDate());
}

void CTavoView::ExpandNode(CRelInstItem* record) { m_model->Expand(record); }

void CTavoView::CollapseNode(CRelInstItem* record) { m_model->Collapse(record); }

// --- Closing and saving

bool CTavoView::QueryClose() {
    for (int c = 0; c < CRelTreeModel::COL_COUNT; ++c)
        if (wxDataViewColumn* column = m_tree->GetColumn(c))
            m_settings.SetColumnWidth(c, column->GetWidth());
    // With commands disabled the view closes without a question and leaves tree and service as
    // they are.
    if (!m_commandsEnabled)
        return true;
    if (AskSaveChanges() == 0)
        return false;
    ClearTree();
    return true;
}

// Returns 0 to stop (cancelled, or the save failed), 1 after a save, 2 when the changes are to be
// given up and 3 when nothing was pending. The callers here only test for 0.
int CTavoView::AskSaveChanges() {
    if (!CInstanceSaver::HasPendingChanges(m_service))
        return 3;
    switch (Message("Save Changes?", "Confirmation", wxYES_NO | wxCANCEL | wxICON_QUESTION)) {
    // A save that failed has told why; what it could not send stays, and the caller stops.
    case wxYES: return SaveAll() ? 1 : 0;
    case wxNO: return 2;
    default: return 0;
    }
}

bool CTavoView::SaveAll() {
    if (!m_service)
        return true;
    const bool saved = Saver().SaveAll();
    // Done after a failed save too, so that the rows show what the service holds now. All records
    // are new afterwards: expanded nodes are closed and earlier record pointers invalid.
    FillTree();
    return saved;
}

// --- Selection and editing

std::vector<CRelInstItem*> CTavoView::Selection() const {
    // The cached list holds only while no selection event came and the model's row counter stands
    // still. Removed or expanded rows can make it wrong without any such event.
    if (m_selectionRead && m_selectionRows == m_model->RowChanges())
        return m_selection;
    wxDataViewItemArray items;
    m_tree->GetSelections(items);
    std::vector<unsigned> rows;
    for (const wxDataViewItem& item : items)
        rows.push_back(m_model->GetRow(item));
    // Puts the records in display order, which GetSelections doesn't promise. OnContextMenu
    // compares neighbours and OnSaveRoleParticipants starts from the first.
    std::sort(rows.begin(), rows.end());
    std::vector<CRelInstItem*> records;
    // Items that no longer stand for a row of the model are dropped here.
    for (unsigned row : rows)
        if (row < m_model->Rows().size())
            records.push_back(m_model->Rows()[row]);
    m_selection = records;
    m_selectionRead = true;
    m_selectionRows = m_model->RowChanges();
    // Returned by value, so a command can walk through its list while its own removals make the
    // cache stale.
    return records;
}

void CTavoView::OnSelectionChanged(wxDataViewEvent& event) {
    ForgetSelection();
    event.Skip();
}

void CTavoView::Select(const std::vector<CRelInstItem*>& records) {
    // All ancestors are expanded before anything is indexed, because each expansion can move the
    // rows below it.
    for (CRelInstItem* record : records)
        ExpandAncestors(record);
    std::unordered_map<const CRelInstItem*, unsigned> index;
    const auto& rows = m_model->Rows();
    // For several records one pass over the rows builds a map, instead of a search for every
    // record. Records that have no row are left unselected.
    if (records.size() > 1)
        for (unsigned i = 0; i < rows.size(); ++i)
            index.emplace(rows[i], i);
    wxDataViewItemArray items;
    for (CRelInstItem* record : records) {
        if (records.size() > 1) {
            auto it = index.find(record);
            if (it != index.end())
                items.Add(m_model->GetItem(it->second));
        } else if (const wxDataViewItem item = m_model->ItemFor(record); item.IsOk()) {
            items.Add(item);
        }
    }
    m_tree->SetSelections(items);
    // Doesn't count on SetSelections sending a selection event.
    ForgetSelection();
}

void CTavoView::ExpandAncestors(CRelInstItem* record) {
    if (record && record->parent)
        m_model->Expand(record->parent);
}

// Attributes that aren't keys can be edited at any time. Keys, and the value of a plain data
// participant, identify what is stored, so they can be changed only while the participant is new.
bool CTavoView::CanEditValue(const CRelInstItem& record) const {
    if (!record.participant)
        return false;
    if (record.kind == CRelInstItem::ATTRIBUTE)
        return !record.key || record.participant->m_nState == PART_NEW;
    if (record.kind == CRelInstItem::PARTICIPANT)
        return !RoleBO(record.role) && record.participant->m_nState == PART_NEW;
    return false;
}

// The model's onEdit callback. False means the edit was refused; a text that doesn't fit the type
// or can't be set has then brought up a message.
bool CTavoView::EditValue(CRelInstItem* record, const wxString& text) {
    if (!record || !CanEditValue(*record))
        return false;
    CJDParticipant* part = record->participant;
    if (record->kind == CRelInstItem::ATTRIBUTE) {
        BusinessObject* object = part->getPartDataObj();
        const int type = CTavoUtils::GetAttrTypeNum(record->path, object);
        // Checked before anything is written, so a refused text leaves object, row and state as
        // they were.
        if (!CTavoUtils::IsValueOfType(text, type)) {
            Message(wxString::Format("\"%s\" is not a value of type %s for %s.", text,
                                     CTavoUtils::GetTypeName(type), record->text[0]),
                    "Error", wxOK | wxICON_STOP);
            return false;
        }
        if (!CTavoUtils::SetAttrValueText(record->path, text, type, object)) {
            Message(wxString::Format("The value of %s cannot be set.", record->text[0]), "Error",
                    wxOK | wxICON_STOP);
            return false;
        }
    } else {
        part->setPartData(text);
    }
    MarkChanged(part);
    if (record->text[CRelTreeModel::COL_VALUE] != text)
        m_model->SetText(record, CRelTreeModel::COL_VALUE, text);
    return true;
}

// A new participant stays new when edited. OnDeleteParticipant relies on that state to tell what
// was never stored, and CanEditValue to leave its keys open.
void CTavoView::MarkChanged(CJDParticipant* participant) {
    if (participant->m_nState != PART_NEW)
        participant->m_nState = PART_CHANGED;
}

void CTavoView::OnStartEditing(wxDataViewEvent& event) {
    const CRelInstItem* record = m_model->ItemOf(event.GetItem());
    // The control offers editing for the whole value column, so the rows that don't allow it are
    // refused here. EditValue applies the same test again.
    if (!record || event.GetColumn() != CRelTreeModel::COL_VALUE || !CanEditValue(*record))
        event.Veto();
}

// --- The tree's rows

CRowTreeOwner::Look CTavoView::LookOf(const void* record) const {
    // The renderer hands records around as plain pointers; they have to point to CRelInstItem
    // objects.
    const auto* r = static_cast<const CRelInstItem*>(record);
    Look look;
    look.depth = r->Depth();
    look.canExpand = r->CanExpand();
    look.expanded = r->expanded;
    look.image = r->Image();
    look.label = r->text[CRelTreeModel::COL_NAME];
    return look;
}

void CTavoView::RowRendered(const void* record) {
    if (!tavotrace::On())
        return;
    // The first row of a paint queues one call, which runs after the painting and writes a single
    // line: 30 rows give one line with the count 30, the last label and the time of the last row.
    // Setting the counter to 0 lets the next paint queue again.
    if (m_paintRows++ == 0)
        CallAfter([this] {
            tavotrace::Line(wxString::Format("painted %d %s", m_paintRows, m_paintLast),
                            m_paintAt);
            m_paintRows = 0;
        });
    m_paintLast = static_cast<const CRelInstItem*>(record)->text[CRelTreeModel::COL_NAME];
    m_paintAt = std::chrono::steady_clock::now();
}

void CTavoView::ToggleRecord(void* record) {
    auto* r = static_cast<CRelInstItem*>(record);
    if (r->expanded)
        CollapseNode(r);
    else
        ExpandNode(r);
}

void* CTavoView::ParentRecord(const void* record) const {
    return static_cast<const CRelInstItem*>(record)->parent;
}

void CTavoView::MakeCurrent(void* record) {
    const wxDataViewItem item = m_model->ItemFor(static_cast<CRelInstItem*>(record));
    // A record that has no row at present can't become current, and the selection then stays as it
    // is.
    if (!item.IsOk())
        return;
    // The control allows several selected rows, so the old ones have to be cleared for this one to
    // stand alone.
    m_tree->UnselectAll();
    m_tree->Select(item);
    m_tree->SetCurrentItem(item);
    m_tree->EnsureVisible(item);
    ForgetSelection();
}

void CTavoView::OnActivated(wxDataViewEvent& event) {
    if (CRelInstItem* record = m_model->ItemOf(event.GetItem()))
        ToggleRecord(record);
}

void CTavoView::OnKeyDown(wxKeyEvent& event) {
    // Keys that the row tree doesn't use are passed on, so that the control's own navigation keeps
    // working.
    if (!HandleRowTreeKey(*this, event.GetKeyCode(), m_model->ItemOf(m_tree->GetCurrentItem())))
        event.Skip();
}

// --- Commands

bool CTavoView::IsCommandEnabled(int command) const {
    const std::vector<CRelInstItem*> selection = Selection();
    // True for an empty selection. Saving and deleting a relationship are therefore enabled with
    // nothing selected, and then have no record to work on.
    const auto all = [&](auto pred) { return std::all_of(selection.begin(), selection.end(), pred); };
    const auto any = [&](auto pred) { return std::any_of(selection.begin(), selection.end(), pred); };
    const auto holdsParticipant = [](const CRelInstItem* r) { return r->HoldsParticipant(); };
    switch (command) {
    case ID_NEW_RELATIONSHIP:
    case ID_REFRESH:
    case ID_RETRIEVE_RELATIONSHIP:
    case ID_SAVE_ALL:
        return m_commandsEnabled;
    case ID_SAVE_RELATIONSHIP:
    case ID_DELETE_RELATIONSHIP:
        return m_commandsEnabled &&
               all([](const CRelInstItem* r) { return r->kind == CRelInstItem::INSTANCE; });
    case ID_ADD_PARTICIPANT:
        if (!m_commandsEnabled)
            return false;
        // In an identity relationship a role takes a participant only while it has none, so every
        // selected row must be a role without children.
        if (m_def && m_def->isIdentity())
            return !selection.empty() && all([](const CRelInstItem* r) {
                       return r->kind == CRelInstItem::ROLE && r->children.empty();
                   });
        return true;
    case ID_SAVE_PARTICIPANT:
    case ID_DELETE_PARTICIPANT:
    case ID_DEACTIVATE_PARTICIPANT:
        return any(holdsParticipant);
    case ID_CLEAR_NON_KEY:
        // Needs at least one participant, and none with plain data, since those have no attributes
        // to clear.
        return any(holdsParticipant) && !any([](const CRelInstItem* r) {
            return r->HoldsParticipant() && !RoleBO(r->role);
        });
    case ID_LOAD_PARTICIPANT_FROM_BO:
        return selection.size() == 1 && selection[0]->HoldsParticipant() &&
               RoleBO(selection[0]->role);
    case ID_COPY_PARTICIPANT:
        return m_commandsEnabled && selection.size() == 1 && selection[0]->HoldsParticipant() &&
               !IsManagedIdentityRole(selection[0]->role);
    case ID_PASTE_PARTICIPANT:
        return CanPaste();
    case ID_FIND_BY_DATA:
    case ID_FIND_BY_BUSINESS_OBJECT:
    case ID_GO_TO_RELATIONSHIP:
        return IsFindEnabled(command);
    // These don't depend on the selection here; the commands that need one skip unsuitable rows
    // themselves.
    case ID_SAVE_ROLE_PARTICIPANTS:
    case ID_EXPAND:
    case ID_COLLAPSE:
    case ID_FILE_PAGE_SETUP:
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_DIRECT:
    case ID_FILE_PRINT_PREVIEW:
        return true;
    case ID_FILTER:
    case ID_CLEAN_UP_PARTICIPANTS:
    case ID_DEACTIVATED_PARTICIPANTS:
        return IsActivityCommandEnabled(command);
    default:
        return false;
    }
}

bool CTavoView::CanPaste() const {
    const std::vector<CRelInstItem*> selection = Selection();
    // Looks only at the copy kept in the view. Whether the clipboard still holds it is tested when
    // the paste is carried out.
    if (selection.size() != 1 || !m_copied)
        return false;
    const CRelInstItem* target = selection[0];
    // Pasting onto a participant is judged by the role it stands under, because that row carries
    // the type text.
    const CRelInstItem* roleNode = target->kind == CRelInstItem::ROLE ? target
                                   : target->HoldsParticipant()       ? target->parent
                                                                      : nullptr;
    if (!roleNode)
        return false;
    const wxString typeText = roleNode->text[CRelTreeModel::COL_TYPE];
    // A copied plain data participant fits the type text "Data", which RoleTypeText gives to roles
    // without a business object.
    if (m_copied->getPartDataObjType() != typeText &&
        !(m_copied->IsDataParticipant() && typeText == "Data"))
        return false;
    // In an identity relationship a role that already has a node takes no further one. Pasting
    // onto the participant itself isn't affected by this.
    if (target->kind == CRelInstItem::ROLE && m_def && m_def->isIdentity() &&
        !target->children.empty())
        return false;
    return true;
}

// Doesn't test whether the command is enabled; the caller does that, as OnContextMenu shows.
void CTavoView::DoCommand(int command) {
    switch (command) {
    case ID_RETRIEVE_RELATIONSHIP: OnRetrieve(); break;
    case ID_REFRESH: OnRefresh(); break;
    case ID_NEW_RELATIONSHIP: OnNewRelationship(); break;
    case ID_DELETE_RELATIONSHIP: OnDeleteRelationship(); break;
    case ID_SAVE_RELATIONSHIP: OnSaveRelationship(); break;
    case ID_SAVE_ALL: SaveAll(); break;
    case ID_ADD_PARTICIPANT: OnAddParticipant(); break;
    case ID_DELETE_PARTICIPANT: OnDeleteParticipant(); break;
    case ID_DEACTIVATE_PARTICIPANT: OnDeactivateParticipant(); break;
    case ID_CLEAR_NON_KEY: OnClearNonKeyValues(); break;
    case ID_SAVE_PARTICIPANT: OnSaveParticipant(); break;
    case ID_SAVE_ROLE_PARTICIPANTS: OnSaveRoleParticipants(); break;
    case ID_COPY_PARTICIPANT: OnCopyParticipant(); break;
    case ID_PASTE_PARTICIPANT: OnPasteParticipant(); break;
    case ID_LOAD_PARTICIPANT_FROM_BO: OnLoadParticipantFromBO(); break;
    case ID_FIND_BY_DATA: OnFindByData(); break;
    case ID_FIND_BY_BUSINESS_OBJECT: OnFindByBusinessObject(); break;
    case ID_GO_TO_RELATIONSHIP: OnGoToRelationship(); break;
    case ID_EXPAND: OnExpand(); break;
    case ID_COLLAPSE: OnCollapse(); break;
    case ID_FILTER: OnFilter(); break;
    case ID_CLEAN_UP_PARTICIPANTS: OnCleanUpParticipants(); break;
    case ID_DEACTIVATED_PARTICIPANTS: OnDeactivatedParticipants(); break;
    case ID_FILE_PAGE_SETUP: OnPageSetup(); break;
    case ID_FILE_PRINT: OnPrint(true); break;
    case ID_FILE_PRINT_DIRECT: OnPrint(false); break;
    case ID_FILE_PRINT_PREVIEW: OnPrintPreview(); break;
    default: break;
    }
}

void CTavoView::OnRetrieve() {
    if (AskSaveChanges() == 0)
        return;
    RetrieveRelationships(0);
}

// Refresh reads the definition again, binds a new service to it and repeats the last retrieve.
void CTavoView::OnRefresh() {
    if (AskSaveChanges() == 0)
        return;
    wxBusyCursor wait;
    // The rows point to roles of the old definition, so they are cleared before the definitions
    // are read again.
    ClearTree();
    CDataManager* manager = CDataManager::InitInstance();
    try {
        CJDRelationDefMap* definitions = manager->GetRelationshipDefs(1);
        if (!definitions) {
            Message(manager->GetLastError(), "Error", wxOK | wxICON_STOP);
            return;
        }
        const wxString name = m_def ? m_def->name(0) : wxString();
        const auto it = definitions->find(name);
        if (it == definitions->end()) {
            Message(wxString::Format("The server has no relationship definition '%s'.", name),
                    "Error", wxOK | wxICON_STOP);
            return;
        }
        // Only an empty spec list brings up a message inside BindRelationship. For its other
        // failures the manager's error text is shown, if it has one.
        if (!BindRelationship(m_server, it->second, 1) && !manager->GetLastError().empty())
            Message(manager->GetLastError(), "Error", wxOK | wxICON_STOP);
    } catch (const CJDException& e) {
        Message(e.getExceptionStr(), "Error", wxOK);
    }
}

void CTavoView::OnNewRelationship() {
    auto* instance = new CJDRelInst(m_def->name(0), m_def, -1, m_def->isIdentity(), nullptr);
    instance->m_nState = INST_NEW;
    // The instance is in the service's list before a row points to it.
    m_service->AddRelInst(instance);
    AddInstanceNode(instance);
}

void CTavoView::OnDeleteRelationship() {
    for (CRelInstItem* record : Selection()) {
        if (record->kind != CRelInstItem::INSTANCE)
            continue;
        // Read before the record is removed, because the record can't be used after that.
        CJDRelInst* instance = record->instance;
        m_model->Remove(record);
        // A new instance is simply dropped, as there is nothing stored to delete. Others stay with
        // the service, marked for the next save, although their row is already gone.
        if (instance->m_nState == INST_NEW)
            m_service->RemoveRelInst(instance);
        else
            instance->m_nState = INST_DELETED;
    }
}

void CTavoView::OnSaveRelationship() {
    CInstanceSaver saver = Saver();
    for (CRelInstItem* record : Selection()) {
        if (record->kind != CRelInstItem::INSTANCE)
            continue;
        saver.InOneSave([&] { return saver.SaveInstance(record->instance); });
        // The save can give a new instance its id, so the label is written again.
        m_model->SetText(record, CRelTreeModel::COL_NAME,
                         InstanceLabel(record->instance->getInstanceID()));
        // Participants that the save removed lose their nodes; the others show their date.
        for (const auto& roleNode : record->children) {
            // Collected first and removed afterwards, because removing a node changes the list
            // that this loop walks through.
            std::vector<CRelInstItem*> gone;
            for (const auto& partNode : roleNode->children) {
                if (!partNode->participant)
                    continue;
                const auto& parts = record->instance->GetSetOfParts();
                // The node's pointer is only compared here, since the participant it points to may
                // no longer exist.
                if (std::find(parts.begin(), parts.end(), partNode->participant) == parts.end())
                    gone.push_back(partNode.get());
                else
                    RefreshParticipantNode(partNode.get());
            }
            for (CRelInstItem* partNode : gone) {
                // Has to come before the removal: it needs the node's place among its siblings and
                // its label.
                RenumberFollowingSiblings(partNode);
                m_model->Remove(partNode);
            }
        }
    }
}

void CTavoView::OnAddParticipant() {
    for (CRelInstItem* record : Selection()) {
        if (record->kind != CRelInstItem::ROLE)
            break;
        CJDRole* role = record->role;
        CJDRelInst* instance = record->instance;
        auto part = std::make_unique<CJDParticipant>(role->name(0), role, instance);
        // A business object role gets an empty object of its type, any other role an empty text as
        // its data.
        if (CJDRoleBO* bo = RoleBO(role))
            part->Populate(role->name(0), instance->getInstanceID(), wxString(),
                           std::make_unique<BusinessObject>(bo->getBusinessObjectName()),
                           bo->getBusinessObjectName(), 0, 0);
        else
            part->Populate(role->name(0), instance->getInstanceID(), wxString(), nullptr,
                           CJDParticipant::kSimpleDataType, 0, 0);
        part->m_nState = PART_NEW;
        // The instance takes over the participant in the next step, so a plain pointer is kept for
        // the node.
        CJDParticipant* added = part.get();
        instance->AddParticipant(std::move(part));
        // The role is expanded first, so that the new node is visible, and then the node itself to
        // show its attributes.
        ExpandNode(record);
        ExpandNode(AddParticipantNode(added, record));
    }
}

// Hands each label on to the next sibling, as if `record` were already gone: with [0] [1] [2] [3]
// and `record` at [1], the third node becomes [1] and the fourth [2]. Must run while `record` is
// still in the list.
void CTavoView::RenumberFollowingSiblings(CRelInstItem* record) {
    if (!record->parent)
        return;
    auto& siblings = record->parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [record](const auto& r) { return r.get() == record; });
    if (it == siblings.end())
        return;
    wxString label = record->text[CRelTreeModel::COL_NAME];
    for (++it; it != siblings.end(); ++it) {
        const wxString own = (*it)->text[CRelTreeModel::COL_NAME];
        m_model->SetText(it->get(), CRelTreeModel::COL_NAME, label);
        label = own;
    }
}

void CTavoView::OnDeleteParticipant() {
    for (CRelInstItem* record : Selection()) {
        if (!record->HoldsParticipant())
            continue;
        CJDParticipant* part = record->participant;
        CJDRelInst* instance = record->instance;
        RenumberFollowingSiblings(record);
        m_model->Remove(record);
        // A participant that was never stored is deleted at once. A stored one stays in the
        // instance, marked, so that a save can delete it on the server.
        if (part->m_nState == PART_NEW)
            instance->DeleteParticipant(part);
        else
            part->m_nState = PART_DELETED;
    }
}

void CTavoView::OnDeactivateParticipant() {
    CInstanceSaver saver = Saver();
    for (CRelInstItem* record : Selection()) {
        // A participant that fails the key check is skipped and keeps its row and state.
        if (!record->HoldsParticipant() || !saver.CheckKeyValues(record->participant))
            continue;
        CJDParticipant* part = record->participant;
        // Two states keep apart whether the participant was already stored. It stays in the
        // instance until a save, although its row goes now.
        part->m_nState = part->m_nState == PART_NEW ? PART_NEW_DEACTIVATED : PART_DEACTIVATED;
        RenumberFollowingSiblings(record);
        m_model->Remove(record);
    }
}

// Empties both the row and the object's value. True means that there was at least one non-key row,
// even if it was empty before, and the caller then marks the participant as changed.
bool CTavoView::ClearNonKeyRows(CRelInstItem* node) {
    bool cleared = false;
    for (const auto& row : node->children) {
        if (row->kind != CRelInstItem::ATTRIBUTE || row->key)
            continue;
        BusinessObject* object = node->participant->getPartDataObj();
        m_model->SetText(row.get(), CRelTreeModel::COL_VALUE, wxString());
        CTavoUtils::SetAttrValueText(row->path, wxString(),
                                     CTavoUtils::GetAttrTypeNum(row->path, object), object);
        cleared = true;
    }
    return cleared;
}

void CTavoView::OnClearNonKeyValues() {
    for (CRelInstItem* record : Selection())
        if (record->HoldsParticipant() && ClearNonKeyRows(record))
            MarkChanged(record->participant);
}

void CTavoView::OnSaveParticipant() {
    CInstanceSaver saver = Saver();
    for (CRelInstItem* record : Selection()) {
        if (!record->HoldsParticipant())
            continue;
        CJDParticipant* part = record->participant;
        // The exception is caught inside the function handed over, so a failure leaves it as a
        // plain false and the steps below still run.
        bool ok = saver.InOneSave([&] {
            try {
                saver.SaveParticipant(part, record->instance);
            } catch (const CJDException& e) {
                Message(e.getExceptionStr(), "Error", wxOK);
                return false;
            }
            return true;
        });
        RefreshParticipantNode(record);
        // Two levels up: the participant's parent is its role, and the role's parent is the
        // instance whose label shows the id.
        CRelInstItem* instanceNode = record->parent ? record->parent->parent : nullptr;
        if (instanceNode)
            m_model->SetText(instanceNode, CRelTreeModel::COL_NAME,
                             InstanceLabel(part->getInstanceId()));
        // The first failure ends the command; participants selected further down aren't saved.
        if (!ok)
            return;
    }
}

void CTavoView::OnSaveRoleParticipants() {
    const std::vector<CRelInstItem*> selection = Selection();
    if (selection.empty())
        return;
    const wxString roleName = selection[0]->text[CRelTreeModel::COL_NAME];
    CInstanceSaver saver = Saver();
    for (CRelInstItem* roleNode : selection) {
        if (roleNode->kind != CRelInstItem::ROLE)
            continue;
        CJDRelInst* instance = roleNode->instance;
        // A copy, because DeleteParticipant changes the instance's own list during the loop.
        const std::vector<CJDParticipant*> parts = instance->GetSetOfParts();
        saver.InOneSave([&] {
            for (CJDParticipant* part : parts) {
                if (!part->getRole() || part->getRole()->name(0) != roleName)
                    continue;
                try {
                    saver.SaveParticipant(part, instance);
                } catch (const CJDException& e) {
                    Message(e.getExceptionStr(), "Error", wxOK);
                    // One failed participant doesn't stop the others here, unlike in
                    // OnSaveParticipant.
                    continue;
                }
                CRelInstItem* node = nullptr;
                for (const auto& child : roleNode->children)
                    if (child->participant == part)
                        node = child.get();
                // Deleted and deactivated participants lost their rows when their commands ran, so
                // now only the instance has to let go of them.
                if (CInstanceSaver::IsGoneAfterSave(part->m_nState)) {
                    instance->DeleteParticipant(part);
                } else if (node) {
                    RefreshParticipantNode(node);
                    m_model->SetText(roleNode->parent, CRelTreeModel::COL_NAME,
                                     InstanceLabel(part->getInstanceId()));
                }
            }
            return true;
        });
    }
}

void CTavoView::OnCopyParticipant() {
    const std::vector<CRelInstItem*> selection = Selection();
    if (selection.empty() || !selection[0]->HoldsParticipant())
        return;
    CJDParticipant* source = selection[0]->participant;
    // The copy belongs to no instance and is kept by the view; a paste takes its data from here.
    m_copied = std::make_unique<CJDParticipant>(source->name(0), source->getRole(), nullptr);
    m_copied->Copy(*source);
    // The clipboard gets a record that identifies the copy. ClipboardParticipant reads a kind, a
    // process id and a token back from it.
    const std::vector<unsigned char> record = m_copied->PrepareClipboardData(JDCLIP_PARTICIPANT);
    wxClipboardLocker locker;
    if (!locker)
        return;
    // Allocated with new because SetData passes it to the clipboard, which then owns it.
    auto* data = new wxCustomDataObject(wxDataFormat(kClipFormat));
    data->SetData(record.size(), record.data());
    wxTheClipboard->SetData(data);
}

// Gives the view's own copy, but only while the clipboard still holds the record that belongs to
// it. The view keeps ownership, so the result is valid until the next copy.
CJDParticipant* CTavoView::ClipboardParticipant() const {
    if (!m_copied)
        return nullptr;
    wxClipboardLocker locker;
    if (!locker)
        return nullptr;
    wxCustomDataObject data{wxDataFormat(kClipFormat)};
    if (!wxTheClipboard->IsSupported(data.GetFormat()) || !wxTheClipboard->GetData(data))
        return nullptr;
    int kind = 0;
    std::uint32_t pid = 0;
    std::uint64_t token = 0;
    // Kind, process and token must all match. A record from another running process, or one that
    // belongs to an earlier copy, gives null.
    if (!CJDObj::ReadClipboardData(data.GetData(), data.GetSize(), kind, pid, token) ||
        kind != JDCLIP_PARTICIPANT || pid != static_cast<std::uint32_t>(wxGetProcessId()) ||
        token != m_copied->ClipboardToken())
        return nullptr;
    return m_copied.get();
}

void CTavoView::PasteIntoRows(CRelInstItem* node, CJDParticipant* target, CJDParticipant* source) {
    BusinessObject* to = target->getPartDataObj();
    const BusinessObject* from = source->getPartDataObj();
    for (const auto& row : node->children) {
        // The keys of a stored participant are passed over, just as CanEditValue keeps them from
        // being edited.
        if (row->kind != CRelInstItem::ATTRIBUTE || (row->key && target->m_nState != PART_NEW))
            continue;
        const wxString value = CTavoUtils::GetAttrValueText(row->path, from);
        m_model->SetText(row.get(), CRelTreeModel::COL_VALUE, value);
        // The type comes from the source object, as the text was read from there. Row and object
        // are set in the same pass, so they stay in step.
        CTavoUtils::SetAttrValueText(row->path, value, CTavoUtils::GetAttrTypeNum(row->path, from),
                                     to);
    }
}

void CTavoView::CopyObjectKeepingKeys(const CJDRoleBO& bo, CJDParticipant* target,
                                      const CJDParticipant& source) {
    BusinessObject* to = target->getPartDataObj();
    const BusinessObject* from = source.getPartDataObj();
    if (!to || !from)
        return;
    // The whole object, attributes that are no rows of the role included; a stored participant
    // keeps the values that identify it.
    std::vector<std::pair<wxString, wxString>> keys;
    if (target->m_nState != PART_NEW)
        for (const auto& [path, attr] : bo.m_mapKeyAttrs)
            keys.emplace_back(path, CTavoUtils::GetAttrValueText(path, to));
    // Overwrites the keys as well, which is why their texts were read before and are written back
    // after. For a new participant the list is empty, and it takes over the source's keys.
    from->copy(to);
    for (const auto& [path, value] : keys)
        CTavoUtils::SetAttrValueText(path, value, CTavoUtils::GetAttrTypeNum(path, to), to);
}

void CTavoView::PasteAsNewParticipant(CRelInstItem* roleNode, CJDParticipant* source) {
    CJDRole* role = roleNode->role;
    CJDRelInst* instance = roleNode->instance;
    auto part = std::make_unique<CJDParticipant>(role->name(0), role, instance);
    if (CJDRoleBO* bo = RoleBO(role)) {
        auto object = std::make_unique<BusinessObject>(bo->getBusinessObjectName());
        // A source without an object leaves the new participant with an empty one of the role's
        // type.
        if (source->getPartDataObj())
            source->getPartDataObj()->copy(object.get());
        part->Populate(role->name(0), instance->getInstanceID(), wxString(), std::move(object),
                       bo->getBusinessObjectName(), 0, 0);
    } else {
        part->Populate(role->name(0), instance->getInstanceID(), source->getPartData(), nullptr,
                       CJDParticipant::kSimpleDataType, 0, 0);
    }
    // While it is new, its key values can still be edited, so a pasted copy can be given an
    // identity of its own.
    part->m_nState = PART_NEW;
    CJDParticipant* added = part.get();
    instance->AddParticipant(std::move(part));
    ExpandNode(roleNode);
    ExpandNode(AddParticipantNode(added, roleNode));
}

void CTavoView::OnPasteParticipant() {
    const std::vector<CRelInstItem*> selection = Selection();
    if (selection.size() > 1) {
        Message("Cannot Paste to Multiple Instances", "Error", wxOK | wxICON_STOP);
        return;
    }
    CJDParticipant* source = ClipboardParticipant();
    if (selection.empty() || !source)
        return;
    CRelInstItem* target = selection[0];
    // A role as the target gets an additional participant; a participant as the target is
    // overwritten in place.
    if (target->kind == CRelInstItem::ROLE) {
        PasteAsNewParticipant(target, source);
        return;
    }
    if (!target->HoldsParticipant())
        return;
    CJDParticipant* part = target->participant;
    if (source->getPartDataObjType() != part->getPartDataObjType()) {
        Message("Copied BusinessObject does not match the BusinessObject to be pasted to", "Error",
                wxOK | wxICON_STOP);
        return;
    }
    if (CJDRoleBO* bo = RoleBO(part->getRole())) {
        // The object goes first, including attributes that have no row; the pass over the rows
        // then brings the shown texts in line with it.
        CopyObjectKeepingKeys(*bo, part, *source);
        PasteIntoRows(target, part, source);
        MarkChanged(part);
    } else if (part->m_nState == PART_NEW) {
        part->setPartData(source->getPartData());
        m_model->SetText(target, CRelTreeModel::COL_VALUE, part->getPartData());
    } else {
        Message("Cannot change a saved participant", "Error", wxOK | wxICON_STOP);
    }
}

void CTavoView::OnLoadParticipantFromBO() {
    const std::vector<CRelInstItem*> selection = Selection();
    if (selection.size() != 1 || !selection[0]->HoldsParticipant())
        return;
    CRelInstItem* node = selection[0];
    CDlgLoadBO dlg(this, m_server, false);
    dlg.SetParticipant(node->participant);
    if (dlg.ShowModal() != wxID_OK)
        return;
    // The dialog works on a copy, so leaving it without OK changes nothing. Only here does the
    // edited copy overwrite the participant's object.
    if (BusinessObject* edited = dlg.EditedCopy())
        edited->copy(node->participant->getPartDataObj());
    RefreshAttributeRows(node);
    MarkChanged(node->participant);
}

void CTavoView::OnExpand() {
    // Rows without children are skipped, except instances, whose children are created only by
    // expanding them.
    for (CRelInstItem* record : Selection())
        if (record->kind == CRelInstItem::INSTANCE || !record->children.empty())
            ExpandNode(record);
}

void CTavoView::OnCollapse() {
    for (CRelInstItem* record : Selection())
        CollapseNode(record);
}

void CTavoView::OnContextMenu(wxDataViewEvent& event) {
    const std::vector<CRelInstItem*> selection = Selection();
    if (selection.empty())
        return;
    // `uniform` stays true as long as all selected rows can share one command menu; the other two
    // tell which of Expand and Collapse apply to at least one row.
    bool expand = false, collapse = false, uniform = true;
    for (size_t i = 0; i < selection.size(); ++i) {
        const CRelInstItem* r = selection[i];
        const bool expanded = r->expanded;
        if (!expanded && (r->kind == CRelInstItem::INSTANCE || !r->children.empty()))
            expand = true;
        if (expanded)
            collapse = true;
        // These rows have no commands of their own, so a single one among the selected rows takes
        // the command part out of the menu.
        if (r->kind == CRelInstItem::ID_ROW || r->kind == CRelInstItem::ATTRIBUTE)
            uniform = false;
        if (i == 0)
            continue;
        // Each row is compared with the one before it: a role or participant alone always has
        // its menu, two of them share it unless one of their roles is a managed one of an
        // identity relationship.
        const CRelInstItem* before = selection[i - 1];
        if (r->kind != before->kind)
            uniform = false;
        else if ((r->kind == CRelInstItem::ROLE || r->kind == CRelInstItem::PARTICIPANT) &&
                 (IsManagedIdentityRole(r->role) || IsManagedIdentityRole(before->role)))
            uniform = false;
    }
    std::vector<CMenuTable::SPopupItem> items;
    const auto add = [&](int command, const char* label) {
        items.push_back({command, label, IsCommandEnabled(command)});
    };
    // An instance and a role selected together skip this part and get only Expand or Collapse. Two
    // participants, one open and one closed with attributes, get the participant commands and both
    // entries.
    if (uniform) {
        switch (selection[0]->kind) {
        case CRelInstItem::INSTANCE:
            items.push_back({ID_NEW_RELATIONSHIP, "New Relationship", m_commandsEnabled});
            items.push_back({ID_SAVE_RELATIONSHIP, "Save Relationship", m_commandsEnabled});
            items.push_back({ID_DELETE_RELATIONSHIP, "Delete Relationship", m_commandsEnabled});
            break;
        case CRelInstItem::ROLE:
            add(ID_ADD_PARTICIPANT, "Add Particpant");
            add(ID_SAVE_ROLE_PARTICIPANTS, "Save Participant");
            add(ID_PASTE_PARTICIPANT, "Paste Participant");
            break;
        default:
            add(ID_SAVE_PARTICIPANT, "Save Participant");
            add(ID_DELETE_PARTICIPANT, "Delete Participant");
            add(ID_CLEAR_NON_KEY, "Clear Non-key Attribute Value");
            add(ID_LOAD_PARTICIPANT_FROM_BO, "Load Participant with Business Object...");
            add(ID_COPY_PARTICIPANT, "Copy Participant");
            add(ID_PASTE_PARTICIPANT, "Paste Participant");
            add(ID_DEACTIVATE_PARTICIPANT, "Deactivate Participant");
            break;
        }
        // The separating entry is needed only if Expand or Collapse follows the commands.
        if (expand || collapse)
            items.push_back({0});
    }
    if (expand)
        items.push_back({ID_EXPAND, "E&xpand"});
    if (collapse)
        items.push_back({ID_COLLAPSE, "&Collapse"});
    if (items.empty())
        return;
    event.Skip(false);
    // Nothing chosen gives 0. The command is tested again because the state it depends on can
    // change while the menu is open.
    if (const int command = CMenuTable::PopupCommand(*m_tree, items))
        if (IsCommandEnabled(command))
            DoCommand(command);
}
