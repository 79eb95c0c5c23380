#pragma once
// A business-object dump read into a tree of attributes and values: the text form the server
// writes into its log messages and that .bo files hold. Reading never fails: lines it does not
// understand are passed over. Objects may nest to any depth: nothing recurses.
//
// The dump keeps its bytes as they were given (UTF-8, or Latin-1 where they are not UTF-8, as
// the log's texts are read) and the tree as a table of small items that point into them, so a
// dump costs little more than its length; the texts of an item, and the raw text, are made when
// they are asked for, and a text of any length can be asked for only as far as it is shown. A
// file's text ends at its first NUL byte: the bytes after it are kept, not read. A dump may be read on any thread and then handed to another; reading it
// afterwards from several threads at once is safe.
//
// One line gives one token {name, value, type}; "name = value", "name: value", "<name>",
// "<name:value>" and "name:value>" are read alike, and when a line holds several such forms the
// later ones win. A value "QvIgnore" (any case) reads as "<null>".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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

    // An item of the tree. The invisible top of the tree is RootItem; NoItem (the same number,
    // since the top is nobody's child or sibling) answers "none".
    using ItemId = std::uint32_t;
    static constexpr ItemId RootItem = 0;
    static constexpr ItemId NoItem = 0;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Told now and then while a dump is read: the bytes read so far.
    using ProgressFn = std::function<void(std::uint64_t done)>;

    // Where the text of the dump's bytes ends: with the bytes, or at the first NUL byte (as a
    // file's text does).
    enum class ETextEnd { AllBytes, FirstNul };

    // A dump without any token.
    CBODump();
    // Reads the dump `bytes`, telling `progress` (when given) how far it is.
    explicit CBODump(std::string bytes, const ProgressFn& progress = {}, ETextEnd end = ETextEnd::AllBytes);
    explicit CBODump(const char* text) : CBODump(std::string(text)) {}
    explicit CBODump(const wxString& text) : CBODump(text.utf8_string()) {}
    CBODump(CBODump&&) = default;
    CBODump& operator=(CBODump&&) = default;

    // The dump's bytes as they were given, those after the text's end included.
    const std::string& GetBytes() const { return m_bytes; }
    // The bytes that the dump's text is read from, and whether they are Latin-1 (else UTF-8).
    std::string_view GetTextBytes() const { return std::string_view(m_bytes).substr(0, m_textLength); }
    bool IsLatin1() const { return m_latin1; }
    // The text of bytes of a dump's text: Latin-1 when `latin1`, else UTF-8.
    static wxString DecodeBytes(std::string_view bytes, bool latin1);
    // The dump as text, made on each call.
    wxString GetText() const;
    // The dump with every run of line breaks made one CR LF, made on each call.
    wxString GetRawText() const;
    // Hands the raw text to `piece` in pieces of about `pieceBytes`, as UTF-8, with `lineEnd` for
    // every run of line breaks: the raw view fills itself so without a second copy of the dump.
    void ForEachRawPiece(std::string_view lineEnd, std::size_t pieceBytes,
                         const std::function<void(std::string_view)>& piece) const;

    const wxString& GetName() const { return m_name; }
    const wxString& GetVerb() const { return m_verb; }
    const wxString& GetVersion() const { return m_version; }
    // True when the dump can only be shown as text (a header followed by object lines outside
    // any object block).
    bool IsRawOnly() const { return m_rawOnly; }

    // The items below the top, in all.
    std::size_t ItemCount() const { return m_items.size() - 1; }
    ItemId FirstChild(ItemId item) const { return m_items[item].firstChild; }
    ItemId NextSibling(ItemId item) const { return m_items[item].next; }
    bool HasChildren(ItemId item) const { return m_items[item].firstChild != NoItem; }
    // The item's first column and its "Value" column; with `maxChars`, no more than their first
    // `maxChars` characters, decoded only that far.
    wxString Label(ItemId item, std::size_t maxChars = npos) const;
    wxString Value(ItemId item, std::size_t maxChars = npos) const;

    // A look at an item made on request, with its texts and the items under it: what code that
    // walks a small dump's tree reads best. `children` iterates like a list of pointers.
    struct SNode;
    class SChildren {
    public:
        class iterator {
        public:
            iterator(const CBODump* dump, ItemId item) : m_dump(dump), m_item(item) {}
            SNode operator*() const;
            iterator& operator++() {
                m_item = m_dump->NextSibling(m_item);
                return *this;
            }
            bool operator!=(const iterator& other) const { return m_item != other.m_item; }
            bool operator==(const iterator& other) const { return m_item == other.m_item; }

        private:
            const CBODump* m_dump;
            ItemId m_item;
        };
        SChildren(const CBODump* dump, ItemId parent) : m_dump(dump), m_parent(parent) {}
        iterator begin() const { return iterator(m_dump, m_dump->FirstChild(m_parent)); }
        iterator end() const { return iterator(m_dump, NoItem); }
        bool empty() const { return !m_dump->HasChildren(m_parent); }
        std::size_t size() const;

    private:
        const CBODump* m_dump;
        ItemId m_parent;
    };
    struct SNode {
        ItemId id;
        wxString label, value;
        SChildren children;
        const SNode* operator->() const { return this; }
    };
    SNode GetRoot() const { return Node(RootItem); }
    SNode Node(ItemId item) const;

    // Reads one token from `pos`; returns the position after the token's line, or npos when the
    // text ends (the token is then empty when nothing was left to read).
    static std::size_t NextToken(std::string_view text, std::size_t pos, SToken& token);
    static int GetTokenType(const wxString& name);
    static std::string MakeRawText(std::string_view text);

private:
    // Where a text of an item lies: in the dump's bytes, or in the labels made of a nested
    // object's name and verb.
    struct SSpan {
        std::size_t at = 0, length = 0;
    };
    struct SRead;  // one token as spans of the bytes
    enum : std::uint8_t { LABEL_NULL = 1, VALUE_NULL = 2, LABEL_MADE = 4 };
    struct SItem {
        std::uint64_t label = 0, value = 0;
        std::uint32_t labelLength = 0, valueLength = 0;
        ItemId firstChild = NoItem, lastChild = NoItem, next = NoItem;
        std::uint8_t flags = 0;
    };

    static std::size_t Scan(std::string_view text, bool latin1, std::size_t pos, SRead& token);
    void Read(const ProgressFn& progress);
    // Reads the top object's body (after its "StartBO") into the tree, with the objects nested
    // in it, up to its "EndBO"; returns the position after it (npos at the end of the text).
    std::size_t AddChildBO(std::size_t pos, const std::function<void(std::size_t)>& tell);
    // A new item under `parent`; NoItem once the table is full (the rest stays in the raw text).
    ItemId Add(ItemId parent, const SRead& token, bool valueAsLabel);
    // The text of `bytes`, no more than its first `maxChars` characters.
    wxString Decode(std::string_view bytes, std::size_t maxChars = npos) const;
    wxString TokenValue(const SRead& token) const;

    std::string m_bytes;
    std::size_t m_textLength = 0;  // the bytes before the text's end
    bool m_latin1 = false;
    std::vector<SItem> m_items;
    std::string m_made;  // the labels made of nested objects' names and verbs
    wxString m_name, m_verb, m_version;
    bool m_rawOnly = false;
};
