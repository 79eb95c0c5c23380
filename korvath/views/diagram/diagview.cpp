/*
 * Keeps three structures in step with the document: windows by instance name, anchor points by
 * attribute path, and flows that join a source path to a destination path. They are built in that
 * order, because a flow is made only where its source has an anchor. Document changes arrive as
 * hints in OnUpdate; changes made here go out through NotifyOtherViews with this view as sender,
 * which OnUpdate ignores. The selection of flows lives in m_flowSelection under the destination
 * path, and SyncFlowFlags copies it to the flows.
 */
#include "diagview.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <typeinfo>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dnd.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <messageservice.h>

#include "busobjdestwnd.h"
#include "busobjsrcwnd.h"
#include "busobjtmpwnd.h"
#include "diagbusobjwnd.h"
#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "maphint.h"
#include "maputils.h"
#include "mapflow.h"
#include "menutable.h"
#include "popupitem.h"

wxIMPLEMENT_DYNAMIC_CLASS(CDiagView, wxView);

namespace {

// Width and height of the vertical "Source" and "Destination" labels.
constexpr int LabelWidth = 30, LabelHeight = 140;

// A label bitmap: the word written bottom to top on the labels' transparent grey.
wxBitmap MakeLabel(const wxString& word) {
    // The fill and the mask use the same colour, so only the letters show when the label is drawn
    // with transparency.
    const wxColour transparent(198, 198, 198);
    wxBitmap bitmap(LabelWidth, LabelHeight);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(transparent));
        dc.Clear();
        dc.SetFont(wxFontInfo(10).Bold());
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
        const wxSize extent = dc.GetTextExtent(word);
        // Text turned by 90 degrees runs upwards from its start, so y begins at the lower end: a
        // word 80 pixels long starts at (140 + 80) / 2 = 110 and ends at 30. The cap keeps the
        // start of a word that is too long on the bitmap.
        dc.DrawRotatedText(word, (LabelWidth - extent.y) / 2,
                           std::min(LabelHeight, (LabelHeight + extent.x) / 2), 90);
    }
    // Set after the inner scope has ended, since a bitmap should not be used while it is still
    // selected into a memory DC.
    bitmap.SetMask(new wxMask(bitmap, transparent));
    return bitmap;
}

// Accepts "CF_JDOBJ" data dropped from the server pane and hands the record to the view.
class CJDObjDropTarget : public wxDropTarget {
public:
    // The base class takes ownership of the data object and deletes it; the view is only referred
    // to.
    explicit CJDObjDropTarget(CDiagView* view)
        : wxDropTarget(new wxCustomDataObject(wxDataFormat(CF_JDOBJ_NAME))), m_view(view) {}

    wxDragResult OnDragOver(wxCoord, wxCoord, wxDragResult) override {
        return GetMatchingPair() == wxDataFormat(CF_JDOBJ_NAME) ? wxDragCopy : wxDragNone;
    }
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult result) override {
        // GetData copies the dropped bytes into the data object; before it succeeds there is
        // nothing to read.
        if (!GetData())
            return wxDragNone;
        if (CKorvathShell* shell = CKorvathShell::Get())
            shell->ActivateDiagramView();
        auto* data = static_cast<wxCustomDataObject*>(GetDataObject());
        // SIDE_AUTO lets the drop point decide between source and destination. A refused record is
        // reported to the drag source as wxDragNone.
        return m_view->AddFromJDObjRecord(data->GetData(), data->GetSize(), wxPoint(x, y),
                                          CDiagView::SIDE_AUTO)
                   ? result
                   : wxDragNone;
    }

private:
    CDiagView* m_view;
};

}  // namespace

CDiagView::CDiagView() = default;

// The window map holds plain pointers, so clearing it destroys no window; the windows belong to
// the canvas.
CDiagView::~CDiagView() {
    m_flows.clear();
    m_anchors.clear();
    m_windows.clear();
}

wxScrolledWindow* CDiagView::Create(wxWindow* parent, CKorvathDoc* doc) {
    m_canvas = new wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxHSCROLL | wxVSCROLL | wxBORDER_SUNKEN);
    m_canvas->SetName("CDiagView");
    m_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The scroll unit is 10 pixels, hence the area's size divided by 10.
    m_canvas->SetScrollbars(10, 10, AreaWidth / 10, AreaHeight / 10, 0, 0);
    m_canvas->SetDropTarget(new CJDObjDropTarget(this));
    m_canvas->Bind(wxEVT_PAINT, &CDiagView::OnPaint, this);
    m_canvas->Bind(wxEVT_LEFT_DOWN, &CDiagView::OnLeftDown, this);
    m_canvas->Bind(wxEVT_CONTEXT_MENU, &CDiagView::OnContextMenu, this);
    for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP,
                             wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                             wxEVT_SCROLLWIN_THUMBRELEASE})
        m_canvas->Bind(type, [this](wxScrollWinEvent& e) { e.Skip(); OnScrolled(); });
    m_canvas->Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) { e.Skip(); OnScrolled(); });
    m_canvas->Bind(WM_OPTIONS_CHANGED, [this](wxCommandEvent&) { RebuildDiagram(); });
    // The document sends the message to the view; the canvas answers it.
    Bind(WM_OPTIONS_CHANGED, [this](wxCommandEvent& e) { m_canvas->ProcessWindowEventLocally(e); });
    // A path that cannot be selected is skipped, so that another handler may take the message.
    m_canvas->Bind(WM_SELECT_ATTRIBUTE, [this](wxCommandEvent& e) {
        if (!SelectAttribute(e.GetString()))
            e.Skip();
    });
    // The empty handler consumes the message, which therefore goes no further from the canvas.
    m_canvas->Bind(WM_PANES_SHOWN, [](wxCommandEvent&) {});
    // The canvas's context menu sends its commands to the canvas: the view handles them.
    for (int id : {+ID_EDIT_DELETE_SELECTION, +ID_EDIT_SELECT_ALL_CMD, +ID_EDIT_PASTE_AS_INPUT,
                   +ID_EDIT_PASTE_AS_OUTPUT})
        m_canvas->Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
            if (!ProcessEvent(e))
                e.Skip();
        }, id);

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SelectAll(); }, ID_EDIT_SELECT_ALL_CMD);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) {
        CKorvathDoc* doc = OpenDoc();
        e.Enable(doc && (!doc->m_busObjs.IsEmpty() || !doc->m_operations.IsEmpty()));
    }, ID_EDIT_SELECT_ALL_CMD);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { DeleteSelection(); }, ID_EDIT_DELETE_SELECTION);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(true); }, ID_EDIT_DELETE_SELECTION);
    const std::pair<int, int> pastes[] = {
        {ID_EDIT_PASTE_CMD, SIDE_AUTO}, {ID_EDIT_PASTE_AS_INPUT, SIDE_SOURCE}, {ID_EDIT_PASTE_AS_OUTPUT, SIDE_DEST}};
    for (auto [id, side] : pastes) {
        // The side is copied into the handler, which runs long after the loop variable is gone.
        Bind(wxEVT_MENU, [this, side = side](wxCommandEvent&) { Paste(side); }, id);
        Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) {
            e.Enable(wxTheClipboard->IsSupported(wxDataFormat(CF_JDOBJ_NAME)));
        }, id);
    }
    const std::pair<int, int> filters[] = {
        {ID_VIEW_ALL_ATTRIBUTES, 0}, {ID_VIEW_LINKED_ATTRIBUTES, 1},
        {ID_VIEW_UNLINKED_ATTRIBUTES, 2}};
    for (auto [id, filter] : filters) {
        Bind(wxEVT_MENU, [this, filter = filter](wxCommandEvent&) { SetAttrFilter(filter); }, id);
        Bind(wxEVT_UPDATE_UI, [this, filter = filter](wxUpdateUIEvent& e) {
            e.Enable(true);
            e.Check(m_nAttrFilter == filter);
        }, id);
    }
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleBreakpoint(); }, ID_DEBUG_TOGGLE_BREAKPOINT);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(CanToggleBreakpoint()); },
         ID_DEBUG_TOGGLE_BREAKPOINT);

    SetDocument(doc);
    return m_canvas;
}

// --- document and server

CKorvathDoc* CDiagView::Doc() {
    return CKorvathDoc::GetActiveDoc();
}

// A document without an open map counts as none, so callers need a single null test for both
// cases.
CKorvathDoc* CDiagView::OpenDoc() {
    CKorvathDoc* doc = Doc();
    return doc && doc->m_bMapOpen ? doc : nullptr;
}

// Whatever is neither an output nor a temporary object counts as a source, a null pointer
// included.
int CDiagView::KindOf(const CBusObjBase* obj) {
    if (dynamic_cast<const CBusObjOut*>(obj))
        return KIND_DEST;
    if (dynamic_cast<const CBusObjTmp*>(obj))
        return KIND_TEMP;
    return KIND_SOURCE;
}

// Temporary objects pass without asking the server; the others need a connection and a type that
// the server knows.
bool CDiagView::IsOnServer(const CBusObjBase* obj) {
    if (KindOf(obj) == KIND_TEMP)
        return true;
    CZMHBXServer* server = CKorvathDoc::GetServer();
    return server && server->IsConnected() && server->IsBusObjOnServer(obj->m_strBOType, false);
}

void CDiagView::NotifyOtherViews(int kind, int action, const wxString& key) {
    CKorvathDoc* doc = Doc();
    if (!doc)
        return;
    doc->NotifyViews(kind, action, key, this);
    // Of the notices sent here, only a changed rule sets the modified flag.
    if (kind == NOTIFY_OPERATION && action == HINT_CHANGED)
        doc->SetModifiedFlag(true);
}

// --- windows

CDiagBusObjWnd* CDiagView::CreateBusObjWnd(CBusObjBase* obj) {
    if (!m_canvas || !obj)
        return nullptr;
    CBusObjWnd* wnd = nullptr;
    switch (KindOf(obj)) {
    case KIND_DEST: wnd = new CBusObjDestWnd(obj, this); break;
    case KIND_TEMP: wnd = new CBusObjTmpWnd(obj, this); break;
    default: wnd = new CBusObjSrcWnd(obj, this); break;
    }
    // After a failed Create the window object still exists; it is removed through Destroy, as
    // wxWidgets windows are, and not with delete.
    if (!wnd->Create()) {
        wnd->GetWindow()->Destroy();
        return nullptr;
    }
    return wnd;
}

CDiagBusObjWnd* CDiagView::FindBusObjWnd(const wxString& name) const {
    auto it = m_windows.find(name);
    return it == m_windows.end() ? nullptr : it->second;
}

wxRect CDiagView::WindowRect(const CDiagBusObjWnd* wnd) const {
    return wnd->GetWindow()->GetRect();
}

// Returns a window that is not registered yet: the caller enters it in m_windows and builds its
// anchors. Null means that the object is not available on the server or the window could not be
// created.
CDiagBusObjWnd* CDiagView::MakeWindow(CBusObjBase* obj) {
    if (!m_canvas || !obj || !IsOnServer(obj))
        return nullptr;
    CDiagBusObjWnd* wnd = CreateBusObjWnd(obj);
    if (!wnd)
        return nullptr;
    const CBusObjRect& r = obj->m_rect;
    // A stored corner of (-1, -1) stands for no position yet; PlaceWindow assigns one later and
    // takes the mark off.
    wnd->MarkForPlacement(r.left == -1 && r.top == -1);
    // The stored rectangle counts from the start of the scrollable area, a window's position from
    // the visible corner. With the canvas scrolled down by 100, a stored top of 150 becomes 50.
    const wxPoint at = m_canvas->CalcScrolledPosition(wxPoint(r.left, r.top));
    wnd->GetWindow()->SetSize(at.x, at.y, r.right - r.left, r.bottom - r.top);
    wnd->SetAttrFilter(m_nAttrFilter);
    return wnd;
}

void CDiagView::DestroyWindow(CDiagBusObjWnd* wnd) {
    wnd->GetWindow()->Destroy();
}

// Adds to what is there without clearing it, so the callers run ClearDiagram first; otherwise
// windows would be replaced in the map but not destroyed. Objects that get no window are passed
// over.
void CDiagView::BuildDiagram() {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    CKorvathDoc* doc = Doc();
    if (!server || !server->IsConnected() || !doc || !doc->m_bMapOpen)
        return;
    for (const auto& obj : doc->m_busObjs) {
        CDiagBusObjWnd* wnd = MakeWindow(obj.get());
        if (!wnd)
            continue;
        m_windows[obj->m_strVarName] = wnd;
        BuildAnchors(wnd);
    }
    // Comes after the loop because a rule's source may lie in a window that was built later than
    // its destination.
    BuildAllFlows();
}

// Window positions are lost here unless SaveWindowRects ran before. The selection of flows goes as
// well, so a rebuilt diagram starts with no flow selected.
void CDiagView::ClearDiagram() {
    for (auto& [name, wnd] : m_windows)
        DestroyWindow(wnd);
    m_windows.clear();
    m_anchors.clear();
    m_flows.clear();
    m_flowSelection.clear();
}

void CDiagView::SaveWindowRects() {
    if (!m_canvas)
        return;
    for (auto& [name, wnd] : m_windows) {
        wxRect r = WindowRect(wnd);
        r.SetPosition(m_canvas->CalcUnscrolledPosition(r.GetPosition()));
        // The right and bottom of a wxRect are its last pixels, so 1 is added to store an
        // exclusive edge. Left 10 and width 100 give GetRight 109, stored as 110, and MakeWindow
        // gets 110 - 10 = 100 back.
        wnd->GetBusObj()->m_rect = {r.GetLeft(), r.GetTop(), r.GetRight() + 1, r.GetBottom() + 1};
    }
}

void CDiagView::RebuildDiagram() {
    // The saved positions are what BuildDiagram reads back from the objects, so this must come
    // before the windows are destroyed.
    SaveWindowRects();
    ClearDiagram();
    BuildDiagram();
    AutoPlaceWindows();
    Invalidate();
}

// Steps diagonally, and each coordinate wraps to 0 on its own: when only the width has run out,
// the cascade goes on at the left edge at the height it had reached.
wxPoint CDiagView::NextPlacement(wxPoint point) {
    point.x += PlacementStep;
    point.y += PlacementStep;
    if (point.x >= AreaWidth - PlacementStep + 1)
        point.x = 0;
    if (point.y >= AreaHeight - PlacementStep + 1)
        point.y = 0;
    return point;
}

void CDiagView::PlaceWindow(CDiagBusObjWnd* wnd) {
    if (!OpenDoc() || !wnd->IsPlacementMarked())
        return;
    // Each kind has its own cascade. This is a reference, so the assignment below moves the stored
    // position on for the next window of the kind.
    wxPoint& next = m_nextPos[KindOf(wnd->GetBusObj())];
    wnd->GetWindow()->Move(m_canvas->CalcScrolledPosition(next));
    next = NextPlacement(next);
    // Without clearing the mark, a later AutoPlaceWindows would move a window that already has its
    // place.
    wnd->MarkForPlacement(false);
    RecalcAnchors(wnd);
}

void CDiagView::AutoPlaceWindows() {
    for (auto& [name, wnd] : m_windows)
        PlaceWindow(wnd);
}

void CDiagView::AddBusObjWindow(const wxString& name) {
    CKorvathDoc* doc = OpenDoc();
    CBusObjBase* obj = doc ? doc->Indexes().FindBusObj(name) : nullptr;
    if (!obj || !IsOnServer(obj))
        return;
    // A window already under this name is removed first, so a repeated notice does not leave two
    // windows for one object.
    if (FindBusObjWnd(name))
        RemoveBusObjWindow(name);
    CDiagBusObjWnd* wnd = MakeWindow(obj);
    if (!wnd)
        return;
    // Registered before it is placed, because RecalcAnchors ignores a window that the map does not
    // hold. The anchors are built last, when the position is final.
    m_windows[name] = wnd;
    PlaceWindow(wnd);
    wnd->SetSelected(true);
    BuildAnchors(wnd);
}

// Leaves the anchors to the caller: OnUpdate drops them beforehand, so that the rebuilt flows no
// longer find a source in the window that goes.
void CDiagView::RemoveBusObjWindow(const wxString& name) {
    CDiagBusObjWnd* wnd = FindBusObjWnd(name);
    if (!wnd)
        return;
    m_windows.erase(name);
    DestroyWindow(wnd);
    DeleteAllFlows();
    BuildAllFlows();
}

void CDiagView::SetWindowsSelected(bool selected) {
    for (auto& [name, wnd] : m_windows) {
        wnd->SetSelected(selected);
        // Taking the selection off also clears the rows selected inside; setting it leaves the
        // rows as they are.
        if (!selected)
            wnd->ClearSelection();
    }
}

int CDiagView::GetSelectedWindowCount() const {
    return static_cast<int>(std::count_if(m_windows.begin(), m_windows.end(),
                                          [](const auto& w) { return w.second->IsSelected(); }));
}

CDiagBusObjWnd* CDiagView::FocusedWindow() const {
    for (const auto& [name, wnd] : m_windows)
        if (wnd->HoldsFocus())
            return wnd;
    return nullptr;
}

// --- selected paths

wxArrayString CDiagView::GatherSelectedPaths() const {
    wxArrayString paths;
    for (const auto& [name, wnd] : m_windows)
        for (const wxString& path : wnd->GetSelectedRowPaths())
            if (!path.empty() && paths.Index(path) == wxNOT_FOUND)
                paths.push_back(path);
    return paths;
}

void CDiagView::CollectSelectedPaths() {
    m_selectedPaths = GatherSelectedPaths();
}

bool CDiagView::IsPathSelected(const wxString& path) const {
    return m_selectedPaths.Index(path) != wxNOT_FOUND;
}

std::unique_ptr<wxDataObject> CDiagView::CreateBoAttrDragData() {
    // The payload of the latest drag replaces the earlier one, and IsCurrentDragData tests dropped
    // bytes against it.
    m_drag = CDragPayload::NewForThisProcess();
    const std::vector<unsigned char> bytes = m_drag.Write();
    auto data = std::make_unique<wxCustomDataObject>(wxDataFormat(CF_MAP_BOATTR_NAME));
    data->SetData(bytes.size(), bytes.data());
    return data;
}

bool CDiagView::IsCurrentDragData(const void* data, size_t size) const {
    return m_drag.IsWrittenAs(data, size);
}

// --- anchors

bool CDiagView::ComputeAnchor(CDiagBusObjWnd* wnd, const wxString& path,
                              SFlowAnchor& anchor) const {
    // When no visible row has the path, the anchor passed in keeps its old values.
    int y = 0;
    if (!wnd->GetRowCentreY(path, y))
        return false;
    wxWindow* window = wnd->GetWindow();
    // The window's client area may sit inside a frame: the row's height is mapped through it
    // (without asking the display, which would cost a round trip per anchor).
    const wxPoint clientOffset = window->GetClientAreaOrigin();
    const wxRect rect = WindowRect(wnd);
    // A window 100 wide at (10, 50), with its client area 23 below its top and the row's centre at
    // 12, gives left 10, right 110 and height 50 + 23 + 12 = 85.
    anchor = {rect.GetLeft(), rect.GetRight() + 1, rect.GetTop() + clientOffset.y + y};
    return true;
}

// Adds or overwrites anchors for the visible rows and removes none. When rows may have gone out of
// sight, DeleteAnchorsOf has to run first, as in RefreshWindowLinks.
void CDiagView::BuildAnchors(CDiagBusObjWnd* wnd) {
    const wxString instance = wnd->GetInstanceName();
    for (const wxString& path : wnd->GetVisibleRowPaths()) {
        SFlowAnchor points;
        if (!path.empty() && ComputeAnchor(wnd, path, points))
            m_anchors[path] = {instance, points};
    }
}

void CDiagView::DeleteAnchorsOf(const wxString& instance) {
    // The map is keyed by attribute path, so finding a window's anchors means going through all of
    // them.
    std::erase_if(m_anchors, [&](const auto& a) { return a.second.m_strInstance == instance; });
}

const SFlowAnchor* CDiagView::FindAnchor(const wxString& path) const {
    auto it = m_anchors.find(path);
    return it == m_anchors.end() ? nullptr : &it->second.m_points;
}

// Moves anchors that exist and creates none, so it suits a moved window whose rows stay the same;
// newly visible rows need RefreshWindowLinks.
void CDiagView::RecalcAnchors(CDiagBusObjWnd* wnd) {
    // A window that is not the one registered under its name, such as one still being set up, is
    // ignored.
    if (!wnd || FindBusObjWnd(wnd->GetInstanceName()) != wnd)
        return;
    for (const wxString& path : wnd->GetVisibleRowPaths()) {
        auto it = m_anchors.find(path);
        if (it != m_anchors.end())
            ComputeAnchor(wnd, path, it->second.m_points);
    }
    Invalidate();
}

void CDiagView::RecalcAllAnchors() {
    for (auto& [name, wnd] : m_windows)
        RecalcAnchors(wnd);
}

void CDiagView::RefreshWindowLinks(CDiagBusObjWnd* wnd) {
    if (!wnd || FindBusObjWnd(wnd->GetInstanceName()) != wnd)
        return;
    DeleteAnchorsOf(wnd->GetInstanceName());
    BuildAnchors(wnd);
    // Goes through all windows, because this one may be the source of rules shown in the others.
    // With true, flows that already exist are reused.
    for (auto& [name, each] : m_windows)
        BuildWindowFlows(each, true);
    Invalidate();
}

void CDiagView::OnScrolled() {
    // The scrolled window scrolls after this handler: the anchors follow once it has.
    CallAfter([this] { RecalcAllAnchors(); });
}

// --- flows

bool CDiagView::IsFlowSelected(const wxString& sourcePath, const wxString& destPath) const {
    auto it = m_flowSelection.find(destPath);
    if (it == m_flowSelection.end())
        return false;
    // The destination's entry alone can select: an empty source list, or an empty source path in
    // the question, matches without comparing sources.
    return sourcePath.empty() || it->second.empty() || it->second.Index(sourcePath) != wxNOT_FOUND;
}

int CDiagView::GetSelectedFlowCount() const {
    int count = 0;
    // A destination with an empty list counts as one: two sources listed under one destination and
    // none under another make 3.
    for (const auto& [dest, sources] : m_flowSelection)
        count += sources.empty() ? 1 : static_cast<int>(sources.size());
    return count;
}

void CDiagView::SyncFlowFlags() {
    for (auto& flow : m_flows)
        flow->SetSelected(IsFlowSelected(flow->GetSourcePath(), flow->GetDestPath()));
}

// Flows are found from the destination side, through the rule of each visible row, so a source
// window contributes none. With onlyMissing false, a flow that exists is added a second time; the
// list must then have been emptied before.
void CDiagView::BuildWindowFlows(CDiagBusObjWnd* wnd, bool onlyMissing) {
    CKorvathDoc* doc = OpenDoc();
    const int kind = KindOf(wnd->GetBusObj());
    if (!doc || kind == KIND_SOURCE)
        return;
    for (const wxString& dest : wnd->GetVisibleRowPaths()) {
        const COperationBase* rule = dest.empty() ? nullptr : doc->Indexes().FindOperation(dest);
        if (!rule)
            continue;
        for (const auto& source : rule->m_sources) {
            const wxString& path = source.m_strPath;
            // The source's row has no anchor, for instance because it is scrolled out of its
            // window, so there is nowhere to start the line.
            if (!FindAnchor(path))
                continue;
            auto it = std::find_if(m_flows.begin(), m_flows.end(), [&](const auto& f) {
                return f->GetSourcePath() == path && f->GetDestPath() == dest;
            });
            CMapFlow* flow = nullptr;
            if (onlyMissing && it != m_flows.end()) {
                flow = it->get();
            } else {
                m_flows.push_back(std::make_unique<CMapFlow>(path, dest, this));
                flow = m_flows.back().get();
            }
            flow->SetSelected(IsFlowSelected(path, dest));
        }
    }
}

void CDiagView::BuildAllFlows() {
    for (auto& [name, wnd] : m_windows)
        BuildWindowFlows(wnd, false);
}

void CDiagView::DeleteAllFlows() {
    m_flows.clear();
}

// Adds the flows that are missing and leaves existing ones alone. A null rule is allowed and
// causes just a repaint.
void CDiagView::BuildRuleFlows(const COperationBase* rule) {
    if (rule) {
        const wxString& dest = rule->m_dest.m_strPath;
        for (const auto& source : rule->m_sources) {
            const wxString& path = source.m_strPath;
            if (!FindAnchor(path))
                continue;
            const bool exists = std::any_of(m_flows.begin(), m_flows.end(), [&](const auto& f) {
                return f->GetSourcePath() == path && f->GetDestPath() == dest;
            });
            if (exists)
                continue;
            m_flows.push_back(std::make_unique<CMapFlow>(path, dest, this));
            m_flows.back()->SetSelected(IsFlowSelected(path, dest));
        }
    }
    Invalidate();
}

// Finds the flows through the rule's present source list, so it has to run before sources are
// taken out of the rule or the rule is deleted.
void CDiagView::RemoveRuleFlows(const COperationBase* rule) {
    if (rule) {
        const wxString& dest = rule->m_dest.m_strPath;
        for (const auto& source : rule->m_sources) {
            auto it = std::find_if(m_flows.begin(), m_flows.end(), [&](const auto& f) {
                return f->GetSourcePath() == source.m_strPath && f->GetDestPath() == dest;
            });
            if (it != m_flows.end())
                m_flows.erase(it);
        }
    }
    Invalidate();
}

void CDiagView::RemoveFlowsInto(const wxString& destPath) {
    // Goes by the destination path alone, without regard to case, and so works when the rule is
    // already gone from the document.
    std::erase_if(m_flows, [&](const auto& f) { return f->GetDestPath().CmpNoCase(destPath) == 0; });
}

void CDiagView::SelectAllFlows(bool select) {
    if (!select) {
        m_flowSelection.clear();
    } else if (CKorvathDoc* doc = OpenDoc()) {
        // Taken from the document's rules and not from the flows drawn, so rules whose rows are
        // out of sight are selected too.
        for (const auto& rule : doc->m_operations) {
            if (rule->m_dest.m_strPath.empty())
                continue;
            // The lookup creates the entry even for a rule without sources; its empty list then
            // selects the rule as a whole.
            wxArrayString& sources = m_flowSelection[rule->m_dest.m_strPath];
            for (const auto& source : rule->m_sources)
                if (sources.Index(source.m_strPath) == wxNOT_FOUND)
                    sources.push_back(source.m_strPath);
        }
    }
    for (auto& flow : m_flows)
        flow->SetSelected(select);
}

void CDiagView::UpdateRowOf(const wxString& path) {
    // The part before the first dot is the instance name: Order.Id is looked up in the window
    // Order.
    if (CDiagBusObjWnd* wnd = FindBusObjWnd(path.BeforeFirst('.')))
        wnd->UpdateRowByPath(path);
}

// --- clicks and commands

void CDiagView::ClickAt(wxPoint point, bool ctrl) {
    if (CDiagBusObjWnd* focused = FocusedWindow())
        focused->ClearCurrentCell();
    // A plain click starts a new selection; with Ctrl the old one stays and the flows hit are
    // toggled in it.
    if (!ctrl) {
        SetWindowsSelected(false);
        m_selectedPaths.clear();
        m_flowSelection.clear();
    }
    const SFlowPoint click{point.x, point.y};
    std::vector<CMapFlow*> hits;
    for (auto& flow : m_flows)
        if (flow->Layout() && flow->GetShape().IsHitBy(click))
            hits.push_back(flow.get());
    // Where several flows cross under the mouse, each is toggled, not just the topmost.
    for (CMapFlow* flow : hits) {
        const wxString& source = flow->GetSourcePath();
        const wxString& dest = flow->GetDestPath();
        if (IsFlowSelected(source, dest)) {
            // IsFlowSelected has just answered true, so the entry exists and the iterator can be
            // used without a test.
            auto it = m_flowSelection.find(dest);
            const int listed = it->second.Index(source);
            if (listed != wxNOT_FOUND)
                it->second.RemoveAt(listed);
            // An entry must not stay behind with an emptied list, since that would select all
            // flows into the destination. With A as the one source listed under D, a Ctrl click on
            // that flow removes A and then D.
            if (source.empty() || it->second.empty())
                m_flowSelection.erase(it);
        } else {
            wxArrayString& sources = m_flowSelection[dest];
            if (!source.empty())
                sources.push_back(source);
        }
        // When both ends lie in one window, the second call has to keep the row that the first one
        // selected.
        const bool sameWindow = flow->GetSourceBusObj() == flow->GetDestBusObj();
        if (CDiagBusObjWnd* wnd = FindBusObjWnd(flow->GetSourceBusObj()))
            wnd->SelectRowByPath(source, true, false);
        if (CDiagBusObjWnd* wnd = FindBusObjWnd(flow->GetDestBusObj()))
            wnd->SelectRowByPath(dest, true, sameWindow);
    }
    // The flags follow the selection, so that what is drawn selected is what Delete takes.
    SyncFlowFlags();
    Invalidate();
}

void CDiagView::SelectAll() {
    SetWindowsSelected(true);
    SelectAllFlows(true);
    Invalidate();
}

void CDiagView::DeleteSelection() {
    // A selection in the diagram goes first; the focused window deletes its own current item only
    // when no flow and no window is selected.
    if (!m_flowSelection.empty() || GetSelectedWindowCount() > 0) {
        DeleteSelectedItems();
        return;
    }
    if (CDiagBusObjWnd* focused = FocusedWindow())
        focused->DeleteSelected();
}

void CDiagView::DeleteSelectedItems() {
    CKorvathDoc* doc = OpenDoc();
    if (!doc)
        return;
    const int flows = GetSelectedFlowCount(), windows = GetSelectedWindowCount();
    int answer;
    const long style = wxYES_NO | wxICON_INFORMATION;
    if (flows && windows)
        answer = AppMessageBoxText(MainWindow(), FormatResString(791, IntToString(flows),
                                                                 IntToString(windows)), style);
    else if (flows)
        answer = AppMessageBoxFormat(MainWindow(), 789, IntToString(flows), style);
    else
        answer = AppMessageBoxFormat(MainWindow(), 790, IntToString(windows), style);
    if (answer != wxYES)
        return;

    // The names are collected first because the loop below erases from m_windows.
    std::vector<wxString> doomed;
    for (auto& [name, wnd] : m_windows)
        if (wnd->IsSelected())
            doomed.push_back(name);
    for (const wxString& name : doomed) {
        // An object that the document does not delete keeps its window and its anchors.
        if (!doc->DeleteBusObjByName(name, false))
            continue;
        DeleteAnchorsOf(name);
        CDiagBusObjWnd* wnd = FindBusObjWnd(name);
        // Taken out of the map before it is destroyed, so that a lookup during the destruction no
        // longer finds it.
        m_windows.erase(name);
        if (wnd)
            DestroyWindow(wnd);
        NotifyOtherViews(NOTIFY_BUSOBJ, HINT_REMOVED, name);
    }
    // Runs after the objects are gone; a selected flow whose rule the document no longer has is
    // skipped there.
    DeleteSelectedFlows();
    Invalidate();
}

// Asks for each selected destination what to do with its rule. Yes deletes the rule. No removes
// just the selected sources if they are some but not all, and otherwise turns the rule into a
// custom one. Cancel ends the loop, and the destinations not yet handled stay selected.
void CDiagView::DeleteSelectedFlows() {
    CKorvathDoc* doc = OpenDoc();
    if (!doc)
        return;
    const bool several = m_flowSelection.size() > 1;
    bool applyToAll = false;
    int answer = wxNO;
    std::vector<wxString> keys;
    // The keys are copied because the loop below erases entries from the map it would otherwise
    // walk.
    for (const auto& [dest, sources] : m_flowSelection)
        keys.push_back(dest);
    for (const wxString& dest : keys) {
        COperationBase* rule = doc->Indexes().FindOperation(dest);
        if (!rule)
            continue;
        // Once the box is ticked, the last answer serves for the remaining destinations without
        // asking.
        if (!applyToAll) {
            const wxString text = FormatResString(793, dest);
            const long style = wxYES_NO | wxCANCEL | wxICON_QUESTION;
            answer = several ? CheckMessageBox(text, "Apply to all", "Korvath - Delete Flows",
                                               &applyToAll, style, MainWindow())
                             : AppMessageBoxText(MainWindow(), text, style);
            if (answer == wxCANCEL)
                break;
        }
        // A copy, because the next line destroys the list in the map.
        const wxArrayString listed = m_flowSelection[dest];
        m_flowSelection.erase(dest);
        RemoveRuleFlows(rule);
        // With three sources of which one is selected, No leaves a rule with two, which is then
        // regenerated. With all three selected, or an empty list, it goes on to the conversion
        // below.
        if (answer == wxNO && !listed.empty() && listed.size() != rule->m_sources.size()) {
            for (const wxString& source : listed)
                if (CKorvathDoc::RemoveOperationSource(source, rule))
                    NotifyOtherViews(NOTIFY_OPERATION, HINT_CHANGED, dest);
            doc->RegenerateOperationWithPrompt(rule, false, false, false, true);
            // The rule is looked up afresh after the regeneration, and the flows of its remaining
            // sources are drawn again.
            BuildRuleFlows(doc->Indexes().FindOperation(dest));
        } else if (answer == wxYES) {
            if (doc->DeleteOperation(dest))
                NotifyOtherViews(NOTIFY_OPERATION, HINT_REMOVED, dest);
        } else if (doc->ConvertOperationToCustom(dest, true)) {
            // Other views learn of the conversion as a removal and an addition under the same
            // path.
            NotifyOtherViews(NOTIFY_OPERATION, HINT_REMOVED, dest);
            NotifyOtherViews(NOTIFY_OPERATION, HINT_ADDED, dest);
            BuildRuleFlows(doc->Indexes().FindOperation(dest));
        }
        UpdateRowOf(dest);
    }
    SyncFlowFlags();
}

bool CDiagView::DeleteRule(const wxString& destPath) {
    CKorvathDoc* doc = OpenDoc();
    COperationBase* rule = doc ? doc->Indexes().FindOperation(destPath) : nullptr;
    if (!rule)
        return false;
    // The typeid comparison holds for the exact base type, not for derived ones. Such a rule, or
    // one whose generated mark is off, goes through the document's question about losing code; the
    // rest get a plain question, where No and Cancel both keep the rule.
    const bool askDocument = typeid(*rule) == typeid(COperationBase) || !rule->m_bGenerated;
    const bool agreed = askDocument
                            ? doc->ConfirmCustomCodeLoss(destPath)
                            : AppMessageBox(MainWindow(), 781,
                                            wxYES_NO | wxCANCEL | wxICON_QUESTION) == wxYES;
    if (!agreed)
        return false;
    // The flows are found through the rule, so they go while it still exists.
    RemoveRuleFlows(rule);
    if (!doc->DeleteOperation(destPath))
        return false;
    NotifyOtherViews(NOTIFY_OPERATION, HINT_REMOVED, destPath);
    UpdateRowOf(destPath);
    return true;
}

void CDiagView::ToggleBreakpoint() {
    CDiagBusObjWnd* focused = FocusedWindow();
    if (!focused)
        return;
    CollectSelectedPaths();
    // Selected rows take precedence, in whichever window they lie; the focused window's current
    // row counts only when none is selected.
    if (!m_selectedPaths.empty()) {
        for (const wxString& path : m_selectedPaths)
            if (CDiagBusObjWnd* wnd = FindBusObjWnd(path.BeforeFirst('.')))
                wnd->ToggleBreakpointByPath(path);
    } else if (KindOf(focused->GetBusObj()) == KIND_DEST) {
        focused->ToggleCurrentBreakpoint();
    }
    m_selectedPaths.clear();
}

bool CDiagView::CanToggleBreakpoint() const {
    CKorvathDoc* doc = OpenDoc();
    CDiagBusObjWnd* focused = FocusedWindow();
    if (!doc || !focused)
        return false;
    // Gathers into a local list, since this runs for menu updates and must leave m_selectedPaths
    // alone. One selected path without a rule is enough to disable the command.
    const wxArrayString paths = GatherSelectedPaths();
    if (!paths.empty())
        return std::all_of(paths.begin(), paths.end(),
                           [&](const wxString& p) { return doc->Indexes().HasOperation(p); });
    return KindOf(focused->GetBusObj()) == KIND_DEST && focused->CanToggleCurrentBreakpoint();
}

void CDiagView::SetAttrFilter(int filter) {
    // Stored before the rebuild, because MakeWindow applies it to each new window.
    m_nAttrFilter = filter;
    SaveWindowRects();
    ClearDiagram();
    BuildDiagram();
    for (auto& [name, wnd] : m_windows)
        BuildWindowFlows(wnd, true);
    Invalidate();
}

bool CDiagView::SelectAttribute(const wxString& path) {
    if (path.empty())
        return false;
    // Happens before the window is looked up, so a path of an unknown instance still clears the
    // old selection.
    SetWindowsSelected(false);
    CDiagBusObjWnd* wnd = FindBusObjWnd(path.BeforeFirst('.'));
    if (!wnd)
        return false;
    wnd->SelectRowByPath(path, true, false);
    return true;
}

// --- business objects from the server pane

bool CDiagView::AddFromJDObjRecord(const void* data, size_t size, wxPoint point, int side) {
    CJdObjBusObj record;
    CZMHBXServer* server = CKorvathDoc::GetServer();
    if (!ReadBusObjClipData(data, size, record) || !server || !server->IsConnected())
        return false;
    const wxString& type = record.m_strName;
    // Of the reasons to refuse a record here, this is the one shown to the user; unreadable data
    // and a missing connection just return false.
    if (!server->IsBusObjOnServer(type, false)) {
        AppMessageBoxFormat(MainWindow(), 785, type, wxOK | wxICON_EXCLAMATION);
        return false;
    }
    AddServerBusObj(type, point.x, point.y, side);
    return true;
}

void CDiagView::Paste(int side) {
    if (!m_canvas)
        return;
    wxPoint point = m_canvas->ScreenToClient(wxGetMousePosition());
    // The mouse may be over a menu or another pane; the object then goes near the visible top left
    // corner.
    if (!wxRect(m_canvas->GetClientSize()).Contains(point))
        point = wxPoint(10, 10);
    // The locker closes the clipboard again on each way out.
    wxClipboardLocker lock;
    if (!lock)
        return;
    wxCustomDataObject record{wxDataFormat(CF_JDOBJ_NAME)};
    if (!wxTheClipboard->IsSupported(record.GetFormat()) || !wxTheClipboard->GetData(record))
        return;
    AddFromJDObjRecord(record.GetData(), record.GetSize(), point, side);
}

bool CDiagView::AddServerBusObj(const wxString& type, int x, int y, int side) {
    CKorvathDoc* doc = OpenDoc();
    CZMHBXServer* server = CKorvathDoc::GetServer();
    if (!doc || !m_canvas || !server || !server->IsConnected())
        return false;
    // The middle of the visible canvas divides the sides: at width 800, x 401 gives a destination
    // and x 400 a source.
    if (side == SIDE_AUTO)
        side = x > m_canvas->GetClientSize().x / 2 ? SIDE_DEST : SIDE_SOURCE;
    if (!server->IsBusObjOnServer(type, false))
        return false;
    wxString name;
    if (!doc->AddBusObj(type, side == SIDE_DEST ? 2 : 1, name, true) || name.empty())
        return false;
    CBusObjBase* obj = doc->Indexes().FindBusObj(name);
    if (!obj)
        return false;
    NotifyOtherViews(NOTIFY_BUSOBJ, HINT_ADDED, name);
    const wxPoint at = m_canvas->CalcUnscrolledPosition(wxPoint(x, y));
    CBusObjRect& r = obj->m_rect;
    // The object's own rectangle is shifted by the drop point in unscrolled coordinates, which
    // keeps its size and matches what MakeWindow expects.
    r = {r.left + at.x, r.top + at.y, r.right + at.x, r.bottom + at.y};
    CDiagBusObjWnd* wnd = MakeWindow(obj);
    // The object is in the document by now, so the call succeeds even without a window for it.
    if (!wnd)
        return true;
    SetWindowsSelected(false);
    wnd->SetSelected(true);
    m_windows[name] = wnd;
    BuildAnchors(wnd);
    return true;
}

// --- hints

void CDiagView::OnUpdate(wxView* sender, wxObject* hint) {
    // The view has already applied the changes it sends out itself; handling them again would
    // repeat the work.
    if (sender == this)
        return;
    const int number = CUpdateHint::HintOf(hint);
    CMapHint* mapHint = CUpdateHint::MapHintOf(hint);
    const wxSize client = m_canvas ? m_canvas->GetClientSize() : wxSize();
    switch (number) {
    case HINT_CONNECTED:
        ClearDiagram();
        BuildDiagram();
        break;
    case HINT_DISCONNECTED:
        // Saved first because ClearDiagram destroys the windows that hold the positions; the next
        // connection builds them again from the objects.
        SaveWindowRects();
        ClearDiagram();
        break;
    case HINT_MAP_LOADED:
        ClearDiagram();
        BuildDiagram();
        // The cascades start apart from each other: a canvas of 900 by 600 gives sources (0, 0),
        // destinations (450, 0) and temporary objects (300, 200).
        m_nextPos[KIND_SOURCE] = wxPoint(0, 0);
        m_nextPos[KIND_DEST] = wxPoint(client.x / 2, 0);
        m_nextPos[KIND_TEMP] = wxPoint(client.x / 3, client.y / 3);
        break;
    case HINT_COMMIT_EDITS:
        SaveWindowRects();
        for (auto& [name, wnd] : m_windows)
            wnd->CommitEdit();
        break;
    case HINT_MAP_CLOSING:
        ClearDiagram();
        for (wxPoint& next : m_nextPos)
            next = wxPoint(0, 0);
        if (m_canvas)
            m_canvas->Scroll(0, 0);
        break;
    case HINT_BUSOBJS_RENAMED:
        RebuildDiagram();
        break;
    case HINT_OPERATION:
        if (!mapHint)
            break;
        // A changed rule passes through both steps, removal and addition, so flows from sources it
        // no longer has disappear.
        if (mapHint->m_nAction == HINT_REMOVED || mapHint->m_nAction == HINT_CHANGED)
            RemoveFlowsInto(mapHint->m_strKey);
        if (mapHint->m_nAction == HINT_ADDED || mapHint->m_nAction == HINT_CHANGED) {
            CKorvathDoc* doc = OpenDoc();
            BuildRuleFlows(doc ? doc->Indexes().FindOperation(mapHint->m_strKey) : nullptr);
        }
        UpdateRowOf(mapHint->m_strKey);
        break;
    case HINT_BUSOBJ:
        if (!mapHint)
            break;
        if (mapHint->m_nAction == HINT_ADDED) {
            AddBusObjWindow(mapHint->m_strKey);
        } else if (mapHint->m_nAction == HINT_REMOVED) {
            DeleteAnchorsOf(mapHint->m_strKey);
            RemoveBusObjWindow(mapHint->m_strKey);
        } else if (mapHint->m_nAction == HINT_CHANGED) {
            // The new window reads its place from the object, so saving here makes it open where
            // the old one was.
            SaveWindowRects();
            DeleteAnchorsOf(mapHint->m_strKey);
            RemoveBusObjWindow(mapHint->m_strKey);
            AddBusObjWindow(mapHint->m_strKey);
            DeleteAllFlows();
            BuildAllFlows();
        }
        break;
    case HINT_BREAKPOINT:
    case HINT_TESTRUN:
        if (mapHint)
            UpdateRowOf(mapHint->m_strKey);
        break;
    default:
        break;
    }
    Invalidate();
}

// --- painting and mouse

void CDiagView::Invalidate() {
    if (m_canvas)
        m_canvas->Refresh(false);
}

void CDiagView::OnDraw(wxDC* dc) {
    // Drawing also tidies up: a flow whose Draw returns false is taken out of the list, and comes
    // back when flows are next built for its rule.
    std::erase_if(m_flows, [dc](const auto& flow) { return !flow->Draw(*dc); });
}

void CDiagView::OnPaint(wxPaintEvent& /*event*/) {
    // The DC is not shifted for scrolling, because the anchors come from window rectangles, which
    // already count from the visible corner.
    wxPaintDC dc(m_canvas);
    const wxSize client = m_canvas->GetClientSize();
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_INACTIVEBORDER)));
    dc.Clear();
    const int centre = client.x / 2;
    {
        wxDCPenChanger pen(dc, wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1,
                                     wxPENSTYLE_DOT_DASH));
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.DrawLine(centre, 0, centre, client.y);
    }
    if (client.x > 100 || client.y > 200) {
        // Built at the first paint that needs them and then kept for the rest of the program.
        static const wxBitmap source = MakeLabel("Source");
        static const wxBitmap dest = MakeLabel("Destination");
        dc.DrawBitmap(source, centre - 32, 20, true);
        dc.DrawBitmap(dest, centre + 2, 20, true);
    }
    OnDraw(&dc);
}

void CDiagView::OnLeftDown(wxMouseEvent& event) {
    ClickAt(event.GetPosition(), event.ControlDown());
    event.Skip();
}

void CDiagView::OnContextMenu(wxContextMenuEvent& event) {
    // Context menu events also travel up from the windows on the canvas; those are not meant for
    // the diagram's menu.
    if (event.GetEventObject() != m_canvas)
        return;
    wxPoint point = event.GetPosition();
    // A menu opened from the keyboard has no mouse position and appears at (10, 10).
    point = point == wxDefaultPosition ? wxPoint(10, 10) : m_canvas->ScreenToClient(point);
    // A right click first selects what lies under it, so that Delete applies to that; with Ctrl
    // held, the present selection is kept for the command.
    if (!wxGetKeyState(WXK_CONTROL))
        ClickAt(point, false);
    // Each item shows what the view's or the document's handler allows.
    const int command = CMenuTable::PopupCommand(*m_canvas, {
        UpdatedPopupItem(*this, ID_EDIT_ADD_BUSOBJ, "&Add Business Object..."),
        UpdatedPopupItem(*this, ID_EDIT_DELETE_SELECTION, "&Delete"),
        UpdatedPopupItem(*this, ID_EDIT_SELECT_ALL_CMD, "&Select All"),
        UpdatedPopupItem(*this, ID_EDIT_PASTE_AS_INPUT, "Paste As &Input Object"),
        UpdatedPopupItem(*this, ID_EDIT_PASTE_AS_OUTPUT, "Paste As &Output Object"),
        UpdatedPopupItem(*this, ID_MAP_PROPERTIES, "Map &Properties...")}, point);
    if (command == 0)
        return;
    // The chosen command goes up from the canvas as the menu's own event would: the view takes
    // its own, the document the others.
    wxCommandEvent chosen(wxEVT_MENU, command);
    chosen.SetEventObject(m_canvas);
    m_canvas->ProcessWindowEvent(chosen);
}
