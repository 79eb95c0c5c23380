#pragma once
// The rules of Probelet's workbench that need no window: the variable names of instances, the
// labels of the tree's instance items, the checks of the editor's OK, the editor's clearing of
// values, the collaboration list and the Batch Send input. Free functions over values; any
// thread; nothing throws.

#include <functional>
#include <vector>

#include <wx/string.h>

class BusinessObject;

namespace ProbeletRules {

// The characters a variable name may not hold: "~`!@#$%^&*()-+=|'<,>.?/", the six characters
// "{}[];:", a blank, a tab, '"' and '\'.
const wxString& ForbiddenNameCharacters();
// True when `name` holds none of the forbidden characters (the empty name holds none).
bool IsValidVariableName(const wxString& name);

// The text of an instance item: variable + "." + verb.
wxString InstanceLabel(const wxString& variable, const wxString& verb);
// The variable part (before the first ".") and the verb part (after it) of an item's text.
wxString VariablePart(const wxString& label);
wxString VerbPart(const wxString& label);

// The first "definition_n" (n = 0, 1, ...) for which `taken` answers false.
wxString MakeUniqueName(const wxString& definition, const std::function<bool(const wxString&)>& taken);

// What the editor's OK checks before it sends anything, in this order; the message of the first
// failure, or "" when the entry passes. `verbCount` is the number of verbs offered; `taken`
// counts the instances other than the edited one that hold a name.
enum class EditorMode { Create, Edit, ResponseEdit };
struct SEditorEntry {
    EditorMode m_mode = EditorMode::Create;
    wxString m_name, m_verb;
    int m_verbCount = 0;
};
// The refusal and how often it is shown (a name taken by several instances is refused once for
// each of them).
struct SEditorRefusal {
    wxString m_message;
    int m_times = 0;
};
SEditorRefusal CheckEditorEntry(const SEditorEntry& entry, const wxString& recordName,
                                const std::function<int(const wxString&)>& taken);

// Clears the values of `object` as the editor's Clear command does: every attribute except the
// last one of each object loses its simple value; child objects and the objects of containers
// are kept and cleared the same way, to any depth.
void ClearValues(BusinessObject& object);

// The collaboration names of the agent's blank-separated list, in order.
std::vector<wxString> SplitCollabNames(const wxString& names);

// The Batch Send dialog's input: the three texts trimmed of blanks; the message of the first
// empty one, or "" (then `first` and `count` hold the numbers, a text that is no number as 0).
wxString CheckBatchEntry(wxString& attribute, wxString& initial, wxString& count, long& first,
                         long& number);

}  // namespace ProbeletRules
