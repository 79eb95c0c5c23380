/*
 * Builds the Java block as a list of indented lines and joins them into one string at the end.
 * GenerateVerbCode first screens the strings of the request, then takes the varying parts from
 * SourceBlock and DestBlock and wraps both in fixed text, each followed by its own NullCheck. The
 * parts meet only through the Java variables _zm_VerbSourceValue and _zm_VerbDestBusObj, so a
 * rename has to reach every template. Nothing is kept between calls.
 */
#include "verbcode.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// One line of code: its indent in tabs and its text.
using Line = std::pair<int, wxString>;

// An empty value passes, which matters because an empty attribute path stands for the business
// object itself.
bool IsRefused(const wxString& value) {
    for (wxUniChar ch : value)
        if (ch == '"' || ch == '\\' || ch == '\r' || ch == '\n')
            return true;
    return false;
}

std::vector<Line> SourceBlock(const SVerbCodeRequest& r) {
    // The verb lands in a Java line comment as well as in a literal, so a line break in it would
    // spill the rest into code.
    if (r.m_nSourceKind == VERB_FROM_CONSTANT)
        return {{2, wxString::Format("// Setting to a constant verb <%s>", r.m_strVerb)},
                {2, "_zm_VerbSourceValue = \"" + r.m_strVerb + "\";"}};
    if (r.m_nSourceKind != VERB_FROM_BUSOBJ)
        return {};
    if (r.m_strSrcAttr.empty())
        return {{2, "// Get verb from top level business object"},
                {2, "_zm_VerbSourceValue = " + r.m_strSrcBo + ".getVerb();"}};
    // The child may be null when the map runs. _zm_VerbSourceValue then stays null and the null
    // check after this block reports it.
    return {{2, "// Get verb from child business object"},
            {2, "BusObj _zm_fromBusObj = " + r.m_strSrcBo + ".getBusObj(\"" + r.m_strSrcAttr +
                    "\");"},
            {2, "if(_zm_fromBusObj != null)"},
            {2, "{"},
            {3, "_zm_VerbSourceValue = _zm_fromBusObj.getVerb();"},
            {2, "}"}};
}

std::vector<Line> DestBlock(const SVerbCodeRequest& r) {
    if (r.m_strDestAttr.empty())
        return {{2, "//Setting verb to that of top level business object"},
                {2, "_zm_VerbDestBusObj = " + r.m_strDestBo + ";"}};
    // A missing child is created, but attached to its parent only when there is a verb to set, so
    // a null source leaves the parent without an empty child. With Order and Item the first line
    // reads _zm_VerbDestBusObj = Order.getBusObj("Item");
    return {{2, "//Setting verb to that of child business object"},
            {2, "_zm_VerbDestBusObj = " + r.m_strDestBo + ".getBusObj(\"" + r.m_strDestAttr +
                    "\");"},
            {2, "if(_zm_VerbDestBusObj == null)"},
            {2, "{"},
            {3, "_zm_VerbDestBusObj = new BusObj(\"" + r.m_strDestType + "\");"},
            {3, "if((_zm_VerbSourceValue != null) && (_zm_VerbDestBusObj != null))"},
            {4, r.m_strDestBo + ".setWithCreate(\"" + r.m_strDestAttr +
                    "\", _zm_VerbDestBusObj);"},
            {2, "}"}};
}

// The check of a retrieved value that logs, and may fail the map, when it is null.
std::vector<Line> NullCheck(const wxString& variable, const wxString& message) {
    // The message is pasted between Java quotes as it stands, so it must already be escaped for
    // Java. Below validation level 1 the generated check does nothing, and without
    // failOnInvalidData it only logs, so the Java code after it can still meet a null.
    return {{2, "if(dataValidationLevel >= 1)"},
            {2, "{"},
            {3, "if(" + variable + " == null)"},
            {3, "{"},
            {4, "String warningMessage = \"" + message + "\";"},
            {0, ""},
            {4, "//"},
            {4, "// Log a warning about this failure."},
            {4, "//"},
            {4, "logWarning(warningMessage);"},
            {4, "if(failOnInvalidData)"},
            {4, "{"},
            {5, "//"},
            {5, "// Fail the map execution with a warning message"},
            {5, "//"},
            {5, "throw new MapFailureException(warningMessage);"},
            {4, "}"},
            {3, "}"},
            {2, "}"}};
}

// The tail closes the Java literal, adds getName() and opens a new literal, so the map's name is
// looked up when the map runs. The caller must therefore put the result between double quotes.
wxString Message(const SVerbCodeRequest& r) {
    const wxString tail = " while running map \\'\" + getName() + \"\\'.";
    if (r.m_strDestAttr.empty())
        return wxString::Format("Invalid data encountered when attempting to set the verb of "
                                "business object '%s'",
                                r.m_strDestBo) +
               tail;
    return wxString::Format("Invalid data encountered when attempting to set the verb of '%s' "
                            "attribute of business object '%s'",
                            r.m_strDestAttr, r.m_strDestBo) +
           tail;
}

void Append(std::vector<Line>& lines, const std::vector<Line>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

}  // namespace

bool GenerateVerbCode(const SVerbCodeRequest& r, wxString& code) {
    // All six values are checked whatever the source kind, so a quote in the verb refuses a
    // business object request too.
    for (const wxString* value : {&r.m_strSrcBo, &r.m_strSrcAttr, &r.m_strDestBo,
                                  &r.m_strDestAttr, &r.m_strDestType, &r.m_strVerb})
        if (IsRefused(*value))
            return false;
    const std::vector<Line> source = SourceBlock(r);
    const std::vector<Line> dest = DestBlock(r);
    // Only the source can be empty here, since DestBlock returns lines on both of its paths.
    if (source.empty() || dest.empty()) {
        code.clear();
        return true;
    }
    const wxString message = Message(r);
    std::vector<Line> lines = {{0, "{"},
                               {1, "String _zm_VerbSourceValue = null;"},
                               {0, ""},
                               {1, "//"},
                               {1, "// RETRIEVE SOURCE"},
                               {1, "//"},
                               {1, "{"}};
    Append(lines, source);
    lines.push_back({0, ""});
    Append(lines, NullCheck("_zm_VerbSourceValue", message + " The source value was \\'null\\'."));
    Append(lines, {{1, "}"},
                   {0, ""},
                   {1, "BusObj _zm_VerbDestBusObj = null;"},
                   {0, ""},
                   {1, "//"},
                   {1, "// RETRIEVE DESTINATION"},
                   {1, "//"},
                   {1, "{"}});
    Append(lines, dest);
    lines.push_back({0, ""});
    Append(lines, NullCheck("_zm_VerbDestBusObj",
                            message + " The destination business object was \\'null\\'."));
    // This guard is needed because both null checks may let a null through, and setVerb on a null
    // object would throw.
    Append(lines, {{1, "}"},
                   {0, ""},
                   {0, ""},
                   {1, "if((_zm_VerbSourceValue != null) && (_zm_VerbDestBusObj != null))"},
                   {1, "{"},
                   {2, "_zm_VerbDestBusObj.setVerb(_zm_VerbSourceValue);"},
                   {1, "}"},
                   {0, "}"}});
    wxString text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += '\n';
        // The pair {2, "{"} becomes two tabs and a brace, and {0, ""} a blank line. Line feeds go
        // between lines only, so the text has none at its end.
        text += wxString(wxUniChar('\t'), lines[i].first) + lines[i].second;
    }
    code = text;
    return true;
}

wxString VerbSettingText(const wxString& verb) {
    return wxString::Format("Verb = [ %s ]", verb);
}

wxString GetFromSettingText(const wxString& sourcePath) {
    return wxString::Format("Get From [ %s ]", sourcePath);
}

wxString CustomSettingText() {
    return "Custom";
}
