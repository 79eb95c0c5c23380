/*
 * Turns the line-based text form of business-object definitions into CRepoDef records. Load reads
 * a file, decodes it as UTF-8 and hands the text to Parse, which splits each line into words and
 * tracks whether a definition is open: 'businessobject' opens one, 'attribute' and 'verb' add to
 * it, and 'end' checks and closes it. Results gather in a local list that reaches the caller only
 * when the whole text is good.
 */
#include "definitionfile.h"

#include <string>

#include <wx/tokenzr.h>

#include "userfile.h"

namespace {

// Splits a line into words; a word may be or contain a double-quoted part, in which a backslash
// before a double quote or a backslash stands for that character. False when a quote is not
// closed.
bool SplitWords(const wxString& line, std::vector<wxString>& words, wxString& why) {
    words.clear();
    size_t i = 0, n = line.length();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        // A '#' starts a comment only where a word would start, so a#b and "#1" keep theirs.
        if (i >= n || line[i] == '#')
            break;
        wxString word;
        // Only a blank outside quotes ends the word, so quoted and plain pieces join: default="a
        // b"c becomes the one word default=a bc.
        while (i < n && line[i] != ' ' && line[i] != '\t') {
            if (line[i] != '"') {
                word += line[i++];
                continue;
            }
            ++i;
            bool closed = false;
            while (i < n) {
                wxUniChar c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // Before any other character the backslash stays as it is: "C:\temp" keeps it,
                // while "a\\b" ends up with a single one.
                if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\'))
                    c = line[i++];
                word += c;
            }
            if (!closed) {
                why = "a double quote is not closed";
                return false;
            }
        }
        // A bare pair of quotes arrives here as an empty word and counts as one in the size checks
        // of Parse.
        words.push_back(word);
    }
    return true;
}

// Splits "key=value"; a word without '=' is a flag with an empty value.
void KeyValue(const wxString& word, wxString& key, wxString& value, bool& hasValue) {
    // The first '=' splits, so default=a=b has the value a=b. A word such as "default=" has a
    // value, though an empty one, and is therefore not a flag.
    int eq = word.Find('=');
    hasValue = eq != wxNOT_FOUND;
    key = hasValue ? word.Left(eq) : word;
    value = hasValue ? word.Mid(eq + 1) : wxString();
}

}  // namespace

bool CBODefinitionFile::Parse(const wxString& text, const wxString& source,
                              std::vector<CRepoDef>& defs, wxString& error) {
    std::vector<CRepoDef> out;
    bool inDef = false;
    int defLine = 0, lineNo = 0;
    // Takes the line as an argument because some problems belong to the line that opened the
    // definition, not the current one.
    auto fail = [&](int line, const wxString& why) {
        error = wxString::Format("%s:%d: %s", source, line, why);
        return false;
    };
    // Empty lines must come back as tokens; if they were skipped, lineNo would fall behind the
    // real line in every later message.
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        wxString line = lines.GetNextToken();
        if (line.empty() && !lines.HasMoreTokens())
            break;  // after the last line break
        ++lineNo;
        // With CRLF line ends the carriage return would otherwise stick to the last word, since
        // SplitWords breaks only at spaces and tabs.
        if (line.EndsWith("\r"))
            line.RemoveLast();
        std::vector<wxString> words;
        wxString why;
        if (!SplitWords(line, words, why))
            return fail(lineNo, why);
        if (words.empty())
            continue;
        const wxString& keyword = words[0];
        if (keyword == "businessobject") {
            // Definitions do not nest. While inDef is set, out.back() is the open one and defLine
            // the line it began on.
            if (inDef)
                return fail(lineNo, wxString::Format("business object '%s' (line %d) has no 'end'",
                                                     out.back().name, defLine));
            if (words.size() < 2)
                return fail(lineNo, "'businessobject' needs a name");
            CRepoDef def;
            def.name = words[1];
            for (size_t i = 2; i < words.size(); ++i) {
                wxString key, value;
                bool hasValue;
                KeyValue(words[i], key, value, hasValue);
                // Both options need a '='; when one is repeated, the last value wins.
                if (key == "version" && hasValue)
                    def.version = value;
                else if (key == "appinfo" && hasValue)
                    def.appText = value;
                else
                    return fail(lineNo, wxString::Format("unknown option '%s'", words[i]));
            }
            // Stored before its content is read, so the attribute and verb lines that follow can
            // append to out.back().
            out.push_back(std::move(def));
            inDef = true;
            defLine = lineNo;
        } else if (keyword == "attribute") {
            if (!inDef)
                return fail(lineNo, "'attribute' outside a business object");
            if (words.size() < 3)
                return fail(lineNo, "'attribute' needs a name and a type");
            CRepoAttr a;
            a.name = words[1];
            a.typeName = words[2];
            // The type name alone decides between a simple value and a child object. The default
            // relation of a child is set before the options are read, so that relation= can
            // replace it.
            a.isSimple = CRepository::IsSimpleType(a.typeName);
            if (!a.isSimple)
                a.relationType = "Containment";
            for (size_t i = 3; i < words.size(); ++i) {
                wxString key, value;
                bool hasValue;
                KeyValue(words[i], key, value, hasValue);
                // Flags are accepted only without '=' and the other options only with it:
                // "required=1" and a bare "maxlength" both end as unknown options.
                if (!hasValue && key == "key")
                    a.isKey = true;
                else if (!hasValue && key == "foreignkey")
                    a.isForeignKey = true;
                else if (!hasValue && key == "required")
                    a.isRequired = true;
                else if (hasValue && key == "cardinality")
                    a.cardinality = value;
                else if (hasValue && key == "maxlength")
                    a.maxLength = value;
                else if (hasValue && key == "default")
                    a.defaultValue = value;
                else if (hasValue && key == "appinfo")
                    a.appText = value;
                else if (hasValue && key == "relation")
                    a.relationType = value;
                else if (hasValue && key == "comment")
                    a.comment = value;
                else
                    return fail(lineNo, wxString::Format("unknown option '%s'", words[i]));
            }
            out.back().attrs.push_back(std::move(a));
        } else if (keyword == "verb") {
            if (!inDef)
                return fail(lineNo, "'verb' outside a business object");
            if (words.size() < 2)
                return fail(lineNo, "'verb' needs a name");
            CRepoVerb v;
            v.name = words[1];
            for (size_t i = 2; i < words.size(); ++i) {
                wxString key, value;
                bool hasValue;
                KeyValue(words[i], key, value, hasValue);
                if (key == "appinfo" && hasValue)
                    v.appText = value;
                else
                    return fail(lineNo, wxString::Format("unknown option '%s'", words[i]));
            }
            out.back().verbs.push_back(std::move(v));
        } else if (keyword == "end") {
            if (!inDef)
                return fail(lineNo, "'end' without a business object");
            if (words.size() > 1)
                return fail(lineNo, "'end' takes nothing after it");
            // The definition is complete only now, so it is checked as a whole and a problem is
            // reported at its opening line.
            if (!CRepository::ValidateDefinition(out.back(), why))
                return fail(defLine, why);
            // The bound i + 1 leaves out the last entry, which is the definition being closed;
            // with a single definition the loop does not run.
            for (size_t i = 0; i + 1 < out.size(); ++i)
                if (out[i].name == out.back().name)
                    return fail(defLine, wxString::Format("business object '%s' is defined twice",
                                                          out.back().name));
            inDef = false;
        } else {
            return fail(lineNo, wxString::Format("unknown keyword '%s'", keyword));
        }
    }
    if (inDef)
        return fail(lineNo, wxString::Format("business object '%s' (line %d) has no 'end'",
                                             out.back().name, defLine));
    if (out.empty())
        return fail(lineNo, "the file defines no business object");
    // The caller's list is replaced, not added to.
    defs = std::move(out);
    return true;
}

bool CBODefinitionFile::Load(const wxString& path, std::vector<CRepoDef>& defs, wxString& error) {
    CUserFile file(path);
    std::string bytes;
    if (!file.ReadAll(bytes)) {
        error = wxString::Format("Cannot read '%s': %s.", path, file.Reason());
        return false;
    }
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8. Empty text from a
    // non-empty file therefore means a wrong encoding, while an empty file goes on to Parse and
    // fails there for defining nothing.
    const wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    if (text.empty() && !bytes.empty()) {
        error = wxString::Format("Cannot read '%s': it is not UTF-8 text.", path);
        return false;
    }
    return Parse(text, path, defs, error);
}
