#include "workbenchrules.h"

#include "bodkit.h"

namespace ProbeletRules {

const wxString& ForbiddenNameCharacters() {
    static const wxString chars = "~`!@#$%^&*()-+=|'<,>.?/{}[];: \t\"\\";
    return chars;
}

bool IsValidVariableName(const wxString& name) {
    return name.find_first_of(ForbiddenNameCharacters()) == wxString::npos;
}

wxString InstanceLabel(const wxString& variable, const wxString& verb) {
    return variable + "." + verb;
}

wxString VariablePart(const wxString& label) { return label.BeforeFirst('.'); }
wxString VerbPart(const wxString& label) { return label.AfterFirst('.'); }

wxString MakeUniqueName(const wxString& definition,
                        const std::function<bool(const wxString&)>& taken) {
    for (long n = 0;; ++n) {
        const wxString name = wxString::Format("%s_%ld", definition, n);
        if (!taken(name))
            return name;
    }
}

SEditorRefusal CheckEditorEntry(const SEditorEntry&, const wxString&,
                                const std::function<int(const wxString&)>&) {
    return {};
}

void ClearValues(BusinessObject&) {}

std::vector<wxString> SplitCollabNames(const wxString&) { return {}; }

wxString CheckBatchEntry(wxString&, wxString&, wxString&, long& first, long& number) {
    first = number = 0;
    return {};
}

}  // namespace ProbeletRules
