#pragma once
// CJDMapRelCalls: the relationship calls of map code in a test run, answered on the server's
// relationship instances, as a run on the server would answer them. The map runtime hands each
// call over as words (an operation and its arguments) and sends the answer words back; what the
// calls store is kept, as a run on the server keeps it, and noted in the change log like any other
// write, so that the programs that show the instances see it.
//
// Operations and their answers (IDs as decimal texts, values as the participant stores them: a
// business object's text form, or the data text):
//   FIND rel role kind value hint...   the participants of `role` in the instances that may hold
//        a participant matching `value`: "BO" or "DATA" (the role's kind), the number of the
//        role's key attributes and their paths, then per participant its instance ID, its ID and
//        its value. A business-object `value` (kind "BO") is matched
//        by the caller; the store only narrows the instances by the hints (texts every match
//        holds). A data value (kind "DATA") is matched exactly here.
//   PARTS rel role instId              the same for the active participants of one instance
//   CREATE rel role kind type value    a new instance with that participant: its ID, the part's ID
//   ADD rel role instId kind type value            a new participant of the instance: its ID
//   UPDATE rel role instId partId kind type value  the participant's new value
//   DEACTIVATE rel role instId partId              the participant made inactive
// `kind` and `type` say what the caller passes ("BO" and the business object's type, or "DATA"
// and ""); a value that the role cannot take is refused.
//
// The object opens its own connection to the server's repository on first use and may be used
// by one thread at a time (the runtime's reader thread). Failures answer false with a text fit to
// show in the run's failure.

#include <memory>
#include <vector>

#include <wx/string.h>

class CRepository;

class CJDMapRelCalls {
public:
    explicit CJDMapRelCalls(const wxString& server);
    ~CJDMapRelCalls();
    CJDMapRelCalls(const CJDMapRelCalls&) = delete;
    CJDMapRelCalls& operator=(const CJDMapRelCalls&) = delete;

    bool Call(const std::vector<wxString>& request, std::vector<wxString>& answer, wxString& why);

private:
    bool Fail(const wxString& text, wxString& why);

    const wxString m_strServer;
    std::unique_ptr<CRepository> m_repo;
};
