#pragma once
// CTavoView: Tavo's one view, the relationship tree of one relationship definition of one server.
// It binds to the definition (its relationship service and the business-object specifications of
// its roles), runs the Retrieve dialog, shows the service's instances in a multi-column tree whose
// instance nodes are filled on first expansion (a list of the rows in sight, rowtree.h), and carries out the editing and save commands on
// the selected rows: the commands change the service's objects and their change states, and the
// saves (CInstanceSaver) send them; the finds look for participants among the loaded instances
// and go to an instance by its ID. Questions and messages go through the message service. The
// frame owns the view (a child window); the service belongs to the server. UI thread only.

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include <wx/panel.h>

#include "instancesaver.h"
#include "reltreemodel.h"
#include "rowtree.h"
#include "tavosettings.h"

class BusinessObject;
class CJDParticipant;
class CJDRelationDef;
class CJDRelInst;
class CJDRelService;
class CJDRole;
class CJDRoleBO;
class CJDServer;
class CDlgDeactiveInsts;
class CMainFrame;
class wxDataViewCtrl;
class wxDataViewEvent;
class wxDC;
class wxKeyEvent;
class CTavoPrintout;

// What the last OK of the Retrieve dialog fetched, for Refresh to fetch again.
struct CRetrieveSelection {
    enum { NONE = 0, ALL = 1, ID_RANGE = 2, BY_VALUE = 4 };
    int mode = NONE;
    long fromId = 0;
    long toId = 0;
    wxString role;
    wxString value;
};

class CTavoView : public wxPanel, public CRowTreeOwner {
public:
    // `frame` shows the progress of filling the tree; null for none.
    CTavoView(wxWindow* parent, CMainFrame* frame);
    ~CTavoView() override;

    // Binds the view to `definition` of `server` and runs the Retrieve dialog (refresh 0) or
    // repeats the last retrieve (refresh 1). False for a null definition or when the
    // specifications of its business objects cannot be had (the program then closes).
    bool BindRelationship(CJDServer* server, CJDRelationDef* definition, int refresh);
    // The Retrieve dialog (refresh 0) or a repeat of the last retrieve, then the tree.
    void RetrieveRelationships(int refresh);
    // One top-level row per instance of the service's list, unfilled.
    void FillTree();
    // Deletes the service's instances and every row.
    void ClearTree();
    // The frame's close check: keeps the column widths and asks "Save Changes?". False on Cancel.
    bool QueryClose();
    // "Save Changes?" when anything is pending: 0 Cancel or a Yes whose save failed (the
    // failure was shown), 1 saved, 2 No, 3 nothing pending.
    int AskSaveChanges();
    // Saves every instance and fills the tree again. False when anything was not sent.
    bool SaveAll();

    // Whether a command is enabled for the selection now, and carrying it out.
    bool IsCommandEnabled(int command) const;
    void DoCommand(int command);

    // The selected rows, in the tree's order.
    std::vector<CRelInstItem*> Selection() const;
    void Select(const std::vector<CRelInstItem*>& records);
    // Fills and expands a node, as the user's click on its expander does.
    void ExpandNode(CRelInstItem* record);
    // Expands every row above the record.
    void ExpandAncestors(CRelInstItem* record);
    // Collapses a node: the rows below it leave sight and keep their own expansion.
    void CollapseNode(CRelInstItem* record);
    // How a record shows in the tree's first column.
    Look LookOf(const void* record) const override;
    // Edits a Value cell as the in-place editor does: refused (false) unless the row may be
    // edited and the text fits the attribute's type.
    bool EditValue(CRelInstItem* record, const wxString& text);
    bool CanEditValue(const CRelInstItem& record) const;

    wxDataViewCtrl* Tree() const { return m_tree; }
    CRelTreeModel* Model() const { return m_model.get(); }
    CJDRelService* Service() const { return m_service; }
    CJDRelationDef* Definition() const { return m_def; }
    CJDServer* Server() const { return m_server; }
    bool CommandsEnabled() const { return m_commandsEnabled; }
    void SetCommandsEnabled() { m_commandsEnabled = true; }
    CRetrieveSelection& LastRetrieve() { return m_lastRetrieve; }
    CTavoSettings& Settings() { return m_settings; }
    // Shows a message of the view through the message service (owned by the view).
    int Message(const wxString& text, const wxString& caption, long style);

    // The participant of the last Copy Participant, or null.
    CJDParticipant* CopiedParticipant() const { return m_copied.get(); }

    // Participant activity (tavoviewactivity.cpp): Filter, Clean Up Participants and Deactivated
    // Participants on the selected role, with the list of instances holding deactivated
    // participants that the one Deactivated Participants window shows.
    bool IsActivityCommandEnabled(int command) const;
    // The role the activity commands act on (the first selected item's label), once the save
    // question let them go on; false when nothing is selected or the question was cancelled.
    bool ActivityRole(wxString& role);
    void OnFilter();
    void OnCleanUpParticipants();
    void OnDeactivatedParticipants();
    // Deletes the instances of the deactivated list and empties it.
    void ClearDeactivatedInstances();
    const std::vector<std::unique_ptr<CJDRelInst>>& DeactivatedInstances() const {
        return m_deactivated;
    }
    // The open Deactivated Participants window, or null.
    CDlgDeactiveInsts* DeactivatedWindow() const { return m_deactivatedWindow; }
    // Called by that window as it goes: the list is deleted.
    void DeactivatedWindowGone(CDlgDeactiveInsts* window);

    // Finding instances among the loaded ones (tavoviewfind.cpp). The finds fill the found list
    // (participants of the service's instances, in list order; emptied with the tree) and answer
    // how many they found.
    // Every participant whose data text is `text` exactly.
    size_t FindInstancesByData(const wxString& text);
    // Every participant of role `roleName` that matches `search` on the attributes of the
    // attribute rows under `node` whose names are in `names`: a key attribute needs the same
    // text, another one the same text or an empty text in `search`.
    size_t FindInstancesByBusinessObject(const BusinessObject* search, const wxString& roleName,
                                         const CRelInstItem* node, const wxArrayString& names);
    // Makes the top-level row "[<id>]" the only selected and current row, scrolled into view,
    // and focuses the tree; false after "No Relationships matching the Id" when none reads so.
    bool SelectInstanceById(const wxString& id);
    const std::vector<CJDParticipant*>& FoundParticipants() const { return m_found; }

    // Printing (tavoviewprint.cpp): the page setup and print commands, and what a printout
    // takes from the tree: the rows it shows when scrolled through (records with their depth,
    // instances 0), the columns' widths and the title.
    void OnPageSetup();
    // Prints, with the print dialog when `prompt`; a printer that fails is reported.
    void OnPrint(bool prompt);
    void OnPrintPreview();
    // The preview window closing on `page`: the tree follows it when the record says so, and
    // the widths fitting changed are given back as the record says.
    void EndPreview(CTavoPrintout& printout, int page);
    std::vector<std::pair<CRelInstItem*, int>> VisibleRows() const;
    int GetVisibleItemCount() const;
    // Each column's widest text in `dc` plus 4, column 0 with its indent, glyph and icon; the
    // depth of the row that last widened column 0.
    int MeasureColumns(wxDC& dc, std::vector<int>& widths) const;
    int MeasureColumns(wxDC& dc, const std::vector<std::pair<CRelInstItem*, int>>& rows,
                       std::vector<int>& widths) const;
    // The index among the visible rows of the first row the tree shows.
    int TopRowIndex() const;
    std::vector<int> ColumnWidths() const;
    void SetColumnWidths(const std::vector<int>& widths);
    wxString Title() const;

private:
    // Tree filling.
    void ExpandInstance(CRelInstItem& instanceNode);
    void AddInstanceNode(CJDRelInst* instance);
    CRelInstItem* AddParticipantNode(CJDParticipant* participant, CRelInstItem* roleNode);
    void AddAttributeRows(CJDParticipant* participant, CRelInstItem* node);
    void RefreshAttributeRows(CRelInstItem* node);
    static wxString InstanceLabel(long id);
    bool IsManagedIdentityRole(const CJDRole* role) const;

    // Commands.
    void OnNewRelationship();
    void OnDeleteRelationship();
    void OnSaveRelationship();
    void OnAddParticipant();
    void OnDeleteParticipant();
    void OnDeactivateParticipant();
    void OnClearNonKeyValues();
    void OnSaveParticipant();
    void OnSaveRoleParticipants();
    void OnCopyParticipant();
    void OnPasteParticipant();
    void OnLoadParticipantFromBO();
    void OnRefresh();
    void OnRetrieve();
    void OnExpand();
    void OnCollapse();
    void RenumberFollowingSiblings(CRelInstItem* record);
    bool ClearNonKeyRows(CRelInstItem* node);
    void PasteIntoRows(CRelInstItem* node, CJDParticipant* target, CJDParticipant* source);
    void PasteAsNewParticipant(CRelInstItem* roleNode, CJDParticipant* source);
    // Copies the source's business object into the target's; a stored target keeps the values
    // of the role's key attributes.
    static void CopyObjectKeepingKeys(const CJDRoleBO& bo, CJDParticipant* target,
                                      const CJDParticipant& source);
    CJDParticipant* ClipboardParticipant() const;
    bool CanPaste() const;
    void MarkChanged(CJDParticipant* participant);
    void RefreshParticipantNode(CRelInstItem* node);
    CInstanceSaver Saver();

    // Finding (tavoviewfind.cpp).
    bool IsFindEnabled(int command) const;
    void OnFindByData();
    void OnFindByBusinessObject();
    void OnGoToRelationship();
    void ShowFound(const wxString& text, const wxString& nothing);

    void OnContextMenu(wxDataViewEvent& event);
    void OnStartEditing(wxDataViewEvent& event);
    void OnActivated(wxDataViewEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void ToggleRecord(void* record) override;
    void* ParentRecord(const void* record) const override;
    void MakeCurrent(void* record) override;
    // With the trace on (tracelines.h): one line per paint of the tree, with the rows drawn and
    // the label of the last.
    void RowRendered(const void* record) override;

    // The selection as last read from the control, kept while neither it nor the rows in sight
    // have changed: reading it walks every row, and the commands' states ask for it many times.
    void ForgetSelection() { m_selectionRead = false; }
    void OnSelectionChanged(wxDataViewEvent& event);

    CMainFrame* m_frame;
    wxDataViewCtrl* m_tree = nullptr;
    mutable std::vector<CRelInstItem*> m_selection;
    mutable bool m_selectionRead = false;
    mutable unsigned long m_selectionRows = 0;  // the model's RowChanges() when it was read
    wxObjectDataPtr<CRelTreeModel> m_model;
    CJDServer* m_server = nullptr;
    CJDRelationDef* m_def = nullptr;
    CJDRelService* m_service = nullptr;
    bool m_commandsEnabled = false;
    CRetrieveSelection m_lastRetrieve;
    CTavoSettings m_settings;
    std::unique_ptr<CJDParticipant> m_copied;

    // Participant activity.
    std::vector<std::unique_ptr<CJDRelInst>> m_deactivated;
    CDlgDeactiveInsts* m_deactivatedWindow = nullptr;
    std::vector<CJDParticipant*> m_found;  // finding: the last find's participants

    // The paint being traced: rows drawn so far, the last one's label and when it was drawn.
    int m_paintRows = 0;
    wxString m_paintLast;
    std::chrono::steady_clock::time_point m_paintAt;
};
