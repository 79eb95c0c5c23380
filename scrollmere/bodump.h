#pragma once
// A business-object dump read into a tree of attributes and values: the text form the server
// writes into its log messages and that .bo files hold. Reading never fails: lines it does not
// understand are passed over. Objects may nest to any depth: the tree is built and freed without
// recursion, so a hostile dump costs memory in proportion to its length and nothing more.
//
// One line gives one token {name, value, type}; "name = value", "name: value", "<name>",
// "<name:value>" and "name:value>" are read alike, and when a line holds several such forms the
// later ones win. A value "QvIgnore" (any case) reads as "<null>".

#include <cstddef>
#include <memory>
#include <vector>

#include <wx/string.h>

class CBODump {
public:
    enum ETokenType {
        TOKEN_BUSINESSOBJECT = 1,
        TOKEN_VERB = 2,
        TOKEN_ATTRIBUTE = 3,
        TOKEN_STARTHEADER = 4,
        TOKEN_ENDHEADER = 5,
        TOKEN_STARTBO = 6,
        TOKEN_ENDBO = 7,
        TOKEN_STARTCHILD = 8,
        TOKEN_ENDCHILD = 9,
    };

    struct SToken {
        wxString value, name;
        int type = TOKEN_ATTRIBUTE;
    };

    // One item of the tree: the first column, the "Value" column and the items under it.
    struct SNode {
        SNode() = default;
        SNode(const SNode&) = delete;
        SNode& operator=(const SNode&) = delete;
        // Frees the items below one level at a time, however deep they nest.
        ~SNode();
        wxString label, value;
        std::vector<std::unique_ptr<SNode>> children;
        SNode* Add(const wxString& l, const wxString& v);
    };

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    explicit CBODump(const wxString& text);

    // The dump as it was given.
    const wxString& GetText() const { return m_text; }
    // The dump with every run of line breaks made one CR LF.
    const wxString& GetRawText() const { return m_raw; }
    const wxString& GetName() const { return m_name; }
    const wxString& GetVerb() const { return m_verb; }
    const wxString& GetVersion() const { return m_version; }
    // True when the dump can only be shown as text (a header followed by object lines outside
    // any object block).
    bool IsRawOnly() const { return m_rawOnly; }
    // The invisible top of the tree; its children are the top items.
    const SNode& GetRoot() const { return m_root; }

    // Reads one token from `pos`; returns the position after the token's line, or npos when the
    // text ends (the token is then empty when nothing was left to read).
    static std::size_t NextToken(const wxString& text, std::size_t pos, SToken& token);
    static int GetTokenType(const wxString& name);
    static wxString MakeRawText(const wxString& text);

private:
    // Reads the top object's body (after its "StartBO") into the tree, with the objects nested
    // in it, up to its "EndBO"; returns the position after it (npos at the end of the text).
    std::size_t AddChildBO(std::size_t pos);

    wxString m_text, m_raw, m_name, m_verb, m_version;
    bool m_rawOnly = false;
    SNode m_root;
};
