#pragma once
// CDlgDeactiveInsts: the modeless window "Deactivated Participants [<role>]": the view's list of
// instances holding deactivated participants of one role ("[id]", or "???" for an instance
// without one), under each a row of the role, then one row per participant with its date, its last
// action and its value. Activate (its context menu on participant rows, command 32777)
// reactivates the selected participants on the server at once; a row whose activation succeeded
// goes, a failure is told and the next row is tried. A further Deactivated Participants command
// refills the open window (Refill). Closing it deletes the view's list and clears the view's
// pointer to it; the window deletes itself. UI thread only.

#include "participantswindow.h"

class CTavoView;

class CDlgDeactiveInsts : public CParticipantsWindow {
public:
    CDlgDeactiveInsts(const wxString& role, CTavoView* view);
    ~CDlgDeactiveInsts() override;

    // Makes the window (hidden) and fills it from the view's list. False when it could not be
    // made.
    bool Create();
    // Shows the view's list anew for the role `role`.
    void Refill(const wxString& role);

    // Whether a right click opens the context menu: every selected row is a participant row.
    bool HasParticipantMenu() const;
    // Reactivates the selected participants, in order.
    void Activate();

    const wxString& RoleName() const { return m_role; }
    // Called by the view that goes before the window: the window then leaves the view alone.
    void ForgetView() { m_view = nullptr; }

private:
    void Fill();
    void OnContextMenu(wxDataViewEvent& event);

    wxString m_role;
    CTavoView* m_view;
};
