/*
 * Decides which names and inputs the workbench accepts, and builds and splits the texts it shows.
 * The rules lean on each other: CheckEditorEntry refuses names with a period through
 * IsValidVariableName, and this is what lets a label made by InstanceLabel be split again at its
 * first period. What is already in use comes from the caller through the taken callbacks; nothing
 * is remembered between calls.
 */
#include "workbenchrules.h"

#include <cstdlib>

#include "bodkit.h"

namespace ProbeletRules {

const wxString& ForbiddenNameCharacters() {
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid.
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
// A label without a period is all variable: BeforeFirst returns the whole text and AfterFirst an
// empty one.
wxString VerbPart(const wxString& label) { return label.AfterFirst('.'); }

wxString MakeUniqueName(const wxString& definition,
                        const std::function<bool(const wxString&)>& taken) {
    // The only way out is a false answer from taken, so it must leave some number free.
    for (unsigned long n = 0;; ++n) {
        const wxString name = wxString::Format("%s_%lu", definition, n);
        if (!taken(name))
            return name;
    }
}

SEditorRefusal CheckEditorEntry(const SEditorEntry& entry, const wxString& recordName,
                                const std::function<int(const wxString&)>& taken) {
    if (entry.m_name.empty() && entry.m_mode != EditorMode::ResponseEdit)
        return {"The business object name is not set", 1};
    if (entry.m_verb.empty() && entry.m_verbCount > 0)
        return {"The business object verb is not set", 1};
    if (!IsValidVariableName(entry.m_name))
        return {"Please enter a valid string", 1};
    // A response edit never counts as a new name, so taken is not asked for it.
    const bool newName = entry.m_mode == EditorMode::Create ||
                         (entry.m_mode == EditorMode::Edit && entry.m_name != recordName);
    if (newName) {
        if (const int times = taken(entry.m_name))
            return {"Business Object with this name already exist", times};
    }
    return {};
}

void ClearValues(BusinessObject& object) {
    // A work list instead of recursion: deep nesting uses heap memory, not the call stack. The
    // order of the visits does not affect the result.
    std::vector<BusinessObject*> work{&object};
    while (!work.empty()) {
        BusinessObject* o = work.back();
        work.pop_back();
        // Stops one short to spare the last attribute; an object with one attribute or none is
        // left as it is.
        for (int i = 0; i + 1 < o->getAttrCount(); ++i) {
            const BOAttrType* desc = o->getAttrDesc(i);
            const BOAttrValue v = o->getAttrValue(i);
            if (!desc->isObjectType()) {
                o->setAttrNull(i);
            } else if (BusObjContainer* c = v.getContainer()) {
                for (int j = 0; j < c->getObjectCount(); ++j)
                    if (BusinessObject* child = c->getObject(j))
                        work.push_back(child);
            } else if (BusinessObject* child = v.getObject()) {
                work.push_back(child);
            }
        }
    }
}

std::vector<wxString> SplitCollabNames(const wxString& names) {
    std::vector<wxString> out;
    wxString rest = names;
    while (!rest.empty()) {
        const size_t blank = rest.find(' ');
        if (blank == wxString::npos) {
            out.push_back(rest);
            break;
        }
        out.push_back(rest.substr(0, blank));
        // Skips just the one blank, so "a  b" leaves " b", whose leading blank yields an empty
        // name.
        rest = rest.substr(blank + 1);
    }
    return out;
}

namespace {

// A decimal integer at the start of the text, as the C library reads one: no number gives 0.
long ReadDecimal(const wxString& text) {
    // The temporary string lives until strtol returns. A number too large for long comes back as
    // the nearest limit.
    return std::strtol(text.utf8_string().c_str(), nullptr, 10);
}

}  // namespace

wxString CheckBatchEntry(wxString& attribute, wxString& initial, wxString& count, long& first,
                         long& number) {
    // All three are trimmed before the first check, so the caller's texts are changed even when
    // the entry is refused.
    for (wxString* s : {&attribute, &initial, &count})
        s->Trim(true).Trim(false);
    first = number = 0;
    if (attribute.empty())
        return "Please specify a value for the attribute";
    if (initial.empty())
        return "Please specify an initial value";
    if (count.empty())
        return "Please specify a value for the count";
    first = ReadDecimal(initial);
    number = ReadDecimal(count);
    return {};
}

}  // namespace ProbeletRules
