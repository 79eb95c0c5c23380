#pragma once
// CDlgFIlterOutput: the modeless window "Filter Results [<role>]" of the Filter command: the
// participants of one role created or changed in a span of time, grouped by instance ("[id]"),
// under each a row of the role, then one row per participant with its date and last action and
// its value. With the include-inactive flag 0 the participants whose last action is "Deactivate"
// get no row (their instance and role rows stay). The window owns the participants it shows and
// deletes them with itself; several may be open at once. UI thread only.

#include <memory>
#include <vector>

#include "participantswindow.h"

class CTavoView;

class CDlgFIlterOutput : public CParticipantsWindow {
public:
    CDlgFIlterOutput(std::vector<std::unique_ptr<CJDParticipant>> participants,
                     const wxString& role, CTavoView* view, int includeInactive);
    ~CDlgFIlterOutput() override;

    // Makes the window (hidden) and fills it. False when it could not be made.
    bool Create();

    const wxString& RoleName() const { return m_role; }

private:
    void Fill();

    CTavoView* m_view;
    wxString m_role;
    int m_includeInactive;
    std::vector<std::unique_ptr<CJDParticipant>> m_participants;
};
