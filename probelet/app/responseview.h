#pragma once
// The upper right pane of Probelet's main window: the business object of the server's last
// request, shown as one row "<definition>.<verb>", edited in place by the response editor and
// answered with one of the six reply statuses. The view keeps two objects built from the request's
// text: the shown one (edited) and the received copy (unchanged), from which a reply's history
// lines are made.
//
// The frame owns the view and the splitter its list. Requests reach it on the user-interface
// thread only, through the document's Response hint (the document's link hands them over). A
// request that arrives, or a removal asked for, while the response editor is open waits until the
// editor closes, so the object being edited is never deleted under it. Agent failures are reported
// by the connection; a refused reply changes nothing.

#include <memory>
#include <optional>
#include <string>

#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/weakref.h>

#include "responseside.h"

class BusinessObject;
class CDlgEdit;
class CProbeletDoc;

class CResponseView : public wxView, public IResponseSide {
public:
    CResponseView();
    ~CResponseView() override;

    // Creates the list under `parent` and attaches the view to `doc`.
    wxListCtrl* Create(wxWindow* parent, CProbeletDoc* doc);
    wxListCtrl* GetList() const { return m_list.get(); }

    // Replaces both objects and the row with the request's object `utf8` (its text in UTF-8),
    // and logs "\nReceived Response". A text that is no business object still gives a row (of
    // its empty name).
    void ShowResponse(const std::string& utf8);
    // Deletes the row and both objects.
    void RemoveResponse();

    // The reply command of a Reply menu id ("response succeed"); "" for another id.
    static wxString ReplyStatus(int command);
    // Sends "response <status>" while the connector has started; on success logs, removes the
    // row (the objects stay), writes the edits and the command to the history when it is on and
    // empties the document's response text.
    void SendReply(const wxString& status);

    // The commands the view answers: Edit Response, the replies, Save BO and Clear.
    static bool IsOwnCommand(int command);
    // Whether one of the view's commands is enabled now; false for another command.
    bool IsCommandEnabled(int command) const;

    void OnEditResponse();
    void OnClear();
    void OnSaveResponse();

    // The object the row shows, nullptr when there is none (none yet, cleared or removed).
    BusinessObject* ShownObject() const override { return m_shown.get(); }
    bool HasSelectedRow() const override;
    BusinessObject* GetReceivedObject() const { return m_received.get(); }
    bool HasRow() const { return m_list && m_list->GetItemCount() > 0; }
    // True while the response editor is open.
    bool IsEditing() const { return m_editing; }
    // The response editor, made by the first Edit Response; nullptr before.
    CDlgEdit* GetEditor() const { return m_editor.get(); }

    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;

private:
    CProbeletDoc* Doc() const;
    void OnContextMenu(wxContextMenuEvent& event);
    void RunPendingChange();
    void WriteReplyHistory(const wxString& command);

    wxWeakRef<wxListCtrl> m_list;
    wxWeakRef<CDlgEdit> m_editor;
    std::unique_ptr<BusinessObject> m_shown;
    std::unique_ptr<BusinessObject> m_received;
    bool m_editing = false;
    // A right click has come whose pop-up menu is not shown yet.
    bool m_menuForClick = false;
    // What arrived while the editor was open: a request's text, or nothing for a removal.
    std::optional<std::optional<std::string>> m_pending;

    wxDECLARE_DYNAMIC_CLASS(CResponseView);
};
