#pragma once
// CRelEditRules: the rules of the relationship tree's editing commands that need no window and no
// server: which labels may be edited, what a paste makes, how an attribute's indexed path is split
// for Change Index. Pure functions; any thread.

#include <optional>

#include <wx/string.h>

// An attribute label split at its first "[" and its first "].".
struct SIndexedLabel {
    wxString m_strHead;    // up to and including "["
    wxString m_strIndex;   // the text between
    wxString m_strTail;    // from "]." on
};

enum class EPasteKind { None, Participant, Relationship };

class CRelEditRules {
public:
    // A relationship's or participant's name holds at most this many characters.
    static constexpr int kMaxNameLength = 8;

    // Whether a node's label edit may begin: a node still being named always; a relationship or
    // participant only while new; the data node (its text is refused at the end); never the root,
    // a participant business object or an attribute.
    static bool CanBeginLabelEdit(int nodeType, bool hasObject, bool isNew);

    // What pasting a copied node of `copiedType` onto a selected node of `selectedType` makes: a
    // participant under a relationship, a relationship under the root, nothing otherwise.
    static EPasteKind PasteKind(int selectedType, int copiedType);

    // The label split for Change Index; none when it holds no "[" before a "].".
    static std::optional<SIndexedLabel> SplitIndexedLabel(const wxString& label);
    // The name of the attribute an indexed label starts with (before its first "[").
    static wxString IndexedName(const wxString& label) { return label.BeforeFirst('['); }
};
