/*
 * Keeps a tree of the server's business objects in step with the session and hands single objects
 * out by clipboard or drag. Change hints and Refresh All lead to PopulateTree, which asks
 * shellsession for the names and rebuilds the items under one root. Copy and drag both turn an
 * item's text into a record through BuildBusObjClipData, so a receiver sees the same format either
 * way. Create must run before the tree can show anything. As the window may go before the view,
 * m_tree is a weak reference, and filling, clearing and copying do nothing once it is null.
 */
#include "busobjtreeview.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/menu.h>

#include "dropsourcebusobj.h"
#include "korvathapp.h"
#include "korvathcmds.h"
#include "popupitem.h"
#include "korvathdoc.h"
#include "maphint.h"
#include "menutable.h"
#include "shellservices.h"
#include "shellsession.h"

wxIMPLEMENT_DYNAMIC_CLASS(CBusObjTreeView, wxView);

namespace {

// The registered "CF_JDOBJ" format (the application's; its own before the application runs).
wxDataFormat JdObjFormat() {
    if (CKorvathApp* app = CKorvathApp::Get())
        return app->m_cfJdObj;
    return wxDataFormat(CF_JDOBJ_NAME);
}

}  // namespace

// The weak reference is null here when the parent has already destroyed the tree, and then there
// is nothing to detach.
CBusObjTreeView::~CBusObjTreeView() {
    // The image list is the document's, which may go before the tree window.
    if (m_tree)
        m_tree->SetImageList(nullptr);
}

wxTreeCtrl* CBusObjTreeView::Create(wxWindow* parent, CKorvathDoc* doc) {
    m_tree = new wxTreeCtrl(parent, IDC_TREE, wxDefaultPosition, wxDefaultSize,
                            wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_SUNKEN);
    m_tree->SetName("CBusObjTreeView");
    // SetImageList, unlike AssignImageList, leaves the list with its owner, which is why the
    // destructor has to detach it.
    m_tree->SetImageList(doc->GetImageList());
    // Commands raised on the tree itself, such as the one OnContextMenu sends, are handled by
    // these bindings and need no active view.
    m_tree->Bind(wxEVT_MENU, &CBusObjTreeView::OnCopy, this, ID_EDIT_COPY_CMD);
    m_tree->Bind(wxEVT_UPDATE_UI, &CBusObjTreeView::OnUpdateCopy, this, ID_EDIT_COPY_CMD);
    m_tree->Bind(wxEVT_MENU, &CBusObjTreeView::OnRefreshAll, this, ID_REFRESH_ALL);
    m_tree->Bind(wxEVT_UPDATE_UI, &CBusObjTreeView::OnUpdateRefreshAll, this, ID_REFRESH_ALL);
    m_tree->Bind(wxEVT_TREE_BEGIN_DRAG, &CBusObjTreeView::OnBeginDrag, this, IDC_TREE);
    m_tree->Bind(wxEVT_TREE_ITEM_MENU, &CBusObjTreeView::OnContextMenu, this, IDC_TREE);
    m_tree->Bind(wxEVT_SET_FOCUS, &CBusObjTreeView::OnTreeFocus, this);
    // The menu bar's Copy reaches the view while it is the document manager's active view.
    Bind(wxEVT_MENU, &CBusObjTreeView::OnCopy, this, ID_EDIT_COPY_CMD);
    Bind(wxEVT_UPDATE_UI, &CBusObjTreeView::OnUpdateCopy, this, ID_EDIT_COPY_CMD);
    SetDocument(doc);
    return m_tree.get();
}

void CBusObjTreeView::ClearTree() {
    if (m_tree)
        m_tree->DeleteAllItems();
}

// The order of the tests decides what is left when a fill stops early: a refresh empties the tree
// before the connection is tested, a plain fill touches nothing until it has new names.
void CBusObjTreeView::PopulateTree(bool refresh) {
    if (!m_tree)
        return;
    if (refresh)
        ClearTree();
    if (!shellsession::IsConnected())
        return;
    wxArrayString names;
    // When the list cannot be had, a refresh leaves an empty tree and a plain fill leaves the
    // earlier items.
    if (!shellsession::GetBusObjNames(names, refresh))
        return;
    // A tree holds one root: the server's item of an earlier fill goes first.
    ClearTree();
    const wxTreeItemId root =
        m_tree->AddRoot(shellsession::GetServerName(), IMG_SERVER, IMG_SERVER);
    m_tree->SetItemHasChildren(root, !names.empty());
    // Items are appended in the order of `names`; nothing sorts here, so the sorted order rests on
    // the list the session gives.
    for (const wxString& name : names)
        m_tree->AppendItem(root, name, IMG_BUSOBJ, IMG_BUSOBJ);
    if (!names.empty())
        m_tree->Expand(root);
    m_tree->Refresh();
}

// The tree has two levels, so a valid item that is not the root is a business object. An empty
// tree or no selection gives an invalid item, which fails IsOk before the comparison.
bool CBusObjTreeView::IsBusObjItem(const wxTreeItemId& item) const {
    return m_tree && item.IsOk() && item != m_tree->GetRootItem();
}

std::unique_ptr<wxCustomDataObject> CBusObjTreeView::BuildBusObjClipData(
    const wxString& name) const {
    // The leading :: picks the free function; inside the class its name is hidden by this member.
    const std::vector<unsigned char> record =
        ::BuildBusObjClipData(shellsession::GetServerName(), name);
    auto data = std::make_unique<wxCustomDataObject>(JdObjFormat());
    // SetData makes its own copy of the bytes, so `record` may end with this function.
    data->SetData(record.size(), record.data());
    return data;
}

std::unique_ptr<wxDataObject> CBusObjTreeView::CreateDragData(const wxTreeItemId& item) const {
    if (!m_tree || !item.IsOk())
        return nullptr;
    return BuildBusObjClipData(m_tree->GetItemText(item));
}

void CBusObjTreeView::CopySelection() {
    if (!m_tree || !IsBusObjItem(m_tree->GetSelection()))
        return;
    // The data is ready before the clipboard is opened, so the clipboard is held only for the
    // hand-over. If opening fails, the unique_ptr still owns the data and frees it.
    std::unique_ptr<wxCustomDataObject> data =
        BuildBusObjClipData(m_tree->GetItemText(m_tree->GetSelection()));
    wxClipboardLocker lock;
    if (!lock)
        return;
    // The clipboard takes the data; what other programs put there in other formats stays.
    wxTheClipboard->AddData(data.release());
}

void CBusObjTreeView::OnCopy(wxCommandEvent& event) {
    if (!m_tree || !m_tree->IsShownOnScreen()) {
        // Skipping lets the search for a handler go on, so that another window can take the
        // command while this tree is hidden.
        event.Skip();
        return;
    }
    CopySelection();
}

void CBusObjTreeView::OnUpdateCopy(wxUpdateUIEvent& event) {
    // The view stays the active view after its tab was left; then Copy is another's.
    if (!m_tree || !m_tree->IsShownOnScreen()) {
        event.Skip();
        return;
    }
    // The same test guards CopySelection, so an enabled Copy has an object to copy.
    event.Enable(IsBusObjItem(m_tree->GetSelection()));
}

void CBusObjTreeView::OnRefreshAll(wxCommandEvent& /*event*/) {
    PopulateTree(true);
}

void CBusObjTreeView::OnUpdateRefreshAll(wxUpdateUIEvent& event) {
    event.Enable(shellsession::IsConnected());
}

// Draws the item's image at the left and its text from x = 20, both centred vertically. A text of
// 80 by 22 pixels gives a bitmap of 100 by 22 with the image at y = 3 and the text at y = 0; one
// 13 high gives a height of 16 and the text at y = 1. The tree must exist and the item be valid,
// which OnBeginDrag has made sure of by then.
wxBitmap CBusObjTreeView::MakeDragImage(const wxTreeItemId& item) const {
    const wxString text = m_tree->GetItemText(item);
    // The text is measured on a device context of its own, since the bitmap cannot be made before
    // its size is known.
    wxMemoryDC measure;
    measure.SetFont(m_tree->GetFont());
    const wxSize extent = measure.GetTextExtent(text);
    wxBitmap image(20 + extent.x, std::max(16, extent.y));
    wxMemoryDC dc(image);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (wxImageList* images = m_tree->GetImageList())
        images->Draw(m_tree->GetItemImage(item), dc, 0, (image.GetHeight() - 16) / 2,
                     wxIMAGELIST_DRAW_TRANSPARENT);
    dc.SetFont(m_tree->GetFont());
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(text, 20, (image.GetHeight() - extent.y) / 2);
    // A bitmap must be out of the device context before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return image;
}

// The event is not allowed, so the tree control starts no drag of its own; the drop source made
// here does the work.
void CBusObjTreeView::OnBeginDrag(wxTreeEvent& event) {
    const wxTreeItemId item = event.GetItem();
    std::unique_ptr<wxDataObject> data = CreateDragData(item);
    if (!data)
        return;
    // `data` is declared before `source` and so is destroyed after it, which keeps the object
    // passed by reference alive for the whole drag.
    CDropSourceBusObj source(*data, m_tree.get(), MakeDragImage(item));
    source.DoCopyDrag();
    // Events handled during the drag may have destroyed the tree, so the reference is tested
    // again.
    if (m_tree)
        m_tree->Refresh();
}

void CBusObjTreeView::OnContextMenu(wxTreeEvent& event) {
    // The clicked item is selected before the menu is built, because the state of Copy is worked
    // out from the selection.
    if (event.GetItem().IsOk())
        m_tree->SelectItem(event.GetItem());
    // Copy needs a business object selected, Refresh All the session.
    const int command = CMenuTable::PopupCommand(*m_tree, {
        UpdatedPopupItem(*m_tree, ID_EDIT_COPY_CMD, "Copy"),
        UpdatedPopupItem(*m_tree, ID_REFRESH_ALL, "&Refresh All")});
    // 0 means that the menu was closed without a choice.
    if (command == 0)
        return;
    // The choice is sent to the tree as an ordinary menu event, so it runs through the handlers
    // bound in Create.
    wxCommandEvent chosen(wxEVT_MENU, command);
    chosen.SetEventObject(m_tree.get());
    m_tree->ProcessWindowEvent(chosen);
}

// Makes this the active view, which is how the menu bar's Copy finds it. The event is skipped
// because the native control needs its focus events too.
void CBusObjTreeView::OnTreeFocus(wxFocusEvent& event) {
    event.Skip();
    if (wxDocManager* manager = GetDocumentManager())
        manager->ActivateView(this, true);
}

void CBusObjTreeView::OnDraw(wxDC* /*dc*/) {
}

void CBusObjTreeView::OnUpdate(wxView* /*sender*/, wxObject* hint) {
    if (!m_tree)
        return;
    switch (CUpdateHint::HintOf(hint)) {
    case HINT_CONNECTED:
        PopulateTree(false);
        break;
    case HINT_DISCONNECTED:
        ClearTree();
        break;
    case HINT_MAP_LOADED:
    case HINT_BUSOBJS_RENAMED:
        // PopulateTree(false) keeps the old items when there is no connection or no list, so they
        // are removed first and names of an earlier state cannot stay.
        ClearTree();
        PopulateTree(false);
        break;
    default:
        break;
    }
}

bool CBusObjTreeView::OnClose(bool /*deleteWindow*/) {
    // The window belongs to the Diagram tab's splitter.
    return true;
}
