/*
 * Builds command texts from fixed Tcl words and from names and values that Merge has quoted
 * through the Tcl library. Where a command takes a variable's name, the name goes through Merge;
 * where it takes the variable's value, VarRef writes the reference. Brackets and dollar signs that
 * Tcl is to evaluate are added outside Merge, which would quote them.
 */
#include "tclcommand.h"

#include <mutex>
#include <string>

#include <tcl.h>
#include <wx/wxcrt.h>

namespace ProbeletTcl {

wxString Merge(const std::vector<wxString>& words) {
    // The Tcl library has to be initialised before its other calls; call_once does it a single
    // time, also when two threads arrive together.
    static std::once_flag init;
    std::call_once(init, [] { Tcl_FindExecutable(nullptr); });
    std::vector<std::string> utf8;
    utf8.reserve(words.size());
    for (const auto& w : words)
        utf8.push_back(w.utf8_string());
    // argv points into the strings of utf8, which must not change or go before Tcl_Merge returns.
    std::vector<const char*> argv;
    for (const auto& w : utf8)
        argv.push_back(w.c_str());
    char* merged = Tcl_Merge(static_cast<int>(argv.size()), argv.data());
    wxString out = wxString::FromUTF8(merged);
    Tcl_Free(merged);
    return out;
}

wxString VarRef(const wxString& name) {
    bool plain = !name.empty();
    for (wxUniChar c : name)
        if (!(c.IsAscii() && (wxIsalnum(c) || c == '_')))
            plain = false;
    // "c [1]" becomes "[set {c [1]}]"; an empty name takes this way too.
    if (plain)
        return "$" + name;
    return "[set " + Merge({name}) + "]";
}

wxString ModeSync(int mode) { return wxString::Format("mode sync %d", mode); }
wxString Exit() { return "exit"; }
wxString SetFromObject(const wxString& variable) {
    return Merge({"set", variable}) + " [bo createBO]";
}
wxString CopyVariable(const wxString& newName, const wxString& oldName) {
    return Merge({"set", newName}) + " " + VarRef(oldName);
}
wxString SetResponse() { return "bo setResponse"; }
wxString Unset(const wxString& variable) { return Merge({"unset", variable}); }
wxString EventTrigger(const wxString& variable) { return "event trigger " + VarRef(variable); }
wxString CollabCall(const wxString& collab, const wxString& variable) {
    return Merge({"collab", "call", collab}) + " " + VarRef(variable);
}
// The end is exclusive: 10 and 15 give attribute values 10 to 14. $i stays outside Merge so that
// Tcl fills it in.
wxString BatchSend(long first, long end, const wxString& definition, const wxString& attribute) {
    return wxString::Format("for {set i %ld } {$i < %ld} {incr i } { event trigger [bo create ",
                            first, end) +
           Merge({definition, "Create", attribute}) + " $i] }";
}
wxString Response(const wxString& status) { return Merge({"response", status}); }
wxString RequestAccept() { return "request accept"; }
wxString CreateObject(const wxString& variable, const wxString& definition, const wxString& verb) {
    return Merge({"set", variable}) + " [" + Merge({"bo", "create", definition, verb}) + "]";
}
wxString SetAttr(const wxString& variable, const wxString& prefixedName, const wxString& value) {
    return "bo setattr " + VarRef(variable) + " " + Merge({prefixedName, value});
}
wxString SetAttrCreate(const wxString& variable, const wxString& name, const wxString& definition,
                       const wxString& verb) {
    return "bo setattr " + VarRef(variable) + " " + Merge({name}) + " [" +
           Merge({"bo", "create", definition, verb}) + "]";
}

}  // namespace ProbeletTcl
