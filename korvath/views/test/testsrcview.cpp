#include "testsrcview.h"

#include <algorithm>
#include <functional>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "hbxserver.h"
#include "korvathcmds.h"
#include "korvathdoc.h"
#include "korvathmsgs.h"
#include "maphint.h"
#include "testpathview.h"

// The toolkit's own header, for what wxComboBox does not offer: a word before its list opens.
#include <gtk/gtk.h>

wxIMPLEMENT_DYNAMIC_CLASS(CTestSrcView, wxView);

const char* const CTestSrcView::NoneText = "<None>";

namespace {

// The calling-context list, and the context text of a test run that each entry stands for.
struct SCallingContext {
    const char* entry;
    const char* context;
};
const SCallingContext kCallingContexts[] = {
    {"ACCESS_REQUEST", "SUBSCRIPTION_DELIVERY"},
    {"ACCESS_RESPONSE", "ACCESS_RETURN_REQUEST"},
    {"SERVICE_CALL_REQUEST", "CONSUME"},
    {"SERVICE_CALL_RESPONSE", "DELIVERBUSOBJ"},
    {"SERVICE_CALL_FAILURE", "CONSUME_FAILED"},
    {"EVENT_DELIVERY", "SUBSCRIPTION_DELIVERY"},
};

// The generic list before the server's names are fetched.
wxArrayString NoneOnly() {
    wxArrayString entries;
    entries.push_back(CTestSrcView::NoneText);
    return entries;
}

bool IsConnected() {
    CZMHBXServer* server = CKorvathDoc::GetServer();
    return server && server->IsConnected();
}

// Calls `act` before the list of `combo` opens, whether a press of the primary mouse button on
// its arrow opens it or a key does: the toolkit sizes the open list to the entries it holds as
// it opens, and shows entries added later only when the list is opened again. A press reaches
// the widgets around the arrow first (the capture phase), so the entries are there in time;
// keys open the list through the combo box's "popup" signal, whose own handler runs last.
void CallBeforeListOpens(wxComboBox& combo, std::function<void()> act) {
    GtkWidget* widget = combo.GetHandle();
    if (!widget || !GTK_IS_COMBO_BOX(widget))
        return;
    auto* held = new std::function<void()>(std::move(act));
    g_object_set_data_full(G_OBJECT(widget), "vostrel-before-list-opens", held,
                           [](gpointer fn) { delete static_cast<std::function<void()>*>(fn); });
    GtkGesture* press = gtk_gesture_multi_press_new(widget);
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(press), GDK_BUTTON_PRIMARY);
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(press), GTK_PHASE_CAPTURE);
    // The press opens the list on the arrow (a toggle button inside the box) only.
    auto pressed = +[](GtkGestureMultiPress* gesture, gint, gdouble, gdouble, gpointer fn) {
        GtkGesture* g = GTK_GESTURE(gesture);
        const GdkEvent* event =
            gtk_gesture_get_last_event(g, gtk_gesture_get_last_updated_sequence(g));
        GtkWidget* box = gtk_event_controller_get_widget(GTK_EVENT_CONTROLLER(gesture));
        for (GtkWidget* at = event ? gtk_get_event_widget(const_cast<GdkEvent*>(event)) : nullptr;
             at && at != gtk_widget_get_parent(box); at = gtk_widget_get_parent(at))
            if (GTK_IS_TOGGLE_BUTTON(at)) {
                (*static_cast<std::function<void()>*>(fn))();
                return;
            }
    };
    g_signal_connect(press, "pressed", G_CALLBACK(pressed), held);
    // The gesture lives as long as the combo box.
    g_object_set_data_full(G_OBJECT(widget), "vostrel-list-press", press, g_object_unref);
    auto popup = +[](GtkComboBox*, gpointer fn) { (*static_cast<std::function<void()>*>(fn))(); };
    g_signal_connect(widget, "popup", G_CALLBACK(popup), held);
}

// Gaps of the pane's layout, in pixels.
constexpr int kEdge = 2;           // the pane's left and right edges to the lists and the grid
constexpr int kButtonEdge = 5;     // the pane's top-left corner to the "Src" button
constexpr int kTitleGap = 3;       // the "Src" button to the title
constexpr int kLabelGap = 20;      // the title to the calling context's label
constexpr int kLabelToList = 5;    // a label to its list
constexpr int kListsGap = 2;       // the calling context to the generic business object's label
constexpr int kGridTop = 3;        // the generic list to the grid
constexpr int kGridToButtons = 10; // the grid to the buttons
constexpr int kButtonGap = 15;     // between the buttons
constexpr int kBottom = 4;         // the buttons to the pane's bottom

}  // namespace

wxWindow* CTestSrcView::Create(wxWindow* parent, CKorvathDoc* doc) {
    m_panel = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    m_panel->SetName("CTestSrcView");
    m_panel->SetFont(wxFont(wxFontInfo(8)));
    CreateItems();
    LayOut();

    // Commands reach the view while its pane holds the focus.
    m_panel->Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& e) {
        e.Skip();
        if (auto* owner = dynamic_cast<CKorvathDoc*>(GetDocument()))
            owner->ActivateOwnView(this);
    });
    m_panel->Bind(WM_SELECT_ATTRIBUTE, [this](wxCommandEvent& e) {
        if (!SelectAttribute(e.GetString()))
            e.Skip();
    });
    for (int id : {+ID_EDIT_DELETE_SELECTION, +ID_EDIT_CUT_CMD, +ID_EDIT_COPY_CMD,
                   +ID_EDIT_PASTE_CMD}) {
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
            if (m_grid)
                m_grid->RunCommand(e.GetId());
        }, id);
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
            const int id = e.GetId();
            e.Enable(m_grid && (id == ID_EDIT_COPY_CMD    ? m_grid->CanCopy()
                                : id == ID_EDIT_PASTE_CMD ? m_grid->CanPaste()
                                : id == ID_EDIT_CUT_CMD   ? m_grid->CanCut()
                                                          : m_grid->CanDelete()));
        }, id);
    }
    SetDocument(doc);
    return m_panel.get();
}

void CTestSrcView::CreateItems() {
    // The source testing data's picture at half size, so that the button is no higher than the
    // calling context beside it.
    const wxBitmap picture(
        CTestPathView::DrawPicture(114).ConvertToImage().Rescale(16, 16, wxIMAGE_QUALITY_HIGH));
    auto* src = new wxButton(m_panel, ID_SRC_BUTTON, "Src");
    src->SetBitmap(picture);
    src->SetBitmapDisabled(picture.ConvertToDisabled());
    new wxStaticText(m_panel, ID_TITLE, "Source Testing Data");
    new wxStaticText(m_panel, ID_CALLING_LABEL, "&Calling Context:");
    wxArrayString contexts;
    for (const SCallingContext& c : kCallingContexts)
        contexts.push_back(c.entry);
    auto* calling = new wxComboBox(m_panel, ID_CALLING_CONTEXT, wxString(), wxDefaultPosition,
                                   wxDefaultSize, contexts, wxCB_READONLY | wxCB_SORT);
    calling->SetSelection(0);
    new wxStaticText(m_panel, ID_GENERIC_LABEL, "&Generic business object:");
    auto* generic = new wxComboBox(m_panel, ID_GENERIC_BUSOBJ, wxString(), wxDefaultPosition,
                                   wxDefaultSize, NoneOnly(),
                                   wxCB_READONLY | wxCB_SORT);
    generic->SetSelection(0);
    m_grid = new CTestSrcGrid(m_panel, ID_GRID);
    m_grid->SetName("Source Test Data");
    m_grid->Initialize();
    new wxButton(m_panel, ID_RESET, "&Reset");
    new wxButton(m_panel, ID_LOAD_FROM, "&Load From...");
    new wxButton(m_panel, ID_SAVE_TO, "&Save To...");

    calling->Bind(wxEVT_COMBOBOX, [this, calling](wxCommandEvent&) {
        SetCallingContext(calling->GetStringSelection());
    });
    // The names are loaded before the list opens, so that it opens with them.
    CallBeforeListOpens(*generic, [this] { LoadGenericNames(); });
    generic->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
        e.Skip();
        LoadGenericNames();
    });
    generic->Bind(wxEVT_COMBOBOX, [this, generic](wxCommandEvent&) {
        ChooseGenericType(generic->GetStringSelection());
    });
    for (int id : {+ID_RESET, +ID_LOAD_FROM, +ID_SAVE_TO})
        m_panel->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnButton(id); }, id);
}

void CTestSrcView::LayOut() {
    // Top line: the "Src" button, the title and the calling context, centred on each other.
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(GetItem(ID_SRC_BUTTON), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kButtonEdge);
    top->Add(GetItem(ID_TITLE), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kTitleGap);
    top->Add(GetItem(ID_CALLING_LABEL), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, kLabelGap);
    top->Add(GetItem(ID_CALLING_CONTEXT), 1, wxALIGN_CENTER_VERTICAL | wxLEFT, kLabelToList);
    top->AddSpacer(kEdge);
    // The generic business object below it, its list ending where the calling context ends.
    auto* generic = new wxBoxSizer(wxHORIZONTAL);
    generic->Add(GetItem(ID_GENERIC_LABEL), 0, wxALIGN_TOP | wxLEFT, kEdge);
    generic->Add(GetItem(ID_GENERIC_BUSOBJ), 1, wxALIGN_TOP | wxLEFT, kLabelToList);
    generic->AddSpacer(kEdge);
    // The buttons centred on Load From..., the two beside it of one width.
    wxWindow* reset = GetItem(ID_RESET);
    wxWindow* save = GetItem(ID_SAVE_TO);
    const int side = std::max(reset->GetBestSize().x, save->GetBestSize().x);
    reset->SetMinSize(wxSize(side, -1));
    save->SetMinSize(wxSize(side, -1));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(reset);
    buttons->AddSpacer(kButtonGap);
    buttons->Add(GetItem(ID_LOAD_FROM));
    buttons->AddSpacer(kButtonGap);
    buttons->Add(save);
    buttons->AddStretchSpacer();

    auto* pane = new wxBoxSizer(wxVERTICAL);
    pane->AddSpacer(kButtonEdge);
    pane->Add(top, 0, wxEXPAND);
    pane->AddSpacer(kListsGap);
    pane->Add(generic, 0, wxEXPAND);
    pane->AddSpacer(kGridTop);
    pane->Add(m_grid.get(), 1, wxEXPAND | wxLEFT | wxRIGHT, kEdge);
    pane->AddSpacer(kGridToButtons);
    pane->Add(buttons, 0, wxEXPAND);
    pane->AddSpacer(kBottom);
    m_panel->SetSizer(pane);
}

wxWindow* CTestSrcView::GetItem(int id) const {
    return m_panel ? m_panel->FindWindow(id) : nullptr;
}

wxComboBox* CTestSrcView::GetCallingContextCombo() const {
    return dynamic_cast<wxComboBox*>(GetItem(ID_CALLING_CONTEXT));
}

wxComboBox* CTestSrcView::GetGenericCombo() const {
    return dynamic_cast<wxComboBox*>(GetItem(ID_GENERIC_BUSOBJ));
}

void CTestSrcView::OnDraw(wxDC*) {}

// --- calling context and generic business object

wxString CTestSrcView::CallingContextOf(const wxString& selected) {
    for (const SCallingContext& c : kCallingContexts)
        if (selected == c.entry)
            return c.context;
    return wxString();
}

void CTestSrcView::SetCallingContext(const wxString& selected) {
    if (auto* doc = dynamic_cast<CKorvathDoc*>(GetDocument()))
        doc->TestData().m_strCallingContext = CallingContextOf(selected);
}

void CTestSrcView::LoadGenericNames() {
    wxComboBox* generic = GetGenericCombo();
    if (m_bNamesLoaded || !generic || !IsConnected())
        return;
    wxArrayString names;
    if (!CKorvathDoc::GetServer()->GetBusObjNames(names, false))
        return;
    for (const wxString& name : names)
        generic->Append(name);
    m_bNamesLoaded = true;
}

void CTestSrcView::ChooseGenericType(const wxString& entry) {
    if (m_grid)
        m_grid->SetGenericType(entry == NoneText ? wxString() : entry);
}

// --- the pane

void CTestSrcView::CommitCellEdit() {
    if (m_grid && m_grid->IsCellEditControlEnabled())
        m_grid->DisableCellEditControl();
}

void CTestSrcView::ResetPane() {
    if (wxComboBox* calling = GetCallingContextCombo()) {
        calling->SetSelection(0);
        SetCallingContext(calling->GetStringSelection());
    }
    if (wxComboBox* generic = GetGenericCombo()) {
        generic->Set(NoneOnly());
        generic->SetSelection(0);
    }
    m_bNamesLoaded = false;
    m_bFilled = false;
    if (m_grid) {
        m_grid->Empty();
        m_grid->ForceRefresh();
    }
}

void CTestSrcView::FillPane() {
    if (!m_grid || !IsConnected())
        return;
    m_grid->Refill();
    m_bFilled = true;
}

void CTestSrcView::OnUpdate(wxView* sender, wxObject* hint) {
    if (sender == this)
        return;
    CKorvathDoc* doc = CKorvathDoc::GetOpenDoc();
    switch (CUpdateHint::HintOf(hint)) {
    case HINT_CONNECTED:
        if (doc && !m_bFilled)
            FillPane();
        break;
    case HINT_DISCONNECTED:
    case HINT_MAP_CLOSING:
        ResetPane();
        break;
    case HINT_MAP_LOADED:
    case HINT_BUSOBJS_RENAMED:
        ResetPane();
        FillPane();
        break;
    case HINT_COMMIT_EDITS:  // a test run is about to read the test objects
        CommitCellEdit();
        break;
    case HINT_BUSOBJ:
        if (CMapHint* change = CUpdateHint::MapHintOf(hint); change && m_bFilled && m_grid) {
            if (change->m_nAction == HINT_ADDED)
                m_grid->AddSourceRow(change->m_strKey);
            else if (change->m_nAction == HINT_REMOVED)
                m_grid->RemoveSourceRow(change->m_strKey);
        }
        break;
    default:
        break;
    }
}

// --- buttons and messages

void CTestSrcView::OnButton(int id) {
    if (!m_grid)
        return;
    const int current = m_grid->GetCurrentRow();
    const int row = current > 0 ? m_grid->GetRootRow(current) : -1;
    if (row < 1)
        return;
    if (id == ID_RESET)
        m_grid->ResetTestObj(row);
    else if (id == ID_LOAD_FROM)
        m_grid->LoadTestObj(row);
    else if (id == ID_SAVE_TO)
        m_grid->SaveTestObj(row);
}

bool CTestSrcView::SelectAttribute(const wxString& path) {
    return m_grid && !path.empty() && m_grid->SelectPath(path, true, false);
}
