/*
 * Turns the document's hints into a row and two objects, and runs the response commands on them.
 * OnUpdate leads to ShowResponse or RemoveResponse; while m_editing is set, both only store the
 * change in m_pending, and RunPendingChange carries it out once the editor has closed. The editor
 * works on m_shown through its slot while m_received stays as it came, so SendReply can have the
 * differences written to the history. The list and the editor are held by weak references and may
 * be gone before the view.
 */
#include "responseview.h"

#include "bodkit.h"
#include "bofile.h"
#include "compare.h"
#include "dlgedit.h"
#include "duzodido.h"
#include "kitbagwindows.h"
#include "probeletcmds.h"
#include "probeletdoc.h"
#include "tclcommand.h"
#include "workerwait.h"

// Creation by class name uses the default constructor, which leaves the view without list or
// document until Create is called.
wxIMPLEMENT_DYNAMIC_CLASS(CResponseView, wxView);

namespace {

struct SReply {
    int command;
    const char* status;
};
// The one table behind the replies: Create binds a handler for each row, and IsOwnCommand and
// ReplyStatus search it. A status must not be empty, because an empty result means that the
// command is no reply.
const SReply kReplies[] = {
    {ID_PROBELET_REPLY_SUCCESS, "succeed"},
    {ID_PROBELET_REPLY_FAIL, "fail"},
    {ID_PROBELET_REPLY_MULTIPLE_HITS, "multiple"},
    {ID_PROBELET_REPLY_RETRIEVE_CONTENT_FAIL, "retrievecontentfail"},
    {ID_PROBELET_REPLY_NOT_FOUND, "notfound"},
    {ID_PROBELET_REPLY_VALUE_DUPLICATE, "noneed"},
};

// Read from UTF-8 as it came, without a wide copy of the text.
std::unique_ptr<BusinessObject> ObjectOf(const std::string& utf8) {
    StringMessage message = StringMessage::fromUtf8(utf8);
    return std::make_unique<BusinessObject>(message);
}

}  // namespace

CResponseView::CResponseView() = default;
// Defined here because the header only forward-declares BusinessObject, and the unique_ptr members
// need the complete type to delete their objects.
CResponseView::~CResponseView() = default;

// Gives nullptr both without a document and for a document of another class.
CProbeletDoc* CResponseView::Doc() const { return dynamic_cast<CProbeletDoc*>(GetDocument()); }

wxListCtrl* CResponseView::Create(wxWindow* parent, CProbeletDoc* doc) {
    m_list = new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxLC_LIST | wxLC_SINGLE_SEL | wxBORDER_SUNKEN);
    m_list->SetName("CResponseView");
    SetDocument(doc);

    // A double click or the pop-up menu while a call to the agent waits starts nothing, as the
    // commands do.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) {
        if (!CWorkerWait::IsTakingInput())
            OnEditResponse();
    });
    m_list->Bind(wxEVT_CONTEXT_MENU, &CResponseView::OnContextMenu, this);
    // Notes the press for OnContextMenu. Skip lets the list go on handling the click itself.
    m_list->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
        m_menuForClick = true;
        event.Skip();
    });

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnEditResponse(); }, ID_PROBELET_EDIT_RESPONSE);
    for (const SReply& reply : kReplies) {
        // Each handler captures its own copy of the status.
        const wxString status = reply.status;
        Bind(wxEVT_MENU, [this, status](wxCommandEvent&) { SendReply(status); }, reply.command);
    }
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnSaveResponse(); }, ID_PROBELET_SAVE_BO);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnClear(); }, ID_PROBELET_CLEAR_RESPONSE);
    // Bound without an id, so it sees the update events of other commands too; Skip passes those
    // on to their own handlers.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        if (IsOwnCommand(e.GetId()))
            e.Enable(IsCommandEnabled(e.GetId()));
        else
            e.Skip();
    });
    return m_list.get();
}

bool CResponseView::IsOwnCommand(int command) {
    return command == ID_PROBELET_EDIT_RESPONSE || command == ID_PROBELET_SAVE_BO ||
           command == ID_PROBELET_CLEAR_RESPONSE || !ReplyStatus(command).empty();
}

bool CResponseView::IsCommandEnabled(int command) const {
    switch (command) {
    case ID_PROBELET_EDIT_RESPONSE:
        return HasRow();
    case ID_PROBELET_SAVE_BO:
        return true;
    case ID_PROBELET_CLEAR_RESPONSE:
        return Doc() && Doc()->IsConnectorStarted() && HasRow();
    default:
        // The replies end up here and are enabled whether or not the connector has started;
        // SendReply makes that check itself.
        return IsOwnCommand(command);
    }
}

wxString CResponseView::ReplyStatus(int command) {
    for (const SReply& reply : kReplies)
        if (reply.command == command)
            return reply.status;
    return {};
}

// A missing hint or one of another class is ignored, as is a Response hint while the document has
// no response text.
void CResponseView::OnUpdate(wxView* /*sender*/, wxObject* hint) {
    auto* what = dynamic_cast<CProbeletHint*>(hint);
    CProbeletDoc* doc = Doc();
    if (!what || !doc)
        return;
    if (what->m_what == ProbeletUpdate::Response && doc->HasResponseText())
        ShowResponse(doc->GetResponseUtf8());
    else if (what->m_what == ProbeletUpdate::ResponseRemoved)
        RemoveResponse();
}

void CResponseView::ShowResponse(const std::string& utf8) {
    if (m_editing) {
        // A later change overwrites one already waiting: if a request, a removal and another
        // request come during one edit, only the last request is shown.
        m_pending.emplace(utf8);
        return;
    }
    // The text is parsed twice to get two independent objects; sharing one would make edits show
    // in the received copy as well, and the history would find no difference.
    m_shown = ObjectOf(utf8);
    m_received = ObjectOf(utf8);
    if (m_list) {
        m_list->DeleteAllItems();
        m_list->InsertItem(0, m_shown->getName() + "." + m_shown->getVerb());
    }
    if (CProbeletDoc* doc = Doc())
        doc->AddLogText("\nReceived Response");
}

void CResponseView::RemoveResponse() {
    if (m_editing) {
        // Sets the outer optional with an empty inner one, meaning that a removal waits. An empty
        // outer optional means that nothing waits.
        m_pending.emplace(std::nullopt);
        return;
    }
    if (m_list)
        m_list->DeleteAllItems();
    m_shown.reset();
    m_received.reset();
}


// Must run with m_editing false, or the change would be stored again instead of carried out.
void CResponseView::RunPendingChange() {
    if (!m_pending)
        return;
    const std::optional<std::string> change = std::move(*m_pending);
    m_pending.reset();
    if (change)
        ShowResponse(*change);
    else
        RemoveResponse();
}

void CResponseView::SendReply(const wxString& status) {
    CProbeletDoc* doc = Doc();
    if (!doc || !doc->IsConnectorStarted())
        return;
    const wxString command = ProbeletTcl::Response(status);
    // The reply goes out first; if it fails, the row, the objects and the response text stay, so
    // the user can reply again.
    if (!doc->Connection().Execute(command))
        return;
    doc->AddLogText("\nSent Response ");
    // Only the row goes. Without it Edit Response and Clear are disabled, while both objects
    // remain for the comparison below.
    if (m_list)
        m_list->DeleteAllItems();
    WriteReplyHistory(command);
    doc->SetResponseText("");
}

void CResponseView::OnClear() { RemoveResponse(); }

void CResponseView::OnContextMenu(wxContextMenuEvent& event) {
    // The list sends a second event for one right click beside its row while no row is current:
    // a click opens one menu. A menu asked from the keyboard comes with no position.
    if (event.GetPosition() != wxDefaultPosition) {
        if (!m_menuForClick)
            return;
        // Cleared before the check for a waiting call, so a click refused there leaves no flag
        // behind to let a later stray event open a menu.
        m_menuForClick = false;
    }
    if (CWorkerWait::IsTakingInput())
        return;
    wxPoint at = event.GetPosition();
    // The default position is a marker, not a point, and must not be converted to client
    // coordinates.
    at = at == wxDefaultPosition ? wxDefaultPosition : m_list->ScreenToClient(at);
    const bool enabled = IsCommandEnabled(ID_PROBELET_CLEAR_RESPONSE);
    if (CMenuTable::PopupCommand(*m_list, {{ID_PROBELET_CLEAR_RESPONSE, "Clear", enabled}}, at) ==
        ID_PROBELET_CLEAR_RESPONSE)
        OnClear();
}

void CResponseView::OnSaveResponse() {
    CProbeletDoc* doc = Doc();
    if (!doc)
        return;
    wxWindow* parent = m_list ? m_list->GetParent() : nullptr;
    // Without the row selected the file is left empty: there is no object to ask the agent for.
    if (HasSelectedRow() && m_shown)
        CBOFile::Save(*doc, parent, m_shown.get());
    else
        CBOFile::SaveEmpty(*doc, parent);
}

bool CResponseView::HasSelectedRow() const {
    return m_list && m_list->GetSelectedItemCount() > 0;
}

// Called only by SendReply, which has already made sure there is a document. The differences are
// written before the command, so the reply's entry ends with the command.
void CResponseView::WriteReplyHistory(const wxString& command) {
    CProbeletDoc* doc = Doc();
    if (!doc->IsHistoryOn())
        return;
    // Without a response (none yet, or cleared) there is nothing to compare.
    if (m_received && m_shown)
        CCompare([doc](const wxString& line) { doc->WriteHistory(line); })
            .Compare(m_received.get(), m_shown.get(), "response", wxString());
    doc->WriteHistory(command);
}

void CResponseView::OnEditResponse() {
    CProbeletDoc* doc = Doc();
    if (!doc || !HasRow() || !m_shown || m_editing)
        return;
    // One editor is made on first use and kept for later edits, so every setting below is made
    // anew each time.
    if (!m_editor)
        m_editor = new CDlgEdit(wxGetTopLevelParent(m_list));
    m_editor->SetMode(ProbeletRules::EditorMode::ResponseEdit);
    m_editor->SetDefinitionName(m_shown->getName());
    m_editor->SetVerb(m_shown->getVerb());
    m_editor->SetVariableName(wxString());
    // The editor gets the address of the owning pointer, not just the object, so it can replace
    // the object. The slot must not be reset while the editor is open.
    m_editor->SetObjectSlot(&m_shown);
    m_editor->SetRecord(nullptr);
    m_editor->SetDocument(doc);
    // ShowModal runs its own event loop, in which document hints can still arrive; the flag makes
    // them wait.
    m_editing = true;
    m_editor->ShowModal();
    m_editing = false;
    // Load in the editor may have put another object in the slot.
    if (m_list && m_shown && HasRow())
        m_list->SetItemText(0, m_shown->getName() + "." + m_shown->getVerb());
    // Comes after the flag is cleared and the row text refreshed, so a waiting request or removal
    // has the last word.
    RunPendingChange();
}
