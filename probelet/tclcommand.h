#pragma once
// The Tcl command strings that Probelet sends to the connector agent. Every value is quoted as a
// Tcl list element, so a blank, '[', '$', '{', ';' or a line break in a name or value never changes
// what the command does. Plain values (letters, digits, '_', '.', ...) come out exactly as typed.

#include <vector>

#include <wx/string.h>

namespace ProbeletTcl {

// The words joined as one Tcl list (Tcl_Merge): each quoted only as far as needed.
wxString Merge(const std::vector<wxString>& words);

// A reference to the value of a Tcl variable: "$name" for a name of letters, digits and '_',
// otherwise "[set {name}]", which reads the same variable without parsing the name.
wxString VarRef(const wxString& name);

wxString ModeSync(int mode);                                             // "mode sync 0"
wxString Exit();                                                         // "exit"
wxString SetFromObject(const wxString& variable);                        // "set v [bo createBO]"
wxString CopyVariable(const wxString& newName, const wxString& oldName); // "set new $old"
wxString SetResponse();                                                  // "bo setResponse"
wxString Unset(const wxString& variable);                                // "unset v"
wxString EventTrigger(const wxString& variable);                         // "event trigger $v"
wxString CollabCall(const wxString& collab, const wxString& variable);   // "collab call c $v"
// "for {set i F } {$i < E} {incr i } { event trigger [bo create D Create A $i] }"
wxString BatchSend(long first, long end, const wxString& definition, const wxString& attribute);
wxString Response(const wxString& status);                               // "response s"
wxString RequestAccept();                                                // "request accept"
// "set v [bo create D verb]": the creation line of the command history.
wxString CreateObject(const wxString& variable, const wxString& definition, const wxString& verb);
// "bo setattr $v prefixname value": a difference line of the command history.
wxString SetAttr(const wxString& variable, const wxString& prefixedName, const wxString& value);
// "bo setattr $v name [bo create D verb]": a child object made in the command history.
wxString SetAttrCreate(const wxString& variable, const wxString& name, const wxString& definition,
                       const wxString& verb);

}  // namespace ProbeletTcl
