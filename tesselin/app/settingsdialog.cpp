/*
 * Runs the dialog around one idea: the tree's node records carry the edits, and the pages are only
 * views of them. Pending makes a node's record on demand, ShowPage copies it into the page for the
 * node's type, and SavePage takes the page back into it when the selection moves on or OK is
 * pressed. Apply then writes the records of the nodes in m_changed into the objects. Each step
 * chooses the record's type by the node's m_nType, so the switches in Pending, ShowPage, SavePage
 * and Apply have to agree.
 */
#include "settingsdialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <hostlink.h>
#include <messageservice.h>

#include "globaldefaults.h"
#include "nodetypes.h"
#include "relsettings.h"
#include "roleboattrsettings.h"
#include "rolesettings.h"
#include "rolletypesettings.h"
#include "tesselinstrings.h"

namespace {
const char* const kDialogCaption = "Tesselin";

void ShowText(const wxString& text) {
    CMessageService::Get().MessageBox(text, kDialogCaption, wxOK | wxICON_EXCLAMATION);
}
}  // namespace

CSettingsDialog::CSettingsDialog(wxWindow* parent, CJDServer* server, CJDObj* start)
    : wxDialog(parent, wxID_ANY, "Advanced Settings", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pServer(server) {
    m_tree = new CRelTree(this, IDC_TREE, false, false);
    m_tree->SetRootText(TesselinString(IDS_RELATIONSHIP_DEFINITIONS));
    m_tree->SetContextMenus(false);
    m_tree->SetMinSize(wxSize(260, 300));

    auto* right = new wxBoxSizer(wxVERTICAL);
    m_objectName = new wxStaticText(this, IDC_OBJECT_NAME, wxString());
    right->Add(m_objectName, 0, wxEXPAND | wxALL, 5);
    m_relPage = new CRelSettings(this);
    m_rolePage = new CRoleSettings(this);
    m_roleBOPage = new CRolleTypeSettings(this);
    m_attrPage = new CRoleBOAttrSettings(this);
    // The pages share one place: a hidden window takes no room in a sizer, so the single page
    // shown later gets it all.
    for (wxWindow* page : {static_cast<wxWindow*>(m_relPage), static_cast<wxWindow*>(m_rolePage),
                           static_cast<wxWindow*>(m_roleBOPage), static_cast<wxWindow*>(m_attrPage)}) {
        right->Add(page, 1, wxEXPAND);
        page->Hide();
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* global = new wxButton(this, IDC_GLOBAL_DEFAULTS, "Global defaults...");
    buttons->Add(global, 0, wxALL, 5);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 5);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
    right->Add(buttons, 0, wxEXPAND);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_tree, 0, wxEXPAND | wxALL, 5);
    top->Add(right, 1, wxEXPAND | wxALL, 5);
    SetSizer(top);
    SetMinSize(wxSize(700, 380));
    Fit();

    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CSettingsDialog::OnSelChanged, this);
    global->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnGlobalDefaults(); });
    // Handlers bound here run before wxDialog's own treatment of OK and Cancel, and as they do not
    // skip the event, a failed Apply leaves the dialog open.
    Bind(wxEVT_BUTTON, &CSettingsDialog::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &CSettingsDialog::OnCancel, this, wxID_CANCEL);

    m_tree->Fill(server, start, 0);
    const wxTreeItemId root = m_tree->GetRootItem();
    if (root.IsOk()) {
        // Sorted before the first child is fetched, so that without a start object the
        // relationship selected is the top one as the user sees it.
        if (m_tree->GetChildrenCount(root, false) > 1)
            m_tree->SortChildren(root);
        wxTreeItemIdValue cookie;
        const wxTreeItemId first = m_tree->GetFirstChild(root, cookie);
        if (!start && first.IsOk())
            m_tree->SelectItem(first);
        m_tree->Expand(root);
    }
    // The page of the node selected by the fill (the selection came before the binding took).
    if (m_tree->GetSelection().IsOk()) {
        wxTreeEvent ev(wxEVT_TREE_SEL_CHANGED, m_tree, m_tree->GetSelection());
        OnSelChanged(ev);
    }
    CentreOnParent();
}

wxWindow* CSettingsDialog::ShownPage() const {
    for (wxWindow* page : {static_cast<wxWindow*>(m_relPage), static_cast<wxWindow*>(m_rolePage),
                           static_cast<wxWindow*>(m_roleBOPage), static_cast<wxWindow*>(m_attrPage)})
        if (page->IsShown())
            return page;
    return nullptr;
}

// The first call copies the object's values into a record owned by the node's info; later calls
// return that record with its edits and do not read the object again. The pointer is valid until
// m_pSettings is reset. A node without info or object, or of a type with no page, gives null.
CNodeProperties* CSettingsDialog::Pending(const wxTreeItemId& node) {
    CRelNodeInfo* info = m_tree->Info(node);
    if (!info || !info->m_pObject)
        return nullptr;
    if (info->m_pSettings)
        return info->m_pSettings.get();
    switch (info->m_nType) {
    case REL_NODE_RELATIONSHIP: {
        auto* def = static_cast<CJDRelationDef*>(info->m_pObject);
        auto p = std::make_unique<CRelNodeProperties>();
        p->m_strURL = def->getDBMSUrl();
        p->m_strLogin = def->getLoginName();
        p->m_strPassword = def->getLoginPassword();
        p->m_nDBType = def->m_nDBType;
        p->m_nIdentity = def->m_bIdentity;
        p->m_nStatic = def->m_bStatic;
        p->m_nCached = def->m_bCached;
        info->m_pSettings = std::move(p);
        break;
    }
    case REL_NODE_PARTICIPANT: {
        auto* role = static_cast<CJDRole*>(info->m_pObject);
        auto p = std::make_unique<CRoleNodeProperties>();
        role->getStorageSpecification(p->m_strTableName, p->m_strTableOwner, p->m_strIdColumn,
                                      p->m_strStatusColumn);
        // The owner comes first in this call, whereas the table's name comes before its owner in
        // the one above; the setters in Apply keep the same orders.
        role->getStoredProcedureSpecification(p->m_strProcOwner, p->m_strProcName);
        p->m_nManaged = role->m_bZMManaged;
        info->m_pSettings = std::move(p);
        break;
    }
    case REL_NODE_PARTICIPANT_BO: {
        auto p = std::make_unique<CRoleBONodeProperties>();
        p->m_nManaged = static_cast<CJDRoleBO*>(info->m_pObject)->m_bZMManaged;
        info->m_pSettings = std::move(p);
        break;
    }
    case REL_NODE_ATTRIBUTE:
    case REL_NODE_KEY_ATTRIBUTE: {
        auto p = std::make_unique<CRoleBOAttrNodeProperties>();
        // The page shows m_strColumn alone; the other two values ride along in the record because
        // setColumnInfo takes all three when Apply writes back.
        static_cast<CJDRoleBOAttr*>(info->m_pObject)->getColumnInfo(p->m_strColumn, p->m_strColumn2, p->m_nColumn3);
        info->m_pSettings = std::move(p);
        break;
    }
    default:
        return nullptr;
    }
    return info->m_pSettings.get();
}

// Fills the page and the name label but leaves visibility to OnSelChanged. For a node without a
// pending record the pages keep their old contents and the label is emptied.
void CSettingsDialog::ShowPage(const wxTreeItemId& node) {
    CRelNodeInfo* info = m_tree->Info(node);
    CNodeProperties* pending = Pending(node);
    wxString name;
    if (info && pending) {
        switch (info->m_nType) {
        case REL_NODE_RELATIONSHIP:
            m_relPage->Set(*static_cast<CRelNodeProperties*>(pending), info->m_pObject->version());
            name = info->m_pObject->name(0);
            break;
        case REL_NODE_PARTICIPANT:
            m_rolePage->Set(*static_cast<CRoleNodeProperties*>(pending));
            name = info->m_pObject->name(0);
            break;
        case REL_NODE_PARTICIPANT_BO:
            m_roleBOPage->Set(*static_cast<CRoleBONodeProperties*>(pending));
            name = static_cast<CJDRoleBO*>(info->m_pObject)->getBusinessObjectName();
            break;
        default:
            m_attrPage->Set(*static_cast<CRoleBOAttrNodeProperties*>(pending));
            name = info->m_pObject->name(0);
            break;
        }
    }
    m_objectName->SetLabel(name);
}

// Reads the page that belongs to the node's type, so it must run while that page still holds this
// node's values, before ShowPage fills it for another node.
void CSettingsDialog::SavePage(const wxTreeItemId& node) {
    CRelNodeInfo* info = m_tree->Info(node);
    // Noted before Pending is called, since Pending makes a record where there was none; such a
    // record is dropped again below if the page brought no change.
    const bool hadRecord = info && info->m_pSettings;
    CNodeProperties* pending = Pending(node);
    if (!pending)
        return;
    bool changed = false;
    wxArrayString messages;
    switch (info->m_nType) {
    case REL_NODE_RELATIONSHIP:
        changed = static_cast<CRelNodeProperties*>(pending)->Take(m_relPage->Get());
        break;
    case REL_NODE_PARTICIPANT:
        changed = static_cast<CRoleNodeProperties*>(pending)->Take(m_rolePage->Get(), messages);
        break;
    case REL_NODE_PARTICIPANT_BO:
        changed = static_cast<CRoleBONodeProperties*>(pending)->Take(m_roleBOPage->Get());
        break;
    default: {
        auto* attr = static_cast<CRoleBOAttrNodeProperties*>(pending);
        changed = attr->Take(m_attrPage->Get(*attr));
        break;
    }
    }
    for (const wxString& text : messages)
        ShowText(text);
    if (changed)
        m_changed.push_back(node);
    else if (!hadRecord)
        info->m_pSettings.reset();
}

void CSettingsDialog::OnSelChanged(wxTreeEvent& event) {
    // The page still holds the previous node's input, so it is saved before ShowPage overwrites
    // it; two nodes of one type share a page.
    if (m_shown.IsOk() && m_shown != event.GetItem())
        SavePage(m_shown);
    m_shown = event.GetItem();
    ShowPage(m_shown);
    const CRelNodeInfo* info = m_tree->Info(m_shown);
    const int type = info ? info->m_nType : 0;
    m_relPage->Show(type == REL_NODE_RELATIONSHIP);
    m_rolePage->Show(type == REL_NODE_PARTICIPANT);
    m_attrPage->Show(IsRelAttributeNode(type));
    m_roleBOPage->Show(type == REL_NODE_PARTICIPANT_BO);
    // Showing or hiding a child does not rerun the sizer, so the new page gets its size here.
    Layout();
}

// The shown page is saved first, as otherwise its input is taken over only when the selection
// changes. Each node has its own try, so a refusal does not keep the later ones from being
// applied. With A, B and C changed and B and C refused, A is done, m_changed becomes B and C, and
// B is selected.
bool CSettingsDialog::Apply() {
    if (m_shown.IsOk())
        SavePage(m_shown);
    wxTreeItemId failed;
    std::vector<wxTreeItemId> left;
    for (const wxTreeItemId& node : m_changed) {
        CRelNodeInfo* info = m_tree->Info(node);
        // A node changed on two visits is listed twice; applying its first entry resets the
        // settings, and the second is skipped here.
        if (!info || !info->m_pSettings)
            continue;
        try {
            switch (info->m_nType) {
            case REL_NODE_RELATIONSHIP: {
                auto* p = static_cast<CRelNodeProperties*>(info->m_pSettings.get());
                auto* def = static_cast<CJDRelationDef*>(info->m_pObject);
                def->setDBMSProperties(DBMSProperties{p->m_strURL, p->m_nDBType, p->m_strLogin, p->m_strPassword});
                def->m_bIdentity = p->m_nIdentity;
                def->m_bStatic = p->m_nStatic;
                def->m_bCached = p->m_nCached;
                break;
            }
            case REL_NODE_PARTICIPANT: {
                auto* p = static_cast<CRoleNodeProperties*>(info->m_pSettings.get());
                auto* role = static_cast<CJDRole*>(info->m_pObject);
                role->setStorageSpecification(p->m_strTableName, p->m_strTableOwner, p->m_strIdColumn, p->m_strStatusColumn);
                role->setStoredProcedureSpecification(p->m_strProcOwner, p->m_strProcName);
                role->setZMManaged(p->m_nManaged);
                break;
            }
            case REL_NODE_PARTICIPANT_BO:
                static_cast<CJDRoleBO*>(info->m_pObject)->m_bZMManaged =
                    static_cast<CRoleBONodeProperties*>(info->m_pSettings.get())->m_nManaged;
                break;
            default: {
                auto* p = static_cast<CRoleBOAttrNodeProperties*>(info->m_pSettings.get());
                static_cast<CJDRoleBOAttr*>(info->m_pObject)->setColumnInfo(p->m_strColumn, p->m_strColumn2, p->m_nColumn3);
                break;
            }
            }
            // Reached only when every call above returned, so a node that threw keeps its record
            // for the next try.
            info->m_pSettings.reset();
        } catch (const CJDException& e) {
            ShowText(e.getExceptionStr());
            if (!failed.IsOk())
                failed = node;
            left.push_back(node);
        }
    }
    // The nodes applied leave the list; a failed one stays, with its settings, for another OK.
    m_changed = left;
    // Selected after the loop: the selection event runs SavePage, which can append to m_changed
    // and would upset a walk through it.
    if (failed.IsOk()) {
        m_tree->SelectItem(failed);
        return false;
    }
    return true;
}

void CSettingsDialog::OnOK(wxCommandEvent&) {
    if (Apply())
        EndModal(wxID_OK);
}

void CSettingsDialog::OnCancel(wxCommandEvent&) {
    for (const wxTreeItemId& node : m_changed)
        if (CRelNodeInfo* info = m_tree->Info(node))
            info->m_pSettings.reset();
    m_changed.clear();
    EndModal(wxID_CANCEL);
}

// Works on the data manager's object directly, outside m_changed, so a later Cancel of this dialog
// does not take the new defaults back. The try covers reading them as well as storing them.
void CSettingsDialog::OnGlobalDefaults() {
    try {
        CJDRelGlobalDefaults* globals = CDataManager::InitInstance()->GetRelGlobalDefs(0);
        wxString url, login, password;
        int type = 0;
        globals->getGlobals(url, login, password, type);
        CGlobalDefaults dlg(this, url, login, password, type);
        if (dlg.ShowModal() == wxID_OK)
            globals->setGlobals(dlg.m_strURL, dlg.m_strLogin, dlg.m_strPassword, dlg.m_nType);
    } catch (const CJDException& e) {
        ShowText(e.getExceptionStr());
    }
}
